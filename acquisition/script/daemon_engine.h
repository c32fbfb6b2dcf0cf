#pragma once

// The script engine bound to a device: the device's channels are the script's inputs and its
// blocks drive the diagnostic. It tells the device nothing of the run (whoever starts the run
// does). Holds the device weakly: once the device is destroyed it is never touched again.

#include "script/engine_diagnostic.h"

#include <QJsonObject>
#include <QMetaObject>
#include <QPointer>

namespace velkord::hardware {
class hardware_device;
}

namespace velkord::engine {

class daemon_engine : public velkor::scr::engine_diagnostic
{
    Q_OBJECT
public:
    explicit daemon_engine(velkord::hardware::hardware_device *device, QObject *parent = nullptr,
        velkor::scr::engine_pool *pool = nullptr);
    ~daemon_engine() override;

    void stop() override;
    // Takes the device's samples at float32 precision, the precision a run's recording keeps,
    // so that a run measured again from its recording repeats the original bit for bit.
    void receiveBlocks(const QVector<QVector<double>> &blocks) override;

    // The bound device, null once it was destroyed.
    velkord::hardware::hardware_device *device() const;

signals:
    // Exactly the object passed to velkor.sendData.
    void gotDataFromEngine(const QJsonObject &data);

protected:
    void scriptSentData(const QJsonObject &data) override;

private:
    QPointer<velkord::hardware::hardware_device> _device;
    QMetaObject::Connection _blocksConnection;
    QVector<QVector<double>> _rounded;
};

} // namespace velkord::engine
