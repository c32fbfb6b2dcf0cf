#include "SceneTypes.h"

#include <QQmlContext>
#include <QQmlEngine>

BalancerBackend *SceneBalancer::create(QQmlEngine *engine, QJSEngine *)
{
    auto *backend = qobject_cast<BalancerBackend *>(
        engine->rootContext()->contextProperty(QStringLiteral("balancer")).value<QObject *>());
    if (backend)
        QJSEngine::setObjectOwnership(backend, QJSEngine::CppOwnership);
    return backend;
}

namespace {

// A part of the engine's backend, which stays the backend's to delete; none without a backend.
template <typename Part>
Part *partOf(QQmlEngine *engine, QJSEngine *scripts, Part *(BalancerBackend::*part)() const)
{
    BalancerBackend *backend = SceneBalancer::create(engine, scripts);
    Part *object = backend ? (backend->*part)() : nullptr;
    if (object)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

} // namespace

ResearchList *SceneResearches::create(QQmlEngine *engine, QJSEngine *scripts)
{
    return partOf(engine, scripts, &BalancerBackend::researches);
}

Measurement *SceneMeasurement::create(QQmlEngine *engine, QJSEngine *scripts)
{
    return partOf(engine, scripts, &BalancerBackend::measurement);
}

Reports *SceneReports::create(QQmlEngine *engine, QJSEngine *scripts)
{
    return partOf(engine, scripts, &BalancerBackend::reports);
}

ProgramSettings *SceneSettings::create(QQmlEngine *engine, QJSEngine *scripts)
{
    return partOf(engine, scripts, &BalancerBackend::settings);
}

DisplayUnits *SceneUnits::create(QQmlEngine *engine, QJSEngine *scripts)
{
    return partOf(engine, scripts, &BalancerBackend::units);
}

BalancingTools *SceneTools::create(QQmlEngine *engine, QJSEngine *scripts)
{
    return partOf(engine, scripts, &BalancerBackend::tools);
}

MachineLibrary *SceneLibrary::create(QQmlEngine *engine, QJSEngine *scripts)
{
    return partOf(engine, scripts, &BalancerBackend::library);
}
