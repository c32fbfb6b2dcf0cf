// Whole measured balancings through the backend on a sound card, through a private PulseAudio
// server that the test starts: one plane on a stereo input (tachometer and point A), two planes
// on a four-channel input. For each run the rotor's signals are rendered from the virtual
// rotor's physics with the weights that run has mounted (an AC-coupled tachometer, 16-bit
// samples) and played into the server's sink while the shipped scripts measure.

#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "DeviceSetup.h"

#include "LiveInput.h"
#include "RunSetup.h"
#include "devices/DriverManager.h"
#include "devices/description/StandardDescription.h"
#include "drivers/recording/RecordingFile.h"
#include "drivers/virtual-rotor/VirtualRotorDevice.h"
#include "pulse_server.h"
#include "rotor_signals.h"

#include <QAudioDevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaDevices>
#include <QSignalSpy>

#include "walk_steps.h"
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "logfile.h"
#include "testsupport.h"

namespace {

// The rotor of the virtual-rotor walk: well out of balance for a 100 kg rotor of grade 6.3 at
// 3000 rpm, with cross effects between the planes.
QJsonObject rotorDescription()
{
    return QJsonDocument::fromJson(R"({
        "name": "rotor-truth", "kind": "virtual-rotor",
        "planes": [ { "unbalance": 20000, "angle": 60 }, { "unbalance": 15000, "angle": 200 } ],
        "influence": {
            "A1": { "magnitude": 0.0004, "phase": 30 }, "A2": { "magnitude": 0.00015, "phase": 110 },
            "B1": { "magnitude": 0.00012, "phase": 250 }, "B2": { "magnitude": 0.00035, "phase": 320 }
        }
    })")
        .object();
}

double typed(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// Sensitivities of the rig's sensors: a velocity sensor of 20 mV per mm/s, an accelerometer of
// 0.1 mV per mm/s² (about 1 V per g).
constexpr double kVelocitySensitivity = 0.02;
constexpr double kAccelerationSensitivity = 0.0001;

} // namespace

class tst_sound_balancing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void onePlaneOnStereoInput();
    void twoPlanesOnFourChannels();
    void inputUnpluggedDuringMeasurement();
    void calibrationSavedWhileConnected();

private:
    // A research of the mode on the rig's card: the built-in description "card-<rig>", or the
    // set-up of that name in the user's folder.
    BalancingSession *startResearch(
        int mode, int vibrSign, const QString &card, int pointB, const QString &setup = {});
    // Renders and plays what the rotor gives in the run, then measures it.
    bool measure(int operation);
    bool calculate(int step);
    double value(const QString &key) const;
    // Waits until the input's live reading shows the tachometer's marks (lit, at the rotor's
    // speed) or none (the signal gone), in `readings` readings in a row (one per tenth of a
    // second of the input's samples).
    bool waitForMarks(bool lit, int readings);

    testsupport::PulseServer _server;
    QString _skip;
    QString _rig;
    std::unique_ptr<testsupport::TempSettings> _settings;
    std::unique_ptr<BalancerBackend> _backend;
    std::unique_ptr<QSignalSpy> _errors;
    std::unique_ptr<velkord::devices::DriverManager> _manager;
    std::unique_ptr<velkord::devices::HardwareDevice> _truth;
    std::unique_ptr<QProcess> _player;
    BalancingSession *_session = nullptr;
    QTemporaryDir _work;
};

void tst_sound_balancing::initTestCase()
{
    if (!_server.startChosen(&_skip))
        return;
    if (!_server.addRig(QStringLiteral("rig2"), 2) || !_server.addRig(QStringLiteral("rig4"), 4))
        _skip = QStringLiteral("the sound server's rigs did not load: ") + _server.log();
}

void tst_sound_balancing::cleanupTestCase()
{
    _server.stop();
}

