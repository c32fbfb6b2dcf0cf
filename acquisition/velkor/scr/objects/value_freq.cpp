#include "velkor/scr/objects/value_freq.h"

#include "dsp/FrequencyMeter.h"
#include "velkor/scr/objects/signal_node.h"

#include <algorithm>

namespace velkor::scr {

value_freq::value_freq(processing_graph *graph, int line, signal_node *source)
    : graph_object(graph, QStringLiteral("value_freq"), line), _source(source)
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
    if (_meter && _dc != 0.0)
        _meter->setLevel(_dc);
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
    _meter = std::make_unique<dsp::FrequencyMeter>(_source->sampleRate(), _time, _avgCount, _dc);
    _swing.clear();
    _swingSamples = 0;
}

void value_freq::process()
{
    const std::vector<double> &in = _source->output();
    if (in.empty())
        return;
    if (_dc == 0.0) {
        const auto [lo, hi] = std::minmax_element(in.begin(), in.end());
        _swing.emplace_back(*lo, *hi);
        _swingSamples += in.size();
        const std::size_t keep = static_cast<std::size_t>(_source->sampleRate());
        while (_swing.size() > 1 && _swingSamples - in.size() >= keep) {
            _swing.pop_front();
            _swingSamples -= in.size();
        }
        double low = _swing.front().first, high = _swing.front().second;
        for (const auto &[l, h] : _swing) {
            low = std::min(low, l);
            high = std::max(high, h);
        }
        _meter->setLevel(0.5 * (low + high));
    }
    _meter->process(in.data(), in.size());
}

} // namespace velkor::scr
