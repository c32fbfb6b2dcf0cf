// The sound-card driver: the tachometer detector on rendered AC-coupled pulses (no server
// needed), and through a private PulseAudio server that the test starts (or PipeWire with
// pipewire-pulse: VELKORD_SOUND_SERVER=pipewire): the 1x amplitude and
// phase of rendered rotor signals, the signal-health messages, the refusals at connect and the
// input disappearing mid-run.
#include "devices/DriverManager.h"
#include "devices/RunListener.h"
#include "devices/description/ChannelDescription.h"
#include "devices/description/ChannelModel.h"
#include "devices/description/DeviceDescription.h"
#include "devices/description/StandardDescription.h"
#include "drivers/sound-card/SoundCardCalibration.h"
#include "drivers/sound-card/SoundCardDevice.h"
#include "drivers/sound-card/SoundCardDriver.h"
#include "dsp/MarkDetector.h"
#include "pulse_server.h"
#include "rotor_signals.h"
#include "script/DeviceScriptEngine.h"
#include "testsupport.h"

#include <QAudioDevice>
#include <QJSValue>
#include <QMediaDevices>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <memory>

using namespace velkord;
using testsupport::RotorSignals;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The sound card as the controller describes it: tacho on port 0, A on 1, B on 2 (or none).
velkord::devices::DeviceDescription *cardItem(int pointB = -1, double sensitivity = 0.02)
{
    auto *item = velkord::devices::standardDescription(
        QStringLiteral("test-card"), QStringLiteral("test"), sensitivity);
    auto *b = item->signalModel->item(2);
    b->port = pointB;
    b->enabled = pointB >= 0;
    return item;
}

// 1x amplitude (harmonic picker) and phase (mark reference) of point A on the velocity chain,
// with a short capture: 1 Hz lines, 2 averages.
const char kScript[] = R"JS(
var freq = velkor.add_value_freq(velkor.analog_inputs[0]);
freq.time = 0.5; freq.avg_cnt = 3;
var f = velkor.add_filter_iir(velkor.analog_inputs[1]);
f.kind = velkor.filter_iir.butterworth; f.type = velkor.filter_iir.bandpass;
f.order = 4; f.frequency = 151; f.width = 298;
var ausp = velkor.create_ausp({src: f, frequency: 300, resolution: 1, average: 2, overlap: 0,
    window: velkor.spec.rectangular, view: velkor.spec.unit});
var pfc = velkor.create_pfc({src0: f, src1: velkor.analog_inputs[0], frequency: 300,
    resolution: 1, average: 2, overlap: 0, window: velkor.spec.rectangular,
    view: velkor.phase.deg, range: velkor.phase.positive, is_single: false});
velkor.diagnostic.interval = ausp.acq_time + 0.2;
function first(data, df, f, tolerance) {
    var tools = velkor.create_spec_tools({data: data, df: df,
        base: {factor: 100, visible: true, color: 0}, peaks: {color: 0, visible: true, level: 1},
        harms: {tolerance: tolerance}});
    tools.harms.add(f, 1, 0, 1);
    return tools.to_json().harms.rows[0].harms[0].ampl;
}
function diagnose() {
    var hz = freq.value;
    velkor.sendData({freq: hz, amp: first(ausp.data, ausp.resolution, hz, 1),
        phase: first(pfc.data, pfc.resolution, hz, 0)});
    velkor.diagnostic.stop();
}
)JS";

double angleError(double measured, double truth)
{
    return std::abs(std::remainder(measured - truth, 360.0));
}

} // namespace

class tst_sound_card : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void detector_data();
    void detector();
    void calibrationTable();
    void calibrationSkipsBrokenPeriods_data();
    void calibrationSkipsBrokenPeriods();

    void accuracy_data();
    void accuracy();
    void health_data();
    void health();
    void refusedAtConnect_data();
    void refusedAtConnect();
    void inputUnpluggedMidRun();
    void busyProgramLosesNoSamples();
    void calibrationTool();
    void loopCalibration_data();
    void loopCalibration();
    void calibratedThroughLoop();
    void destroyedWhileCapturing_data();
    void destroyedWhileCapturing();
    void serverGoneMidRun(); // last: it ends the server

private:
    // A started device of the given description members on the rig, or null (with QSKIP/QFAIL
    // handled by the caller through the returned reason).
    velkord::devices::HardwareDevice *connectCard(const QJsonObject &members,
        velkord::devices::DeviceDescription *item = nullptr, bool expectConnected = true);
    void play(const RotorSignals &rig, double seconds);
    // Waits until the card delivers the player's signal, not the idle sink's digital silence
    // (an exact zero in every channel); false after 10 s.
    bool waitForPlayer(velkord::devices::HardwareDevice *device);
    // The card connected once the player is heard, so that its first samples are the signal
    // (as a card connected to a running machine hears it); null when the player is not heard.
    velkord::devices::HardwareDevice *connectCardToPlayer(const QJsonObject &members);
    // Waits until the card has delivered a further `seconds` of samples: the device's own time,
    // which a loaded machine stretches but never shortens; false after 20 s.
    bool waitForSamples(velkord::devices::HardwareDevice *device, double seconds);
    // The 1x of point A on the connected card, as the spectra read it; false on a script error.
    bool measure1x(velkord::devices::HardwareDevice *device, double rpm, double *amp, double *phase);
    // The loop calibration of the card on rig2's input, played into the sink "calout".
    drivers::soundcard::SoundCardCalibration::Result calibrate(const QVector<double> &frequencies);

    testsupport::PulseServer _server;
    QString _serverReason;
    bool _serverUp = false;
    std::unique_ptr<velkord::devices::DriverManager> _manager;
    std::unique_ptr<velkord::devices::HardwareDevice> _device;
    std::unique_ptr<QProcess> _player;
    QTemporaryDir _work;
};