void tst_sound_balancing::init()
{
    using velkord::devices::DriverManager;
    velkord::devices::DriverManager::clearBuiltinDrivers();
    velkord::devices::DriverManager::addBuiltinDriver(rotorDescription());
    for (const char *rig : { "rig2", "rig4" }) {
        velkord::devices::DriverManager::addBuiltinDriver(
            { { "name", QStringLiteral("card-%1").arg(rig) }, { "kind", "sound-card" },
                { "input", QStringLiteral("%1_in").arg(rig) } });
    }
    _manager = std::make_unique<DriverManager>(QString());
    _truth.reset(
        _manager->createDevice(velkord::devices::standardDescription("rotor-truth", "truth")));
    QVERIFY(qobject_cast<velkord::drivers::virtualrotor::VirtualRotorDevice *>(_truth.get()));
    _settings = std::make_unique<testsupport::TempSettings>();
    QDir::setCurrent(_settings->path()); // the event log of this test alone
    _backend = std::make_unique<BalancerBackend>();
    _errors = std::make_unique<QSignalSpy>(_backend.get(), &BalancerBackend::error);
}

void tst_sound_balancing::cleanup()
{
    if (_player) {
        _player->kill();
        _player->waitForFinished(2000);
    }
    _player.reset();
    _errors.reset();
    _backend.reset();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    _settings.reset();
    _truth.reset();
    _manager.reset();
    _session = nullptr;
    velkord::devices::DriverManager::clearBuiltinDrivers();
}

BalancingSession *tst_sound_balancing::startResearch(
    int mode, int vibrSign, const QString &rig, int pointB, const QString &setup)
{
    _rig = rig;
    const double sensitivity = vibrSign == 1 ? kAccelerationSensitivity : kVelocitySensitivity;
    _backend->settings()->setValue(
        QStringLiteral("device_name"), setup.isEmpty() ? QStringLiteral("card-") + rig : setup);
    _backend->settings()->setValue(QStringLiteral("device_tacho_port"), 0);
    _backend->settings()->setValue(QStringLiteral("device_tacho_sens"), 1);
    _backend->settings()->setValue(QStringLiteral("device_pointA_port"), 1);
    _backend->settings()->setValue(QStringLiteral("device_pointA_sens"), sensitivity);
    _backend->settings()->setValue(QStringLiteral("device_pointB_port"), pointB);
    _backend->settings()->setValue(QStringLiteral("device_pointB_sens"), sensitivity);
    _backend->measurement()->connectDevice();
    if (!QTest::qWaitFor([this]() { return _backend->measurement()->deviceState() == 1; }, 10000)) {
        qWarning() << "the sound card did not connect:" << *_errors;
        return nullptr;
    }
    const int index = _backend->researches()->indexOf(_backend->researches()->create(mode));
    if (index < 0)
        return nullptr;
    _session = _backend->sessionList().at(index);
    // A two-pole motor's speed: through a real input a run on the mains frequency itself is
    // refused as inseparable from hum.
    const bool ok = _session->setValue(QStringLiteral("start_speed"), 2940)
        && _session->setValue(QStringLiteral("start_rotor_mass"), 100)
        && _session->setValue(QStringLiteral("start_radius_weigth"), 100)
        && _session->setValue(QStringLiteral("start_vibr_sign"), vibrSign);
    return ok ? _session : nullptr;
}

bool tst_sound_balancing::measure(int operation)
{
    // What the rotor has mounted for this run, and the signals it then gives.
    auto *rotor = static_cast<velkord::drivers::virtualrotor::VirtualRotorDevice *>(_truth.get());
    rotor->setScenario(
        velkord::device::rotorScenario(_session->mode(), operation, _session->valuesObject()));
    testsupport::RotorSignals s;
    s.rpm = _session->valuesObject().value("start_speed").toDouble();
    s.acceleration = rotor->deliversAcceleration();
    const double sensitivity = s.acceleration ? kAccelerationSensitivity : kVelocitySensitivity;
    s.channels = _rig == QLatin1String("rig4") ? 4 : 2;
    s.sensors = { { 1, rotor->vibration(0), sensitivity } };
    if (s.channels == 4)
        s.sensors.push_back({ 2, rotor->vibration(1), sensitivity });
    s.noiseVolts = 0.0005;
    s.tachoVolts = -0.4;
    s.wanderVolts = 0.05;
    s.seed = static_cast<unsigned>(operation);
    const QString wav = _work.filePath(QStringLiteral("run.wav"));
    if (!testsupport::writeWav(wav, 48000, s.channels, s.render(30.0)))
        return false;
    if (_player) {
        _player->kill();
        _player->waitForFinished(2000);
    }
    // The next signal starts alone: a stream still playing beside it would break the mark train.
    if (!_server.waitForNoPlayback())
        return false;
    // The old signal has left the server's buffers: the input hears no mark any more.
    if (!waitForMarks(false, 1))
        return false;
    _player.reset(_server.play(_rig, wav));
    // The run starts on the new signal, half a second into it.
    if (!waitForMarks(true, 5))
        return false;

    return walksteps::measure(_session, *_errors, operation, 20000);
}

