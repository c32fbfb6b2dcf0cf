#include "script/objects/value_freq.h"

#include "dsp/FrequencyMeter.h"
#include "script/engine.h"
#include "script/objects/signal_node.h"
#include "script/processing_graph.h"
#include "script/script_error.h"

#include <cmath>

namespace velkor::scr {

value_freq::value_freq(processing_graph *graph, int line, signal_node *source)
    : graph_object(graph, QStringLiteral("value_freq"), line)
    , _source(source)
{
}

value_freq::~value_freq() = default;

void value_freq::setTime(double seconds)
{
    _time = seconds;
    invalidate();
}

void value_freq::setAvgCount(int count)
{
    _avgCount = count;
    invalidate();
}

void value_freq::setDc(double level)
{
    _dc = level;
    if (_meter)
        _meter->setLevel(_dc == 0.0 ? dsp::FrequencyMeter::kAutoLevel : _dc);
}

void value_freq::setDcValue(const QJSValue &level)
{
    if (level.isUndefined() || level.isNull()) {
        setDc(0.0);
        return;
    }
    const double v = level.toNumber();
    if (!level.isNumber() || !std::isfinite(v)) {
        graph()->owner()->throwScriptError(scriptErrorText(script_error::bad_parameter, typeName(),
            QStringLiteral("dc"), scriptErrorText(script_error::reason_not_number)));
        return;
    }
    setDc(v);
}

double value_freq::value() const
{
    return _meter ? _meter->value() : 0.0;
}

QVariantList value_freq::values() const
{
    QVariantList list;
    if (_meter) {
        for (double v : _meter->values())
            list << v;
    }
    return list;
}

void value_freq::prepare()
{
    _meter = std::make_unique<dsp::FrequencyMeter>(_source->sampleRate(), _time, _avgCount,
        _dc == 0.0 ? dsp::FrequencyMeter::kAutoLevel : _dc);
}

void value_freq::process()
{
    const std::vector<double> &in = _source->output();
    _meter->process(in.data(), in.size());
}

void value_freq::sources(std::vector<const graph_object *> &out) const
{
    out.push_back(_source);
}

} // namespace velkor::scr
