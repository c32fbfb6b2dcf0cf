// The one summary of a research that the window's report page and the PDF both show: its
// sections, lines and conclusion for each method, with and without the control run, and the
// page's model of it in the window's units.
//
// Expected values are hand derivations (the projects of tests/app/tst_report.cpp):
//  - one plane: A0 = 4∠0°, trial 10 g∠0°, influence 0.5 mm/s/g∠90° (A1 = 4 + 5i); correction
//    −A0/K = 8 g∠90°, 800 g·mm at r = 100 mm; control 0.4∠0° leaves 0.8 g, 80 g·mm; the
//    permissible 100 kg·6.3·9549.2966/3000 rpm = 2005.4 g·mm; vibration 90 % lower.
//  - two planes: A0 = 3∠0°, B0 = 2∠90°, trials 10 g∠0°, Ka1 = Kb2 = 0.2, Kb1 = Ka2 = 0.05;
//    W1 = 16.22 g∠170.5°, W2 = 11.39 g∠290.6°; control A = 1, B = 0.5 leaves 466.7 and
//    133.3 g·mm. At G 2.5 the rotor's 795.8 g·mm would take their sum of 600, but each plane
//    has half, 397.9: plane 1 is out of tolerance.
//  - multi-plane: the same rotor as 2 planes, 2 points, 1 speed: the same weights and residuals.
//  - four runs: A0 = 4, the effect point 1.6 from the origin at 30°: 25 g at 30°, 2500 g·mm;
//    control 0.4 leaves a tenth, 250 g·mm.
#include "ReportSummaryModel.h"
#include "ResearchSummary.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using velkord::report::ResearchSummary;
using velkord::report::Section;
using velkord::report::Verdict;

namespace {

QJsonObject with(QJsonObject base, const QJsonObject &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

QJsonObject startData(double grade = 6.3)
{
    return { { "start_rotor_mass", 100 }, { "start_speed", 3000 }, { "start_radius_weigth", 100 },
        { "start_balancing_accuracy", grade } };
}

const QJsonObject onePlane = with(startData(),
    { { "step1_vibration_a0", 4 }, { "step1_phase_a0", 0 }, { "step2_input_mass", 10 },
        { "step2_input_angel", 0 }, { "step3_vibration_a1", 6.403124237 },
        { "step3_phase_a1", 51.340191746 }, { "step4_input_mass", 8 }, { "step4_input_phase", 90 } });
const QJsonObject onePlaneControl = { { "step5_vibration_result", 0.4 }, { "step5_phase_result", 0 } };

const QJsonObject twoPlaneRuns = { { "step1_vibration_a0", 3 }, { "step1_phase_a0", 0 },
    { "step1_vibration_b0", 2 }, { "step1_phase_b0", 90 }, { "step2_input_mass", 10 },
    { "step2_input_angel", 0 }, { "step3_vibration_a1", 5 }, { "step3_phase_a1", 0 },
    { "step3_vibration_b1", 2.0615528128088303 }, { "step3_phase_b1", 75.96375653207353 },
    { "step4_input_mass", 10 }, { "step5_vibration_a2", 3.5 }, { "step5_phase_a2", 0 },
    { "step5_vibration_b2", 2.8284271247461903 }, { "step5_phase_b2", 45 } };
const QJsonObject twoPlanes
    = with(with(startData(2.5), twoPlaneRuns), { { "step4_input_phase", 0 } });
const QJsonObject multiPlane = with(with(startData(2.5), twoPlaneRuns),
    { { "start_planes", 2 }, { "start_points", 2 }, { "start_speeds", 1 }, { "step4_input_angel", 0 } });
const QJsonObject twoPlanesControl = { { "step7_vibration_a_result", 1 }, { "step7_phase_a_result", 0 },
    { "step7_vibration_b_result", 0.5 }, { "step7_phase_b_result", 0 } };

const QJsonObject fourRuns = with(startData(),
    { { "step1_vibration_a0", 4 }, { "step2_input_mass", 10 }, { "step3_vibration_a1", 2.734021732 },
        { "step4_vibration_a2", 4.308131846 }, { "step5_vibration_a3", 5.44473371 } });
const QJsonObject fourRunsControl = { { "step7_vibration_result", 0.4 } };

// Every line of the summary as "section | caption: value".
QStringList linesOf(const ResearchSummary &summary)
{
    QStringList out;
    for (const Section &s : summary.sections()) {
        for (const velkord::report::Line &line : s.lines)
            out << s.title + QStringLiteral(" | ") + line.caption + QStringLiteral(": ") + line.value;
        if (!s.message.isEmpty())
            out << s.title + QStringLiteral(" | ") + s.message;
    }
    return out;
}

} // namespace

class tst_report_summary : public QObject
{
    Q_OBJECT

private slots:
    void eachMethod_data();
    void eachMethod();
    void windowModel();
};

void tst_report_summary::eachMethod_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QJsonObject>("values");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("verdict");