bool tst_sound_balancing::waitForMarks(bool lit, int readings)
{
    velkord::device::LiveInput *live = _backend->measurement()->liveInput();
    const double rpm = _session ? _session->valuesObject().value("start_speed").toDouble() : 0.0;
    int inRow = 0;
    const QMetaObject::Connection c
        = connect(live, &velkord::device::LiveInput::updated, this, [&]() {
              const QVariantMap t = live->tacho();
              const bool marks = t.value(QStringLiteral("lamp")).toBool()
                  && (rpm <= 0.0
                      || std::abs(t.value(QStringLiteral("rpm")).toDouble() - rpm) < 0.01 * rpm);
              inRow = marks == lit ? inRow + 1 : 0;
          });
    const bool ok = QTest::qWaitFor([&]() { return inRow >= readings; }, 15000);
    disconnect(c);
    if (!ok)
        qWarning() << "the input's marks did not" << (lit ? "appear" : "go") << live->tacho();
    return ok;
}

bool tst_sound_balancing::calculate(int step)
{
    return walksteps::calculate(_session, *_errors, step);
}

double tst_sound_balancing::value(const QString &key) const
{
    return _session->values().value(key).toDouble();
}

// Mode 1 on a stereo input: tachometer left, point A right (point B, unused, on A's channel).
void tst_sound_balancing::onePlaneOnStereoInput()
{
    if (!_skip.isEmpty())
        QSKIP(qPrintable(_skip));
    QVERIFY(startResearch(1, 0, QStringLiteral("rig2"), 1));

    QVERIFY(measure(1));
    // The recording keeps the tachometer as it reached the input and the marks found in it beside
    // it; the step measured again from it reads the same.
    {
        namespace recording = velkord::drivers::recording;
        recording::RecordingReader reader;
        QCOMPARE(reader.open(_backend->measurement()->recordingFile(_session, 1)), recording::RecordingError::none);
        QCOMPARE(reader.info().roles, (QStringList { "tacho", "pointA", "pointB", "tacho_marks" }));
        QCOMPARE(reader.info().rawUnit, QStringLiteral("V"));
        const QVector<float> raw = reader.channel(0), marks = reader.channel(3);
        // The AC-coupled pulse dips below zero between the pulses; the marks are 0 to 5.
        QVERIFY(*std::min_element(raw.cbegin(), raw.cend()) < -0.01f);
        QVERIFY(std::all_of(
            marks.cbegin(), marks.cend(), [](float v) { return v >= 0.0f && v <= 5.0f; }));
        QVERIFY(*std::max_element(marks.cbegin(), marks.cend()) == 5.0f);
        const double amplitude = value("step1_vibration_a0"), phase = value("step1_phase_a0");
        QVERIFY(_backend->measurement()->measureFromRecording(_session, 1));
        QTRY_VERIFY_WITH_TIMEOUT(!_backend->measurement()->replaying(), 30000);
        QVERIFY2(std::abs(value("step1_vibration_a0") - amplitude) <= 1e-4 * amplitude
                && std::abs(value("step1_phase_a0") - phase) <= 0.01,
            qPrintable(QStringLiteral("%1 ∠ %2 measured again as %3 ∠ %4")
                           .arg(amplitude)
                           .arg(phase)
                           .arg(value("step1_vibration_a0"))
                           .arg(value("step1_phase_a0"))));
    }
    QVERIFY(calculate(1));
    QVERIFY(_session->setValue("step2_input_mass", typed(value("step2_calc_mass"))));
    QVERIFY(_session->setValue("step2_input_angel", 0));
    QVERIFY(calculate(2));
    QVERIFY(measure(3));
    QVERIFY(calculate(3));
    QVERIFY(_session->setValue("step4_input_mass", typed(value("step4_blnc_mass"))));
    QVERIFY(_session->setValue("step4_input_phase", typed(value("step4_blnc_phase"))));
    QVERIFY(calculate(4));
    QVERIFY(measure(5));
    QVERIFY(calculate(5));
    QVERIFY(calculate(6));

    const double initial = value("step1_vibration_a0");
    const double residual = value("step5_vibration_result");
    qInfo("one plane: initial %.3f mm/s, control %.4f mm/s", initial, residual);
    QVERIFY2(residual <= 0.05 * initial,
        qPrintable(QStringLiteral("control %1 of initial %2").arg(residual).arg(initial)));
    QVERIFY2(value("step5_disblnc_residual") < value("start_acceptable_residual_imbalance"),
        qPrintable(QStringLiteral("residual %1 g·mm, permissible %2 g·mm")
                       .arg(value("step5_disblnc_residual"))
                       .arg(value("start_acceptable_residual_imbalance"))));
    QCOMPARE(*_errors, QList<QList<QVariant>>());
}

