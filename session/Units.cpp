#include "Units.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cmath>

namespace velkord::session {

namespace {

constexpr double sqrt2 = 1.4142135623730951;
constexpr double standardGravity = 9806.65; // mm/s², 1 g = 9.80665 m/s²
constexpr double inch = 25.4; // mm
constexpr double twoPi = 6.283185307179586;

enum class Dimension { Vibration, Mass, Length };

// A unit as a multiple of the research's own: vibrations as the RMS of a displacement (mm),
// velocity (mm/s) or acceleration (mm/s²) of the order −1, 0 or +1 against velocity; masses
// in grams; lengths in millimetres.
struct Unit
{
    const char *name;
    Dimension quantity;
    int order;
    double factor;
    const char *text;
};

const Unit unitTable[] = {
    { "mm/s rms", Dimension::Vibration, 0, 1.0,
        QT_TRANSLATE_NOOP("velkord::session", "мм/с СКЗ") },
    { "mm/s pk", Dimension::Vibration, 0, 1.0 / sqrt2,
        QT_TRANSLATE_NOOP("velkord::session", "мм/с пик") },
    { "in/s rms", Dimension::Vibration, 0, inch,
        QT_TRANSLATE_NOOP("velkord::session", "дюйм/с СКЗ") },
    { "in/s pk", Dimension::Vibration, 0, inch / sqrt2,
        QT_TRANSLATE_NOOP("velkord::session", "дюйм/с пик") },
    // Peak-to-peak is twice the peak, 2√2 times the RMS of a sinusoid.
    { "um pk-pk", Dimension::Vibration, -1, 0.001 / (2.0 * sqrt2),
        QT_TRANSLATE_NOOP("velkord::session", "мкм размах") },
    { "mils pk-pk", Dimension::Vibration, -1, 0.001 * inch / (2.0 * sqrt2),
        QT_TRANSLATE_NOOP("velkord::session", "мил размах") },
    { "m/s2 rms", Dimension::Vibration, 1, 1000.0,
        QT_TRANSLATE_NOOP("velkord::session", "м/с² СКЗ") },
    { "g pk", Dimension::Vibration, 1, standardGravity / sqrt2,
        QT_TRANSLATE_NOOP("velkord::session", "g пик") },
    { "g", Dimension::Mass, 0, 1.0, QT_TRANSLATE_NOOP("velkord::session", "г") },
    { "oz", Dimension::Mass, 0, 28.349523125, QT_TRANSLATE_NOOP("velkord::session", "унц") },
    { "kg", Dimension::Mass, 0, 1000.0, QT_TRANSLATE_NOOP("velkord::session", "кг") },
    { "lb", Dimension::Mass, 0, 453.59237, QT_TRANSLATE_NOOP("velkord::session", "фунт") },
    { "mm", Dimension::Length, 0, 1.0, QT_TRANSLATE_NOOP("velkord::session", "мм") },
    { "in", Dimension::Length, 0, inch, QT_TRANSLATE_NOOP("velkord::session", "дюйм") },
};

const Unit *findUnit(const QString &name)
{
    for (const Unit &u : unitTable) {
        if (name == QLatin1String(u.name))
            return &u;
    }
    return nullptr;
}

QStringList unitNames(Dimension q)
{
    QStringList names;
    for (const Unit &u : unitTable) {
        if (u.quantity == q)
            names << QLatin1String(u.name);
    }
    return names;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("velkord::session", text);
}

std::optional<double> rotationFrequency(const QVariantMap &values)
{
    bool ok = false;
    const double rpm = values.value(QStringLiteral("start_speed")).toDouble(&ok);
    if (!ok || !std::isfinite(rpm) || rpm <= 0.0)
        return std::nullopt;
    return rpm / 60.0;
}

std::optional<double> convertVibration(
    double value, const QString &to, bool toDisplay, const QVariantMap &values)
{
    const Unit *u = findUnit(to);
    if (!u || u->quantity != Dimension::Vibration)
        return std::nullopt;
    double frequency = 0.0;
    if (u->order != 0) {
        const auto f = rotationFrequency(values);
        if (!f)
            return std::nullopt;
        frequency = *f;
    }
    const auto r = toDisplay ? convert(value, QStringLiteral("mm/s rms"), to, frequency)
                             : convert(value, to, QStringLiteral("mm/s rms"), frequency);
    return r.ok() ? std::optional<double>(r.value) : std::nullopt;
}

double factorOf(const QString &unit)
{
    const Unit *u = findUnit(unit);
    return u ? u->factor : 1.0;
}

// The stored unit a caption may name, for each kind of value.
// A unit as a caption may name it: in Russian, or in the interface language.
QString unitAlternatives(const QString &russian, const QString &translated)
{
    const QString own = QRegularExpression::escape(russian);
    if (translated == russian)
        return own;
    return QStringLiteral("(?:%1|%2)").arg(own, QRegularExpression::escape(translated));
}

QRegularExpression storedUnitPattern(Kind kind)
{
    static const QString end = QStringLiteral("(?=$|[\\s,)])");
    const auto unit = [](const char *russian, const QString &translated) {
        return QStringLiteral(", ") + unitAlternatives(QString::fromUtf8(russian), translated);
    };
    switch (kind) {
    case Kind::Vibration:
        return QRegularExpression(unit("мм/с", tr("мм/с")) + QStringLiteral("(?: ")
            + unitAlternatives(QStringLiteral("СКЗ"), tr("СКЗ")) + QStringLiteral(")?") + end);
    case Kind::Mass:
        return QRegularExpression(unit("г", tr("г")) + end);
    case Kind::RotorMass:
        return QRegularExpression(unit("кг", tr("кг")) + end);
    case Kind::Length:
        return QRegularExpression(unit("мм", tr("мм")) + end);
    case Kind::Unbalance:
        return QRegularExpression(unit("г·мм", tr("г·мм")) + end);
    case Kind::Coefficient:
        return QRegularExpression(unit("мм/с/г", tr("мм/с/г")) + end);
    default:
        return QRegularExpression();
    }
}

} // namespace

QStringList vibrationUnits()
{
    return unitNames(Dimension::Vibration);
}

QStringList massUnits()
{
    return unitNames(Dimension::Mass);
}

QStringList lengthUnits()
{
    return unitNames(Dimension::Length);
}

velkord::session::Outcome<double> convert(
    double value, const QString &fromUnit, const QString &toUnit, double frequencyHz)
{
    const Unit *from = findUnit(fromUnit);
    const Unit *to = findUnit(toUnit);
    for (const auto &[unit, name] : { std::pair { from, fromUnit }, std::pair { to, toUnit } }) {
        if (!unit) {
            return {
                {},
                tr("Неизвестная единица «%1». Известны: %2.")
                    .arg(name,
                        (vibrationUnits() + massUnits() + lengthUnits()).join(QStringLiteral(", ")))
            };
        }
    }
    if (from->quantity != to->quantity)
        return { {}, tr("Единицы «%1» и «%2» несовместимы.").arg(fromUnit, toUnit) };
    if (!std::isfinite(value))
        return { {}, tr("Пересчёт единиц: нужно конечное число, а не %1.").arg(value) };
    double result = value * from->factor;
    if (from->order != to->order) {
        if (!std::isfinite(frequencyHz) || frequencyHz <= 0.0) {
            return { {},
                tr("Для пересчёта «%1» в «%2» нужна положительная частота, а не %3 Гц.")
                    .arg(fromUnit, toUnit, QString::number(frequencyHz)) };
        }
        // A sinusoid: each order up multiplies by the angular frequency.
        result *= std::pow(twoPi * frequencyHz, to->order - from->order);
    }
    return { result / to->factor, {} };
}

Kind kindOf(const QString &key)
{
    return describe(key).quantity;
}

bool Display::isStored() const
{
    return vibration == QLatin1String("mm/s rms") && mass == QLatin1String("g")
        && length == QLatin1String("mm") && !withRotation;
}

QString rotorMassUnit(const Display &display)
{
    return display.mass == QLatin1String("oz") || display.mass == QLatin1String("lb")
        ? QStringLiteral("lb")
        : QStringLiteral("kg");
}

namespace {

// One conversion both ways: stored → shown when `forward`, shown → stored otherwise.
std::optional<double> convertKey(const QString &key, double value, const Display &display,
    const QVariantMap &values, bool forward)
{
    if (!std::isfinite(value))
        return value;
    const double mass = factorOf(display.mass);
    const double length = factorOf(display.length);
    const auto scaled = [&](double factor) { return forward ? value / factor : value * factor; };
    switch (kindOf(key)) {
    case Kind::Angle:
        // An angle's uncertainty is a spread, the same either way round.
        if (!describe(key).isDirection())
            return value;
        // A reflection is its own inverse.
        return display.withRotation ? velkord::session::normalizedAngle(360.0 - value) : value;
    case Kind::Vibration:
        if (display.vibration == QLatin1String("mm/s rms"))
            return value;
        return convertVibration(value, display.vibration, forward, values);
    case Kind::Mass:
        return display.mass == QLatin1String("g") ? value : scaled(mass);
    case Kind::RotorMass:
        return rotorMassUnit(display) == QLatin1String("kg")
            ? value
            : scaled(factorOf(QStringLiteral("lb")) / 1000.0);
    case Kind::Length:
        return display.length == QLatin1String("mm") ? value : scaled(length);
    case Kind::Unbalance:
        return display.mass == QLatin1String("g") && display.length == QLatin1String("mm")
            ? value
            : scaled(mass * length);
    case Kind::Coefficient: {
        // mm/s per g: the vibration of one stored unit, per shown mass unit.
        if (display.vibration == QLatin1String("mm/s rms") && display.mass == QLatin1String("g"))
            return value;
        const auto perUnit = convertVibration(1.0, display.vibration, true, values);
        if (!perUnit)
            return std::nullopt;
        return forward ? value * *perUnit * mass : value / (*perUnit * mass);
    }
    case Kind::Plain:
    case Kind::Frequency:
    case Kind::Percent:
        break;
    }
    return value;
}

} // namespace

std::optional<double> toDisplay(
    const QString &key, double value, const Display &display, const QVariantMap &values)
{
    return convertKey(key, value, display, values, true);
}

std::optional<double> fromDisplay(
    const QString &key, double value, const Display &display, const QVariantMap &values)
{
    return convertKey(key, value, display, values, false);
}

QVariantMap displayValues(const QVariantMap &values, const Display &display)
{
    if (display.isStored())
        return values;
    QVariantMap shown;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (it.value().typeId() != QMetaType::Double) {
            shown.insert(it.key(), it.value());
            continue;
        }
        if (const auto v = toDisplay(it.key(), it.value().toDouble(), display, values))
            shown.insert(it.key(), *v);
    }
    return shown;
}

