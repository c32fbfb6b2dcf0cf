#include "script/objects/ausp_object.h"

#include "dsp/AmplitudeSpectrum.h"
#include "script/objects/signal_node.h"
#include "script/processing_graph.h"

#include "script/script_error.h"

#include <cmath>
#include <stdexcept>

namespace velkor::scr {

ausp_object::ausp_object(processing_graph *graph, int line, signal_node *source, const params &p)
    : graph_object(graph, QStringLiteral("ausp"), line)
    , _source(source)
    , _p(p)
{
    if (p.window != Rectangular && p.window != Hann)
        throwInvalid(script_error::unknown_choice, QStringLiteral("window"),
            QStringLiteral("velkor.spec.rectangular or hann"));
    if (p.view != Unit)
        throwInvalid(script_error::unknown_choice, QStringLiteral("view"),
            QStringLiteral("velkor.spec.unit"));
    _spectrum
        = std::make_unique<dsp::AmplitudeSpectrum>(source->sampleRate(), p.frequency, p.resolution,
            p.average, p.overlap, p.window == Hann ? dsp::Window::Hann : dsp::Window::Rectangular);
}

ausp_object::~ausp_object() = default;

QJSValue ausp_object::data() const
{
    return graph()->spectrumArray(
        _spectrum->data(), resolution(), processing_graph::Amplitude, nodeId());
}

double ausp_object::resolution() const
{
    return _spectrum->resolution();
}

double ausp_object::acqTime() const
{
    // The chain settles before the first block counts: the wait grows by that, no more.
    return std::ceil(_source->settlingTime() * _source->sampleRate()) / _source->sampleRate()
        + _spectrum->acqTime();
}

int ausp_object::blocks() const
{
    return static_cast<int>(_spectrum->averagedBlocks());
}

void ausp_object::prepare()
{
    // Taken when the first block arrives, once the chain's filters are designed.
    signal_node *source = _source;
    _spectrum->setSourceResponse([source](double hz) { return source->response(hz); });
    _spectrum->setSettling(
        static_cast<std::size_t>(std::ceil(_source->settlingTime() * _source->sampleRate())));
    _spectrum->reset();
}

void ausp_object::process()
{
    if (_fed)
        return;
    const std::vector<double> &in = _source->output();
    _spectrum->process(in.data(), in.size());
}

void ausp_object::sources(std::vector<const graph_object *> &out) const
{
    out.push_back(_source);
}

} // namespace velkor::scr
