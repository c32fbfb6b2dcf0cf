#include "ResearchSummary.h"

#include "DoubtfulReadings.h"
#include "JobIdentity.h"
#include "PlaneTolerance.h"
#include <QHash>
#include <QRegularExpression>

#include "Calculation.h"
#include "DiscretePlacement.h"
#include "MultiPlaneCalculation.h"
#include "TrimLoop.h"
#include "ValueCatalogue.h"
#include "ValueStore.h"
#include "Verdicts.h"
#include "WeightTools.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>

namespace velkord::report {

namespace {

// One run of a method: the keys of its readings and of the weights fitted for it. A weight
// of the four-run method stands at a fixed angle instead of a stored one.
struct Weight
{
    const char *mass;
    const char *angle;
    double fixedAngle;
    const char *plane;
};

struct RunSpec
{
    const char *label;
    const char *amplitudeA, *phaseA, *amplitudeB, *phaseB;
    const char *frequency;
    const char *rmsA, *rmsB;
    Weight weights[2];
};

constexpr Weight none { nullptr, nullptr, 0.0, nullptr };

const RunSpec fourRunRuns[] = {
    { QT_TRANSLATE_NOOP("ResearchSummary", "Начальный пуск (А0)"), "step1_vibration_a0", nullptr,
        nullptr, nullptr, "step1_freq", "step1_rms_a0", nullptr, { none, none } },
    { QT_TRANSLATE_NOOP("ResearchSummary", "Пробный пуск 1 (А1)"), "step3_vibration_a1", nullptr,
        nullptr, nullptr, "step3_freq", "step3_rms_a1", nullptr,
        { { "step2_input_mass", nullptr, 0.0, nullptr }, none } },
    { QT_TRANSLATE_NOOP("ResearchSummary", "Пробный пуск 2 (А2)"), "step4_vibration_a2", nullptr,
        nullptr, nullptr, "step4_freq", "step4_rms_a2", nullptr,
        { { "step2_input_mass", nullptr, 120.0, nullptr }, none } },
    { QT_TRANSLATE_NOOP("ResearchSummary", "Пробный пуск 3 (А3)"), "step5_vibration_a3", nullptr,
        nullptr, nullptr, "step5_freq", "step5_rms_a3", nullptr,
        { { "step2_input_mass", nullptr, 240.0, nullptr }, none } },
    { QT_TRANSLATE_NOOP("ResearchSummary", "Контрольный пуск"), "step7_vibration_result", nullptr,
        nullptr, nullptr, "step7_freq", "step7_rms_result", nullptr, { none, none } },
};

const RunSpec onePlaneRuns[] = {
    { QT_TRANSLATE_NOOP("ResearchSummary", "Начальный пуск (А0)"), "step1_vibration_a0",
        "step1_phase_a0", nullptr, nullptr, "step1_freq", "step1_rms_a0", nullptr, { none, none } },
    { QT_TRANSLATE_NOOP("ResearchSummary", "Пробный пуск (А1)"), "step3_vibration_a1",
        "step3_phase_a1", nullptr, nullptr, "step3_freq", "step3_rms_a1", nullptr,
        { { "step2_input_mass", "step2_input_angel", 0.0, nullptr }, none } },
    { QT_TRANSLATE_NOOP("ResearchSummary", "Контрольный пуск"), "step5_vibration_result",
        "step5_phase_result", nullptr, nullptr, "step5_freq", "step5_rms_result", nullptr,
        { { "step4_input_mass", "step4_input_phase", 0.0, nullptr }, none } },
};

const RunSpec twoPlaneRuns[] = {
    { QT_TRANSLATE_NOOP("ResearchSummary", "Начальный пуск (А0, B0)"), "step1_vibration_a0",
        "step1_phase_a0", "step1_vibration_b0", "step1_phase_b0", "step1_freq", "step1_rms_a0",
        "step1_rms_b0", { none, none } },
    { QT_TRANSLATE_NOOP("ResearchSummary", "Пробный пуск 1 (А1, B1)"), "step3_vibration_a1",
        "step3_phase_a1", "step3_vibration_b1", "step3_phase_b1", "step3_freq", "step3_rms_a1",
        "step3_rms_b1", { { "step2_input_mass", "step2_input_angel", 0.0, "1" }, none } },
    { QT_TRANSLATE_NOOP("ResearchSummary", "Пробный пуск 2 (А2, B2)"), "step5_vibration_a2",
        "step5_phase_a2", "step5_vibration_b2", "step5_phase_b2", "step5_freq", "step5_rms_a2",
        "step5_rms_b2", { { "step4_input_mass", "step4_input_phase", 0.0, "2" }, none } },
    { QT_TRANSLATE_NOOP("ResearchSummary", "Контрольный пуск"), "step7_vibration_a_result",
        "step7_phase_a_result", "step7_vibration_b_result", "step7_phase_b_result", "step7_freq",
        "step7_rms_a_result", "step7_rms_b_result",
        { { "step6_input_mass_1", "step6_input_angel_1", 0.0, "1" },
            { "step6_input_mass_2", "step6_input_angel_2", 0.0, "2" } } },
};

// Decimals of the report in the stored units: masses to 0.01 g, angles to 0.1°, vibration to
// 0.001 mm/s, imbalances to 0.1 g·mm, speeds to 1 rpm. With a decimal point.
QString plainNumber(double value, int decimals)
{
    // A value that rounds to zero from below is shown as zero, not "-0.00".
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0.0;
    return QString::number(value, 'f', decimals);
}

// The standard uncertainty stored beside a value (key_u), or NaN when it is unknown.
double uncertainty(const QVariantMap &values, const QString &key)
{
    const QVariant u = values.value(key + QStringLiteral("_u"));
    const double x = u.typeId() == QMetaType::Double ? u.toDouble() : std::nan("");
    return std::isfinite(x) && x >= 0.0 ? x : std::nan("");
}

double numberOf(const QVariantMap &values, const QString &key, double fallback = 0.0)
{
    const QVariant v = values.value(key);
    return v.typeId() == QMetaType::Double ? v.toDouble() : fallback;
}

const QString imbalanceKey = QStringLiteral("start_acceptable_residual_imbalance");
const QString angleKey = QStringLiteral("angle");

} // namespace

QString ResearchSummary::languageDecimalPoint()
{
    return tr(",", "decimal separator");
}

QString ResearchSummary::number(double value, int decimals) const
{
    QString text = plainNumber(value, decimals);
    if (decimalPoint != QLatin1String("."))
        text.replace(QLatin1Char('.'), decimalPoint);
    return text;
}

QString ResearchSummary::significant(double value, int digits) const
{
    if (!std::isfinite(value))
        return QStringLiteral("—");
    if (value == 0.0)
        return QStringLiteral("0");
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    int decimals = std::max(0, digits - 1 - magnitude);
    // Rounding may carry into the next decade (9.996 reads 10.0, not 9.996's 10.00).
    const double rounded = plainNumber(value, decimals).toDouble();
    if (rounded != 0.0 && int(std::floor(std::log10(std::fabs(rounded)))) > magnitude)
        decimals = std::max(0, decimals - 1);
    return number(value, std::min(decimals, 12));
}

QString ResearchSummary::percent(double share) const
{
    return tr("%1 %").arg(number(share * 100.0, 1));
}

int ResearchSummary::decimalsOf(const QString &key, int decimals) const
{
    const velkord::session::Kind kind = velkord::session::kindOf(key);
    if (kind == velkord::session::Kind::Plain || kind == velkord::session::Kind::Angle)
        return decimals;
    // As many decimals more as one shown unit holds powers of ten of the stored one: an inch
    // (25.4 mm) one more, a kilogram three, a micrometre peak-to-peak at 50 Hz (0.11 mm/s)
    // one fewer.
    const auto one = velkord::session::fromDisplay(key, 1.0, display, values);
    if (!one || !(*one > 0.0) || !std::isfinite(*one))
        return decimals;
    return std::clamp(decimals + int(std::lround(std::log10(*one))), 0, 8);
}

QString ResearchSummary::unitOf(const QString &key) const
{
    return velkord::session::reportUnitTextOf(key, display);
}

QString ResearchSummary::numberText(const QString &key, double shownValue, int decimals) const
{
    int shownDecimals = decimalsOf(key, decimals);
    // A small value keeps two significant digits: 0.00137 mm/s reads 0.0014, never 0.001.
    if (shownValue != 0.0 && std::isfinite(shownValue)
        && std::fabs(shownValue) < std::pow(10.0, 1 - shownDecimals)) {
        const int magnitude = int(std::floor(std::log10(std::fabs(shownValue))));
        shownDecimals = std::min(8, std::max(shownDecimals, 1 - magnitude));
    }
    return number(shownValue, shownDecimals);
}

// " ± 0.40" with the value's decimals, or nothing when the uncertainty is unknown or zero (a
// typed 0, whose share of a percentage says nothing); a spread below the last decimal shown
// (a steady simulator) reads " ± < 0.01", never as zero.
QString ResearchSummary::plusMinus(const QString &key, int decimals) const
{
    const double u = uncertainty(shown, key);
    if (std::isnan(u) || u == 0.0)
        return QString();
    const int shownDecimals = decimalsOf(key, decimals);
    const double last = std::pow(10.0, -shownDecimals);
    if (u < last / 2.0)
        return QStringLiteral(" ± < ") + number(last, shownDecimals);
    return QStringLiteral(" ± ") + number(u, shownDecimals);
}

QString ResearchSummary::valueText(
    const QString &key, double shownValue, int decimals, bool spread) const
{
    return numberText(key, shownValue, decimals) + (spread ? plusMinus(key, decimals) : QString())
        + QLatin1Char(' ') + unitOf(key);
}

QString ResearchSummary::angleText(const QString &key, double shownValue, bool spread) const
{
    return tr("%1°").arg(number(shownValue, 1) + (spread ? plusMinus(key, 1) : QString()));
}

double ResearchSummary::toShown(const QString &key, double stored) const
{
    return velkord::session::toDisplay(key, stored, display, values).value_or(stored);
}

QString ResearchSummary::storedText(const QString &key, double stored, int decimals) const
{
    return valueText(key, toShown(key, stored), decimals);
}

QByteArray RunTable::toCsv() const
{
    const auto field = [](QString text) {
        if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
            || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
            text.replace(QLatin1String("\""), QLatin1String("\"\""));
            text = QLatin1Char('"') + text + QLatin1Char('"');
        }
        return text;
    };
    // The byte order mark lets spreadsheet programs take the file as UTF-8.
    QByteArray csv("\xEF\xBB\xBF");
    const auto row = [&](const QStringList &cells) {
        QStringList out;
        for (const QString &cell : cells)
            out << field(cell);
        csv += out.join(QLatin1Char(',')).toUtf8() + "\r\n";
    };
    row(headers);
    for (const QStringList &cells : rows)
        row(cells);
    return csv;
}

