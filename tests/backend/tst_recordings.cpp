// Recordings through the backend on a time-scaled virtual rotor: every measured run records its
// channels, a step measured again from its recording stores the same values, saving copies the
// recordings beside the project, and bad recordings end with one message and store nothing.
#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "RecordingStore.h"
#include "devices/DriverManager.h"
#include "drivers/recording/RecordingFile.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using velkord::drivers::recording::RecordingInfo;
using velkord::drivers::recording::RecordingReader;
using velkord::drivers::recording::RecordingWriter;
using velkord::drivers::recording::sidecarPath;

namespace {

QJsonObject rotorDescription()
{
    return QJsonDocument::fromJson(R"({
        "name": "virtual-rotor", "kind": "virtual-rotor", "time_scale": 50, "seed": 7,
        "planes": [ { "unbalance": 20000, "angle": 60 }, { "unbalance": 15000, "angle": 200 } ],
        "influence": {
            "A1": { "magnitude": 0.0004, "phase": 30 }, "A2": { "magnitude": 0.00015, "phase": 110 },
            "B1": { "magnitude": 0.00012, "phase": 250 }, "B2": { "magnitude": 0.00035, "phase": 320 }
        },
        "harmonics": [ { "sensor": "A", "order": 2, "amplitude": 0.4, "phase": 45 } ]
    })")
        .object();
}

// The numbers a step stored, by key ("step3_…").
QMap<QString, double> stepNumbers(const BalancingSession *session, int step)
{
    QMap<QString, double> out;
    const QJsonObject values = session->valuesObject();
    const QString prefix = QStringLiteral("step%1_").arg(step);
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().startsWith(prefix) && it.value().isDouble())
            out.insert(it.key(), it.value().toDouble());
    }
    return out;
}

// Each value equals its expectation to 1e-9 relative; the first that does not, as text.
QString differs(const QMap<QString, double> &got, const QMap<QString, double> &expected)
{
    if (got.keys() != expected.keys())
        return QStringLiteral("keys %1 against %2")
            .arg(got.keys().join(','), expected.keys().join(','));
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const double g = got.value(it.key());
        if (std::abs(g - it.value()) > 1e-9 * std::max(1.0, std::abs(it.value())))
            return QStringLiteral("%1: %2 against %3")
                .arg(it.key())
                .arg(g, 0, 'g', 17)
                .arg(it.value(), 0, 'g', 17);
    }
    return QString();
}

} // namespace

class tst_recordings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runWritesRecording();
    void measuredAgainGivesSameValues();
    void twoPlaneBalancingMeasuredAgain();
    void saveCopiesAndMovedProjectFindsThem();
    void saveKeepsOnlyTheRecordingsItNames();
    void oldProjectWithoutRecordings();
    void trimLoopKeepsControlRecordings();
    void badRecordings_data();
    void badRecordings();
    void replayedResultsAreChecked_data();
    void replayedResultsAreChecked();
    void recordingAsDevice();
    void recordingOff();
    void deleteOldRecordings();

private:
    BalancingSession *research(int mode);
    bool measure(int operation);
    bool measureAgain(int operation);
    QStringList errors() const;

    std::unique_ptr<testsupport::TempSettings> _settings;
    std::unique_ptr<BalancerBackend> _backend;
    std::unique_ptr<QSignalSpy> _errors;
    BalancingSession *_session = nullptr;
};

void tst_recordings::init()
{
    velkord::devices::DriverManager::clearBuiltinDrivers();
    velkord::devices::DriverManager::addBuiltinDriver(rotorDescription());
    _settings = std::make_unique<testsupport::TempSettings>();
    _backend = std::make_unique<BalancerBackend>();
    _errors = std::make_unique<QSignalSpy>(_backend.get(), &BalancerBackend::error);
    _backend->settings()->setValue("device_name", "virtual-rotor");
    _backend->measurement()->connectDevice();
    QTRY_COMPARE(_backend->measurement()->deviceState(), 1);
}

void tst_recordings::cleanup()
{
    _errors.reset();
    _backend.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    _settings.reset();
    _session = nullptr;
    velkord::devices::DriverManager::clearBuiltinDrivers();
}

