#include "script/objects/graph_object.h"

#include "script/processing_graph.h"

namespace velkor::scr {

graph_object::graph_object(processing_graph *graph, const QString &typeName, int line)
    : QObject(graph)
    , _graph(graph)
    , _typeName(typeName)
    , _line(line)
{
}

int graph_object::nodeId() const
{
    return _id;
}

void graph_object::setNodeId(int id)
{
    _id = id;
}

QString graph_object::typeName() const
{
    return _typeName;
}

int graph_object::creationLine() const
{
    return _line;
}

void graph_object::ensurePrepared()
{
    if (_prepared)
        return;
    prepare();
    _prepared = true;
}

void graph_object::invalidate()
{
    _prepared = false;
}

processing_graph *graph_object::graph() const
{
    return _graph;
}

} // namespace velkor::scr
