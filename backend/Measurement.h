#pragma once

#include "DeviceController.h"
#include "DeviceSetup.h"
#include "DeviceState.h"
#include "LiveInput.h"
#include "RecordingRun.h"
#include "RecordingViewer.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>

namespace velkord::device {
class RunRecorder;
}

class BalancingSession;
class ProgramSettings;
class ResearchList;

// The measuring device and what is measured with it: connecting, the runs a research asks for
// (whether one may start, its time-out, its progress, storing its result), the recording of each
// run and a step measured again from it, and a run the run checks refused, held for the
// operator's choice. The singleton Measurement of the module Velkord (scene/SceneTypes.h).
//
// Every path that ends a measurement and calls the controller clears the measuring research
// first, so the state report the controller emits during the call finds no measurement.
// In the global namespace on purpose, as every type QML registers (see BalancerBackend.h).
class Measurement : public QObject
{
    Q_OBJECT
    // The drivers a device can be connected with (the set-ups and the instruments found).
    Q_PROPERTY(QStringList drivers READ drivers NOTIFY deviceChanged)
    // Disconnected, Ready, Working: the scene compares it by name (DeviceState.Ready).
    Q_PROPERTY(velkord::device::DeviceState deviceState READ deviceState NOTIFY deviceChanged)
    // While a lost device is connected again by itself, what is awaited; once it is back, that
    // it is (empty otherwise). The header's status line shows it.
    Q_PROPERTY(QString connectionNotice READ connectionNotice NOTIFY connectionNoticeChanged)
    // The connected device's inputs live: levels, traces, the tachometer's marks, advice.
    Q_PROPERTY(velkord::device::LiveInput *liveInput READ liveInput CONSTANT)
    // The sensors, audio inputs and named hardware set-ups of the settings dialog.
    Q_PROPERTY(DeviceSetup *deviceSetup READ deviceSetup CONSTANT)
    // The event log's path, which the settings dialog shows.
    Q_PROPERTY(QString logFile READ logFile CONSTANT)
    // The running measurement's latest progress report (empty outside a measurement or before
    // the first): "time" and "duration" in s of device time, "frequency" in Hz, "points".
    Q_PROPERTY(QVariantMap progress READ progress NOTIFY progressChanged)
    // A step measured again from its recording: whether one runs, and how far it has got (0-1).
    Q_PROPERTY(bool replaying READ replaying NOTIFY replayChanged)
    Q_PROPERTY(double replayProgress READ replayProgress NOTIFY replayChanged)
    Q_PROPERTY(RecordingViewer *recordingViewer READ recordingViewer CONSTANT)
    // The recordings folder (in the user's data location).
    Q_PROPERTY(QString recordingsFolder READ recordingsFolder CONSTANT)
    // A run whose reading was not stored because the run checks refused it (empty when there is
    // none): "operation", "session" and its "title", "replayed" (measured again from its
    // recording), "causes" [{cause, message, advice}]. It waits for keepRefusedRun or
    // dropRefusedRun.
    Q_PROPERTY(QVariantMap refusedRun READ refusedRun NOTIFY refusedRunChanged)

public:
    Measurement(ProgramSettings *settings, ResearchList *researches, QObject *parent = nullptr);
    ~Measurement() override;

    QStringList drivers() const;
    velkord::device::DeviceState deviceState() const;
    QString connectionNotice() const { return _controller->connectionNotice(); }
    velkord::device::LiveInput *liveInput() const { return _liveInput; }
    DeviceSetup *deviceSetup() const { return _deviceSetup; }
    QString logFile() const { return _controller->logFileName(); }
    QVariantMap progress() const { return _progress; }
    bool replaying() const { return _replaySession != nullptr; }
    double replayProgress() const;
    RecordingViewer *recordingViewer() const { return _viewer; }
    QString recordingsFolder() const;
    QVariantMap refusedRun() const;

