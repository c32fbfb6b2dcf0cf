// Random linear rotors: readings synthesised from known influence coefficients and initial
// unbalances; the computed correcting weights must cancel the initial vibration, and a control
// run of the corrected rotor must ask for no further correction.

#include "calcsupport.h"

#include <complex>
#include <random>

using calcsupport::research;
using Complex = std::complex<double>;

namespace {

const double pi = 3.141592653589793;
const double tolerance = 1e-9;
const int rotorsPerSeed = 300;

class Rotors
{
public:
    explicit Rotors(quint64 seed)
        : _generator(seed)
    {
    }
    double uniform(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(_generator);
    }
    // Magnitude spread evenly over decades, direction uniform.
    Complex vector(double low, double high)
    {
        const double magnitude = std::exp(uniform(std::log(low), std::log(high)));
        return std::polar(magnitude, uniform(0.0, 2 * pi));
    }

private:
    std::mt19937_64 _generator;
};

// Stores a reading as an operator or a measurement would: amplitude and phase in [0, 360).
bool setReading(
    BalancingSession &session, const char *amplitudeKey, const char *phaseKey, Complex v)
{
    double phase = std::arg(v) * 180.0 / pi;
    if (phase < 0)
        phase += 360.0;
    return session.setValue(QLatin1String(amplitudeKey), std::abs(v))
        && session.setValue(QLatin1String(phaseKey), phase);
}

Complex weight(const BalancingSession &session, const char *massKey, const char *angleKey)
{
    return std::polar(calcsupport::value(session, QLatin1String(massKey)),
        calcsupport::value(session, QLatin1String(angleKey)) * pi / 180.0);
}

bool phasesInRange(const BalancingSession &session)
{
    const QVariantMap values = session.values();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (calcsupport::isAngleKey(it.key())
            && !(it.value().toDouble() >= 0.0 && it.value().toDouble() < 360.0))
            return false;
    }
    return true;
}

struct Worst
{
    double cancel = 0;
    double control = 0;
};
Worst worst[3]; // four-run, one plane, two planes

void record(double &worstSoFar, double error)
{
    worstSoFar = std::max(worstSoFar, error);
}

void addSeeds()
{
    QTest::addColumn<quint64>("seed");
    for (quint64 seed : { 1u, 20261220u, 424242u })
        QTest::addRow("seed %llu", static_cast<unsigned long long>(seed)) << seed;
}

} // namespace

class tst_random_rotors : public QObject
{
    Q_OBJECT

private slots:
    // Amplitudes only: the construction must find the true correcting weight.
    void fourRun_data() { addSeeds(); }
    void fourRun()
    {
        QFETCH(quint64, seed);
        Rotors rotors(seed);
        for (int n = 0; n < rotorsPerSeed; ++n) {
            const Complex k = rotors.vector(0.01, 2.0);
            const Complex unbalance = rotors.vector(1.0, 200.0);
            const Complex v0 = k * unbalance;
            // The trial effect from a tenth to three times the initial vibration puts the
            // effect point inside the triangle of centres as well as outside it.
            const double trialMass = rotors.uniform(0.1, 3.0) * std::abs(v0) / std::abs(k);
            const auto session = research(0);
            QVERIFY(session->setValue("step1_vibration_a0", std::abs(v0)));
            QVERIFY(session->setValue("step2_input_mass", trialMass));
            const char *const runs[]
                = { "step3_vibration_a1", "step4_vibration_a2", "step5_vibration_a3" };
            for (int i = 0; i < 3; ++i) {
                const Complex trial = std::polar(trialMass, i * 2 * pi / 3);
                QVERIFY(session->setValue(QLatin1String(runs[i]), std::abs(v0 + k * trial)));
            }
            QVERIFY2(session->calculate(5), qPrintable(QString::number(n)));
            const Complex w = weight(*session, "step6_blnc_mass", "step6_blnc_angel");
            const double error = std::abs(w + unbalance) / std::abs(unbalance);
            record(worst[0].cancel, error);
            QVERIFY2(
                error <= tolerance, qPrintable(QStringLiteral("rotor %1: %2").arg(n).arg(error)));
            const double effect = std::abs(k) * trialMass;
            QVERIFY(std::fabs(calcsupport::value(*session, "step6_calc_ok") - effect)
                <= tolerance * effect);
        }
    }

