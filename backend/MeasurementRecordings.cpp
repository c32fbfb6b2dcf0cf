// The backend's side of recordings: every measured run records the channels it received,
// saving a project copies its recordings beside it, and a step can be measured again from its
// recording without the device.
#include "Measurement.h"

#include "BalancingSession.h"
#include "ProgramSettings.h"
#include "ResearchList.h"
#include "RunRecorder.h"
#include "ScriptSource.h"
#include "WorkflowTable.h"
#include "drivers/recording/RecordingFile.h"

#include <QFileInfo>
#include <QSet>

using velkord::device::ReplayError;

void Measurement::setUpRecordings()
{
    _recorder = new velkord::device::RunRecorder(this);
    connect(_recorder, &velkord::device::RunRecorder::failed, this,
        &Measurement::onRecordingFailed);
    _replay = new velkord::device::RecordingRun(_settings->store(), this);
    connect(_replay, &velkord::device::RecordingRun::progressChanged, this,
        &Measurement::replayChanged);
    connect(_replay, &velkord::device::RecordingRun::finished, this,
        &Measurement::onReplayFinished);
    connect(
        _replay, &velkord::device::RecordingRun::failed, this, &Measurement::onReplayFailed);
    connect(_replay, &velkord::device::RecordingRun::refused, this,
        &Measurement::onReplayRefused);
    _viewer = new RecordingViewer(this);
}

static QString recordingFailure(const QString &reason)
{
    return Measurement::tr("Не удалось записать сигналы измерения: %1. Освободите место на "
                               "диске или отключите запись сигналов в настройках.")
        .arg(reason);
}

bool Measurement::beginRecording(
    BalancingSession *session, int operation, const QJsonObject &options)
{
    if (!_settings->value(QStringLiteral("recording_enabled"), true).toBool())
        return true;
    const QString label = velkord::device::runLabel(session->mode(), operation);
    QString reason;
    const QString file = _researches->recordings().newFile(session, label, &reason);
    if (!file.isEmpty()
        && _recorder->begin(
            _controller->device(), file, label, options, &reason))
        return true;
    endMeasurement();
    emit error(recordingFailure(reason));
    return false;
}

bool Measurement::finishRecording(int operation, QJsonObject *result)
{
    if (!_recorder->active())
        return true;
    QString reason;
    // The file name before finishing: the writer forgets it once the recording is complete.
    const QString file = _recorder->file();
    if (!_recorder->finish(&reason)) {
        endMeasurement();
        _controller->stopEngine();
        emit error(recordingFailure(reason));
        return false;
    }
    const QJsonValue data = result->value(QStringLiteral("research_data"));
    if (data.isObject()) {
        QJsonObject values = data.toObject();
        values.insert(velkord::backend::RecordingStore::valueKey(operation), file);
        result->insert(QStringLiteral("research_data"), values);
    }
    return true;
}

void Measurement::onRecordingFailed(const QString &reason)
{
    if (!_measuringSession)
        return;
    endMeasurement();
    _controller->stopEngine();
    emit error(recordingFailure(reason));
}

QString Measurement::recordingFile(BalancingSession *session, int operation) const
{
    if (!session)
        return QString();
    const QJsonValue value
        = session->valuesObject().value(velkord::backend::RecordingStore::valueKey(operation));
    return value.isString() ? _researches->recordings().resolve(session, value.toString()) : QString();
}