void tst_sound_card::initTestCase()
{
    // PulseAudio, or PipeWire with pipewire-pulse where VELKORD_SOUND_SERVER says so.
    _serverUp = _server.startChosen(&_serverReason) && _server.addRig(QStringLiteral("rig2"), 2)
        && _server.addSink(QStringLiteral("calout"), 2);
    if (_serverUp)
        qInfo("sound server: %s", qPrintable(_server.serverName()));
    if (!_serverUp && _serverReason.isEmpty())
        _serverReason = QStringLiteral("the sound server's rig did not load: ") + _server.log();
}

void tst_sound_card::cleanupTestCase()
{
    _server.stop();
}

void tst_sound_card::cleanup()
{
    if (_device)
        _device->stop();
    _device.reset();
    if (_player) {
        _player->kill();
        _player->waitForFinished(2000);
    }
    _player.reset();
    _manager.reset();
    velkord::devices::DriverManager::clearBuiltinDrivers();
}

velkord::devices::HardwareDevice *tst_sound_card::connectCard(
    const QJsonObject &members, velkord::devices::DeviceDescription *item, bool expectConnected)
{
    QJsonObject d { { "name", "test-card" }, { "kind", "sound-card" }, { "input", "rig2_in" } };
    for (auto it = members.begin(); it != members.end(); ++it)
        d.insert(it.key(), it.value());
    velkord::devices::DriverManager::clearBuiltinDrivers();
    velkord::devices::DriverManager::addBuiltinDriver(d);
    _manager = std::make_unique<velkord::devices::DriverManager>(QString());
    _device.reset(_manager->createDevice(item ? item : cardItem()));
    if (!_device)
        return nullptr;
    QSignalSpy status(_device.get(), &velkord::devices::HardwareDevice::statusChanged);
    _device->start();
    const auto target
        = expectConnected ? velkord::devices::ADC_CONNECTED : velkord::devices::ADC_LOST;
    if (!QTest::qWaitFor([&]() { return _device->state() == target; }, 8000))
        qWarning() << "the card did not reach state" << target;
    return _device.get();
}

bool tst_sound_card::measure1x(
    velkord::devices::HardwareDevice *device, double rpm, double *amp, double *phase)
{
    script::DeviceScriptEngine engine(device);
    engine.setOptions({ { "start_speed", rpm } });
    dynamic_cast<velkord::devices::RunListener *>(device)->runStarted(rpm / 60.0);
    QJsonObject result;
    QString error;
    connect(&engine, &script::DeviceScriptEngine::gotDataFromEngine, this,
        [&](const QJsonObject &d) { result = d; });
    connect(&engine, &velkord::script::ScriptEngine::errorOccurred, this,
        [&](const QJSValue &e) { error = e.toString(); });
    engine.evaluate(QString::fromUtf8(kScript));
    if (!QTest::qWaitFor([&]() { return !result.isEmpty() || !error.isEmpty(); }, 10000)
        || !error.isEmpty()) {
        qWarning() << "no reading:" << error;
        return false;
    }
    *amp = result.value("amp").toDouble();
    *phase = result.value("phase").toDouble();
    const double hz = result.value("freq").toDouble();
    if (std::abs(hz - rpm / 60.0) > 0.01 * rpm / 60.0) {
        qWarning() << "speed" << hz << "Hz, expected" << rpm / 60.0;
        return false;
    }
    return true;
}

drivers::soundcard::SoundCardCalibration::Result tst_sound_card::calibrate(
    const QVector<double> &frequencies)
{
    const QJsonObject d { { "name", "test-card" }, { "kind", "sound-card" }, { "input", "rig2_in" } };
    drivers::soundcard::SoundCardConfig config;
    QString error;
    if (!drivers::soundcard::parse(d, &config, &error))
        qFatal("the test's description: %s", qPrintable(error));
    drivers::soundcard::SoundCardCalibration::Settings settings;
    settings.output = QStringLiteral("calout");
    settings.referencePort = 0;
    settings.ports = { 1 };
    settings.frequencies = frequencies;
    drivers::soundcard::SoundCardCalibration run(config, settings);
    QSignalSpy done(&run, &drivers::soundcard::SoundCardCalibration::finished);
    run.start();
    if (!done.wait(static_cast<int>((run.stimulusSeconds() + 30.0) * 1000.0)))
        qWarning() << "the calibration did not finish";
    return run.result();
}

void tst_sound_card::play(const RotorSignals &rig, double seconds)
{
    const QString wav = _work.filePath(QStringLiteral("play.wav"));
    QVERIFY(testsupport::writeWav(wav, 48000, rig.channels, rig.render(seconds)));
    _player.reset(_server.play(QStringLiteral("rig2"), wav));
    QVERIFY(_player->state() == QProcess::Running);
}

bool tst_sound_card::waitForPlayer(velkord::devices::HardwareDevice *device)
{
    bool heard = false;
    const QMetaObject::Connection c = connect(device,
        &velkord::devices::HardwareDevice::blocksReady, this,
        [&heard](const QVector<QVector<double>> &blocks) {
            for (const QVector<double> &channel : blocks)
                heard = heard || std::any_of(channel.begin(), channel.end(), [](double v) {
                    return v != 0.0;
                });
        });
    const bool ok = QTest::qWaitFor([&heard] { return heard; }, 10000);
    disconnect(c);
    if (!ok)
        qWarning() << "the card heard no player";
    return ok;
}

velkord::devices::HardwareDevice *tst_sound_card::connectCardToPlayer(const QJsonObject &members)
{
    velkord::devices::HardwareDevice *probe = connectCard(members);
    if (!probe || !waitForPlayer(probe))
        return nullptr;
    return connectCard(members);
}

