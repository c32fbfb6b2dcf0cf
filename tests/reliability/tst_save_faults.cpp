// Saving onto a disk that fills up or onto a device: the save fails with the reason in Russian,
// the old project file stays as it was, nothing is left beside it, and the research loses no
// value. Small projects matter most: they fit in the file's write buffer, so the disk refuses
// them only when that buffer is flushed.
//
// The save runs in a child process (this program started again) so that the fault is real and
// stays confined to it: a small tmpfs in a mount namespace of its own (with /dev/full bound onto
// a file there), or a file size limit.
#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "RecordingStore.h"
#include "drivers/recording/RecordingFile.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

const char childDirVariable[] = "VELKORD_SAVE_CHILD_DIR";
const char childFaultVariable[] = "VELKORD_SAVE_CHILD_FAULT";
const char childSizeVariable[] = "VELKORD_SAVE_CHILD_SIZE";
const QString saveFailed = QStringLiteral("Не удалось сохранить проект: ");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The child: saves a small research into the directory, adds `values` values to it, fills the
// disk when asked (to the last block, or leaving 8 KiB), saves again over the first file (or
// onto the device bound at device.json), and reports what it saw as one JSON line. The test
// decides what is right.
int runChild(const QString &dir, const QString &fault, int count)
{
    testsupport::TempSettings settings;
    BalancerBackend backend;
    QStringList errors;
    QObject::connect(&backend, &BalancerBackend::error,
        [&errors](const QString &message) { errors.append(message); });
    const QString target = dir + QStringLiteral("/project.json");
    const QUrl url = QUrl::fromLocalFile(target);

    backend.researches()->create(2);
    BalancingSession *session = backend.sessionList().at(0);
    session->setTitle(QStringLiteral("Дымосос №2"));
    session->setValue(QStringLiteral("start_speed"), 1480);
    QJsonObject report;
    report.insert("first", backend.researches()->save(backend.researches()->at(0), url));
    const QByteArray old = readAll(target);

    // About 50 bytes a value: 4000 of them are more than the disk or the file size limit allows.
    for (int i = 0; i < count; ++i)
        session->setValue(
            QStringLiteral("step1_spectrum_a0_%1").arg(i, 4, 10, QChar('0')), 1000.0 + i / 7.0);
    // A recording of 240 KB in the data folder (off the small disk), named after the first save:
    // its copy beside the project cannot fit.
    if (fault == QLatin1String("recording")) {
        velkord::drivers::recording::RecordingInfo info;
        info.sampleRate = 25600.0;
        info.roles = QStringList { "tacho", "pointA", "pointB" };
        info.label = QStringLiteral("DUAL_PHASE_STEP_1");
        const QString file = velkord::backend::RecordingStore::root() + "/r/DUAL_PHASE_STEP_1_x.wav";
        QDir().mkpath(QFileInfo(file).absolutePath());
        velkord::drivers::recording::RecordingWriter writer;
        QString reason;
        const QVector<QVector<double>> blocks(3, QVector<double>(20000, 0.5));
        if (!writer.open(file, info, &reason) || !writer.append(blocks, &reason)
            || !writer.finish(&reason))
            return 4;
        session->setValue(QStringLiteral("step1_recording"), file);
    }
    const QJsonObject values = session->valuesObject();
    if (fault == QLatin1String("full") || fault == QLatin1String("8k")) {
        QFile filler(dir + QStringLiteral("/filler"));
        if (filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) { }
            if (fault == QLatin1String("8k"))
                filler.resize(std::max<qint64>(0, filler.size() - 8192));
        }
        filler.close();
    }
    rlimit fileSize {};
    getrlimit(RLIMIT_FSIZE, &fileSize);
    if (fault == QLatin1String("fsize")) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 16 * 1024, fileSize.rlim_max };
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (fault == QLatin1String("readonly"))
        QProcess::execute(QStringLiteral("mount"), { "-o", "remount,ro", dir });
    const bool device = fault == QLatin1String("device");
    const QString second = device           ? dir + QStringLiteral("/device.json")
        : fault == QLatin1String("missing") ? dir + QStringLiteral("/no/such/project.json")
                                            : target;
    report.insert("second", backend.researches()->save(backend.researches()->at(0), QUrl::fromLocalFile(second)));
    report.insert("errors", QJsonArray::fromStringList(errors));
    report.insert("intact", readAll(target) == old && !old.isEmpty());
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.removeAll(QStringLiteral("filler"));
    files.removeAll(QStringLiteral("device.json"));
    report.insert("folders",
        QJsonArray::fromStringList(QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)));
    const QFileInfo node(dir + QStringLiteral("/device.json"));
    report.insert("deviceKept", !device || (node.exists() && !node.isFile()));
    report.insert("files", QJsonArray::fromStringList(files));
    report.insert("valuesKept", session->valuesObject() == values && !session->busy());

    // With room again the research saves whole and opens with every value.
    setrlimit(RLIMIT_FSIZE, &fileSize);
    const QString roomy = settings.path() + QStringLiteral("/copy.json");
    const bool saved = backend.researches()->save(backend.researches()->at(0), QUrl::fromLocalFile(roomy));
    // Closed first: a project already open would only be shown again.
    const int reopened
        = saved && backend.researches()->close(backend.researches()->at(0)) ? backend.researches()->indexOf(backend.researches()->open(QUrl::fromLocalFile(roomy))) : -1;
    report.insert("savedElsewhere",
        reopened >= 0 && backend.sessionList().at(reopened)->valuesObject() == values);
    std::fputs(
        ("RESULT " + QJsonDocument(report).toJson(QJsonDocument::Compact) + "\n").constData(),
        stdout);
    return 0;
}

} // namespace

