// The backend's side of measurements, against the real controller and engine with a scripted
// test device (and the virtual rotor for one run end to end).
#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "external_scripts.h"
#include "logfile.h"
#include "scripted_device.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

class tst_backend_measurement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void requestChecks_data();
    void requestChecks();
    void resultIsStored();
    void resultWithoutResearchData();
    void progressReports();
    void scriptEndsWithoutData();
    void secondResearchWaits();
    void timeout();
    void endedInsideStartHasNoTimeout();
    void deviceLostDuringRun();
    void deviceStoppedDuringRun();
    void reconnectedDuringRunEndsThatRun();
    void cancel();
    void disconnectDuringRun();
    void connectWithoutDriver();
    void virtualRotorEndToEnd();

private:
    void connectScripted();
    QStringList errors() const;

    std::unique_ptr<testsupport::TempSettings> _settings;
    std::unique_ptr<QTemporaryDir> _work;
    std::unique_ptr<BalancerBackend> _backend;
    std::unique_ptr<QSignalSpy> _errors;
    std::unique_ptr<QSignalSpy> _deviceChanged;
    testsupport::ExternalScripts _scripts;
};

static const QByteArray sending = R"(velkor.diagnostic.interval = 0.1;
function diagnose() {
    velkor.sendData({ research_data: { step1_vibration_a0: 2.5 } });
    velkor.diagnostic.stop();
}
)";

void tst_backend_measurement::initTestCase()
{
    _scripts.write("SINGLE_PHASE", 1, sending);
    _scripts.write("SINGLE_PHASE", 3, R"(velkor.diagnostic.interval = 0.1;
function diagnose() { velkor.diagnostic.stop(); }
)");
    _scripts.write("SINGLE_PHASE", 5, R"(velkor.diagnostic.interval = 0.1;
function diagnose() { velkor.sendData({ other: 1 }); velkor.diagnostic.stop(); }
)");
    // Runs that start and wait: the allowed operations of each method.
    for (const auto &[folder, step] :
        { std::pair { "SINGLE", 4 }, { "SINGLE", 7 }, { "DUAL_PHASE", 7 } })
        _scripts.write(folder, step, "velkor.log.info(\"x\", 1);\n");
}

void tst_backend_measurement::cleanupTestCase()
{
    _scripts.removeAll();
}

void tst_backend_measurement::init()
{
    _settings = std::make_unique<testsupport::TempSettings>();
    _work = std::make_unique<QTemporaryDir>();
    QDir::setCurrent(_work->path());
    ScriptedDevice::install();
    {
        QSettings store = testsupport::TempSettings::store();
        store.setValue("device_name", "scripted");
        store.setValue("device_use_external_scripts", true);
    }
    _backend = std::make_unique<BalancerBackend>();
    _backend->measurement()->setTimeoutForTesting(300);
    _errors = std::make_unique<QSignalSpy>(_backend.get(), &BalancerBackend::error);
    _deviceChanged = std::make_unique<QSignalSpy>(_backend.get(), &BalancerBackend::deviceChanged);
}

void tst_backend_measurement::cleanup()
{
    _deviceChanged.reset();
    _errors.reset();
    _backend.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(ScriptedDevice::alive, 0);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    _work.reset();
    _settings.reset();
}

void tst_backend_measurement::connectScripted()
{
    _backend->measurement()->connectDevice();
    QCOMPARE(_backend->measurement()->deviceState(), 1);
    _deviceChanged->clear();
}

QStringList tst_backend_measurement::errors() const
{
    QStringList list;
    for (const QList<QVariant> &args : *_errors)
        list << args.at(0).toString();
    return list;
}

void tst_backend_measurement::requestChecks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("deviceStates"); // 0 not connected, 1 ready, 2 working
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("message");
    const QString connect = "Подключите прибор перед измерением.";
    QTest::newRow("disconnected") << 1 << 1 << 0 << false << connect;
    QTest::newRow("working") << 1 << 1 << 2 << false << connect;
    QTest::newRow("mode 1, op 4") << 1 << 4 << 1 << false << "";
    QTest::newRow("mode 1, op 7") << 1 << 7 << 1 << false << "";
    QTest::newRow("mode 2, op 4") << 2 << 4 << 1 << false << "";
    QTest::newRow("mode 0, op 4") << 0 << 4 << 1 << true << "";
    QTest::newRow("mode 0, op 7") << 0 << 7 << 1 << true << "";
    QTest::newRow("mode 2, op 7") << 2 << 7 << 1 << true << "";
    // Without a tachometer the method without phase needs the typed speed.
    QTest::newRow("mode 0, no speed")
        << 0 << 1 << 1 << false
        << "Не задана скорость вращения: метод без измерения фазы измеряет вибрацию на заданной "
           "частоте вращения, тахометра у него нет. Введите скорость вращения, об/мин, в "
           "параметрах ротора.";
}