RunTable RunTable::withColumns(const QList<Line> &constants) const
{
    RunTable out = *this;
    for (const Line &c : constants) {
        out.headers << c.caption;
        for (QStringList &row : out.rows)
            row << c.value;
        for (QStringList &spread : out.spreads)
            spread << QString();
    }
    return out;
}

RunTable ResearchSummary::exportTable() const
{
    const bool named = std::any_of(velkord::session::identityFields().cbegin(),
        velkord::session::identityFields().cend(), [this](const velkord::session::IdentityField &f) {
            return !values.value(QLatin1String(f.key)).toString().trimmed().isEmpty();
        });
    return named ? runs.withColumns(identity) : runs;
}

// The job's named fields as typed, then the zones of the machine before and after balancing.
void ResearchSummary::collectIdentity(const velkord::session::ValueStore &store)
{
    for (const velkord::session::IdentityField &f : velkord::session::identityFields()) {
        const QString text = store.get_value(QLatin1String(f.key)).toString().trimmed();
        if (!text.isEmpty())
            identity.append({ velkord::session::identityCaption(f), text });
    }
    const velkord::session::ZonesBeforeAfter zones
        = velkord::session::zonesBeforeAfter(mode, store);
    const QString machineClass = tr("группа %1, фундамент %2")
                                     .arg(QString::number(velkord::session::machineGroupOf(store)),
                                         velkord::session::foundationOf(store)
                                                 == QLatin1String("flexible")
                                             ? tr("податливый")
                                             : tr("жёсткий"));
    const auto zoneText = [&](const velkord::session::RunZone &z) {
        // The velocity in the report's vibration unit, as every reading of the report is.
        return tr("%1 (%2, %3; %4)")
            .arg(z.zone, storedText(QStringLiteral("step1_vibration_a0"), z.velocity, 2),
                z.broadband ? tr("общий уровень") : tr("составляющая 1x"), machineClass);
    };
    if (zones.before.available)
        identity.append({ tr("Зона ISO 20816-3 до балансировки"), zoneText(zones.before) });
    if (zones.after.available)
        identity.append({ tr("Зона ISO 20816-3 после балансировки"), zoneText(zones.after) });
}

QString ResearchSummary::methodName(int mode)
{
    switch (mode) {
    case 0:
        return tr("Одна плоскость без измерения фазы (метод четырёх пусков)");
    case 1:
        return tr("Одна плоскость с измерением фазы");
    case 2:
        return tr("Две плоскости с измерением фазы");
    case 3:
        return tr("Многоплоскостная балансировка");
    default:
        return QString();
    }
}

