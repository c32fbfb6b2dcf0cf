// The program's window with many two-plane researches open: the resident memory each one adds
// and the time creating them takes, in the real scene (run offscreen), and then what showing
// each one's page once adds (a page is built when its tab is shown; only the last ones shown stay
// built, Main's releasePages). The reference is the window with none open, measured in the same
// run.
//
// Usage: bench_window [researches]   (default 60)

#include "BalancerBackend.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Resident memory of this process, MiB.
double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1
        ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
        : 0.0;
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // A settings folder of its own, so the bench neither reads nor changes the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velkor"));
    QApplication::setApplicationName(QStringLiteral("velkord_balancer_bench"));
    Q_INIT_RESOURCE(scripts);
    const int count = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 60;
    constexpr int kDualPlanePhase = 2;

    auto backend = std::make_unique<BalancerBackend>();
    auto engine = std::make_unique<QQmlApplicationEngine>();
    backend->publishTo(engine.get());
    engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Velkord/Main.qml")));
    if (engine->rootObjects().isEmpty()) {
        std::fprintf(stderr, "bench_window: the scene did not load\n");
        return 1;
    }
    settle();
    // One research opened, shown and closed first, so that the types of a research's page are
    // loaded and compiled before the reference is taken.
    QObject *window = engine->rootObjects().constFirst();
    window->setProperty("selected", backend->researches()->indexOf(backend->researches()->create(kDualPlanePhase)));
    settle();
    backend->researches()->close(backend->researches()->at(0));
    settle();
    const double empty = residentMiB();

    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        backend->researches()->create(kDualPlanePhase);
        settle();
    }
    const double seconds = clock.elapsed() / 1000.0;
    settle();
    const double full = residentMiB();
    const double perResearch = (full - empty) / count;

    // Every research's tab shown once, the last one staying.
    clock.restart();
    for (int i = 0; i < count; ++i) {
        window->setProperty("selected", i);
        settle();
    }
    const double showSeconds = clock.elapsed() / 1000.0;
    settle();
    const double shown = residentMiB();

    std::printf("== The window with %d two-plane researches open (offscreen, real scene) ==\n", count);
    std::printf("resident memory: %.1f MiB with none, %.1f MiB with %d -> %.2f MiB per research "
                "(goal: <= 2 MB)\n",
        empty, full, count, perResearch);
    std::printf("creating %d researches: %.2f s (goal: under 2 s)\n", count, seconds);
    std::printf("showing each once (its page built): %.1f MiB -> %.2f MiB per research shown, "
                "%.2f s for %d\n",
        shown, (shown - empty) / count, showSeconds, count);
    std::printf("window goal: %s\n",
        perResearch <= 2.0 && seconds < 2.0 && (shown - empty) / count <= 2.0 ? "met" : "NOT met");
    return 0;
}
