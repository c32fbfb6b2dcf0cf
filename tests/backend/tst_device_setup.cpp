// Setting up the hardware from the window's backend (Balancer.deviceSetup): sensors typed in
// their certificates' units, the settings written before the units, the chain that follows the
// sensor, and the named set-ups written into the user's hw/ folder.

#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "DeviceSetup.h"
#include "SensorUnits.h"
#include "DataFolders.h"
#include "devices/DriverManager.h"
#include "devices/HardwareDevice.h"
#include "drivers/virtual-rotor/VirtualRotorDevice.h"
#include "SettingsData.h"
#include "testsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <memory>

using velkord::device::SensorType;
using velkord::device::SensorUnits;

namespace {

// Hand-derived: 1 g = 9806.65 mm/s², 1 in = 25.4 mm, 1 mil = 25.4 µm; the description holds
// volts per mm/s² (accelerometer), per mm/s (velocity sensor), per µm (displacement probe).
constexpr double kAccelerometer = 0.1 / 9806.65; // 100 mV/g
constexpr double kVelocity = 0.004; // 4 mV/(mm/s)
constexpr double kProbe = 0.2 / 25.4; // 200 mV/mil

QJsonObject rig(double sensitivity)
{
    return QJsonObject { { "name", "units-rig" }, { "kind", "virtual-rotor" }, { "time_scale", 20 },
        { "noise", 0 }, { "speed_jitter", 0 },
        { "planes", QJsonArray { QJsonObject { { "unbalance", 1500 }, { "angle", 60 } },
                        QJsonObject { { "unbalance", 1000 }, { "angle", 200 } } } },
        { "influence",
            QJsonObject { { "A1", QJsonObject { { "magnitude", 0.004 }, { "phase", 30 } } },
                { "A2", QJsonObject { { "magnitude", 0.0015 }, { "phase", 110 } } },
                { "B1", QJsonObject { { "magnitude", 0.0012 }, { "phase", 250 } } },
                { "B2", QJsonObject { { "magnitude", 0.0035 }, { "phase", 320 } } } } },
        { "sensor_sensitivity", QJsonArray { 1, sensitivity, sensitivity } } };
}

} // namespace

class tst_device_setup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void conversions_data();
    void conversions();
    void questions_data();
    void questions();
    void sameReadingInEveryUnit_data();
    void sameReadingInEveryUnit();
    void oldSettingsReadAsBefore();
    void chainFollowsTheSensor();
    void displacementProbeReadsInItsUnit();
    void setupsWrittenReadAndKept();
    void setupRefusedWithTheDriversReason_data();
    void setupRefusedWithTheDriversReason();

private:
    // RMS of point A over half a second of the connected device's blocks.
    double pointARms();

    std::unique_ptr<testsupport::TempSettings> _settings;
    std::unique_ptr<BalancerBackend> _backend;
};

void tst_device_setup::init()
{
    _settings = std::make_unique<testsupport::TempSettings>();
    QDir::setCurrent(_settings->path());
    _backend = std::make_unique<BalancerBackend>();
}

void tst_device_setup::cleanup()
{
    _backend.reset();
    velkord::devices::DriverManager::clearBuiltinDrivers();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    _settings.reset();
}

void tst_device_setup::conversions_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("expected");
    QTest::newRow("mV/g") << "accelerometer" << "mV/g" << 100.0 << kAccelerometer;
    QTest::newRow("mV/(m/s²)") << "accelerometer" << "mV/(m/s²)" << 10.197162 << 10.197162e-6;
    QTest::newRow("mV/(mm/s)") << "velocity" << "mV/(mm/s)" << 4.0 << kVelocity;
    QTest::newRow("mV/(in/s)") << "velocity" << "mV/(in/s)" << 101.6 << kVelocity;
    QTest::newRow("mV/µm") << "displacement" << "mV/µm" << 7.874 << 0.007874;
    QTest::newRow("mV/mil") << "displacement" << "mV/mil" << 200.0 << kProbe;
    QTest::newRow("tachometer") << "tachometer" << "V/V" << 1.0 << 1.0;
    QTest::newRow("old unit") << "velocity" << "internal" << 0.02 << 0.02;
}

