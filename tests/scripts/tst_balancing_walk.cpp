// Whole balancings through the backend on the virtual rotor, one per method, as the operator
// does them in the research view: connect, measure every measured step, type the trial masses,
// calculate each page's step, mount the computed correction and measure the control run. Each
// walk runs at 3000 rpm, at 600 rpm (the tracker and the settled chains at low speed) and at
// 3000 rpm with a speed that wanders by 0.5 %, and must reach the same residual limits.

#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "ResearchReport.h"
#include "ResearchSummary.h"

#include "devices/DriverManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "walk_steps.h"
#include <QtTest>
#include <cmath>

#include "testsupport.h"

namespace {

// A rotor well out of balance for a 100 kg rotor of grade 6.3 at 3000 rpm (permissible about
// 2005 g·mm), with cross effects between the planes.
struct Condition
{
    const char *tag;
    double rpm;
    double jitter; // relative RMS speed deviation
};
constexpr Condition kConditions[] = {
    { "3000 rpm", 3000.0, 0.0005 },
    { "600 rpm", 600.0, 0.0005 },
    { "3000 rpm, 0.5 % jitter", 3000.0, 0.005 },
};

const Condition &currentCondition()
{
    for (const Condition &c : kConditions)
        if (qstrcmp(QTest::currentDataTag(), c.tag) == 0)
            return c;
    return kConditions[0];
}

void conditionRows()
{
    QTest::addColumn<int>("unused");
    for (const Condition &c : kConditions)
        QTest::newRow(c.tag) << 0;
}

QJsonObject rotorDescription(const Condition &c)
{
    QJsonObject d = QJsonDocument::fromJson(R"({
        "name": "virtual-rotor", "kind": "virtual-rotor", "time_scale": 20, "seed": 11,
        "planes": [ { "unbalance": 20000, "angle": 60 }, { "unbalance": 15000, "angle": 200 } ],
        "influence": {
            "A1": { "magnitude": 0.0004, "phase": 30 }, "A2": { "magnitude": 0.00015, "phase": 110 },
            "B1": { "magnitude": 0.00012, "phase": 250 }, "B2": { "magnitude": 0.00035, "phase": 320 }
        },
        "harmonics": [ { "sensor": "A", "order": 2, "amplitude": 0.4, "phase": 45 },
                       { "sensor": "B", "order": 3, "amplitude": 0.2, "phase": 300 } ]
    })")
                        .object();
    d.insert(QStringLiteral("nominal_rpm"), c.rpm);
    d.insert(QStringLiteral("speed_jitter"), c.jitter);
    return d;
}

// What an operator types: the value shown, to two decimals.
double typed(double value)
{
    return std::round(value * 100.0) / 100.0;
}

} // namespace

class tst_balancing_walk : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fourRunMethod_data() { conditionRows(); }
    void fourRunMethod();
    void onePlane_data() { conditionRows(); }
    void onePlane();
    void twoPlanes_data() { conditionRows(); }
    void twoPlanes();
    void predictedResidual();

private:
    // Starts a research of the mode on a connected backend with the rotor's start data.
    BalancingSession *startResearch(int mode, int vibrSign);
    bool measure(int operation);
    bool calculate(int step);
    bool type(const QString &key, double value);
    double value(const QString &key) const;

    std::unique_ptr<testsupport::TempSettings> _settings;
    std::unique_ptr<BalancerBackend> _backend;
    std::unique_ptr<QSignalSpy> _errors;
    BalancingSession *_session = nullptr;
};

void tst_balancing_walk::init()
{
    // The time-scaled rotor takes the place of the installed "virtual-rotor" description.
    velkord::devices::DriverManager::clearBuiltinDrivers();
    velkord::devices::DriverManager::addBuiltinDriver(rotorDescription(currentCondition()));
    _settings = std::make_unique<testsupport::TempSettings>();
    _backend = std::make_unique<BalancerBackend>();
    _errors = std::make_unique<QSignalSpy>(_backend.get(), &BalancerBackend::error);
}

