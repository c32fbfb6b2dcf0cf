// The multi-plane method through the backend, the device controller and the measurement script on
// the virtual rotor, as the operator walks it: three correction planes, four measurement points
// on four inputs of the device, one speed. Every run measures the four points at once; the
// correction computed from the measured coefficients is mounted and measured in the control run.
//
// The truth is the rotor's own: its initial unbalance per plane. The correction that cancels it
// is −U_j / r in each plane whatever the influence coefficients are, so the computed weights are
// checked against that (within the spread the noise and jitter of the rig allow), and
// the unbalance the rotor is left with (initial + mounted weights, from the rotor's truth) against
// the permissible one of the balance grade.

#include "BalancerBackend.h"
#include "BalancingSession.h"

#include "devices/DriverManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "walk_steps.h"
#include <QtTest>
#include <cmath>
#include <complex>

#include "testsupport.h"

namespace {

using Complex = std::complex<double>;
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kRadius = 100.0; // mm

struct PlaneTruth
{
    double unbalance; // g·mm
    double angle; // degrees
};
// 100 kg, grade 6.3 at 3000 rpm: about 2005 g·mm permissible in all; the rotor starts ten times
// above it in every plane.
constexpr PlaneTruth kPlanes[] = { { 20000, 60 }, { 15000, 200 }, { 12000, 310 } };

// A rotor of three planes seen at four points: each point nearest one plane or between two, with
// cross effects (mm/s per g·mm), the 2x and 3x at two points, a jittered speed and the rig's noise.
QJsonObject rotorDescription(double rpm)
{
    QJsonObject d = QJsonDocument::fromJson(R"({
        "name": "virtual-rotor", "kind": "virtual-rotor", "time_scale": 20, "seed": 5,
        "planes": [ { "unbalance": 20000, "angle": 60 }, { "unbalance": 15000, "angle": 200 },
                    { "unbalance": 12000, "angle": 310 } ],
        "influence": {
            "A1": { "magnitude": 0.00040, "phase": 30 }, "A2": { "magnitude": 0.00012, "phase": 110 },
            "A3": { "magnitude": 0.00005, "phase": 170 },
            "B1": { "magnitude": 0.00020, "phase": 60 }, "B2": { "magnitude": 0.00030, "phase": 80 },
            "B3": { "magnitude": 0.00008, "phase": 200 },
            "C1": { "magnitude": 0.00006, "phase": 250 }, "C2": { "magnitude": 0.00028, "phase": 320 },
            "C3": { "magnitude": 0.00022, "phase": 10 },
            "D1": { "magnitude": 0.00004, "phase": 140 }, "D2": { "magnitude": 0.00010, "phase": 280 },
            "D3": { "magnitude": 0.00035, "phase": 300 }
        },
        "speed_jitter": 0.001,
        "harmonics": [ { "sensor": "A", "order": 2, "amplitude": 0.4, "phase": 45 },
                       { "sensor": "C", "order": 3, "amplitude": 0.2, "phase": 300 } ]
    })")
                        .object();
    d.insert(QStringLiteral("nominal_rpm"), rpm);
    return d;
}

double typed(double value)
{
    return std::round(value * 100.0) / 100.0;
}

QString letter(int point)
{
    return QString(QChar(char('a' + point)));
}

} // namespace

class tst_multi_plane_walk : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void threePlanesFourPoints_data();
    void threePlanesFourPoints();
    void pointWithoutInputIsRefusedByName();
    void twoSpeeds();

private:
    BalancingSession *startResearch(double rpm, bool trialLeftOn);
    double value(const QString &key) const { return _session->values().value(key).toDouble(); }
    bool type(const QString &key, double v) { return _session->setValue(key, v); }

    std::unique_ptr<testsupport::TempSettings> _settings;
    std::unique_ptr<BalancerBackend> _backend;
    std::unique_ptr<QSignalSpy> _errors;
    BalancingSession *_session = nullptr;
};

void tst_multi_plane_walk::init()
{
    velkord::devices::DriverManager::clearBuiltinDrivers();
    _settings = std::make_unique<testsupport::TempSettings>();
}

void tst_multi_plane_walk::cleanup()
{
    _errors.reset();
    _backend.reset();
    _settings.reset();
    _session = nullptr;
    velkord::devices::DriverManager::clearBuiltinDrivers();
}

