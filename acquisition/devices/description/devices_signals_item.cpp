#include "devices/description/devices_signals_item.h"

namespace velkord::data::signalModels {

devices_signals_item::devices_signals_item(QObject *parent)
    : QObject(parent)
{
}

void devices_signals_item::setName(const QString &name)
{
    _name = name;
}

QString devices_signals_item::name() const
{
    return _name;
}

} // namespace velkord::data::signalModels