bool Measurement::measureFromRecording(BalancingSession *session, int operation)
{
    if (!_researches->contains(session) || session->busy())
        return false;
    if (_measuringSession || _replaySession) {
        emit error(tr("Дождитесь завершения текущего измерения."));
        return false;
    }
    dropRefusedRun();
    const QString file = recordingFile(session, operation);
    if (file.isEmpty()) {
        emit error(tr("У этого измерения нет записи сигналов."));
        return false;
    }
    // The research's values as they are now, so that a corrected setting (the sensor type, the
    // tachometer level) applies to the recorded signals.
    // A run of one of several speeds is measured again at the speed it was recorded at.
    int speed = -1;
    if (session->mode() == WorkflowTable::MultiPlane) {
        velkord::drivers::recording::RecordingReader reader;
        if (reader.open(file) == velkord::drivers::recording::RecordingError::none)
            speed = reader.info().options.value(QStringLiteral("run_speed")).toInt(-1);
        const QString problem = multiPlaneSpeedProblem(session->valuesObject(), speed);
        if (!problem.isEmpty()) {
            emit error(problem);
            return false;
        }
    }
    const ReplayError refused = _replay->start(session->mode(), operation,
        runOptions(session->valuesObject(), session->mode(), operation, speed), file);
    if (refused != ReplayError::none) {
        emit error(replayMessage(refused, file));
        return false;
    }
    _replaySession = session;
    _replayOperation = operation;
    session->setBusy(true);
    emit replayChanged();
    return true;
}

void Measurement::endReplay()
{
    _replay->cancel();
    if (!_replaySession)
        return;
    _replaySession->setBusy(false);
    _replaySession = nullptr;
    emit replayChanged();
}

void Measurement::onReplayFinished(const QJsonObject &result)
{
    BalancingSession *session = _replaySession;
    endReplay();
    if (!session)
        return;
    // The same checks as a live run's result: samples that are no numbers or far beyond any
    // machine's give no reading to store.
    const QString problem = resultProblem(_replay->operation(), result);
    if (!problem.isEmpty()) {
        emit error(tr("Измерение не сохранено: %1").arg(problem));
        return;
    }
    session->mergeResearchData(result);
}

void Measurement::onReplayFailed(ReplayError reason, const QString &detail)
{
    const QString file = _replay->file();
    endReplay();
    QString message = replayMessage(reason, file);
    if (!detail.isEmpty())
        message += QStringLiteral(" (") + detail + QLatin1Char(')');
    emit error(message);
}

QString Measurement::replayMessage(ReplayError reason, const QString &file) const
{
    const QString name = QFileInfo(file).fileName();
    switch (reason) {
    case ReplayError::none:
        break;
    case ReplayError::missing:
        return tr("Запись сигналов не найдена: %1").arg(file);
    case ReplayError::foreign:
        return tr("Файл %1 не является записью сигналов измерения.").arg(name);
    case ReplayError::truncated:
        return tr("Запись сигналов %1 обрезана или повреждена.").arg(name);
    case ReplayError::channels:
        return tr("В записи %1 меньше каналов, чем нужно для измерения (тахометр, точки A и B).")
            .arg(name);
    case ReplayError::sample_rate:
        return tr("Частота дискретизации записи %1 не подходит для скриптов измерения: нужно "
                  "больше %2 Гц.")
            .arg(name, QString::number(velkord::device::RecordingRun::kLowestRate));
    case ReplayError::other_step:
        return tr("Запись %1 сделана на другом шаге исследования.").arg(name);
    case ReplayError::no_script:
        return tr("Скрипт измерения этого шага не найден.");
    case ReplayError::script_failed:
        return tr("Скрипт измерения остановился с ошибкой.");
    case ReplayError::ended_early:
        return tr("Запись кончилась раньше, чем измерение было завершено.");
    case ReplayError::no_result:
        return tr("Скрипт измерения завершился без результата.");
    }
    return QString();
}

double Measurement::replayProgress() const
{
    return _replaySession ? _replay->progress() : 0.0;
}

QString Measurement::recordingsFolder() const
{
    return velkord::backend::RecordingStore::root();
}

double Measurement::recordingsSize() const
{
    return double(velkord::backend::RecordingStore::size());
}

int Measurement::deleteRecordingsOlderThan(int days)
{
    // Recordings the open researches name stay, whatever their age.
    QSet<QString> keep;
    for (BalancingSession *session : _researches->list()) {
        const QJsonObject values = session->valuesObject();
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            if (it.key().endsWith(QStringLiteral("_recording")) && it.value().isString())
                keep.insert(QFileInfo(_researches->recordings().resolve(session, it.value().toString()))
                                .absoluteFilePath());
        }
    }
    return velkord::backend::RecordingStore::removeOlderThan(days, keep);
}
