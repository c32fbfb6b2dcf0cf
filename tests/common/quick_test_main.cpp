// Qt Quick Test runner: the real backend is published as "balancer" to every test file, and
// the settings store lives in a temporary folder for the whole run.
#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

class QuickTestSetup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        QGuiApplication::setOrganizationName(QStringLiteral("Velkor"));
        QGuiApplication::setApplicationName(QStringLiteral("velkord_balancer"));
        QGuiApplication::setApplicationVersion(QStringLiteral("0.1.0-build-3"));
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Velkor Balancer 0.1.0-build-3"));
        _settings = std::make_unique<testsupport::TempSettings>();
        Q_INIT_RESOURCE(scripts);
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // A fresh backend per test file, so files do not see each other's researches.
        (new BalancerBackend(engine))->publishTo(engine);
        engine->rootContext()->setContextProperty(
            QStringLiteral("testSettingsPath"), _settings->path());
    }
    void cleanupTestCase() { }

private:
    std::unique_ptr<testsupport::TempSettings> _settings;
};

QUICK_TEST_MAIN_WITH_SETUP(scene, QuickTestSetup)

#include "quick_test_main.moc"
