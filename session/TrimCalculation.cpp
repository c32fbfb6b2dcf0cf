#include "TrimCalculation.h"

#include "Calculation.h"
#include "ValueCatalogue.h"
#include "ValueStore.h"

#include <QPair>
#include <QVariant>
#include <QVector>
#include <cmath>

namespace velkord::session {

namespace {

constexpr double kPi = 3.141592653589793;

double number(const ValueStore &values, const QString &key)
{
    const QVariant v = values.get_value(key);
    bool ok = false;
    const double x = v.isValid() && !v.isNull() ? v.toDouble(&ok) : std::nan("");
    return ok ? x : std::nan("");
}

QVector<QPair<QString, QString>> initialKeys(int mode)
{
    if (mode == 2) {
        return { { QStringLiteral("step1_vibration_a0"), QStringLiteral("step1_phase_a0") },
            { QStringLiteral("step1_vibration_b0"), QStringLiteral("step1_phase_b0") } };
    }
    return { { QStringLiteral("step1_vibration_a0"), QStringLiteral("step1_phase_a0") } };
}

QVector<QPair<QString, QString>> correctionKeys(int mode)
{
    if (mode == 2) {
        return { { QStringLiteral("step6_blnc_vibration_1"), QStringLiteral("step6_blnc_phase_1") },
            { QStringLiteral("step6_blnc_vibration_2"), QStringLiteral("step6_blnc_phase_2") } };
    }
    return { { QStringLiteral("step4_blnc_mass"), QStringLiteral("step4_blnc_phase") } };
}

QStringList residualPrefixes(int mode)
{
    if (mode == 2)
        return { QStringLiteral("step6_residual_a"), QStringLiteral("step6_residual_b") };
    return { QStringLiteral("step4_residual") };
}

QString u(const QString &key)
{
    return spreadKey(key);
}

} // namespace

bool isTrimResearch(const ValueStore &values)
{
    return velkord::session::readFlag(values, QStringLiteral("flag_trim_balancing"));
}

QVector<QPair<QString, QString>> coefficientKeys(int mode)
{
    if (mode == 2) {
        // a1, a2 (point A, planes 1 and 2), then b1, b2.
        return { { QStringLiteral("step6_dci_a1"), QStringLiteral("step6_dci_phase_a1") },
            { QStringLiteral("step6_dci_a2"), QStringLiteral("step6_dci_phase_a2") },
            { QStringLiteral("step6_dci_b1"), QStringLiteral("step6_dci_phase_b1") },
            { QStringLiteral("step6_dci_b2"), QStringLiteral("step6_dci_phase_b2") } };
    }
    return { { QStringLiteral("step4_dci"), QStringLiteral("step4_dci_phase") } };
}

TrimInput trimInputOf(int mode, const ValueStore &values)
{
    TrimInput in;
    in.planes = mode == 2 ? 2 : 1;
    for (const auto &k : initialKeys(mode)) {
        const Phasor v = phasor(number(values, k.first), number(values, k.second));
        in.initial.push_back(v);
        in.initialCovariance.push_back(
            readingCovariance(v, number(values, u(k.first)), number(values, u(k.second))));
    }
    for (const auto &k : coefficientKeys(mode)) {
        const Phasor c = phasor(number(values, k.first), number(values, k.second));
        const double au = number(values, u(k.first)), pu = number(values, u(k.second));
        CoefficientEstimate e;
        e.re = c.real();
        e.im = c.imag();
        if (std::isfinite(au) && std::isfinite(pu)) {
            const PartCovariance cov = readingCovariance(c, au, pu);
            e.covRe = cov.re;
            e.covReIm = cov.reIm;
            e.covIm = cov.im;
        }
        in.coefficients.push_back(e);
    }
    return in;
}

void writeTrimUncertainties(int mode, ValueStore &values)
{
    const auto corrections = correctionKeys(mode);
    const QStringList residuals = residualPrefixes(mode);
    const auto clear = [&] {
        for (const auto &k : corrections) {
            values.set_value(u(k.first), QVariant());
            values.set_value(u(k.second), QVariant());
        }
        for (const QString &p : residuals) {
            values.set_value(lowKey(p), QVariant());
            values.set_value(highKey(p), QVariant());
        }
    };
    const TrimInput in = trimInputOf(mode, values);
    bool readingsKnown = true;
    for (const auto &k : initialKeys(mode))
        readingsKnown = readingsKnown && std::isfinite(number(values, u(k.first)))
            && std::isfinite(number(values, u(k.second)));
    const TrimResult r = trimCorrection(in);
    if (!r.ok || !r.uncertaintyKnown || !readingsKnown) {
        clear(); // unknown, never ± 0
        return;
    }
    for (int j = 0; j < corrections.size(); ++j) {
        const Phasor w = r.correction[j];
        const PartCovariance &c = r.correctionCovariance[j];
        const double len = std::abs(w);
        if (len > 0.0) {
            const double cs = w.real() / len, sn = w.imag() / len;
            const double radial = cs * cs * c.re + 2 * cs * sn * c.reIm + sn * sn * c.im;
            const double across = sn * sn * c.re - 2 * cs * sn * c.reIm + cs * cs * c.im;
            values.set_value(u(corrections[j].first), std::sqrt(std::max(0.0, radial)));
            values.set_value(u(corrections[j].second),
                std::min(180.0, std::sqrt(std::max(0.0, across)) / len * 180.0 / kPi));
        } else {
            values.set_value(u(corrections[j].first), std::sqrt(0.5 * (c.re + c.im)));
            values.set_value(u(corrections[j].second), QVariant());
        }
    }
    for (int p = 0; p < residuals.size(); ++p) {
        values.set_value(lowKey(residuals[p]), r.residualLow[p]);
        values.set_value(highKey(residuals[p]), r.residualHigh[p]);
    }
}

} // namespace velkord::session