ResearchSummary::ResearchSummary(int mode, const QString &title, const QJsonObject &stored,
    const velkord::session::Display &shownIn, const QString &point)
    : mode(mode)
    , title(title)
    , display(shownIn)
    , decimalPoint(point.isEmpty() ? languageDecimalPoint() : point)
{
    velkord::session::ValueStore store;
    store.load_research_data({ { QStringLiteral("research_data"), stored } });
    const auto has = [&store](const char *key) {
        const QJsonValue v = store.get_object().value(QLatin1String(key));
        return v.isDouble() && std::isfinite(v.toDouble());
    };
    const auto read
        = [&store](const char *key) { return store.get_double(QLatin1String(key), 0.0); };

    // The start data first, then the corrections and the control run as far as the readings
    // go; a refusal stops there with the research's own message.
    const velkord::session::CalculationResult start = velkord::session::calculate(mode, 1, store);
    const bool known = velkord::session::readFlag(store, QStringLiteral("flag_input_dci_values"));
    bool reach = false;
    bool controlRun = false;
    int step = 1;
    switch (mode) {
    case 0:
        reach = has("step1_vibration_a0") && has("step3_vibration_a1") && has("step4_vibration_a2")
            && has("step5_vibration_a3");
        controlRun = has("step7_vibration_result");
        step = 6;
        break;
    case 1:
        reach = has("step1_vibration_a0") && (known || has("step3_vibration_a1"));
        controlRun = has("step5_vibration_result");
        step = controlRun ? 5 : 4;
        break;
    case 2:
        reach = has("step1_vibration_a0") && has("step1_vibration_b0")
            && (known
                || (has("step3_vibration_a1") && has("step3_vibration_b1")
                    && has("step5_vibration_a2") && has("step5_vibration_b2")));
        controlRun = has("step7_vibration_a_result") && has("step7_vibration_b_result");
        step = controlRun ? 7 : 6;
        break;
    case 3: {
        const velkord::session::MultiPlaneLayout l = velkord::session::multiPlaneLayout(store);
        if (!velkord::session::multiPlaneLayoutError(l).isEmpty())
            break;
        const auto hasKey = [&store](const QString &key) {
            const QJsonValue v = store.get_object().value(key);
            return v.isDouble() && std::isfinite(v.toDouble());
        };
        reach = controlRun = true;
        for (int sp = 0; sp < l.speeds; ++sp)
            for (int m = 0; m < l.points; ++m) {
                reach = reach && hasKey(velkord::session::multiplane::initialVibration(m, sp));
                for (int j = 1; j <= l.planes; ++j)
                    reach = reach && hasKey(velkord::session::multiplane::trialVibration(j, m, sp));
                controlRun = controlRun && hasKey(velkord::session::multiplane::controlVibration(l, m, sp));
            }
        step = controlRun ? l.controlStep() : l.solutionStep();
        break;
    }
    default:
        break;
    }
    controlMeasured = controlRun;
    if (!start.ok) {
        calculationMessage = start.message;
    } else if (reach) {
        const velkord::session::CalculationResult result
            = velkord::session::calculate(mode, step, store);
        correctionsReached = result.ok;
        calculationMessage = result.message;
    }

    values = velkord::session::ValueStore::toVariantMap(store.get_object());
    note = store.get_value(QStringLiteral("note_text")).toString();
    // Without the rotation frequency a displacement or acceleration cannot be told; the
    // readings are then shown as measured rather than left out.
    if (!velkord::session::toDisplay(QStringLiteral("step1_vibration_a0"), 1.0, display, values))
        display.vibration = velkord::session::Display {}.vibration;
    shown = velkord::session::displayValues(values, display);
    collectIdentity(store);
    const auto shownOf = [this](const char *key) { return numberOf(shown, QLatin1String(key)); };

    const auto add = [&](QList<Line> &list, const char *key, int decimals) {
        const QString k = QLatin1String(key);
        if (has(key))
            list.append({ velkord::session::captionWithUnit(caption(k), k, display),
                numberText(k, shownOf(key), decimals), k });
    };
    add(startData, "start_rotor_mass", 2);
    add(startData, "start_speed", 0);
    add(startData, "start_radius_weigth", 1);
    if (has("start_balancing_accuracy")) {
        startData.append({ caption(QStringLiteral("start_balancing_accuracy")),
            QString::number(read("start_balancing_accuracy")).replace(QLatin1Char('.'), decimalPoint),
            QStringLiteral("start_balancing_accuracy") });
    }
    if (start.ok) {
        add(startData, "start_acceptable_residual_imbalance", 1);
        if (has("step1_vibration_a0"))
            add(startData, "step2_calc_mass", 2);
    }
    if (has("start_vibr_sign")) {
        startData.append({ caption(QStringLiteral("start_vibr_sign")),
            read("start_vibr_sign") == 1.0     ? tr("Виброускорение")
                : read("start_vibr_sign") == 2.0 ? tr("Виброперемещение (в пересчёте на виброскорость)")
                                                 : tr("Виброскорость"),
            QStringLiteral("start_vibr_sign") });
    }
    // A research of a machine of the library: the machine, where its coefficients came from, its
    // history up to this job (as the research recorded them when it started).
    const QString machineName = store.get_value(QStringLiteral("library_machine_name")).toString();
    const QString source = store.get_value(QStringLiteral("library_coefficients_source")).toString();
    const QString history = store.get_value(QStringLiteral("library_history")).toString();
    // The library's machine name, unless the job names its machine in the report's head.
    if (!machineName.isEmpty()
        && store.get_value(QStringLiteral("job_machine")).toString().trimmed().isEmpty())
        startData.prepend({ tr("Машина"), machineName });
    if (known && mode != 0 && velkord::session::readFlag(store, QStringLiteral("flag_trim_balancing")))
        startData.append({ tr("Коэффициенты влияния"),
            tr("сохранённые, без пробных пусков (%1)").arg(source.isEmpty() ? tr("библиотека машин") : source) });
    else if (known && mode != 0)
        startData.append({ tr("Коэффициенты влияния"), tr("известные, введены вручную") });
    if (!history.isEmpty())
        startData.append({ tr("История машины"), history });
    if (mode != 3 && velkord::session::readFlag(store, QStringLiteral("flag_correction_drilling")))
        startData.append({ tr("Коррекция"), tr("съём массы сверлением напротив угла груза") });
    add(startData, "start_drill_diameter", 1);
    add(startData, "start_material_density", 2);
    // Two planes: where the bearings, the centre of mass and the planes sit, and the share of
    // the permissible unbalance each plane gets from that.
    if (mode == 2) {
        for (const char *key : { "start_bearing_a_position", "start_bearing_b_position",
                 "start_gravity_position", "start_plane1_position", "start_plane2_position" })
            add(startData, key, 1);
        const double whole = read("start_acceptable_residual_imbalance");
        const velkord::session::PlaneAllocation shares
            = velkord::session::planeAllocation(whole, store);
        const auto gmm = [this](double x) { return storedText(imbalanceKey, x, 1); };
        if (start.ok && shares.byGeometry)
            startData.append({ tr("Допустимый остаточный дисбаланс по плоскостям"),
                tr("плоскость 1: %1, плоскость 2: %2 (по положению опор, центра масс и "
                   "плоскостей; на опорах A и B: %3 и %4)")
                    .arg(gmm(shares.plane1), gmm(shares.plane2), gmm(shares.bearingA),
                        gmm(shares.bearingB)) });
        else if (start.ok && !shares.problem.isEmpty())
            startData.append({ tr("Допустимый остаточный дисбаланс по плоскостям"),
                tr("поровну, по %1: %2").arg(gmm(shares.plane1), shares.problem) });
    }

    collectRuns();
    if (!correctionsReached)
        return;

    // Each figure with its ± where the research knows its uncertainty.
    const auto spread = [&](const char *key, int decimals) {
        return valueText(QLatin1String(key), shownOf(key), decimals, true);
    };
    const auto vector = [&](const char *m, const char *a) {
        return tr("%1, угол %2").arg(spread(m, 2), angleText(QLatin1String(a), shownOf(a), true));
    };
    // A coefficient to 3 significant digits, its ± to 2, as the window shows them (0.0723 ±
    // 0.0041 mm/s/g, not 0.07230 ± 0.00410).
    const auto coefficient = [&](const char *m, const char *a) {
        const QString key = QLatin1String(m);
        const double u = uncertainty(shown, key);
        const QString value = significant(shownOf(m), 3)
            + (std::isnan(u) || u == 0.0 ? QString() : QStringLiteral(" ± ") + significant(u, 2))
            + QLatin1Char(' ') + unitOf(key);
        return tr("%1, фаза %2").arg(value, angleText(QLatin1String(a), shownOf(a), true));
    };
    const double permissible = read("start_acceptable_residual_imbalance");
    switch (mode) {
    case 0:
        corrections.append(
            { tr("Корректирующий груз"), vector("step6_blnc_mass", "step6_blnc_angel"), QStringLiteral("step6_blnc_mass") });
        corrections.append({ tr("Начальный дисбаланс"), spread("step6_disblnc_residual", 1), QStringLiteral("step6_disblnc_residual") });
        break;
    case 1:
        coefficients.append(
            { tr("Коэффициент влияния"), coefficient("step4_dci", "step4_dci_phase"), QStringLiteral("step4_dci") });
        corrections.append(
            { tr("Корректирующий груз"), vector("step4_blnc_mass", "step4_blnc_phase"), QStringLiteral("step4_blnc_mass") });
        corrections.append({ tr("Начальный дисбаланс"), spread("step4_disblnc_residual", 1), QStringLiteral("step4_disblnc_residual") });
        break;
    case 2:
        coefficients.append({ tr("Точка A, груз в плоскости 1"),
            coefficient("step6_dci_a1", "step6_dci_phase_a1"), QStringLiteral("step6_dci_a1") });
        coefficients.append({ tr("Точка B, груз в плоскости 1"),
            coefficient("step6_dci_b1", "step6_dci_phase_b1"), QStringLiteral("step6_dci_b1") });
        coefficients.append({ tr("Точка A, груз в плоскости 2"),
            coefficient("step6_dci_a2", "step6_dci_phase_a2"), QStringLiteral("step6_dci_a2") });
        coefficients.append({ tr("Точка B, груз в плоскости 2"),
            coefficient("step6_dci_b2", "step6_dci_phase_b2"), QStringLiteral("step6_dci_b2") });
        corrections.append({ tr("Корректирующий груз, плоскость 1"),
            vector("step6_blnc_vibration_1", "step6_blnc_phase_1"), QStringLiteral("step6_blnc_vibration_1") });
        corrections.append({ tr("Корректирующий груз, плоскость 2"),
            vector("step6_blnc_vibration_2", "step6_blnc_phase_2"), QStringLiteral("step6_blnc_vibration_2") });
        corrections.append({ tr("Начальный дисбаланс, плоскости 1 и 2"),
            tr("%1 и %2").arg(
                spread("step6_disblnc_residual_1", 1), spread("step6_disblnc_residual_2", 1)), QStringLiteral("step6_disblnc_residual_1") });
        break;
    case 3: {
        namespace mp = velkord::session::multiplane;
        const velkord::session::MultiPlaneLayout l = velkord::session::multiPlaneLayout(store);
        const int k = l.solutionStep();
        const QByteArray at = "step" + QByteArray::number(k) + "_";
        const auto key = [](const QString &text) { return text.toLatin1(); };
        const double condition = read((at + "condition").constData());
        coefficients.append({ tr("Число обусловленности"),
            condition >= 1e16 ? tr("бесконечно") : number(condition, 1) });
        QStringList alike;
        for (int j = 1; j <= l.planes; ++j)
            if (read((at + "dependence_" + QByteArray::number(j)).constData()) >= 0.1)
                alike << QString::number(j);
        if (!alike.isEmpty())
            coefficients.append({ tr("Внимание"),
                tr("Плоскости %1 действуют на вибрацию почти одинаково: малая ошибка показаний "
                   "сильно меняет их грузы, которые к тому же гасят друг друга. Уберите одну из "
                   "них, добавьте точку или скорость, где они различаются, или задайте "
                   "регуляризацию.")
                    .arg(alike.join(QStringLiteral(", "))) });
        for (int sp = 0; sp < l.speeds; ++sp)
            for (int m = 0; m < l.points; ++m)
                for (int j = 1; j <= l.planes; ++j)
                    coefficients.append({ tr("Точка %1%2, груз в плоскости %3")
                                              .arg(QChar('A' + m))
                                              .arg(sp ? tr(", скорость %1").arg(sp + 1) : QString())
                                              .arg(j),
                        coefficient(key(mp::coefficient(l, j, m, sp)).constData(),
                            key(mp::coefficientPhase(l, j, m, sp)).constData()) });
        for (int j = 1; j <= l.planes; ++j)
            corrections.append({ tr("Корректирующий груз, плоскость %1").arg(j),
                vector(key(mp::weight(k, j)).constData(), key(mp::weightPhase(k, j)).constData()) });
        corrections.append({ tr("Начальный дисбаланс, сумма по плоскостям"),
            spread((at + "disblnc_residual_summ").constData(), 1) });
        // The weights on the holes, placed as the solution page places them: each plane's holes
        // and stock typed on that page, else the toolkit's places (from 0°) and weight step
        // (1 to 5 steps).
        {
            constexpr double degree = 3.141592653589793 / 180.0;
            velkord::session::PlacementProblem problem;
            bool complete = true, perPlane = false;
            for (int sp = 0; sp < l.speeds; ++sp)
                for (int m = 0; m < l.points; ++m) {
                    std::vector<velkord::session::Phasor> row;
                    for (int j = 1; j <= l.planes; ++j) {
                        const QByteArray amplitude = key(mp::coefficient(l, j, m, sp));
                        const QByteArray phase = key(mp::coefficientPhase(l, j, m, sp));
                        complete = complete && has(amplitude.constData()) && has(phase.constData());
                        row.push_back(std::polar(read(amplitude.constData()),
                            read(phase.constData()) * degree));
                    }
                    problem.coefficients.push_back(row);
                    // Before the correction: the initial run, or the last trial run when the
                    // trial weights stay on.
                    const QByteArray amplitude = key(l.trialLeftOn
                            ? mp::trialVibration(l.planes, m, sp) : mp::initialVibration(m, sp));
                    const QByteArray phase = key(l.trialLeftOn
                            ? mp::trialPhase(l.planes, m, sp) : mp::initialPhase(m, sp));
                    complete = complete && has(amplitude.constData()) && has(phase.constData());
                    problem.initial.push_back(std::polar(read(amplitude.constData()),
                        read(phase.constData()) * degree));
                }
            const double places = std::round(read("tools_positions"));
            const double weightStep = read("tools_weight_step");
            for (int j = 1; j <= l.planes; ++j) {
                const QByteArray input = at + "input_";
                const QByteArray n = QByteArray::number(j);
                perPlane = perPlane || read((input + "holes_" + n).constData()) >= 1.0;
            }
            for (int j = 1; complete && j <= l.planes; ++j) {
                const QByteArray input = at + "input_";
                const QByteArray n = QByteArray::number(j);
                const double holes = perPlane ? read((input + "holes_" + n).constData()) : places;
                const double smallest = perPlane ? read((input + "stock_mass_" + n).constData()) : weightStep;
                const QByteArray sizesKey = input + "stock_sizes_" + n;
                const double sizes = perPlane && has(sizesKey.constData()) ? std::round(read(sizesKey.constData())) : 5.0;
                const double first = perPlane ? read((input + "hole_angle_" + n).constData()) : 0.0;
                if (!(holes >= 1.0 && holes <= 360.0 && holes == std::floor(holes)) || !(smallest > 0.0)
                    || !(sizes >= 1.0 && sizes <= 8.0)) {
                    complete = false;
                    break;
                }
                // Hole k is where the rotor drawing numbers it: from the first, in the shown
                // convention (turning the angles with the rotation is its own inverse).
                velkord::session::PlaneHoles plane;
                const double shownFirst = toShown(angleKey, first);
                for (int k = 0; k < int(holes); ++k)
                    plane.angles.push_back(toShown(angleKey, shownFirst + 360.0 * k / holes));
                for (int size = 1; size <= int(sizes); ++size)
                    plane.stock.push_back(size * smallest);
                problem.planes.push_back(plane);
            }
            const velkord::session::PlacementSolution placed = complete && !problem.planes.empty()
                ? velkord::session::placeWeights(problem) : velkord::session::PlacementSolution {};
            for (int j = 0; placed.ok && j < l.planes; ++j) {
                QStringList parts;
                for (const velkord::session::PlacedWeight &w : placed.placed)
                    if (w.plane == j)
                        parts << tr("отв. %1 (%2): %3")
                                     .arg(w.hole + 1)
                                     .arg(angleText(angleKey, toShown(angleKey, w.angle)),
                                         storedText(QStringLiteral("step2_input_mass"), w.mass, 2));
                corrections.append({ tr("Грузы по отверстиям, плоскость %1").arg(j + 1),
                    parts.isEmpty() ? tr("без груза") : parts.join(QStringLiteral("; ")) });
            }
            if (placed.ok)
                corrections.append({ tr("Наибольшая ожидаемая вибрация при грузах по отверстиям"),
                    storedText(QStringLiteral("step1_vibration_a0"),
                        placed.largestResidual < 5e-4 ? 0.0 : placed.largestResidual, 2)
                        + (placed.proven ? tr(" (оптимум доказан)") : QString()) });
        }
        // Nearly dependent planes: the three solutions side by side, as the window shows them.
        const std::pair<const char *, const char *> methods[] = {
            { "lsq", QT_TR_NOOP("Сравнение: наименьшие квадраты") },
            { "tikhonov", QT_TR_NOOP("Сравнение: регуляризация по Тихонову, α = %1") },
            { "minmax", QT_TR_NOOP("Сравнение: минимакс") } };
        for (const auto &[method, caption] : methods) {
            const QByteArray c = at + "compare_" + method + "_";
            if (!has((c + "largest").constData()))
                continue;
            QStringList parts;
            for (int j = 1; j <= l.planes; ++j)
                parts << tr("плоскость %1: %2").arg(j).arg(vector((c + "mass_" + QByteArray::number(j)).constData(),
                             (c + "angle_" + QByteArray::number(j)).constData()));
            // What rounds below a thousandth of the unit reads 0, as in the window.
            const double largest = read((c + "largest").constData());
            parts << tr("сумма масс %1").arg(spread((c + "total_mass").constData(), 2))
                  << tr("наибольшая вибрация %1").arg(storedText(QStringLiteral("step1_vibration_a0"),
                         std::abs(largest) < 5e-4 ? 0.0 : largest, 2));
            QString name = tr(caption);
            if (qstrcmp(method, "tikhonov") == 0)
                name = name.arg(number(read((at + "compare_regularization").constData()), 3));
            corrections.append({ name, parts.join(QStringLiteral("; ")) });
        }
        break;
    }
    default:
        break;
    }
    collectForecast();
    addToolkitLines();
    collectTrimLines(store);
    if (!controlRun)
        return;

    // The residual imbalance after the control run against the permissible one, with the
    // session's verdict (two planes get half of it each).
    const velkord::session::ResidualVerdict v = velkord::session::residualVerdict(mode, store);
    if (!v.available)
        return;
    hasVerdict = true;
    passed = v.withinTolerance;
    const auto imbalance = [this](double gmm) { return storedText(imbalanceKey, gmm, 1); };
    const auto reduction = [&](const char *after, const char *before) {
        return percent(1.0 - read(after) / read(before));
    };
    if (mode == 3) {
        namespace mp = velkord::session::multiplane;
        const velkord::session::MultiPlaneLayout l = velkord::session::multiPlaneLayout(store);
        for (int j = 0; j < v.residual.size(); ++j)
            control.append({ tr("Остаточный дисбаланс, плоскость %1").arg(j + 1), imbalance(v.residual.value(j)) });
        control.append({ tr("Допустимый остаточный дисбаланс"),
            l.planes > 1 ? tr("%1 (по %2 на плоскость)").arg(imbalance(permissible), imbalance(v.permissible))
                         : imbalance(permissible) });
        for (int sp = 0; sp < l.speeds; ++sp)
            for (int m = 0; m < l.points; ++m)
                control.append({ tr("Снижение вибрации, точка %1%2").arg(QChar('A' + m)).arg(sp ? tr(", скорость %1").arg(sp + 1) : QString()),
                    reduction(mp::controlVibration(l, m, sp).toLatin1().constData(),
                        mp::initialVibration(m, sp).toLatin1().constData()) });
        for (int j = 1; j <= l.planes; ++j)
            control.append({ tr("Дополнительная коррекция, плоскость %1").arg(j),
                vector(mp::weight(l.controlStep(), j).toLatin1().constData(),
                    mp::weightPhase(l.controlStep(), j).toLatin1().constData()) });
    } else if (mode == 2) {
        control.append({ tr("Остаточный дисбаланс, плоскость 1"), imbalance(v.residual.value(0)) });
        control.append({ tr("Остаточный дисбаланс, плоскость 2"), imbalance(v.residual.value(1)) });
        control.append({ tr("Допустимый остаточный дисбаланс"),
            v.allocatedByGeometry
                ? tr("%1 (плоскость 1: %2, плоскость 2: %3 — по положению опор и плоскостей)")
                      .arg(imbalance(permissible), imbalance(v.permissibleByPlane.value(0)),
                          imbalance(v.permissibleByPlane.value(1)))
                : tr("%1 (по %2 на плоскость)").arg(imbalance(permissible), imbalance(v.permissible)) });
        control.append({ tr("Снижение вибрации, точка A"),
            reduction("step7_vibration_a_result", "step1_vibration_a0") });
        control.append({ tr("Снижение вибрации, точка B"),
            reduction("step7_vibration_b_result", "step1_vibration_b0") });
        control.append({ tr("Дополнительная коррекция, плоскость 1"),
            vector("step7_blnc_vibration_1", "step7_blnc_phase_1") });
        control.append({ tr("Дополнительная коррекция, плоскость 2"),
            vector("step7_blnc_vibration_2", "step7_blnc_phase_2") });
    } else {
        control.append({ tr("Остаточный дисбаланс"), imbalance(v.residual.value(0)) });
        control.append({ tr("Допустимый остаточный дисбаланс"), imbalance(v.permissible) });
        control.append({ tr("Снижение вибрации"),
            mode == 0 ? reduction("step7_vibration_result", "step1_vibration_a0")
                      : reduction("step5_vibration_result", "step1_vibration_a0") });
        if (mode == 1) {
            control.append({ tr("Дополнительная коррекция"),
                vector("step5_blnc_mass", "step5_blnc_phase"), QStringLiteral("step5_blnc_mass") });
        }
    }
    control.append({ tr("Снижение дисбаланса"), percent(v.reductionPercent / 100.0) });
    verdict = passed ? tr("В ДОПУСКЕ: остаточный дисбаланс не превышает допустимого")
                     : tr("ВНЕ ДОПУСКА: остаточный дисбаланс превышает допустимый, "
                          "требуется дополнительная балансировка");
    if (!v.doubtfulSteps.isEmpty()) {
        QStringList steps;
        for (int step : v.doubtfulSteps)
            steps << QString::number(step);
        doubtful = true;
        verdict = tr("СОМНИТЕЛЬНО: заключение опирается на измерения, сохранённые несмотря на "
                     "предупреждение (шаг %1). ")
                      .arg(steps.join(QStringLiteral(", ")))
            + verdict;
    }

    // The spectrum of the control run: its own key when the scripts send one, else the
    // research's last spectrum, which the control run wrote when it was measured last.
    // The scripts store each run's spectrum at point A as `step<n>_spectrum_a`; projects of
    // earlier versions may hold a plain `spectrum`.
    const QString controlStep = mode == 3
        ? QStringLiteral("step") + QString::number(velkord::session::multiPlaneLayout(store).controlStep())
        : mode == 1 ? QStringLiteral("step5") : QStringLiteral("step7");
    spectrum = values.value(controlStep + QStringLiteral("_spectrum_a"),
        values.value(
            controlStep + QStringLiteral("_spectrum"), values.value(QStringLiteral("spectrum"))));
}

