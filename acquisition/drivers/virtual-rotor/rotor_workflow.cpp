#include "drivers/virtual-rotor/rotor_workflow.h"

#include <QRegularExpression>
#include <QVariant>
#include <cmath>

namespace velkord::drivers::rotor_workflow {

namespace {

double value(const QJsonObject &o, const char *key)
{
    const double v = o.value(QLatin1String(key)).toVariant().toDouble();
    return std::isfinite(v) ? v : 0.0;
}

void add(QVector<weight> *out, int plane, double mass, double angle)
{
    if (mass != 0.0)
        out->append({ plane, mass, angle });
}

// The weight the operator typed as installed when its mass is positive, else the computed one.
void addInstalledOrComputed(QVector<weight> *out, int plane, const QJsonObject &o,
    const char *typedMass, const char *typedAngle, const char *computedMass,
    const char *computedAngle)
{
    if (value(o, typedMass) > 0.0)
        add(out, plane, value(o, typedMass), value(o, typedAngle));
    else
        add(out, plane, value(o, computedMass), value(o, computedAngle));
}

} // namespace

bool parseLabel(const QString &label, int *mode, int *step)
{
    static const QRegularExpression re(
        QStringLiteral("^(SINGLE|SINGLE_PHASE|DUAL_PHASE)_STEP_([0-9]+)$"));
    const QRegularExpressionMatch m = re.match(label.trimmed());
    if (!m.hasMatch())
        return false;
    const QString folder = m.captured(1);
    *mode = folder == QLatin1String("SINGLE") ? 0 : folder == QLatin1String("SINGLE_PHASE") ? 1 : 2;
    *step = m.captured(2).toInt();
    return true;
}

QVector<weight> weightsForRun(const QString &label, const QJsonObject &o)
{
    QVector<weight> w;
    int mode = 0, step = 0;
    if (!parseLabel(label, &mode, &step))
        return w;
    switch (mode) {
    case 0: // four-run method: one trial mass at 0°, 120°, 240°, then the correction
        if (step >= 3 && step <= 5)
            add(&w, 0, value(o, "step2_input_mass"), 120.0 * (step - 3));
        else if (step == 7)
            add(&w, 0, value(o, "step6_blnc_mass"), value(o, "step6_blnc_angel"));
        break;
    case 1:
        if (step == 3)
            add(&w, 0, value(o, "step2_input_mass"), value(o, "step2_input_angel"));
        else if (step == 5)
            addInstalledOrComputed(&w, 0, o, "step4_input_mass", "step4_input_phase",
                "step4_blnc_mass", "step4_blnc_phase");
        break;
    case 2: // each trial weight is removed before the next run
        if (step == 3)
            add(&w, 0, value(o, "step2_input_mass"), value(o, "step2_input_angel"));
        else if (step == 5)
            add(&w, 1, value(o, "step4_input_mass"), value(o, "step4_input_phase"));
        else if (step == 7) {
            addInstalledOrComputed(&w, 0, o, "step6_input_mass_1", "step6_input_angel_1",
                "step6_blnc_vibration_1", "step6_blnc_phase_1");
            addInstalledOrComputed(&w, 1, o, "step6_input_mass_2", "step6_input_angel_2",
                "step6_blnc_vibration_2", "step6_blnc_phase_2");
        }
        break;
    default:
        break;
    }
    return w;
}

} // namespace velkord::drivers::rotor_workflow
