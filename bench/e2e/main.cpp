// A whole measured two-plane balancing through the backend on the installed virtual rotor, in
// real time (time scale 1): the wall time of every measurement and of the whole walk against
// the acquisition intervals that the scripts set. What is over the intervals is the cost of
// starting engines, of processing and of the hand-over between device, engine and backend.
//
// Usage: bench_balancing_walk        (run from anywhere; it works in a temporary folder)

#include "BalancerBackend.h"
#include "BalancingSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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

    BalancingSession *session = backend.researches()->create(2);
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

    QVector<double> measurementSeconds;
    const auto measure = [&](int operation) {
        QElapsedTimer timer;
        timer.start();
        lastError.clear();
        session->measure(operation);
        const bool done = session->busy()
            && waitFor(
                session, &BalancingSession::busyChanged, [session]() { return !session->busy(); },
                30000)
            && lastError.isEmpty();
        measurementSeconds << timer.nsecsElapsed() * 1e-9;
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
    const double walkSeconds = walk.nsecsElapsed() * 1e-9;
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    if (!ok) {
        std::fprintf(stderr, "bench_balancing_walk: the walk failed: %s\n", qPrintable(lastError));
        return 1;
    }

    backend.measurement()->disconnectDevice();
    const QVector<double> intervals = loggedIntervals(backend.measurement()->logFile());
    if (intervals.size() != measurementSeconds.size())
        return fail("the event log does not hold one interval per measurement");

    double intervalSum = 0.0, measuredSum = 0.0;
    std::printf("two-plane balancing, virtual rotor at time scale 1\n");
    std::printf("%-12s %12s %12s %10s\n", "measurement", "interval s", "wall s", "overhead");
    const int operations[] = { 1, 3, 5, 7 };
    for (int i = 0; i < intervals.size(); ++i) {
        intervalSum += intervals[i];
        measuredSum += measurementSeconds[i];
        std::printf("%-12d %12.3f %12.3f %9.2f%%\n", operations[i], intervals[i],
            measurementSeconds[i], 100.0 * (measurementSeconds[i] - intervals[i]) / intervals[i]);
    }
    std::printf("%-12s %12.3f %12.3f %9.2f%%\n", "measurements", intervalSum, measuredSum,
        100.0 * (measuredSum - intervalSum) / intervalSum);
    std::printf("%-12s %12.3f %12.3f %9.2f%%   (goal: under 5%%)\n", "whole walk", intervalSum,
        walkSeconds, 100.0 * (walkSeconds - intervalSum) / intervalSum);
    std::printf("processor time of the walk: %.3f s, %.2f%% of one core\n", cpuSeconds,
        100.0 * cpuSeconds / walkSeconds);
    std::printf("control run: A %.4f of %.4f mm/s, B %.4f of %.4f mm/s\n",
        value("step7_vibration_a_result"), value("step1_vibration_a0"),
        value("step7_vibration_b_result"), value("step1_vibration_b0"));
    return 0;
}
