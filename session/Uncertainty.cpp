#include "Uncertainty.h"

#include "ValueCatalogue.h"
#include "Calculation.h"
#include "FourRunCalculation.h"
#include "OnePlaneCalculation.h"
#include "TwoPlaneCalculation.h"
#include "ValueRules.h"
#include "ValueStore.h"
#include "VectorArithmetic.h"

#include <QJsonObject>
#include <QVariant>
#include <cmath>
#include <functional>
#include <random>

namespace velkord::session {

namespace {

using Run = std::function<CalculationResult(ValueStore &)>;

// The residual vibration at one sensor after fitting the correction: v + sum K_j W_j.
struct Residual
{
    QString prefix; // <step>_residual[_a|_b]
    VectorKeys vibration;
    QVector<QPair<VectorKeys, VectorKeys>> terms; // influence coefficient, correction
};

struct Plan
{
    QVector<VectorKeys> readings;
    QVector<VectorKeys> results;
    QVector<Residual> residuals;
    Run run;
    bool monteCarlo = false;
};

VectorKeys v(const char *magnitude, const char *phase = nullptr)
{
    return { QLatin1String(magnitude), phase ? QString(QLatin1String(phase)) : QString() };
}

void addCorrection(QVector<VectorKeys> &r, const QString &step, bool twoPlanes)
{
    const auto k = [&step](const char *rest) { return step + QLatin1String(rest); };
    if (!twoPlanes) {
        r << VectorKeys { k("blnc_mass"), k("blnc_phase") }
          << VectorKeys { k("disblnc_mass"), k("disblnc_phase") }
          << VectorKeys { k("disblnc_residual"), QString() };
        return;
    }
    for (const char *n : { "1", "2" }) {
        r << VectorKeys { k("blnc_vibration_") + QLatin1String(n),
            k("blnc_phase_") + QLatin1String(n) }
          << VectorKeys { k("disblnc_vibration_") + QLatin1String(n),
                 k("disblnc_phase_") + QLatin1String(n) }
          << VectorKeys { k("disblnc_residual_") + QLatin1String(n), QString() };
    }
    r << VectorKeys { k("disblnc_residual_summ"), QString() };
}

Plan planOf(int mode, int step, const ValueStore &values)
{
    Plan p;
    const bool known = readFlag(values, QStringLiteral("flag_input_dci_values"));
    if (mode == 0 && step >= 5) {
        p.readings = { v("step1_vibration_a0"), v("step3_vibration_a1"), v("step4_vibration_a2"),
            v("step5_vibration_a3") };
        p.results = { v("step6_blnc_mass", "step6_blnc_angel"), v("step6_disblnc_residual"),
            v("step6_calc_ok") };
        p.run = [](ValueStore &d) { return fourRunCalculation(d); };
        p.monteCarlo = true;
    } else if (mode == 1 && step >= 3) {
        const bool control = step >= 5;
        p.readings = { v("step1_vibration_a0", "step1_phase_a0"),
            v("step3_vibration_a1", "step3_phase_a1") };
        if (known)
            p.readings << v("step4_dci", "step4_dci_phase");
        else
            p.results << v("step4_dci", "step4_dci_phase");
        p.results << v("step3_da1_mass", "step3_da1_phase");
        addCorrection(p.results, QStringLiteral("step4_"), false);
        p.residuals << Residual { QStringLiteral("step4_residual"),
            v("step1_vibration_a0", "step1_phase_a0"),
            { { v("step4_dci", "step4_dci_phase"), v("step4_blnc_mass", "step4_blnc_phase") } } };
        if (control) {
            p.readings << v("step5_vibration_result", "step5_phase_result");
            addCorrection(p.results, QStringLiteral("step5_"), false);
        }
        p.run = [control](ValueStore &d) { return onePlaneCalculation(d, control); };
    } else if (mode == 2 && step >= 5) {
        const bool control = step >= 7;
        p.readings = { v("step1_vibration_a0", "step1_phase_a0"),
            v("step1_vibration_b0", "step1_phase_b0"), v("step3_vibration_a1", "step3_phase_a1"),
            v("step3_vibration_b1", "step3_phase_b1"), v("step5_vibration_a2", "step5_phase_a2"),
            v("step5_vibration_b2", "step5_phase_b2") };
        const QVector<VectorKeys> dci = { v("step6_dci_a1", "step6_dci_phase_a1"),
            v("step6_dci_b1", "step6_dci_phase_b1"), v("step6_dci_a2", "step6_dci_phase_a2"),
            v("step6_dci_b2", "step6_dci_phase_b2") };
        if (known)
            p.readings << dci;
        else
            p.results << dci;
        p.results << v("step3_da1", "step3_da1_phase") << v("step3_db1", "step3_db1_phase")
                  << v("step5_da2", "step5_da2_phase") << v("step5_db2", "step5_db2_phase");
        addCorrection(p.results, QStringLiteral("step6_"), true);
        const VectorKeys w1 = v("step6_blnc_vibration_1", "step6_blnc_phase_1");
        const VectorKeys w2 = v("step6_blnc_vibration_2", "step6_blnc_phase_2");
        p.residuals << Residual { QStringLiteral("step6_residual_a"),
            v("step1_vibration_a0", "step1_phase_a0"), { { dci[0], w1 }, { dci[2], w2 } } }
                    << Residual { QStringLiteral("step6_residual_b"),
                           v("step1_vibration_b0", "step1_phase_b0"),
                           { { dci[1], w1 }, { dci[3], w2 } } };
        if (control) {
            p.readings << v("step7_vibration_a_result", "step7_phase_a_result")
                       << v("step7_vibration_b_result", "step7_phase_b_result");
            addCorrection(p.results, QStringLiteral("step7_"), true);
        }
        p.run = [control](ValueStore &d) { return twoPlaneCalculation(d, control); };
    }
    return p;
}

QString uKey(const QString &key)
{
    return spreadKey(key);
}

QString largeKey(const QString &key)
{
    return tooLargeKey(key);
}

// The known standard uncertainty of a key, or NaN.
double uncertaintyOf(const ValueStore &values, const QString &key)
{
    const QVariant u = values.get_value(uKey(key));
    bool ok = false;
    const double x = u.isValid() && !u.isNull() ? u.toDouble(&ok) : 0.0;
    return ok && std::isfinite(x) && x >= 0.0 && x <= kMaxMagnitude ? x : std::nan("");
}

Complex cartesian(const ValueStore &d, const VectorKeys &k)
{
    if (k.phase.isEmpty())
        return { d.get_double(k.magnitude, 0.0), 0.0 };
    return polarVector(d, k.magnitude, k.phase);
}

// The outputs of one evaluation: each result (Cartesian parts, or the number), then each
// residual vibration (Cartesian parts), in the order of the plan.
std::vector<double> outputs(const ValueStore &d, const Plan &p, const ValueStore &base)
{
    std::vector<double> y;
    for (const VectorKeys &r : p.results) {
        const Complex c = cartesian(d, r);
        y.push_back(c.re);
        if (!r.phase.isEmpty())
            y.push_back(c.im);
    }
    for (const Residual &r : p.residuals) {
        // The vibration as it is, the influence as it is: only the correction comes from the
        // perturbed readings.
        Complex sum = cartesian(base, r.vibration);
        for (const auto &t : r.terms)
            sum = sum + cartesian(base, t.first) * cartesian(d, t.second);
        y.push_back(sum.re);
        y.push_back(sum.im);
    }
    return y;
}

struct Reading
{
    VectorKeys keys;
    double amplitude, phase; // as stored (phase in degrees)
    double uAmplitude, uPhase;
};

void setReading(ValueStore &d, const Reading &r, double amplitude, double phase)
{
    d.set_value(r.keys.magnitude, amplitude);
    if (!r.keys.phase.isEmpty())
        d.set_value(r.keys.phase, phase);
}

} // namespace

QVector<VectorKeys> uncertaintyReadings(int mode, int step, const ValueStore &values)
{
    return planOf(mode, step, values).readings;
}

bool isReadingKey(int mode, const QString &key)
{
    ValueStore none;
    none.set_value(QStringLiteral("flag_input_dci_values"), true);
    const int last = mode == 0 ? 5 : mode == 1 ? 5 : 7;
    for (const VectorKeys &k : planOf(mode, last, none).readings)
        if (k.magnitude == key || k.phase == key)
            return true;
    return false;
}

void writeTypedUncertainty(
    int mode, const QString &key, ValueStore &values, const TypedUncertainty &typed)
{
    if (!isReadingKey(mode, key))
        return;
    const bool phase = describe(key).quantity == Quantity::Angle;
    const double x = values.get_double(key, std::nan(""));
    if (!std::isfinite(x))
        return;
    values.set_value(
        uKey(key), phase ? typed.phaseDegrees : std::abs(x) * typed.amplitudePercent / 100.0);
}

void writeUncertainties(int mode, int step, ValueStore &values, int draws)
{
    const Plan p = planOf(mode, step, values);
    if (!p.run)
        return;
    QVector<Reading> readings;
    bool unknown = false;
    for (const VectorKeys &k : p.readings) {
        Reading r { k, values.get_double(k.magnitude, 0.0),
            k.phase.isEmpty() ? 0.0 : values.get_double(k.phase, 0.0),
            uncertaintyOf(values, k.magnitude),
            k.phase.isEmpty() ? 0.0 : uncertaintyOf(values, k.phase) };
        unknown = unknown || std::isnan(r.uAmplitude) || std::isnan(r.uPhase);
        readings << r;
    }

    // Keys written: for each result its _u (magnitude, phase), for each residual low and high.
    const auto clear = [&values, &p] {
        const auto drop = [&values](const QString &key) {
            if (values.get_value(key).isValid())
                values.set_value(key, QVariant());
        };
        for (const VectorKeys &r : p.results) {
            drop(uKey(r.magnitude));
            drop(largeKey(r.magnitude));
            if (!r.phase.isEmpty())
                drop(uKey(r.phase));
        }
        for (const Residual &r : p.residuals) {
            drop(lowKey(r.prefix));
            drop(highKey(r.prefix));
        }
    };
    if (unknown) {
        clear();
        return;
    }

    // The calculation runs again on a store of what it reads (the start data, switches, trial
    // masses and readings), kept to those so each evaluation reads a small store.
    QJsonObject inputs;
    const QJsonObject all = values.get_object();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        const ValueInfo info = describe(it.key());
        if (info.partnerKind == NoPartner
            && (info.role == Role::Setting || info.role == Role::Flag || info.role == Role::Input))
            inputs.insert(it.key(), it.value());
    }
    for (const VectorKeys &k : p.readings) {
        inputs.insert(k.magnitude, all.value(k.magnitude));
        if (!k.phase.isEmpty())
            inputs.insert(k.phase, all.value(k.phase));
    }
    ValueStore scratch;
    scratch.load_research_data(QJsonObject { { QStringLiteral("research_data"), inputs } });
    // Nobody listens to the scratch store: one notification at the end, not one per draw.
    const ValueStore::Batch quiet(scratch);
    const std::vector<double> y0 = outputs(values, p, values);
    const std::size_t m = y0.size();
    // Covariance of the outputs.
    std::vector<double> cov(m * m, 0.0);
    // Per output, the part of its change over one standard uncertainty of each reading that the
    // first order does not predict (root sum of squares): where it is not small against the
    // first-order spread, the first order says nothing and the output's uncertainty is unknown.
    std::vector<double> curvature(m, 0.0);
    if (!p.monteCarlo) {
        std::vector<double> column(m);
        for (const Reading &r : readings) {
            for (int part = 0; part < 2; ++part) {
                const double u = part == 0 ? r.uAmplitude : r.uPhase;
                if (!(u > 0.0))
                    continue;
                const auto at = [&](double step) {
                    setReading(scratch, r, r.amplitude + (part == 0 ? step : 0.0),
                        r.phase + (part == 1 ? step : 0.0));
                    const CalculationResult ok = p.run(scratch);
                    return ok.ok ? outputs(scratch, p, values) : std::vector<double>();
                };
                // A hundredth of the uncertainty: the second-order terms stay 1e-4 of it.
                const std::vector<double> up = at(0.01 * u), down = at(-0.01 * u);
                // A whole uncertainty each way: the calculation must still hold there (an
                // amplitude uncertain by more than itself is no longer a small change).
                const std::vector<double> far = at(u), near = at(-u);
                setReading(scratch, r, r.amplitude, r.phase);
                if (up.size() != m || down.size() != m || far.size() != m || near.size() != m) {
                    clear();
                    return;
                }
                for (std::size_t i = 0; i < m; ++i) {
                    column[i] = (up[i] - down[i]) / 2.0 * 100.0; // derivative times u
                    // What the first order misses of the change over one uncertainty each way
                    // (a bend, or a slope that levels off).
                    const double plus = far[i] - y0[i] - column[i];
                    const double minus = near[i] - y0[i] + column[i];
                    curvature[i] += 0.5 * (plus * plus + minus * minus);
                }
                for (std::size_t i = 0; i < m; ++i)
                    for (std::size_t j = 0; j < m; ++j)
                        cov[i * m + j] += column[i] * column[j];
            }
        }
    } else {
        std::mt19937_64 rng(20261221);
        std::normal_distribution<double> gauss(0.0, 1.0);
        std::vector<double> mean(m, 0.0);
        std::vector<std::vector<double>> samples;
        for (int n = 0; n < draws; ++n) {
            for (const Reading &r : readings)
                setReading(scratch, r, r.amplitude + r.uAmplitude * gauss(rng),
                    r.phase + r.uPhase * gauss(rng));
            if (!p.run(scratch).ok)
                continue; // the circles missed each other in this draw
            samples.push_back(outputs(scratch, p, values));
        }
        if (samples.size() < static_cast<std::size_t>(draws) / 2) {
            clear(); // too often no result at all: the spread says nothing
            return;
        }
        for (const auto &s : samples)
            for (std::size_t i = 0; i < m; ++i)
                mean[i] += s[i] / static_cast<double>(samples.size());
        for (const auto &s : samples)
            for (std::size_t i = 0; i < m; ++i)
                for (std::size_t j = 0; j < m; ++j)
                    cov[i * m + j] += (s[i] - mean[i]) * (s[j] - mean[j])
                        / static_cast<double>(samples.size() - 1);
    }