bool tst_sound_card::waitForSamples(velkord::devices::HardwareDevice *device, double seconds)
{
    long long frames = 0;
    const QMetaObject::Connection c = connect(device,
        &velkord::devices::HardwareDevice::blocksReady, this,
        [&frames](const QVector<QVector<double>> &blocks) {
            if (!blocks.isEmpty())
                frames += blocks.first().size();
        });
    const double wanted = seconds * device->sampleRate();
    const bool ok = QTest::qWaitFor([&] { return double(frames) >= wanted; }, 20000);
    disconnect(c);
    if (!ok)
        qWarning() << "the card delivered" << frames << "frames of" << wanted;
    return ok;
}

// Marks found in rendered tachometer signals lie on the pulse centres (the rotor's mark at
// θ = 0, sample j·N for N samples per turn: the physics), whatever the pulse's polarity, level,
// coupling and baseline wander, and quantized to 16 bits.
void tst_sound_card::detector_data()
{
    QTest::addColumn<double>("rpm");
    QTest::addColumn<double>("volts");
    QTest::addColumn<double>("couplingHz");
    QTest::addColumn<double>("wander");
    QTest::addColumn<double>("pulseDegrees");
    QTest::newRow("600 rpm, 5 mV, 10 Hz coupling") << 600.0 << 0.005 << 10.0 << 0.0 << 20.0;
    QTest::newRow("600 rpm, dipping 5 mV") << 600.0 << -0.005 << 10.0 << 0.0 << 20.0;
    QTest::newRow("1500 rpm, full scale, 20 Hz") << 1500.0 << 0.95 << 20.0 << 0.0 << 20.0;
    QTest::newRow("3000 rpm, dipping 0.3 V, wander 0.2 V") << 3000.0 << -0.3 << 10.0 << 0.2 << 10.0;
    QTest::newRow("300 rpm, only edges survive (long pulse, 20 Hz)")
        << 300.0 << 0.5 << 20.0 << 0.05 << 90.0;
    QTest::newRow("12000 rpm, DC-coupled") << 12000.0 << 0.5 << 0.0 << 0.0 << 20.0;
}

void tst_sound_card::detector()
{
    QFETCH(double, rpm);
    QFETCH(double, volts);
    QFETCH(double, couplingHz);
    QFETCH(double, wander);
    QFETCH(double, pulseDegrees);
    RotorSignals s;
    s.channels = 1;
    s.rpm = rpm;
    s.tachoVolts = volts;
    s.couplingHz = couplingHz;
    s.wanderVolts = wander;
    s.pulseDegrees = pulseDegrees;
    std::vector<double> x = s.render(3.0);
    for (double &v : x) // a 16-bit input at 1 V full scale
        v = std::round(std::clamp(v, -1.0, 1.0) * 32768.0) / 32768.0;

    velkord::dsp::MarkDetector detector(s.rate);
    std::vector<double> marks;
    for (std::size_t first = 0; first < x.size(); first += 2400) // blocks of 50 ms
        detector.process(x.data() + first,
            static_cast<int>(std::min<std::size_t>(2400, x.size() - first)),
            static_cast<long long>(first), &marks);
    const double perTurn = s.rate * 60.0 / rpm;
    const int turns = static_cast<int>(x.size() / perTurn);
    QVERIFY2(static_cast<int>(marks.size()) >= turns - 3 - turns / 50
            && static_cast<int>(marks.size()) <= turns,
        qPrintable(QStringLiteral("%1 marks in %2 turns").arg(marks.size()).arg(turns)));
    QCOMPARE(detector.polarity(), volts > 0 ? 1 : -1);
    double worst = 0.0;
    for (double m : marks) {
        const double j = std::round(m / perTurn);
        worst = std::max(worst, std::abs(m - j * perTurn));
    }
    // 0.05 samples: 0.02° at 3000 rpm and 48 kHz.
    QVERIFY2(worst < 0.05, qPrintable(QStringLiteral("mark off by %1 samples").arg(worst)));

    // Noise alone gives no mark.
    std::vector<double> noise(48000);
    unsigned state = 7;
    for (double &v : noise) {
        state = state * 1664525u + 1013904223u;
        v = 0.001 * ((state >> 8) * (1.0 / 16777216.0) - 0.5);
    }
    velkord::dsp::MarkDetector quiet(s.rate);
    std::vector<double> none;
    quiet.process(noise.data(), static_cast<int>(noise.size()), 0, &none);
    QCOMPARE(none.size(), std::size_t(0));
}

// The calibration member: log-frequency interpolation between points, held beyond them; the
// description refuses points it cannot use.
void tst_sound_card::calibrationTable()
{
    drivers::soundcard::SoundCardConfig c;
    QString error;
    QJsonObject d { { "calibration",
        QJsonArray { QJsonObject { { "frequency", 40 }, { "gain", 0.98 }, { "phase", 14 } },
            QJsonObject { { "frequency", 10 }, { "gain", 0.7 }, { "phase", 45 } } } } };
    QVERIFY(drivers::soundcard::parse(d, &c, &error));
    QCOMPARE(c.calibration.first().frequency, 10.0);
    // Halfway in log frequency between 10 and 40 Hz is 20 Hz.
    const std::complex<double> mid = c.response(20.0);
    QVERIFY(std::abs(std::abs(mid) - 0.84) < 1e-9);
    QVERIFY(std::abs(std::arg(mid) * 180.0 / kPi - 29.5) < 1e-9);
    QVERIFY(std::abs(std::abs(c.response(5.0)) - 0.7) < 1e-9);
    QVERIFY(std::abs(std::abs(c.response(400.0)) - 0.98) < 1e-9);

    for (const char *bad : { R"({"calibration": [{"frequency": 0, "gain": 1}]})",
             R"({"calibration": [{"frequency": 5, "gain": -1}]})",
             R"({"calibration": [{"frequency": 5}, {"frequency": 5}]})", R"({"calibration": 3})",
             R"({"sample_rate": 500})", R"({"channels": 1})", R"({"full_scale": 0})",
             R"({"input": 4})" }) {
        const QJsonObject o = QJsonDocument::fromJson(bad).object();
        QVERIFY2(!drivers::soundcard::parse(o, &c, &error), bad);
    }
}

