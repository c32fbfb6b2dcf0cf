// The machine library end to end on the virtual rotor: a first job on a two-plane machine with
// its trial runs, saved into the library; a second visit after the rotor's unbalance changed,
// balanced from the stored coefficients without trial runs; both below the permissible
// unbalance, and the machine's history showing both.

#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "MachineLibrary.h"

#include "devices/DriverManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "testsupport.h"
#include "walk_steps.h"
#include <QtTest>

namespace {

// The rotor of the balancing walk (100 kg, grade 6.3 at 3000 rpm: about 2005 g·mm permissible)
// with the unbalance of a visit.
QJsonObject rotor(double u1, double a1, double u2, double a2)
{
    QJsonObject d = QJsonDocument::fromJson(R"({
        "name": "virtual-rotor", "kind": "virtual-rotor", "time_scale": 20, "seed": 11,
        "nominal_rpm": 3000, "speed_jitter": 0.0005,
        "influence": {
            "A1": { "magnitude": 0.0004, "phase": 30 }, "A2": { "magnitude": 0.00015, "phase": 110 },
            "B1": { "magnitude": 0.00012, "phase": 250 }, "B2": { "magnitude": 0.00035, "phase": 320 }
        }
    })").object();
    d.insert("planes", QJsonArray { QJsonObject { { "unbalance", u1 }, { "angle", a1 } },
                           QJsonObject { { "unbalance", u2 }, { "angle", a2 } } });
    return d;
}

double typed(double value)
{
    return std::round(value * 100.0) / 100.0;
}

} // namespace

class tst_library_walk : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { velkord::devices::DriverManager::clearBuiltinDrivers(); }
    void twoVisits();

private:
    bool connectRotor(BalancerBackend &backend, const QJsonObject &description);
};

bool tst_library_walk::connectRotor(BalancerBackend &backend, const QJsonObject &description)
{
    backend.measurement()->disconnectDevice();
    if (!QTest::qWaitFor(
            [&backend]() { return backend.measurement()->deviceState() == velkord::device::Disconnected; }, 5000))
        return false;
    velkord::devices::DriverManager::clearBuiltinDrivers();
    velkord::devices::DriverManager::addBuiltinDriver(description);
    backend.settings()->setValue(QStringLiteral("device_name"), QStringLiteral("virtual-rotor"));
    backend.measurement()->connectDevice();
    return QTest::qWaitFor([&backend]() { return backend.measurement()->deviceState() == velkord::device::Ready; }, 5000);
}