void tst_device_setup::conversions()
{
    QFETCH(QString, type);
    QFETCH(QString, unit);
    QFETCH(double, typed);
    QFETCH(double, expected);
    const double got = SensorUnits::internal(SensorUnits::typeOf(type), unit, typed);
    QVERIFY2(std::abs(got / expected - 1.0) < 1e-6, qPrintable(QString::number(got, 'g', 10)));
    // Stored through the backend, the controller's record reads it.
    DeviceSetup *setup = _backend->measurement()->deviceSetup();
    QVERIFY2(setup->setChannelSensor("pointA", type, unit, typed), qPrintable(setup->lastMessage()));
    QSettings store = testsupport::TempSettings::store();
    velkord::device::SettingsData record(&store);
    QVERIFY(std::abs(record.pointASens / expected - 1.0) < 1e-6);
    const QVariantMap shown = setup->channelSensor("pointA");
    QCOMPARE(shown.value("unit").toString(), unit);
    QCOMPARE(shown.value("typed").toDouble(), typed);
}

void tst_device_setup::questions_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("typed");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("refused");
    // The mix-ups of the issue: a 100 mV/g sensor typed as 0.1 (V/g) or as the old 1.02e-5.
    QTest::newRow("V/g typed as mV/g") << "accelerometer" << "mV/g" << 0.1 << true << false;
    QTest::newRow("old value as mV/g") << "accelerometer" << "mV/g" << 1.02e-5 << false << true;
    QTest::newRow("usual accelerometer") << "accelerometer" << "mV/g" << 100.0 << false << false;
    QTest::newRow("seismic") << "accelerometer" << "mV/g" << 10000.0 << false << false;
    QTest::newRow("velocity in mV/(in/s)") << "velocity" << "mV/(in/s)" << 500.0 << false << false;
    QTest::newRow("velocity far too high") << "velocity" << "mV/(mm/s)" << 1e5 << true << false;
    QTest::newRow("probe in mV/mil") << "displacement" << "mV/mil" << 200.0 << false << false;
    QTest::newRow("probe 200 as mV/µm") << "displacement" << "mV/µm" << 200.0 << true << false;
    QTest::newRow("unit of another type") << "velocity" << "mV/g" << 100.0 << false << true;
    QTest::newRow("zero") << "accelerometer" << "mV/g" << 0.0 << false << true;
    QTest::newRow("negative") << "velocity" << "mV/(mm/s)" << -4.0 << false << true;
    QTest::newRow("no type") << "" << "mV/g" << 100.0 << false << true;
}

void tst_device_setup::questions()
{
    QFETCH(QString, type);
    QFETCH(QString, unit);
    QFETCH(double, typed);
    QFETCH(bool, asked);
    QFETCH(bool, refused);
    DeviceSetup *setup = _backend->measurement()->deviceSetup();
    const QString question = setup->sensitivityQuestion(type, unit, typed);
    QCOMPARE(!question.isEmpty(), asked);
    if (asked)
        QVERIFY2(question.contains(SensorUnits::unitCaption(unit)), qPrintable(question));
    QCOMPARE(!setup->sensitivityProblem(type, unit, typed).isEmpty(), refused);
    QCOMPARE(setup->setChannelSensor("pointB", type, unit, typed), !refused);
}

double tst_device_setup::pointARms()
{
    _backend->measurement()->connectDevice();
    if (!QTest::qWaitFor([this] { return _backend->measurement()->deviceState() == velkord::device::Ready; }, 5000))
        return -1.0;
    velkord::devices::HardwareDevice *device = _backend->deviceController()->device();
    double sum = 0.0;
    int n = 0;
    const double rate = device->sampleRate();
    QObject guard;
    connect(device, &velkord::devices::HardwareDevice::blocksReady, &guard,
        [&](const QVector<QVector<double>> &blocks) {
            for (double v : blocks.at(1)) {
                sum += v * v;
                ++n;
            }
        });
    // Half a second: 25 whole turns at 3000 rpm.
    const bool enough = QTest::qWaitFor([&] { return n >= rate / 2; }, 10000);
    _backend->measurement()->disconnectDevice();
    return enough ? std::sqrt(sum / n) : -1.0;
}

void tst_device_setup::sameReadingInEveryUnit_data()
{
    QTest::addColumn<double>("rigSensitivity");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("typed");
    QTest::newRow("accelerometer mV/g") << kAccelerometer << "accelerometer" << "mV/g" << 100.0;
    QTest::newRow("accelerometer mV/(m/s²)")
        << kAccelerometer << "accelerometer" << "mV/(m/s²)" << 100.0 / 9.80665;
    QTest::newRow("velocity mV/(mm/s)") << kVelocity << "velocity" << "mV/(mm/s)" << 4.0;
    QTest::newRow("velocity mV/(in/s)") << kVelocity << "velocity" << "mV/(in/s)" << 4.0 * 25.4;
    QTest::newRow("probe mV/µm") << kProbe << "displacement" << "mV/µm" << 200.0 / 25.4;
    QTest::newRow("probe mV/mil") << kProbe << "displacement" << "mV/mil" << 200.0;
}

