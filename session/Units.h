#pragma once

#include "ValueCatalogue.h"
#include "WeightTools.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace velkord::session {

// Units of vibration, mass and length, and the way research values are shown in the units an
// engineer chooses while the research keeps mm/s RMS, g, kg (rotor), mm and angles against
// the direction of rotation.

QStringList vibrationUnits(); // "mm/s rms" first: what the research keeps
QStringList massUnits(); // "g" first
QStringList lengthUnits(); // "mm" first

// `value` in `fromUnit` as `toUnit`. Vibration units of displacement or acceleration are
// related to velocity as a sinusoid at `frequencyHz`, which must then be positive.
velkord::session::Outcome<double> convert(
    double value, const QString &fromUnit, const QString &toUnit, double frequencyHz);

// What a research value is, for showing it in the chosen units: its quantity in the value
// catalogue.
using Kind = Quantity;
Kind kindOf(const QString &key);

// The engineer's choice of units and of the angle convention.
struct Display
{
    QString vibration = QStringLiteral("mm/s rms");
    QString mass = QStringLiteral("g");
    QString length = QStringLiteral("mm");
    bool withRotation = false;

    bool isStored() const;
};

// The rotor mass follows the weights: kg for g and kg, lb for oz and lb.
QString rotorMassUnit(const Display &display);

// A stored value in the display units, and back; no value when the vibration unit needs the
// rotation frequency (`start_speed` of the values) and the research has none.
std::optional<double> toDisplay(
    const QString &key, double value, const Display &display, const QVariantMap &values);
std::optional<double> fromDisplay(
    const QString &key, double value, const Display &display, const QVariantMap &values);
// Every number of the values in the display units (those that cannot be shown are left out).
QVariantMap displayValues(const QVariantMap &values, const Display &display);
// A direction stored against the rotation, in the convention shown.
double shownAngle(double storedAngle, const Display &display);

// Short Russian name of a unit ("мм/с СКЗ", "oz", "дюйм"), and the unit a key is shown in;
// empty for plain values and angles.
QString unitText(const QString &unit);
QString unitTextOf(const QString &key, const Display &display);
// The same for a line of the job report: a stored unit by its short name ("мм/с", "г·мм",
// "мм/с/г"), as the report wrote it before units could be chosen.
QString reportUnitTextOf(const QString &key, const Display &display);
// A caption of a key with its unit: the stored unit it names is replaced by the shown one,
// and a caption without a unit gets it appended.
QString captionWithUnit(const QString &caption, const QString &key, const Display &display);

} // namespace velkord::session
