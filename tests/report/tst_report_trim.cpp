// The trim loop in the report: every control run in the table, each finished one with what it
// had on the rotor, the residual imbalance it left and its further correction.
//
// The rotor is linear with K = 0.1 mm/s per g at 0° and v0 = 5 mm/s at 0°; the research uses
// K̂ = 0.125 (1.25·K), so by hand each control run reads 0.2 of the one before (1, 0.2, 0.04
// mm/s) and the weight on the rotor grows 40 → 48 → 49.6 g at 180°; the residual imbalance of
// a control run is the radius (100 mm) times its further correction (8 g, then 1.6 g).
#include "BalancingSession.h"
#include "ResearchSummary.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QtTest>
#include <cmath>

class tst_report_trim : public QObject
{
    Q_OBJECT

private slots:
    void everyControlRunIsReported();
    void drilledCorrection();
    void splitFromStock();
    void twoPlanes();
};

void tst_report_trim::everyControlRunIsReported()
{
    BalancingSession s(1);
    for (const auto &[key, value] :
        std::initializer_list<std::pair<const char *, double>> { { "start_rotor_mass", 100 },
            { "start_speed", 3000 }, { "start_radius_weigth", 100 }, { "step4_dci", 0.125 },
            { "step4_dci_phase", 0 }, { "step1_vibration_a0", 5 }, { "step1_phase_a0", 0 } })
        QVERIFY(s.setValue(QLatin1String(key), value));
    QVERIFY(s.setValue("flag_input_dci_values", true));
    QVERIFY(s.calculate(4));
    for (double reading : { 1.0, 0.2, 0.04 }) {
        QVERIFY(s.setValue("step5_vibration_result", reading));
        QVERIFY(s.setValue("step5_phase_result", 0.0));
        QVERIFY(s.calculate(5));
        if (reading > 0.05)
            QVERIFY(s.startTrimStep());
    }
    const velkord::report::ResearchSummary summary(
        1, QStringLiteral("Доводка"), s.valuesObject());

    QStringList controls;
    for (const QStringList &row : summary.runs.rows)
        if (row.value(0).startsWith(QStringLiteral("Контрольный пуск")))
            controls << row.value(0) + QLatin1Char('|') + row.value(1) + QLatin1Char('|')
                    + row.value(2);
    QCOMPARE(controls,
        QStringList({ QStringLiteral("Контрольный пуск 1|—|1,000"),
            QStringLiteral("Контрольный пуск 2|48,00 г, 180,0°|0,200"),
            QStringLiteral("Контрольный пуск 3|49,60 г, 180,0°|0,040") }));

    QStringList trim;
    for (const velkord::report::Line &line : summary.trim)
        trim << line.caption + QStringLiteral(": ") + line.value;
    QCOMPARE(trim,
        QStringList({ QStringLiteral("Контрольный пуск 1: на роторе: 40,00 г, 180,0°"),
            QStringLiteral("Контрольный пуск 1: остаточный дисбаланс: 800,0 г·мм"),
            QStringLiteral("Контрольный пуск 1: дополнительная коррекция: 8,00 г, 180,0°"),
            QStringLiteral("Контрольный пуск 2: на роторе: 48,00 г, 180,0°"),
            QStringLiteral("Контрольный пуск 2: остаточный дисбаланс: 160,0 г·мм"),
            QStringLiteral("Контрольный пуск 2: дополнительная коррекция: 1,60 г, 180,0°"),
            QStringLiteral("Контрольный пуск 3: на роторе (прежние грузы и дополнительная "
                           "коррекция вместе): 49,60 г, 180,0°") }));
    // The window and the PDF show them between the corrections and the last control run, which
    // is counted.
    QStringList titles;
    for (const velkord::report::Section &section : summary.sections())
        titles << section.title;
    QCOMPARE(titles.mid(titles.size() - 2),
        QStringList({ QStringLiteral("Доводка: контрольные пуски"), QStringLiteral("Контрольный пуск 3") }));
    // The verdict is the last control run's: 100 mm × 0.32 g.
    QVERIFY(summary.hasVerdict);
    const QString control
        = summary.control.value(0).caption + QLatin1Char(' ') + summary.control.value(0).value;
    QVERIFY2(control.contains(QStringLiteral("32,0")), qPrintable(control));
}

// A job that removes mass: the correction of 10 g at 30° (v0 = 1 mm/s at 210°, K = 0.1 at 0°)
// is drilled at 210°; a 10 mm drill in steel (7.85 g/cm³) goes 15.2 mm deep at full diameter
// and 18.2 mm to the point's tip (the hand derivation of tst_drilling).
void tst_report_trim::drilledCorrection()
{
    const QJsonObject values { { "start_rotor_mass", 100 }, { "start_speed", 3000 },
        { "start_radius_weigth", 100 }, { "flag_input_dci_values", true }, { "step4_dci", 0.1 },
        { "step4_dci_phase", 0 }, { "step1_vibration_a0", 1 }, { "step1_phase_a0", 210 },
        { "flag_correction_drilling", true }, { "start_drill_diameter", 10 },
        { "start_material_density", 7.85 } };
    const velkord::report::ResearchSummary summary(1, QStringLiteral("Сверление"), values);
    QStringList lines;
    for (const velkord::report::Line &line : summary.corrections)
        lines << line.caption + QStringLiteral(": ") + line.value;
    QVERIFY2(
        lines.contains(QStringLiteral("Съём массы сверлением: 10,00 г, 210,0°; сверло Ø 10,0 мм, "
                                      "глубина 15,2 мм по полному диаметру (18,2 мм до вершины)")),
        qPrintable(lines.join(QLatin1Char('\n'))));

    // Without the drill's data the report says what is missing.
    QJsonObject missing = values;
    missing.remove(QStringLiteral("start_material_density"));
    const velkord::report::ResearchSummary incomplete(
        1, QStringLiteral("Сверление"), missing);
    QStringList texts;
    for (const velkord::report::Line &line : incomplete.corrections)
        texts << line.caption + QStringLiteral(": ") + line.value;
    QVERIFY2(texts.contains(QStringLiteral(
                 "Съём массы сверлением: задайте диаметр сверла и плотность материала")),
        qPrintable(texts.join(QLatin1Char('\n'))));
}

