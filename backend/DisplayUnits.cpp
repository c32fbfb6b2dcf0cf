#include "DisplayUnits.h"

#include <cmath>
#include <functional>

namespace {

constexpr char vibrationKey[] = "units_vibration";
constexpr char massKey[] = "units_mass";
constexpr char lengthKey[] = "units_length";
constexpr char rotationKey[] = "angles_with_rotation";

QString storedUnit(QSettings *settings, const char *key, const QStringList &known)
{
    const QString unit = settings->value(QLatin1String(key)).toString();
    return known.contains(unit) ? unit : known.first();
}

} // namespace

DisplayUnits::DisplayUnits(QSettings *settings, QObject *parent)
    : QObject(parent)
    , _settings(settings)
{
    _display.vibration = storedUnit(settings, vibrationKey, velkord::session::vibrationUnits());
    _display.mass = storedUnit(settings, massKey, velkord::session::massUnits());
    _display.length = storedUnit(settings, lengthKey, velkord::session::lengthUnits());
    const QVariant rotation = settings->value(QLatin1String(rotationKey), false);
    _display.withRotation = rotation.toString() == QLatin1String("true") || rotation.toInt() == 1;
}

bool DisplayUnits::_set(
    QString &field, const QString &unit, const QStringList &known, const char *key)
{
    if (!known.contains(unit)) {
        emit error(tr("Неизвестная единица «%1». Известны: %2.")
                       .arg(unit, known.join(QStringLiteral(", "))));
        return false;
    }
    if (field == unit)
        return false;
    field = unit;
    _settings->setValue(QLatin1String(key), unit);
    _changed();
    return true;
}

void DisplayUnits::_changed()
{
    _settings->sync();
    ++_revision;
    emit changed();
}

void DisplayUnits::setVibration(const QString &unit)
{
    _set(_display.vibration, unit, velkord::session::vibrationUnits(), vibrationKey);
}

void DisplayUnits::setMass(const QString &unit)
{
    _set(_display.mass, unit, velkord::session::massUnits(), massKey);
}

void DisplayUnits::setLength(const QString &unit)
{
    _set(_display.length, unit, velkord::session::lengthUnits(), lengthKey);
}

void DisplayUnits::setWithRotation(bool withRotation)
{
    if (_display.withRotation == withRotation)
        return;
    _display.withRotation = withRotation;
    _settings->setValue(QLatin1String(rotationKey), withRotation);
    _changed();
}

QString DisplayUnits::unitText(const QString &unit) const
{
    return velkord::session::unitText(unit);
}

QString DisplayUnits::unitOf(const QString &key) const
{
    return velkord::session::unitTextOf(key, _display);
}

QString DisplayUnits::reportUnitOf(const QString &key) const
{
    return velkord::session::reportUnitTextOf(key, _display);
}

QString DisplayUnits::caption(const QString &caption, const QString &key) const
{
    return velkord::session::captionWithUnit(caption, key, _display);
}

namespace {

QVariant converted(const QVariant &value, const std::function<std::optional<double>(double)> &f)
{
    bool ok = false;
    const double x = value.toDouble(&ok);
    if (!ok || value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::QString)
        return value;
    const auto y = f(x);
    return y ? QVariant(*y) : QVariant();
}

} // namespace

QVariant DisplayUnits::toDisplay(
    const QString &key, const QVariant &value, const QVariantMap &values) const
{
    return converted(
        value, [&](double x) { return velkord::session::toDisplay(key, x, _display, values); });
}

QVariant DisplayUnits::fromDisplay(
    const QString &key, const QVariant &value, const QVariantMap &values) const
{
    return converted(
        value, [&](double x) { return velkord::session::fromDisplay(key, x, _display, values); });
}

QVariantMap DisplayUnits::displayValues(const QVariantMap &values) const
{
    return velkord::session::displayValues(values, _display);
}

double DisplayUnits::shownAngle(double storedAngle) const
{
    return velkord::session::shownAngle(storedAngle, _display);
}
