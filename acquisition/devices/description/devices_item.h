#pragma once

// The description of a device to create: the driver name, the device identifier and the
// input channels. Owns its channel model once set.

#include <QObject>
#include <QString>

namespace velkord::data::signalModels {

class devices_signals_model;

class devices_item : public QObject
{
    Q_OBJECT
public:
    explicit devices_item(QObject *parent = nullptr);
    ~devices_item() override;

    void setDeviceName(const QString &name);
    QString deviceName() const;
    void setDeviceId(const QString &id);
    QString deviceId() const;

    // Takes ownership of model (a previous model is deleted).
    void setSignalModel(devices_signals_model *model);

    // Number of channels of the signal model (0 without one).
    int channelCount() const;

    devices_signals_model *signalModel = nullptr;

private:
    QString _deviceName;
    QString _deviceId;
};

} // namespace velkord::data::signalModels