BalancingSession *tst_recordings::research(int mode)
{
    _session = _backend->researches()->create(mode);
    for (const auto &[key, value] :
        { std::pair { "start_speed", 3000 }, { "start_rotor_mass", 100 },
            { "start_radius_weigth", 100 }, { "start_vibr_sign", 1 } })
        _session->setValue(key, value);
    return _session;
}

bool tst_recordings::measure(int operation)
{
    const qsizetype before = _errors->count();
    _session->measure(operation);
    return _session->busy() && QTest::qWaitFor([this] { return !_session->busy(); }, 20000)
        && _errors->count() == before;
}

bool tst_recordings::measureAgain(int operation)
{
    const qsizetype before = _errors->count();
    QSignalSpy progress(_backend.get(), &BalancerBackend::replayChanged);
    if (!_backend->measurement()->measureFromRecording(_session, operation) || !_backend->measurement()->replaying()
        || !_session->busy())
        return false;
    const bool ended = QTest::qWaitFor([this] { return !_session->busy(); }, 20000);
    // The progress went up to the end of the reading, and the run is over.
    return ended && _errors->count() == before && progress.count() > 5 && !_backend->measurement()->replaying();
}

QStringList tst_recordings::errors() const
{
    QStringList list;
    for (const QList<QVariant> &args : *_errors)
        list << args.at(0).toString();
    return list;
}

void tst_recordings::runWritesRecording()
{
    research(2);
    QVERIFY(measure(1));
    const QString file = _session->values().value("step1_recording").toString();
    QVERIFY2(file.startsWith(velkord::backend::RecordingStore::root() + '/'), qPrintable(file));
    QCOMPARE(_backend->measurement()->recordingFile(_session, 1), file);

    RecordingReader reader;
    QCOMPARE(reader.open(file), velkord::drivers::recording::RecordingError::none);
    const RecordingInfo &info = reader.info();
    QCOMPARE(info.sampleRate, 25600.0);
    QCOMPARE(info.roles, QStringList({ "tacho", "pointA", "pointB" }));
    QCOMPARE(info.ports, QVector<int>({ 0, 1, 2 }));
    QCOMPARE(info.sensitivities, QVector<double>({ 1.0, 1.0, 1.0 }));
    QCOMPARE(info.driver, QString("virtual-rotor"));
    QCOMPARE(info.label, QString("DUAL_PHASE_STEP_1"));
    QCOMPARE(info.options.value("start_speed").toDouble(), 3000.0);
    QVERIFY(QDateTime::fromString(info.startTime, Qt::ISODateWithMs).isValid());
    QVERIFY(info.programVersion.startsWith(QCoreApplication::applicationName()));
    // At least the 6.1 s the script measures, in the rotor's blocks of 50 ms.
    QVERIFY2(info.frames >= 6.1 * 25600, qPrintable(QString::number(info.frames)));
    QCOMPARE(info.blockFrames, 1280);
    // The research's own folder holds it.
    QCOMPARE(QFileInfo(file).dir().entryList({ "*.wav" }).size(), 1);
}

void tst_recordings::measuredAgainGivesSameValues()
{
    research(1);
    QVERIFY(measure(1));
    const QMap<QString, double> measured = stepNumbers(_session, 1);
    QVERIFY(measured.contains("step1_vibration_a0") && measured.contains("step1_phase_a0"));
    // Stored values go, so that the second run must bring them back; a typed reading drops
    // the run's recording link, which is put back for the run from the recording.
    const QString file = _session->values().value("step1_recording").toString();
    for (const QString &key : measured.keys())
        _session->setValue(key, 0);
    QVERIFY(_session->values().value("step1_recording").isNull());
    QVERIFY(_session->setValue("step1_recording", file));
    _backend->measurement()->disconnectDevice(); // without the device
    // Cancelled at once: nothing is stored, nothing is said, and it runs again afterwards.
    const QJsonObject cleared = _session->valuesObject();
    QVERIFY(_backend->measurement()->measureFromRecording(_session, 1));
    _backend->measurement()->cancel();
    QVERIFY(!_session->busy() && !_backend->measurement()->replaying());
    QTest::qWait(100);
    QCOMPARE(_session->valuesObject(), cleared);
    QCOMPARE(errors(), QStringList());
    QVERIFY(measureAgain(1));
    // The same samples through the same processing.
    const QString difference = differs(stepNumbers(_session, 1), measured);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(_session->values().value("step1_recording").toString(), file);
}

