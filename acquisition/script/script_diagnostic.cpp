#include "script/script_diagnostic.h"

#include "script/engine_diagnostic.h"
#include "script/script_error.h"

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

bool script_diagnostic::_acceptSeconds(const QString &member, double seconds) const
{
    if (std::isfinite(seconds) && seconds >= 0.0)
        return true;
    _owner->throwScriptError(
        scriptErrorText(script_error::bad_interval, member, QString::number(seconds)));
    return false;
}

void script_diagnostic::setInterval(double seconds)
{
    if (_acceptSeconds(QStringLiteral("interval"), seconds))
        _owner->setInterval(seconds);
}

double script_diagnostic::progress() const
{
    return _owner->progressInterval();
}

void script_diagnostic::setProgress(double seconds)
{
    if (_acceptSeconds(QStringLiteral("progress"), seconds))
        _owner->setProgressInterval(seconds);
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