BalancingSession *tst_multi_plane_walk::startResearch(double rpm, bool trialLeftOn)
{
    velkord::devices::DriverManager::addBuiltinDriver(rotorDescription(rpm));
    _backend = std::make_unique<BalancerBackend>();
    _errors = std::make_unique<QSignalSpy>(_backend.get(), &BalancerBackend::error);
    _backend->settings()->setValue(QStringLiteral("device_name"), QStringLiteral("virtual-rotor"));
    _backend->settings()->setValue(QStringLiteral("device_pointC_port"), 3);
    _backend->settings()->setValue(QStringLiteral("device_pointD_port"), 4);
    _backend->measurement()->connectDevice();
    if (!QTest::qWaitFor([this]() { return _backend->measurement()->deviceState() == 1; }, 5000))
        return nullptr;
    const int index = _backend->researches()->indexOf(_backend->researches()->create(3));
    if (index < 0)
        return nullptr;
    _session = _backend->sessionList().at(index);
    const bool ok = type(QStringLiteral("start_speed"), rpm)
        && type(QStringLiteral("start_rotor_mass"), 100)
        && type(QStringLiteral("start_radius_weigth"), kRadius)
        && type(QStringLiteral("start_vibr_sign"), 1) && type(QStringLiteral("start_planes"), 3)
        && type(QStringLiteral("start_points"), 4) && type(QStringLiteral("start_speeds"), 1)
        && _session->setValue(QStringLiteral("flag_trial_left_on"), trialLeftOn);
    return ok ? _session : nullptr;
}

void tst_multi_plane_walk::threePlanesFourPoints_data()
{
    QTest::addColumn<double>("rpm");
    QTest::addColumn<bool>("trialLeftOn");
    QTest::newRow("3000 rpm, trial weights removed") << 3000.0 << false;
    QTest::newRow("1500 rpm, trial weights left on") << 1500.0 << true;
}