void tst_balancing_walk::cleanup()
{
    _errors.reset();
    _backend.reset();
    _settings.reset();
    _session = nullptr;
    velkord::devices::DriverManager::clearBuiltinDrivers();
}

BalancingSession *tst_balancing_walk::startResearch(int mode, int vibrSign)
{
    _backend->settings()->setValue(QStringLiteral("device_name"), QStringLiteral("virtual-rotor"));
    _backend->measurement()->connectDevice();
    if (!QTest::qWaitFor([this]() { return _backend->measurement()->deviceState() == 1; }, 5000))
        return nullptr;
    const int index = _backend->researches()->indexOf(_backend->researches()->create(mode));
    if (index < 0)
        return nullptr;
    _session = _backend->sessionList().at(index);
    const bool ok = type(QStringLiteral("start_speed"), currentCondition().rpm)
        && type(QStringLiteral("start_rotor_mass"), 100)
        && type(QStringLiteral("start_radius_weigth"), 100)
        && type(QStringLiteral("start_vibr_sign"), vibrSign);
    return ok ? _session : nullptr;
}

// The measure button of a page: the research is busy until the result is stored.
bool tst_balancing_walk::measure(int operation)
{
    return walksteps::measure(_session, *_errors, operation, 25000);
}

bool tst_balancing_walk::calculate(int step)
{
    return walksteps::calculate(_session, *_errors, step);
}

bool tst_balancing_walk::type(const QString &key, double v)
{
    return _session->setValue(key, v);
}

double tst_balancing_walk::value(const QString &key) const
{
    return _session->values().value(key).toDouble();
}

// Mode 0: amplitudes only; the trial mass at 0°, 120° and 240°, the correction found by the
// construction of circles and mounted as computed.
void tst_balancing_walk::fourRunMethod()
{
    QVERIFY(startResearch(0, 1));

    QVERIFY(measure(1));
    QVERIFY(calculate(1));
    QVERIFY(value("step1_vibration_a0") > 1.0);
    QVERIFY(type("step2_input_mass", typed(value("step2_calc_mass"))));
    QVERIFY(calculate(2));
    for (int step = 3; step <= 5; ++step) {
        QVERIFY(measure(step));
        QVERIFY(calculate(step));
    }
    QVERIFY(calculate(6));
    QVERIFY(value("step6_blnc_mass") > 0.0);
    QVERIFY(measure(7));
    QVERIFY(calculate(7));

    const double initial = value("step1_vibration_a0");
    const double residual = value("step7_vibration_result");
    // The method without phase reads the correction from amplitudes alone, so its error under
    // speed jitter scales inversely with the trial effect. The recommended trial mass now keeps
    // within the 10 % force rule (for the start data of the method's worked example 4.96 g where
    // it was 6.7 g, 0.74 of it), so the residual this walk allowed, a tenth of the initial
    // vibration, grows by 1 / 0.74.
    QVERIFY2(residual <= 0.10 / 0.74 * initial,
        qPrintable(QStringLiteral("control %1 of initial %2").arg(residual).arg(initial)));

    // Without a tachometer each run still has its ± (the scatter of the 1x line between the
    // averaged blocks) and its speed (the 1x peak's frequency) while the 1x stands clear of the
    // noise (the control run's of a balanced rotor may not: it then tells none); the
    // correction carries the ± on, and the report's table lists both beside the runs.
    const double rpm = currentCondition().rpm;
    const std::pair<const char *, const char *> runsOf[] = { { "step1", "step1_vibration_a0" },
        { "step3", "step3_vibration_a1" }, { "step4", "step4_vibration_a2" },
        { "step5", "step5_vibration_a3" }, { "step7", "step7_vibration_result" } };
    for (const auto &[step, reading] : runsOf) {
        QVERIFY2(value(QLatin1String(reading) + QLatin1String("_u")) > 0.0, reading);
        const QVariant hz = _session->values().value(QLatin1String(step) + QLatin1String("_freq"));
        if (!hz.isValid() && qstrcmp(step, "step7") == 0)
            continue;
        QVERIFY2(std::abs(60.0 * hz.toDouble() - rpm) < 0.01 * rpm,
            qPrintable(QStringLiteral("%1: %2 rpm").arg(step).arg(60.0 * hz.toDouble())));
    }
    QVERIFY(value("step6_blnc_mass_u") > 0.0);
    const velkord::report::ResearchReport report(0, QStringLiteral("walk"), _session->valuesObject());
    const velkord::report::RunTable &runs = report.summary().runs;
    const int speedColumn = int(runs.headers.indexOf(QStringLiteral("n, об/мин")));
    QVERIFY(speedColumn > 0);
    QCOMPARE(runs.rows.size(), 5);
    for (int i = 0; i < runs.rows.size(); ++i) {
        const QString speed = runs.rows[i][speedColumn];
        QVERIFY2((i == 4 && speed == QStringLiteral("—")) || std::abs(speed.toDouble() - rpm) < 0.01 * rpm,
            qPrintable(runs.rows[i].join('|')));
        QVERIFY2(runs.spreads[i][2].startsWith(QStringLiteral("± ")), qPrintable(runs.spreads[i].join('|')));
    }
    bool corrected = false;
    for (const velkord::report::Line &line : report.summary().corrections)
        corrected = corrected || (line.caption == QStringLiteral("Корректирующий груз") && line.value.contains(QStringLiteral(" ± ")));
    QVERIFY(corrected);
    QCOMPARE(_errors->count(), 0);
}

