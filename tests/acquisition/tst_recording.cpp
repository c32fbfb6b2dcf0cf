// The recording file (float WAV with its sidecar, through libsndfile) and the recording driver
// kind that plays one as a device.
#include "acquisition_fixtures.h"
#include "devices/RunListener.h"
#include "devices/SamplePrecision.h"
#include "drivers/recording/RecordingDevice.h"
#include "drivers/recording/RecordingFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace velkord::drivers;
using velkord::devices::AcquisitionState;
using velkord::devices::DeviceError;
using velkord::devices::DriverManager;
using velkord::devices::HardwareDevice;
using velkord::drivers::recording::RecordingDevice;

namespace {

// A run begins on the device, as the controller tells it.
void run(HardwareDevice *device)
{
    auto *listener = dynamic_cast<velkord::devices::RunListener *>(device);
    QVERIFY(listener);
    listener->runStarted(0.0);
}

constexpr double kRate = 25600.0;

recording::RecordingInfo info(int channels = 3, double rate = kRate)
{
    recording::RecordingInfo i;
    i.sampleRate = rate;
    const QStringList roles { "tacho", "pointA", "pointB", "extra" };
    for (int c = 0; c < channels; ++c) {
        i.roles << roles.value(c, QStringLiteral("ch%1").arg(c));
        i.ports << c;
        i.sensitivities << (c == 0 ? 1.0 : 2.5);
    }
    i.driver = "virtual-rotor";
    i.label = "DUAL_PHASE_STEP_3";
    i.options = QJsonObject { { "start_speed", 1480 }, { "start_vibr_sign", 1 } };
    i.startTime = "2026-12-21T01:02:03.004+01:00";
    i.programVersion = "velkord_balancer 0.1.0";
    return i;
}

// Channel c, sample k: values that float32 holds exactly and values it must round.
double sample(int c, long long k)
{
    return (c + 1) * std::sin(0.001 * k) * 1000.0 + 1.0 / 3.0;
}

// Writes `blocks` blocks of `frames` frames; the file's samples are sample(c, k) as float32.
bool writeRecording(
    const QString &file, const recording::RecordingInfo &i, int blocks, int frames = 1280)
{
    recording::RecordingWriter writer;
    QString reason;
    if (!writer.open(file, i, &reason))
        return false;
    long long k = 0;
    for (int b = 0; b < blocks; ++b) {
        QVector<QVector<double>> block(i.channelCount());
        for (int c = 0; c < i.channelCount(); ++c) {
            for (int n = 0; n < frames; ++n)
                block[c] << sample(c, k + n);
        }
        k += frames;
        if (!writer.append(block, &reason))
            return false;
    }
    return writer.finish(&reason);
}

QJsonObject driver(const QString &file, double timeScale = 0.0)
{
    return { { "name", "replay" }, { "kind", "recording" }, { "file", file },
        { "time_scale", timeScale } };
}

// A recording device made by the driver manager, like the controller makes one.
std::unique_ptr<HardwareDevice> makeDevice(
    const QJsonObject &description, velkord::devices::DeviceDescription *item)
{
    velkord::devices::DriverManager::clearBuiltinDrivers();
    velkord::devices::DriverManager::addBuiltinDriver(description);
    DriverManager manager(QString {});
    return std::unique_ptr<HardwareDevice>(manager.createDevice(item));
}

} // namespace

class tst_recording : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { velkord::devices::DriverManager::clearBuiltinDrivers(); }

    void roundTripKeepsFloat32();
    void blockRoundingAsEachSample();
    void writerLeavesNothingOnFailure();
    void badFiles_data();
    void badFiles();
    void playsAsDevice();
    void mapsPortsAndSensitivities();
    void pacedByClock();
    void invalidDescriptions();
};

void tst_recording::roundTripKeepsFloat32()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("run.wav");
    const recording::RecordingInfo written = info();
    QVERIFY(writeRecording(file, written, 10));

    recording::RecordingReader reader;
    QCOMPARE(reader.open(file), recording::RecordingError::none);
    const recording::RecordingInfo &read = reader.info();
    QCOMPARE(read.frames, 12800);
    QCOMPARE(read.blockFrames, 1280);
    QCOMPARE(read.sampleRate, kRate);
    QCOMPARE(read.roles, written.roles);
    QCOMPARE(read.ports, written.ports);
    QCOMPARE(read.sensitivities, written.sensitivities);
    QCOMPARE(read.driver, written.driver);
    QCOMPARE(read.label, written.label);
    QCOMPARE(read.options, written.options);
    QCOMPARE(read.startTime, written.startTime);
    QCOMPARE(read.programVersion, written.programVersion);

    // Every sample comes back as the float32 it was stored as, bit for bit.
    QVector<QVector<double>> blocks;
    long long k = 0;
    int mismatches = 0;
    for (int n; (n = reader.read(3000, &blocks)) > 0; k += n) {
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < n; ++i) {
                const float expected = static_cast<float>(sample(c, k + i));
                const float got = static_cast<float>(blocks[c][i]);
                mismatches += std::memcmp(&expected, &got, sizeof got) != 0;
                mismatches += double(got) != blocks[c][i];
            }
        }
    }
    QCOMPARE(k, 12800);
    QCOMPARE(mismatches, 0);
    QCOMPARE(reader.channel(2).size(), 12800);
    QCOMPARE(reader.channel(2).at(777), static_cast<float>(sample(2, 777)));

    // Other tools see a plain float WAV.
    QFile wav(file);
    QVERIFY(wav.open(QIODevice::ReadOnly));
    const QByteArray head = wav.read(12);
    QCOMPARE(head.left(4), QByteArray("RIFF"));
    QCOMPARE(head.mid(8, 4), QByteArray("WAVE"));
    QCOMPARE(recording::toFloat32(1e300), std::numeric_limits<float>::infinity());
}