// Mode 2 on a four-channel input: tachometer, points A and B on channels 0, 1, 2; acceleration
// sensors integrated by the scripts.
void tst_sound_balancing::twoPlanesOnFourChannels()
{
    if (!_skip.isEmpty())
        QSKIP(qPrintable(_skip));
    QVERIFY(startResearch(2, 1, QStringLiteral("rig4"), 2));

    QVERIFY(measure(1));
    QVERIFY(calculate(1));
    const double trial = typed(value("step2_calc_mass"));
    QVERIFY(_session->setValue("step2_input_mass", trial));
    QVERIFY(_session->setValue("step2_input_angel", 0));
    QVERIFY(calculate(2));
    QVERIFY(measure(3));
    QVERIFY(calculate(3));
    QVERIFY(_session->setValue("step4_input_mass", trial));
    QVERIFY(_session->setValue("step4_input_phase", 90));
    QVERIFY(calculate(4));
    QVERIFY(measure(5));
    QVERIFY(calculate(5));
    for (const char *plane : { "1", "2" }) {
        const QString n = QString::fromLatin1(plane);
        QVERIFY(
            _session->setValue("step6_input_mass_" + n, typed(value("step6_blnc_vibration_" + n))));
        QVERIFY(
            _session->setValue("step6_input_angel_" + n, typed(value("step6_blnc_phase_" + n))));
    }
    QVERIFY(calculate(6));
    QVERIFY(measure(7));
    QVERIFY(calculate(7));
    QVERIFY(calculate(8));

    for (const char *sensor : { "a", "b" }) {
        const QString s = QString::fromLatin1(sensor);
        const double initial = value("step1_vibration_" + s + "0");
        const double residual = value("step7_vibration_" + s + "_result");
        qInfo("two planes, point %s: initial %.3f mm/s, control %.4f mm/s", sensor, initial,
            residual);
        QVERIFY2(residual <= 0.05 * initial,
            qPrintable(QStringLiteral("sensor %1: control %2 of initial %3")
                           .arg(s)
                           .arg(residual)
                           .arg(initial)));
    }
    QVERIFY2(value("step7_disblnc_residual_summ") < value("start_acceptable_residual_imbalance"),
        qPrintable(QStringLiteral("residual %1 g·mm, permissible %2 g·mm")
                       .arg(value("step7_disblnc_residual_summ"))
                       .arg(value("start_acceptable_residual_imbalance"))));
    QCOMPARE(*_errors, QList<QList<QVariant>>());
}

