#pragma once

// The catalogue of research values: for every key a research, its project file, the scripts and
// the report use, what the value is (quantity and so unit, role, whether the value rules hold it,
// its fixed caption, its uncertainty partners). Everything that treats a value by its kind reads
// it here; nothing else looks at a key's spelling to learn what it holds.

#include <QString>
#include <QStringList>

namespace velkord::session {

// What a value measures, hence its unit in the research and in the units shown.
enum class Quantity {
    Plain, // speed, grade, counts, codes, thresholds of the scripts, texts
    Vibration, // mm/s RMS
    Mass, // weights, g
    RotorMass, // kg
    Length, // mm
    Unbalance, // g·mm
    Coefficient, // mm/s per g
    Angle, // degrees, against the direction of rotation
    Frequency, // Hz
    Percent, // %
};

// Where a value comes from.
enum class Role {
    Setting, // start data and choices the operator types once (shown as typed)
    Input, // a mass, an angle or an option typed on a step or in the weight tools
    Reading, // what a run measures (or the operator types in its place)
    Computed, // written by a calculation
    Flag, // a switch or a verdict (true/false)
    Recording, // a spectrum, a recording, a mounting plan: a structure, not a number
};

// The values that come with a key (flags of ValueInfo::partners).
enum Partner : unsigned {
    NoPartner = 0,
    Spread = 1, // <key>_u: its standard uncertainty, same unit (an angle's: degrees)
    TooLarge = 2, // <key>_u_large: true when its uncertainty is too large to estimate
    Range = 4, // <key>_low, <key>_high: the 5 % and 95 % points of a predicted value
};

// What the catalogue says of one key.
struct ValueInfo
{
    bool known = false;
    // The key's row ("step<n>_phase_a<m>"), or the base key's row for a partner.
    QString pattern;
    Quantity quantity = Quantity::Plain;
    Role role = Role::Computed;
    // Held to the value rules: a finite number within bounds, not negative unless `signedValue`
    // or an angle.
    bool checked = false;
    bool signedValue = false;
    unsigned partners = NoPartner;
    // Untranslated caption (context "Labels"), null when the scene composes it from the key.
    const char *caption = nullptr;
    // For a partner key (<key>_u, _u_large, _low, _high): which one, and the key it belongs to.
    Partner partnerKind = NoPartner;
    QString partnerOf;
    // For an amplitude drawn as a vector (a reading, a correcting weight, an unbalance): the key
    // of its phase; empty for every other key.
    QString phaseKey;
    // A choice that means "none" until the operator types it (the multi-plane solution's
    // regularization, a plane's holes and stock): its field may stay empty.
    bool optional = false;

    // An angle that is a direction (kept in [0, 360)), not an angle's spread.
    bool isDirection() const { return quantity == Quantity::Angle && partnerKind != Spread; }
    // How the window rounds the value: "angle", "mass", "vibration", "coefficient",
    // "unbalance", "frequency", "percent" or "plain" (as stored or typed).
    QString shownAs() const;
};

// What the key is; `known` false (a plain unchecked value) for a key the catalogue lacks.
ValueInfo describe(const QString &key);

// The partner keys of a key.
QString spreadKey(const QString &key); // <key>_u
QString tooLargeKey(const QString &key); // <key>_u_large
QString lowKey(const QString &key); // <key>_low
QString highKey(const QString &key); // <key>_high

// Every row of the catalogue: its key or pattern, for the tests and the documentation.
QStringList cataloguePatterns();

} // namespace velkord::session

#include <QObject>

// The catalogue as the scene reads it (the QML singleton ValueCatalogue, and the report's
// evaluation of the scene's libraries). In the global namespace, as the module's other types
// of the lower layers (see WorkflowTable).
class ValueCatalogue : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the catalogue knows the key.
    Q_INVOKABLE bool isKnown(const QString &key) const;
    // How the window rounds the value (ValueInfo::shownAs).
    Q_INVOKABLE QString shownAs(const QString &key) const;
    // A direction in degrees: typed of any sign, kept in [0, 360).
    Q_INVOKABLE bool isAngle(const QString &key) const;
    // Typed below zero without being an angle.
    Q_INVOKABLE bool isSigned(const QString &key) const;
    // A vibration a run measures (its zone is told beside it).
    Q_INVOKABLE bool isVibrationReading(const QString &key) const;
    // The key of the phase that belongs to an amplitude drawn as a vector (ValueInfo::phaseKey),
    // empty for any other key.
    Q_INVOKABLE QString phaseKeyOf(const QString &key) const;
    // A field that may stay empty (ValueInfo::optional).
    Q_INVOKABLE bool isOptional(const QString &key) const;
    // The fixed caption, untranslated (context "Labels"); empty when it is composed from the key.
    Q_INVOKABLE QString caption(const QString &key) const;
};