QString ResearchSummary::caption(const QString &key)
{
    // The catalogue's caption, as the window's fields name the value (the same text, so the same
    // translation).
    const char *text = velkord::session::describe(key).caption;
    return text ? QCoreApplication::translate("Labels", text) : key;
}

QList<Section> ResearchSummary::sections() const
{
    QList<Section> list;
    list.append({ Section::Head, tr("Данные работы"),
        identity + QList<Line> { { tr("Метод"), methodName(mode) } }, QString() });
    list.append({ Section::Lines, tr("Исходные данные"), startData, QString() });
    list.append({ Section::Runs, tr("Пуски"), {}, runs.rows.isEmpty() ? tr("Измерений нет.") : QString() });
    if (!coefficients.isEmpty())
        list.append({ Section::Lines, tr("Коэффициенты влияния"), coefficients, QString() });
    list.append({ Section::Lines, tr("Корректирующие грузы"), correctionsReached ? corrections : QList<Line>(),
        correctionsReached ? QString()
            : !calculationMessage.isEmpty()
            ? tr("Расчёт не выполнен: %1").arg(calculationMessage)
            : tr("Расчёт не выполнен: измерения пробных пусков не завершены.") });
    if (!trim.isEmpty())
        list.append({ Section::Lines, tr("Доводка: контрольные пуски"), trim, QString() });
    list.append({ Section::Lines,
        // With a trim loop the control run judged is the last of several.
        trimRuns > 0 ? tr("Контрольный пуск %1").arg(trimRuns + 1) : tr("Контрольный пуск"),
        hasVerdict ? control : QList<Line>(),
        controlMeasured ? QString() : tr("Контрольный пуск не проведён.") });
    return list;
}