void tst_multi_plane_walk::threePlanesFourPoints()
{
    QFETCH(double, rpm);
    QFETCH(bool, trialLeftOn);
    QVERIFY(startResearch(rpm, trialLeftOn));
    const auto measure = [this](int operation) {
        return walksteps::measure(_session, *_errors, operation, 25000);
    };
    const auto calculate = [this](int step) { return walksteps::calculate(_session, *_errors, step); };

    QVERIFY(measure(1));
    QVERIFY(calculate(1));
    for (int m = 0; m < 4; ++m) {
        QVERIFY2(value("step1_vibration_" + letter(m) + "0") > 1.0, qPrintable(letter(m)));
        QVERIFY(_session->values().contains("step1_vibration_" + letter(m) + "0_u"));
        QVERIFY(_session->values().value("step1_spectrum_" + letter(m)).toMap().contains("df"));
    }
    // The run measured again from its recording reads all four points back, point D from the
    // recording's fifth channel.
    if (!trialLeftOn) {
        const double d = value("step1_vibration_d0");
        QVERIFY(type("step1_vibration_d0", 0.5));
        const int before = _errors->count();
        QVERIFY(_backend->measurement()->measureFromRecording(_session, 1));
        QVERIFY(QTest::qWaitFor([this] { return !_session->busy(); }, 20000));
        QCOMPARE(_errors->count(), before);
        QVERIFY2(std::abs(value("step1_vibration_d0") - d) < 0.01 * d,
            qPrintable(QStringLiteral("%1 again, %2 live").arg(value("step1_vibration_d0")).arg(d)));
    }
    // A trial weight of 40 g at 100 mm: 4000 g·mm, a fifth to a third of each plane's unbalance.
    for (int j = 1; j <= 3; ++j) {
        QVERIFY(type(QStringLiteral("step%1_input_mass").arg(2 * j), 40));
        QVERIFY(type(QStringLiteral("step%1_input_angel").arg(2 * j), 0));
        QVERIFY(calculate(2 * j));
        QVERIFY(measure(2 * j + 1));
        QVERIFY(calculate(2 * j + 1));
        for (int m = 0; m < 4; ++m)
            QVERIFY(value(QStringLiteral("step%1_vibration_%2%3").arg(2 * j + 1).arg(letter(m)).arg(j))
                > 0.0);
    }
    QVERIFY(calculate(8));
    QVERIFY2(value("step8_condition") < 10.0, qPrintable(QString::number(value("step8_condition"))));

    // The weights that cancel the rotor's unbalance: −U_j / r, less the trial weight left on.
    Complex left[3];
    for (int j = 1; j <= 3; ++j) {
        const PlaneTruth &t = kPlanes[j - 1];
        const Complex initial = std::polar(t.unbalance, t.angle * kDegree);
        const Complex trial = trialLeftOn ? std::polar(40.0 * kRadius, 0.0) : Complex();
        const Complex exact = -(initial + trial) / kRadius;
        const Complex computed = std::polar(value(QStringLiteral("step8_blnc_vibration_%1").arg(j)),
            value(QStringLiteral("step8_blnc_phase_%1").arg(j)) * kDegree);
        QVERIFY2(std::abs(computed - exact) < 0.01 * std::abs(exact),
            qPrintable(QStringLiteral("plane %1: %2 g at %3°, the truth %4 g at %5°")
                           .arg(j)
                           .arg(std::abs(computed))
                           .arg(std::arg(computed) / kDegree)
                           .arg(std::abs(exact))
                           .arg(std::arg(exact) / kDegree)));
        // What the rotor is left with once the typed correction is on.
        const Complex mounted = std::polar(typed(std::abs(computed)),
                                    typed(std::arg(computed) / kDegree) * kDegree);
        left[j - 1] = initial + trial + mounted * kRadius;
        qInfo("plane %d: weight off the truth by %.2f %%", j,
            100.0 * std::abs(computed - exact) / std::abs(exact));
    }
    // The control run mounts the computed weights (nothing typed as installed).
    QVERIFY(measure(9));
    QVERIFY(calculate(9));
    double residualUnbalance = 0.0;
    for (const Complex &u : left)
        residualUnbalance += std::abs(u);
    const double permissible = value("start_acceptable_residual_imbalance");
    qInfo("residual unbalance %.0f g·mm of %.0f g·mm permissible", residualUnbalance, permissible);
    QVERIFY(permissible > 1000.0);
    QVERIFY2(residualUnbalance < permissible,
        qPrintable(QStringLiteral("residual %1 g·mm, permissible %2 g·mm")
                       .arg(residualUnbalance)
                       .arg(permissible)));
    for (int m = 0; m < 4; ++m) {
        const double initial = value("step1_vibration_" + letter(m) + "0");
        const double control = value("step9_vibration_" + letter(m) + "_result");
        QVERIFY2(control < 0.1 * initial,
            qPrintable(QStringLiteral("point %1: control %2 of initial %3")
                           .arg(letter(m))
                           .arg(control)
                           .arg(initial)));
    }
    QCOMPARE(_errors->count(), 0);
}

// A point the device has no input for stops the run before it starts, naming the point and the
// setting; nothing of the research is lost. A layout of several speeds is not measured by one
// run.
void tst_multi_plane_walk::pointWithoutInputIsRefusedByName()
{
    velkord::devices::DriverManager::addBuiltinDriver(rotorDescription(3000));
    _backend = std::make_unique<BalancerBackend>();
    _errors = std::make_unique<QSignalSpy>(_backend.get(), &BalancerBackend::error);
    _backend->settings()->setValue(QStringLiteral("device_name"), QStringLiteral("virtual-rotor"));
    _backend->settings()->setValue(QStringLiteral("device_pointC_port"), 3);
    _backend->measurement()->connectDevice();
    QVERIFY(QTest::qWaitFor([this]() { return _backend->measurement()->deviceState() == 1; }, 5000));
    _session = _backend->researches()->create(3);
    QVERIFY(type("start_speed", 3000));
    QVERIFY(type("start_points", 4));
    QVERIFY(type("start_planes", 3));
    QVERIFY(type("step1_vibration_a0", 1.5));
    _session->measure(1);
    QVERIFY(QTest::qWaitFor([this]() { return !_session->busy(); }, 5000));
    QVERIFY(_errors->count() > 0);
    const QString message = _errors->last().first().toString();
    QVERIFY2(message.contains("точки D") && message.contains("device_pointD_port"), qPrintable(message));
    QCOMPARE(value("step1_vibration_a0"), 1.5);

    // Two speeds: one run of the device reads one, so a run that names none is not started.
    QVERIFY(type("start_speeds", 2));
    QVERIFY(type("start_speed_2", 2400));
    const int before = _errors->count();
    _session->measure(1);
    QVERIFY(!_session->busy());
    QCOMPARE(_errors->count(), before + 1);
    QVERIFY(_errors->last().first().toString().contains("выберите скорость"));
}

