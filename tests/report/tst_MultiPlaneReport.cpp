// The multi-plane method in the report and the CSV: a rotor of known influence (3 planes, 2
// points, 2 speeds) balanced to 95 %: a row per run with every point and speed, the weights per
// plane, the condition, and the verdict of each plane against a third of the permissible
// unbalance (G 6.3, 100 kg at 3000 rpm: 2005 g·mm).

#include "MultiPlaneCalculation.h"
#include "ResearchSummary.h"

#include <QtTest>

#include <cmath>
#include <complex>

using namespace velkord;
using Phasor = std::complex<double>;

namespace {

constexpr double kPi = 3.141592653589793;

void put(QJsonObject &v, const QString &amplitude, const QString &phase, Phasor z)
{
    v.insert(amplitude, std::abs(z));
    const double d = std::arg(z) * 180 / kPi;
    v.insert(phase, d < 0 ? d + 360 : d);
}

QJsonObject balancedRotor(double fitted, bool nearlyDependent = false,
    std::vector<Phasor> u = { std::polar(40.0, 0.5), std::polar(25.0, 3.5), std::polar(60.0, 5.4) })
{
    namespace mp = session::multiplane;
    const session::MultiPlaneLayout l { 3, 2, 2, false };
    std::vector<std::vector<Phasor>> h;
    for (int row = 0; row < 4; ++row) {
        std::vector<Phasor> line;
        for (int j = 0; j < 3; ++j)
            line.push_back(std::polar(0.2 + 0.1 * ((row * 3 + j) % 5), (37.0 * row + 71.0 * j) * kPi / 180));
        // Plane 3 acting nearly as plane 2 (2 % larger, 1° on, a little apart per row).
        if (nearlyDependent)
            line[2] = line[1] * std::polar(1.02, kPi / 180) + std::polar(0.004, 0.9 * row);
        h.push_back(line);
    }
    const auto read = [&](const std::vector<Phasor> &added, int row) {
        Phasor v;
        for (int j = 0; j < 3; ++j)
            v += h[std::size_t(row)][std::size_t(j)] * (u[std::size_t(j)] + added[std::size_t(j)]);
        return v;
    };
    QJsonObject v { { "start_rotor_mass", 100 }, { "start_speed", 3000 }, { "start_radius_weigth", 100 },
        { "start_planes", 3 }, { "start_points", 2 }, { "start_speeds", 2 } };
    for (int sp = 0; sp < 2; ++sp)
        for (int m = 0; m < 2; ++m) {
            const int row = sp * 2 + m;
            put(v, mp::initialVibration(m, sp), mp::initialPhase(m, sp), read({ 0, 0, 0 }, row));
            for (int j = 1; j <= 3; ++j) {
                std::vector<Phasor> t(3);
                t[std::size_t(j - 1)] = 20.0;
                put(v, mp::trialVibration(j, m, sp), mp::trialPhase(j, m, sp), read(t, row));
            }
            put(v, mp::controlVibration(l, m, sp), mp::controlPhase(l, m, sp),
                read({ -fitted * u[0], -fitted * u[1], -fitted * u[2] }, row));
        }
    for (int j = 1; j <= 3; ++j) {
        v.insert(mp::trialMass(j), 20);
        v.insert(mp::trialAngle(j), 0);
    }
    return v;
}

} // namespace

class TestMultiPlaneReport : public QObject
{
    Q_OBJECT
private slots:
    void runsCorrectionsAndVerdict_data()
    {
        QTest::addColumn<double>("fitted");
        QTest::addColumn<bool>("passed");
        // 95 % fitted: 200, 125 and 300 g·mm left against 668 per plane; 80 %: 800, 500, 1200.
        QTest::newRow("in tolerance") << 0.95 << true;
        QTest::newRow("out of tolerance") << 0.80 << false;
    }

