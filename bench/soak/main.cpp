// Soak of the measurement path: many measurements in a row through the backend, the controller,
// the script engine and the built-in scripts on a time-scaled virtual rotor, as a long session
// of the program would make them, with cancellations, disconnects and closed researches mixed
// in. Reports the heap in use along the way, the engine and device objects left alive, and
// whether every result that the device delivered was stored in its research.
//
// Usage: bench_soak [measurements] [time scale]     (default 500 and 50)
// Exits with 1 when an object is leaked, a result is lost, a measurement hangs or fails
// unexpectedly, or after the warm-up the heap grows by more than 4 MiB or the resident memory
// by more than 16 MiB.

#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "Workflow.h"
#include "DeviceController.h"
#include "live_objects.h"
#include "devices/DriverManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <malloc.h>

namespace {

// Runs the event loop until the condition holds or the time is up.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double heapMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double rssMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096.0 / (1024.0 * 1024.0) : 0.0;
}

int engines()
{
    return testsupport::LiveObjects::count("velkord::script::DeviceScriptEngine");
}
int devices()
{
    return testsupport::LiveObjects::count("velkord::devices::HardwareDevice");
}
int jsEngines()
{
    return testsupport::LiveObjects::count("QJSEngine");
}

bool sameValue(const QJsonValue &a, const QJsonValue &b)
{
    return (a.isDouble() && b.isDouble()) ? a.toDouble() == b.toDouble() : a == b;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velkor"));
    QCoreApplication::setApplicationName(QStringLiteral("velkord_balancer"));
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    const double timeScale = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 50.0;
    if (count < 1 || timeScale <= 0.0) {
        std::fprintf(stderr, "usage: bench_soak [measurements] [time scale]\n");
        return 2;
    }
    testsupport::LiveObjects::install();

    // Settings and the event log in a temporary folder, never the user's own.
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, work.path());
    qputenv("XDG_CONFIG_HOME", work.path().toUtf8());
    qputenv("XDG_DATA_HOME", work.path().toUtf8());
    QDir::setCurrent(work.path());

    // The installed rotor's description, faster.
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/hw/virtual-rotor.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_soak: no hw/virtual-rotor.json beside the program\n");
        return 1;
    }
    QJsonObject rotor = QJsonDocument::fromJson(file.readAll()).object();
    rotor.insert(QStringLiteral("name"), QStringLiteral("soak-rotor"));
    rotor.insert(QStringLiteral("kind"), QStringLiteral("virtual-rotor"));
    rotor.insert(QStringLiteral("time_scale"), timeScale);
    velkord::devices::DriverManager::addBuiltinDriver(rotor);

    auto *backend = new BalancerBackend;
    backend->settings()->setValue(QStringLiteral("device_name"), QStringLiteral("soak-rotor"));
    QStringList messages;
    QObject::connect(
        backend, &BalancerBackend::error, [&messages](const QString &m) { messages.append(m); });
    // Every result the controller hands over, to check that it was stored.
    QJsonObject lastResult;
    int delivered = 0;
    QObject::connect(backend->deviceController(), &velkord::device::DeviceController::resultReady,
        [&](int, const QJsonObject &result) {
            // The live progress reports of a run are no result.
            if (!result.contains(QStringLiteral("research_data")))
                return;
            lastResult = result;
            ++delivered;
        });

    QList<BalancingSession *> researches;
    const auto newResearch = [&](int mode) {
        BalancingSession *r = backend->researches()->create(mode);
        r->setValue(QStringLiteral("start_speed"), 2950);
        r->setValue(QStringLiteral("start_radius_weigth"), 150);
        r->setValue(QStringLiteral("start_rotor_mass"), 120);
        r->setValue(QStringLiteral("step2_input_mass"), 10);
        r->setValue(QStringLiteral("step4_input_mass"), 10);
        r->setValue(QStringLiteral("step6_input_mass_1"), 5);
        r->setValue(QStringLiteral("start_vibr_sign"), 0);
        return r;
    };
    for (int mode = 0; mode < 3; ++mode)
        researches.append(newResearch(mode));

    backend->measurement()->connectDevice();
    if (!waitUntil([&] { return backend->measurement()->deviceState() == 1; }, 5000)) {
        std::fprintf(stderr, "bench_soak: the rotor does not connect\n");
        return 1;
    }

    QRandomGenerator random(500);
    int stored = 0, lost = 0, cancelled = 0, disconnects = 0, closed = 0, failures = 0;
    double warmHeap = 0.0, warmRss = 0.0, peakHeap = 0.0;
    int maxEngines = 0;
    QElapsedTimer clock;
    clock.start();
    std::printf("bench_soak: %d measurements, time scale %g\n", count, timeScale);
    std::printf("%8s %10s %10s %8s %8s\n", "done", "heap MiB", "RSS MiB", "engines", "devices");

    for (int i = 0; i < count; ++i) {
        BalancingSession *research = researches.at(i % 3);
        const QVector<int> ops = velkord::workflow::operations(research->mode());
        const int operation = ops.at((i / 3) % ops.size());
        const int deliveredBefore = delivered;
        messages.clear();
        research->measure(operation);
        if (!research->busy()) {
            std::fprintf(
                stderr, "measurement %d did not start: %s\n", i, qPrintable(messages.join(" | ")));
            ++failures;
            continue;
        }
        enum { Normal, Cancel, Disconnect } action = Normal;
        if (i % 20 == 7)
            action = Cancel;
        else if (i % 50 == 23)
            action = Disconnect;
        if (action != Normal) {
            // Somewhere inside the run (the scripts' interval is 6.1 s of device time).
            const int delay = int(random.bounded(6100.0 / timeScale * 1.2));
            waitUntil([&] { return !research->busy(); }, delay);
            if (action == Cancel)
                backend->measurement()->cancel();
            else
                backend->measurement()->disconnectDevice();
        }
        if (!waitUntil([&] { return !research->busy(); }, 30000)) {
            std::fprintf(stderr, "measurement %d hangs\n", i);
            return 1;
        }
        const bool gotResult = delivered > deliveredBefore;
        if (gotResult) {
            // Every value of the result is in the research.
            const QJsonObject data = lastResult.value(QStringLiteral("research_data")).toObject();
            const QJsonObject values = research->valuesObject();
            bool all = !data.isEmpty();
            for (auto it = data.constBegin(); it != data.constEnd(); ++it)
                all = all && sameValue(values.value(it.key()), it.value());
            all ? ++stored : ++lost;
        }
        if (action == Normal && (!gotResult || !messages.isEmpty())) {
            std::fprintf(stderr, "measurement %d (mode %d, step %d) failed: %s\n", i,
                research->mode(), operation, qPrintable(messages.join(" | ")));
            ++failures;
        }
        if (action == Cancel) {
            ++cancelled;
            if (!messages.isEmpty())
                ++failures;
        }
        if (action == Disconnect) {
            ++disconnects;
            if (!messages.isEmpty() || backend->measurement()->deviceState() != 0)
                ++failures;
            backend->measurement()->connectDevice();
        }
        if (!waitUntil([&] { return backend->measurement()->deviceState() == 1; }, 5000)) {
            std::fprintf(stderr, "after measurement %d the device is not ready\n", i);
            return 1;
        }
        // Now and then the operator closes a research and opens a new one of the same kind.
        if (i % 100 == 99) {
            const int index = int(backend->sessionList().indexOf(research));
            const int mode = research->mode();
            if (backend->researches()->close(backend->researches()->at(index))) {
                ++closed;
                researches[i % 3] = newResearch(mode);
            }
        }
        settle();
        maxEngines = std::max(maxEngines, engines());
        const double heap = heapMiB();
        peakHeap = std::max(peakHeap, heap);
        if (i + 1 == std::min(50, count)) {
            warmHeap = heap;
            warmRss = rssMiB();
        }
        if ((i + 1) % 50 == 0 || i + 1 == count)
            std::printf("%8d %10.2f %10.2f %8d %8d\n", i + 1, heap, rssMiB(), engines(), devices());
    }
    const double endHeap = heapMiB();
    const double endRss = rssMiB();
    const double seconds = clock.elapsed() / 1000.0;

    backend->measurement()->disconnectDevice();
    settle();
    const int enginesAfterDisconnect = engines();
    const int devicesAfterDisconnect = devices();
    delete backend;
    settle();
    const int enginesLeft = engines(), devicesLeft = devices(), jsLeft = jsEngines();

    const double growth = endHeap - warmHeap;
    std::printf("\nmeasurements %d in %.1f s (%.0f ms each), stored %d, lost %d, cancelled %d, "
                "disconnects %d, researches closed %d, unexpected failures %d\n",
        count, seconds, 1000.0 * seconds / count, stored, lost, cancelled, disconnects, closed,
        failures);
    std::printf("heap after %d: %.2f MiB, at the end %.2f MiB, growth %.3f MiB (%.1f KiB per "
                "measurement), peak %.2f MiB; RSS %.1f -> %.1f MiB\n",
        std::min(50, count), warmHeap, endHeap, growth,
        count > 50 ? growth * 1024.0 / (count - 50) : 0.0, peakHeap, warmRss, endRss);
    std::printf("engines alive at most %d between runs; after disconnect: engines %d, devices "
                "%d; after the backend: engines %d, devices %d, script engines %d\n",
        maxEngines, enginesAfterDisconnect, devicesAfterDisconnect, enginesLeft, devicesLeft,
        jsLeft);
    const bool ok = lost == 0 && failures == 0 && enginesAfterDisconnect == 0
        && devicesAfterDisconnect == 0 && enginesLeft == 0 && devicesLeft == 0 && jsLeft == 0
        && maxEngines <= 1 && growth < 4.0 && endRss - warmRss < 16.0;
    std::printf("bench_soak: %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
