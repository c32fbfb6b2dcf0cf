#include "script/script_log.h"

#include "script/engine.h"

namespace velkor::scr {

script_log::script_log(engine *owner)
    : QObject(owner)
    , _owner(owner)
{
}

void script_log::info(const QJSValue &tag, const QJSValue &value)
{
    _owner->logFromScript(_owner->valueText(tag), _owner->valueText(value));
}

} // namespace velkor::scr
