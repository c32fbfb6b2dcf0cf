#include "script/DeviceScriptEngine.h"

#include "devices/HardwareDevice.h"
#include "devices/SamplePrecision.h"

#include <QPointer>

namespace velkord::script {

DeviceScriptEngine::DeviceScriptEngine(velkord::devices::HardwareDevice *device, QObject *parent,
    velkord::script::ScriptEnginePool *pool)
    : velkord::script::DiagnosticEngine(parent, pool)
    , _device(device)
{
    if (!device)
        return;
    setInputs(device->channelNames(), device->sampleRate());
    setInputResponse(
        [device = QPointer<velkord::devices::HardwareDevice>(device)](int input, double hz) {
            return device ? device->inputResponse(input, hz) : std::complex<double>(1.0, 0.0);
        });
    _blocksConnection = connect(device, &velkord::devices::HardwareDevice::blocksReady, this,
        &DeviceScriptEngine::receiveBlocks);
}

DeviceScriptEngine::~DeviceScriptEngine()
{
    disconnect(_blocksConnection);
}

void DeviceScriptEngine::stop()
{
    disconnect(_blocksConnection);
    DiagnosticEngine::stop();
}

void DeviceScriptEngine::receiveBlocks(const QVector<QVector<double>> &blocks)
{
    // Into buffers kept from block to block (a copy of the shared blocks, then rounded in
    // place, allocated and copied every block).
    _rounded.resize(blocks.size());
    for (qsizetype c = 0; c < blocks.size(); ++c) {
        const QVector<double> &in = blocks[c];
        QVector<double> &out = _rounded[c];
        out.resize(in.size());
        velkord::devices::toFloat32(in.constData(), out.data(), static_cast<std::size_t>(in.size()));
    }
    DiagnosticEngine::receiveBlocks(_rounded);
}

velkord::devices::HardwareDevice *DeviceScriptEngine::device() const
{
    return _device.data();
}

void DeviceScriptEngine::scriptSentData(const QJsonObject &data)
{
    emit gotDataFromEngine(data);
}

} // namespace velkord::script