Verdict ResearchSummary::conclusion() const
{
    if (hasVerdict)
        return { doubtful ? Verdict::Doubtful : passed ? Verdict::Pass : Verdict::Fail, verdict };
    if (!controlMeasured)
        return { Verdict::Open, tr("Контрольный пуск не проведён: результат балансировки не подтверждён.") };
    // The method without phase judges by the threshold RMS when the unbalance cannot be told.
    const QVariant threshold = values.value(QStringLiteral("step7_test_balance"));
    if (mode == 0 && threshold.typeId() == QMetaType::Bool)
        return threshold.toBool()
            ? Verdict { Verdict::Fail,
                  tr("По пороговому СКЗ балансировка ещё требуется: повторите расчёт с новым начальным пуском.") }
            : Verdict { Verdict::Pass, tr("По пороговому СКЗ балансировка больше не требуется.") };
    if (!calculationMessage.isEmpty())
        return { Verdict::Open, tr("Расчёт не выполнен: %1").arg(calculationMessage) };
    if (values.value(imbalanceKey).typeId() != QMetaType::Double)
        return { Verdict::Open, tr("Допустимый остаточный дисбаланс не рассчитан: проверьте исходные данные.") };
    return { Verdict::Open, tr("Рассчитайте контрольный пуск, чтобы оценить остаточный дисбаланс.") };
}

