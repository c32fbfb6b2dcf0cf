// The tachometer's mark detector on rendered signals of known truth: the marks must be the
// rendered marks (θ a whole turn, the pulse centre), one per turn, from 5 mV in the noise of an
// ordinary input (0.3 mV RMS) to a clipped full scale, either polarity, AC-coupled and drifting,
// with one-sample edges or ramps, hum, a weaker second reflection, 16-bit samples; noise alone
// gives none; no mark is lost where the detector refreshes its running sums or narrows its
// filter.

#include "SignalRenderer.h"
#include "dsp/MarkDetector.h"

#include <QtTest>

#include <cmath>

using namespace testsupport;
using velkord::dsp::MarkDetector;

namespace {

struct Case
{
    double rate = 48000.0;
    double hz = 25.0;
    double volts = 0.5; // pulse height, negative for a dip
    double noise = 0.0003;
    double coupling = 10.0;
    double drift = 0.0;
    double ramp = 0.0;
    double width = 20.0;
    double hum = 0.0; // 50 Hz on the tachometer, V RMS
    double second = 0.0; // height of a second reflection at 150 degrees
    double jitter = 0.0; // % random walk
    double rmsLimit = 0.02; // samples: RMS and worst error of the marks
    double worstLimit = 0.05;
};

} // namespace

Q_DECLARE_METATYPE(Case)

class tst_mark_detector : public QObject
{
    Q_OBJECT

private slots:
    void marksOnRenderedTachometers_data()
    {
        QTest::addColumn<Case>("c");
        // The noise-free rows hold the timing to hundredths of a sample; the noisy ones to what
        // the noise allows: 0.3 mV on a 5 mV one-sample edge is 0.06 samples on the edge's
        // sample, the window and the baselines about three times that.
        const auto quiet = [](Case c) {
            c.noise = 0.0;
            return c;
        };
        const auto weak = [](Case c) {
            c.rmsLimit = 0.25;
            c.worstLimit = 1.0;
            return c;
        };
        Case c;
        QTest::newRow("0.5 V, one-sample edges, 10 Hz coupling") << quiet(c);
        c.volts = -0.5;
        c.ramp = 3.0;
        QTest::newRow("dipping 0.5 V, ramps of 3") << quiet(c);
        c = Case {};
        c.volts = 0.005;
        QTest::newRow("5 mV in 0.3 mV, one-sample edges") << weak(c);
        c.volts = -0.005;
        c.drift = 0.05;
        QTest::newRow("dipping 5 mV in 0.3 mV, drifting 50 mV") << weak(c);
        c = Case {};
        c.volts = 0.005;
        c.hum = 0.002;
        c.coupling = 20.0;
        QTest::newRow("5 mV, 2 mV hum, 20 Hz coupling") << weak(c);
        c = Case {};
        c.volts = 1.5; // clipped at 1 V
        c.coupling = 20.0;
        c.hz = 50.0;
        c.rmsLimit = c.worstLimit = 0.05; // clipping flattens the edge's sample
        QTest::newRow("beyond full scale, 20 Hz coupling") << c;
        c = Case {};
        c.hz = 5.0;
        c.width = 90.0;
        c.coupling = 20.0;
        c.drift = 0.2;
        QTest::newRow("300 rpm, long pulse: only the edges survive") << c;
        c = Case {};
        c.hz = 200.0;
        c.coupling = 0.0;
        QTest::newRow("12000 rpm, DC-coupled") << quiet(c);
        c = Case {};
        c.rate = 25600.0;
        c.hz = 400.0; // 64 samples a turn: a pulse of 3.6 samples
        c.coupling = 0.0;
        c.volts = 0.9;
        QTest::newRow("25.6 kHz, 400 Hz, one-sample edges") << quiet(c);
        c.hz = 200.0;
        QTest::newRow("25.6 kHz, 200 Hz, one-sample edges") << quiet(c);
        c = Case {};
        c.second = 0.3;
        c.jitter = 2.0;
        QTest::newRow("second reflection of 30 %, 2 % wander at 2 Hz") << c;
    }
    void marksOnRenderedTachometers()
    {
        QFETCH(Case, c);
        SignalTruth t;
        t.sampleRate = c.rate;
        t.seconds = 6.0;
        t.seed = 5;
        t.speed.hz = c.hz;
        t.speed.initialDegrees = -123.0;
        if (c.jitter > 0.0) {
            // A smooth wander: under a random walk that changes the speed sample by sample the
            // pulse's centre itself leaves θ = 0 by hundredths of a sample.
            t.speed.wander = SignalTruth::Speed::Wander::Sinusoid;
            t.speed.wanderPercent = c.jitter;
            t.speed.wanderHz = 2.0;
        }
        t.tacho.polarity = c.volts < 0 ? -1 : 1;
        t.tacho.amplitude = std::abs(c.volts);
        t.tacho.noiseRms = c.noise;
        t.tacho.couplingHz = c.coupling;
        t.tacho.driftVolts = c.drift;
        t.tacho.rampSamples = c.ramp;
        t.tacho.widthDegrees = c.width;
        t.tacho.hum.rms = c.hum;
        t.tacho.secondDegrees = 150.0;
        t.tacho.secondHeight = c.second;
        t.tacho.fullScale = 1.0;
        const SignalRenderer r(t);
        std::vector<double> x = r.rendered().tacho;
        for (double &v : x) // a 16-bit input at 1 V full scale
            v = std::round(v * 32767.0) / 32767.0;

        MarkDetector detector(c.rate);
        std::vector<double> marks;
        const std::size_t block = static_cast<std::size_t>(c.rate / 20);
        for (std::size_t first = 0; first < x.size(); first += block)
            detector.process(x.data() + first, static_cast<int>(std::min(block, x.size() - first)),
                static_cast<long long>(first), &marks);

        // Each found mark against the nearest rendered one; every rendered mark found after the
        // first second at the latest (the trigger learns the pulse from the first turns).
        const std::vector<double> &truth = r.rendered().marks;
        double sq = 0.0, worst = 0.0;
        std::size_t j = 0, matched = 0;
        const double perTurn = c.rate / c.hz;
        for (double m : marks) {
            while (j + 1 < truth.size() && std::abs(truth[j + 1] - m) < std::abs(truth[j] - m))
                ++j;
            const double e = m - truth[j];
            QVERIFY2(std::abs(e) < 0.25 * perTurn,
                qPrintable(QStringLiteral("a mark %1 samples from the pulse").arg(e)));
            sq += e * e;
            worst = std::max(worst, std::abs(e));
            ++matched;
        }
        const auto within = [&](double m) {
            return m >= c.rate && m < static_cast<double>(x.size()) - 0.25 * perTurn;
        };
        const auto expected = std::count_if(truth.begin(), truth.end(), within);
        const auto late = std::count_if(marks.begin(), marks.end(), within);
        QVERIFY2(late == expected,
            qPrintable(QStringLiteral("%1 marks after the first second, %2 turns").arg(late).arg(expected)));
        const double rms = std::sqrt(sq / static_cast<double>(std::max<std::size_t>(matched, 1)));
        QVERIFY2(rms <= c.rmsLimit && worst <= c.worstLimit,
            qPrintable(QStringLiteral("marks off by %1 RMS, %2 at worst (samples)").arg(rms).arg(worst)));
        QCOMPARE(detector.polarity(), c.volts < 0 ? -1 : 1);
    }

