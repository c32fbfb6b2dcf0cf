#pragma once

// A test device that reports whatever status sequence a test asks for: from inside start(),
// from inside a run hint (that is, while a script is being evaluated), or on demand. It can
// also feed blocks of silence so that script intervals elapse in device time.

#include "devices/customTypes.h"
#include "devices/description/devices_item.h"
#include "devices/hardware.h"
#include "devices/hardware_device.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <cmath>

class ScriptedDevice : public velkord::hardware::hardware_device
{
public:
    using ADCState = velkord::data::customTypes::ADCState;

    // Set by the test before the controller creates the device.
    static inline QList<int> statesOnStart { 2 };
    static inline int stateOnRunHint = -1;
    // Observations.
    static inline int alive = 0;
    static inline int dropped = 0;
    static inline ScriptedDevice *last = nullptr;
    static inline QStringList hints;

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
    void dropDeleteDevice() override
    {
        ++dropped;
        hardware_device::dropDeleteDevice();
    }
    void setRunHint(const QString &label, const QJsonObject &) override
    {
        hints << label;
        if (stateOnRunHint >= 0)
            setState(ADCState(stateOnRunHint));
    }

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
        stateOnRunHint = -1;
        dropped = 0;
        hints.clear();
    }
};