// The finished control runs of the trim loop: what each had on the rotor, the residual
// imbalance it left and the further correction it called for; then what the current control
// run has on the rotor (the weights before and the further correction in one per plane).
void ResearchSummary::collectTrimLines(const velkord::session::ValueStore &store)
{
    const int steps = mode == 1 || mode == 2 ? int(velkord::session::trimSteps(store).size()) : 0;
    trimRuns = steps;
    if (steps == 0)
        return;
    const velkord::session::TrimModeKeys keys = velkord::session::trimModeKeys(mode);
    const auto weights = [&](const QList<velkord::session::Weight> &list) {
        QStringList parts;
        for (int j = 0; j < list.size(); ++j) {
            const QString text = tr("%1, %2").arg(
                storedText(QStringLiteral("step4_input_mass"), list.at(j).mass, 2),
                angleText(angleKey, toShown(keys.planes.at(j).mountedAngle, list.at(j).angle)));
            parts << (list.size() > 1 ? tr("пл. %1: %2").arg(j + 1).arg(text) : text);
        }
        return parts.isEmpty() ? QStringLiteral("—") : parts.join(QStringLiteral("; "));
    };
    const QString residualKey = mode == 1 ? QStringLiteral("step5_disblnc_residual")
                                          : QStringLiteral("step7_disblnc_residual_summ");
    for (int i = 0; i < steps; ++i) {
        velkord::session::ValueStore step;
        step.load_research_data({ { QStringLiteral("research_data"),
            velkord::session::trimStepValues(mode, store, i) } });
        trim.append({ tr("Контрольный пуск %1: на роторе").arg(i + 1),
            weights(velkord::session::mountedWeights(mode, step)) });
        if (step.get_object().value(residualKey).isDouble())
            trim.append({ tr("Контрольный пуск %1: остаточный дисбаланс").arg(i + 1),
                storedText(imbalanceKey, step.get_double(residualKey, 0.0), 1) });
        trim.append({ tr("Контрольный пуск %1: дополнительная коррекция").arg(i + 1),
            weights(velkord::session::furtherCorrections(mode, step)) });
    }
    trim.append({ tr("Контрольный пуск %1: на роторе (прежние грузы и дополнительная "
                     "коррекция вместе)")
                      .arg(steps + 1),
        weights(velkord::session::mountedWeights(mode, store)) });
}

void ResearchSummary::collectForecast()
{
    const auto valueOf = [this](const QString &key) {
        const QVariant v = values.value(key);
        return v.typeId() == QMetaType::Double ? v.toDouble() : std::nan("");
    };
    // The predicted residual vibration at each point, against today's (the initial run's).
    struct Point
    {
        const char *prefix, *initial, *name;
    };
    QList<Point> points = mode == 1
        ? QList<Point> { { "step4_residual", "step1_vibration_a0", "" } }
        : mode == 2 ? QList<Point> { { "step6_residual_a", "step1_vibration_a0", "А" },
              { "step6_residual_b", "step1_vibration_b0", "B" } }
                    : QList<Point>();
    // The multi-plane method's keys are made from its layout; they live as long as the lists.
    std::deque<QByteArray> kept;
    const auto keep = [&kept](const QString &text) {
        kept.push_back(text.toUtf8());
        return kept.back().constData();
    };
    velkord::session::MultiPlaneLayout l;
    if (mode == 3) {
        l.planes = int(numberOf(values, QStringLiteral("start_planes"), 2));
        l.points = int(numberOf(values, QStringLiteral("start_points"), 2));
        l.speeds = int(numberOf(values, QStringLiteral("start_speeds"), 1));
        if (!velkord::session::multiPlaneLayoutError(l).isEmpty())
            return;
        for (int sp = 0; sp < l.speeds; ++sp)
            for (int m = 0; m < l.points; ++m)
                points.append(Point { keep(velkord::session::multiplane::residual(l.solutionStep(), m, sp)),
                    keep(velkord::session::multiplane::initialVibration(m, sp)),
                    keep(QString(QChar('A' + m)) + (sp ? tr(", скорость %1").arg(sp + 1) : QString())) });
    }
    for (const Point &p : points) {
        const QString prefix = QLatin1String(p.prefix);
        const double low = valueOf(prefix + QStringLiteral("_low"));
        const double high = valueOf(prefix + QStringLiteral("_high"));
        const double today = valueOf(QLatin1String(p.initial));
        if (!std::isfinite(low) || !std::isfinite(high))
            continue;
        const QString lowKey = prefix + QStringLiteral("_low");
        QString text = tr("%1–%2 %3")
                           .arg(numberText(lowKey, toShown(lowKey, low), 3),
                               numberText(lowKey, toShown(lowKey, high), 3), unitOf(lowKey));
        if (today > 0.0)
            text += tr(", %1–%2 % сегодняшней вибрации")
                        .arg(number(low / today * 100.0, 1), number(high / today * 100.0, 1));
        corrections.append(
            { *p.name ? tr("Ожидаемый остаток вибрации, точка %1").arg(QString::fromUtf8(p.name))
                      : tr("Ожидаемый остаток вибрации"),
                text });
    }
    // A correction uncertain by more than 20 % of itself: by its mass, or sideways by its angle.
    struct Correction
    {
        const char *mass, *angle;
    };
    QList<Correction> weights = mode == 0
        ? QList<Correction> { { "step6_blnc_mass", "step6_blnc_angel" } }
        : mode == 1 ? QList<Correction> { { "step4_blnc_mass", "step4_blnc_phase" } }
                    : QList<Correction> { { "step6_blnc_vibration_1", "step6_blnc_phase_1" },
                          { "step6_blnc_vibration_2", "step6_blnc_phase_2" } };
    if (mode == 3) {
        weights.clear();
        for (int j = 1; j <= l.planes; ++j)
            weights.append(Correction { keep(velkord::session::multiplane::weight(l.solutionStep(), j)),
                keep(velkord::session::multiplane::weightPhase(l.solutionStep(), j)) });
    }
    constexpr double kRadian = 3.14159265358979323846 / 180.0;
    double worst = 0.0;
    bool beyond = false; // an uncertainty too large to estimate
    for (const Correction &c : weights) {
        const double m = valueOf(QLatin1String(c.mass));
        const double um = uncertainty(values, QLatin1String(c.mass));
        const double ua = uncertainty(values, QLatin1String(c.angle));
        beyond = beyond
            || (m > 0.0 && std::isnan(um)
                && values.value(QLatin1String(c.mass) + QStringLiteral("_u_large")).toBool());
        if (!(m > 0.0) || std::isnan(um))
            continue;
        worst = std::max(worst, std::max(um / m, std::isnan(ua) ? 0.0 : ua * kRadian));
    }
    const QString advice = tr("Обычно причина — слишком лёгкий пробный груз или неустойчивая "
                              "работа машины. Повторите пробный пуск с более тяжёлым пробным "
                              "грузом или под другим углом, выдержите постоянную скорость "
                              "вращения, увеличьте число усреднений.");
    if (beyond)
        corrections.append({ tr("Внимание"),
            tr("Погрешность коррекции слишком велика, чтобы её оценить (показания неустойчивы "
               "сильнее, чем отличаются друг от друга): такой груз может не снизить вибрацию. ")
                + advice });
    else if (worst > 0.2)
        corrections.append({ tr("Внимание"),
            tr("Погрешность коррекции %1 % (больше 20 %): такой груз может не снизить вибрацию. ")
                    .arg(std::lround(worst * 100.0))
                + advice });
}

