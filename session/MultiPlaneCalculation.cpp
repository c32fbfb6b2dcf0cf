#include "MultiPlaneCalculation.h"

#include "InfluenceUncertainty.h"
#include "ValueCatalogue.h"
#include "ValueStore.h"
#include "VectorArithmetic.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace velkord::session {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("velkord::session", text);
}

QChar letter(int point)
{
    return QChar(char('a' + point));
}

QString step(int n)
{
    return QStringLiteral("step") + QString::number(n) + QLatin1Char('_');
}

Phasor readPhasor(const ValueStore &v, const QString &amplitude, const QString &phase)
{
    const Complex c = polarVector(v, amplitude, phase);
    return { c.re, c.im };
}

void writePhasor(ValueStore &v, const QString &amplitude, const QString &phase, Phasor z)
{
    writeVector(v, amplitude, phase, Complex { z.real(), z.imag() });
}

bool present(const ValueStore &v, const QString &key)
{
    const QVariant x = v.get_value(key);
    bool ok = false;
    return x.isValid() && !x.isNull() && std::isfinite(x.toDouble(&ok)) && ok;
}

} // namespace

namespace multiplane {

QString speedSuffix(int speed)
{
    return speed == 0 ? QString() : QStringLiteral("_s") + QString::number(speed + 1);
}

QString initialVibration(int point, int speed)
{
    return QStringLiteral("step1_vibration_") + letter(point) + QLatin1Char('0') + speedSuffix(speed);
}

QString initialPhase(int point, int speed)
{
    return QStringLiteral("step1_phase_") + letter(point) + QLatin1Char('0') + speedSuffix(speed);
}

QString trialMass(int plane)
{
    return step(2 * plane) + QStringLiteral("input_mass");
}

QString trialAngle(int plane)
{
    return step(2 * plane) + QStringLiteral("input_angel");
}

QString trialVibration(int plane, int point, int speed)
{
    return step(2 * plane + 1) + QStringLiteral("vibration_") + letter(point) + QString::number(plane)
        + speedSuffix(speed);
}

QString trialPhase(int plane, int point, int speed)
{
    return step(2 * plane + 1) + QStringLiteral("phase_") + letter(point) + QString::number(plane)
        + speedSuffix(speed);
}

QString coefficient(const MultiPlaneLayout &l, int plane, int point, int speed)
{
    return step(l.solutionStep()) + QStringLiteral("dci_") + letter(point) + QString::number(plane)
        + speedSuffix(speed);
}

QString coefficientPhase(const MultiPlaneLayout &l, int plane, int point, int speed)
{
    return step(l.solutionStep()) + QStringLiteral("dci_phase_") + letter(point)
        + QString::number(plane) + speedSuffix(speed);
}

QString weight(int n, int plane)
{
    return step(n) + QStringLiteral("blnc_vibration_") + QString::number(plane);
}

QString weightPhase(int n, int plane)
{
    return step(n) + QStringLiteral("blnc_phase_") + QString::number(plane);
}

QString residual(int n, int point, int speed)
{
    return step(n) + QStringLiteral("residual_") + letter(point) + speedSuffix(speed);
}

QString residualPhase(int n, int point, int speed)
{
    return step(n) + QStringLiteral("residual_phase_") + letter(point) + speedSuffix(speed);
}

QString controlVibration(const MultiPlaneLayout &l, int point, int speed)
{
    return step(l.controlStep()) + QStringLiteral("vibration_") + letter(point)
        + QStringLiteral("_result") + speedSuffix(speed);
}

QString controlPhase(const MultiPlaneLayout &l, int point, int speed)
{
    return step(l.controlStep()) + QStringLiteral("phase_") + letter(point)
        + QStringLiteral("_result") + speedSuffix(speed);
}

} // namespace multiplane

QString multiPlaneLayoutError(const MultiPlaneLayout &l)
{
    if (l.planes < 1 || l.planes > 8)
        return tr("Число плоскостей коррекции: от 1 до 8, а не %1.").arg(l.planes);
    if (l.points < 1 || l.points > 8)
        return tr("Число точек измерения: от 1 до 8, а не %1.").arg(l.points);
    if (l.speeds < 1 || l.speeds > 4)
        return tr("Число скоростей: от 1 до 4, а не %1.").arg(l.speeds);
    if (l.points * l.speeds < l.planes)
        return tr("Точек измерения на всех скоростях (%1 × %2) меньше, чем плоскостей (%3): "
                  "плоскости не разделить. Добавьте точки или скорости либо уберите плоскости.")
            .arg(l.points)
            .arg(l.speeds)
            .arg(l.planes);
    return QString();
}