// The engine rounds whole blocks to float32 as a recording keeps each sample: IEEE round to
// nearest within the range, infinite beyond it (also just past the largest float, where a plain
// conversion would round back down to it), NaN kept.
void tst_recording::blockRoundingAsEachSample()
{
    constexpr double kMax = std::numeric_limits<float>::max();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> in { 0.1, -0.1, 1.0 + 1e-9, kMax, -kMax, std::nextafter(kMax, inf),
        -std::nextafter(kMax, inf), 1e300, -1e300, inf, -inf, 1e-310, -0.0,
        std::numeric_limits<double>::quiet_NaN() };
    const std::vector<double> want { double(0.1f), double(-0.1f), 1.0, kMax, -kMax, inf, -inf, inf,
        -inf, inf, -inf, 0.0, -0.0, std::numeric_limits<double>::quiet_NaN() };
    std::vector<double> out(in.size());
    velkord::devices::toFloat32(in.data(), out.data(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        QVERIFY2(std::memcmp(&out[i], &want[i], sizeof(double)) == 0
                || (std::isnan(out[i]) && std::isnan(want[i])),
            qPrintable(QStringLiteral("%1 -> %2, not %3").arg(in[i]).arg(out[i]).arg(want[i])));
        QVERIFY(std::isnan(out[i]) || out[i] == double(velkord::devices::toFloat32(in[i])));
    }
}

void tst_recording::writerLeavesNothingOnFailure()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("run.wav");
    QString reason;
    {
        recording::RecordingWriter writer;
        QVERIFY(writer.open(file, info(), &reason));
        QVERIFY(!writer.append({ { 1.0 }, { 2.0 } }, &reason)); // one channel short
        QVERIFY(QFile::exists(file));
        writer.discard();
        QVERIFY(!QFile::exists(file));
        QVERIFY(writer.open(file, info(), &reason));
    } // destroyed unfinished
    QVERIFY(!QFile::exists(file));
    QVERIFY(!QFile::exists(recording::sidecarPath(file)));
    recording::RecordingWriter writer;
    QVERIFY(!writer.open(dir.filePath("no/such/folder/run.wav"), info(), &reason));
    QVERIFY(!reason.isEmpty());
}

void tst_recording::badFiles_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("error");
    QTest::newRow("missing") << "missing" << int(recording::RecordingError::missing);
    QTest::newRow("text file") << "text" << int(recording::RecordingError::foreign);
    QTest::newRow("sound file without sidecar")
        << "no sidecar" << int(recording::RecordingError::foreign);
    QTest::newRow("sidecar of something else")
        << "other json" << int(recording::RecordingError::foreign);
    QTest::newRow("cut short") << "truncated" << int(recording::RecordingError::truncated);
    QTest::newRow("header only") << "header" << int(recording::RecordingError::truncated);
}

void tst_recording::badFiles()
{
    QFETCH(QString, fault);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString file = dir.filePath("run.wav");
    QVERIFY(writeRecording(file, info(), 4));
    QFile wav(file);
    if (fault == "missing") {
        QVERIFY(wav.remove());
    } else if (fault == "text") {
        QVERIFY(wav.open(QIODevice::WriteOnly | QIODevice::Truncate));
        wav.write("this is a note, not a recording\n");
        QVERIFY(QFile::remove(recording::sidecarPath(file)));
    } else if (fault == "no sidecar") {
        QVERIFY(QFile::remove(recording::sidecarPath(file)));
    } else if (fault == "other json") {
        QFile sidecar(recording::sidecarPath(file));
        QVERIFY(sidecar.open(QIODevice::WriteOnly | QIODevice::Truncate));
        sidecar.write(R"({"project_type": "dual plane phase", "research_data": {}})");
    } else {
        QVERIFY(wav.resize(fault == "header" ? 20 : wav.size() / 2));
    }
    wav.close();
    recording::RecordingReader reader;
    QCOMPARE(int(reader.open(file)), error);

    // As a device the same file ends in ADC_LOST with the matching reason.
    std::unique_ptr<HardwareDevice> device
        = makeDevice(driver(file), fixtures::deviceItem("replay"));
    QVERIFY(device);
    QSignalSpy states(device.get(), &HardwareDevice::statusChanged);
    device->start();
    QTRY_COMPARE(device->state(), velkord::devices::ADC_LOST);
    const DeviceError expected = error == int(recording::RecordingError::missing)
        ? DeviceError::recording_missing
        : error == int(recording::RecordingError::truncated) ? DeviceError::recording_truncated
                                                             : DeviceError::recording_foreign;
    QCOMPARE(device->error(), expected);
}

