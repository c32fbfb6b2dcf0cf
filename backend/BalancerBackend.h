#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariant>

#include "BalancingTools.h"
#include "DeviceSetup.h"
#include "DisplayUnits.h"
#include "LiveInput.h"
#include "Measurement.h"
#include "ProgramSettings.h"
#include "RecordingViewer.h"
#include "Reports.h"
#include "ResearchList.h"

class QQmlEngine;
class BalancingSession;
class MachineLibrary;

// The program's backend: it makes and owns its parts, which the scene reaches as singletons of
// the module Velkord (scene/SceneTypes.h):
//   Researches  ResearchList    the open researches (a list model), new, open, save, close
//   Measurement Measurement     the device, runs, recordings and replays, refused runs
//   Reports     Reports         the job report as PDF, print, CSV
//   Settings    ProgramSettings the settings store and the interface language
//   Units, Tools, Library       the display units, the weight tools, the machine library
//
// It is also the object "balancer" that a QML document run as the program's argument (and the
// scene's tests before the parts) was given, and it keeps that object's API as a compatibility
// layer: each call below the line "compatibility" forwards to a part, a research named by its
// tab index. Nothing new goes there; new callers use the parts. The one answer it gives itself
// is deviceAvailable: whether the program has a driver at all (it was always true).
// In the global namespace on purpose: QML registers this type (module Velkord) and the scene and
// moc name it unqualified in properties, invokables and metatypes; Qt 6.4's registration of
// namespaced QObject types is not a mechanical change, so it stays out of velkord::backend.
class BalancerBackend : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ResearchList *researches READ researches CONSTANT)
    Q_PROPERTY(Measurement *measurement READ measurement CONSTANT)
    Q_PROPERTY(Reports *reports READ reports CONSTANT)
    Q_PROPERTY(ProgramSettings *settings READ settings CONSTANT)
    Q_PROPERTY(BalancingTools *tools READ tools CONSTANT)
    Q_PROPERTY(DisplayUnits *units READ units CONSTANT)

    // Compatibility: the properties of the object "balancer", each a part's.
    Q_PROPERTY(QVariantList sessions READ sessions NOTIFY sessionsChanged)
    Q_PROPERTY(ResearchList *sessionModel READ researches CONSTANT)
    Q_PROPERTY(QStringList drivers READ drivers NOTIFY deviceChanged)
    Q_PROPERTY(velkord::device::DeviceState deviceState READ deviceState NOTIFY deviceChanged)
    Q_PROPERTY(bool deviceAvailable READ deviceAvailable NOTIFY deviceChanged)
    Q_PROPERTY(bool replaying READ replaying NOTIFY replayChanged)
    Q_PROPERTY(double replayProgress READ replayProgress NOTIFY replayChanged)
    Q_PROPERTY(RecordingViewer *recordingViewer READ recordingViewer CONSTANT)
    Q_PROPERTY(DeviceSetup *deviceSetup READ deviceSetup CONSTANT)
    Q_PROPERTY(QString connectionNotice READ connectionNotice NOTIFY connectionNoticeChanged)
    Q_PROPERTY(velkord::device::LiveInput *liveInput READ liveInput CONSTANT)
    Q_PROPERTY(QString logFile READ logFile CONSTANT)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(
        QVariantMap measurementProgress READ measurementProgress NOTIFY measurementProgressChanged)
    Q_PROPERTY(QVariantMap refusedRun READ refusedRun NOTIFY refusedRunChanged)

public:
    explicit BalancerBackend(QObject *parent = nullptr);
    ~BalancerBackend() override;
    // Gives an engine this backend: its context property "balancer" (and so the singletons of
    // its parts), the import path of the module Velkord (qrc:/qt/qml), and its texts translated
    // again whenever the language changes. Before the engine loads a document.
    void publishTo(QQmlEngine *engine);
    // The language of this run only ("--lang"), not stored; false for a language not offered.
    bool setLanguageForRun(const QString &language) { return _settings->setLanguageForRun(language); }
    static QStringList languages() { return ProgramSettings::languages(); }

    ResearchList *researches() const { return _researches; }
    Measurement *measurement() const { return _measurement; }
    Reports *reports() const { return _reports; }
    ProgramSettings *settings() const { return _settings; }
    BalancingTools *tools() const { return _tools; }
    DisplayUnits *units() const { return _units; }
    // The machine library (the singleton Library).
    MachineLibrary *library() const { return _library; }
    velkord::device::DeviceController *deviceController() const
    {
        return _measurement->deviceController();
    }

    // The open researches in tab order (for C++ callers and tests).
    const QList<BalancingSession *> &sessionList() const { return _researches->list(); }