    // The running sums are summed afresh every 65536 samples (1.37 s at 48 kHz); an edge under
    // way at that moment is still an edge. Rotor phases put each edge of a 50 Hz pulse train
    // near that sample across it in turn, one sample apart.
    void everyMarkAcrossTheSumsRefresh()
    {
        constexpr long long kRefresh = 1 << 16;
        int missing = 0;
        QStringList where;
        // Shifts of the phase by whole samples (0.375° at 50 Hz) that move the edges of the
        // turn nearest the refresh across it.
        for (int shift = -60; shift <= 40; ++shift) {
            SignalTruth t;
            t.seconds = 3.0;
            t.seed = 7;
            t.speed.hz = 50.0; // 960 samples a turn, 0.375° a sample
            t.speed.initialDegrees = -0.375 * shift;
            t.tacho.polarity = -1;
            t.tacho.amplitude = 0.4;
            t.tacho.noiseRms = 0.0003;
            t.tacho.couplingHz = 10.0;
            const SignalRenderer r(t);
            std::vector<double> x = r.rendered().tacho;
            for (double &v : x)
                v = std::round(v * 32767.0) / 32767.0;
            MarkDetector detector(t.sampleRate);
            std::vector<double> marks;
            for (std::size_t first = 0; first < x.size(); first += 2400)
                detector.process(x.data() + first,
                    static_cast<int>(std::min<std::size_t>(2400, x.size() - first)),
                    static_cast<long long>(first), &marks);
            // The turns about the refresh: every rendered mark there has one found beside it.
            for (double truth : r.rendered().marks) {
                if (std::abs(truth - kRefresh) > 2000.0)
                    continue;
                const bool found = std::any_of(marks.begin(), marks.end(),
                    [truth](double m) { return std::abs(m - truth) < 1.0; });
                if (!found) {
                    ++missing;
                    where << QStringLiteral("%1").arg(truth - kRefresh);
                }
            }
        }
        QVERIFY2(missing == 0,
            qPrintable(QStringLiteral("%1 marks lost, at %2 samples from the refresh")
                           .arg(missing)
                           .arg(where.join(QStringLiteral(", ")))));
    }

