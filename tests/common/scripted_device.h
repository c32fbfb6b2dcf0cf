#pragma once

// A test device that reports whatever status sequence a test asks for: from inside start(),
// from inside the start of a run (as a run is started), or on demand. It follows the runs
// (run_listener) and can feed blocks of silence so that script intervals elapse in device time.

#include "devices/customTypes.h"
#include "devices/description/devices_item.h"
#include "devices/hardware.h"
#include "devices/hardware_device.h"
#include "devices/run_listener.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <cmath>

class ScriptedDevice : public velkord::hardware::hardware_device,
                       public velkord::hardware::run_listener
{
public:
    using ADCState = velkord::data::customTypes::ADCState;

    // Set by the test before the controller creates the device.
    static inline QList<int> statesOnStart { 2 };
    static inline int stateOnRunStart = -1;
    // Observations.
    static inline int alive = 0;
    static inline int dropped = 0;
    static inline ScriptedDevice *last = nullptr;
    static inline QList<double> runsStarted; // the expected rotation frequency of each
    static inline int runsEnded = 0;

    explicit ScriptedDevice(velkord::data::signalModels::devices_item *item)
        : hardware_device(item)
    {
        ++alive;
        last = this;
        setSampleRate(1000.0);
    }
    ~ScriptedDevice() override
    {
        --alive;
        if (last == this)
            last = nullptr;
    }

    void start() override
    {
        for (int s : statesOnStart)
            if (!setState(ADCState(s)))
                return;
    }
    void stop() override
    {
        ++dropped;
        hardware_device::stop();
    }
    void runStarted(double expectedHz) override
    {
        runsStarted << expectedHz;
        if (stateOnRunStart >= 0)
            setState(ADCState(stateOnRunStart));
    }
    void runEnded() override { ++runsEnded; }

    void report(int s) { setState(ADCState(s)); }
    // Delivers `seconds` of zeros on every channel.
    void feed(double seconds)
    {
        const int n = int(std::lround(seconds * sampleRate()));
        deliver(QVector<QVector<double>>(channelCount(), QVector<double>(n, 0.0)));
    }

    // Makes the driver "scripted" available to every driver manager made afterwards, and
    // resets the observations.
    static void install()
    {
        velkord::hardware::hardware::registerKind(QStringLiteral("scripted"),
            [](const QJsonObject &, velkord::data::signalModels::devices_item *item) {
                return new ScriptedDevice(item);
            });
        velkord::hardware::hardware::clearBuiltinDrivers();
        velkord::hardware::hardware::addBuiltinDriver(
            QJsonObject { { "name", "scripted" }, { "kind", "scripted" } });
        statesOnStart = { 2 };
        stateOnRunStart = -1;
        dropped = 0;
        runsStarted.clear();
        runsEnded = 0;
    }
};