// The split from the weights at hand in the PDF, as the window gives it: six places from 0°,
// 10√3 g at 30° needs 10 g on places 1 and 2; at most 8 g a place, the pieces give 5 + 2 + 1 on
// each and leave 2√3 = 3.46 g at 30° (tst_stock_split's derivation).
void tst_report_trim::splitFromStock()
{
    const QJsonObject values { { "start_rotor_mass", 100 }, { "start_speed", 3000 },
        { "start_radius_weigth", 100 }, { "flag_input_dci_values", true }, { "step4_dci", 0.1 },
        { "step4_dci_phase", 0 }, { "step1_vibration_a0", std::sqrt(3.0) },
        { "step1_phase_a0", 210 }, { "tools_positions", 6 }, { "tools_first_angle", 0 },
        { "tools_hole_max_mass", 8 }, { "tools_stock", "5; 5; 5; 5; 2; 2; 1; 1" } };
    const velkord::report::ResearchSummary summary(1, QStringLiteral("Грузы"), values);
    QString line;
    for (const velkord::report::Line &l : summary.corrections)
        if (l.caption == QStringLiteral("Из имеющихся грузов"))
            line = l.value;
    QCOMPARE(line,
        QStringLiteral("место 1: 5,00 + 2,00 + 1,00 = 8,00 г, 0,0°; место 2: 5,00 + 2,00 + 1,00 = "
                       "8,00 г, 60,0°; остаётся 3,46 г, 30,0°; точно разложить нельзя: на место 1 "
                       "нужно 10,00 г, а помещается не больше 8,00 г; на место 2 нужно 10,00 г, а "
                       "помещается не больше 8,00 г"));
}

// Two planes, the coefficients typed as 1.25 times the rotor's (K_a1 = K_b2 = 0.1 at 0°, no
// cross effect): v0 = (3 at 0°, 2 at 90°) needs 30 g at 180° and 20 g at 270°; the research
// mounts 24 g and 16 g, the control run reads 0.6 and 0.4 mm/s, the further corrections are
// 4.8 g and 3.2 g, and the next control run has 28.8 g and 19.2 g on the rotor.
void tst_report_trim::twoPlanes()
{
    BalancingSession s(2);
    for (const auto &[key, value] : std::initializer_list<std::pair<const char *, double>> {
             { "start_rotor_mass", 100 }, { "start_speed", 3000 }, { "start_radius_weigth", 100 },
             { "step6_dci_a1", 0.125 }, { "step6_dci_phase_a1", 0 }, { "step6_dci_b1", 0 },
             { "step6_dci_phase_b1", 0 }, { "step6_dci_a2", 0 }, { "step6_dci_phase_a2", 0 },
             { "step6_dci_b2", 0.125 }, { "step6_dci_phase_b2", 0 }, { "step1_vibration_a0", 3 },
             { "step1_phase_a0", 0 }, { "step1_vibration_b0", 2 }, { "step1_phase_b0", 90 },
             { "step7_vibration_a_result", 0.6 }, { "step7_phase_a_result", 0 },
             { "step7_vibration_b_result", 0.4 }, { "step7_phase_b_result", 90 } })
        QVERIFY(s.setValue(QLatin1String(key), value));
    QVERIFY(s.setValue("flag_input_dci_values", true));
    QVERIFY(s.calculate(7));
    QVERIFY(s.startTrimStep());
    const velkord::report::ResearchSummary summary(
        2, QStringLiteral("Две"), s.valuesObject());
    QStringList trim;
    for (const velkord::report::Line &line : summary.trim)
        trim << line.caption + QStringLiteral(": ") + line.value;
    QCOMPARE(trim,
        QStringList(
            { QStringLiteral(
                  "Контрольный пуск 1: на роторе: пл. 1: 24,00 г, 180,0°; пл. 2: 16,00 г, 270,0°"),
                QStringLiteral("Контрольный пуск 1: остаточный дисбаланс: 800,0 г·мм"),
                QStringLiteral("Контрольный пуск 1: дополнительная коррекция: пл. 1: 4,80 г, "
                               "180,0°; пл. 2: 3,20 г, 270,0°"),
                QStringLiteral(
                    "Контрольный пуск 2: на роторе (прежние грузы и дополнительная коррекция "
                    "вместе): пл. 1: 28,80 г, 180,0°; пл. 2: 19,20 г, 270,0°") }));
    QStringList labels;
    for (const QStringList &row : summary.runs.rows)
        labels << row.value(0);
    QVERIFY2(labels.contains(QStringLiteral("Контрольный пуск 1")), qPrintable(labels.join(", ")));
}

QTEST_MAIN(tst_report_trim)
#include "tst_report_trim.moc"