// The loop's recording as a loaded machine can deliver it, in every channel at once and inside
// a period that the measurement at 5 Hz averages: samples lost (an input overrun), silence
// inserted (an output underrun), or both, so that the period keeps its length with part of it
// blank. The loop itself is exact (gain 1, no lead), so every point must read 1 and 0°. Averaged
// in, one of the four periods with 100 of its 9600 samples lost read 0.14 % low, with 100 samples
// of silence 0.39 % low. With too few sound periods the point is dropped and said, not stored
// wrong.
void tst_sound_card::calibrationSkipsBrokenPeriods_data()
{
    QTest::addColumn<QVector<int>>("at"); // 5 Hz periods (0-based from the first mark) hit
    QTest::addColumn<int>("samples"); // lost (< 0), inserted (> 0) or blanked (0: 100) in each
    QTest::addColumn<bool>("measured5Hz");
    QTest::newRow("undisturbed") << QVector<int> {} << 0 << true;
    QTest::newRow("100 samples lost") << QVector<int> { 3 } << -100 << true;
    QTest::newRow("100 samples of silence") << QVector<int> { 3 } << 100 << true;
    QTest::newRow("100 samples blanked, length kept") << QVector<int> { 3 } << 0 << true;
    QTest::newRow("every averaged period hit") << QVector<int> { 2, 3, 4, 5 } << -100 << false;
}

void tst_sound_card::calibrationSkipsBrokenPeriods()
{
    QFETCH(QVector<int>, at);
    QFETCH(int, samples);
    QFETCH(bool, measured5Hz);
    using Calibration = drivers::soundcard::SoundCardCalibration;
    const double fs = 48000.0, level = 0.5;
    // The stimulus as played: each tone from its maximum, a mark pulse on every maximum (as the
    // device conditions them: 13 samples of its mark amplitude), after a little silence.
    std::vector<double> marks(1000, 0.0), tone(1000, 0.0);
    std::vector<long long> cuts; // where the 5 Hz periods are hit, in the recording
    for (double hz : { 5.0, 1000.0 }) {
        const double period = fs / hz;
        const auto n = static_cast<long long>(std::max(0.6, 8.0 / hz) * fs);
        const auto first = static_cast<long long>(marks.size());
        for (long long k = 0; k < n; ++k) {
            const double cycles = static_cast<double>(k) / period;
            tone.push_back(level * std::cos(2.0 * kPi * cycles));
            const double fromMax = std::abs(cycles - std::round(cycles)) * period;
            marks.push_back(fromMax <= 6.0 ? drivers::soundcard::SoundCardDevice::kMarkAmplitude : 0.0);
        }
        if (hz == 5.0)
            for (int p : at) // period p runs from mark p to mark p + 1
                cuts.push_back(first + static_cast<long long>((p + 0.5) * period));
    }
    marks.resize(marks.size() + 2000, 0.0);
    tone.resize(tone.size() + 2000, 0.0);
    std::sort(cuts.rbegin(), cuts.rend()); // from the end, so the earlier positions hold
    for (long long c : cuts) {
        for (std::vector<double> *v : { &marks, &tone }) {
            if (samples == 0) // lost on one side of the loop, padded on the other
                std::fill(v->begin() + c, v->begin() + c + 100, 0.0);
            else if (samples < 0)
                v->erase(v->begin() + c, v->begin() + c - samples);
            else
                v->insert(v->begin() + c, static_cast<std::size_t>(samples), 0.0);
        }
    }
    drivers::soundcard::SoundCardConfig config;
    Calibration::Settings settings;
    settings.frequencies = { 5, 1000 };
    settings.level = level;
    const Calibration::Result r = Calibration::analyse(config, settings, marks, { tone });
    QVERIFY2(r.ok(), qPrintable(r.message));
    const auto &points = r.inputs.first().points;
    QCOMPARE(points.size(), measured5Hz ? 2 : 1);
    for (const auto &p : points) {
        QVERIFY2(std::abs(p.gain - 1.0) < 1e-4,
            qPrintable(QStringLiteral("%1 Hz: gain %2").arg(p.frequency).arg(p.gain, 0, 'f', 6)));
        QVERIFY2(std::abs(p.phase) < 0.01,
            qPrintable(QStringLiteral("%1 Hz: lead %2").arg(p.frequency).arg(p.phase)));
    }
    // A point left out is said beside the measurement.
    QCOMPARE(r.warnings.size(), measured5Hz ? 0 : 1);
}

// The 1x vibration of rendered rotor signals, through the sound server, against the rendered
// truth; the tachometer AC-coupled at 10 Hz with a wandering baseline, 16-bit samples.
void tst_sound_card::accuracy_data()
{
    QTest::addColumn<double>("rpm");
    QTest::addColumn<double>("amplitude"); // mm/s RMS
    QTest::addColumn<double>("phase"); // degrees
    QTest::addColumn<double>("inputCorner"); // Hz, the input's high-pass on point A; 0 none
    QTest::newRow("600 rpm") << 600.0 << 4.0 << 75.0 << 0.0;
    QTest::newRow("1500 rpm") << 1500.0 << 7.5 << 210.0 << 0.0;
    QTest::newRow("3000 rpm") << 3000.0 << 2.5 << 330.0 << 0.0;
    QTest::newRow("600 rpm through a calibrated 6 Hz input high-pass")
        << 600.0 << 4.0 << 75.0 << 6.0;
}

