// Recordings that are not what they claim, opened in the viewer and measured again from: a
// sidecar that is a symlink to /dev/zero, a FIFO or far too large; a recording that is a FIFO;
// a sidecar naming blocks of two thousand million frames; a WAV of a thousand channels; a
// sidecar of a later format version or without the run's label. Each
// ends at once with the message of a file that is no recording (never an abort, never a wait),
// stores nothing, and leaves the files as they were. A recording of many (but not too many)
// channels opens with each channel's own samples.
#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "RecordingViewer.h"
#include "drivers/recording/RecordingFile.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <sndfile.h>
#include <sys/stat.h>

using velkord::drivers::recording::RecordingInfo;
using velkord::drivers::recording::sidecarPath;

namespace {

// A recording of `channels` channels written as this program writes one (float WAV and
// sidecar), channel c holding the value c + 0.5 throughout.
void writeRecording(const QString &file, int channels, int frames)
{
    RecordingInfo info;
    info.sampleRate = 25600.0;
    for (int c = 0; c < channels; ++c)
        info.roles << (c == 0 ? "tacho" : c == 1 ? "pointA" : c == 2 ? "pointB" : "extra");
    for (int c = 0; c < channels; ++c)
        info.ports << c;
    for (int c = 0; c < channels; ++c)
        info.sensitivities << 1.0;
    info.label = "SINGLE_PHASE_STEP_1";
    info.blockFrames = 1280;
    info.frames = frames;
    SF_INFO format {};
    format.samplerate = 25600;
    format.channels = channels;
    format.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE *f = sf_open(QFile::encodeName(file).constData(), SFM_WRITE, &format);
    QVERIFY(f);
    std::vector<float> samples(std::size_t(frames) * channels);
    for (std::size_t k = 0; k < samples.size(); ++k)
        samples[k] = float(k % channels) + 0.5f;
    QCOMPARE(sf_writef_float(f, samples.data(), frames), sf_count_t(frames));
    sf_close(f);
    QFile sidecar(sidecarPath(file));
    QVERIFY(sidecar.open(QIODevice::WriteOnly));
    sidecar.write(QJsonDocument(info.toJson()).toJson());
}

QMap<QString, QString> snapshot(const QString &root)
{
    QMap<QString, QString> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        lstat(QFile::encodeName(path).constData(), &st);
        QString what = QString::number(st.st_mode, 8) + ' ' + QString::number(st.st_size);
        if (S_ISLNK(st.st_mode)) {
            what += ' ' + QFile::symLinkTarget(path);
        } else if (S_ISREG(st.st_mode) && st.st_size < (1 << 24)) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            what += ' '
                + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        }
        out.insert(it.fileName(), what);
    }
    return out;
}

} // namespace

class tst_hostile_recordings : public QObject
{
    Q_OBJECT

private slots:
    void hostileRecordings_data();
    void hostileRecordings();
    void manyChannelsInOnePass();
};

void tst_hostile_recordings::hostileRecordings_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("sidecar a symlink to /dev/zero") << "zero sidecar";
    QTest::newRow("sidecar a FIFO") << "fifo sidecar";
    QTest::newRow("sidecar of 65 MB") << "huge sidecar";
    QTest::newRow("recording a FIFO") << "fifo recording";
    QTest::newRow("blocks of 2e9 frames") << "block frames";
    QTest::newRow("negative block frames") << "negative block";
    QTest::newRow("a thousand channels") << "channels";
    // What the reader does not know: a later format, a sidecar that names no run.
    QTest::newRow("format version 2") << "version";
    QTest::newRow("no label") << "no label";
    QTest::newRow("empty label") << "empty label";
}

void tst_hostile_recordings::hostileRecordings()
{
    QFETCH(QString, fault);
    testsupport::TempSettings settings;
    QTemporaryDir dir;
    const QString file = dir.filePath("run.wav");
    writeRecording(file, fault == "channels" ? 1000 : 3, fault == "channels" ? 256 : 25600);
    const QString sidecar = sidecarPath(file);
    if (fault.endsWith("sidecar"))
        QVERIFY(QFile::remove(sidecar));
    if (fault == "zero sidecar")
        QVERIFY(QFile::link("/dev/zero", sidecar));
    if (fault == "fifo sidecar")
        QCOMPARE(mkfifo(QFile::encodeName(sidecar).constData(), 0644), 0);
    if (fault == "huge sidecar") {
        QFile huge(sidecar);
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.write("{\"format\": \"") == 12);
        QVERIFY(huge.resize(65 * 1024 * 1024));
    }
    if (fault == "fifo recording") {
        QVERIFY(QFile::remove(file));
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    }
    if (fault == "block frames" || fault == "negative block" || fault == "version"
        || fault.endsWith("label")) {
        QFile text(sidecar);
        QVERIFY(text.open(QIODevice::ReadOnly));
        QJsonObject o = QJsonDocument::fromJson(text.readAll()).object();
        text.close();
        if (fault == "block frames" || fault == "negative block")
            o.insert("block_frames", fault == "block frames" ? 2000000000 : -5);
        if (fault == "version")
            o.insert("format_version", 2);
        if (fault == "no label")
            o.remove("label");
        if (fault == "empty label")
            o.insert("label", "");
        QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
        text.write(QJsonDocument(o).toJson());
    }
    const QMap<QString, QString> before = snapshot(dir.path());
    const QString message = "Файл run.wav не является записью сигналов измерения.";

    BalancerBackend backend;
    QSignalSpy errors(&backend, &BalancerBackend::error);
    RecordingViewer *viewer = backend.measurement()->recordingViewer();
    QVERIFY(!viewer->open(QUrl::fromLocalFile(file)));
    QVERIFY(!viewer->loaded());
    QCOMPARE(viewer->message(), message);

    BalancingSession *session = backend.researches()->create(1);
    QVERIFY(session->setValue("step1_recording", file));
    const QJsonObject values = session->valuesObject();
    backend.measurement()->measureFromRecording(session, 1);
    QTRY_VERIFY(!session->busy());
    QTest::qWait(50); // nothing more follows
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), message);
    QCOMPARE(session->valuesObject(), values);
    QCOMPARE(snapshot(dir.path()), before);
}

void tst_hostile_recordings::manyChannelsInOnePass()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("many.wav");
    writeRecording(file, 200, 600);
    RecordingViewer viewer;
    QVERIFY2(viewer.open(QUrl::fromLocalFile(file)), qPrintable(viewer.message()));
    QCOMPARE(viewer.channels().size(), 200);
    for (int c : { 0, 1, 57, 199 }) {
        const QVariantList range = viewer.range(c);
        QCOMPARE(range.at(0).toDouble(), c + 0.5);
        QCOMPARE(range.at(1).toDouble(), c + 0.5);
    }
    QCOMPARE(viewer.duration(), 600 / 25600.0);
}

QTEST_GUILESS_MAIN(tst_hostile_recordings)
#include "tst_hostile_recordings.moc"
