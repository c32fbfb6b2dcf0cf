#include "script/daemon_engine.h"

#include "devices/hardware_device.h"
#include "drivers/recording/recording_file.h"

#include <QPointer>

namespace velkord::engine {

daemon_engine::daemon_engine(velkord::hardware::hardware_device *device, QObject *parent,
    velkor::scr::engine_pool *pool)
    : velkor::scr::engine_diagnostic(parent, pool)
    , _device(device)
{
    if (!device)
        return;
    setInputs(device->channelNames(), device->sampleRate());
    setInputResponse(
        [device = QPointer<velkord::hardware::hardware_device>(device)](int input, double hz) {
            return device ? device->inputResponse(input, hz) : std::complex<double>(1.0, 0.0);
        });
    _blocksConnection = connect(device, &velkord::hardware::hardware_device::blocksReady, this,
        &daemon_engine::receiveBlocks);
}

daemon_engine::~daemon_engine()
{
    disconnect(_blocksConnection);
}

void daemon_engine::stop()
{
    disconnect(_blocksConnection);
    engine_diagnostic::stop();
}

void daemon_engine::receiveBlocks(const QVector<QVector<double>> &blocks)
{
    _rounded = blocks;
    for (QVector<double> &block : _rounded) {
        for (double &v : block)
            v = double(velkord::drivers::recording::toFloat32(v));
    }
    engine_diagnostic::receiveBlocks(_rounded);
}

velkord::hardware::hardware_device *daemon_engine::device() const
{
    return _device.data();
}

void daemon_engine::scriptSentData(const QJsonObject &data)
{
    emit gotDataFromEngine(data);
}

} // namespace velkord::engine
