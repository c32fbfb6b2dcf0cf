// Saving a project beside files that are not its own: two projects whose names differ after a
// dot, the engineer's own sound files and JSON files in the recordings folder, a recordings
// folder or a recording that is a symlink, recording paths that leave the project or name a
// FIFO, a device or a recording without its sidecar, and a project of the old folder naming.
// Every case saves, and the whole temporary folder is compared before and after (symlinks,
// FIFOs and folders as what they are, files by their bytes): only the changes the row expects
// may be there. A save never fails over a recording: what cannot be copied is named in one
// warning and keeps its value.
#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "RecordingStore.h"
#include "drivers/recording/RecordingFile.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using velkord::drivers::recording::RecordingInfo;
using velkord::drivers::recording::RecordingWriter;
using velkord::drivers::recording::sidecarPath;

namespace {

// A small whole recording of three channels.
void makeRecording(const QString &file, const QString &label = "SINGLE_PHASE_STEP_1")
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    RecordingInfo info;
    info.sampleRate = 25600.0;
    info.roles = QStringList { "tacho", "pointA", "pointB" };
    info.label = label;
    RecordingWriter writer;
    QString reason;
    QVERIFY2(writer.open(file, info, &reason), qPrintable(reason));
    QVector<QVector<double>> blocks(3, QVector<double>(256, 0.25));
    QVERIFY(writer.append(blocks, &reason));
    QVERIFY2(writer.finish(&reason), qPrintable(reason));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

// Every entry below root, not following symlinks: folders, links with their targets, files
// with a digest of their bytes and their mode, anything else by its type.
QMap<QString, QString> snapshot(const QString &root)
{
    QMap<QString, QString> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = QDir(root).relativeFilePath(path);
        struct stat st {};
        lstat(QFile::encodeName(path).constData(), &st);
        if (info.isSymLink()) {
            out.insert(name, "link " + info.symLinkTarget());
        } else if (S_ISDIR(st.st_mode)) {
            out.insert(name, "folder");
        } else if (S_ISREG(st.st_mode)) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            out.insert(name,
                QString::number(st.st_mode & 07777, 8) + ' '
                    + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        } else {
            out.insert(name, "node " + QString::number(st.st_mode, 8));
        }
    }
    return out;
}

// What differs between two snapshots: "+name" for new entries, "-name" for gone ones, "~name"
// for changed ones, sorted.
QStringList changes(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList out;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (!before.contains(it.key()))
            out << "+" + it.key();
        else if (before.value(it.key()) != it.value())
            out << "~" + it.key();
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            out << "-" + it.key();
    }
    out.sort();
    return out;
}

QJsonObject savedValues(const QString &project)
{
    QFile file(project);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object().value("research_data").toObject();
}

QString name(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

class tst_recording_ownership : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saveBesideOthersFiles_data();
    void saveBesideOthersFiles();

private:
    BalancingSession *research(const QString &title);
    QStringList errors() const;

    std::unique_ptr<testsupport::TempSettings> _settings;
    std::unique_ptr<BalancerBackend> _backend;
    std::unique_ptr<QSignalSpy> _errors;
};

void tst_recording_ownership::init()
{
    _settings = std::make_unique<testsupport::TempSettings>();
    _backend = std::make_unique<BalancerBackend>();
    _errors = std::make_unique<QSignalSpy>(_backend.get(), &BalancerBackend::error);
}

void tst_recording_ownership::cleanup()
{
    _errors.reset();
    _backend.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    _settings.reset();
}

BalancingSession *tst_recording_ownership::research(const QString &title)
{
    BalancingSession *session = _backend->researches()->create(1);
    session->setTitle(title);
    session->setValue("start_speed", 3000);
    return session;
}

QStringList tst_recording_ownership::errors() const
{
    QStringList list;
    for (const QList<QVariant> &args : *_errors)
        list << args.at(0).toString();
    return list;
}

