// The machine library in the program: a research started from a machine, saved and indexed;
// a second visit balanced by the stored coefficients; the history of both; and a library that
// cannot be opened, which costs the research nothing.

#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "MachineLibrary.h"
#include "testsupport.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <complex>

namespace {

using Phasor = std::complex<double>;

// Takes the angle in degrees, the unit in which the session keeps phases, while std::polar wants
// radians: polar(30, 90) is about 30i.
Phasor polar(double a, double degrees)
{
    return std::polar(a, degrees * M_PI / 180.0);
}

// A linear two-plane rotor: coefficients in mm/s per g, the unbalance as cancelling weights.
const Phasor kA1 = polar(0.08, 20), kA2 = polar(0.03, 110), kB1 = polar(0.025, 250),
             kB2 = polar(0.07, 300);

// Answers for the real machine: vibration is the influence coefficients times the unbalance plus
// the added weights. Both points therefore go quiet at w1 = -u1 and w2 = -u2, the answer the
// second visit is checked against.
struct Rotor
{
    Phasor u1, u2;
    // Without arguments this is the initial run. One nonzero weight makes a trial run, and both
    // together the control run.
    Phasor a(Phasor w1 = 0.0, Phasor w2 = 0.0) const { return kA1 * (u1 + w1) + kA2 * (u2 + w2); }
    Phasor b(Phasor w1 = 0.0, Phasor w2 = 0.0) const { return kB1 * (u1 + w1) + kB2 * (u2 + w2); }
};

// Types one reading as four values: amplitude, phase and the uncertainty of each. std::arg gives
// -180 to 180 degrees, so a negative phase is moved up by a full turn, -90 becoming 270. The
// uncertainties are written last because typing an amplitude can fill in an uncertainty by itself;
// here it becomes 0.5 % of the amplitude.
void read(BalancingSession *s, const QString &amplitude, const QString &phase, Phasor v)
{
    double d = std::arg(v) * 180.0 / M_PI;
    s->setValue(amplitude, std::abs(v));
    s->setValue(phase, d < 0 ? d + 360 : d);
    s->setValue(amplitude + "_u", 0.005 * std::abs(v));
    s->setValue(phase + "_u", 0.3);
}

// Reads the weight that step 6 computed for plane 1 or 2 as one vector. Call it only after
// calculate(6) has succeeded: a missing value converts to 0 and would pass for "no weight needed".
Phasor correction(BalancingSession *s, int plane)
{
    const QString n = QString::number(plane);
    return polar(s->value("step6_blnc_vibration_" + n).toDouble(), s->value("step6_blnc_phase_" + n).toDouble());
}

// Feeds the program's own correction back into the rotor, so the control readings show the
// residual its weights would really leave. It belongs between calculate(6) and calculate(7).
void controlRun(BalancingSession *s, const Rotor &r)
{
    const Phasor w1 = correction(s, 1), w2 = correction(s, 2);
    read(s, "step7_vibration_a_result", "step7_phase_a_result", r.a(w1, w2));
    read(s, "step7_vibration_b_result", "step7_phase_b_result", r.b(w1, w2));
}

// A machine with two planes and two points. The speed, radius and rotor mass given here are looked
// for again in the research started from it.
QVariantMap fan()
{
    const QVariantMap plane { { "radius", 500 }, { "rotation", "cw" } };
    const QVariantMap point { { "direction", "vertical" }, { "sensorType", "accelerometer" }, { "units", "mm/s" } };
    return { { "name", "Дымосос ДН-15" }, { "type", "дымосос" }, { "serial", "0087" },
        { "ratedSpeed", 1000 }, { "speedTolerance", 20 }, { "rotorMass", 200 }, { "balanceGrade", 6.3 },
        { "planes", QVariantList { plane, plane } }, { "points", QVariantList { point, point } } };
}

} // namespace

class tst_machine_library : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test. The temporary settings must exist before a test builds
    // its backend, and they outlive it because the backend is local to the test.
    void init() { _settings = std::make_unique<testsupport::TempSettings>(); }
    void cleanup() { _settings.reset(); }
    void twoVisits();
    void unreachableLibraryLosesNothing();

private:
    std::unique_ptr<testsupport::TempSettings> _settings;
};