    void onePlane_data() { addSeeds(); }
    void onePlane()
    {
        QFETCH(quint64, seed);
        Rotors rotors(seed);
        for (int n = 0; n < rotorsPerSeed; ++n) {
            const Complex k = rotors.vector(0.01, 2.0);
            const Complex unbalance = rotors.vector(1.0, 200.0);
            const Complex v0 = k * unbalance;
            const Complex trial = rotors.vector(0.2, 3.0) * std::abs(unbalance);
            const auto session = research(1);
            QVERIFY(setReading(*session, "step1_vibration_a0", "step1_phase_a0", v0));
            QVERIFY(setReading(*session, "step2_input_mass", "step2_input_angel", trial));
            QVERIFY(setReading(*session, "step3_vibration_a1", "step3_phase_a1", v0 + k * trial));
            QVERIFY(session->calculate(3));
            const Complex w = weight(*session, "step4_blnc_mass", "step4_blnc_phase");
            const double cancel = std::abs(v0 + k * w) / std::abs(v0);
            record(worst[1].cancel, cancel);
            QVERIFY2(
                cancel <= tolerance, qPrintable(QStringLiteral("rotor %1: %2").arg(n).arg(cancel)));

            QVERIFY(
                setReading(*session, "step5_vibration_result", "step5_phase_result", v0 + k * w));
            QVERIFY(session->calculate(5));
            const double further = calcsupport::value(*session, "step5_blnc_mass") / std::abs(w);
            record(worst[1].control, further);
            QVERIFY2(further <= tolerance,
                qPrintable(QStringLiteral("rotor %1: %2").arg(n).arg(further)));
            QVERIFY(phasesInRange(*session));
        }
    }

    void twoPlane_data() { addSeeds(); }
    void twoPlane()
    {
        QFETCH(quint64, seed);
        Rotors rotors(seed);
        int n = 0;
        while (n < rotorsPerSeed) {
            const Complex ka1 = rotors.vector(0.01, 2.0);
            const Complex kb1 = rotors.vector(0.01, 2.0);
            const Complex ka2 = rotors.vector(0.01, 2.0);
            const Complex kb2 = rotors.vector(0.01, 2.0);
            // A nearly singular rotor amplifies the rounding of its readings, which no
            // calculation can undo: such rotors are not drawn.
            if (std::abs(ka1 * kb2 - kb1 * ka2)
                < 0.1 * std::max(std::abs(ka1 * kb2), std::abs(kb1 * ka2)))
                continue;
            const Complex u1 = rotors.vector(1.0, 200.0);
            const Complex u2 = rotors.vector(1.0, 200.0);
            const Complex va0 = ka1 * u1 + ka2 * u2;
            const Complex vb0 = kb1 * u1 + kb2 * u2;
            const double size = (std::abs(u1) + std::abs(u2)) / 2;
            const Complex t1 = rotors.vector(0.2, 3.0) * size;
            const Complex t2 = rotors.vector(0.2, 3.0) * size;
            const auto session = research(2);
            QVERIFY(setReading(*session, "step1_vibration_a0", "step1_phase_a0", va0));
            QVERIFY(setReading(*session, "step1_vibration_b0", "step1_phase_b0", vb0));
            QVERIFY(setReading(*session, "step2_input_mass", "step2_input_angel", t1));
            QVERIFY(setReading(*session, "step3_vibration_a1", "step3_phase_a1", va0 + ka1 * t1));
            QVERIFY(setReading(*session, "step3_vibration_b1", "step3_phase_b1", vb0 + kb1 * t1));
            QVERIFY(setReading(*session, "step4_input_mass", "step4_input_phase", t2));
            QVERIFY(setReading(*session, "step5_vibration_a2", "step5_phase_a2", va0 + ka2 * t2));
            QVERIFY(setReading(*session, "step5_vibration_b2", "step5_phase_b2", vb0 + kb2 * t2));
            QVERIFY(session->calculate(5));
            const Complex w1 = weight(*session, "step6_blnc_vibration_1", "step6_blnc_phase_1");
            const Complex w2 = weight(*session, "step6_blnc_vibration_2", "step6_blnc_phase_2");
            const Complex ra = va0 + ka1 * w1 + ka2 * w2;
            const Complex rb = vb0 + kb1 * w1 + kb2 * w2;
            const double cancel
                = std::hypot(std::abs(ra), std::abs(rb)) / std::hypot(std::abs(va0), std::abs(vb0));
            record(worst[2].cancel, cancel);
            QVERIFY2(
                cancel <= tolerance, qPrintable(QStringLiteral("rotor %1: %2").arg(n).arg(cancel)));

            QVERIFY(setReading(*session, "step7_vibration_a_result", "step7_phase_a_result", ra));
            QVERIFY(setReading(*session, "step7_vibration_b_result", "step7_phase_b_result", rb));
            QVERIFY(session->calculate(7));
            const double further = (calcsupport::value(*session, "step7_blnc_vibration_1")
                                       + calcsupport::value(*session, "step7_blnc_vibration_2"))
                / (std::abs(w1) + std::abs(w2));
            record(worst[2].control, further);
            QVERIFY2(further <= tolerance,
                qPrintable(QStringLiteral("rotor %1: %2").arg(n).arg(further)));
            QVERIFY(phasesInRange(*session));
            ++n;
        }
    }

    void cleanupTestCase()
    {
        qInfo("worst relative errors: four-run weight %.3g; one plane %.3g, control %.3g; "
              "two planes %.3g, control %.3g",
            worst[0].cancel, worst[1].cancel, worst[1].control, worst[2].cancel, worst[2].control);
    }
};

QTEST_GUILESS_MAIN(tst_random_rotors)
#include "tst_random_rotors.moc"
