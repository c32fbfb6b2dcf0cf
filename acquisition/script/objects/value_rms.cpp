#include "script/objects/value_rms.h"

#include "dsp/RmsMeter.h"
#include "script/objects/signal_node.h"

namespace velkor::scr {

value_rms::value_rms(processing_graph *graph, int line, signal_node *source)
    : graph_object(graph, QStringLiteral("value_rms"), line)
    , _source(source)
{
}

value_rms::~value_rms() = default;

void value_rms::setTime(double seconds)
{
    _time = seconds;
    invalidate();
}

void value_rms::setAvgCount(int count)
{
    _avgCount = count;
    invalidate();
}

double value_rms::value() const
{
    return _meter ? _meter->value() : 0.0;
}

QVariantList value_rms::values() const
{
    QVariantList list;
    if (_meter) {
        for (double v : _meter->values())
            list << v;
    }
    return list;
}

void value_rms::prepare()
{
    _meter = std::make_unique<dsp::RmsMeter>(_source->sampleRate(), _time, _avgCount);
}

void value_rms::process()
{
    const std::vector<double> &in = _source->output();
    _meter->process(in.data(), in.size());
}

void value_rms::sources(std::vector<const graph_object *> &out) const
{
    out.push_back(_source);
}

} // namespace velkor::scr