// The input unplugged while a run measures: the run ends with the device's message, nothing is
// stored, the device reads as lost (4) and then disconnected; plugged in again, it connects and
// measures.
void tst_sound_balancing::inputUnpluggedDuringMeasurement()
{
    if (!_skip.isEmpty())
        QSKIP(qPrintable(_skip));
    QVERIFY(startResearch(1, 0, QStringLiteral("rig2"), 1));
    QSignalSpy states(
        _backend->deviceController(), &velkord::device::DeviceController::stateChanged);
    const QVariantMap before = _session->values();
    static_cast<velkord::drivers::virtualrotor::VirtualRotorDevice *>(_truth.get())
        ->setScenario(velkord::device::rotorScenario(1, 1, _session->valuesObject()));
    testsupport::RotorSignals s;
    s.rpm = _session->valuesObject().value("start_speed").toDouble();
    s.sensors = { { 1,
        static_cast<velkord::drivers::virtualrotor::VirtualRotorDevice *>(_truth.get())
            ->vibration(0),
        kVelocitySensitivity } };
    const QString wav = _work.filePath(QStringLiteral("run.wav"));
    QVERIFY(testsupport::writeWav(wav, 48000, 2, s.render(10.0)));
    _player.reset(_server.play(_rig, wav));
    QVERIFY(waitForMarks(true, 5)); // the rotor's signal, not the silence before it
    // A second of the run's samples (the live input publishes at most ten times a second of the
    // device's time), then the input goes: mid-run however loaded the machine is.
    QSignalSpy live(_backend->measurement()->liveInput(), &velkord::device::LiveInput::updated);
    _session->measure(1);
    QVERIFY(_session->busy());
    QTRY_VERIFY_WITH_TIMEOUT(live.size() >= 10, 10000);
    QVERIFY(_session->busy());
    QVERIFY(_server.removeSource(_rig));
    QTRY_VERIFY_WITH_TIMEOUT(!_session->busy(), 4000);
    QCOMPARE(_session->values(), before);
    QCOMPARE(_backend->measurement()->deviceState(), 0);
    QStringList messages;
    for (const QList<QVariant> &e : *_errors)
        messages << e.first().toString();
    // One message: the run lost, and why (the input gone from the system).
    QVERIFY2(messages.size() == 1, qPrintable(messages.join(QStringLiteral(" | "))));
    QVERIFY2(QRegularExpression("^Прибор отключён во время измерения\\. Связь с прибором "
                                "«[^»]+» потеряна\\. Вход «[^»]+» отключён во время работы")
                 .match(messages.first())
                 .hasMatch(),
        qPrintable(messages.first()));
    // The event log holds state 4 with the reason and the driver's account.
    const QStringList log = testsupport::logMessages();
    QVERIFY2(log.filter(QRegularExpression("^INFO initDevice::statusChanged: lost: the connection "
                                           "to the device was lost.*отключён во время работы"))
                 .size()
            == 1,
        qPrintable(log.join('\n')));

    QVERIFY(_server.addSource(_rig));
    // The server announces the new input; the card finds it among Qt's inputs.
    QVERIFY(QTest::qWaitFor(
        [this] {
            const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
            return std::any_of(inputs.begin(), inputs.end(), [this](const QAudioDevice &d) {
                return d.description().contains(_rig + QStringLiteral("_in"));
            });
        },
        5000));
    _errors->clear();
    _backend->measurement()->connectDevice();
    QTRY_COMPARE_WITH_TIMEOUT(_backend->measurement()->deviceState(), 1, 10000);
    QVERIFY(measure(1));
    QVERIFY(value("step1_vibration_a0") > 1.0);
}