void tst_recording_ownership::saveBesideOthersFiles_data()
{
    QTest::addColumn<QString>("fault");
    // Two projects "fan 1.5kW" and "fan 1.2kW" (the dialog once left such names without .json):
    // the second save leaves the first project's recordings alone.
    QTest::newRow("names differing after a dot") << "dotted";
    // The engineer's own sound files in the recordings folder, one with a JSON file of its own,
    // one in capitals with a sidecar of ours that the project never named: all stay; only the
    // replaced recording the project named before goes.
    QTest::newRow("foreign files in the folder") << "foreign";
    // The recordings folder is a symlink to a shared folder: nothing is written or removed
    // there, the recordings keep their places.
    QTest::newRow("symlinked recordings folder") << "linked folder";
    // A recording in the folder that is a symlink (to a recording elsewhere) and is no longer
    // named: the link and its target stay.
    QTest::newRow("symlinked recording") << "linked file";
    // A project naming "../secret/id_rsa": not copied, the save succeeds, the value stays.
    QTest::newRow("path leaving the project") << "leaves";
    // An absolute path outside the data folder and the project's folder.
    QTest::newRow("absolute path elsewhere") << "absolute";
    // A recording of the data folder that has lost its sidecar.
    QTest::newRow("sidecar lost") << "no sidecar";
    // A FIFO named as a recording: the save neither opens nor waits on it.
    QTest::newRow("FIFO as recording") << "fifo";
    // A device named as a recording: nothing is left behind.
    QTest::newRow("/dev/zero as recording") << "device";
    // A project saved by the old naming ("fan 1.5kW" used "fan 1.recordings"): it opens with its
    // recordings, and the save copies them into its own folder, the old folder untouched.
    QTest::newRow("old folder name") << "old folder";
}

