#include "script/objects/harms_object.h"

#include "script/engine.h"
#include "script/objects/harm_row.h"
#include "script/script_error.h"

namespace velkor::scr {

harms_object::harms_object(engine *owner, double tolerance, QObject *parent)
    : QObject(parent)
    , _owner(owner)
    , _tolerance(tolerance)
{
}

QJSValue harms_object::add(double freq, int count, int color, double weight)
{
    // Each harmonic is a line of the result: bound what a script may ask for.
    if (count < 0 || count > kMaxHarmonics) {
        _owner->throwScriptError(
            scriptErrorText(script_error::out_of_range, QStringLiteral("harms.add count"),
                QStringLiteral("0"), QString::number(kMaxHarmonics)));
        return QJSValue();
    }
    auto *row = new harm_row(freq, count, color, weight, this);
    row->setName(QStringLiteral("row %1").arg(_rows.size() + 1));
    _rows.append(row);
    return _owner->wrap(row, QStringLiteral("harmonic row"));
}

} // namespace velkor::scr
