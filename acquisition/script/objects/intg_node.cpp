#include "script/objects/intg_node.h"

#include "dsp/Integrator.h"

#include "script/script_error.h"

#include <stdexcept>

namespace velkor::scr {

namespace {
constexpr int kMaxTaps = 4;
}

intg_node::intg_node(processing_graph *graph, int line, signal_node *source)
    : signal_node(graph, QStringLiteral("intg"), line, source)
{
}

intg_node::~intg_node() = default;

void intg_node::setTaps(int taps)
{
    _taps = taps;
    invalidate();
}

void intg_node::prepare()
{
    _integrator.reset();
    if (_taps < 1 || _taps > kMaxTaps)
        throwInvalid(script_error::out_of_range, QStringLiteral("taps"), QString::number(1),
            QString::number(kMaxTaps));
    _integrator = std::make_unique<dsp::Integrator>(sampleRate(), _taps);
}

void intg_node::process()
{
    const std::vector<double> &in = source()->output();
    _out.resize(in.size());
    _integrator->process(in.data(), _out.data(), in.size());
}

std::complex<double> intg_node::response(double hz) const
{
    const std::complex<double> own
        = _integrator ? _integrator->relativeResponse(hz) : std::complex<double>(1.0);
    return source()->response(hz) * own;
}

} // namespace velkor::scr