// Two speeds (3000 and 2400 rpm), three planes, three points: each run is measured at each
// speed in turn, the rig turning at the speed the run is for; every reading lands under its
// speed's keys, and the weights come out as the rotor's truth.
void tst_multi_plane_walk::twoSpeeds()
{
    QVERIFY(startResearch(3000, false));
    QVERIFY(type("start_points", 3));
    QVERIFY(type("start_speeds", 2));
    QVERIFY(type("start_speed_2", 2400));
    const auto measure = [this](int operation, int speed) {
        const int before = _errors->count();
        _session->measureAtSpeed(operation, speed);
        if (!_session->busy() || !QTest::qWaitFor([this] { return !_session->busy(); }, 25000))
            return false;
        if (_errors->count() != before)
            qWarning() << _errors->last().first();
        return _errors->count() == before;
    };
    for (int speed = 0; speed < 2; ++speed)
        QVERIFY(measure(1, speed));
    QVERIFY(std::abs(value("step1_freq") - 50.0) < 0.1);
    QVERIFY(std::abs(value("step1_freq_s2") - 40.0) < 0.1);
    // Measured again from its recording, the last run reads its own speed's points again and
    // leaves the other speed's alone.
    const double a = value("step1_vibration_a0"), a2 = value("step1_vibration_a0_s2");
    QVERIFY(type("step1_vibration_a0_s2", 0.5));
    QVERIFY(_backend->measurement()->measureFromRecording(_session, 1));
    QVERIFY(QTest::qWaitFor([this] { return !_session->busy(); }, 20000));
    QCOMPARE(_errors->count(), 0);
    QVERIFY2(std::abs(value("step1_vibration_a0_s2") - a2) < 0.01 * a2, qPrintable(QString::number(value("step1_vibration_a0_s2"))));
    QCOMPARE(value("step1_vibration_a0"), a);
    for (int j = 1; j <= 3; ++j) {
        QVERIFY(type(QStringLiteral("step%1_input_mass").arg(2 * j), 40));
        QVERIFY(type(QStringLiteral("step%1_input_angel").arg(2 * j), 0));
        for (int speed = 0; speed < 2; ++speed)
            QVERIFY(measure(2 * j + 1, speed));
        QVERIFY(_session->values().contains(QStringLiteral("step%1_vibration_c%2_s2").arg(2 * j + 1).arg(j)));
    }
    QVERIFY(walksteps::calculate(_session, *_errors, 8));
    for (int j = 1; j <= 3; ++j) {
        const PlaneTruth &t = kPlanes[j - 1];
        const Complex exact = -std::polar(t.unbalance, t.angle * kDegree) / kRadius;
        const Complex computed = std::polar(value(QStringLiteral("step8_blnc_vibration_%1").arg(j)),
            value(QStringLiteral("step8_blnc_phase_%1").arg(j)) * kDegree);
        QVERIFY2(std::abs(computed - exact) < 0.01 * std::abs(exact),
            qPrintable(QStringLiteral("plane %1: %2 g, the truth %3 g").arg(j).arg(std::abs(computed)).arg(std::abs(exact))));
    }
    for (int speed = 0; speed < 2; ++speed)
        QVERIFY(measure(9, speed));
    for (int m = 0; m < 3; ++m)
        for (const QString &suffix : { QString(), QStringLiteral("_s2") })
            QVERIFY2(value("step9_vibration_" + letter(m) + "_result" + suffix)
                    < 0.1 * value("step1_vibration_" + letter(m) + "0" + suffix),
                qPrintable(letter(m) + suffix));
    QCOMPARE(_errors->count(), 0);
}

QTEST_GUILESS_MAIN(tst_multi_plane_walk)
#include "tst_multi_plane_walk.moc"