class tst_save_faults : public QObject
{
    Q_OBJECT

private slots:
    void diskFullDuringSave_data();
    void diskFullDuringSave();
    void recordingDoesNotFit();

private:
    QJsonObject runInChild(const QString &fault, int values);
};

void tst_save_faults::diskFullDuringSave_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("values"); // added after the first save
    QTest::addColumn<QString>("reason");
    const QString noSpace = QStringLiteral("на диске нет места");
    // tmpfs: 64 KiB, the first save fits, the second (200 KiB) runs out of space while writing.
    QTest::newRow("disk fills while writing") << "tmpfs" << 4000 << noSpace;
    // The same disk already full to the last block when the save starts: a large project, one of
    // about 150 bytes (it fits in the write buffer) and one of 12 KB with 8 KiB left.
    QTest::newRow("disk already full") << "full" << 4000 << noSpace;
    QTest::newRow("disk full, small project") << "full" << 1 << noSpace;
    QTest::newRow("8 KiB left, 12 KB project") << "8k" << 240 << noSpace;
    // /dev/full as the target: refused before anything is written; the device stays a device.
    QTest::newRow("onto /dev/full") << "device" << 1 << QStringLiteral("это не обычный файл");
    // The other errors an operator meets, in Russian: a read-only disk, a folder that is gone.
    QTest::newRow("read-only disk")
        << "readonly" << 1 << QStringLiteral("диск доступен только для чтения");
    QTest::newRow("folder gone") << "missing" << 1 << QStringLiteral("папка не найдена");
    // No mount possible anywhere: a file size limit stops the write the same way.
    QTest::newRow("file size limit") << "fsize" << 4000 << QStringLiteral("файл слишком велик");
}

void tst_save_faults::diskFullDuringSave()
{
    QFETCH(QString, fault);
    QFETCH(int, values);
    QFETCH(QString, reason);
    const QJsonObject report = runInChild(fault, values);
    if (report.isEmpty())
        return; // skipped or failed in the child's start
    QVERIFY(report.value("first").toBool());
    QVERIFY(!report.value("second").toBool());
    QCOMPARE(report.value("errors").toArray(), QJsonArray { saveFailed + reason });
    QVERIFY(report.value("intact").toBool());
    QCOMPARE(report.value("files").toArray(), QJsonArray { "project.json" });
    QVERIFY(report.value("valuesKept").toBool());
    QVERIFY(report.value("deviceKept").toBool());
    QVERIFY(report.value("savedElsewhere").toBool());
}