void tst_backend_measurement::requestChecks()
{
    QFETCH(int, mode);
    QFETCH(int, operation);
    QFETCH(int, deviceStates);
    QFETCH(bool, starts);
    QFETCH(QString, message);
    if (deviceStates > 0)
        connectScripted();
    if (deviceStates == 2) // a run the backend did not start
        _backend->deviceController()->startEngine(1, 1, {});
    BalancingSession *session = _backend->researches()->create(mode);
    if (!QString(QTest::currentDataTag()).contains("no speed"))
        QVERIFY(session->setValue("start_speed", 1500));
    session->measure(operation);
    QCOMPARE(session->busy(), starts);
    QCOMPARE(errors(), message.isEmpty() ? QStringList() : QStringList { message });
}

void tst_backend_measurement::resultIsStored()
{
    connectScripted();
    BalancingSession *session = _backend->researches()->create(1);
    QSignalSpy busy(session, &BalancingSession::busyChanged);
    session->measure(1);
    QVERIFY(session->busy());
    QCOMPARE(_backend->measurement()->deviceState(), 2);
    ScriptedDevice::last->feed(0.2);
    QTRY_VERIFY(!session->busy());
    QCOMPARE(session->values().value("step1_vibration_a0"), QVariant(2.5));
    // The job's instrument, not named by the operator, is the device that measured.
    QCOMPARE(session->values().value("job_instrument"), QVariant("scripted"));
    QCOMPARE(session->values().value("job_instrument_serial"), QVariant("SD-0001"));
    QCOMPARE(busy.count(), 2);
    QTRY_COMPARE(_backend->measurement()->deviceState(), 1);
    QTest::qWait(350); // past the time-out: it was stopped
    QCOMPARE(errors(), QStringList());
    // stopEngine was called once by the backend (a second line may come from the script's end).
    QVERIFY(testsupport::logMessages().count("INFO stopEngine") >= 1);
}

void tst_backend_measurement::resultWithoutResearchData()
{
    connectScripted();
    BalancingSession *session = _backend->researches()->create(1);
    const QVariantMap before = session->values();
    session->measure(5);
    ScriptedDevice::last->feed(0.2);
    QTRY_VERIFY(!session->busy());
    QCOMPARE(session->values(), before);
    QCOMPARE(errors(),
        QStringList { "Измерение не сохранено: скрипт измерения не передал результат "
                      "(research_data)." });
}

// A progress report does not end the run: it is the backend's measurementProgress until the
// result comes. The run's options leave stored spectra out.
void tst_backend_measurement::progressReports()
{
    // The script reports what it was given, then the result at the second interval.
    _scripts.write("DUAL_PHASE", 1, R"(velkor.sendData({ measurement_progress: {
    time: 0, duration: 6.1, speed: velkor.options.start_speed,
    spectrumGiven: velkor.options.step3_spectrum_a !== undefined } });
var calls = 0;
velkor.diagnostic.interval = 0.1;
function diagnose() {
    if (++calls < 2)
        return;
    velkor.sendData({ research_data: { step1_vibration_a0: 2.5 } });
    velkor.diagnostic.stop();
}
)");
    connectScripted();
    BalancingSession *session = _backend->researches()->create(2);
    session->setValue("start_speed", 3000);
    session->mergeResearchData(QJsonDocument::fromJson(
        R"({"research_data": {"step3_spectrum_a": {"df": 0.5, "amplitude": [1, 2]}}})")
                                   .object());
    QSignalSpy changed(_backend.get(), &BalancerBackend::measurementProgressChanged);
    session->measure(1);
    QTRY_COMPARE(changed.count(), 1);
    const QVariantMap progress = _backend->measurement()->progress();
    QCOMPARE(progress.value("duration"), QVariant(6.1));
    QCOMPARE(progress.value("speed"), QVariant(3000.0));
    QCOMPARE(progress.value("spectrumGiven"), QVariant(false));
    QVERIFY(session->busy());
    ScriptedDevice::last->feed(0.15);
    QTest::qWait(20);
    QVERIFY(session->busy());
    ScriptedDevice::last->feed(0.1);
    QTRY_VERIFY(!session->busy());
    QCOMPARE(session->values().value("step1_vibration_a0"), QVariant(2.5));
    QVERIFY(_backend->measurement()->progress().isEmpty());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(errors(), QStringList());
}

