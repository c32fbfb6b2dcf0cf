#include "RotorRecording.h"
#include "devices/description/standard_description.h"

#include "devices/customTypes.h"
#include "devices/description/devices_item.h"
#include "devices/description/devices_signals_item.h"
#include "devices/description/devices_signals_model.h"
#include "devices/hardware.h"
#include "devices/hardware_device.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>

#include <memory>

using namespace velkord;

namespace {

data::signalModels::devices_item *deviceItem(const QString &driver)
{
    return data::signalModels::standardDescription(driver, QStringLiteral("bench"));
}

} // namespace

RotorRecording RotorRecording::record(const QString &descriptionFile, const QJsonObject &overrides,
    const drivers::rotor_scenario &scenario, double seconds, QString *error)
{
    RotorRecording r;
    QFile f(descriptionFile);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + descriptionFile;
        return r;
    }
    QJsonObject description = QJsonDocument::fromJson(f.readAll()).object();
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        description.insert(it.key(), it.value());

    hardware::hardware::clearBuiltinDrivers();
    hardware::hardware::addBuiltinDriver(description);
    hardware::hardware manager(QString {});
    std::unique_ptr<hardware::hardware_device> device(
        manager.createDevice(deviceItem(description.value(QStringLiteral("name")).toString())));
    hardware::hardware::clearBuiltinDrivers();
    if (!device) {
        *error = QStringLiteral("no virtual rotor from ") + descriptionFile;
        return r;
    }
    auto *rig = dynamic_cast<drivers::scenario_rig *>(device.get());
    if (!rig) {
        *error = descriptionFile + QStringLiteral(" describes no virtual rotor");
        return r;
    }
    rig->setScenario(scenario);

    const auto wanted = static_cast<std::size_t>(seconds * device->sampleRate());
    r.sampleRate = device->sampleRate();
    for (auto &c : r.channels)
        c.reserve(wanted);
    QEventLoop loop;
    QObject::connect(device.get(), &hardware::hardware_device::blocksReady, &loop,
        [&](const QVector<QVector<double>> &blocks) {
            if (blocks.size() < 3 || r.channels[0].size() >= wanted)
                return;
            for (int c = 0; c < 3; ++c)
                r.channels[c].insert(r.channels[c].end(), blocks[c].begin(), blocks[c].end());
            if (r.channels[0].size() >= wanted)
                loop.quit();
        });
    QObject::connect(device.get(), &hardware::hardware_device::statusChanged, &loop,
        [&](data::customTypes::ADCState s) {
            if (s == data::customTypes::ADC_STOPPED || s == data::customTypes::ADC_LOST)
                loop.quit();
        });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    device->start();
    loop.exec();
    device->stop();
    if (r.channels[0].size() < wanted) {
        *error = QStringLiteral("the virtual rotor stopped delivering");
        return RotorRecording();
    }
    for (auto &c : r.channels)
        c.resize(wanted);
    return r;
}
