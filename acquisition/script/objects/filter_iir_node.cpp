#include "script/objects/filter_iir_node.h"

#include "dsp/Butterworth.h"
#include "dsp/SosFilter.h"

#include "script/script_error.h"

#include <cmath>
#include <stdexcept>

namespace velkor::scr {

filter_iir_node::filter_iir_node(processing_graph *graph, int line, signal_node *source)
    : signal_node(graph, QStringLiteral("filter_iir"), line, source)
{
}

filter_iir_node::~filter_iir_node() = default;

void filter_iir_node::setKind(int kind)
{
    _kind = kind;
    invalidate();
}

void filter_iir_node::setType(int type)
{
    _type = type;
    invalidate();
}

void filter_iir_node::setOrder(int order)
{
    _order = order;
    invalidate();
}

void filter_iir_node::setFrequency(double hz)
{
    _frequency = hz;
    invalidate();
}

void filter_iir_node::setWidth(double hz)
{
    _width = hz;
    invalidate();
}

void filter_iir_node::prepare()
{
    _filter.reset();
    _filter = std::make_unique<dsp::SosFilter>(_design(), sampleRate());
}

double filter_iir_node::settlingTime() const
{
    double own = 0.0;
    try {
        own = dsp::SosFilter(_design(), sampleRate()).settlingTime();
    } catch (const std::invalid_argument &) {
        // Reported when the filter is built at the first block.
    }
    // A filter that never settles (not expected of a Butterworth design) adds nothing rather
    // than stalling the run.
    if (!std::isfinite(own))
        own = 0.0;
    return own + signal_node::settlingTime();
}

std::vector<dsp::Biquad> filter_iir_node::_design() const
{
    if (_kind != Butterworth)
        throwInvalid(script_error::unknown_choice, QStringLiteral("kind"),
            QStringLiteral("velkor.filter_iir.butterworth"));
    const double fs = sampleRate();
    std::vector<dsp::Biquad> sections;
    switch (_type) {
    case Bandpass:
        sections = dsp::butterworthBand(_order, _frequency, _width, fs);
        break;
    case Lowpass:
        sections = dsp::butterworthLowpass(_order, _frequency, fs);
        break;
    case Highpass:
        sections = dsp::butterworthHighpass(_order, _frequency, fs);
        break;
    default:
        throwInvalid(script_error::unknown_choice, QStringLiteral("type"),
            QStringLiteral("velkor.filter_iir.bandpass, lowpass or highpass"));
    }
    return sections;
}

void filter_iir_node::process()
{
    const std::vector<double> &in = source()->output();
    _out.resize(in.size());
    _filter->process(in.data(), _out.data(), in.size());
}

std::complex<double> filter_iir_node::response(double hz) const
{
    const std::complex<double> own = _filter ? _filter->response(hz) : std::complex<double>(1.0);
    return source()->response(hz) * own;
}

} // namespace velkor::scr
