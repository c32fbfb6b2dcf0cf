// A multi-plane research in the real backend: created as mode 3, its layout chosen, readings
// typed page by page as the workflow table lays them out, the weights read, saved and opened.
//
// Hand derivation (independent of the program): two planes, two points, one speed, trial weights
// of 10 g at 0° left on. Influences chosen as Ka1 = Kb2 = 0.2, Kb1 = Ka2 = 0.05 mm/s/g (real);
// A0 = 3∠0°, B0 = 2∠90°, so the first trial run reads A1 = 5, B1 = 0.5 + 2i and the second, with
// both weights on, A2 = 5.5, B2 = 2.5 + 2i. The total correction solves K·W = −A0:
// W1 = (−0.6 + 0.1i)/0.0375 = −16 + 2.667i, W2 = (0.15 − 0.4i)/0.0375 = 4 − 10.667i; the trial
// weights stay, so what is added is W − 10 g: 26.136 g∠174.14° and 12.238 g∠240.64°.
#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "WorkflowTable.h"
#include "testsupport.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <complex>

class tst_multi_plane_research : public QObject
{
    Q_OBJECT

private slots:
    void init() { _settings = std::make_unique<testsupport::TempSettings>(); }
    void cleanup() { _settings.reset(); }
    void typedResearchGivesTheHandDerivedWeights();
    void layoutOutOfRangeHasNoPages();

private:
    std::unique_ptr<testsupport::TempSettings> _settings;
};

static void typePolar(BalancingSession *s, const QString &amp, const QString &phase, std::complex<double> z)
{
    QVERIFY(s->setValue(amp, std::abs(z)));
    double deg = std::arg(z) * 180.0 / M_PI;
    if (deg < 0)
        deg += 360.0;
    QVERIFY(s->setValue(phase, deg));
}

void tst_multi_plane_research::typedResearchGivesTheHandDerivedWeights()
{
    BalancerBackend backend;
    QSignalSpy errors(&backend, &BalancerBackend::error);
    const int index = backend.researches()->indexOf(backend.researches()->create(3));
    QCOMPARE(index, 0);
    auto *s = backend.sessionList().at(0);
    QCOMPARE(s->mode(), 3);
    QCOMPARE(s->values().value("start_planes").toInt(), 2);
    QVERIFY(s->setValue("start_speed", 3000));
    QVERIFY(s->setValue("start_rotor_mass", 100));
    QVERIFY(s->setValue("start_radius_weigth", 100));
    QVERIFY(s->setValue("flag_trial_left_on", true));

    using C = std::complex<double>;
    const QMap<QString, C> readings {
        { "a0", C(3, 0) }, { "b0", C(0, 2) }, { "a1", C(5, 0) }, { "b1", C(0.5, 2) },
        { "a2", C(5.5, 0) }, { "b2", C(2.5, 2) } };
    // Page by page, as the window walks them: type the page's fields, calculate its step.
    WorkflowTable table;
    const QVariantList pages = table.multiPlanePages(2, 2, 1, true);
    QVERIFY(!pages.isEmpty());
    int solution = 0;
    for (const QVariant &v : pages) {
        const QVariantMap page = v.toMap();
        if (page.contains("caption") || page.value("report").toBool())
            continue;
        const int step = page.value("step").toInt();
        for (const QVariant &f : page.value("fields").toList()) {
            const QString key = f.toMap().value("key").toString();
            if (key.contains("_input_mass"))
                QVERIFY(s->setValue(key, 10));
            else if (key.contains("_input_angel"))
                QVERIFY(s->setValue(key, 0));
            else if (key.contains("_vibration_"))
                typePolar(s, key, QString(key).replace("_vibration_", "_phase_"),
                    readings.value(key.section('_', 2, 2)));
        }
        if (page.value("run").toInt() == WorkflowTable::ControlRun)
            break;
        QVERIFY2(s->calculate(step), qPrintable(QString::number(step)));
        if (!page.value("fields").toList().isEmpty()
            && page.value("fields").toList().first().toMap().value("key").toString().endsWith(
                "_input_regularization"))
            solution = step;
    }
    QCOMPARE(solution, 6);
    QCOMPARE(errors.count(), 0);
    const QVariantMap values = s->values();
    QVERIFY(qAbs(values.value("step6_blnc_vibration_1").toDouble() / 26.13639 - 1) < 0.01);
    QVERIFY(qAbs(values.value("step6_blnc_phase_1").toDouble() - 174.144) < 1.0);
    QVERIFY(qAbs(values.value("step6_blnc_vibration_2").toDouble() / 12.23837 - 1) < 0.01);
    QVERIFY(qAbs(values.value("step6_blnc_phase_2").toDouble() - 240.642) < 1.0);
    // Two independent planes: a condition of a few, no dependent plane named.
    QVERIFY(values.value("step6_condition").toDouble() < 10);

    // Saved as its own project type and opened again with the same weights.
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(dir.filePath("multi.json"));
    QVERIFY(backend.researches()->save(backend.researches()->at(0), url));
    QFile file(url.toLocalFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\"multi plane\""));
    const int loaded = backend.researches()->indexOf(backend.researches()->open(url));
    QVERIFY(loaded >= 0);
    auto *opened = backend.sessionList().at(loaded);
    QCOMPARE(opened->mode(), 3);
    QCOMPARE(opened->values().value("step6_blnc_vibration_1").toDouble(),
        values.value("step6_blnc_vibration_1").toDouble());
}

// N > M·S or N out of 1–8: no pages to walk, so the window shows only the start page's choice.
void tst_multi_plane_research::layoutOutOfRangeHasNoPages()
{
    WorkflowTable table;
    QVERIFY(table.multiPlanePages(3, 1, 2, false).isEmpty());
    QVERIFY(table.multiPlanePages(9, 8, 1, false).isEmpty());
    QVERIFY(table.multiPlanePages(0, 2, 1, false).isEmpty());
    QCOMPARE(table.multiPlanePages(3, 3, 1, false).size(), 2 + 3 * 3 + 2 + 2 + 1);
}

QTEST_GUILESS_MAIN(tst_multi_plane_research)
#include "tst_multi_plane_research.moc"