void tst_backend_measurement::scriptEndsWithoutData()
{
    connectScripted();
    BalancingSession *session = _backend->researches()->create(1);
    session->measure(3);
    ScriptedDevice::last->feed(0.2);
    QTRY_VERIFY(!session->busy());
    QCOMPARE(errors(), QStringList { "Скрипт измерения завершился, не передав результат." });
    QCOMPARE(_backend->measurement()->deviceState(), 1);
}

void tst_backend_measurement::secondResearchWaits()
{
    connectScripted();
    BalancingSession *a = _backend->researches()->create(1);
    BalancingSession *b = _backend->researches()->create(1);
    a->measure(1);
    b->measure(1);
    QCOMPARE(errors(), QStringList { "Дождитесь завершения текущего измерения." });
    QVERIFY(a->busy());
    QVERIFY(!b->busy());
    ScriptedDevice::last->feed(0.2);
    QTRY_VERIFY(!a->busy());
    QCOMPARE(a->values().value("step1_vibration_a0"), QVariant(2.5));
    QVERIFY(!b->values().contains("step1_vibration_a0"));
}

void tst_backend_measurement::timeout()
{
    connectScripted();
    BalancingSession *session = _backend->researches()->create(1);
    session->measure(1); // no blocks arrive, so the script never finishes
    QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 2000);
    // The time the test configured, not the program's 20 s.
    QCOMPARE(errors(), QStringList { "Прибор не ответил за 0,3 секунды." });
    QCOMPARE(_backend->measurement()->deviceState(), 1);
    // A result that arrives later is ignored.
    ScriptedDevice::last->feed(0.2);
    QTest::qWait(50);
    QVERIFY(!session->values().contains("step1_vibration_a0"));
}

void tst_backend_measurement::endedInsideStartHasNoTimeout()
{
    connectScripted();
    ScriptedDevice::stateOnRunStart = 3; // the device stops as the run starts
    _scripts.write("DUAL_PHASE", 1, "velkor.log.info(\"start\", \"DUAL_PHASE_STEP_1\");\n");
    BalancingSession *session = _backend->researches()->create(2);
    session->measure(1);
    QVERIFY(!session->busy());
    QCOMPARE(errors(), QStringList { "Измерение прервано прибором." });
    QTest::qWait(450);
    QCOMPARE(errors(), QStringList { "Измерение прервано прибором." });
}

void tst_backend_measurement::deviceLostDuringRun()
{
    connectScripted();
    BalancingSession *session = _backend->researches()->create(1);
    session->measure(1);
    _deviceChanged->clear();
    ScriptedDevice::last->report(4);
    QVERIFY(!session->busy());
    // What happened, and why by the driver's account (the scripted device gives none).
    QCOMPARE(errors(),
        QStringList { "Прибор отключён во время измерения. Связь с прибором «scripted» потеряна." });
    QCOMPARE(_deviceChanged->count(), 2);
    QCOMPARE(_backend->measurement()->deviceState(), 0);
}

void tst_backend_measurement::deviceStoppedDuringRun()
{
    connectScripted();
    BalancingSession *session = _backend->researches()->create(1);
    session->measure(1);
    ScriptedDevice::last->report(3);
    QVERIFY(!session->busy());
    QCOMPARE(errors(), QStringList { "Измерение прервано прибором." });
    // Reconnecting gives a device that measures again.
    _backend->measurement()->connectDevice();
    session->measure(1);
    QVERIFY(session->busy());
    ScriptedDevice::last->feed(0.2);
    QTRY_VERIFY(!session->busy());
    QCOMPARE(session->values().value("step1_vibration_a0"), QVariant(2.5));
}

