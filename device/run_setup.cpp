#include "run_setup.h"

#include "Workflow.h"
#include "devices/hardware_device.h"
#include "devices/run_listener.h"

#include <QPointer>
#include <QVariant>
#include <cmath>

namespace device::runs {

using velkord::drivers::rotor_scenario;

namespace {

double number(const QJsonObject &o, const char *key)
{
    if (!key)
        return 0.0;
    const double v = o.value(QLatin1String(key)).toVariant().toDouble();
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

QVector<rotor_scenario::weight> mountedWeights(int mode, int operation, const QJsonObject &values)
{
    QVector<rotor_scenario::weight> out;
    const workflow::Page *page = workflow::measuredPage(mode, operation);
    if (!page)
        return out;
    for (const workflow::MountedWeight &w : page->weights) {
        const bool installed = !w.computedMass || number(values, w.mass) > 0.0;
        const double mass = number(values, installed ? w.mass : w.computedMass);
        const char *angleKey = installed ? w.angle : w.computedAngle;
        const double angle = angleKey ? number(values, angleKey) : page->trialAngle;
        if (mass != 0.0)
            out.append({ w.plane, mass, angle });
    }
    return out;
}

rotor_scenario rotorScenario(int mode, int operation, const QJsonObject &values)
{
    rotor_scenario s;
    s.rpm = number(values, "start_speed");
    s.acceleration = values.value(QStringLiteral("start_vibr_sign")).toVariant().toInt() == 1;
    s.radius = number(values, "start_radius_weigth");
    s.weights = mountedWeights(mode, operation, values);
    return s;
}

double expectedHz(const QJsonObject &values)
{
    const double rpm = number(values, "start_speed");
    return rpm > 0.0 ? rpm / 60.0 : 0.0;
}

void begin(
    velkord::hardware::hardware_device *device, int mode, int operation, const QJsonObject &values)
{
    const QPointer<velkord::hardware::hardware_device> alive(device);
    if (auto *rig = dynamic_cast<velkord::drivers::scenario_rig *>(device))
        rig->setScenario(rotorScenario(mode, operation, values));
    if (auto *listener = dynamic_cast<velkord::hardware::run_listener *>(alive.data()))
        listener->runStarted(expectedHz(values));
}

void end(velkord::hardware::hardware_device *device)
{
    if (auto *listener = dynamic_cast<velkord::hardware::run_listener *>(device))
        listener->runEnded();
}

} // namespace device::runs