    // The filter narrows to a sixth of the pulse once the pulse's polarity is known, on an
    // edge's timing: every pulse whose trailing edge comes after that moment keeps its mark.
    // Rotor phases one sample apart put the pulse's other edge at every distance from the
    // moment, for pulses that narrow L by one sample and to a single sample.
    void everyMarkAcrossTheNarrowing_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("width"); // degrees
        QTest::addColumn<int>("narrowed"); // L after
        QTest::newRow("48 kHz, 27 samples: L 5 to 4") << 48000.0 << 50.0 << 10.0 << 4;
        QTest::newRow("48 kHz, 7 samples: L 5 to 1") << 48000.0 << 50.0 << 2.6 << 1;
        QTest::newRow("25.6 kHz, 10 samples: L 3 to 1") << 25600.0 << 49.0 << 7.0 << 1;
    }
    void everyMarkAcrossTheNarrowing()
    {
        QFETCH(double, rate);
        QFETCH(double, hz);
        QFETCH(double, width);
        QFETCH(int, narrowed);
        const double perTurn = rate / hz;
        const double halfPulse = width / 720.0 * perTurn;
        int missing = 0;
        QStringList where;
        for (int shift = 0; shift < static_cast<int>(perTurn); ++shift) {
            SignalTruth t;
            t.sampleRate = rate;
            t.seconds = 0.4;
            t.seed = 7;
            t.speed.hz = hz;
            t.speed.initialDegrees = -360.0 / perTurn * shift;
            t.tacho.amplitude = 0.4;
            t.tacho.widthDegrees = width;
            t.tacho.noiseRms = 0.0003;
            t.tacho.couplingHz = 10.0;
            const SignalRenderer r(t);
            std::vector<double> x = r.rendered().tacho;
            for (double &v : x)
                v = std::round(v * 32767.0) / 32767.0;
            MarkDetector detector(rate);
            std::vector<double> marks;
            // Sample by sample until the polarity is known, the rest at once.
            std::size_t known = 0;
            while (known < x.size() && detector.polarity() == 0) {
                detector.process(x.data() + known, 1, static_cast<long long>(known), &marks);
                ++known;
            }
            QCOMPARE(detector.polarity(), 1);
            detector.process(x.data() + known, static_cast<int>(x.size() - known),
                static_cast<long long>(known), &marks);
            QCOMPARE(detector.filterLength(), narrowed);
            // Every pulse whose trailing edge comes after that moment has its mark.
            for (double truth : r.rendered().marks) {
                if (truth + halfPulse < static_cast<double>(known)
                    || truth > static_cast<double>(x.size()) - perTurn)
                    continue;
                const bool found = std::any_of(marks.begin(), marks.end(),
                    [truth](double m) { return std::abs(m - truth) < 1.0; });
                if (!found) {
                    ++missing;
                    where << QStringLiteral("%1").arg(shift);
                }
            }
        }
        QVERIFY2(missing == 0,
            qPrintable(QStringLiteral("%1 marks lost, at the phase shifts %2")
                           .arg(missing)
                           .arg(where.join(QStringLiteral(", ")))));
    }

    void noiseAloneGivesNoMark()
    {
        SignalTruth t;
        t.seconds = 3.0;
        t.tacho.amplitude = 0.0;
        t.tacho.noiseRms = 0.0003;
        t.tacho.hum.rms = 0.001;
        t.tacho.couplingHz = 10.0;
        const SignalRenderer r(t);
        MarkDetector detector(t.sampleRate);
        std::vector<double> marks;
        const auto &x = r.rendered().tacho;
        detector.process(x.data(), static_cast<int>(x.size()), 0, &marks);
        QCOMPARE(marks.size(), std::size_t(0));
    }
};

QTEST_GUILESS_MAIN(tst_mark_detector)
#include "tst_mark_detector.moc"