MultiPlaneLayout multiPlaneLayout(const ValueStore &values, QString *message)
{
    MultiPlaneLayout l;
    const auto count = [&values](const char *key, int fallback) {
        const double x = values.get_double(QLatin1String(key), fallback);
        return std::isfinite(x) && x == std::floor(x) && std::abs(x) < 1e6 ? int(x) : -1;
    };
    l.planes = count("start_planes", 2);
    l.points = count("start_points", 2);
    l.speeds = count("start_speeds", 1);
    l.trialLeftOn = readFlag(values, QStringLiteral("flag_trial_left_on"));
    if (message)
        *message = multiPlaneLayoutError(l);
    return l;
}

InfluenceProblem multiPlaneProblem(
    const ValueStore &values, const MultiPlaneLayout &l, bool control, QString *message)
{
    using namespace multiplane;
    InfluenceProblem p;
    const int rows = l.rows();
    std::vector<Phasor> initial(static_cast<std::size_t>(rows));
    for (int s = 0; s < l.speeds; ++s)
        for (int m = 0; m < l.points; ++m)
            initial[std::size_t(s * l.points + m)]
                = readPhasor(values, initialVibration(m, s), initialPhase(m, s));
    p.coefficients.assign(std::size_t(rows), std::vector<Phasor>(std::size_t(l.planes)));
    for (int j = 1; j <= l.planes; ++j) {
        const double mass = values.get_double(trialMass(j), std::nan(""));
        if (!(std::isfinite(mass) && mass > 0.0)) {
            *message = tr("Масса пробного груза в плоскости %1 должна быть больше нуля.").arg(j);
            return {};
        }
        const Phasor trial = std::polar(mass, values.get_double(trialAngle(j), 0.0) * pi / 180.0);
        for (int s = 0; s < l.speeds; ++s)
            for (int m = 0; m < l.points; ++m) {
                const std::size_t r = std::size_t(s * l.points + m);
                if (!present(values, trialVibration(j, m, s))) {
                    *message = tr("Нет показания точки %1 пробного пуска плоскости %2.")
                                   .arg(QString(letter(m).toUpper()) + speedSuffix(s))
                                   .arg(j);
                    return {};
                }
                const Phasor v = readPhasor(values, trialVibration(j, m, s), trialPhase(j, m, s));
                // Left on, each trial run adds its weight to those before it: its own effect is
                // the change from the run before.
                const Phasor before = l.trialLeftOn && j > 1
                    ? readPhasor(values, trialVibration(j - 1, m, s), trialPhase(j - 1, m, s))
                    : initial[r];
                p.coefficients[r][std::size_t(j - 1)] = (v - before) / trial;
            }
    }
    p.initial = initial;
    if (control) {
        // What the control run reads is the vibration left; with the trial weights left on it
        // is still what the coefficients see from the same weights (those were in the solution).
        for (int s = 0; s < l.speeds; ++s)
            for (int m = 0; m < l.points; ++m)
                p.initial[std::size_t(s * l.points + m)]
                    = readPhasor(values, controlVibration(l, m, s), controlPhase(l, m, s));
    } else if (l.trialLeftOn) {
        // Every trial weight is still on the rotor: the correction is found against the
        // vibration of the last trial run and keeps them, so the weights written are the
        // total per plane less the trial weight already there.
        for (int s = 0; s < l.speeds; ++s)
            for (int m = 0; m < l.points; ++m)
                p.initial[std::size_t(s * l.points + m)] = readPhasor(
                    values, trialVibration(l.planes, m, s), trialPhase(l.planes, m, s));
    }
    if (readFlag(values, QStringLiteral("flag_minmax")))
        p.method = InfluenceMethod::MinMax;
    else
        p.regularization = std::max(0.0,
            values.get_double(
                QStringLiteral("step") + QString::number(l.solutionStep()) + QStringLiteral("_input_regularization"),
                0.0));
    return p;
}

