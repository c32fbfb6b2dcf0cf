#include "devices/description/devices_item.h"

#include "devices/description/devices_signals_model.h"

namespace velkord::data::signalModels {

devices_item::devices_item(QObject *parent)
    : QObject(parent)
{
}

devices_item::~devices_item()
{
    // The model may have been assigned to the public member directly; the item owns it either way.
    if (signalModel && signalModel->parent() != this)
        delete signalModel;
}

void devices_item::setDeviceName(const QString &name)
{
    _deviceName = name;
}

QString devices_item::deviceName() const
{
    return _deviceName;
}

void devices_item::setDeviceId(const QString &id)
{
    _deviceId = id;
}

QString devices_item::deviceId() const
{
    return _deviceId;
}

void devices_item::setSignalModel(devices_signals_model *model)
{
    if (model == signalModel)
        return;
    delete signalModel;
    signalModel = model;
    if (model)
        model->setParent(this);
}

int devices_item::channelCount() const
{
    return signalModel ? signalModel->count() : 0;
}

} // namespace velkord::data::signalModels