double shownAngle(double storedAngle, const Display &display)
{
    return display.withRotation && std::isfinite(storedAngle)
        ? velkord::session::normalizedAngle(360.0 - storedAngle)
        : storedAngle;
}

QString unitText(const QString &unit)
{
    const Unit *u = findUnit(unit);
    return u ? tr(u->text) : unit;
}

QString unitTextOf(const QString &key, const Display &display)
{
    switch (kindOf(key)) {
    case Kind::Vibration:
        return unitText(display.vibration);
    case Kind::Mass:
        return unitText(display.mass);
    case Kind::RotorMass:
        return unitText(rotorMassUnit(display));
    case Kind::Length:
        return unitText(display.length);
    case Kind::Unbalance:
        return unitText(display.mass) + QStringLiteral("·") + unitText(display.length);
    case Kind::Coefficient:
        return unitText(display.vibration) + QStringLiteral("/") + unitText(display.mass);
    default:
        return QString();
    }
}

QString reportUnitTextOf(const QString &key, const Display &display)
{
    const QString unit = unitTextOf(key, display);
    if (unit != unitTextOf(key, Display {}))
        return unit;
    switch (kindOf(key)) {
    case Kind::Vibration:
        return tr("мм/с");
    case Kind::Mass:
        return tr("г");
    case Kind::Unbalance:
        return tr("г·мм");
    case Kind::Coefficient:
        return tr("мм/с/г");
    default:
        return unit;
    }
}

QString captionWithUnit(const QString &caption, const QString &key, const Display &display)
{
    const Kind kind = kindOf(key);
    const QString unit = unitTextOf(key, display);
    if (unit.isEmpty())
        return caption;
    const QRegularExpression pattern = storedUnitPattern(kind);
    // A caption naming the unit it is shown in stays as it is.
    if (caption.contains(pattern) && unit == unitTextOf(key, Display {}))
        return caption;
    QString text = caption;
    text.remove(pattern);
    return text.simplified() + QStringLiteral(", ") + unit;
}

} // namespace velkord::session
