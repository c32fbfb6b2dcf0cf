#include "script/objects/signal_node.h"

#include "script/processing_graph.h"

namespace velkor::scr {

signal_node::signal_node(
    processing_graph *graph, const QString &typeName, int line, signal_node *source)
    : graph_object(graph, typeName, line)
    , _source(source)
{
}

const std::vector<double> &signal_node::output() const
{
    return _out;
}

signal_node *signal_node::source() const
{
    return _source;
}

double signal_node::sampleRate() const
{
    return graph()->sampleRate();
}

void signal_node::sources(std::vector<const graph_object *> &out) const
{
    if (_source)
        out.push_back(_source);
}

double signal_node::settlingTime() const
{
    return _source ? _source->settlingTime() : 0.0;
}

std::complex<double> signal_node::response(double hz) const
{
    return _source ? _source->response(hz) : std::complex<double>(1.0, 0.0);
}

} // namespace velkor::scr