    const QStringList head { "Данные работы", "Исходные данные", "Пуски" };
    QTest::newRow("four runs")
        << 0 << with(fourRuns, fourRunsControl)
        << head + QStringList { "Корректирующие грузы", "Контрольный пуск" }
        << QStringList { "Корректирующие грузы | Корректирующий груз: 25,00 г, угол 30,0°",
               "Корректирующие грузы | Начальный дисбаланс: 2500,0 г·мм",
               "Контрольный пуск | Остаточный дисбаланс: 250,0 г·мм",
               "Контрольный пуск | Допустимый остаточный дисбаланс: 2005,4 г·мм",
               "Контрольный пуск | Снижение вибрации: 90,0 %" }
        << int(Verdict::Pass) << "В ДОПУСКЕ: остаточный дисбаланс не превышает допустимого";
    QTest::newRow("four runs, no control run")
        << 0 << fourRuns << head + QStringList { "Корректирующие грузы", "Контрольный пуск" }
        << QStringList { "Данные работы | Метод: Одна плоскость без измерения фазы (метод четырёх пусков)",
               "Корректирующие грузы | Корректирующий груз: 25,00 г, угол 30,0°",
               "Контрольный пуск | Контрольный пуск не проведён." }
        << int(Verdict::Open) << "Контрольный пуск не проведён: результат балансировки не подтверждён.";
    QTest::newRow("four runs, trial runs not finished")
        << 0 << with(startData(), { { "step1_vibration_a0", 4 }, { "step3_vibration_a1", 3 } })
        << head + QStringList { "Корректирующие грузы", "Контрольный пуск" }
        << QStringList { "Исходные данные | Допустимый остаточный дисбаланс, г·мм: 2005,4",
               "Корректирующие грузы | Расчёт не выполнен: измерения пробных пусков не завершены." }
        << int(Verdict::Open) << "Контрольный пуск не проведён: результат балансировки не подтверждён.";
    QTest::newRow("one plane")
        << 1 << with(onePlane, onePlaneControl)
        << head + QStringList { "Коэффициенты влияния", "Корректирующие грузы", "Контрольный пуск" }
        << QStringList { "Исходные данные | Скорость вращения, об/мин: 3000",
               "Коэффициенты влияния | Коэффициент влияния: 0,500 мм/с/г, фаза 90,0°",
               "Корректирующие грузы | Корректирующий груз: 8,00 г, угол 90,0°",
               "Корректирующие грузы | Начальный дисбаланс: 800,0 г·мм",
               "Контрольный пуск | Остаточный дисбаланс: 80,0 г·мм",
               "Контрольный пуск | Снижение вибрации: 90,0 %" }
        << int(Verdict::Pass) << "В ДОПУСКЕ: остаточный дисбаланс не превышает допустимого";
    // A reading kept although the run checks refused it: the conclusion says so first.
    QTest::newRow("one plane, doubtful trial run")
        << 1 << with(with(onePlane, onePlaneControl), { { "step3_doubtful", QJsonArray { "marks_doubled" } } })
        << head + QStringList { "Коэффициенты влияния", "Корректирующие грузы", "Контрольный пуск" }
        << QStringList { "Контрольный пуск | Остаточный дисбаланс: 80,0 г·мм" } << int(Verdict::Doubtful)
        << "СОМНИТЕЛЬНО: заключение опирается на измерения, сохранённые несмотря на предупреждение "
           "(шаг 3). В ДОПУСКЕ: остаточный дисбаланс не превышает допустимого";
    QTest::newRow("one plane, no control run")
        << 1 << onePlane
        << head + QStringList { "Коэффициенты влияния", "Корректирующие грузы", "Контрольный пуск" }
        << QStringList { "Корректирующие грузы | Корректирующий груз: 8,00 г, угол 90,0°",
               "Контрольный пуск | Контрольный пуск не проведён." }
        << int(Verdict::Open) << "Контрольный пуск не проведён: результат балансировки не подтверждён.";
    QTest::newRow("two planes, one plane over its half")
        << 2 << with(twoPlanes, twoPlanesControl)
        << head + QStringList { "Коэффициенты влияния", "Корректирующие грузы", "Контрольный пуск" }
        << QStringList { "Коэффициенты влияния | Точка A, груз в плоскости 1: 0,200 мм/с/г, фаза 0,0°",
               "Корректирующие грузы | Корректирующий груз, плоскость 1: 16,22 г, угол 170,5°",
               "Корректирующие грузы | Корректирующий груз, плоскость 2: 11,39 г, угол 290,6°",
               "Контрольный пуск | Остаточный дисбаланс, плоскость 1: 466,7 г·мм",
               "Контрольный пуск | Остаточный дисбаланс, плоскость 2: 133,3 г·мм",
               "Контрольный пуск | Допустимый остаточный дисбаланс: 795,8 г·мм (по 397,9 г·мм на плоскость)" }
        << int(Verdict::Fail)
        << "ВНЕ ДОПУСКА: остаточный дисбаланс превышает допустимый, требуется дополнительная балансировка";
    QTest::newRow("multi-plane")
        << 3 << with(multiPlane, twoPlanesControl)
        << head + QStringList { "Коэффициенты влияния", "Корректирующие грузы", "Контрольный пуск" }
        << QStringList { "Корректирующие грузы | Корректирующий груз, плоскость 1: 16,22 г, угол 170,5°",
               "Корректирующие грузы | Корректирующий груз, плоскость 2: 11,39 г, угол 290,6°",
               "Контрольный пуск | Остаточный дисбаланс, плоскость 1: 466,7 г·мм",
               "Контрольный пуск | Остаточный дисбаланс, плоскость 2: 133,3 г·мм",
               "Контрольный пуск | Допустимый остаточный дисбаланс: 795,8 г·мм (по 397,9 г·мм на плоскость)" }
        << int(Verdict::Fail)
        << "ВНЕ ДОПУСКА: остаточный дисбаланс превышает допустимый, требуется дополнительная балансировка";
    QTest::newRow("multi-plane, no control run")
        << 3 << multiPlane
        << head + QStringList { "Коэффициенты влияния", "Корректирующие грузы", "Контрольный пуск" }
        << QStringList { "Корректирующие грузы | Корректирующий груз, плоскость 2: 11,39 г, угол 290,6°",
               "Контрольный пуск | Контрольный пуск не проведён." }
        << int(Verdict::Open) << "Контрольный пуск не проведён: результат балансировки не подтверждён.";
}

