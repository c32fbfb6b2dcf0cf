#pragma once

// The input channels of a device description, in order, as a table (name, port, sensitivity,
// enabled). Owns its items.

#include <QAbstractTableModel>
#include <QVector>

namespace velkord::data::signalModels {

class devices_signals_item;

class devices_signals_model : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn = 0, PortColumn, SensitivityColumn, EnabledColumn, ColumnCount };

    explicit devices_signals_model(QObject *parent = nullptr);

    // Takes ownership of item.
    void append(devices_signals_item *item);
    int count() const;
    devices_signals_item *item(int i) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<devices_signals_item *> _items;
};

} // namespace velkord::data::signalModels