static QString comparisonKey(const MultiPlaneLayout &l, const char *method, const QString &what)
{
    return QStringLiteral("step") + QString::number(l.solutionStep()) + QStringLiteral("_compare_")
        + QLatin1String(method) + QLatin1Char('_') + what;
}

static void writeMethodComparison(
    ValueStore &values, const MultiPlaneLayout &l, const InfluenceProblem &solved, double condition)
{
    const char *const methods[] = { "lsq", "tikhonov", "minmax" };
    const QString alphaKey = QStringLiteral("step") + QString::number(l.solutionStep())
        + QStringLiteral("_compare_regularization");
    const bool show = condition > dependentConditionLimit;
    double alpha = solved.method == InfluenceMethod::LeastSquares && solved.regularization > 0.0
        ? solved.regularization
        : 1.0 / dependentConditionLimit;
    for (int m = 0; m < 3; ++m) {
        InfluenceProblem q = solved;
        q.method = m == 2 ? InfluenceMethod::MinMax : InfluenceMethod::LeastSquares;
        q.regularization = m == 1 ? alpha : 0.0;
        const InfluenceSolution t = show ? solveInfluence(q) : InfluenceSolution {};
        const bool ok = show && t.ok;
        const auto put = [&](const QString &what, double x) {
            const QString key = comparisonKey(l, methods[m], what);
            if (ok && std::isfinite(x))
                values.set_value(key, x);
            else if (values.get_value(key).isValid())
                values.set_value(key, QVariant());
        };
        double total = 0.0;
        for (int j = 1; j <= l.planes; ++j) {
            const Phasor w = ok ? t.weights[std::size_t(j - 1)] : Phasor();
            total += std::abs(w);
            double angle = std::arg(w) * 180.0 / pi;
            if (angle < 0.0)
                angle += 360.0;
            put(QStringLiteral("mass_") + QString::number(j), std::abs(w));
            put(QStringLiteral("angle_") + QString::number(j), angle);
        }
        put(QStringLiteral("total_mass"), total);
        put(QStringLiteral("largest"), ok ? t.largestResidual : std::nan(""));
        put(QStringLiteral("rms"), ok ? t.rmsResidual : std::nan(""));
    }
    if (show)
        values.set_value(alphaKey, alpha);
    else if (values.get_value(alphaKey).isValid())
        values.set_value(alphaKey, QVariant());
}