// The visits depend on each other: the second has coefficients to use only because the first was
// calculated, checked by a control run and saved.
void tst_machine_library::twoVisits()
{
    BalancerBackend backend;
    MachineLibrary *library = backend.library();
    QVERIFY2(library->open(), qPrintable(library->message()));
    const int machine = library->addMachine(fan());
    QVERIFY(machine > 0);
    QVERIFY(!library->coefficientOffer(machine, 2).value("usable").toBool());
    // The last argument asks for stored coefficients instead of trial runs. A refusal is a
    // negative number, otherwise the result is an index into sessionList().
    QVERIFY(library->startResearch(machine, 2, true) < 0); // nothing stored yet: refused, named

    // First visit: trial runs.
    const Rotor first { polar(40, 75), polar(25, 190) };
    int index = library->startResearch(machine, 2, false);
    QVERIFY(index >= 0);
    BalancingSession *s = backend.sessionList().at(index);
    // The start page is filled from the machine: rated speed 1000, plane radius 500, rotor mass
    // 200.
    QCOMPARE(s->value("start_speed").toDouble(), 1000.0);
    QCOMPARE(s->value("start_radius_weigth").toDouble(), 500.0);
    QCOMPARE(s->value("start_rotor_mass").toDouble(), 200.0);
    // The report's head as the library knows the machine (it keeps no customer).
    QCOMPARE(s->value("job_machine").toString(), QString("Дымосос ДН-15 (дымосос, зав. № 0087)"));
    QCOMPARE(s->value("job_point_a_direction").toString(), QString("вертикальное"));
    QCOMPARE(s->value("job_point_b_direction").toString(), QString("вертикальное"));
    QVERIFY(!s->values().contains("job_customer"));
    // The initial run, with no weights on, is the reference for both trial runs.
    read(s, "step1_vibration_a0", "step1_phase_a0", first.a());
    read(s, "step1_vibration_b0", "step1_phase_b0", first.b());
    s->setValue("step2_input_mass", 30);
    s->setValue("step2_input_angel", 0);
    read(s, "step3_vibration_a1", "step3_phase_a1", first.a(polar(30, 0)));
    read(s, "step3_vibration_b1", "step3_phase_b1", first.b(polar(30, 0)));
    s->setValue("step4_input_mass", 30);
    s->setValue("step4_input_phase", 90);
    // The first weight is passed as zero in the readings below, so the first trial weight is off
    // the rotor while the second is on.
    read(s, "step5_vibration_a2", "step5_phase_a2", first.a(0.0, polar(30, 90)));
    read(s, "step5_vibration_b2", "step5_phase_b2", first.b(0.0, polar(30, 90)));
    QVERIFY(s->calculate(6));
    controlRun(s, first);
    QVERIFY(s->calculate(7));
    QTemporaryDir dir;
    // Saving is the step after which the library is expected to hold the job and its coefficients:
    // two planes times two points make four.
    QVERIFY(backend.researches()->save(backend.researches()->at(index), QUrl::fromLocalFile(dir.filePath("first.json"))));
    QCOMPARE(library->jobs(machine).size(), 1);
    QCOMPARE(library->coefficients(machine).size(), 4);

    // Second visit: the unbalance changed; no trial runs.
    QVERIFY(library->coefficientOffer(machine, 2).value("usable").toBool());
    // Both unbalances differ from the first visit in size and angle, but the coefficients of the
    // rotor are the same, which is what makes the stored ones usable.
    const Rotor second { polar(55, 300), polar(15, 40) };
    index = library->startResearch(machine, 2, true);
    QVERIFY(index >= 0);
    s = backend.sessionList().at(index);
    QCOMPARE(s->value("flag_trim_balancing").toBool(), true);
    QVERIFY(s->value("library_coefficients_source").toString().contains("Дымосос"));
    // Only the initial run is typed; the influence of each plane has to come from the library.
    read(s, "step1_vibration_a0", "step1_phase_a0", second.a());
    read(s, "step1_vibration_b0", "step1_phase_b0", second.b());
    QVERIFY(s->calculate(6));
    // Comparing vectors checks mass and angle at once. For 55 at 300° the weight must be 55 at
    // 120°, and the sum of the two may be at most 0.55 long.
    QVERIFY(std::abs(correction(s, 1) + second.u1) < 0.01 * std::abs(second.u1));
    QVERIFY(std::abs(correction(s, 2) + second.u2) < 0.01 * std::abs(second.u2));
    controlRun(s, second);
    QVERIFY(s->calculate(7));
    QVERIFY(backend.researches()->save(backend.researches()->at(index), QUrl::fromLocalFile(dir.filePath("second.json"))));

    const QVariantList jobs = library->jobs(machine);
    QCOMPARE(jobs.size(), 2);
    // The history runs from the oldest job, so the visit without trial runs is second.
    QCOMPARE(jobs[1].toMap().value("trim").toBool(), true);
    for (const QVariant &j : jobs)
        QCOMPARE(j.toMap().value("verdict").toString(), QStringLiteral("within"));
    // The second visit counts as an observation of every coefficient even though it had no trial
    // runs.
    for (const QVariant &c : library->coefficients(machine))
        QCOMPARE(c.toMap().value("observations").toInt(), 2);
    const QVariantMap trend = library->trend(machine);
    QCOMPARE(trend.value("points").toList().size(), 2);
    QCOMPARE(trend.value("points").toList()[0].toMap().value("series").toList().size(), 2);
    QCOMPARE(trend.value("zones").toMap().value("ab").toDouble(), 1.4); // group 2, rigid

    // Any job's research opens again from the history (here: already open, so its tab).
    QCOMPARE(library->openJob(machine, jobs[0].toMap().value("id").toInt()), 0);

    // The second job's report names the machine, the history before it and the coefficients'
    // source.
    const QString pdf = dir.filePath("second.pdf");
    QVERIFY(backend.reports()->save(backend.researches()->at(index), QUrl::fromLocalFile(pdf)));
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // Only the checks of the report's text are skipped without the tool; everything above has
    // already been verified.
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed: the report's text is not read");
    QProcess text;
    // The dash sends the text to standard output. Below, simplified() turns line breaks and runs
    // of blanks into single spaces, so a phrase wrapped in the report still matches.
    text.start(pdftotext, { pdf, "-" });
    QVERIFY(text.waitForFinished());
    const QString content = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    QVERIFY2(content.contains("Машина Дымосос ДН-15"), qPrintable(content));
    QVERIFY2(content.contains("сохранённые, без пробных пусков (библиотека: Дымосос ДН-15"), qPrintable(content));
    QVERIFY2(content.contains("История машины"), qPrintable(content));
    QVERIFY2(content.contains("(две плоскости, в допуске)"), qPrintable(content));
}

