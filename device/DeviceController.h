#pragma once

#include <QFile>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include "DeviceState.h"
#include "EventLog.h"
#include "devices/AcquisitionState.h"
#include "script/ScriptEnginePool.h"

namespace velkord::devices {
class DriverManager;
class HardwareDevice;
} // namespace velkord::devices
namespace velkord::script {
class DeviceScriptEngine;
}

namespace velkord::device {

// The one way to the acquisition device and the measurement scripts: owns the driver
// manager, the connected device and the script engine of a run, turns device status into
// a three-valued state and keeps the event log.
class DeviceController : public QObject
{
    Q_OBJECT
public:
    DeviceController(QSettings *settings, QObject *parent = nullptr);
    ~DeviceController() override;

    void initDevice();
    void startEngine(int mode, int operation, const QJsonObject &options);
    void stopEngine();
    void stopDevice();
    DeviceState state() const { return _state; }
    QStringList drivers() const;
    // The driver descriptions are read again (a set-up was saved); the connected device keeps
    // the one it was made from.
    void reloadDrivers();
    // The description the program reads for a driver (empty when it has none).
    QJsonObject driverDescription(const QString &name) const;
    // The connected device, null when there is none (read only: its holder is the controller).
    velkord::devices::HardwareDevice *device() const { return _device; }
    // Looks, off the interface thread, for the USB instruments libsigrok can drive; each one
    // found is offered as a driver of its own from then on (remembered in the settings store,
    // so a chosen instrument is there at the next start). Reports devicesScanned when done.
    void scanDevices();
    bool scanning() const { return _scan != nullptr; }
    // Why a value may not be stored under a channel setting (port or sensitivity), empty when
    // it may: ports are whole numbers, sensitivities positive within a sane range.
    static QString channelSettingProblem(const QString &key, const QVariant &value);
    // Where the event log is written (the user's data folder).
    QString logFileName() const { return _log.fileName(); }
    // Why the device was last lost (the operator's text with the driver's account), empty
    // before any loss.
    QString lossMessage() const { return _lossMessage; }
    // A device lost for a reason that mends itself (an input unplugged, the sound server
    // restarted, a scope unplugged) is connected again by the same path as at first, every
    // reconnectInterval, until it is back or the operator disconnects. The header's line says so.
    bool reconnecting() const { return _reconnect.isActive(); }
    QString connectionNotice() const { return _connectionNotice; }
    void setReconnectIntervalForTesting(int msecs) { _reconnect.setInterval(msecs); }
    // A set-up was saved under `name` (its calibration, full scale, filters): when it is the
    // connected device's, the device is connected again with it at once, or when the run going
    // on ends, so that what was saved is what measures. The header's line says which.
    void setupSaved(const QString &name);

signals:
    void stateChanged(velkord::device::DeviceState newState);
    void resultReady(int operation, const QJsonObject &result);
    void adcDisconnected();
    void adcConnected();
    void devicesScanned(int found);
    // Why a connection or a run failed, for the operator: emitted before the state reports of
    // that failure, once per failure.
    void failed(const QString &message);
    // A message of the device for the operator (a bad signal, why it could not connect); also
    // written to the event log.
    void deviceNotice(const QString &message);
    // The run's result may not be stored (velkord::device::judgeRun): its causes, one map each
    // {cause, message, advice}. The run has ended; the result is the backend's to drop, or to
    // store as doubtful when the operator chooses so.
    void runRefused(int operation, const QJsonObject &result, const QVariantList &causes);
    // connectionNotice changed: reconnecting, or connected again.
    void connectionNoticeChanged();

private slots:
    void _resultReady(const QJsonObject &data);

private:
    void _stopEngine();
    void _stopDevice();
    void _onStatusChanged(velkord::devices::AcquisitionState s);
    void _onError(const QJSValue &error);
    QString _scriptPath(int mode, int operation) const;
    // Why a run of the multi-plane method cannot measure the points its options name on this
    // device (an input not described, two points or a point and the tachometer on one input),
    // empty when it can.
    QString _multiPlaneInputProblem(const QJsonObject &options) const;
    QString _channelProblem() const;
    void _fail(const QString &logLine, const QString &message);
    void _info(const QString &message) { qCInfo(lcController).noquote() << message; }
    void _failure(const QString &message) { qCCritical(lcController).noquote() << message; }

    void _offerFound(const QJsonArray &found);
    void _startReconnecting(const QString &why);
    void _stopReconnecting(const QString &notice);
    void _setConnectionNotice(const QString &notice);
    void _applySavedSetup();

    // First, so that it takes the last lines the destructor logs.
    EventLog _log;
    QTimer _reconnect;
    QString _connectionNotice;
    bool _attempt = false; // a reconnection attempt: its failure is not said again
    bool _setupSaved = false; // the connected device's set-up was saved; applied when no run goes
    bool _setupReconnect = false; // the connection under way applies a saved set-up

    QThread *_scan = nullptr;
    QString _lossMessage;
    velkord::devices::DriverManager *_hardware = nullptr;
    velkord::devices::HardwareDevice *_device = nullptr;
    QSettings *_settings = nullptr;
    DeviceState _state = Disconnected;
    QMetaObject::Connection _statusConnection;
    QMetaObject::Connection _noticeConnection;
    velkord::script::DeviceScriptEngine *_engine = nullptr;
    velkord::script::ScriptEnginePool _enginePool; // the runs' script engines are made once
    int _operation = -1;
    int _mode = -1;
    QJsonObject _runOptions; // the research's values the run was given
    quint64 _run = 0; // counts runs, so data queued by an earlier run is never taken
    int _runResults = 0; // data objects the current run has delivered
};

} // namespace velkord::device