void tst_backend_measurement::reconnectedDuringRunEndsThatRun()
{
    // Each run sends the marker of the research it was started for.
    _scripts.write("DUAL_PHASE", 3, R"(velkor.diagnostic.interval = 0.1;
function diagnose() {
    velkor.sendData({ research_data: { step3_marker_seen: velkor.options.marker } });
    velkor.diagnostic.stop();
}
)");
    connectScripted();
    BalancingSession *a = _backend->researches()->create(2);
    BalancingSession *b = _backend->researches()->create(2);
    a->setValue("marker", 1);
    b->setValue("marker", 2);
    a->measure(3);
    ScriptedDevice::last->report(2); // the device says "connected" again in the middle of A's run
    QVERIFY(!a->busy());
    QCOMPARE(errors(), QStringList { "Измерение прервано прибором." });

    // The operator's next request comes from the event loop, where released engines go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // B's request gets a run of its own at once, and A's abandoned run never delivers into it.
    b->measure(3);
    QCOMPARE(_backend->measurement()->deviceState(), 2);
    ScriptedDevice::last->feed(0.2);
    QTRY_VERIFY(!b->busy());
    QCOMPARE(b->values().value("step3_marker_seen"), QVariant(2.0));
    QVERIFY(!a->values().contains("step3_marker_seen"));
    QCOMPARE(errors(), QStringList { "Измерение прервано прибором." });
}

void tst_backend_measurement::cancel()
{
    // Without a device nothing changes.
    _backend->measurement()->cancel();
    QCOMPARE(_deviceChanged->count(), 0);
    connectScripted();
    _backend->measurement()->cancel();
    QCOMPARE(_deviceChanged->count(), 1);

    BalancingSession *session = _backend->researches()->create(1);
    session->measure(1);
    _backend->measurement()->cancel();
    QVERIFY(!session->busy());
    QCOMPARE(_backend->measurement()->deviceState(), 1);
    ScriptedDevice::last->feed(0.2);
    QTest::qWait(400);
    QCOMPARE(errors(), QStringList());
    QVERIFY(!session->values().contains("step1_vibration_a0"));
}

void tst_backend_measurement::disconnectDuringRun()
{
    connectScripted();
    BalancingSession *session = _backend->researches()->create(1);
    session->measure(1);
    _backend->measurement()->disconnectDevice();
    QVERIFY(!session->busy());
    QCOMPARE(_backend->measurement()->deviceState(), 0);
    QCOMPARE(ScriptedDevice::alive, 0);
    QTest::qWait(400);
    QCOMPARE(errors(), QStringList());
}

void tst_backend_measurement::connectWithoutDriver()
{
    for (const QVariant &name : { QVariant(), QVariant("") }) {
        _errors->clear();
        QSettings store = testsupport::TempSettings::store();
        if (name.isValid())
            store.setValue("device_name", name);
        else
            store.remove("device_name");
        store.sync();
        _backend->settings()->setValue("device_id", "x"); // picks up the change
        _backend->measurement()->connectDevice();
        QCOMPARE(errors(), QStringList { "Выберите драйвер прибора в настройках." });
        QCOMPARE(ScriptedDevice::alive, 0);
    }
}

void tst_backend_measurement::virtualRotorEndToEnd()
{
    if (!_backend->measurement()->drivers().contains("virtual-rotor"))
        QSKIP("the virtual-rotor driver description is not installed beside the tests");
    _backend->measurement()->setTimeoutForTesting(20000);
    _backend->settings()->setValue("device_name", "virtual-rotor");
    _backend->measurement()->connectDevice();
    QTRY_COMPARE(_backend->measurement()->deviceState(), 1);
    BalancingSession *session = _backend->researches()->create(1);
    session->setValue("start_speed", 3000);
    // An instrument the operator named stays named.
    session->setValue("job_instrument", "Виброметр ВК-5");
    session->measure(1);
    QVERIFY(session->busy());
    QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 15000);
    QCOMPARE(session->values().value("job_instrument"), QVariant("Виброметр ВК-5"));
    QCOMPARE(errors(), QStringList());
    QCOMPARE(session->values().value("step1_vibration_a0"), QVariant(2.5));
    QTRY_COMPARE(_backend->measurement()->deviceState(), 1);
}

QTEST_GUILESS_MAIN(tst_backend_measurement)
#include "tst_backend_measurement.moc"