// The corrections as the weight tools of the window give them, where the research holds the
// tools' inputs: divided between the rotor's places, and rounded to the weights at hand. As the
// window does, the tools work on the values as shown (places counted in the angle convention
// shown, the step in the mass unit shown).
void ResearchSummary::addToolkitLines()
{
    struct Correction
    {
        const char *mass;
        const char *angle;
        const char *plane;
    };
    QList<Correction> list;
    if (mode == 0)
        list = { { "step6_blnc_mass", "step6_blnc_angel", nullptr } };
    else if (mode == 1)
        list = { { "step4_blnc_mass", "step4_blnc_phase", nullptr } };
    else if (mode == 2)
        list = { { "step6_blnc_vibration_1", "step6_blnc_phase_1", "1" },
            { "step6_blnc_vibration_2", "step6_blnc_phase_2", "2" } };
    std::deque<QByteArray> kept; // the multi-plane method's keys, made from its layout
    const auto keep = [&kept](const QString &text) {
        kept.push_back(text.toLatin1());
        return kept.back().constData();
    };
    if (mode == 3) {
        const int planes = int(numberOf(values, QStringLiteral("start_planes"), 2));
        const int k = 2 * planes + 2;
        for (int j = 1; j <= planes && j <= 8; ++j)
            list.append(Correction { keep(velkord::session::multiplane::weight(k, j)),
                keep(velkord::session::multiplane::weightPhase(k, j)), keep(QString::number(j)) });
    }
    const auto read = [this](const char *key, double fallback) {
        return numberOf(shown, QLatin1String(key), fallback);
    };
    // A job that removes mass: the hole of each correction, opposite its angle.
    const bool drilling = mode != 3
        && values.value(QStringLiteral("flag_correction_drilling")).toBool();
    const double diameter = numberOf(values, QStringLiteral("start_drill_diameter"));
    const double density = numberOf(values, QStringLiteral("start_material_density"));
    for (const Correction &c : list) {
        if (!drilling || values.value(QLatin1String(c.mass)).typeId() != QMetaType::Double)
            continue;
        const QString where
            = c.plane ? tr(", плоскость %1").arg(QLatin1String(c.plane)) : QString();
        const auto hole = velkord::session::drill(numberOf(values, QLatin1String(c.mass)),
            numberOf(values, QLatin1String(c.angle)), diameter, density);
        if (!hole.ok() || !(diameter > 0.0) || !(density > 0.0)) {
            corrections.append({ tr("Съём массы сверлением%1").arg(where),
                tr("задайте диаметр сверла и плотность материала") });
            continue;
        }
        const QString length = QStringLiteral("start_radius_weigth");
        const QString at = tr("%1, %2").arg(storedText(QStringLiteral("tools_weight_step"), hole.value.mass, 2),
            angleText(angleKey, toShown(QLatin1String(c.angle), hole.value.angle)));
        const QString drillText = storedText(QStringLiteral("start_drill_diameter"), diameter, 1);
        corrections.append({ tr("Съём массы сверлением%1").arg(where),
            hole.value.depth > 0.0
                ? tr("%1; сверло Ø %2, глубина %3 по полному диаметру (%4 до вершины)")
                      .arg(at, drillText, storedText(length, hole.value.depth, 1),
                          storedText(length, hole.value.tipDepth, 1))
                : tr("%1; сверло Ø %2, глубина %3 (только конус сверла)")
                      .arg(at, drillText, storedText(length, hole.value.tipDepth, 1)) });
    }
    const double positions = read("tools_positions", 0.0);
    const double step = read("tools_weight_step", 0.0);
    const QString stepKey = QStringLiteral("tools_weight_step");
    const auto mass = [&](double m) { return valueText(stepKey, m, 2); };
    const auto angle = [&](double a) { return angleText(angleKey, a); };
    for (const Correction &c : list) {
        const double m = read(c.mass, 0.0);
        const double a = read(c.angle, 0.0);
        const QString where
            = c.plane ? tr(", плоскость %1").arg(QLatin1String(c.plane)) : QString();
        if (positions >= 1.0) {
            const auto places
                = velkord::session::split(m, a, positions, read("tools_first_angle", 0.0));
            if (places.ok()) {
                QStringList parts;
                for (const velkord::session::Place &p : places.value)
                    parts
                        << tr("место %1: %2, %3").arg(p.position).arg(mass(p.mass), angle(p.angle));
                corrections.append(
                    { tr("По местам установки%1").arg(where), parts.join(QStringLiteral("; ")) });
            }
        }
        // Made of the weights at hand (their masses stored in grams, one piece each).
        QList<double> stock;
        for (const QString &part :
            values.value(QStringLiteral("tools_stock")).toString().split(QLatin1Char(';'))) {
            bool ok = false;
            const double piece = part.trimmed().toDouble(&ok);
            if (ok && piece > 0.0)
                stock << toShown(stepKey, piece);
        }
        if (positions >= 3.0 && !stock.isEmpty()) {
            const auto made = velkord::session::splitFromStock(m, a, positions,
                read("tools_first_angle", 0.0), stock, read("tools_hole_max_mass", 0.0), unitOf(stepKey));
            if (made.ok()) {
                QStringList parts;
                for (const velkord::session::StockPlace &p : made.value.places) {
                    QStringList pieces;
                    for (double piece : p.pieces)
                        pieces << number(piece, decimalsOf(stepKey, 2));
                    parts << tr("место %1: %2 = %3, %4")
                                 .arg(p.position)
                                 .arg(pieces.join(QStringLiteral(" + ")), mass(p.mass), angle(p.angle));
                }
                if (!made.value.exact)
                    parts << tr("остаётся %1, %2").arg(mass(made.value.leftMass), angle(made.value.leftAngle));
                if (!made.value.reason.isEmpty())
                    parts << tr("точно разложить нельзя: %1").arg(made.value.reason);
                corrections.append({ tr("Из имеющихся грузов%1").arg(where),
                    parts.isEmpty() ? QStringLiteral("—") : parts.join(QStringLiteral("; ")) });
            }
        }
        if (step > 0.0) {
            const auto rounded = velkord::session::round(m, a, step);
            if (rounded.ok()) {
                corrections.append({ tr("Округлено до %1%2").arg(mass(step), where),
                    tr("%1, %2 (остаётся %3, %4)")
                        .arg(mass(rounded.value.mass), angle(rounded.value.angle),
                            mass(rounded.value.leftMass), angle(rounded.value.leftAngle)) });
            }
        }
    }
}