    velkord::device::DeviceController *deviceController() const { return _controller; }
    // Takes the research's requests to measure a step.
    void watch(BalancingSession *session);
    // Tests shorten the measurement time-out (its message says the time); the program waits
    // 20 s.
    void setTimeoutForTesting(int msecs) { _timeout = msecs; }

signals:
    void deviceChanged();
    void error(const QString &message);
    void replayChanged();
    // An instrument scan ended; found is the number of instruments it saw.
    void devicesScanned(int found);
    void progressChanged();
    void refusedRunChanged();
    void connectionNoticeChanged();

public:
    Q_INVOKABLE void connectDevice();
    Q_INVOKABLE void disconnectDevice();
    // Looks for USB instruments in the background; those found join drivers.
    Q_INVOKABLE void scanDevices();
    // Ends the running measurement or replay; nothing of it is stored.
    Q_INVOKABLE void cancel();
    // Measures a step of a research again from its recording, without the device.
    Q_INVOKABLE bool measureFromRecording(BalancingSession *session, int operation);
    // The file of a step's recording, empty when it has none.
    Q_INVOKABLE QString recordingFile(BalancingSession *session, int operation) const;
    // The recordings folder's size in bytes, and its clean-up: the recordings older than `days`
    // days go, except those an open research names; returns how many went.
    Q_INVOKABLE double recordingsSize() const;
    Q_INVOKABLE int deleteRecordingsOlderThan(int days);
    // The operator's choice on a refused run: store its reading all the same, marked doubtful
    // with its causes under step<n>_doubtful ("Сохранить несмотря на предупреждение"), or drop it.
    Q_INVOKABLE bool keepRefusedRun();
    Q_INVOKABLE void dropRefusedRun();

private:
    void endMeasurement();
    void setProgress(const QVariantMap &progress);
    static QJsonObject runOptions(const QJsonObject &values);
    static QJsonObject runOptions(
        const QJsonObject &values, int mode, int operation, int speed = -1);
    static QString multiPlaneSpeedProblem(const QJsonObject &values, int speed);
    void onMeasurementRequested(BalancingSession *session, int operation);
    void onStateChanged(velkord::device::DeviceState newState);
    void onResultReady(int operation, const QJsonObject &result);
    void onADCDisconnected();
    void onDeviceFailed(const QString &message);
    void onTimeout();
    void onRunRefused(int operation, const QJsonObject &result, const QVariantList &causes);
    void onReplayRefused(const QJsonObject &result, const QVariantList &causes);
    void holdRefused(BalancingSession *session, int operation, const QJsonObject &result,
        const QVariantList &causes, bool replayed);
    void attachLiveInput();
    void setUpRecordings();
    bool beginRecording(BalancingSession *session, int operation, const QJsonObject &options);
    bool finishRecording(int operation, QJsonObject *result);
    void onRecordingFailed(const QString &reason);
    // Why a run's result (live or replayed) may not be stored, empty when it may.
    static QString resultProblem(int operation, const QJsonObject &result);
    void endReplay();
    void onReplayFinished(const QJsonObject &result);
    void onReplayFailed(velkord::device::ReplayError reason, const QString &detail);
    QString replayMessage(velkord::device::ReplayError reason, const QString &file) const;

    ProgramSettings *_settings;
    ResearchList *_researches;
    QTimer _timer;
    int _timeout = 20000;
    BalancingSession *_measuringSession = nullptr;
    velkord::device::DeviceController *_controller = nullptr;
    velkord::device::RunRecorder *_recorder = nullptr;
    velkord::device::RecordingRun *_replay = nullptr;
    BalancingSession *_replaySession = nullptr;
    int _replayOperation = 0;
    RecordingViewer *_viewer = nullptr;
    DeviceSetup *_deviceSetup = nullptr;
    velkord::device::LiveInput *_liveInput = nullptr;
    QVariantMap _progress;
    // The refused run waiting for the operator's choice.
    struct RefusedRun
    {
        QPointer<BalancingSession> session;
        int operation = 0;
        QJsonObject result; // with its recording's link
        QVariantList causes;
        bool replayed = false;
    } _refused;
};
