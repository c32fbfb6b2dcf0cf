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

QJsonObject balancedRotor(double fitted, bool nearlyDependent = false)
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
    const std::vector<Phasor> u { std::polar(40.0, 0.5), std::polar(25.0, 3.5), std::polar(60.0, 5.4) };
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
};

QTEST_GUILESS_MAIN(TestMultiPlaneReport)
#include "tst_MultiPlaneReport.moc"
