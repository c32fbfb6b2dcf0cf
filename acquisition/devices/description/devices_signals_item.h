#pragma once

// One input channel of a device description: its name, the device input (port) it reads,
// the sensor sensitivity (raw units per engineering unit) and whether it is in use.

#include <QObject>
#include <QString>

namespace velkord::data::signalModels {

class devices_signals_item : public QObject
{
    Q_OBJECT
public:
    explicit devices_signals_item(QObject *parent = nullptr);

    void setName(const QString &name);
    QString name() const;

    int port = 0;
    double sensitivity = 1.0;
    bool enabled = false;

private:
    QString _name;
};

} // namespace velkord::data::signalModels
