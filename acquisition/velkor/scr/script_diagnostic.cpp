#include "velkor/scr/script_diagnostic.h"

#include "velkor/scr/engine_diagnostic.h"
#include "velkor/scr/script_error.h"

#include <cmath>

namespace velkor::scr {

script_diagnostic::script_diagnostic(engine_diagnostic *owner)
    : QObject(owner)
    , _owner(owner)
{
}

double script_diagnostic::interval() const
{
    return _owner->interval();
}

void script_diagnostic::setInterval(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0) {
        _owner->throwScriptError(
            scriptErrorText(script_error::bad_interval, QString::number(seconds)));
        return;
    }
    _owner->setInterval(seconds);
}

double script_diagnostic::time() const
{
    return _owner->deviceTime();
}

bool script_diagnostic::stopped() const
{
    return _owner->isDiagnosticStopped();
}

void script_diagnostic::stop()
{
    _owner->stopDiagnostic();
}

} // namespace velkor::scr
