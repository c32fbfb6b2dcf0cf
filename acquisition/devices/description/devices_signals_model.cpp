#include "devices/description/devices_signals_model.h"

#include "devices/description/devices_signals_item.h"

namespace velkord::data::signalModels {

devices_signals_model::devices_signals_model(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void devices_signals_model::append(devices_signals_item *item)
{
    if (!item || _items.contains(item))
        return;
    beginInsertRows(QModelIndex(), _items.size(), _items.size());
    item->setParent(this);
    _items.append(item);
    endInsertRows();
}

int devices_signals_model::count() const
{
    return _items.size();
}

devices_signals_item *devices_signals_model::item(int i) const
{
    return i >= 0 && i < _items.size() ? _items.at(i) : nullptr;
}

int devices_signals_model::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _items.size();
}

int devices_signals_model::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant devices_signals_model::data(const QModelIndex &index, int role) const
{
    const devices_signals_item *it = index.isValid() ? item(index.row()) : nullptr;
    if (!it || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    switch (index.column()) {
    case NameColumn:
        return it->name();
    case PortColumn:
        return it->port;
    case SensitivityColumn:
        return it->sensitivity;
    case EnabledColumn:
        return it->enabled;
    default:
        return {};
    }
}

QVariant devices_signals_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return QStringLiteral("name");
    case PortColumn:
        return QStringLiteral("port");
    case SensitivityColumn:
        return QStringLiteral("sensitivity");
    case EnabledColumn:
        return QStringLiteral("enabled");
    default:
        return {};
    }
}

} // namespace velkord::data::signalModels
