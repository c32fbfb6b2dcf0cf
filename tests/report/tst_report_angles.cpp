// The report's polar plots place every vector where it lies on the rotor, in either angle
// convention. Read back from the plot the report draws: the rotor turns the way its rotation
// mark points, angles are counted from 0° (up) against the rotation, and "with the rotation"
// only labels such an angle a as 360° − a.
#include "PlotScripts.h"
#include "ReportPlots.h"
#include "ResearchSummary.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QtTest>
#include <cmath>

class tst_report_angles : public QObject
{
    Q_OBJECT

private slots:
    void vectorsDrawnWhereMounted_data();
    void vectorsDrawnWhereMounted();
};

namespace {

// Clockwise angle from the top of the point about the centre, as the canvas shows it (y down).
double clockwise(QPointF centre, QPointF p)
{
    const double a = std::atan2(p.x() - centre.x(), centre.y() - p.y()) * 180.0 / M_PI;
    return a < 0 ? a + 360.0 : a;
}

double signedTurn(double from, double to)
{
    double d = std::fmod(to - from + 540.0, 360.0) - 180.0;
    return d;
}

} // namespace

void tst_report_angles::vectorsDrawnWhereMounted_data()
{
    QTest::addColumn<bool>("withRotation");
    QTest::newRow("against the rotation") << false;
    QTest::newRow("with the rotation") << true;
}

void tst_report_angles::vectorsDrawnWhereMounted()
{
    QFETCH(bool, withRotation);
    // One plane with phase: A0 = 4 mm/s at 0°, the trial weight 10 g at 30°, A1 = 4 + 5i, i.e.
    // 6.403 mm/s at 51.34° (all against the rotation, as stored).
    const QJsonObject values { { "start_rotor_mass", 100 }, { "start_speed", 3000 },
        { "start_radius_weigth", 100 }, { "step1_vibration_a0", 4 }, { "step1_phase_a0", 0 },
        { "step2_input_mass", 10 }, { "step2_input_angel", 30 },
        { "step3_vibration_a1", 6.403124237 }, { "step3_phase_a1", 51.340191746 } };
    velkord::report::PlotScripts scripts;
    QVERIFY2(scripts.error().isEmpty(), qPrintable(scripts.error()));
    velkord::session::Display display;
    display.withRotation = withRotation;
    const velkord::report::ResearchSummary summary(1, QStringLiteral("Углы"), values, display);
    const QList<velkord::report::Plot> plots = velkord::report::buildPlots(summary, scripts);
    bool found = false;
    for (const velkord::report::Plot &plot : plots) {
        if (plot.kind != velkord::report::Plot::Polar)
            continue;
        // The rotation mark turns counterclockwise as drawn; against it is clockwise.
        QVERIFY(plot.rotationArc.size() >= 2);
        QCOMPARE(plot.rotationHead.size(), 3);
        QCOMPARE(plot.rotationHead.at(1), plot.rotationArc.last());
        const double turn = signedTurn(clockwise(plot.centre, plot.rotationArc.first()),
            clockwise(plot.centre, plot.rotationArc.last()));
        QVERIFY2(turn < 0, qPrintable(QString::number(turn)));
        const auto against = [&](QPointF p) { return clockwise(plot.centre, p); };
        // The axis labels: the right-hand axis is 90° against the rotation, so labelled 90°,
        // or 270° counted with it.
        QString right;
        for (const velkord::report::PlotText &t : plot.texts) {
            if (t.at.x() > plot.centre.x() + plot.radius && std::abs(t.at.y() - plot.centre.y()) < 10)
                right = t.text;
        }
        QCOMPARE(right, withRotation ? QStringLiteral("270°") : QStringLiteral("90°"));
        for (const auto &[end, colour] : plot.vectorEnds) {
            Q_UNUSED(colour)
            if (std::abs(against(end) - 51.340191746) < 0.5)
                found = true;
            if (std::abs(against(end) - 30.0) < 0.5)
                found = true;
        }
        QVERIFY(!plot.vectorEnds.isEmpty());
        // Every vector end lies on one of the research's stored angles (against the rotation).
        for (const auto &[end, colour] : plot.vectorEnds) {
            Q_UNUSED(colour)
            const double a = against(end);
            bool known = false;
            for (auto it = summary.values.constBegin(); it != summary.values.constEnd(); ++it) {
                const bool angle = it.key().contains(QLatin1String("phase"))
                    || it.key().contains(QLatin1String("angel"));
                if (angle && !it.key().endsWith(QLatin1String("_u"))
                    && std::abs(signedTurn(a, it.value().toDouble())) < 0.5)
                    known = true;
            }
            QVERIFY2(known, qPrintable(QStringLiteral("a vector drawn at %1° against the rotation")
                                           .arg(a)));
        }
    }
    QVERIFY2(found, "no vector drawn at A1's or the trial weight's place");
}

QTEST_MAIN(tst_report_angles)
#include "tst_report_angles.moc"