void tst_library_walk::twoVisits()
{
    testsupport::TempSettings settings;
    BalancerBackend backend;
    QSignalSpy errors(&backend, &BalancerBackend::error);
    MachineLibrary *library = backend.library();
    QVERIFY2(library->open(), qPrintable(library->message()));
    const QVariantMap plane { { "radius", 100 }, { "rotation", "cw" } };
    const QVariantMap point { { "direction", "vertical" }, { "sensorType", "accelerometer" }, { "units", "mm/s" } };
    const int machine = library->addMachine({ { "name", "Стенд" }, { "ratedSpeed", 3000 },
        { "speedTolerance", 30 }, { "rotorMass", 100 }, { "balanceGrade", 6.3 },
        { "planes", QVariantList { plane, plane } }, { "points", QVariantList { point, point } } });
    QVERIFY(machine > 0);
    QTemporaryDir dir;

    // First visit: trial runs.
    QVERIFY(connectRotor(backend, rotor(20000, 60, 15000, 200)));
    int index = library->startResearch(machine, 2, false);
    QVERIFY(index >= 0);
    BalancingSession *s = backend.sessionList().at(index);
    const auto value = [&s](const QString &key) { return s->values().value(key).toDouble(); };
    QVERIFY(s->setValue("start_vibr_sign", 1));
    QVERIFY(walksteps::measure(s, errors, 1, 25000));
    QVERIFY(walksteps::calculate(s, errors, 1));
    const double trial = typed(value("step2_calc_mass"));
    QVERIFY(s->setValue("step2_input_mass", trial));
    QVERIFY(s->setValue("step2_input_angel", 0));
    QVERIFY(walksteps::calculate(s, errors, 2));
    QVERIFY(walksteps::measure(s, errors, 3, 25000));
    QVERIFY(walksteps::calculate(s, errors, 3));
    QVERIFY(s->setValue("step4_input_mass", trial));
    QVERIFY(s->setValue("step4_input_phase", 90));
    QVERIFY(walksteps::calculate(s, errors, 4));
    QVERIFY(walksteps::measure(s, errors, 5, 25000));
    QVERIFY(walksteps::calculate(s, errors, 5));
    for (const QString n : { "1", "2" }) {
        QVERIFY(s->setValue("step6_input_mass_" + n, typed(value("step6_blnc_vibration_" + n))));
        QVERIFY(s->setValue("step6_input_angel_" + n, typed(value("step6_blnc_phase_" + n))));
    }
    QVERIFY(walksteps::calculate(s, errors, 6));
    QVERIFY(walksteps::measure(s, errors, 7, 25000));
    QVERIFY(walksteps::calculate(s, errors, 7));
    QVERIFY2(value("step7_disblnc_residual_summ") < value("start_acceptable_residual_imbalance"),
        qPrintable(QString::number(value("step7_disblnc_residual_summ"))));
    QVERIFY(backend.researches()->save(backend.researches()->at(index), QUrl::fromLocalFile(dir.filePath("first.json"))));
    QCOMPARE(library->coefficients(machine).size(), 4);

    // Second visit: another unbalance (the rotor was cleaned and a blade repaired in place),
    // the same machine; no trial runs.
    QVERIFY(connectRotor(backend, rotor(9000, 300, 12000, 40)));
    QVERIFY(library->coefficientOffer(machine, 2).value("usable").toBool());
    index = library->startResearch(machine, 2, true);
    QVERIFY(index >= 0);
    s = backend.sessionList().at(index);
    QVERIFY(s->setValue("start_vibr_sign", 1));
    QVERIFY(walksteps::measure(s, errors, 1, 25000));
    QVERIFY(walksteps::calculate(s, errors, 6));
    QVERIFY(value("step6_residual_a_high") > 0); // the range the control run should fall in
    for (const QString n : { "1", "2" }) {
        QVERIFY(s->setValue("step6_input_mass_" + n, typed(value("step6_blnc_vibration_" + n))));
        QVERIFY(s->setValue("step6_input_angel_" + n, typed(value("step6_blnc_phase_" + n))));
    }
    QVERIFY(walksteps::calculate(s, errors, 6));
    QVERIFY(walksteps::measure(s, errors, 7, 25000));
    QVERIFY(walksteps::calculate(s, errors, 7));
    QVERIFY(walksteps::calculate(s, errors, 8));
    const double residual = value("step7_disblnc_residual_summ");
    const double permissible = value("start_acceptable_residual_imbalance");
    qInfo("one-shot visit: residual %.3g g·mm of %.0f permissible; vibration A %.3g → %.3g, B %.3g → %.3g mm/s",
        residual, permissible, value("step1_vibration_a0"), value("step7_vibration_a_result"),
        value("step1_vibration_b0"), value("step7_vibration_b_result"));
    QVERIFY2(residual < permissible, qPrintable(QString::number(residual)));
    QVERIFY(backend.researches()->save(backend.researches()->at(index), QUrl::fromLocalFile(dir.filePath("second.json"))));

    // The history shows both.
    const QVariantList jobs = library->jobs(machine);
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs[0].toMap().value("trim").toBool(), false);
    QCOMPARE(jobs[1].toMap().value("trim").toBool(), true);
    for (const QVariant &j : jobs)
        QCOMPARE(j.toMap().value("verdict").toString(), QStringLiteral("within"));
    for (const QVariant &c : library->coefficients(machine))
        QCOMPARE(c.toMap().value("observations").toInt(), 2);
    QCOMPARE(errors.count(), 0);
}

QTEST_MAIN(tst_library_walk)
#include "tst_library_walk.moc"
