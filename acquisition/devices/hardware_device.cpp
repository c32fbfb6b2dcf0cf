#include "devices/hardware_device.h"

#include "devices/description/devices_item.h"
#include "devices/description/devices_signals_item.h"
#include "devices/description/devices_signals_model.h"

#include <QPointer>

namespace velkord::hardware {

using namespace velkord::data;

namespace {

QString stateText(customTypes::ADCState s)
{
    switch (s) {
    case customTypes::ADC_CREATED:
        return QStringLiteral("created");
    case customTypes::ADC_STARTING:
        return QStringLiteral("starting");
    case customTypes::ADC_CONNECTED:
        return QStringLiteral("connected, acquiring");
    case customTypes::ADC_STOPPED:
        return QStringLiteral("stopped");
    case customTypes::ADC_LOST:
        return QStringLiteral("lost");
    }
    return QStringLiteral("unknown");
}

} // namespace

hardware_device::hardware_device(signalModels::devices_item *description, QObject *parent)
    : QObject(parent)
    , _description(description)
{
    customTypes::registerMetaTypes();
    if (_description)
        _description->setParent(this);
}

hardware_device::~hardware_device() = default;

void hardware_device::stop()
{
    if (_state == customTypes::ADC_STOPPED || _state == customTypes::ADC_LOST)
        return;
    setState(customTypes::ADC_STOPPED);
}

customTypes::ADCState hardware_device::state() const
{
    return _state;
}

QString hardware_device::stateDescription() const
{
    if (_state != customTypes::ADC_LOST || _error == device_error::none)
        return stateText(_state);
    QString text = stateText(_state) + QStringLiteral(": ") + deviceErrorText(_error);
    if (!_errorDetail.isEmpty())
        text += QStringLiteral(": ") + _errorDetail;
    return text;
}

device_error hardware_device::error() const
{
    return _error;
}

QString hardware_device::errorDetail() const
{
    return _errorDetail;
}

const signalModels::devices_item *hardware_device::description() const
{
    return _description;
}

QStringList hardware_device::channelNames() const
{
    QStringList names;
    const signalModels::devices_signals_model *model
        = _description ? _description->signalModel : nullptr;
    for (int i = 0; model && i < model->count(); ++i)
        names << model->item(i)->name();
    return names;
}

int hardware_device::channelCount() const
{
    return _description ? _description->channelCount() : 0;
}

double hardware_device::sampleRate() const
{
    return _sampleRate;
}

std::complex<double> hardware_device::inputResponse(int, double) const
{
    return { 1.0, 0.0 };
}

bool hardware_device::notify(const QString &message)
{
    QPointer<hardware_device> alive(this);
    emit notice(message);
    return !alive.isNull();
}

bool hardware_device::setState(customTypes::ADCState s)
{
    _state = s;
    if (s != customTypes::ADC_LOST) {
        _error = device_error::none;
        _errorDetail.clear();
    }
    // The holder may delete the device from its handler.
    QPointer<hardware_device> alive(this);
    emit statusChanged(s);
    return !alive.isNull();
}

bool hardware_device::setLost(device_error reason, const QString &detail)
{
    _error = reason;
    _errorDetail = detail;
    return setState(customTypes::ADC_LOST);
}

bool hardware_device::deliver(const QVector<QVector<double>> &blocks)
{
    QPointer<hardware_device> alive(this);
    emit blocksReady(blocks);
    return !alive.isNull();
}

void hardware_device::setSampleRate(double rate)
{
    _sampleRate = rate;
}

} // namespace velkord::hardware