void tst_recording_ownership::saveBesideOthersFiles()
{
    QFETCH(QString, fault);
    QTemporaryDir place, elsewhere;
    QVERIFY(place.isValid() && elsewhere.isValid());
    const QString dir = place.path();
    const QString data = velkord::backend::RecordingStore::root() + "/20270101-120000 job";
    // Every case has a good recording that must be copied as always.
    const QString good = data + "/SINGLE_PHASE_STEP_3_good.wav";
    makeRecording(good, "SINGLE_PHASE_STEP_3");
    QString project = dir + "/job.json";
    BalancingSession *session = research("job");
    QVERIFY(session->setValue("step3_recording", good));
    QStringList expected; // changes to the folder besides the project file itself
    QString warned; // what the one warning names, empty when none is expected
    QString keptValue; // step1_recording as saved, when it must stay as it was

    if (fault == "dotted") {
        // The first project saved with its recordings; the second one then beside it.
        const QString first = data + "/SINGLE_PHASE_STEP_1_a.wav";
        makeRecording(first);
        QVERIFY(session->setValue("step1_recording", first));
        QVERIFY(_backend->researches()->save(_backend->researches()->at(0), QUrl::fromLocalFile(dir + "/fan 1.5kW")));
        session = research("fan 1.2kW");
        const QString second = data + "/SINGLE_PHASE_STEP_1_b.wav";
        makeRecording(second);
        QVERIFY(session->setValue("step1_recording", second));
        QVERIFY(session->setValue("step3_recording", good));
        project = dir + "/fan 1.2kW";
        for (const QString &file : { second, good })
            expected << "+fan 1.2kW.recordings/" + name(file)
                     << "+fan 1.2kW.recordings/" + name(file) + ".json";
        expected << "+fan 1.2kW.recordings";
    } else if (fault == "foreign") {
        const QString first = data + "/SINGLE_PHASE_STEP_1_a.wav";
        makeRecording(first);
        QVERIFY(session->setValue("step1_recording", first));
        QVERIFY(_backend->researches()->save(_backend->researches()->at(0), QUrl::fromLocalFile(project)));
        writeFile(dir + "/job.recordings/interview.wav", "RIFF interview");
        writeFile(dir + "/job.recordings/interview.wav.json", R"({"speaker": "mechanic"})");
        writeFile(dir + "/job.recordings/notes.wav", "RIFF notes");
        makeRecording(dir + "/job.recordings/UPPER.WAV");
        // The initial run measured again: its old copy is the one thing that goes.
        const QString again = data + "/SINGLE_PHASE_STEP_1_b.wav";
        makeRecording(again);
        QVERIFY(session->setValue("step1_recording", again));
        expected << "+job.recordings/" + name(again) << "+job.recordings/" + name(again) + ".json"
                 << "-job.recordings/" + name(first) << "-job.recordings/" + name(first) + ".json";
    } else if (fault == "linked folder") {
        makeRecording(dir + "/shared/SINGLE_PHASE_STEP_1_s.wav");
        QVERIFY(QFile::link(dir + "/shared", dir + "/job.recordings"));
        // The project named that recording before; the run was measured again since.
        writeFile(project,
            R"({"project_name": "job", "project_type": "single plane phase", "research_data":)"
            R"( {"step1_recording": "job.recordings/SINGLE_PHASE_STEP_1_s.wav"}})");
        const QString again = data + "/SINGLE_PHASE_STEP_1_b.wav";
        makeRecording(again);
        QVERIFY(session->setValue("step1_recording", again));
        warned = dir + "/job.recordings";
        keptValue = again;
    } else if (fault == "linked file") {
        makeRecording(dir + "/elsewhere/e.wav");
        QDir().mkpath(dir + "/job.recordings");
        QVERIFY(QFile::link(dir + "/elsewhere/e.wav", dir + "/job.recordings/l.wav"));
        QVERIFY(QFile::link(dir + "/elsewhere/e.wav.json", dir + "/job.recordings/l.wav.json"));
        writeFile(project,
            R"({"project_name": "job", "project_type": "single plane phase", "research_data":)"
            R"( {"step1_recording": "job.recordings/l.wav"}})");
        const QString again = data + "/SINGLE_PHASE_STEP_1_b.wav";
        makeRecording(again);
        QVERIFY(session->setValue("step1_recording", again));
        expected << "+job.recordings/" + name(again) << "+job.recordings/" + name(again) + ".json";
    } else if (fault == "leaves") {
        writeFile(dir + "/secret/id_rsa", "-----BEGIN OPENSSH PRIVATE KEY-----\n");
        QDir().mkpath(dir + "/proj");
        project = dir + "/proj/job.json";
        writeFile(project,
            QJsonDocument(QJsonObject { { "project_name", "job" },
                              { "project_type", "single plane phase" },
                              { "research_data",
                                  QJsonObject { { "step1_recording", "../secret/id_rsa" },
                                      { "step3_recording", good } } } })
                .toJson());
        QVERIFY(_backend->researches()->close(_backend->researches()->at(0)));
        const int index = _backend->researches()->indexOf(_backend->researches()->open(QUrl::fromLocalFile(project)));
        QVERIFY(index >= 0);
        session = _backend->sessionList().at(index);
        warned = QDir::cleanPath(dir + "/secret/id_rsa");
        keptValue = "../secret/id_rsa";
        expected << "+proj/job.recordings" << "+proj/job.recordings/" + name(good)
                 << "+proj/job.recordings/" + name(good) + ".json";
    } else if (fault == "absolute" || fault == "no sidecar" || fault == "fifo"
        || fault == "device") {
        QString file = fault == "absolute" ? elsewhere.filePath("SINGLE_PHASE_STEP_1_o.wav")
                                           : data + "/SINGLE_PHASE_STEP_1_x.wav";
        if (fault == "absolute" || fault == "no sidecar")
            makeRecording(file);
        if (fault == "no sidecar")
            QVERIFY(QFile::remove(sidecarPath(file)));
        if (fault == "fifo")
            QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0644), 0);
        if (fault == "device")
            file = "/dev/zero";
        QVERIFY(session->setValue("step1_recording", file));
        warned = file;
        keptValue = file;
    } else if (fault == "old folder") {
        project = dir + "/fan 1.5kW";
        const QString old = dir + "/fan 1.recordings/SINGLE_PHASE_STEP_1_o.wav";
        makeRecording(old);
        // One value relative, as saved; one absolute to the data folder's copy that is gone.
        writeFile(project,
            QJsonDocument(QJsonObject { { "project_name", "fan" },
                              { "project_type", "single plane phase" },
                              { "research_data",
                                  QJsonObject {
                                      { "step1_recording", "fan 1.recordings/" + name(old) },
                                      { "step3_recording", data + "/gone/" + name(good) } } } })
                .toJson());
        makeRecording(dir + "/fan 1.recordings/" + name(good), "SINGLE_PHASE_STEP_3");
        QVERIFY(_backend->researches()->close(_backend->researches()->at(0)));
        const int index = _backend->researches()->indexOf(_backend->researches()->open(QUrl::fromLocalFile(project)));
        QVERIFY(index >= 0);
        session = _backend->sessionList().at(index);
        QCOMPARE(_backend->measurement()->recordingFile(session, 1), old);
        QCOMPARE(_backend->measurement()->recordingFile(session, 3), dir + "/fan 1.recordings/" + name(good));
        for (const QString &file : { old, good })
            expected << "+fan 1.5kW.recordings/" + name(file)
                     << "+fan 1.5kW.recordings/" + name(file) + ".json";
        expected << "+fan 1.5kW.recordings";
    }
    // The good recording's first copy into job.recordings.
    if (QStringList { "linked file", "absolute", "no sidecar", "fifo", "device" }.contains(fault)) {
        expected << "+job.recordings/" + name(good) << "+job.recordings/" + name(good) + ".json";
        if (!QFileInfo::exists(dir + "/job.recordings"))
            expected << "+job.recordings";
    }

    const int index = int(_backend->sessionList().indexOf(session));
    const QString projectName = QDir(dir).relativeFilePath(project);
    const bool existed = QFileInfo::exists(project);
    _errors->clear();
    QMap<QString, QString> before = snapshot(dir);
    const QMap<QString, QString> data0 = snapshot(velkord::backend::RecordingStore::root());
    QVERIFY(_backend->researches()->save(_backend->researches()->at(index), QUrl::fromLocalFile(project)));
    QMap<QString, QString> after = snapshot(dir);
    before.remove(projectName);
    after.remove(projectName);
    std::sort(expected.begin(), expected.end());
    QCOMPARE(changes(before, after), expected);
    // The data folder is never changed by a save, and a device stays a device.
    QCOMPARE(snapshot(velkord::backend::RecordingStore::root()), data0);
    QVERIFY(QFileInfo(project).isFile() || !existed);
    if (fault == "device")
        QVERIFY(!QFileInfo("/dev/zero").isFile());

    if (warned.isEmpty()) {
        QCOMPARE(errors(), QStringList());
    } else {
        QCOMPARE(errors().size(), 1);
        const QString message = errors().first();
        QVERIFY2(message.startsWith("Проект сохранён, но записи сигналов не скопированы рядом с "
                                    "ним:")
                && message.contains(warned),
            qPrintable(message));
    }
    const QJsonObject saved = savedValues(project);
    if (!keptValue.isEmpty())
        QCOMPARE(saved.value("step1_recording").toString(), keptValue);
    // Saved beside the project, the good recording is named relative to it.
    if (fault != "linked folder")
        QVERIFY2(saved.value("step3_recording").toString().endsWith(".recordings/" + name(good)),
            qPrintable(saved.value("step3_recording").toString()));

    if (fault == "dotted") {
        // The first project still finds both of its recordings, whole.
        QVERIFY(_backend->researches()->close(_backend->researches()->at(0)));
        const int first = _backend->researches()->indexOf(_backend->researches()->open(QUrl::fromLocalFile(dir + "/fan 1.5kW")));
        QVERIFY(first >= 0);
        for (int step : { 1, 3 }) {
            const QString file = _backend->measurement()->recordingFile(_backend->sessionList().at(first), step);
            QVERIFY2(file.startsWith(dir + "/fan 1.5kW.recordings/"), qPrintable(file));
            velkord::drivers::recording::RecordingReader reader;
            QCOMPARE(reader.open(file), velkord::drivers::recording::RecordingError::none);
        }
    }
}

QTEST_GUILESS_MAIN(tst_recording_ownership)
#include "tst_recording_ownership.moc"