CalculationResult multiPlaneCalculation(ValueStore &values, bool control)
{
    using namespace multiplane;
    QString message;
    const MultiPlaneLayout l = multiPlaneLayout(values, &message);
    if (!message.isEmpty())
        return { false, message };
    const InfluenceProblem p = multiPlaneProblem(values, l, false, &message);
    if (!message.isEmpty())
        return { false, message };
    const InfluenceSolution s = solveInfluence(p);
    if (!s.ok)
        return { false, s.message };
    if (std::isinf(s.conditioning.condition) && p.regularization == 0.0
        && p.method == InfluenceMethod::LeastSquares) {
        QStringList planes;
        for (int j : s.conditioning.dependent)
            planes << QString::number(j + 1);
        return { false,
            tr("Плоскости %1 действуют на вибрацию во всех точках одинаково: их грузы не "
               "разделить. Уберите одну из этих плоскостей, добавьте точку или скорость, где они "
               "различаются, или задайте регуляризацию.")
                .arg(planes.join(QStringLiteral(", "))) };
    }
    const int k = l.solutionStep();
    const QString prefix = QStringLiteral("step") + QString::number(k) + QLatin1Char('_');
    for (int sp = 0; sp < l.speeds; ++sp)
        for (int m = 0; m < l.points; ++m) {
            const std::size_t r = std::size_t(sp * l.points + m);
            for (int j = 1; j <= l.planes; ++j)
                writePhasor(values, coefficient(l, j, m, sp), coefficientPhase(l, j, m, sp),
                    p.coefficients[r][std::size_t(j - 1)]);
            writePhasor(values, residual(k, m, sp), residualPhase(k, m, sp), s.residual[r]);
        }
    // The unbalance each weight corrects, g·mm, as the two-plane method writes it.
    const auto unbalances = [&values, &l](int n, const std::vector<Phasor> &w) {
        const double r = values.get_double(QStringLiteral("start_radius_weigth"), 0.0);
        double sum = 0.0;
        for (int j = 1; j <= l.planes; ++j) {
            const double u = r * std::abs(w[std::size_t(j - 1)]);
            values.set_value(QStringLiteral("step") + QString::number(n)
                    + QStringLiteral("_disblnc_residual_") + QString::number(j),
                u);
            sum += u;
        }
        values.set_value(
            QStringLiteral("step") + QString::number(n) + QStringLiteral("_disblnc_residual_summ"), sum);
    };
    unbalances(k, s.weights);
    for (int j = 1; j <= l.planes; ++j) {
        writePhasor(values, weight(k, j), weightPhase(k, j), s.weights[std::size_t(j - 1)]);
        values.set_value(prefix + QStringLiteral("dependence_") + QString::number(j),
            s.conditioning.condition > dependentConditionLimit
                ? s.conditioning.dependentShare[std::size_t(j - 1)]
                : 0.0);
        values.set_value(prefix + QStringLiteral("singular_") + QString::number(j),
            s.conditioning.singular[std::size_t(j - 1)]);
    }
    // An infinite condition (planes exactly one, solved only by regularisation) is stored as
    // 1e16, beyond what double precision tells apart: JSON has no infinity.
    values.set_value(prefix + QStringLiteral("condition"), std::min(s.conditioning.condition, 1e16));
    values.set_value(prefix + QStringLiteral("largest_residual"), s.largestResidual);

    writeMethodComparison(values, l, p, s.conditioning.condition);

    bool controlled = false;
    for (int sp = 0; control && sp < l.speeds; ++sp)
        for (int m = 0; m < l.points; ++m)
            controlled = controlled || present(values, controlVibration(l, m, sp));
    // A control run that was skipped leaves no correction behind, not one of zero.
    if (controlled) {
        const InfluenceProblem c = multiPlaneProblem(values, l, true, &message);
        if (!message.isEmpty())
            return { false, message };
        const InfluenceSolution t = solveInfluence(c);
        if (!t.ok)
            return { false, t.message };
        for (int j = 1; j <= l.planes; ++j)
            writePhasor(values, weight(l.controlStep(), j), weightPhase(l.controlStep(), j),
                t.weights[std::size_t(j - 1)]);
        unbalances(l.controlStep(), t.weights);
        for (int sp = 0; sp < l.speeds; ++sp)
            for (int m = 0; m < l.points; ++m) {
                const std::size_t r = std::size_t(sp * l.points + m);
                writePhasor(values, residual(l.controlStep(), m, sp),
                    residualPhase(l.controlStep(), m, sp), t.residual[r]);
            }
    }
    return { true, QString() };
}

namespace {

double uncertaintyOf(const ValueStore &v, const QString &key)
{
    const QVariant u = v.get_value(spreadKey(key));
    bool ok = false;
    const double x = u.isValid() && !u.isNull() ? u.toDouble(&ok) : std::nan("");
    return ok && std::isfinite(x) && x >= 0.0 ? x : std::nan("");
}

// Adds c·(the 2-vector of reading `from`) to parameter `to` in the real Jacobian.
void addComplex(std::vector<double> &jac, std::size_t columns, std::size_t to, std::size_t from, Phasor c)
{
    jac[(2 * to) * columns + 2 * from] += c.real();
    jac[(2 * to) * columns + 2 * from + 1] -= c.imag();
    jac[(2 * to + 1) * columns + 2 * from] += c.imag();
    jac[(2 * to + 1) * columns + 2 * from + 1] += c.real();
}

} // namespace