void tst_machine_library::unreachableLibraryLosesNothing()
{
    // The library file is damaged: the research is saved all the same, and the message says the
    // library did not take it.
    QTemporaryDir dir;
    const QString broken = dir.filePath("library.sqlite");
    {
        // The file can be opened but has no SQLite header. The inner block closes it, so all 8192
        // bytes are on disk before the library tries it.
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    {
        // The path has to be stored before the backend is built, and the block ends the life of
        // this QSettings object first.
        QSettings store = testsupport::TempSettings::store();
        store.setValue("library/path", broken);
    }
    BalancerBackend backend;
    MachineLibrary *library = backend.library();
    QVERIFY(!library->open());
    QVERIFY(library->message().contains(broken));
    const int index = backend.researches()->indexOf(backend.researches()->create(2));
    BalancingSession *s = backend.sessionList().at(index);
    // Ties the research to a library machine, so that saving it concerns the library too.
    s->setValue("library_machine_uid", "a machine of that library");
    s->setValue("step1_vibration_a0", 3.0);
    // Watching starts after the failed open, so the count below covers the save alone.
    QSignalSpy errors(&backend, &BalancerBackend::error);
    const QString file = dir.filePath("job.json");
    QVERIFY(backend.researches()->save(backend.researches()->at(index), QUrl::fromLocalFile(file)));
    QVERIFY(QFile::exists(file));
    // One message is expected, and it opens by saying that the project was saved. The research
    // also stops being modified, so the library's failure does not leave it looking unsaved.
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0][0].toString().startsWith(QStringLiteral("Проект сохранён")));
    QVERIFY(!s->modified());
}

QTEST_MAIN(tst_machine_library)
#include "tst_machine_library.moc"