void tst_sound_card::accuracy()
{
    if (!_serverUp)
        QSKIP(qPrintable(_serverReason));
    QFETCH(double, rpm);
    QFETCH(double, amplitude);
    QFETCH(double, phase);
    QFETCH(double, inputCorner);
    RotorSignals s;
    s.sensorCouplingHz = inputCorner;
    s.rpm = rpm;
    s.sensors = { { 1, std::polar(amplitude, phase * kPi / 180.0), 0.02 } };
    s.noiseVolts = 0.0005;
    s.tachoVolts = -0.2;
    s.wanderVolts = 0.02;
    play(s, 9.0);
    // The calibration of a first-order high-pass: gain x/√(1+x²) and a lead of 90° − atan x at
    // x = f/corner (as a loopback measurement would find it).
    QJsonArray calibration;
    for (double f : { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 20, 25, 30, 40, 60, 100, 1000 }) {
        const double x = f / std::max(inputCorner, 1e-9);
        calibration.append(QJsonObject { { "frequency", f }, { "gain", x / std::hypot(1.0, x) },
            { "phase", 90.0 - std::atan(x) * 180.0 / kPi } });
    }
    velkord::devices::HardwareDevice *device = connectCardToPlayer(
        inputCorner > 0.0 ? QJsonObject { { "calibration", calibration } } : QJsonObject {});
    QVERIFY(device);
    QCOMPARE(device->state(), velkord::devices::ADC_CONNECTED);

    double amp = 0.0, ph = 0.0;
    QVERIFY(measure1x(device, rpm, &amp, &ph));
    qInfo("%.0f rpm: amplitude error %.3f %%, phase error %.3f deg", rpm,
        100.0 * (amp / amplitude - 1.0), angleError(ph, phase));
    QVERIFY2(std::abs(amp / amplitude - 1.0) < 0.01,
        qPrintable(QStringLiteral("amplitude %1 of %2").arg(amp).arg(amplitude)));
    QVERIFY2(angleError(ph, phase) < 1.0,
        qPrintable(QStringLiteral("phase %1 of %2").arg(ph).arg(phase)));
}

// Every condition of a bad signal gives its message; a good signal none.
void tst_sound_card::health_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("message"); // a part of the expected message; empty: none
    QTest::newRow("good") << "good"
                          << "";
    QTest::newRow("clipping") << "clipping"
                              << "Перегрузка входа: сигнал канала «точка A»";
    QTest::newRow("silent") << "silent"
                            << "Нет сигнала в канале «точка A»";
    QTest::newRow("too low") << "low"
                             << "Сигнал канала «точка A» слишком мал";
    QTest::newRow("no pulse") << "no pulse"
                              << "Нет импульсов тахометра";
    QTest::newRow("mark seen twice") << "twice"
                                     << "больше одного импульса за оборот";
    QTest::newRow("speed drifting") << "drift"
                                    << "Частота вращения неустойчива";
    QTest::newRow("weak tachometer, correct") << "weak tacho"
                                              << "";
    QTest::newRow("tachometer below usable") << "tiny tacho"
                                             << "Сигнал тахометра слишком мал";
    QTest::newRow("below twice the corner")
        << "slow"
        << "(дважды частота среза входа 10 Гц), а вход не откалиброван";
}

void tst_sound_card::health()
{
    if (!_serverUp)
        QSKIP(qPrintable(_serverReason));
    QFETCH(QString, condition);
    QFETCH(QString, message);
    RotorSignals s;
    s.rpm = condition == "slow" ? 600 : 1800;
    s.sensors = { { 1, std::polar(4.0, 1.0), 0.05 } };
    s.noiseVolts = 0.0005;
    if (condition == "clipping")
        s.sensors[0].sensitivity = 0.3;
    if (condition == "silent") {
        s.sensors.clear();
        s.noiseVolts = 0.0;
    }
    if (condition == "low") {
        s.sensors[0].sensitivity = 0.0001;
        s.noiseVolts = 0.0;
    }
    if (condition == "no pulse")
        s.tachoVolts = 0.0;
    if (condition == "twice")
        s.marksPerTurn = 2;
    if (condition == "drift")
        s.speedWobble = 0.15;
    if (condition == "weak tacho")
        s.tachoVolts = 0.005;
    if (condition == "tiny tacho")
        s.tachoVolts = 0.001;
    play(s, 7.0);
    velkord::devices::HardwareDevice *device = connectCardToPlayer({ { "instability_limit", 10 } });
    QVERIFY(device);
    QSignalSpy notices(device, &velkord::devices::HardwareDevice::notice);
    auto *listener = dynamic_cast<velkord::devices::RunListener *>(device);
    QVERIFY(listener);
    listener->runStarted(s.rpm / 60.0); // a run, as the controller starts it
    const auto texts = [&notices]() {
        QStringList list;
        for (const QList<QVariant> &n : notices)
            list << n.at(0).toString();
        return list;
    };
    if (message.isEmpty()) {
        QVERIFY(waitForSamples(device, 3.0));
        QCOMPARE(texts(), QStringList());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!texts().filter(message).isEmpty(), 4000);
    QTest::qWait(300); // and only once
    QVERIFY2(texts().filter(message).size() == 1, qPrintable(texts().join(" | ")));
}

// A description the input cannot serve ends the connection as lost, with its reason and a
// message that says what is wrong.
void tst_sound_card::refusedAtConnect_data()
{
    QTest::addColumn<QJsonObject>("members");
    QTest::addColumn<int>("pointB");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("message");
    QTest::newRow("input missing") << QJsonObject { { "input", "no-such-card" } } << -1
                                   << int(velkord::devices::DeviceError::device_missing)
                                   << "Нет входа «no-such-card»; есть: «rig2_in»";
    QTest::newRow("port missing") << QJsonObject {} << 2
                                  << int(velkord::devices::DeviceError::port_missing)
                                  << "Канал «точка B»: порт 2, а у входа «rig2_in» каналы 0–1";
    QTest::newRow("rate refused") << QJsonObject { { "sample_rate", 768000 } } << -1
                                  << int(velkord::devices::DeviceError::format_unsupported)
                                  << "запрошено 768000 Гц";
}