void tst_recordings::twoPlaneBalancingMeasuredAgain()
{
    research(2);
    auto calculate = [this](int step) { return _session->calculate(step); };
    const QStringList corrections { "step6_blnc_vibration_1", "step6_blnc_phase_1",
        "step6_blnc_vibration_2", "step6_blnc_phase_2" };
    QVERIFY(measure(1) && calculate(1));
    QVERIFY(
        _session->setValue("step2_input_mass", 300) && _session->setValue("step2_input_angel", 0));
    QVERIFY(calculate(2) && measure(3) && calculate(3));
    QVERIFY(
        _session->setValue("step4_input_mass", 300) && _session->setValue("step4_input_phase", 90));
    QVERIFY(calculate(4) && measure(5) && calculate(5));
    QMap<QString, double> computed;
    for (const QString &key : corrections)
        computed.insert(key, _session->values().value(key).toDouble());
    QVERIFY(computed.value("step6_blnc_vibration_1") > 0);
    QVERIFY(measure(7));
    const QMap<QString, double> control = stepNumbers(_session, 7);

    // Step by step from the recordings, then the same calculations.
    _backend->measurement()->disconnectDevice();
    for (int step : { 1, 3, 5 }) {
        QVERIFY2(measureAgain(step), qPrintable(QString::number(step) + errors().join("\n")));
        QVERIFY(calculate(step));
        if (step < 5)
            QVERIFY(calculate(step + 1));
    }
    QMap<QString, double> again;
    for (const QString &key : corrections)
        again.insert(key, _session->values().value(key).toDouble());
    QString difference = differs(again, computed);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(measureAgain(7));
    difference = differs(stepNumbers(_session, 7), control);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void tst_recordings::saveCopiesAndMovedProjectFindsThem()
{
    research(1);
    QVERIFY(measure(1));
    QVERIFY(measure(3));
    const QMap<QString, double> first = stepNumbers(_session, 1);
    const QString original = _session->values().value("step1_recording").toString();

    QTemporaryDir place;
    QVERIFY(QDir(place.path()).mkpath("job/site"));
    const QString project = place.filePath("job/site/Дымосос 2.json");
    QVERIFY(_backend->researches()->save(_backend->researches()->at(0), QUrl::fromLocalFile(project)));
    QFile saved(project);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QJsonObject values
        = QJsonDocument::fromJson(saved.readAll()).object().value("research_data").toObject();
    for (int step : { 1, 3 }) {
        const QString key = QStringLiteral("step%1_recording").arg(step);
        const QString relative = values.value(key).toString();
        const QString name = QFileInfo(_session->values().value(key).toString()).fileName();
        QCOMPARE(relative, "Дымосос 2.recordings/" + name);
        QVERIFY(QFile::exists(place.filePath("job/site/") + relative));
        QVERIFY(QFile::exists(sidecarPath(place.filePath("job/site/") + relative)));
    }
    // Saving again over the same file keeps the copies as they are.
    QVERIFY(_backend->researches()->save(_backend->researches()->at(0), QUrl::fromLocalFile(project)));

    // The project moves with its folder; the data location's copies are gone.
    QVERIFY(QDir(place.path()).rename("job/site", "moved"));
    QVERIFY(QDir(velkord::backend::RecordingStore::root()).removeRecursively());
    const int index
        = _backend->researches()->indexOf(_backend->researches()->open(QUrl::fromLocalFile(place.filePath("moved/Дымосос 2.json"))));
    QVERIFY(index > 0);
    _session = _backend->sessionList().at(index);
    const QString found = _backend->measurement()->recordingFile(_session, 1);
    QCOMPARE(found,
        QDir::cleanPath(
            place.filePath("moved/Дымосос 2.recordings/") + QFileInfo(original).fileName()));
    _backend->measurement()->disconnectDevice();
    QVERIFY(measureAgain(1));
    const QString difference = differs(stepNumbers(_session, 1), first);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // Saved elsewhere, the opened project takes its recordings along.
    const QString copy = place.filePath("copy.json");
    QVERIFY(_backend->researches()->save(_backend->researches()->at(index), QUrl::fromLocalFile(copy)));
    QVERIFY(QFile::exists(place.filePath("copy.recordings/") + QFileInfo(original).fileName()));
    QCOMPARE(errors(), QStringList());
}

void tst_recordings::saveKeepsOnlyTheRecordingsItNames()
{
    research(1);
    QVERIFY(measure(1));
    QVERIFY(measure(3));
    QTemporaryDir place;
    const QString project = place.filePath("job.json");
    QVERIFY(_backend->researches()->save(_backend->researches()->at(0), QUrl::fromLocalFile(project)));
    const QDir folder(place.filePath("job.recordings"));
    const QString step1 = folder.filePath(
        QFileInfo(_session->values().value("step1_recording").toString()).fileName());
    const QString step3 = folder.filePath(
        QFileInfo(_session->values().value("step3_recording").toString()).fileName());
    QVERIFY(QFile::exists(step1) && QFile::exists(step3));
    // A sound file the engineer put there himself has no sidecar: not ours.
    QFile own(folder.filePath("notes.wav"));
    QVERIFY(own.open(QIODevice::WriteOnly) && own.write("RIFF") == 4);
    own.close();

    // The initial run measured again: its new recording replaces the old one in the folder.
    QVERIFY(measure(1));
    QVERIFY(_backend->researches()->save(_backend->researches()->at(0), QUrl::fromLocalFile(project)));
    const QString again = folder.filePath(
        QFileInfo(_session->values().value("step1_recording").toString()).fileName());
    QVERIFY(again != step1);
    QVERIFY(QFile::exists(again) && QFile::exists(sidecarPath(again)));
    QVERIFY(!QFile::exists(step1) && !QFile::exists(sidecarPath(step1)));
    QVERIFY(QFile::exists(step3) && QFile::exists(sidecarPath(step3)));
    QVERIFY(QFile::exists(own.fileName()));
    QCOMPARE(errors(), QStringList());
}

// A finished control run of the trim loop keeps its recording: saved beside the project, and
// not pruned when the next control run's recording comes.
void tst_recordings::trimLoopKeepsControlRecordings()
{
    research(1);
    QVERIFY(_session->setValue("flag_input_dci_values", true));
    QVERIFY(_session->setValue("step4_dci", 0.1));
    QVERIFY(_session->setValue("step4_dci_phase", 0));
    QVERIFY(measure(1));
    QVERIFY(_session->calculate(4));
    QVERIFY(measure(5));
    QVERIFY(_session->calculate(5));
    QTemporaryDir place;
    const QString project = place.filePath("job.json");
    QVERIFY(_backend->researches()->save(_backend->researches()->at(0), QUrl::fromLocalFile(project)));
    const QDir folder(place.filePath("job.recordings"));
    const QString first = folder.filePath(
        QFileInfo(_session->values().value("step5_recording").toString()).fileName());
    QVERIFY(QFile::exists(first));

    QVERIFY(_session->startTrimStep());
    QVERIFY(measure(5));
    QVERIFY(_backend->researches()->save(_backend->researches()->at(0), QUrl::fromLocalFile(project)));
    const QString second = folder.filePath(
        QFileInfo(_session->values().value("step5_recording").toString()).fileName());
    QVERIFY(second != first);
    QVERIFY(QFile::exists(second) && QFile::exists(sidecarPath(second)));
    QVERIFY(QFile::exists(first) && QFile::exists(sidecarPath(first)));
    QCOMPARE(QFileInfo(_session->values().value("trim_step1_recording").toString()).fileName(),
        QFileInfo(first).fileName());
    QCOMPARE(errors(), QStringList());
}

void tst_recordings::oldProjectWithoutRecordings()
{
    const QByteArray old = R"({"project_name": "Старый", "project_type": "single plane phase",
        "research_data": {"start_speed": 1480, "step1_vibration_a0": 3.2, "step1_phase_a0": 40}})";
    const int index = _backend->researches()->indexOf(_backend->researches()->openText(old));
    QVERIFY(index >= 0);
    _session = _backend->sessionList().at(index);
    QCOMPARE(_backend->measurement()->recordingFile(_session, 1), QString());
    QVERIFY(!_backend->measurement()->measureFromRecording(_session, 1));
    QCOMPARE(errors(), QStringList { "У этого измерения нет записи сигналов." });
    QTemporaryDir place;
    QVERIFY(_backend->researches()->save(_backend->researches()->at(index), QUrl::fromLocalFile(place.filePath("old.json"))));
    QVERIFY(!QFileInfo::exists(place.filePath("old.recordings")));
    QCOMPARE(_session->values().value("step1_vibration_a0"), QVariant(3.2));
}

