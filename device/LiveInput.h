#pragma once

// The live view of a connected device's inputs, before and during runs: per channel the level in
// volts at the input and in % of full scale with peak hold and a clip lamp, a short trace, the
// 1x component against the tachometer; the tachometer's marks with the speed and the marks per
// turn; advice in words. Built only on what every device delivers: its blocks (engineering units,
// times the channel's sensitivity are volts at the input) and the marks in its tachometer channel.

#include "devices/HardwareDevice.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <complex>
#include <deque>
#include <vector>

namespace velkord::device {

class LiveInput : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList channels READ channels NOTIFY updated)
    Q_PROPERTY(QVariantMap tacho READ tacho NOTIFY updated)
    Q_PROPERTY(QStringList advice READ advice NOTIFY updated)
    Q_PROPERTY(bool attached READ attached NOTIFY updated)
    // Volts at the converter's full scale the readings are made with (0: not known).
    Q_PROPERTY(double fullScale READ fullScale NOTIFY updated)
public:
    explicit LiveInput(QObject *parent = nullptr);

    struct Settings
    {
        double fullScale = 0.0; // volts at the converter's full scale; 0: not known
        // Channels whose sensor gives an acceleration: their 1x is shown as its velocity.
        QStringList integrated;
        // Channels of a displacement probe (µm): their 1x is shown as its velocity too.
        QStringList differentiated;
        double expectedRpm = 0.0; // the speed the research expects; 0: not known
    };
    // Follows a device's blocks (null: none); the readings start afresh.
    void attach(devices::HardwareDevice *device, const Settings &settings);
    void setExpectedRpm(double rpm) { _settings.expectedRpm = rpm; }
    bool attached() const { return _device != nullptr; }
    double fullScale() const { return _settings.fullScale; }

    // The latest readings, updated about ten times a second:
    // channels: [{ "name", "volts" (RMS), "peakVolts", "percent" (peak of full scale, -1 unknown),
    //   "peakHold" (%), "clipping",
    //   "amplitude", "phase" (the 1x, the chain's units RMS and degrees of lag; absent without
    //   marks), "tacho" }]
    // tacho: { "lamp" (a mark in the last 0.3 s), "rpm", "marksPerTurn", "seen" }
    // advice: the operator's texts
    QVariantList channels() const { return _channels; }
    // A channel's trace: [volts, ...] over the last kTraceSeconds (kTracePoints points), taken
    // only by a view that draws it, not with every update.
    Q_INVOKABLE QVariantList trace(const QString &channel) const;
    QVariantMap tacho() const { return _tacho; }
    QStringList advice() const { return _advice; }
    static constexpr double kTraceSeconds = 2.0;
    static constexpr int kTracePoints = 400;

signals:
    void updated();

private:
    void _onBlocks(const QVector<QVector<double>> &blocks);
    void _publish();

    struct Channel
    {
        QString name;
        double sensitivity = 1.0;
        bool tacho = false;
        bool integrate = false;
        bool differentiate = false;
        // Volts over the last second: the newest `keep` samples of a buffer trimmed once it
        // holds twice as many, so that it is read and filled in one piece.
        struct Recent
        {
            std::vector<double> buffer;
            std::size_t keep = 0;
            void trim()
            {
                if (buffer.size() > 2 * keep)
                    buffer.erase(buffer.begin(), buffer.end() - static_cast<std::ptrdiff_t>(keep));
            }
            std::size_t size() const { return std::min(buffer.size(), keep); }
            bool empty() const { return size() == 0; }
            const double *begin() const { return buffer.data() + (buffer.size() - size()); }
            const double *end() const { return buffer.data() + buffer.size(); }
            double operator[](std::size_t k) const { return begin()[k]; }
        } recent;
        std::deque<float> trace; // decimated volts over kTraceSeconds
        double decimated = 0.0; // running extreme of the current trace point
        int decimateCount = 0;
        double peakHold = 0.0; // percent, falls slowly
        double lastClip = -1e9; // device time of the last sample at full scale
        std::deque<std::pair<double, double>> tracked; // (device time, volts) for the 1x
    };
    QPointer<devices::HardwareDevice> _device;
    QMetaObject::Connection _connection;
    Settings _settings;
    std::vector<Channel> _state;
    int _tachoIndex = -1;
    double _rate = 0.0;
    long long _samples = 0; // per channel since attached
    std::deque<double> _marks; // device times of the marks of the last seconds
    bool _tachoHigh = false;
    double _rise = 0.0; // sample position of the pulse's rising crossing
    double _lastPublish = -1e9;

    QVariantList _channels;
    QVariantMap _tacho;
    QStringList _advice;
};

} // namespace velkord::device