QTEST_GUILESS_MAIN(tst_sound_balancing)
// A calibration saved into the connected card's set-up measures from the next run on, without
// the operator reconnecting; saved during a run, the run ends as it began and the next one uses
// it. The rig's input is the monitor of its output, so it has no response of its own: a stored
// flat gain g with a lead φ, divided out, reads 1/g of the amplitude and φ more lag (0.8 and
// 20°: 1.25 times and 20° more; within the 3 dB the driver restores).
void tst_sound_balancing::calibrationSavedWhileConnected()
{
    if (!_skip.isEmpty())
        QSKIP(qPrintable(_skip));
    const QString name = QStringLiteral("Карта стенда");
    const QVariantMap uncalibrated { { "name", name }, { "kind", "sound-card" },
        { "input", "rig2_in" } };
    const auto calibrated = [&](double gain, double lead) {
        QVariantList points;
        for (double f : { 2.0, 1000.0 })
            points << QVariantMap { { "frequency", f }, { "gain", gain }, { "phase", lead } };
        QVariantMap d = uncalibrated;
        d.insert("input_calibration", QVariantMap { { "1", points } });
        return d;
    };
    const auto lagDifference = [](double later, double earlier) {
        return std::remainder(later - earlier, 360.0);
    };
    DeviceSetup *setups = _backend->measurement()->deviceSetup();
    QCOMPARE(setups->save(uncalibrated, true), QStringLiteral("saved"));
    QVERIFY(startResearch(1, 0, QStringLiteral("rig2"), 1, name));
    QVERIFY(measure(1));
    const double amplitude = value("step1_vibration_a0"), phase = value("step1_phase_a0");
    QVERIFY(amplitude > 0.0);

    // Saved while connected and idle: connected again at once, and the header says why.
    QCOMPARE(setups->save(calibrated(0.8, 20.0), true), QStringLiteral("saved"));
    QTRY_VERIFY_WITH_TIMEOUT(
        _backend->connectionNotice().contains(QStringLiteral("действуют сохранённые настройки")),
        10000);
    QCOMPARE(_backend->measurement()->deviceState(), 1);
    QVERIFY(measure(1));
    QVERIFY2(std::abs(value("step1_vibration_a0") / amplitude - 1.25) < 0.01,
        qPrintable(QString::number(value("step1_vibration_a0") / amplitude)));
    QVERIFY2(std::abs(lagDifference(value("step1_phase_a0"), phase) - 20.0) < 0.5,
        qPrintable(QString::number(value("step1_phase_a0"))));
    QVERIFY2(_errors->isEmpty(), qPrintable(_errors->isEmpty() ? QString() : _errors->first().first().toString()));

    // Saved during a run: the run is not cut short and measures with what it started with; the
    // header says when the new set-up takes over, and the next run measures with it.
    bool saved = false;
    QStringList notices;
    const QMetaObject::Connection c
        = connect(_session, &BalancingSession::busyChanged, this, [&]() {
              if (_session->busy() && !saved)
                  saved = setups->save(uncalibrated, true) == QLatin1String("saved");
          });
    const QMetaObject::Connection n = connect(_backend.get(),
        &BalancerBackend::connectionNoticeChanged, this,
        [&]() { notices << _backend->connectionNotice(); });
    QVERIFY(measure(1));
    disconnect(c);
    QVERIFY(saved);
    QVERIFY2(!notices.filter(QStringLiteral("когда закончится измерение")).isEmpty(),
        qPrintable(notices.join(" | ")));
    QVERIFY2(std::abs(value("step1_vibration_a0") / amplitude - 1.25) < 0.01,
        qPrintable(QString::number(value("step1_vibration_a0") / amplitude)));
    QTRY_VERIFY_WITH_TIMEOUT(
        _backend->connectionNotice().contains(QStringLiteral("действуют сохранённые настройки")),
        10000);
    disconnect(n);
    QVERIFY(measure(1));
    QVERIFY2(std::abs(value("step1_vibration_a0") / amplitude - 1.0) < 0.01,
        qPrintable(QString::number(value("step1_vibration_a0") / amplitude)));
    QVERIFY2(std::abs(lagDifference(value("step1_phase_a0"), phase)) < 0.5,
        qPrintable(QString::number(value("step1_phase_a0"))));
    QVERIFY2(_errors->isEmpty(), qPrintable(_errors->isEmpty() ? QString() : _errors->first().first().toString()));
}

#include "tst_sound_balancing.moc"