void tst_recordings::badRecordings_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing"
                             << "Запись сигналов не найдена: %1";
    QTest::newRow("truncated") << "truncated"
                               << "Запись сигналов %2 обрезана или повреждена.";
    QTest::newRow("foreign") << "foreign"
                             << "Файл %2 не является записью сигналов измерения.";
    QTest::newRow("two channels")
        << "channels"
        << "В записи %2 меньше каналов, чем нужно для измерения (тахометр, точки A и B).";
    QTest::newRow("1 kHz") << "rate"
                           << "Частота дискретизации записи %2 не подходит для скриптов "
                              "измерения: нужно больше 2000 Гц.";
    QTest::newRow("another step") << "step"
                                  << "Запись %2 сделана на другом шаге исследования.";
    QTest::newRow("too short") << "short"
                               << "Запись кончилась раньше, чем измерение было завершено.";
}

void tst_recordings::badRecordings()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    research(1);
    QTemporaryDir dir;
    const QString file = dir.filePath("run.wav");
    RecordingInfo info;
    info.sampleRate = fault == "rate" ? 1000.0 : 25600.0;
    info.roles = QStringList { "tacho", "pointA", "pointB" }.mid(0, fault == "channels" ? 2 : 3);
    info.label = fault == "step" ? "SINGLE_PHASE_STEP_3" : "SINGLE_PHASE_STEP_1";
    const int frames = fault == "short" ? 25600 : 7 * 25600;
    {
        RecordingWriter writer;
        QString reason;
        QVERIFY(writer.open(file, info, &reason));
        QVector<QVector<double>> blocks(info.channelCount(), QVector<double>(frames, 0.0));
        for (int k = 0; k < frames; ++k)
            blocks[0][k] = k % 512 < 10 ? 5.0 : 0.0; // a 50 Hz mark at 25.6 kHz
        QVERIFY(writer.append(blocks, &reason));
        QVERIFY(writer.finish(&reason));
    }
    if (fault == "missing")
        QVERIFY(QFile::remove(file));
    if (fault == "truncated")
        QVERIFY(QFile::resize(file, QFileInfo(file).size() - 1000));
    if (fault == "foreign")
        QVERIFY(QFile::remove(sidecarPath(file)));
    QVERIFY(_session->setValue("step1_recording", file));
    const QJsonObject before = _session->valuesObject();

    _backend->measurement()->measureFromRecording(_session, 1);
    QTRY_VERIFY(!_session->busy());
    QTest::qWait(50); // nothing more follows
    QCOMPARE(errors(), QStringList { message.replace("%1", file).replace("%2", "run.wav") });
    QCOMPARE(_session->valuesObject(), before);
    QVERIFY(!_backend->measurement()->replaying());
}

