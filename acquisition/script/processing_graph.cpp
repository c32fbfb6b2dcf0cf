#include "script/processing_graph.h"

#include "script/engine.h"
#include "script/objects/ausp_object.h"
#include "script/objects/input_node.h"
#include "script/objects/pfc_object.h"
#include "script/objects/signal_node.h"

#include <algorithm>
#include <stdexcept>

namespace velkor::scr {

processing_graph::processing_graph(engine *owner)
    : QObject(owner)
    , _owner(owner)
{
}

processing_graph::~processing_graph() = default;

void processing_graph::setInputs(const QStringList &names, double sampleRate)
{
    clearObjects();
    qDeleteAll(_inputs);
    _inputs.clear();
    _objects.clear();
    _sampleRate = sampleRate;
    for (int i = 0; i < names.size(); ++i) {
        auto *input = new input_node(this, names.at(i), i);
        _inputs.append(input);
        add(input);
    }
}

const QVector<input_node *> &processing_graph::inputs() const
{
    return _inputs;
}

double processing_graph::sampleRate() const
{
    return _sampleRate;
}

void processing_graph::setInputResponse(InputResponse response)
{
    _inputResponse = std::move(response);
}

std::complex<double> processing_graph::inputResponse(int input, double hz) const
{
    return _inputResponse ? _inputResponse(input, hz) : std::complex<double>(1.0, 0.0);
}

engine *processing_graph::owner() const
{
    return _owner;
}

void processing_graph::add(graph_object *object)
{
    object->setParent(this);
    object->setNodeId(_nextId++);
    _objects.append(object);
    _needed.clear();
}

graph_object *processing_graph::object(int nodeId) const
{
    for (graph_object *o : _objects)
        if (o->nodeId() == nodeId)
            return o;
    return nullptr;
}

signal_node *processing_graph::signalOf(const QJSValue &value) const
{
    if (!value.isObject())
        return nullptr;
    const QJSValue id = value.property(QStringLiteral("node_id"));
    if (!id.isNumber())
        return nullptr;
    return qobject_cast<signal_node *>(object(id.toInt()));
}

void processing_graph::clearObjects()
{
    QVector<graph_object *> keep;
    for (graph_object *o : qAsConst(_objects)) {
        if (std::any_of(
                _inputs.cbegin(), _inputs.cend(), [o](const input_node *in) { return in == o; }))
            keep.append(o);
        else
            delete o;
    }
    _objects = keep;
    _needed.clear();
}

bool processing_graph::feed(
    const QVector<QVector<double>> &blocks, const graph_object **failed, QString *reason)
{
    const int n = blocks.isEmpty() ? 0 : blocks.first().size();
    for (int i = 0; i < _inputs.size(); ++i)
        _inputs.at(i)->setBlock(i < blocks.size() ? &blocks.at(i) : nullptr, n);
    if (_needed.size() != static_cast<std::size_t>(_objects.size())) {
        _findNeeded();
        _share();
    }
    // Indexes, not iterators: a measure may not add objects, but stay safe if one does.
    for (int i = 0; i < _objects.size(); ++i) {
        graph_object *o = _objects.at(i);
        try {
            o->ensurePrepared(); // also for a signal nothing reads: its errors still show
            if (static_cast<std::size_t>(i) >= _needed.size() || _needed[i])
                o->process();
        } catch (const std::exception &e) {
            *failed = o;
            *reason = QString::fromUtf8(e.what());
            return false;
        }
    }
    return true;
}

void processing_graph::_findNeeded()
{
    // Measures are needed; a signal only when a needed object reads it. Sources come before
    // their readers, so one pass from the end settles it.
    const int n = _objects.size();
    _needed.assign(static_cast<std::size_t>(n), false);
    std::vector<const graph_object *> read;
    for (int i = n - 1; i >= 0; --i) {
        const graph_object *o = _objects.at(i);
        bool needed = !qobject_cast<const signal_node *>(o);
        if (!needed)
            needed = std::find(read.begin(), read.end(), o) != read.end();
        _needed[static_cast<std::size_t>(i)] = needed;
        if (needed)
            o->sources(read);
    }
}

void processing_graph::_share()
{
    std::vector<pfc_object *> phases;
    std::vector<ausp_object *> amplitudes;
    for (graph_object *o : qAsConst(_objects)) {
        if (o->isPrepared())
            continue;
        if (auto *pfc = qobject_cast<pfc_object *>(o))
            phases.push_back(pfc);
        else if (auto *ausp = qobject_cast<ausp_object *>(o))
            amplitudes.push_back(ausp);
    }
    for (std::size_t i = 0; i < phases.size(); ++i) {
        pfc_object *pfc = phases[i];
        const pfc_object::params &p = pfc->parameters();
        // A spectrum frozen after its first average stops early: it can feed nobody.
        if (!p.isSingle) {
            for (auto it = amplitudes.begin(); it != amplitudes.end(); ++it) {
                const ausp_object::params &a = (*it)->parameters();
                if ((*it)->source() == pfc->src0() && a.resolution == p.resolution
                    && a.overlap == p.overlap && a.window == p.window) {
                    pfc->setCompanion(*it);
                    (*it)->setFedByPhase(true);
                    amplitudes.erase(it);
                    break;
                }
            }
        }
        if (p.reference != pfc_object::Marks)
            continue;
        for (std::size_t j = 0; j < i; ++j) {
            const pfc_object::params &l = phases[j]->parameters();
            if (phases[j]->src1() == pfc->src1() && l.reference == pfc_object::Marks && !l.isSingle
                && l.markLevel == p.markLevel) {
                pfc->setMarkLeader(phases[j]);
                break;
            }
        }
    }
}

QJSValue processing_graph::spectrumArray(
    const std::vector<double> &lines, double df, SpectrumKind kind, int source) const
{
    return _owner->taggedArray(
        lines, df, kind == Phase ? QStringLiteral("phase") : QStringLiteral("amplitude"), source);
}

const dsp::OrderTracker *processing_graph::trackerOf(int spectrumId) const
{
    const signal_node *signal = nullptr;
    for (graph_object *o : _objects) {
        if (o->nodeId() != spectrumId)
            continue;
        if (auto *pfc = qobject_cast<pfc_object *>(o))
            return pfc->tracker();
        if (auto *ausp = qobject_cast<ausp_object *>(o))
            signal = ausp->source();
    }
    if (!signal)
        return nullptr;
    for (graph_object *o : _objects) {
        auto *pfc = qobject_cast<pfc_object *>(o);
        if (pfc && pfc->src0() == signal && pfc->tracker())
            return pfc->tracker();
    }
    return nullptr;
}

} // namespace velkor::scr