    // Whether the first order holds for an output: what it misses stays below a fifth of its
    // spread (against a Monte Carlo the spread then errs by a few per cent), and the spread is
    // finite and within the value rules' bounds.
    // A vector is judged whole (its two parts, count 2): a part alone can have almost no
    // spread in a direction the vector hardly moves in.
    const auto holds = [&](std::size_t k, std::size_t count) {
        double variance = 0.0, second = 0.0, size = 1.0;
        for (std::size_t j = k; j < k + count; ++j) {
            variance += std::max(0.0, cov[j * m + j]);
            second += curvature[j];
            size = std::max(size, std::abs(y0[j]));
        }
        const double spread = std::sqrt(variance);
        return std::isfinite(spread) && spread <= kMaxMagnitude
            && std::sqrt(second) <= 0.2 * spread + 1e-12 * size;
    };
    const auto drop = [&values](const QString &key) {
        if (values.get_value(key).isValid())
            values.set_value(key, QVariant());
    };

    // Back to magnitude and phase: the spread along the vector and across it.
    std::size_t i = 0;
    for (const VectorKeys &r : p.results) {
        if (r.phase.isEmpty()) {
            if (holds(i, 1)) {
                values.set_value(uKey(r.magnitude), std::sqrt(cov[i * m + i]));
                drop(largeKey(r.magnitude));
            } else {
                drop(uKey(r.magnitude));
                values.set_value(largeKey(r.magnitude), true);
            }
            ++i;
            continue;
        }
        if (!holds(i, 2)) {
            drop(uKey(r.magnitude));
            drop(uKey(r.phase));
            // Unknown, yet surely large: the operator is told so.
            values.set_value(largeKey(r.magnitude), true);
            i += 2;
            continue;
        }
        drop(largeKey(r.magnitude));
        const double re = y0[i], im = y0[i + 1];
        const double len = std::hypot(re, im);
        const double cxx = cov[i * m + i], cyy = cov[(i + 1) * m + i + 1], cxy = cov[i * m + i + 1];
        if (len > 0.0) {
            const double c = re / len, s = im / len;
            const double radial = c * c * cxx + 2 * c * s * cxy + s * s * cyy;
            const double across = s * s * cxx - 2 * c * s * cxy + c * c * cyy;
            values.set_value(uKey(r.magnitude), std::sqrt(std::max(0.0, radial)));
            // Beyond 180 degrees the direction is simply unknown.
            values.set_value(
                uKey(r.phase), std::min(180.0, toDegrees(std::sqrt(std::max(0.0, across)) / len)));
        } else {
            values.set_value(uKey(r.magnitude), std::sqrt(0.5 * (cxx + cyy)));
            values.set_value(uKey(r.phase), QVariant()); // no direction to be uncertain about
        }
        i += 2;
    }
    // The residual is a vector about zero with the covariance found: its length lies between
    // the 5 % and 95 % points of that distribution (a Rayleigh one for a round spread; for an
    // elongated one the mean variance stands in for both axes).
    for (const Residual &r : p.residuals) {
        // The control run that will show the residual is a reading of its own: its noise, taken
        // as that of the vibration reading (additive, the same in every direction), adds in.
        const double own = uncertaintyOf(values, r.vibration.magnitude);
        const double sigma2 = 0.5 * (cov[i * m + i] + cov[(i + 1) * m + i + 1])
            + (std::isfinite(own) ? own * own : 0.0);
        const double sigma = std::sqrt(std::max(0.0, sigma2));
        if (!holds(i, 2) || !(sigma <= kMaxMagnitude)) {
            drop(lowKey(r.prefix));
            drop(highKey(r.prefix));
            i += 2;
            continue;
        }
        values.set_value(lowKey(r.prefix), sigma * std::sqrt(-2.0 * std::log(0.95)));
        values.set_value(highKey(r.prefix), sigma * std::sqrt(-2.0 * std::log(0.05)));
        i += 2;
    }
}

} // namespace velkord::session
