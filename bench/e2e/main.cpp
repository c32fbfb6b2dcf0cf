// A whole measured two-plane balancing through the backend on the installed virtual rotor, in
// real time (time scale 1): the wall time of every measurement and of the whole walk against
// the acquisition intervals that the scripts set. What is over the intervals is the cost of
// starting engines, of processing and of the hand-over between device, engine and backend.
// The walk is made twice in the same run: by the backend alone (the reference), then once more
// with the program's window (the real scene, offscreen) showing the research's page at each
// step, so that what the window costs per progress update and per block shows as the
// difference.
//
// Usage: bench_balancing_walk        (run from anywhere; it works in a temporary folder)

#include "BalancerBackend.h"
#include "BalancingSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlExpression>
#include <QQmlContext>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// Runs the event loop until the condition holds, checking it whenever the signal is emitted.
template <typename Sender, typename Signal>
bool waitFor(Sender *sender, Signal signal, const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, [&]() {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

// Acquisition intervals that the runs logged, in order.
QVector<double> loggedIntervals(const QString &logFile)
{
    QVector<double> intervals;
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return intervals;
    static const QRegularExpression re(
        QStringLiteral("velkor\\.diagnostic\\.interval : ([0-9.eE+-]+)"));
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QRegularExpressionMatch m = re.match(in.readLine());
        if (m.hasMatch())
            intervals << m.captured(1).toDouble();
    }
    return intervals;
}

int fail(const char *what)
{
    std::fprintf(stderr, "bench_balancing_walk: %s\n", what);
    return 1;
}

struct Walk
{
    bool ok = false;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    double showCpuSeconds = 0.0; // of cpuSeconds, moving the window's page
    QVector<double> measurementSeconds;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velkor"));
    QCoreApplication::setApplicationName(QStringLiteral("velkord_balancer"));

    // Settings and the event log in a temporary folder, never the user's own.
    QTemporaryDir work;
    if (!work.isValid())
        return fail("no temporary folder");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, work.path());
    qputenv("XDG_CONFIG_HOME", work.path().toUtf8());
    qputenv("XDG_DATA_HOME", work.path().toUtf8());
    QDir::setCurrent(work.path());

    BalancerBackend backend;
    QString lastError;
    QObject::connect(&backend, &BalancerBackend::error,
        [&lastError](const QString &message) { lastError = message; });
    if (!backend.measurement()->drivers().contains(QStringLiteral("virtual-rotor")))
        return fail("the driver \"virtual-rotor\" is not installed beside the program");
    backend.settings()->setValue(QStringLiteral("device_name"), QStringLiteral("virtual-rotor"));
    backend.measurement()->connectDevice();
    if (!waitFor(
            &backend, &BalancerBackend::deviceChanged,
            [&backend]() { return backend.measurement()->deviceState() == 1; }, 10000))
        return fail("the device did not connect");

    // One whole two-plane job on a new research; `show` moves the window's page to a measured
    // run's page before it is measured (nothing without the window).
    const auto walkOnce = [&](const std::function<void(int, int)> &show) {
        Walk result;
        const auto showTimed = [&](int index, int operation) {
            const std::clock_t before = std::clock();
            show(index, operation);
            result.showCpuSeconds += static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
        };
        BalancingSession *session = backend.researches()->create(2);
        const int index = backend.researches()->indexOf(session);
        show(index, 0);
        const auto value = [session](const char *key) {
            return session->values().value(QString::fromLatin1(key)).toDouble();
        };
        const auto type = [session](const QString &key, double v) {
            return session->setValue(key, std::round(v * 100.0) / 100.0);
        };
        type(QStringLiteral("start_speed"), 3000);
        type(QStringLiteral("start_rotor_mass"), 100);
        type(QStringLiteral("start_radius_weigth"), 100);
        type(QStringLiteral("start_vibr_sign"), 1);

        const auto measure = [&](int operation) {
            showTimed(index, operation);
            QElapsedTimer timer;
            timer.start();
            lastError.clear();
            session->measure(operation);
            const bool done = session->busy()
                && waitFor(
                    session, &BalancingSession::busyChanged, [session]() { return !session->busy(); },
                    30000)
                && lastError.isEmpty();
            result.measurementSeconds << timer.nsecsElapsed() * 1e-9;
            return done;
        };

        QElapsedTimer walk;
        walk.start();
        const std::clock_t cpuStart = std::clock();
        bool ok = measure(1) && session->calculate(1);
        ok = ok && type(QStringLiteral("step2_input_mass"), value("step2_calc_mass"))
            && type(QStringLiteral("step2_input_angel"), 0) && session->calculate(2);
        ok = ok && measure(3) && session->calculate(3);
        ok = ok && type(QStringLiteral("step4_input_mass"), value("step2_calc_mass"))
            && type(QStringLiteral("step4_input_phase"), 90) && session->calculate(4);
        ok = ok && measure(5) && session->calculate(5);
        ok = ok && type(QStringLiteral("step6_input_mass_1"), value("step6_blnc_vibration_1"))
            && type(QStringLiteral("step6_input_angel_1"), value("step6_blnc_phase_1"))
            && type(QStringLiteral("step6_input_mass_2"), value("step6_blnc_vibration_2"))
            && type(QStringLiteral("step6_input_angel_2"), value("step6_blnc_phase_2"))
            && session->calculate(6);
        ok = ok && measure(7) && session->calculate(7) && session->calculate(8);
        showTimed(index, 8);
        result.wallSeconds = walk.nsecsElapsed() * 1e-9;
        result.cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        result.ok = ok;
        if (ok)
            std::printf("control run: A %.4f of %.4f mm/s, B %.4f of %.4f mm/s\n",
                value("step7_vibration_a_result"), value("step1_vibration_a0"),
                value("step7_vibration_b_result"), value("step1_vibration_b0"));
        return result;
    };

    const Walk alone = walkOnce([](int, int) {});
    if (!alone.ok) {
        std::fprintf(stderr, "bench_balancing_walk: the walk failed: %s\n", qPrintable(lastError));
        return 1;
    }

    // The same walk with the program's window, its page following the job: the page of each
    // measured run while it is measured, the report at the end.
    QQmlApplicationEngine engine;
    backend.publishTo(&engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Velkord/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return fail("the scene did not load");
    QObject *window = engine.rootObjects().constFirst();
    const auto show = [window](int index, int operation) {
        window->setProperty("selected", index);
        QCoreApplication::processEvents();
        QQmlExpression go(qmlContext(window), window,
            QStringLiteral("(function (view, operation) {"
                           "  const page = operation >= 8 ? view.pages.findIndex(p => !!p.report)"
                           "      : view.pages.findIndex(p => p.operation === operation && !p.caption);"
                           "  view.go(Math.max(0, page)) })(currentView(), %1)")
                .arg(operation));
        go.evaluate();
        if (go.hasError())
            std::fprintf(stderr, "bench_balancing_walk: %s\n", qPrintable(go.error().toString()));
    };
    const Walk shown = walkOnce(show);
    if (!shown.ok) {
        std::fprintf(stderr, "bench_balancing_walk: the walk with the window failed: %s\n",
            qPrintable(lastError));
        return 1;
    }
    backend.measurement()->disconnectDevice();
    const QVector<double> intervals = loggedIntervals(backend.measurement()->logFile());
    if (intervals.size() != alone.measurementSeconds.size() + shown.measurementSeconds.size())
        return fail("the event log does not hold one interval per measurement");

    const int operations[] = { 1, 3, 5, 7 };
    const auto report = [&](const char *title, const Walk &w, int first) {
        double intervalSum = 0.0, measuredSum = 0.0;
        std::printf("two-plane balancing, virtual rotor at time scale 1, %s\n", title);
        std::printf("%-12s %12s %12s %10s\n", "measurement", "interval s", "wall s", "overhead");
        for (int i = 0; i < w.measurementSeconds.size(); ++i) {
            const double interval = intervals[first + i];
            intervalSum += interval;
            measuredSum += w.measurementSeconds[i];
            std::printf("%-12d %12.3f %12.3f %9.2f%%\n", operations[i], interval,
                w.measurementSeconds[i], 100.0 * (w.measurementSeconds[i] - interval) / interval);
        }
        std::printf("%-12s %12.3f %12.3f %9.2f%%\n", "measurements", intervalSum, measuredSum,
            100.0 * (measuredSum - intervalSum) / intervalSum);
        std::printf("%-12s %12.3f %12.3f %9.2f%%   (goal: under 5%%)\n", "whole walk", intervalSum,
            w.wallSeconds, 100.0 * (w.wallSeconds - intervalSum) / intervalSum);
        std::printf("processor time of the walk: %.3f s, %.2f%% of one core\n", w.cpuSeconds,
            100.0 * w.cpuSeconds / w.wallSeconds);
    };
    report("the backend alone (the reference)", alone, 0);
    report("with the window showing each step", shown, alone.measurementSeconds.size());
    std::printf("the window's share: %.2f%% of one core, %.2fx the reference's processor time; "
                "of it moving the page from step to step %.3f s (goal for the job: 1.9%% of one core)\n",
        100.0 * (shown.cpuSeconds / shown.wallSeconds - alone.cpuSeconds / alone.wallSeconds),
        shown.cpuSeconds / alone.cpuSeconds, shown.showCpuSeconds);
    return 0;
}
