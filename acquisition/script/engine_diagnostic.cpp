#include "script/engine_diagnostic.h"

#include "script/objects/graph_object.h"
#include "script/processing_graph.h"
#include "script/script_diagnostic.h"
#include "script/script_error.h"

#include <QMetaObject>
#include <cmath>

namespace velkor::scr {

engine_diagnostic::engine_diagnostic(QObject *parent, engine_pool *pool)
    : engine(parent, pool)
{
    init();
}

engine_diagnostic::~engine_diagnostic()
{
    _diagnosticValue = QJSValue();
}

void engine_diagnostic::init()
{
    _samples = 0;
    _interval = 0.0;
    _deadline = -1;
    _progressInterval = 0.0;
    _progressDeadline = -1;
    _diagnosticStopped = false;
}

QJSValue engine_diagnostic::diagnosticValue()
{
    if (!_diagnostic)
        _diagnostic = new script_diagnostic(this);
    if (_diagnosticValue.isUndefined())
        _diagnosticValue = wrap(_diagnostic, QStringLiteral("velkor.diagnostic"));
    return _diagnosticValue;
}

void engine_diagnostic::receiveBlocks(const QVector<QVector<double>> &blocks)
{
    if (isStopped() || blocks.isEmpty())
        return;
    const graph_object *failed = nullptr;
    QString reason;
    if (!graph()->feed(blocks, &failed, &reason)) {
        reportFailure(scriptErrorText(script_error::processing_failed, failed->typeName(), reason),
            failed->creationLine());
        stop();
        return;
    }
    _samples += blocks.first().size();
    if (_diagnosticStopped)
        return;
    const double rate = graph()->sampleRate();
    if (_deadline >= 0 && _samples >= _deadline) {
        // Armed again before the call, so that diagnose() may set its own interval.
        _deadline += std::max<long long>(1, std::llround(_interval * rate));
        if (!callGlobal(QStringLiteral("diagnose"))) {
            stop();
            return;
        }
        // The result of this block is out; a progress report due with it says nothing more.
        if (_progressDeadline >= 0 && _samples >= _progressDeadline)
            _progressDeadline += std::max<long long>(1, std::llround(_progressInterval * rate));
        return;
    }
    if (_progressDeadline < 0 || _samples < _progressDeadline)
        return;
    _progressDeadline += std::max<long long>(1, std::llround(_progressInterval * rate));
    // progress() is optional: a script without one simply reports nothing on the way.
    if (!jsEngine()->globalObject().property(QStringLiteral("progress")).isCallable())
        return;
    if (!callGlobal(QStringLiteral("progress")))
        stop();
}

void engine_diagnostic::clear()
{
    _diagnosticValue = QJSValue();
    engine::clear();
    init();
}

void engine_diagnostic::clearObjects()
{
    engine::clearObjects();
    init();
}

double engine_diagnostic::deviceTime() const
{
    const double rate = graph()->sampleRate();
    return rate > 0.0 ? _samples / rate : 0.0;
}

double engine_diagnostic::interval() const
{
    return _interval;
}

long long engine_diagnostic::_deadlineAfter(double seconds) const
{
    const double rate = graph()->sampleRate();
    if (seconds > 0.0 && rate > 0.0)
        return _samples + std::max<long long>(1, std::llround(std::ceil(seconds * rate)));
    return -1;
}

void engine_diagnostic::setInterval(double seconds)
{
    _interval = seconds;
    _deadline = _deadlineAfter(seconds);
}

double engine_diagnostic::progressInterval() const
{
    return _progressInterval;
}

void engine_diagnostic::setProgressInterval(double seconds)
{
    _progressInterval = seconds;
    _progressDeadline = _deadlineAfter(seconds);
}

void engine_diagnostic::stopDiagnostic()
{
    if (_diagnosticStopped)
        return;
    _diagnosticStopped = true;
    _deadline = -1;
    _progressDeadline = -1;
    // Posted after the data the script sent before, so receivers see the data first.
    QMetaObject::invokeMethod(
        this, [this] { emit diagnosticStopped(); }, Qt::QueuedConnection);
}

bool engine_diagnostic::isDiagnosticStopped() const
{
    return _diagnosticStopped;
}

} // namespace velkor::scr
