// A disk that fills while a run's recording is written: the run ends with the file error in its
// message, nothing of it is stored or left on the disk, the earlier recordings stay whole, and
// with recording turned off the next run measures.
//
// The runs take place in a child process (this program started again) so that the fault is real
// and stays confined to it: a small tmpfs in a mount namespace of its own as the data location,
// or a file size limit.
#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "RecordingStore.h"
#include "drivers/recording/RecordingFile.h"
#include "testsupport.h"
#include "devices/DriverManager.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

const char childDirVariable[] = "VELKORD_RECORDING_CHILD_DIR";
const char childFaultVariable[] = "VELKORD_RECORDING_CHILD_FAULT";

QByteArray digest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
        ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
        : QByteArray();
}

bool measure(BalancingSession *session, int operation)
{
    session->measure(operation);
    return session->busy() && QTest::qWaitFor([session] { return !session->busy(); }, 20000);
}

// The child: measures the initial run, lets the disk fill (a 3 MiB tmpfs holds one recording
// of 2 MiB, or a file size limit of 1 MiB is set), measures the trial run, then the trial run
// again with recording off, and reports what it saw as one JSON line.
int runChild(const QString &dir, const QString &fault)
{
    testsupport::TempSettings settings;
    qputenv("XDG_DATA_HOME", dir.toUtf8());
    velkord::devices::DriverManager::addBuiltinDriver(QJsonObject {
        { "name", "virtual-rotor" }, { "kind", "virtual-rotor" }, { "time_scale", 50 } });
    BalancerBackend backend;
    QStringList errors;
    QObject::connect(&backend, &BalancerBackend::error,
        [&errors](const QString &message) { errors.append(message); });
    backend.settings()->setValue("device_name", "virtual-rotor");
    backend.measurement()->connectDevice();
    if (!QTest::qWaitFor([&backend] { return backend.measurement()->deviceState() == 1; }, 5000))
        return 3;
    BalancingSession *session = backend.researches()->create(1);
    session->setValue("start_speed", 3000);

    QJsonObject report;
    report.insert("first", measure(session, 1) && errors.isEmpty());
    const QString first = session->values().value("step1_recording").toString();
    const QByteArray firstDigest = digest(first);

    rlimit fileSize {};
    getrlimit(RLIMIT_FSIZE, &fileSize);
    if (fault == QLatin1String("fsize")) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 1024 * 1024, fileSize.rlim_max };
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    measure(session, 3);
    report.insert("errors", QJsonArray::fromStringList(errors));
    report.insert("trialStored",
        session->values().contains("step3_vibration_a1")
            || session->values().contains("step3_recording"));
    report.insert("deviceReady", backend.measurement()->deviceState() == 1);
    velkord::drivers::recording::RecordingReader reader;
    report.insert("firstWhole",
        !firstDigest.isEmpty() && digest(first) == firstDigest
            && reader.open(first) == velkord::drivers::recording::RecordingError::none);
    report.insert("files",
        QJsonArray::fromStringList(QFileInfo(first).dir().entryList(QDir::Files | QDir::Hidden)));
    report.insert("firstName", QFileInfo(first).fileName());

    // The operator turns recording off: the run measures.
    setrlimit(RLIMIT_FSIZE, &fileSize);
    errors.clear();
    backend.settings()->setValue("recording_enabled", false);
    report.insert("withoutRecording",
        measure(session, 3) && errors.isEmpty()
            && session->values().contains("step3_vibration_a1"));
    std::fputs(
        ("RESULT " + QJsonDocument(report).toJson(QJsonDocument::Compact) + "\n").constData(),
        stdout);
    return 0;
}

} // namespace

class tst_recording_faults : public QObject
{
    Q_OBJECT

private slots:
    void diskFullWhileRecording_data();
    void diskFullWhileRecording();
};

void tst_recording_faults::diskFullWhileRecording_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("disk fills") << "tmpfs"
                                << "No space left on device";
    // No mount possible anywhere: a file size limit stops the write the same way.
    QTest::newRow("file size limit") << "fsize"
                                     << "File too large";
}

void tst_recording_faults::diskFullWhileRecording()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString disk = dir.filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(childDirVariable, disk);
    env.insert(childFaultVariable, fault);
    child.setProcessEnvironment(env);
    const QString self = QCoreApplication::applicationFilePath();
    if (fault == QLatin1String("fsize")) {
        child.start(self, {});
    } else {
        // A mount namespace of the child's own: the tmpfs goes away with it.
        child.start(QStringLiteral("unshare"),
            { "--mount", "--propagation", "private", "sh", "-c",
                "mount -t tmpfs -o size=3m tmpfs \"$0\" || exit 77; exec \"$1\"", disk, self });
    }
    if (!child.waitForStarted(10000))
        QSKIP("unshare is not available here; the file size limit row covers the fault");
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    const QString diagnostics = QString::fromUtf8(child.readAllStandardError());
    if (fault != QLatin1String("fsize") && child.exitCode() != 0 && !output.contains("RESULT "))
        QSKIP(qPrintable("no private tmpfs can be mounted here (" + diagnostics.trimmed().right(300)
            + "); the file size limit row covers the fault"));
    QCOMPARE(child.exitCode(), 0);
    const int at = output.indexOf(QStringLiteral("RESULT "));
    QVERIFY2(at >= 0, qPrintable(output.right(2000) + diagnostics.right(2000)));
    const QJsonObject report
        = QJsonDocument::fromJson(output.mid(at + 7).trimmed().toUtf8()).object();

    QVERIFY(report.value("first").toBool());
    const QJsonArray errors = report.value("errors").toArray();
    QCOMPARE(errors.size(), 1);
    const QString message = errors.at(0).toString();
    QVERIFY2(
        message.startsWith("Не удалось записать сигналы измерения: ") && message.contains(reason),
        qPrintable(message));
    QVERIFY(!report.value("trialStored").toBool());
    QVERIFY(report.value("deviceReady").toBool());
    QVERIFY(report.value("firstWhole").toBool());
    const QString name = report.value("firstName").toString();
    QCOMPARE(report.value("files").toArray(), QJsonArray({ name, name + ".json" }));
    QVERIFY(report.value("withoutRecording").toBool());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(childDirVariable))
        return runChild(
            qEnvironmentVariable(childDirVariable), qEnvironmentVariable(childFaultVariable));
    tst_recording_faults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recording_faults.moc"
