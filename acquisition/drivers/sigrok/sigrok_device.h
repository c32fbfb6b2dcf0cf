#pragma once

// A device of the sigrok kind. libsigrok's session lives on a thread of the device's own with
// its own GLib main context; analog packets are cut into blocks there, and blocks and state
// changes reach the holder on the main thread. Device time is the count of samples delivered.

#include "devices/hardware_device.h"
#include "drivers/sigrok/sigrok_driver.h"

#include <QVector>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct _GMainContext;
struct sr_channel;
struct sr_datafeed_packet;
struct sr_dev_inst;
struct sr_session;

namespace velkord::drivers::sigrok {

class sigrok_device : public hardware::hardware_device
{
    Q_OBJECT
public:
    sigrok_device(const sigrok_config &config, data::signalModels::devices_item *description,
        QObject *parent = nullptr);
    ~sigrok_device() override;

    void start() override;
    void stop() override;

    // Ends the libsigrok session from outside, as a driver does when its device goes away; the
    // device then reports itself lost. Any thread.
    void interruptSession();
    const sigrok_config &config() const;

private:
    struct event
    {
        enum kind { connected, block, lost, ended } what;
        QVector<QVector<double>> blocks;
        double rate = 0.0;
        hardware::device_error reason = hardware::device_error::none;
        QString detail;
    };
    struct route // one channel of the description
    {
        int port = -1; // index into config.channels, -1 for zeros
        double gain = 1.0; // 1 / sensitivity
    };

    // Worker thread.
    void _run();
    bool _openHardware(QString *detail, hardware::device_error *reason);
    bool _openFile(QString *detail, hardware::device_error *reason);
    bool _mapChannels(const sr_dev_inst *sdi, QString *detail);
    void _iterate();
    static void _datafeed(const sr_dev_inst *sdi, const sr_datafeed_packet *packet, void *self);
    void _onPacket(const sr_datafeed_packet *packet);
    void _cutBlocks(bool flush);
    void _post(event e);
    void _fail(hardware::device_error reason, const QString &detail);

    // Main thread.
    void _drain();
    void _join();

    sigrok_config _config;
    QVector<route> _routes;

    std::thread _worker;
    _GMainContext *_loop = nullptr;
    std::atomic<bool> _stop { false };
    std::atomic<bool> _interrupted { false };

    // Worker-only state.
    sr_session *_session = nullptr;
    sr_dev_inst *_sdi = nullptr;
    QVector<const sr_channel *> _ports; // libsigrok channel of each port
    QVector<QVector<double>> _fifo; // per port, volts
    int _blockSamples = 1;
    double _workerRate = 0.0;
    bool _framed = false;
    bool _sessionStopped = false; // libsigrok's stopped callback came
    long long _fed = 0; // samples of port 0 received

    std::mutex _mutex; // guards _events, _drainPosted and _sessionForStop
    std::condition_variable _room;
    std::deque<event> _events;
    bool _drainPosted = false;
    sr_session *_sessionForStop = nullptr;
};

} // namespace velkord::drivers::sigrok