void tst_sound_card::refusedAtConnect()
{
    if (!_serverUp)
        QSKIP(qPrintable(_serverReason));
    QFETCH(QJsonObject, members);
    QFETCH(int, pointB);
    QFETCH(int, reason);
    QFETCH(QString, message);
    QJsonObject d { { "name", "test-card" }, { "kind", "sound-card" }, { "input", "rig2_in" } };
    for (auto it = members.begin(); it != members.end(); ++it)
        d.insert(it.key(), it.value());
    velkord::devices::DriverManager::clearBuiltinDrivers();
    velkord::devices::DriverManager::addBuiltinDriver(d);
    _manager = std::make_unique<velkord::devices::DriverManager>(QString());
    _device.reset(_manager->createDevice(cardItem(pointB)));
    QVERIFY(_device);
    QSignalSpy notices(_device.get(), &velkord::devices::HardwareDevice::notice);
    _device->start();
    QTRY_COMPARE(_device->state(), velkord::devices::ADC_LOST);
    QCOMPARE(int(_device->error()), reason);
    // The reason is the lost state's own, said once by the holder; no signal notice besides.
    QCOMPARE(notices.size(), 0);
    QVERIFY2(_device->errorDetail().contains(message), qPrintable(_device->errorDetail()));
}

// The input unplugged while acquiring: lost at once with its reason, no block after it; plugged
// in again, the next connection works.
void tst_sound_card::inputUnpluggedMidRun()
{
    if (!_serverUp)
        QSKIP(qPrintable(_serverReason));
    RotorSignals s;
    s.sensors = { { 1, std::polar(4.0, 1.0), 0.05 } };
    play(s, 8.0);
    velkord::devices::HardwareDevice *device = connectCard({});
    QVERIFY(device);
    QCOMPARE(device->state(), velkord::devices::ADC_CONNECTED);
    QSignalSpy blocks(device, &velkord::devices::HardwareDevice::blocksReady);
    QTRY_VERIFY(blocks.size() > 5);
    QVERIFY(_server.removeSource(QStringLiteral("rig2")));
    QTRY_COMPARE_WITH_TIMEOUT(device->state(), velkord::devices::ADC_LOST, 4000);
    QCOMPARE(device->error(), velkord::devices::DeviceError::connection_lost);
    QVERIFY(device->stateDescription().startsWith("lost: the connection to the device was lost"));
    const int after = blocks.size();
    QTest::qWait(300);
    QCOMPARE(blocks.size(), after);

    QVERIFY(_server.addSource(QStringLiteral("rig2")));
    // The server announces the new input; the card finds it among Qt's inputs.
    QVERIFY(QTest::qWaitFor(
        [] {
            const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
            return std::any_of(inputs.begin(), inputs.end(),
                [](const QAudioDevice &d) { return d.description().contains("rig2_in"); });
        },
        5000));
    QVERIFY(connectCard({}));
    QCOMPARE(_device->state(), velkord::devices::ADC_CONNECTED);
    QSignalSpy again(_device.get(), &velkord::devices::HardwareDevice::blocksReady);
    QTRY_VERIFY(again.size() > 3);
}

// The program's thread held up for longer than the stall limit (a busy laptop) while the input
// goes on delivering: the server keeps the samples, the card reads them all afterwards, stays
// connected, and the run sees every tachometer mark.
void tst_sound_card::busyProgramLosesNoSamples()
{
    if (!_serverUp)
        QSKIP(qPrintable(_serverReason));
    RotorSignals s;
    s.sensors = { { 1, std::polar(4.0, 1.0), 0.05 } };
    s.tachoVolts = -0.4;
    s.wanderVolts = 0.05;
    play(s, 10.0);
    velkord::devices::HardwareDevice *device = connectCard({});
    QVERIFY(device);
    QSignalSpy notices(device, &velkord::devices::HardwareDevice::notice);
    QSignalSpy blocks(device, &velkord::devices::HardwareDevice::blocksReady);
    QTRY_VERIFY(blocks.size() > 5); // the signal, not the silence before it
    auto *listener = dynamic_cast<velkord::devices::RunListener *>(device);
    QVERIFY(listener);
    listener->runStarted(s.rpm / 60.0);
    QTest::qWait(500);
    QThread::msleep(2500); // no event handled meanwhile
    QTest::qWait(1500);
    listener->runEnded();
    QCOMPARE(device->state(), velkord::devices::ADC_CONNECTED);
    QStringList texts;
    for (const QList<QVariant> &n : notices)
        texts << n.at(0).toString();
    QVERIFY2(texts.isEmpty(), qPrintable(texts.join(QStringLiteral(" | "))));
}

// The calibration tool through the server's loopback, which copies samples unchanged (gain 1,
// no lead): it writes that response into the description and keeps the other members.
void tst_sound_card::calibrationTool()
{
    if (!_serverUp)
        QSKIP(qPrintable(_serverReason));
    const QString tool = testsupport::binDir() + "/velkord_sound_calibrate";
    if (!QFile::exists(tool))
        QSKIP("velkord_sound_calibrate is not built beside the program");
    const QString path = _work.filePath("card.json");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"({"name": "card", "kind": "sound-card", "input": "rig2_in", "full_scale": 2.5})");
    f.close();
    QProcess p;
    p.start(tool, { path, "--output", "rig2", "--frequencies", "5,20,200" });
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QJsonObject d = QJsonDocument::fromJson(f.readAll()).object();
    QCOMPARE(d.value("full_scale").toDouble(), 2.5);
    const QJsonArray points = d.value("calibration").toArray();
    QCOMPARE(points.size(), 3);
    for (const QJsonValue &v : points) {
        const QJsonObject o = v.toObject();
        QVERIFY2(std::abs(o.value("gain").toDouble() - 1.0) < 0.01,
            qPrintable(QJsonDocument(o).toJson()));
        QVERIFY2(
            std::abs(o.value("phase").toDouble()) < 1.0, qPrintable(QJsonDocument(o).toJson()));
    }
}