signals:
    // Every part's messages (and the researches', the tools', the units' and the library's).
    void error(const QString &message);

    // Compatibility: the notifications of the object "balancer".
    void sessionsChanged();
    void deviceChanged();
    void replayChanged();
    void devicesScanned(int found);
    void languageChanged();
    void measurementProgressChanged();
    void refusedRunChanged();
    void connectionNoticeChanged();

public:
    // ---- compatibility: the object "balancer", a research by its tab index ----
    Q_INVOKABLE int createSession(int mode);
    Q_INVOKABLE bool closeSession(int index);
    Q_INVOKABLE bool saveSession(int index, const QUrl &url);
    Q_INVOKABLE int loadSession(const QUrl &url);
    Q_INVOKABLE int indexOfFile(const QUrl &url) const;
    Q_INVOKABLE QVariant setting(const QString &key, const QVariant &fallback = QVariant()) const
    {
        return _settings->value(key, fallback);
    }
    Q_INVOKABLE bool setSetting(const QString &key, const QVariant &value)
    {
        return _settings->setValue(key, value);
    }
    Q_INVOKABLE QVariantMap settingBounds(const QString &key) const
    {
        return _settings->bounds(key);
    }
    Q_INVOKABLE void connectDevice() { _measurement->connectDevice(); }
    Q_INVOKABLE void disconnectDevice() { _measurement->disconnectDevice(); }
    Q_INVOKABLE void scanDevices() { _measurement->scanDevices(); }
    Q_INVOKABLE void cancelMeasurement() { _measurement->cancel(); }
    Q_INVOKABLE bool measureFromRecording(QObject *session, int operation);
    Q_INVOKABLE QString recordingFile(QObject *session, int operation) const;
    Q_INVOKABLE QString recordingsFolder() const { return _measurement->recordingsFolder(); }
    Q_INVOKABLE double recordingsSize() const { return _measurement->recordingsSize(); }
    Q_INVOKABLE int deleteRecordingsOlderThan(int days)
    {
        return _measurement->deleteRecordingsOlderThan(days);
    }
    Q_INVOKABLE bool keepRefusedRun() { return _measurement->keepRefusedRun(); }
    Q_INVOKABLE void dropRefusedRun() { _measurement->dropRefusedRun(); }
    Q_INVOKABLE bool saveReport(int index, const QUrl &url);
    Q_INVOKABLE bool printReport(int index);
    Q_INVOKABLE bool exportRuns(int index, const QUrl &url);
    bool saveReport(int index, const QUrl &url, const velkord::session::Display &display);
    int loadSessionText(const QByteArray &text);

    QVariantList sessions() const;
    QStringList drivers() const { return _measurement->drivers(); }
    velkord::device::DeviceState deviceState() const { return _measurement->deviceState(); }
    bool deviceAvailable() const { return !drivers().isEmpty(); }
    bool replaying() const { return _measurement->replaying(); }
    double replayProgress() const { return _measurement->replayProgress(); }
    RecordingViewer *recordingViewer() const { return _measurement->recordingViewer(); }
    DeviceSetup *deviceSetup() const { return _measurement->deviceSetup(); }
    QString connectionNotice() const { return _measurement->connectionNotice(); }
    velkord::device::LiveInput *liveInput() const { return _measurement->liveInput(); }
    QString logFile() const { return _measurement->logFile(); }
    QString language() const { return _settings->language(); }
    QVariantMap measurementProgress() const { return _measurement->progress(); }
    QVariantMap refusedRun() const { return _measurement->refusedRun(); }
    void setMeasurementTimeoutForTesting(int msecs) { _measurement->setTimeoutForTesting(msecs); }

private:
    ProgramSettings *_settings = nullptr;
    DisplayUnits *_units = nullptr;
    BalancingTools *_tools = nullptr;
    ResearchList *_researches = nullptr;
    Measurement *_measurement = nullptr;
    Reports *_reports = nullptr;
    MachineLibrary *_library = nullptr;
};