void writeMultiPlaneUncertainties(ValueStore &values, int draws)
{
    using namespace multiplane;
    QString message;
    const MultiPlaneLayout l = multiPlaneLayout(values, &message);
    if (!message.isEmpty())
        return;
    const int k = l.solutionStep();
    const int rows = l.rows();
    const auto clear = [&] {
        for (int j = 1; j <= l.planes; ++j)
            for (const QString &key : { weight(k, j), weightPhase(k, j) })
                if (values.get_value(spreadKey(key)).isValid())
                    values.set_value(spreadKey(key), QVariant());
        for (int sp = 0; sp < l.speeds; ++sp)
            for (int m = 0; m < l.points; ++m)
                for (const QString &end : { lowKey(residual(k, m, sp)), highKey(residual(k, m, sp)) })
                    if (values.get_value(end).isValid())
                        values.set_value(end, QVariant());
    };
    const InfluenceProblem problem = multiPlaneProblem(values, l, false, &message);
    if (!message.isEmpty()) {
        clear();
        return;
    }
    const InfluenceSolution solution = solveInfluence(problem);
    if (!solution.ok) {
        clear();
        return;
    }
    // Readings: run 0 (initial) then run j of each plane, row by row.
    std::vector<Phasor> readings;
    std::vector<double> ua, up;
    bool unknown = false;
    for (int run = 0; run <= l.planes; ++run)
        for (int sp = 0; sp < l.speeds; ++sp)
            for (int m = 0; m < l.points; ++m) {
                const QString a = run == 0 ? initialVibration(m, sp) : trialVibration(run, m, sp);
                const QString p = run == 0 ? initialPhase(m, sp) : trialPhase(run, m, sp);
                readings.push_back(readPhasor(values, a, p));
                ua.push_back(uncertaintyOf(values, a));
                up.push_back(uncertaintyOf(values, p));
                unknown = unknown || std::isnan(ua.back()) || std::isnan(up.back());
            }
    if (unknown) {
        clear();
        return;
    }
    const std::size_t nr = readings.size();
    std::vector<double> cv(4 * nr * nr, 0.0);
    addPolarCovariance(cv, 2 * nr, 0, readings, ua, up);
    // Parameters: e_r then A_rj, each a linear function of the readings.
    const std::size_t np = influenceParameterCount(problem);
    const std::size_t cols = 2 * nr;
    std::vector<double> jac(np * cols, 0.0);
    const auto index = [&](int run, int r) { return std::size_t(run * rows + r); };
    for (int r = 0; r < rows; ++r) {
        addComplex(jac, cols, std::size_t(r), index(l.trialLeftOn ? l.planes : 0, r), 1.0);
        for (int j = 1; j <= l.planes; ++j) {
            const double mass = values.get_double(trialMass(j), 1.0);
            const Phasor inverse = 1.0 / std::polar(mass, values.get_double(trialAngle(j), 0.0) * pi / 180.0);
            const std::size_t param = std::size_t(rows + r * l.planes + (j - 1));
            addComplex(jac, cols, param, index(j, r), inverse);
            addComplex(jac, cols, param, index(l.trialLeftOn && j > 1 ? j - 1 : 0, r), -inverse);
        }
    }
    std::vector<double> cp(np * np, 0.0);
    for (std::size_t a = 0; a < np; ++a)
        for (std::size_t b = 0; b < np; ++b) {
            double sum = 0.0;
            for (std::size_t x = 0; x < cols; ++x) {
                const double ja = jac[a * cols + x];
                if (ja == 0.0)
                    continue;
                for (std::size_t y = 0; y < cols; ++y)
                    sum += ja * cv[x * cols + y] * jac[b * cols + y];
            }
            cp[a * np + b] = sum;
        }
    std::vector<double> control;
    for (int r = 0; r < rows; ++r)
        control.push_back(ua[std::size_t(r)]);
    const InfluenceUncertainty u = propagateInfluenceUncertainty(problem, solution, cp, control, draws);
    if (!u.ok) {
        clear();
        return;
    }
    for (int j = 1; j <= l.planes; ++j) {
        values.set_value(spreadKey(weight(k, j)), u.weights[std::size_t(j - 1)].magnitude);
        const double ph = u.weights[std::size_t(j - 1)].phaseDegrees;
        values.set_value(spreadKey(weightPhase(k, j)), std::isfinite(ph) ? QVariant(ph) : QVariant());
    }
    for (int sp = 0; sp < l.speeds; ++sp)
        for (int m = 0; m < l.points; ++m) {
            const std::size_t r = std::size_t(sp * l.points + m);
            values.set_value(lowKey(residual(k, m, sp)), u.residualLow[r]);
            values.set_value(highKey(residual(k, m, sp)), u.residualHigh[r]);
        }
}

} // namespace velkord::session
