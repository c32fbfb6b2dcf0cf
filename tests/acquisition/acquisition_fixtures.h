#pragma once

// Fixtures of the acquisition tests: device descriptions with the controller's three channels,
// virtual rotors made through the driver manager, and a wait on the event loop.

#include "devices/description/standard_description.h"
#include "drivers/virtual-rotor/virtual_rotor_device.h"
#include "devices/description/devices_item.h"
#include "devices/description/devices_signals_item.h"
#include "devices/description/devices_signals_model.h"
#include "devices/hardware.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace fixtures {

// A description as the device controller builds it: tacho, pointA, pointB on ports 0, 1, 2.
inline velkord::data::signalModels::devices_item *deviceItem(
    const QString &driver, double sensitivity = 1.0)
{
    return velkord::data::signalModels::standardDescription(
        driver, QStringLiteral("test"), sensitivity);
}

// A quiet, fast virtual rotor: known unbalance and coefficients, no harmonics; members of
// overrides replace the defaults.
inline QJsonObject rotorDescription(const QJsonObject &overrides = {})
{
    QJsonObject d {
        { "name", "test-rotor" },
        { "kind", "virtual-rotor" },
        { "time_scale", 50 },
        { "nominal_rpm", 3000 },
        { "noise", 0.02 },
        { "speed_jitter", 0.0002 },
        { "planes",
            QJsonArray { QJsonObject { { "unbalance", 1500 }, { "angle", 60 } },
                QJsonObject { { "unbalance", 1000 }, { "angle", 200 } } } },
        { "influence",
            QJsonObject { { "A1", QJsonObject { { "magnitude", 0.004 }, { "phase", 30 } } },
                { "A2", QJsonObject { { "magnitude", 0.0015 }, { "phase", 110 } } },
                { "B1", QJsonObject { { "magnitude", 0.0012 }, { "phase", 250 } } },
                { "B2", QJsonObject { { "magnitude", 0.0035 }, { "phase", 320 } } } } },
    };
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        d.insert(it.key(), it.value());
    return d;
}

// A virtual rotor made by a driver manager from the description.
inline std::unique_ptr<velkord::drivers::virtual_rotor_device> makeRotor(
    const QJsonObject &description = rotorDescription())
{
    velkord::hardware::hardware::clearBuiltinDrivers();
    velkord::hardware::hardware::addBuiltinDriver(description);
    velkord::hardware::hardware manager(QString {});
    velkord::hardware::hardware_device *device
        = manager.createDevice(deviceItem(description.value("name").toString()));
    velkord::hardware::hardware::clearBuiltinDrivers();
    return std::unique_ptr<velkord::drivers::virtual_rotor_device>(
        qobject_cast<velkord::drivers::virtual_rotor_device *>(device));
}

// Starts a device and waits until it reports that it acquires.
inline bool startAndWait(velkord::hardware::hardware_device *device, int timeoutMs = 5000)
{
    device->start();
    return QTest::qWaitFor(
        [device] { return device->state() == velkord::data::customTypes::ADC_CONNECTED; },
        timeoutMs);
}

} // namespace fixtures