void tst_device_setup::sameReadingInEveryUnit()
{
    QFETCH(double, rigSensitivity);
    QFETCH(QString, type);
    QFETCH(QString, unit);
    QFETCH(double, typed);
    // The rig's sensor gives rigSensitivity volts per unit of its signal; typed in any unit of
    // the sensor's certificate the channel reads the signal itself.
    velkord::devices::DriverManager::addBuiltinDriver(rig(rigSensitivity));
    _backend.reset();
    _backend = std::make_unique<BalancerBackend>();
    QVERIFY(_backend->settings()->setValue("device_name", "units-rig"));
    QVERIFY(_backend->measurement()->deviceSetup()->setChannelSensor("pointA", type, unit, typed));
    // The truth: |A1·U1 + A2·U2| mm/s RMS of the rig's physics.
    const std::complex<double> truth = 0.004 * std::polar(1500.0, 90.0 * M_PI / 180.0)
        + 0.0015 * std::polar(1000.0, 310.0 * M_PI / 180.0);
    const double rms = pointARms();
    QVERIFY2(std::abs(rms / std::abs(truth) - 1.0) < 0.005,
        qPrintable(QStringLiteral("%1 against %2").arg(rms).arg(std::abs(truth))));
}

void tst_device_setup::oldSettingsReadAsBefore()
{
    // Settings written before the units: only the description's value.
    QVERIFY(_backend->settings()->setValue("device_pointA_sens", 0.02));
    QVariantMap shown = _backend->measurement()->deviceSetup()->channelSensor("pointA");
    QCOMPARE(shown.value("unit").toString(), QStringLiteral("internal"));
    QCOMPARE(shown.value("typed").toDouble(), 0.02);
    QCOMPARE(_backend->measurement()->deviceSetup()->chainSign(), -1); // the research's own choice stands
    // Typed in a unit, then given again as a plain value: the plain value rules.
    QVERIFY(_backend->measurement()->deviceSetup()->setChannelSensor("pointA", "velocity", "mV/(mm/s)", 20));
    QVERIFY(_backend->settings()->setValue("device_pointA_sens", 0.5));
    shown = _backend->measurement()->deviceSetup()->channelSensor("pointA");
    QCOMPARE(shown.value("unit").toString(), QStringLiteral("internal"));
    QCOMPARE(shown.value("typed").toDouble(), 0.5);
    QSettings store = testsupport::TempSettings::store();
    QCOMPARE(velkord::device::SettingsData(&store).pointASens, 0.5f);
}

void tst_device_setup::chainFollowsTheSensor()
{
    auto rotor = rig(1.0);
    rotor.insert("time_scale", 50);
    velkord::devices::DriverManager::addBuiltinDriver(rotor);
    _backend.reset();
    _backend = std::make_unique<BalancerBackend>();
    QVERIFY(_backend->settings()->setValue("device_name", "units-rig"));
    QVERIFY(_backend->measurement()->deviceSetup()->setChannelSensor("pointA", "accelerometer", "internal", 1.0));
    _backend->measurement()->connectDevice();
    QVERIFY(QTest::qWaitFor([this] { return _backend->measurement()->deviceState() == velkord::device::Ready; }, 5000));
    const int index = _backend->researches()->indexOf(_backend->researches()->create(0));
    BalancingSession *session = _backend->sessionList().at(index);
    QVERIFY(session->setValue("start_speed", 3000));
    QCOMPARE(session->valuesObject().value("start_vibr_sign").toInt(), 0);
    // The operator measures: the accelerometer's chain (integration) is run and recorded.
    QSignalSpy finished(session, &BalancingSession::busyChanged);
    session->measure(1);
    QVERIFY(QTest::qWaitFor([session] { return !session->busy(); }, 20000));
    QCOMPARE(session->valuesObject().value("start_vibr_sign").toInt(), 1);
    QVERIFY(session->valuesObject().contains("step1_vibration_a0"));
}