// The calibration from the window's driver through a loop of known response (the test filters what
// the program plays, as a coupled input or output would): each point within 0.5 % and 0.5° of the
// loop's response, the coupling and its corner recognised, a fall of two couplings in a row said,
// and a loop that is missing or carries no tone refused with its reason.
void tst_sound_card::loopCalibration_data()
{
    using Outcome = drivers::soundcard::SoundCardCalibration::Outcome;
    QTest::addColumn<bool>("loop"); // the loop is wired
    QTest::addColumn<double>("gain"); // of the tone's channel
    QTest::addColumn<QVector<double>>("corners"); // first-order high-passes in the tone's path
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("acCoupled");
    QTest::addColumn<bool>("steeper");
    QTest::newRow("DC-coupled loop") << true << 1.0 << QVector<double> {} << int(Outcome::Measured)
                                     << false << false;
    QTest::newRow("input coupled at 8 Hz") << true << 1.0 << QVector<double> { 8.0 }
                                           << int(Outcome::Measured) << true << false;
    QTest::newRow("output and input coupled at 4 Hz")
        << true << 1.0 << QVector<double> { 4.0, 4.0 } << int(Outcome::Measured) << true << true;
    QTest::newRow("no loopback") << false << 1.0 << QVector<double> {}
                                 << int(Outcome::NoLoopback) << false << false;
    QTest::newRow("tone not wired") << true << 0.0 << QVector<double> {}
                                    << int(Outcome::NoTone) << false << false;
}

void tst_sound_card::loopCalibration()
{
    if (!_serverUp)
        QSKIP(qPrintable(_serverReason));
    QFETCH(bool, loop);
    QFETCH(double, gain);
    QFETCH(QVector<double>, corners);
    QFETCH(int, outcome);
    QFETCH(bool, acCoupled);
    QFETCH(bool, steeper);
    testsupport::FilteredLoop filter;
    testsupport::FilteredLoop::Channel tone;
    tone.gain = gain;
    tone.cornersHz.assign(corners.begin(), corners.end());
    QString reason;
    if (loop && !filter.start(_server, "calout", "rig2", { {}, tone }, &reason))
        QSKIP(qPrintable(reason));
    const QVector<double> frequencies { 3, 5, 8, 12, 20, 40, 200, 1000 };
    const auto r = calibrate(frequencies);
    filter.stop();
    QVERIFY2(int(r.outcome) == outcome, qPrintable(r.message));
    QVERIFY(!r.message.isEmpty());
    if (!r.ok())
        return;
    QCOMPARE(r.inputs.size(), 1);
    const auto &input = r.inputs.first();
    QCOMPARE(input.acCoupled, acCoupled);
    QCOMPARE(input.steeperThanOneStage, steeper);
    QCOMPARE(input.points.size(), frequencies.size());
    if (acCoupled && !steeper)
        QVERIFY2(std::abs(input.cornerHz / corners.first() - 1.0) < 0.05,
            qPrintable(QString::number(input.cornerHz)));
    QCOMPARE(r.warnings.size(), int(acCoupled) + int(steeper));
    // Gains relative to the highest frequency, phases as they are.
    const double top = std::abs(filter.response(1, 1000.0));
    for (const auto &p : input.points) {
        const std::complex<double> truth = filter.response(1, p.frequency);
        const double gainError = p.gain / (std::abs(truth) / top) - 1.0;
        const double phaseError = angleError(p.phase, std::arg(truth) * 180.0 / kPi);
        qInfo("%6.1f Hz: gain %.4f (error %+.3f %%), lead %.2f deg (error %.3f deg)", p.frequency,
            p.gain, 100.0 * gainError, p.phase, phaseError);
        QVERIFY(std::abs(gainError) < 0.005);
        QVERIFY(phaseError < 0.5);
    }
}

// Calibrated through a loop that couples as the rendered input does (6 Hz), the card reads the
// rendered rotor at 600 rpm within 0.5 % and 0.5° of its truth: the calibration stored per input
// channel is the one the readings divide out.
void tst_sound_card::calibratedThroughLoop()
{
    if (!_serverUp)
        QSKIP(qPrintable(_serverReason));
    constexpr double corner = 6.0, rpm = 600.0, amplitude = 4.0, phase = 75.0;
    testsupport::FilteredLoop filter;
    testsupport::FilteredLoop::Channel tone;
    tone.cornersHz = { corner };
    QString reason;
    if (!filter.start(_server, "calout", "rig2", { {}, tone }, &reason))
        QSKIP(qPrintable(reason));
    const auto r = calibrate({ 4, 6, 8, 10, 12, 16, 30, 1000 });
    filter.stop();
    QVERIFY2(r.ok(), qPrintable(r.message));
    const QJsonObject members = drivers::soundcard::SoundCardCalibration::applied({}, r);
    QVERIFY(members.value("input_calibration").toObject().contains("1"));
    QVERIFY(_server.waitForNoPlayback());

    RotorSignals s;
    s.sensorCouplingHz = corner;
    s.rpm = rpm;
    s.sensors = { { 1, std::polar(amplitude, phase * kPi / 180.0), 0.02 } };
    s.noiseVolts = 0.0005;
    s.tachoVolts = -0.2;
    s.wanderVolts = 0.02;
    play(s, 9.0);
    velkord::devices::HardwareDevice *device = connectCardToPlayer(members);
    QVERIFY(device);
    QCOMPARE(device->state(), velkord::devices::ADC_CONNECTED);
    double amp = 0.0, ph = 0.0;
    QVERIFY(measure1x(device, rpm, &amp, &ph));
    qInfo("calibrated through the loop: amplitude error %.3f %%, phase error %.3f deg",
        100.0 * (amp / amplitude - 1.0), angleError(ph, phase));
    QVERIFY2(std::abs(amp / amplitude - 1.0) < 0.005,
        qPrintable(QStringLiteral("amplitude %1 of %2").arg(amp).arg(amplitude)));
    QVERIFY2(angleError(ph, phase) < 0.5,
        qPrintable(QStringLiteral("phase %1 of %2").arg(ph).arg(phase)));
}