// A replay's result passes the checks of a live run's: samples that are not numbers give no
// reading and no uncertainty (the run checks refuse it), samples scaled far beyond any machine
// give readings beyond the value rules. Either ends with the live run's message and stores
// nothing, the earlier readings kept.
void tst_recordings::replayedResultsAreChecked_data()
{
    QTest::addColumn<double>("scale"); // of the vibration channels; NaN: every sample NaN
    QTest::addColumn<QString>("message");
    QTest::newRow("NaN samples") << std::nan("") << "не вычислена: результату нельзя доверять.";
    QTest::newRow("scaled by 1e8") << 1e8 << "вне допустимых пределов";
    // Beyond what the processing keeps finite: refused as one or the other.
    QTest::newRow("scaled by 1e37") << 1e37 << "";
}

void tst_recordings::replayedResultsAreChecked()
{
    QFETCH(double, scale);
    QFETCH(QString, message);
    research(1);
    QVERIFY(measure(1));
    // The samples rewritten into a recording otherwise as recorded.
    RecordingReader reader;
    QCOMPARE(reader.open(_session->values().value("step1_recording").toString()),
        velkord::drivers::recording::RecordingError::none);
    QVector<QVector<double>> blocks;
    QVERIFY(reader.read(int(reader.info().frames), &blocks) == reader.info().frames);
    for (int c = 1; c < blocks.size(); ++c) {
        for (double &v : blocks[c])
            v = std::isnan(scale) ? scale : v * scale;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("edited.wav");
    RecordingWriter writer;
    QString reason;
    QVERIFY(writer.open(file, reader.info(), &reason) && writer.append(blocks, &reason)
        && writer.finish(&reason));
    QVERIFY(_session->setValue("step1_recording", file));
    const QJsonObject before = _session->valuesObject();

    _backend->measurement()->disconnectDevice();
    QVERIFY(_backend->measurement()->measureFromRecording(_session, 1));
    QTRY_VERIFY_WITH_TIMEOUT(!_session->busy(), 20000);
    QTest::qWait(50);
    QCOMPARE(errors().size(), 1);
    QVERIFY2(errors().first().startsWith("Измерение не сохранено: ")
            && errors().first().contains(message),
        qPrintable(errors().first()));
    QCOMPARE(_session->valuesObject(), before);
}

void tst_recordings::recordingAsDevice()
{
    research(1);
    QVERIFY(measure(1));
    const QMap<QString, double> measured = stepNumbers(_session, 1);
    const QString file = _session->values().value("step1_recording").toString();

    // The recording as the device of the settings: the same script gives the same values.
    velkord::devices::DriverManager::addBuiltinDriver(QJsonObject {
        { "name", "replay" }, { "kind", "recording" }, { "file", file }, { "time_scale", 0 } });
    _errors.reset();
    _backend.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    _backend = std::make_unique<BalancerBackend>();
    _errors = std::make_unique<QSignalSpy>(_backend.get(), &BalancerBackend::error);
    _backend->settings()->setValue("device_name", "replay");
    _backend->measurement()->connectDevice();
    QTRY_COMPARE(_backend->measurement()->deviceState(), 1);
    research(1);
    QVERIFY(measure(1));
    const QString difference = differs(stepNumbers(_session, 1), measured);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Played to its end, the device has stopped.
    QTRY_COMPARE(_backend->measurement()->deviceState(), 0);
    QCOMPARE(errors(), QStringList());

    // A port of the settings beyond the recording's three channels: one message at connect.
    _backend->settings()->setValue("device_pointB_port", 3);
    _backend->measurement()->connectDevice();
    QTRY_COMPARE(errors(),
        QStringList { "Прибор «replay»: В записи сигналов меньше каналов, чем портов в "
                      "настройках." });
    QCOMPARE(_backend->measurement()->deviceState(), 0);
}

void tst_recordings::recordingOff()
{
    _backend->settings()->setValue("recording_enabled", false);
    research(1);
    QVERIFY(measure(1));
    QVERIFY(_session->values().contains("step1_vibration_a0"));
    QVERIFY(!_session->values().contains("step1_recording"));
    QCOMPARE(_backend->measurement()->recordingsSize(), 0.0);
}

void tst_recordings::deleteOldRecordings()
{
    research(1);
    QVERIFY(measure(1));
    QVERIFY(measure(3));
    QVERIFY(measure(3)); // the first recording of step 3 is no longer named by the research
    QVERIFY(_backend->measurement()->recordingsSize() > 3 * 6.1 * 25600 * 3 * 4);
    const QDir folder = QFileInfo(_session->values().value("step1_recording").toString()).dir();
    const QStringList files = folder.entryList({ "*.wav" }, QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 3);
    // All of them ten days old.
    for (const QString &name : files) {
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(
            QDateTime::currentDateTime().addDays(-10), QFileDevice::FileModificationTime));
    }
    QCOMPARE(_backend->measurement()->deleteRecordingsOlderThan(30), 0);
    QCOMPARE(_backend->measurement()->deleteRecordingsOlderThan(7), 1); // the research keeps the two it names
    QCOMPARE(folder.entryList({ "*.wav" }).size(), 2);
    QCOMPARE(folder.entryList({ "*.json" }).size(), 2);
    QVERIFY(QFile::exists(_backend->measurement()->recordingFile(_session, 3)));
    QVERIFY(_backend->researches()->close(_backend->researches()->at(0)));
    QCOMPARE(_backend->measurement()->deleteRecordingsOlderThan(7), 2);
    QCOMPARE(_backend->measurement()->recordingsSize(), 0.0);
    QVERIFY(!folder.exists());
}

QTEST_GUILESS_MAIN(tst_recordings)
#include "tst_recordings.moc"