// A displacement probe's run: the scripts read µm on the chain without integration, the research
// keeps the velocity of each order (2π·f·d, 90° earlier) and the window shows it in µm pk-pk.
// The rig's signal at point A is taken as the probe's µm: V_A = 0.004∠30°·1500∠60° +
// 0.0015∠110°·1000∠200° = 6∠90° + 1.5∠310° = 4.94583∠78.758° (µm RMS) at 3000 rpm, so the
// research keeps 4.94583·2π·50·10⁻³ = 1.55377 mm/s RMS at 348.758° and shows
// 4.94583·2√2 = 13.989 µm pk-pk.
void tst_device_setup::displacementProbeReadsInItsUnit()
{
    velkord::devices::DriverManager::addBuiltinDriver(rig(1.0));
    _backend.reset();
    _backend = std::make_unique<BalancerBackend>();
    QVERIFY(_backend->settings()->setValue("device_name", "units-rig"));
    QVERIFY(_backend->measurement()->deviceSetup()->setChannelSensor("pointA", "displacement", "internal", 1.0));
    QCOMPARE(_backend->units()->vibration(), QString("um pk-pk"));
    _backend->measurement()->connectDevice();
    QVERIFY(QTest::qWaitFor([this] { return _backend->measurement()->deviceState() == velkord::device::Ready; }, 5000));
    const int index = _backend->researches()->indexOf(_backend->researches()->create(1));
    BalancingSession *session = _backend->sessionList().at(index);
    QVERIFY(session->setValue("start_speed", 3000));
    session->measure(1);
    QVERIFY(QTest::qWaitFor([session] { return !session->busy(); }, 20000));
    const QJsonObject values = session->valuesObject();
    QCOMPARE(values.value("start_vibr_sign").toInt(), 2);
    const double amplitude = values.value("step1_vibration_a0").toDouble();
    const double phase = values.value("step1_phase_a0").toDouble();
    QVERIFY2(std::abs(amplitude / 1.55377 - 1.0) < 0.005, qPrintable(QString::number(amplitude)));
    QVERIFY2(std::abs(std::remainder(phase - 348.758, 360.0)) < 0.5, qPrintable(QString::number(phase)));
    // The uncertainty scales with its reading; the RMS is the velocity's too.
    QVERIFY(values.value("step1_vibration_a0_u").toDouble() < 0.01 * amplitude);
    const double rms = values.value("step1_rms_a0").toDouble();
    QVERIFY2(std::abs(rms / 1.55377 - 1.0) < 0.02, qPrintable(QString::number(rms)));
    // Every line of the stored spectrum is a velocity: the 1x line at 50 Hz.
    const QJsonObject spectrum = values.value("step1_spectrum_a").toObject();
    const double df = spectrum.value("df").toDouble();
    const double line = spectrum.value("amplitude").toArray().at(static_cast<int>(std::lround(50.0 / df))).toDouble();
    QVERIFY2(std::abs(line / 1.55377 - 1.0) < 0.01, qPrintable(QString::number(line)));
    // Shown in the probe's own unit.
    const QVariant shown = _backend->units()->toDisplay("step1_vibration_a0", amplitude, values.toVariantMap());
    QVERIFY2(std::abs(shown.toDouble() / 13.989 - 1.0) < 0.005, qPrintable(shown.toString()));
    QCOMPARE(_backend->units()->unitOf("step1_vibration_a0"), _backend->units()->unitText("um pk-pk"));
    // A velocity sensor and an accelerometer set their own units.
    QVERIFY(_backend->measurement()->deviceSetup()->setChannelSensor("pointA", "velocity", "mV/(mm/s)", 20));
    QCOMPARE(_backend->units()->vibration(), QString("mm/s rms"));
    QVERIFY(_backend->measurement()->deviceSetup()->setChannelSensor("pointA", "accelerometer", "mV/g", 100));
    QCOMPARE(_backend->units()->vibration(), QString("m/s2 rms"));
}

