#include "script/objects/harm_row.h"

namespace velkor::scr {

harm_row::harm_row(double freq, int count, int color, double weight, QObject *parent)
    : QObject(parent)
    , _freq(freq)
    , _count(count)
    , _color(color)
    , _weight(weight)
{
}

} // namespace velkor::scr
