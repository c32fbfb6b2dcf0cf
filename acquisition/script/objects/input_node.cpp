#include "script/objects/input_node.h"

#include "script/processing_graph.h"

#include <algorithm>

namespace velkor::scr {

input_node::input_node(processing_graph *graph, const QString &name, int index)
    : signal_node(graph, QStringLiteral("analog input"), 0, nullptr)
    , _name(name)
    , _index(index)
{
}

QString input_node::name() const
{
    return _name;
}

int input_node::index() const
{
    return _index;
}

std::complex<double> input_node::response(double hz) const
{
    return graph()->inputResponse(_index, hz);
}

void input_node::setBlock(const QVector<double> *block, int n)
{
    _out.assign(static_cast<std::size_t>(n), 0.0);
    if (block)
        std::copy_n(block->constBegin(), std::min<int>(n, block->size()), _out.begin());
}

} // namespace velkor::scr
