#include "RunVerdict.h"

#include "ValueCatalogue.h"
#include "Workflow.h"
#include "devices/RunFindingText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLocale>
#include <QSettings>
#include <cmath>

namespace velkord::device {

namespace {

using dsp::RunCause;
using dsp::RunFinding;

struct LimitKey
{
    const char *key;
    double min, max;
    const char *caption;
};
// The speed limits' keys, bounds and names in the messages.
const LimitKey kLimitKeys[] = {
    { "speed_tolerance_typed_percent", 1.0, 50.0,
        QT_TRANSLATE_NOOP("velkord::device::SpeedLimits", "допуск частоты вращения от заданной") },
    { "speed_tolerance_initial_percent", 0.2, 20.0,
        QT_TRANSLATE_NOOP(
            "velkord::device::SpeedLimits", "допуск частоты вращения от начального пуска") },
    { "speed_trend_limit_percent_per_second", 0.05, 10.0,
        QT_TRANSLATE_NOOP(
            "velkord::device::SpeedLimits", "допустимое изменение частоты вращения за секунду") },
};

const LimitKey *limitKey(const QString &key)
{
    for (const LimitKey &k : kLimitKeys)
        if (key == QLatin1String(k.key))
            return &k;
    return nullptr;
}

double setting(const QSettings *settings, const char *key, double fallback)
{
    bool ok = false;
    const double v = settings ? settings->value(QLatin1String(key)).toDouble(&ok) : 0.0;
    const LimitKey *k = limitKey(QLatin1String(key));
    return ok && std::isfinite(v) && k && v >= k->min && v <= k->max ? v : fallback;
}

bool marksCount(RunCause c)
{
    return c == RunCause::NoMarks || c == RunCause::MarksLost || c == RunCause::MarksDoubled
        || c == RunCause::SpeedTrend || c == RunCause::SpeedUnstable;
}

double number(const QJsonValue &v)
{
    return v.isDouble() && std::isfinite(v.toDouble()) ? v.toDouble()
                                                       : std::numeric_limits<double>::quiet_NaN();
}

// A reading of a step that carries an uncertainty partner: the 1x amplitudes and phases.
// A run's reading that carries its uncertainty (amplitude or phase, at any point and speed).
bool isReading(const QString &key)
{
    const velkord::session::ValueInfo info = velkord::session::describe(key);
    return info.role == velkord::session::Role::Reading && (info.partners & velkord::session::Spread);
}

} // namespace

SpeedLimits SpeedLimits::fromSettings(const QSettings *settings)
{
    SpeedLimits l;
    l.typedPercent = setting(settings, "speed_tolerance_typed_percent", l.typedPercent);
    l.initialPercent = setting(settings, "speed_tolerance_initial_percent", l.initialPercent);
    l.trendPercentPerSecond
        = setting(settings, "speed_trend_limit_percent_per_second", l.trendPercentPerSecond);
    return l;
}

void SpeedLimits::writeDefaults(QSettings *settings)
{
    const SpeedLimits l;
    const std::pair<const char *, double> defaults[] = {
        { "speed_tolerance_typed_percent", l.typedPercent },
        { "speed_tolerance_initial_percent", l.initialPercent },
        { "speed_trend_limit_percent_per_second", l.trendPercentPerSecond },
    };
    for (const auto &[key, value] : defaults) {
        if (!settings->contains(QLatin1String(key)))
            settings->setValue(QLatin1String(key), value);
    }
}

std::pair<double, double> SpeedLimits::bounds(const QString &key)
{
    const LimitKey *k = limitKey(key);
    return k ? std::make_pair(k->min, k->max) : std::make_pair(0.0, 0.0);
}

QString SpeedLimits::problem(const QString &key, const QVariant &value)
{
    const LimitKey *k = limitKey(key);
    if (!k)
        return QString();
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (ok && std::isfinite(v) && v >= k->min && v <= k->max)
        return QString();
    const char *context = "velkord::device::SpeedLimits";
    return QCoreApplication::translate(
        context, "Неверное значение «%2» для параметра «%1»: допустимо от %3 до %4.")
        .arg(QCoreApplication::translate(context, k->caption), value.toString(),
            QLocale().toString(k->min), QLocale().toString(k->max));
}

std::vector<RunFinding> judgeRun(int mode, int operation, const QJsonObject &result,
    const QJsonObject &options, const dsp::RunChecker *checks, const SpeedLimits &limits)
{
    std::vector<RunFinding> found;
    // Without a tachometer (the method without phase) the marks and the speed are not measured.
    const bool tachometer = mode != WorkflowTable::SinglePlane;
    const QJsonObject data = result.value(QStringLiteral("research_data")).toObject();
    const QString step = QStringLiteral("step%1_").arg(operation);

    if (checks) {
        for (const RunFinding &f : checks->findings()) {
            if (f.cause == RunCause::SpeedTrend)
                continue; // judged below against the setting
            if (!tachometer && (marksCount(f.cause) || f.channel == "tacho"))
                continue;
            found.push_back(f);
        }
    }
    const auto has = [&found](RunCause c) {
        return std::any_of(found.cbegin(), found.cend(),
            [c](const RunFinding &f) { return f.cause == c; });
    };
    const bool marksWrong
        = has(RunCause::NoMarks) || has(RunCause::MarksLost) || has(RunCause::MarksDoubled);

    if (tachometer && checks && !marksWrong) {
        const double trend = checks->trendPercentPerSecond();
        if (std::abs(trend) > limits.trendPercentPerSecond)
            found.push_back({ RunCause::SpeedTrend, "", trend, limits.trendPercentPerSecond, 1 });
    }

    // The speed the reading was taken at: the script's, else the marks'.
    double hz = number(data.value(step + QStringLiteral("freq")));
    if (!(hz > 0.0) && checks)
        hz = checks->meanHz();
    if (tachometer && hz > 0.0 && !marksWrong) {
        const double rpm = 60.0 * hz;
        const double typed = number(options.value(QStringLiteral("start_speed")));
        if (typed > 0.0 && 100.0 * std::abs(rpm - typed) / typed > limits.typedPercent) {
            RunFinding f { RunCause::SpeedOffTyped, "", rpm, limits.typedPercent, 1 };
            f.reference = typed;
            found.push_back(f);
        }
        // Influence coefficients hold at one speed: every later run at the initial run's.
        const double initialHz = number(options.value(QStringLiteral("step1_freq")));
        if (operation != 1 && initialHz > 0.0
            && 100.0 * std::abs(hz - initialHz) / initialHz > limits.initialPercent) {
            RunFinding f { RunCause::SpeedOffInitial, "", rpm, limits.initialPercent, 1 };
            f.reference = 60.0 * initialHz;
            found.push_back(f);
        }
    }

    // A script that reports uncertainties reports one with every reading; an older script that
    // reports none is taken as it always was.
    bool reportsUncertainty = false;
    for (auto it = data.constBegin(); it != data.constEnd(); ++it)
        reportsUncertainty = reportsUncertainty
            || velkord::session::describe(it.key()).partnerKind == velkord::session::Spread;
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        if (!isReading(it.key()))
            continue;
        const QJsonValue u = data.value(velkord::session::spreadKey(it.key()));
        const bool missing = reportsUncertainty && (u.isUndefined() || u.isNull());
        const bool broken = u.isDouble() && !(std::isfinite(u.toDouble()) && u.toDouble() >= 0.0);
        if (missing || broken)
            found.push_back({ RunCause::NoUncertainty, it.key().toStdString() });
    }