    void runsCorrectionsAndVerdict()
    {
        QFETCH(double, fitted);
        QFETCH(bool, passed);
        const report::ResearchSummary s(3, QStringLiteral("Вал"), balancedRotor(fitted));
        QVERIFY2(s.calculationMessage.isEmpty(), qPrintable(s.calculationMessage));
        QCOMPARE(report::ResearchSummary::methodName(3), QString("Многоплоскостная балансировка"));
        // Initial, three trial runs, control; two cells a point and speed.
        QCOMPARE(s.runs.rows.size(), 5);
        QCOMPARE(s.runs.headers.size(), 2 + 2 * 4);
        QCOMPARE(s.runs.rows.at(2).at(0), QString("Пробный пуск, плоскость 2"));
        QVERIFY(s.runs.rows.at(4).at(1).contains("пл. 3"));
        int weights = 0;
        for (const report::Line &line : s.corrections)
            weights += line.caption.startsWith("Корректирующий груз, плоскость");
        QCOMPARE(weights, 3);
        QCOMPARE(s.coefficients.first().caption, QString("Число обусловленности"));
        QCOMPARE(s.coefficients.size(), 1 + 3 * 4);
        QVERIFY(s.hasVerdict);
        QCOMPARE(s.passed, passed);
        int residuals = 0;
        for (const report::Line &line : s.control)
            residuals += line.caption.startsWith("Остаточный дисбаланс, плоскость");
        QCOMPARE(residuals, 3);
        const QByteArray csv = s.runs.toCsv();
        QVERIFY(csv.contains("A n2"));
        QCOMPARE(csv.count('\n'), 6);
        // Well conditioned: no solutions compared.
        for (const report::Line &line : s.corrections)
            QVERIFY2(!line.caption.startsWith("Сравнение"), qPrintable(line.caption));
    }

    // Nearly dependent planes: the three solutions side by side, each with its weights per
    // plane, total mass and largest residual.
    void illConditionedComparesTheSolutions()
    {
        const report::ResearchSummary s(3, QStringLiteral("Вал"), balancedRotor(0.95, true));
        QVERIFY2(s.calculationMessage.isEmpty(), qPrintable(s.calculationMessage));
        QStringList compared;
        for (const report::Line &line : s.corrections)
            if (line.caption.startsWith("Сравнение")) {
                compared << line.caption;
                QVERIFY2(line.value.contains("плоскость 3:") && line.value.contains("сумма масс")
                        && line.value.contains("наибольшая вибрация"),
                    qPrintable(line.value));
            }
        QCOMPARE(compared, QStringList({ "Сравнение: наименьшие квадраты",
                               "Сравнение: регуляризация по Тихонову, α = 0,033", "Сравнение: минимакс" }));
    }

    // The weights on the holes, as the solution page places them. The rotor wants exactly 10 g
    // on hole 3 of plane 1 (7 holes from 0°: 2·360/7 = 102.9°), 10 g on hole 6 of plane 2 (7
    // holes from 10°: 10 + 5·360/7 = 267.1°) and nothing in plane 3, with one 10 g weight in
    // stock: those weights leave no vibration, and no other choice does (two 10 g weights k
    // holes apart make 20·cos(k·180/7) g: 18.0, 12.5 or 4.4 g, never 10 g).
    void weightsOnHoles()
    {
        const double hole3 = 2 * 360.0 / 7, hole6 = 10 + 5 * 360.0 / 7;
        QJsonObject v = balancedRotor(1.0, false,
            { -std::polar(10.0, hole3 * kPi / 180), -std::polar(10.0, hole6 * kPi / 180), 0.0 });
        for (int j = 1; j <= 3; ++j) {
            const QString n = QString::number(j);
            v.insert("step8_input_holes_" + n, 7);
            v.insert("step8_input_hole_angle_" + n, j == 2 ? 10 : 0);
            v.insert("step8_input_stock_mass_" + n, 10);
            v.insert("step8_input_stock_sizes_" + n, 1);
        }
        const report::ResearchSummary s(3, QStringLiteral("Вал"), v);
        QVERIFY2(s.calculationMessage.isEmpty(), qPrintable(s.calculationMessage));
        QStringList holes;
        QString largest;
        for (const report::Line &line : s.corrections) {
            if (line.caption.startsWith("Грузы по отверстиям"))
                holes << line.caption + ": " + line.value;
            if (line.caption.startsWith("Наибольшая ожидаемая вибрация при грузах по отверстиям"))
                largest = line.value;
        }
        QCOMPARE(holes, QStringList({ "Грузы по отверстиям, плоскость 1: отв. 3 (102,9°): 10,00 г",
                            "Грузы по отверстиям, плоскость 2: отв. 6 (267,1°): 10,00 г",
                            "Грузы по отверстиям, плоскость 3: без груза" }));
        QVERIFY2(largest.startsWith("0,00 ") && largest.endsWith("(оптимум доказан)"), qPrintable(largest));

        // Without holes for every plane there is nothing to place.
        v.remove("step8_input_stock_mass_3");
        const report::ResearchSummary partial(3, QStringLiteral("Вал"), v);
        for (const report::Line &line : partial.corrections)
            QVERIFY2(!line.caption.contains("по отверстиям"), qPrintable(line.caption));
    }
};

QTEST_GUILESS_MAIN(TestMultiPlaneReport)
#include "tst_MultiPlaneReport.moc"