// Starts the child for the fault (in a mount namespace with its small tmpfs where one can be
// mounted) and returns its report; empty after a QSKIP or a failed check.
QJsonObject tst_save_faults::runInChild(const QString &fault, int values)
{
    QTemporaryDir dir;
    if (!dir.isValid()) { QTest::qFail("no temporary folder", __FILE__, __LINE__); return {}; }
    const QString disk = dir.filePath(QStringLiteral("disk"));
    QDir().mkpath(disk);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(childDirVariable, disk);
    env.insert(childFaultVariable, fault);
    env.insert(childSizeVariable, QString::number(values));
    child.setProcessEnvironment(env);
    const QString self = QCoreApplication::applicationFilePath();
    if (fault == QLatin1String("fsize") || fault == QLatin1String("missing")) {
        child.start(self, {});
    } else {
        // A mount namespace of the child's own: the tmpfs goes away with it.
        child.start(QStringLiteral("unshare"),
            { "--mount", "--propagation", "private", "sh", "-c",
                "mount -t tmpfs -o size=64k tmpfs \"$0\" || exit 77; touch \"$0/device.json\""
                " && mount --bind /dev/full \"$0/device.json\" || exit 77; exec \"$1\"",
                disk, self });
    }
    if (!child.waitForStarted(10000)) {
        QTest::qSkip("unshare is not available here; the file size limit row covers the fault",
            __FILE__, __LINE__);
        return {};
    }
    if (!child.waitForFinished(60000)) {
        QTest::qFail("the child did not finish", __FILE__, __LINE__);
        return {};
    }
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    const QString diagnostics = QString::fromUtf8(child.readAllStandardError());
    if (fault != QLatin1String("fsize") && fault != QLatin1String("missing")
        && child.exitCode() != 0 && !output.contains("RESULT ")) {
        QTest::qSkip(qPrintable("no private tmpfs can be mounted here (" + diagnostics.trimmed()
                         + "); the file size limit row covers the fault"),
            __FILE__, __LINE__);
        return {};
    }
    const int at = output.indexOf(QStringLiteral("RESULT "));
    if (child.exitCode() != 0 || at < 0) {
        QTest::qFail(qPrintable(output + diagnostics), __FILE__, __LINE__);
        return {};
    }
    return QJsonDocument::fromJson(output.mid(at + 7).trimmed().toUtf8()).object();
}

// A recording that does not fit beside the project on the small disk: the project is saved and
// names it where it was, one warning says which and why, and no part of the copy nor the
// recordings folder made for it is left.
void tst_save_faults::recordingDoesNotFit()
{
    const QJsonObject report = runInChild(QStringLiteral("recording"), 1);
    if (report.isEmpty())
        return;
    QVERIFY(report.value("first").toBool());
    QVERIFY(report.value("second").toBool());
    const QJsonArray errors = report.value("errors").toArray();
    QCOMPARE(errors.size(), 1);
    const QString message = errors.at(0).toString();
    QVERIFY2(message.startsWith("Проект сохранён, но записи сигналов не скопированы рядом с ним:")
            && message.contains("DUAL_PHASE_STEP_1_x.wav: на диске нет места"),
        qPrintable(message));
    QCOMPARE(report.value("files").toArray(), QJsonArray { "project.json" });
    QCOMPARE(report.value("folders").toArray(), QJsonArray());
    QVERIFY(report.value("valuesKept").toBool());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(childDirVariable))
        return runChild(qEnvironmentVariable(childDirVariable),
            qEnvironmentVariable(childFaultVariable),
            qEnvironmentVariableIntValue(childSizeVariable));
    tst_save_faults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_save_faults.moc"