void tst_report_summary::eachMethod()
{
    QFETCH(int, mode);
    QFETCH(QJsonObject, values);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, lines);
    QFETCH(int, state);
    QFETCH(QString, verdict);
    const ResearchSummary summary(mode, QStringLiteral("Ротор"), values, {}, QStringLiteral(","));
    QStringList shown;
    for (const Section &s : summary.sections())
        shown << s.title;
    QCOMPARE(shown, titles);
    const QStringList all = linesOf(summary);
    for (const QString &line : lines)
        QVERIFY2(all.contains(line), qPrintable(line + QStringLiteral("\nnot in:\n") + all.join('\n')));
    QCOMPARE(int(summary.conclusion().state), state);
    QCOMPARE(summary.conclusion().text, verdict);
}

// The page's model: the same sections as lists, the runs as a table, the verdict by name, and
// the window's units: 8 g = 8 / 28.349523125 = 0.282 oz.
void tst_report_summary::windowModel()
{
    ReportSummaryModel model;
    QSignalSpy changed(&model, &ReportSummaryModel::changed);
    model.setMode(1);
    model.setValues(with(onePlane, onePlaneControl).toVariantMap());
    QCOMPARE(model.verdict().value("state").toString(), QString("pass"));
    const QVariantList sections = model.sections();
    QCOMPARE(sections.size(), 6);
    const QVariantMap runs = sections.at(2).toMap();
    QCOMPARE(runs.value("kind").toString(), QString("runs"));
    const QStringList table = runs.value("table").toStringList();
    const int columns = runs.value("columns").toInt();
    QCOMPARE(table.mid(0, columns),
        QStringList({ "Пуск", "Груз", "Амплитуда, мм/с", "Фаза, °", "n, об/мин", "СКЗ, мм/с" }));
    QCOMPARE(table.size(), 4 * columns); // the headers and three runs
    QCOMPARE(table.at(columns), QString("Начальный пуск (А0)"));
    const auto weight = [&model] {
        for (const QVariant &s : model.sections())
            for (const QVariant &row : s.toMap().value("rows").toList())
                if (row.toMap().value("key") == QStringLiteral("step4_blnc_mass"))
                    return row.toMap().value("text").toString();
        return QString();
    };
    QCOMPARE(weight(), QString("8,00 г, угол 90,0°"));
    const int before = int(changed.size());
    model.setMass(QStringLiteral("oz"));
    QCOMPARE(int(changed.size()), before + 1);
    QCOMPARE(weight(), QString("0,282 унц, угол 90,0°"));
    model.setMass(QStringLiteral("oz"));
    QCOMPARE(int(changed.size()), before + 1); // the same units again change nothing
}

QTEST_MAIN(tst_report_summary)
#include "tst_report_summary.moc"