void tst_device_setup::setupsWrittenReadAndKept()
{
    DeviceSetup *setup = _backend->measurement()->deviceSetup();
    const QString folder = setup->folder();
    QCOMPARE(folder, velkord::device::driverFolders().first());
    QSignalSpy drivers(_backend.get(), &BalancerBackend::deviceChanged);
    // Two named set-ups side by side.
    const QVariantMap card { { "name", "Ноутбук + USB-карта" }, { "kind", "sound-card" },
        { "input", "USB" }, { "sample_rate", 48000 }, { "full_scale", 1.5 },
        { "input_highpass_hz", 5 } };
    const QVariantMap scope { { "name", "Осциллограф 2 канала" }, { "kind", "sigrok" },
        { "driver", "demo" }, { "channels", QVariantList { "A0", "A1" } } };
    QCOMPARE(setup->save(card, false), QStringLiteral("saved"));
    QCOMPARE(setup->save(scope, false), QStringLiteral("saved"));
    QVERIFY(_backend->measurement()->drivers().contains("Ноутбук + USB-карта"));
    QVERIFY(_backend->measurement()->drivers().contains("Осциллограф 2 канала"));
    QVERIFY(drivers.count() >= 2);
    // Read back as the program reads it.
    const QVariantMap back = setup->description("Ноутбук + USB-карта");
    QCOMPARE(back.value("full_scale").toDouble(), 1.5);
    QCOMPARE(back.value("input").toString(), QStringLiteral("USB"));
    QCOMPARE(setup->setups().size(), 2);
    // Saved again by the dialog: replaced without a question.
    QVariantMap changed = card;
    changed.insert("full_scale", 2.0);
    QCOMPARE(setup->save(changed, false), QStringLiteral("saved"));
    QCOMPARE(setup->description("Ноутбук + USB-карта").value("full_scale").toDouble(), 2.0);
    QCOMPARE(QDir(folder).entryList({ "*.json" }).size(), 2); // no stray temporary files

    // A hand-written file of that name is kept unless the user saves over it.
    const QString hand = QDir(folder).filePath("rig.json");
    {
        QFile f(hand);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({ "name": "rig", "kind": "sound-card", "full_scale": 0.5, "note": "mine" })");
    }
    _backend->deviceController()->reloadDrivers();
    QVariantMap over { { "name", "rig" }, { "kind", "sound-card" }, { "full_scale", 3 } };
    QCOMPARE(setup->save(over, false), QStringLiteral("overwrite"));
    QVERIFY(setup->lastMessage().contains("rig.json"));
    QFile kept(hand);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QVERIFY(kept.readAll().contains("\"mine\""));
    kept.close();
    QVERIFY(!setup->remove("rig"));
    QVERIFY(QFileInfo::exists(hand));
    // Edited in the dialog, its own extra member stays.
    QVariantMap edited = setup->description("rig");
    edited.insert("full_scale", 3);
    QCOMPARE(setup->save(edited, true), QStringLiteral("saved"));
    QCOMPARE(setup->description("rig").value("note").toString(), QStringLiteral("mine"));
    QCOMPARE(setup->description("rig").value("full_scale").toDouble(), 3.0);
    QVERIFY(setup->remove("Осциллограф 2 канала"));
    QVERIFY(!_backend->measurement()->drivers().contains("Осциллограф 2 канала"));
}

void tst_device_setup::setupRefusedWithTheDriversReason_data()
{
    QTest::addColumn<QVariantMap>("description");
    QTest::addColumn<QString>("reason");
    const QVariantMap card { { "name", "card" }, { "kind", "sound-card" } };
    const auto with = [](QVariantMap d, const char *key, const QVariant &v) {
        d.insert(QLatin1String(key), v);
        return d;
    };
    QTest::newRow("rate") << with(card, "sample_rate", 500) << "sample_rate";
    QTest::newRow("rate not whole") << with(card, "sample_rate", 44100.5) << "sample_rate";
    QTest::newRow("channels") << with(card, "channels", 1) << "channels";
    QTest::newRow("full scale") << with(card, "full_scale", 0) << "full_scale";
    QTest::newRow("full scale text") << with(card, "full_scale", "1 V") << "full_scale";
    QTest::newRow("block") << with(card, "block_seconds", 2) << "block_seconds";
    QTest::newRow("corner") << with(card, "input_highpass_hz", -1) << "input_highpass_hz";
    QTest::newRow("calibration")
        << with(card, "calibration", QVariantList { QVariantMap { { "frequency", 0 } } })
        << "calibration";
    QTest::newRow("no name") << with(card, "name", " ") << "название";
    const QVariantMap scope { { "name", "scope" }, { "kind", "sigrok" }, { "driver", "demo" },
        { "channels", QVariantList { "A0" } } };
    QTest::newRow("scope without channels") << with(scope, "channels", QVariantList {}) << "channels";
    QTest::newRow("scope settings") << with(scope, "channel_settings", "vdiv") << "channel_settings";
    QTest::newRow("scope rate") << with(scope, "samplerate", -5) << "samplerate";
    QTest::newRow("unknown kind") << with(card, "kind", "telepathy") << "telepathy";
}

void tst_device_setup::setupRefusedWithTheDriversReason()
{
    QFETCH(QVariantMap, description);
    QFETCH(QString, reason);
    DeviceSetup *setup = _backend->measurement()->deviceSetup();
    const QString problem = setup->problem(description);
    QVERIFY2(problem.contains(reason, Qt::CaseInsensitive), qPrintable(problem));
    QCOMPARE(setup->save(description, true), QStringLiteral("refused"));
    QCOMPARE(setup->lastMessage(), problem);
    QVERIFY(QDir(setup->folder()).entryList({ "*.json" }).isEmpty());
}

QTEST_MAIN(tst_device_setup)
#include "tst_device_setup.moc"