// Mode 1: influence coefficient of one plane; the operator mounts the computed correction and
// types it as installed.
void tst_balancing_walk::onePlane()
{
    QVERIFY(startResearch(1, 0));

    QVERIFY(measure(1));
    QVERIFY(calculate(1));
    QVERIFY(type("step2_input_mass", typed(value("step2_calc_mass"))));
    QVERIFY(type("step2_input_angel", 0));
    QVERIFY(calculate(2));
    QVERIFY(measure(3));
    QVERIFY(calculate(3));
    QVERIFY(type("step4_input_mass", typed(value("step4_blnc_mass"))));
    QVERIFY(type("step4_input_phase", typed(value("step4_blnc_phase"))));
    QVERIFY(calculate(4));
    QVERIFY(measure(5));
    QVERIFY(calculate(5));
    QVERIFY(calculate(6));

    const double initial = value("step1_vibration_a0");
    const double residual = value("step5_vibration_result");
    QVERIFY2(residual <= 0.05 * initial,
        qPrintable(QStringLiteral("control %1 of initial %2").arg(residual).arg(initial)));
    QVERIFY2(value("step5_disblnc_residual") < value("start_acceptable_residual_imbalance"),
        qPrintable(QStringLiteral("residual %1 g·mm, permissible %2 g·mm")
                       .arg(value("step5_disblnc_residual"))
                       .arg(value("start_acceptable_residual_imbalance"))));
    QCOMPARE(_errors->count(), 0);
}

