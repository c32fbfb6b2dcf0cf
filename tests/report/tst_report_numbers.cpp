// The report's figures keep their significant digits: a small reading is never cut to one.
#include "ResearchSummary.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QtTest>

class tst_report_numbers : public QObject
{
    Q_OBJECT

private slots:
    void smallReadingsKeepTheirDigits();
};

// A run of 0.00137 mm/s (a well balanced rotor) at 3 decimals would read 0.001, a third off;
// with two significant digits it reads 0.0014. A reading of 4.5 keeps its 3 decimals.
void tst_report_numbers::smallReadingsKeepTheirDigits()
{
    const QJsonObject values { { "start_rotor_mass", 100 }, { "start_speed", 3000 },
        { "start_radius_weigth", 100 }, { "step1_vibration_a0", 0.00137 },
        { "step1_phase_a0", 0 }, { "step2_input_mass", 10 }, { "step2_input_angel", 0 },
        { "step3_vibration_a1", 4.5 }, { "step3_phase_a1", 30 } };
    const velkord::report::ResearchSummary summary(1, QStringLiteral("Числа"), values);
    QVERIFY(summary.runs.rows.size() >= 2);
    const QString initial = summary.runs.rows.at(0).join(QLatin1Char('|'));
    QVERIFY2(initial.contains(QStringLiteral("0,0014")), qPrintable(initial));
    QVERIFY2(!initial.contains(QStringLiteral("|0,001|")), qPrintable(initial));
    const QString trial = summary.runs.rows.at(1).join(QLatin1Char('|'));
    QVERIFY2(trial.contains(QStringLiteral("4,500")), qPrintable(trial));
}

QTEST_MAIN(tst_report_numbers)
#include "tst_report_numbers.moc"