// The holder deletes the card while it captures, wherever the device's contract allows: inside its
// own reports (the first samples' state, a block, the loss of an unplugged input), with a run's
// script engine on its blocks, and from the event loop. Nothing of the card or its audio stream
// may run afterwards (the test's CTest runs with freed memory overwritten, so a use shows).
void tst_sound_card::destroyedWhileCapturing_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("inside the report of its first samples") << "connected";
    QTest::newRow("inside a block") << "block";
    QTest::newRow("inside a block, a run's engine on it") << "engine";
    QTest::newRow("from the event loop") << "loop";
    QTest::newRow("inside the loss of an unplugged input") << "lost";
}

void tst_sound_card::destroyedWhileCapturing()
{
    if (!_serverUp)
        QSKIP(qPrintable(_serverReason));
    QFETCH(QString, where);
    RotorSignals s;
    s.sensors = { { 1, std::polar(4.0, 1.0), 0.05 } };
    play(s, 8.0);
    QTest::qWait(300);
    QJsonObject d { { "name", "test-card" }, { "kind", "sound-card" }, { "input", "rig2_in" } };
    velkord::devices::DriverManager::clearBuiltinDrivers();
    velkord::devices::DriverManager::addBuiltinDriver(d);
    _manager = std::make_unique<velkord::devices::DriverManager>(QString());
    for (int round = 0; round < 3; ++round) {
        QPointer<velkord::devices::HardwareDevice> device(_manager->createDevice(cardItem()));
        QVERIFY(device);
        std::unique_ptr<script::DeviceScriptEngine> engine;
        const auto destroy = [&device]() { delete device.data(); };
        const auto destroyAfterBlocks = [&, round]() {
            int blocks = 0;
            connect(device, &velkord::devices::HardwareDevice::blocksReady, this,
                [&, blocks, round]() mutable {
                    if (++blocks == 3 + round)
                        destroy();
                });
        };
        if (where == "connected") {
            connect(device, &velkord::devices::HardwareDevice::statusChanged, this, [&](int state) {
                if (state == velkord::devices::ADC_CONNECTED)
                    destroy();
            });
        } else if (where == "block") {
            destroyAfterBlocks();
        } else if (where == "lost") {
            connect(device, &velkord::devices::HardwareDevice::statusChanged, this, [&](int state) {
                if (state == velkord::devices::ADC_LOST)
                    destroy();
            });
        }
        device->start();
        if (where == "engine") {
            QTRY_COMPARE_WITH_TIMEOUT(device->state(), velkord::devices::ADC_CONNECTED, 8000);
            engine = std::make_unique<script::DeviceScriptEngine>(device.data());
            engine->setOptions({ { "start_speed", 3000 } });
            dynamic_cast<velkord::devices::RunListener *>(device.data())->runStarted(50.0);
            engine->evaluate(QString::fromUtf8(kScript));
            // Counted from here: a busy machine can deliver the first blocks in one burst, and
            // the card must still be there when the engine is put on it.
            destroyAfterBlocks();
        } else if (where == "loop") {
            QTRY_COMPARE_WITH_TIMEOUT(device->state(), velkord::devices::ADC_CONNECTED, 8000);
            QTest::qWait(100 * round);
            QTimer::singleShot(0, this, destroy);
        } else if (where == "lost") {
            QTRY_COMPARE_WITH_TIMEOUT(device->state(), velkord::devices::ADC_CONNECTED, 8000);
            QVERIFY(_server.removeSource(QStringLiteral("rig2")));
        }
        QTRY_VERIFY_WITH_TIMEOUT(device.isNull(), 10000);
        engine.reset();
        QTest::qWait(500); // whatever the stream had queued comes and finds nothing
        if (where == "lost") {
            QVERIFY(_server.addSource(QStringLiteral("rig2")));
            QTest::qWait(300);
        }
    }
}

// The sound server gone while acquiring: lost with its reason, nothing delivered after it, no
// hang and no crash in the server's client library.
void tst_sound_card::serverGoneMidRun()
{
    if (!_serverUp)
        QSKIP(qPrintable(_serverReason));
    RotorSignals s;
    s.sensors = { { 1, std::polar(4.0, 1.0), 0.05 } };
    play(s, 8.0);
    velkord::devices::HardwareDevice *device = connectCard({});
    QVERIFY(device);
    QCOMPARE(device->state(), velkord::devices::ADC_CONNECTED);
    QSignalSpy blocks(device, &velkord::devices::HardwareDevice::blocksReady);
    QSignalSpy notices(device, &velkord::devices::HardwareDevice::notice);
    QTRY_VERIFY(blocks.size() > 3);
    _server.stop();
    QTRY_COMPARE_WITH_TIMEOUT(device->state(), velkord::devices::ADC_LOST, 4000);
    QVERIFY(device->error() == velkord::devices::DeviceError::connection_lost
        || device->error() == velkord::devices::DeviceError::stream_stalled);
    // The reason is the lost state's own, said once by the holder.
    QVERIFY(!device->errorDetail().isEmpty());
    QCOMPARE(notices.size(), 0);
    const int after = blocks.size();
    QTest::qWait(500);
    QCOMPARE(blocks.size(), after);
    _device.reset();
}

QTEST_GUILESS_MAIN(tst_sound_card)
#include "tst_sound_card.moc"