void ResearchSummary::collectRuns()
{
    const RunSpec *begin = nullptr;
    const RunSpec *end = nullptr;
    // The headers name the vibration unit shown.
    const auto v = [this](const QString &caption) {
        return velkord::session::captionWithUnit(
            caption, QStringLiteral("step1_vibration_a0"), display);
    };
    switch (mode) {
    case 0:
        begin = std::begin(fourRunRuns);
        end = std::end(fourRunRuns);
        runs.headers = QStringList { tr("Пуск"), tr("Груз"), v(tr("Амплитуда, мм/с")),
            tr("n, об/мин"), v(tr("СКЗ, мм/с")) };
        break;
    case 1:
        begin = std::begin(onePlaneRuns);
        end = std::end(onePlaneRuns);
        runs.headers = QStringList { tr("Пуск"), tr("Груз"), v(tr("Амплитуда, мм/с")),
            tr("Фаза, °"), tr("n, об/мин"), v(tr("СКЗ, мм/с")) };
        break;
    case 3:
        collectMultiPlaneRuns();
        return;
    case 2:
        begin = std::begin(twoPlaneRuns);
        end = std::end(twoPlaneRuns);
        runs.headers = QStringList { tr("Пуск"), tr("Груз"), v(tr("Ампл. A, мм/с")),
            tr("Фаза A, °"), v(tr("Ампл. B, мм/с")), tr("Фаза B, °"), tr("n, об/мин"),
            v(tr("СКЗ A, мм/с")), v(tr("СКЗ B, мм/с")) };
        break;
    default:
        return;
    }
    const auto cell = [this](const char *key, int decimals) {
        const QVariant v = key ? shown.value(QLatin1String(key)) : QVariant();
        if (v.typeId() != QMetaType::Double || !std::isfinite(v.toDouble()))
            return QStringLiteral("—");
        return numberText(QLatin1String(key), v.toDouble(), decimals);
    };
    const auto present = [this](const char *key) {
        return key && values.value(QLatin1String(key)).typeId() == QMetaType::Double;
    };
    QStringList doubtfulCells;
    // One run's row of the table, from the values as they are now.
    const auto addRun = [&](const RunSpec &spec, const QString &label) {
        const RunSpec *run = &spec;
        if (!present(run->amplitudeA) && !present(run->amplitudeB))
            return;
        QStringList weights;
        for (const Weight &w : run->weights) {
            if (!present(w.mass))
                continue;
            // The four-run method's fixed places turn with the angle convention, as its plot.
            const double a = w.angle ? numberOf(shown, QLatin1String(w.angle))
                                     : toShown(angleKey, w.fixedAngle);
            const QString text = tr("%1, %2").arg(
                valueText(QLatin1String(w.mass), numberOf(shown, QLatin1String(w.mass)), 2),
                angleText(angleKey, a));
            weights << (w.plane ? tr("пл. %1: %2").arg(QLatin1String(w.plane), text) : text);
        }
        QStringList row { label,
            weights.isEmpty() ? QStringLiteral("—") : weights.join(QStringLiteral("; ")) };
        QStringList spread { QString(), QString() };
        const auto reading = [&](const char *key, int decimals) {
            row << cell(key, decimals);
            spread << (key && present(key) ? plusMinus(QLatin1String(key), decimals).trimmed()
                                           : QString());
        };
        reading(run->amplitudeA, 3);
        if (mode != 0)
            reading(run->phaseA, 1);
        if (mode == 2) {
            reading(run->amplitudeB, 3);
            reading(run->phaseB, 1);
        }
        // The scripts measure the rotation frequency in Hz; the table shows it in rpm.
        const QVariant hz = run->frequency ? shown.value(QLatin1String(run->frequency)) : QVariant();
        row << (hz.typeId() == QMetaType::Double && std::isfinite(hz.toDouble())
                ? number(hz.toDouble() * 60.0, 0)
                : QStringLiteral("—"));
        row << cell(run->rmsA, 3);
        if (mode == 2)
            row << cell(run->rmsB, 3);
        // A reading kept although the run checks refused it: its causes.
        static const QRegularExpression stepOf(QStringLiteral("^step(\\d+)_"));
        const QRegularExpressionMatch m = stepOf.match(QLatin1String(
            run->amplitudeA ? run->amplitudeA : run->amplitudeB));
        const QStringList causes = m.hasMatch()
            ? velkord::session::doubtfulCauses(QJsonObject::fromVariantMap(values),
                m.captured(1).toInt())
            : QStringList();
        doubtfulCells << velkord::session::causesText(causes);
        runs.rows << row;
        runs.spreads << spread;
    };
    // The finished control runs of the trim loop stand before the last one, each as it was.
    velkord::session::ValueStore store;
    store.load_research_data(
        { { QStringLiteral("research_data"), QJsonObject::fromVariantMap(values) } });
    const int trimSteps = mode == 1 || mode == 2 ? int(velkord::session::trimSteps(store).size()) : 0;
    for (const RunSpec *run = begin; run != end; ++run) {
        if (trimSteps > 0 && run == end - 1) {
            for (int i = 0; i < trimSteps; ++i) {
                QVariantMap stepValues = velkord::session::ValueStore::toVariantMap(
                    velkord::session::trimStepValues(mode, store, i));
                QVariantMap stepShown = velkord::session::displayValues(stepValues, display);
                std::swap(values, stepValues);
                std::swap(shown, stepShown);
                addRun(*run, tr("Контрольный пуск %1").arg(i + 1));
                std::swap(values, stepValues);
                std::swap(shown, stepShown);
            }
            addRun(*run, tr("Контрольный пуск %1").arg(trimSteps + 1));
            continue;
        }
        addRun(*run, tr(run->label));
    }
    // The column only where a run is doubtful: other reports stay as they were.
    if (std::any_of(doubtfulCells.cbegin(), doubtfulCells.cend(),
            [](const QString &c) { return !c.isEmpty(); })) {
        runs.doubtfulColumn = int(runs.headers.size());
        runs.headers << tr("Сомнительно");
        for (int i = 0; i < runs.rows.size(); ++i) {
            runs.rows[i] << (doubtfulCells.value(i).isEmpty() ? QStringLiteral("—") : doubtfulCells.value(i));
            runs.spreads[i] << QString();
        }
    }
}


// The multi-plane method's runs: the initial run, one trial run per plane and the control run,
// each with its reading at every point and speed.
void ResearchSummary::collectMultiPlaneRuns()
{
    namespace mp = velkord::session::multiplane;
    velkord::session::MultiPlaneLayout l;
    l.planes = int(numberOf(values, QStringLiteral("start_planes"), 2));
    l.points = int(numberOf(values, QStringLiteral("start_points"), 2));
    l.speeds = int(numberOf(values, QStringLiteral("start_speeds"), 1));
    if (!velkord::session::multiPlaneLayoutError(l).isEmpty())
        return;
    const auto v = [this](const QString &caption) {
        return velkord::session::captionWithUnit(
            caption, QStringLiteral("step1_vibration_a0"), display);
    };
    runs.headers = QStringList { tr("Пуск"), tr("Груз") };
    for (int sp = 0; sp < l.speeds; ++sp)
        for (int m = 0; m < l.points; ++m) {
            const QString where = QString(QChar('A' + m)) + (sp ? QStringLiteral(" n%1").arg(sp + 1) : QString());
            runs.headers << v(tr("Ампл. %1, мм/с").arg(where)) << tr("Фаза %1, °").arg(where);
        }
    const auto present = [this](const QString &key) {
        return values.value(key).typeId() == QMetaType::Double;
    };
    const auto row = [&](const QString &label, const QString &weights,
                         const std::function<QString(int, int)> &amplitude,
                         const std::function<QString(int, int)> &phase) {
        QStringList cells { label, weights };
        QStringList spread { QString(), QString() };
        bool any = false;
        for (int sp = 0; sp < l.speeds; ++sp)
            for (int m = 0; m < l.points; ++m)
                for (const QString &key : { amplitude(m, sp), phase(m, sp) }) {
                    const bool here = present(key);
                    any = any || here;
                    cells << (here ? numberText(key, numberOf(shown, key), key == phase(m, sp) ? 1 : 3)
                                   : QStringLiteral("—"));
                    spread << (here ? plusMinus(key, key == phase(m, sp) ? 1 : 3).trimmed() : QString());
                }
        if (!any)
            return;
        runs.rows << cells;
        runs.spreads << spread;
    };
    const auto weightText = [&](const QString &mass, const QString &angle) {
        return tr("%1, %2").arg(valueText(mass, numberOf(shown, mass), 2),
            angleText(angleKey, numberOf(shown, angle)));
    };
    row(tr("Начальный пуск"), QStringLiteral("—"), mp::initialVibration, mp::initialPhase);
    QStringList on;
    for (int j = 1; j <= l.planes; ++j) {
        const QString trial = present(mp::trialMass(j))
            ? tr("пл. %1: %2").arg(j).arg(weightText(mp::trialMass(j), mp::trialAngle(j)))
            : QStringLiteral("—");
        QStringList mounted = on;
        mounted << trial;
        if (l.trialLeftOn)
            on << trial;
        row(tr("Пробный пуск, плоскость %1").arg(j), mounted.join(QStringLiteral("; ")),
            [j](int m, int sp) { return mp::trialVibration(j, m, sp); },
            [j](int m, int sp) { return mp::trialPhase(j, m, sp); });
    }
    QStringList corrections = on;
    for (int j = 1; j <= l.planes; ++j)
        if (present(mp::weight(l.solutionStep(), j)))
            corrections << tr("пл. %1: %2").arg(j).arg(
                weightText(mp::weight(l.solutionStep(), j), mp::weightPhase(l.solutionStep(), j)));
    row(tr("Контрольный пуск"), corrections.join(QStringLiteral("; ")),
        [&l](int m, int sp) { return mp::controlVibration(l, m, sp); },
        [&l](int m, int sp) { return mp::controlPhase(l, m, sp); });
}

} // namespace velkord::report