void tst_recording::playsAsDevice()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("run.wav");
    QVERIFY(writeRecording(file, info(), 7, 1000));
    std::unique_ptr<HardwareDevice> device
        = makeDevice(driver(file), fixtures::deviceItem("replay", 2.5));
    QVERIFY(device);
    QVector<QVector<double>> received(3);
    int blocks = 0;
    connect(device.get(), &HardwareDevice::blocksReady, [&](const QVector<QVector<double>> &b) {
        ++blocks;
        for (int c = 0; c < 3; ++c)
            received[c] += b.at(c);
    });
    device->start();
    QTRY_COMPARE(device->state(), velkord::devices::ADC_CONNECTED);
    QCOMPARE(device->sampleRate(), kRate);
    QTest::qWait(50);
    QCOMPARE(blocks, 0); // connected, it waits for a run
    run(device.get());
    QTRY_COMPARE(device->state(), velkord::devices::ADC_STOPPED);
    QCOMPARE(blocks, 7); // the recorded block length
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(received[c].size(), 7000);
        QCOMPARE(received[c][4321], double(static_cast<float>(sample(c, 4321))));
    }
    QCOMPARE(static_cast<RecordingDevice *>(device.get())->progress(), 1.0);
}

void tst_recording::mapsPortsAndSensitivities()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("run.wav");
    QVERIFY(writeRecording(file, info(4), 2, 500));
    // Port p plays file channel p; samples are brought from the recorded sensitivity (2.5) to
    // the description's (5: half the engineering value); a disabled channel gives zeros.
    auto *item = fixtures::deviceItem("replay", 5.0);
    auto *model = item->signalModel;
    model->item(0)->port = 3;
    model->item(1)->port = 2;
    model->item(2)->enabled = false;
    std::unique_ptr<HardwareDevice> device = makeDevice(driver(file), item);
    QVector<QVector<double>> first;
    connect(device.get(), &HardwareDevice::blocksReady, [&](const QVector<QVector<double>> &b) {
        if (first.isEmpty())
            first = b;
    });
    device->start();
    QTRY_COMPARE(device->state(), velkord::devices::ADC_CONNECTED);
    run(device.get());
    QTRY_VERIFY(!first.isEmpty());
    QCOMPARE(first[0][10], double(static_cast<float>(sample(3, 10))) * 2.5 / 1.0);
    QCOMPARE(first[1][10], double(static_cast<float>(sample(2, 10))) * 2.5 / 5.0);
    QCOMPARE(first[2][10], 0.0);

    // A port beyond the recording's channels: lost with its reason.
    auto *beyond = fixtures::deviceItem("replay");
    beyond->signalModel->item(2)->port = 4;
    std::unique_ptr<HardwareDevice> other = makeDevice(driver(file), beyond);
    other->start();
    QTRY_COMPARE(other->state(), velkord::devices::ADC_LOST);
    QCOMPARE(other->error(), DeviceError::recording_channels);
}

void tst_recording::pacedByClock()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("run.wav");
    QVERIFY(writeRecording(file, info(), 40)); // 2 s
    std::unique_ptr<HardwareDevice> device
        = makeDevice(driver(file, 1.0), fixtures::deviceItem("replay"));
    device->start();
    QTRY_COMPARE(device->state(), velkord::devices::ADC_CONNECTED);
    run(device.get());
    QTest::qWait(300);
    // In real time a third of a second plays a part of the file, not all of it.
    const double played = static_cast<RecordingDevice *>(device.get())->progress();
    QVERIFY2(played > 0.0 && played < 0.9, qPrintable(QString::number(played)));
    QCOMPARE(device->state(), velkord::devices::ADC_CONNECTED);
    // A new run hears the file from its start.
    run(device.get());
    QVERIFY(static_cast<RecordingDevice *>(device.get())->framesPlayed() == 0);
}

void tst_recording::invalidDescriptions()
{
    for (const QJsonObject &d :
        { QJsonObject { { "name", "replay" }, { "kind", "recording" } }, driver("/tmp/x.wav", -1.0),
            QJsonObject { { "name", "replay" }, { "kind", "recording" }, { "file", 3 } } }) {
        QVERIFY(!makeDevice(d, fixtures::deviceItem("replay")));
    }
}

QTEST_GUILESS_MAIN(tst_recording)
#include "tst_recording.moc"