    // The tracker's word on the tones beside the orders: "run_checks": {"separation": [{reading,
    // separable, frequency, capture_needed_s, interference_hz}]}.
    const QJsonArray separation = result.value(QStringLiteral("run_checks"))
                                      .toObject()
                                      .value(QStringLiteral("separation"))
                                      .toArray();
    for (const QJsonValue &v : separation) {
        const QJsonObject s = v.toObject();
        if (s.value(QStringLiteral("separable")).toBool(true))
            continue;
        // With marks lost or doubled the tracked order is no 1x: its separation says nothing.
        if (marksWrong)
            continue;
        // A rotation on a mains line (3000 rpm on 50 Hz) where no hum was seen: the capture
        // cannot tell whether hum is in the reading, and a wrong reading becomes a wrong weight,
        // so it refuses (the operator may keep it). Signals that never passed a real input in
        // volts (a simulated rig, a recording of one) carry no mains.
        const bool coincident = s.value(QStringLiteral("coincident")).toBool(false);
        if (coincident && !(checks && checks->settings().levelsKnown))
            continue;
        // Without a capture that would separate them (absent or not a number) the advice is
        // another speed.
        RunFinding f { RunCause::NotSeparable, s.value(QStringLiteral("reading")).toString().toStdString(),
            number(s.value(QStringLiteral("frequency"))),
            number(s.value(QStringLiteral("capture_needed_s"))), 1 };
        f.reference = number(s.value(QStringLiteral("interference_hz")));
        f.apartHz = number(s.value(QStringLiteral("apart_hz")));
        f.coincident = coincident;
        found.push_back(f);
    }
    return found;
}

QVariantList describe(const std::vector<RunFinding> &findings)
{
    QVariantList out;
    for (const RunFinding &f : findings) {
        out.append(QVariantMap { { QStringLiteral("cause"), QString::fromLatin1(dsp::causeName(f.cause)) },
            { QStringLiteral("message"), devices::findingMessage(f) },
            { QStringLiteral("advice"), devices::findingAdvice(f) } });
    }
    return out;
}

QString doubtfulKey(int operation)
{
    return QStringLiteral("step%1_doubtful").arg(operation);
}

QStringList causeNames(const QVariantList &described)
{
    QStringList names;
    for (const QVariant &v : described) {
        const QString name = v.toMap().value(QStringLiteral("cause")).toString();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

} // namespace velkord::device