// Mode 2: four influence coefficients from one trial run per plane; both corrections mounted.
void tst_balancing_walk::twoPlanes()
{
    QVERIFY(startResearch(2, 1));

    QVERIFY(measure(1));
    QVERIFY(calculate(1));
    const double trial = typed(value("step2_calc_mass"));
    QVERIFY(type("step2_input_mass", trial));
    QVERIFY(type("step2_input_angel", 0));
    QVERIFY(calculate(2));
    QVERIFY(measure(3));
    QVERIFY(calculate(3));
    QVERIFY(type("step4_input_mass", trial));
    QVERIFY(type("step4_input_phase", 90));
    QVERIFY(calculate(4));
    QVERIFY(measure(5));
    QVERIFY(calculate(5));
    for (const char *plane : { "1", "2" }) {
        const QString n = QString::fromLatin1(plane);
        QVERIFY(type("step6_input_mass_" + n, typed(value("step6_blnc_vibration_" + n))));
        QVERIFY(type("step6_input_angel_" + n, typed(value("step6_blnc_phase_" + n))));
    }
    QVERIFY(calculate(6));
    QVERIFY(measure(7));
    QVERIFY(calculate(7));
    QVERIFY(calculate(8));

    for (const char *sensor : { "a", "b" }) {
        const QString s = QString::fromLatin1(sensor);
        const double initial = value("step1_vibration_" + s + "0");
        const double residual = value("step7_vibration_" + s + "_result");
        QVERIFY2(residual <= 0.05 * initial,
            qPrintable(QStringLiteral("sensor %1: control %2 of initial %3")
                           .arg(s)
                           .arg(residual)
                           .arg(initial)));
    }
    QVERIFY2(value("step7_disblnc_residual_summ") < value("start_acceptable_residual_imbalance"),
        qPrintable(QStringLiteral("residual %1 g·mm, permissible %2 g·mm")
                       .arg(value("step7_disblnc_residual_summ"))
                       .arg(value("start_acceptable_residual_imbalance"))));
    QCOMPARE(_errors->count(), 0);
}

// The residual range predicted before the control run (from the readings' uncertainties) is
// meant to hold the control run's reading 9 times in 10. Over 20 one-plane balancings on a noisy
// rotor (0.5 mm/s of noise, 0.2 % speed jitter; the typed correction's rounding is far below
// the noise's share) the count inside is then binomial: each run starts at a point of the
// rotor's stream that the event loop's timing picks, so the draws are random even with seeds.
// At a true 90 % the count falls below 14 with a probability of 0.2 %; a range that holds
// markedly less fails here.
void tst_balancing_walk::predictedResidual()
{
    int inside = 0;
    QStringList misses;
    constexpr int repeats = 20;
    for (int seed = 1; seed <= repeats; ++seed) {
        cleanup();
        QJsonObject d = rotorDescription(kConditions[0]);
        d.insert(QStringLiteral("seed"), seed);
        d.insert(QStringLiteral("noise"), 0.5);
        d.insert(QStringLiteral("speed_jitter"), 0.002);
        d.insert(QStringLiteral("time_scale"), 50);
        velkord::devices::DriverManager::addBuiltinDriver(d);
        _settings = std::make_unique<testsupport::TempSettings>();
        _backend = std::make_unique<BalancerBackend>();
        _errors = std::make_unique<QSignalSpy>(_backend.get(), &BalancerBackend::error);
        QVERIFY(startResearch(1, 0));
        QVERIFY(measure(1));
        QVERIFY(calculate(1));
        QVERIFY(type("step2_input_mass", typed(value("step2_calc_mass"))));
        QVERIFY(type("step2_input_angel", 0));
        QVERIFY(measure(3));
        QVERIFY(calculate(3));
        QVERIFY(type("step4_input_mass", typed(value("step4_blnc_mass"))));
        QVERIFY(type("step4_input_phase", typed(value("step4_blnc_phase"))));
        QVERIFY(calculate(4));
        const double low = value("step4_residual_low"), high = value("step4_residual_high");
        QVERIFY2(
            high > low && low >= 0.0, qPrintable(QStringLiteral("%1 .. %2").arg(low).arg(high)));
        QVERIFY(measure(5));
        const double residual = value("step5_vibration_result");
        if (residual >= low && residual <= high)
            ++inside;
        else
            misses << QStringLiteral("seed %1: %2 outside %3 .. %4")
                          .arg(seed)
                          .arg(residual)
                          .arg(low)
                          .arg(high);
    }
    qInfo("control residual inside the predicted range in %d of %d", inside, repeats);
    QVERIFY2(inside >= 14, qPrintable(misses.join(QStringLiteral("; "))));
}

QTEST_GUILESS_MAIN(tst_balancing_walk)
#include "tst_balancing_walk.moc"
