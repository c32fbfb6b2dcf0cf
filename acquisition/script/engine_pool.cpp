#include "script/engine_pool.h"

#include <QJSEngine>

namespace velkor::scr {

namespace {
// Runs come one after another: one kept engine serves them.
constexpr std::size_t kMaxKept = 1;
} // namespace

engine_pool::engine_pool(QObject *parent)
    : QObject(parent)
{
}

engine_pool::~engine_pool()
{
    for (lease &l : _kept) {
        l.helpers = QJSValue();
        l.pristine = QJSValue();
        delete l.js;
    }
}

engine_pool::lease engine_pool::take()
{
    if (_kept.empty())
        return {};
    lease l = std::move(_kept.back());
    _kept.pop_back();
    ++_reuses;
    return l;
}

void engine_pool::give(lease l)
{
    if (!l.js)
        return;
    if (_kept.size() >= kMaxKept) {
        l.helpers = QJSValue();
        l.pristine = QJSValue();
        delete l.js;
        return;
    }
    l.js->setParent(nullptr);
    _kept.push_back(std::move(l));
}

} // namespace velkor::scr
