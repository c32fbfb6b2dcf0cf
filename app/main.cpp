// Entry point: identity, resource bundles, the command line, the backend and the scene.
#include "BalancerBackend.h"
#include "CommandLine.h"

#include <QApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <memory>

int main(int argc, char *argv[])
{
    velkord::app::CommandLine::prepare(argc, argv);
    // A widget application, so that printing can show the platform's print dialog.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velkor"));
    QApplication::setApplicationName(QStringLiteral("velkord_balancer"));
    QApplication::setApplicationVersion(QStringLiteral(VELKORD_VERSION));
    QApplication::setApplicationDisplayName(
        QStringLiteral("Velkor Balancer %1").arg(QApplication::applicationVersion()));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/app-icon.png")));
    Q_INIT_RESOURCE(scripts);

    const velkord::app::CommandLine commandLine(app);
    if (commandLine.hasCommand())
        return commandLine.runCommand();

    // The scene goes before the backend, so no binding reads a backend being destroyed.
    auto backend = std::make_unique<BalancerBackend>();
    if (!commandLine.language().isEmpty())
        backend->setLanguageForRun(commandLine.language());
    auto engine = std::make_unique<QQmlApplicationEngine>();
    backend->publishTo(engine.get());

    const bool project = commandLine.fileIsProject();
    const bool ownWindow = commandLine.file().isEmpty() || project;
    const QUrl root = ownWindow ? QUrl(QStringLiteral("qrc:/qt/qml/Velkord/Main.qml"))
                                : QUrl::fromLocalFile(commandLine.file());
    // The program's own window remembers its geometry; documents run for tests or tools do not.
    if (ownWindow)
        engine->setInitialProperties({ { QStringLiteral("remembersGeometry"), true } });
    engine->load(root);
    if (engine->rootObjects().isEmpty())
        return 1;
    // Opened once the window listens, so that its error dialog shows what went wrong.
    if (project)
        backend->researches()->open(QUrl::fromLocalFile(commandLine.file()));
    return QApplication::exec();
}
