// Faults during measurements, through the real backend, controller, script engine and a
// time-scaled virtual rotor: the device lost at random moments of a run, scripts that throw,
// loop, send nothing or send malformed data, settings holding text where numbers belong. Each
// ends with its message or state, no research stays busy, no value is lost, and no script
// engine or device object is left behind.
#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "external_scripts.h"
#include "live_objects.h"
#include "logfile.h"
#include "testsupport.h"
#include "script/ScriptEngine.h"
#include "devices/DriverManager.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString interrupted = QStringLiteral("Измерение прервано прибором.");
const QString noAnswer = QStringLiteral("Прибор не ответил за 20 секунд.");
// A device lost for a reason that mends itself is connected again by itself, and says so.
const QString reconnects = QStringLiteral(" Программа подключится сама, когда прибор появится.");
const QString lostText = QStringLiteral("Связь с прибором «fault-rotor» потеряна.");
const QString lostIdle = lostText + reconnects;
const QString lost = QStringLiteral("Прибор отключён во время измерения. ") + lostText;
// A measurement asked for while the device is being connected again.
const QString waiting = QStringLiteral("Прибор пока не подключён. ") + lostIdle;

// A measurement as the scripts make one: RMS of point A over the interval, sent once.
const QByteArray measuring = R"(velkor.log.info("start", "SINGLE_PHASE_STEP_1");
var a = velkor.add_value_rms(velkor.analog_inputs[1], { time: 0.1 });
velkor.diagnostic.interval = 0.4;
function diagnose() {
    velkor.sendData({ research_data: { step1_vibration_a0: a.value, step1_rms_a0: a.value } });
    velkor.diagnostic.stop();
}
)";

} // namespace

class tst_measurement_faults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void scriptFaults_data();
    void scriptFaults();
    void deviceLostAtRandomMoments();
    void deviceFailsToStart();
    void settingsHoldText_data();
    void settingsHoldText();
    void rotationAboveTheChain();
    void logKeepsToWhatTheRunUsed();
    void externalScriptsShareNothing_data();
    void externalScriptsShareNothing();

private:
    void makeBackend(const QJsonObject &rotor, bool externalScripts = true);
    void connectRotor();
    BalancingSession *research(int mode);
    QStringList errors() const;
    void checkNothingLeft();

    QJsonObject _description;
    std::unique_ptr<testsupport::TempSettings> _settings;
    std::unique_ptr<QTemporaryDir> _work;
    std::unique_ptr<BalancerBackend> _backend;
    std::unique_ptr<QSignalSpy> _errors;
    testsupport::ExternalScripts _scripts;
};

void tst_measurement_faults::initTestCase()
{
    testsupport::LiveObjects::install();
    QFile file(testsupport::sourceDir() + "/acquisition/drivers/virtual-rotor/virtual-rotor.json");
    QVERIFY(file.open(QIODevice::ReadOnly));
    _description = QJsonDocument::fromJson(file.readAll()).object();
    QVERIFY(!_description.isEmpty());
    // Fast and light: 40 device seconds per second, a lower sample rate.
    _description["name"] = "fault-rotor";
    _description["kind"] = "virtual-rotor";
    _description["time_scale"] = 40;
    _description["sample_rate"] = 4096;
    _scripts.write("SINGLE_PHASE", 1, measuring);
}

void tst_measurement_faults::cleanupTestCase()
{
    _scripts.removeAll();
    velkord::devices::DriverManager::clearBuiltinDrivers();
}

void tst_measurement_faults::init()
{
    _settings = std::make_unique<testsupport::TempSettings>();
    _work = std::make_unique<QTemporaryDir>();
    QDir::setCurrent(_work->path());
}

void tst_measurement_faults::cleanup()
{
    _errors.reset();
    _backend.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    checkNothingLeft();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    _work.reset();
    _settings.reset();
}

void tst_measurement_faults::checkNothingLeft()
{
    QCOMPARE(testsupport::LiveObjects::count("velkord::script::DeviceScriptEngine"), 0);
    QCOMPARE(testsupport::LiveObjects::count("velkord::devices::HardwareDevice"), 0);
    QCOMPARE(testsupport::LiveObjects::count("QJSEngine"), 0);
}

void tst_measurement_faults::makeBackend(const QJsonObject &rotor, bool externalScripts)
{
    _errors.reset();
    _backend.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QJsonObject description = _description;
    for (auto it = rotor.constBegin(); it != rotor.constEnd(); ++it)
        description[it.key()] = it.value();
    velkord::devices::DriverManager::clearBuiltinDrivers();
    velkord::devices::DriverManager::addBuiltinDriver(description);
    {
        QSettings store = testsupport::TempSettings::store();
        store.setValue("device_name", "fault-rotor");
        store.setValue("device_use_external_scripts", externalScripts);
    }
    _backend = std::make_unique<BalancerBackend>();
    _backend->measurement()->setTimeoutForTesting(3000);
    _errors = std::make_unique<QSignalSpy>(_backend.get(), &BalancerBackend::error);
}

void tst_measurement_faults::connectRotor()
{
    _backend->measurement()->connectDevice();
    QTRY_COMPARE(_backend->measurement()->deviceState(), 1);
}

BalancingSession *tst_measurement_faults::research(int mode)
{
    BalancingSession *session = _backend->researches()->create(mode);
    session->setValue("start_speed", 3000);
    session->setValue("step1_vibration_a0", 7.5); // typed earlier: a failed run must keep it
    return session;
}

QStringList tst_measurement_faults::errors() const
{
    QStringList list;
    for (const QList<QVariant> &args : *_errors)
        list << args.at(0).toString();
    return list;
}

void tst_measurement_faults::scriptFaults_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("message"); // the message begins with this
    QTest::addColumn<QVariantMap>("stored"); // values the run stores, on top of the old ones

    const auto inDiagnose = [](const QByteArray &body) {
        return "velkor.diagnostic.interval = 0.2;\nfunction diagnose() {\n" + body + "\n}\n";
    };
    const auto hostile = [](const char *name) {
        QFile file(testsupport::sourceDir() + "/tests/reliability/hostile/" + name);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing fixture %s", name);
        return file.readAll();
    };
    const QString scriptError = QStringLiteral("Ошибка скрипта измерения: ");
    const QString hung = QStringLiteral("Скрипт измерения не ответил вовремя и был остановлен.");
    const QString noData = QStringLiteral("Скрипт измерения завершился, не передав результат.");
    const QString notSent
        = QStringLiteral("Измерение не сохранено: скрипт измерения не передал результат "
                         "(research_data).");
    const QString notStored = QStringLiteral("Измерение не сохранено: ");
    const QString tooDeep = scriptError
        + "TypeError: sendData: invalid object: nested deeper than 32 levels or an array longer "
          "than 1000000 (строка ";
    QTest::newRow("throws at the top level")
        << QByteArray("throw new Error(\"broken\");") << scriptError + "Error: broken (строка 1)"
        << QVariantMap();
    QTest::newRow("syntax error") << QByteArray("var x = ;")
                                  << scriptError
            + "SyntaxError: Expected token `numeric literal' "
              "(строка 1)" << QVariantMap();
    QTest::newRow("unknown function")
        << QByteArray("measureEverything();")
        << scriptError + "ReferenceError: measureEverything is not defined (строка 1)"
        << QVariantMap();
    QTest::newRow("unknown member of velkor")
        << QByteArray("velkor.add_value_peak(velkor.analog_inputs[1]);")
        << scriptError + "TypeError: Property 'add_value_peak'" << QVariantMap();
    QTest::newRow("bad filter parameter")
        << QByteArray("velkor.add_filter_iir(velkor.analog_inputs[1], { frequency: -5 });")
        << scriptError + "Error: filter_iir: filter width must be positive (строка 1)"
        << QVariantMap();
    QTest::newRow("no diagnose") << QByteArray("velkor.diagnostic.interval = 0.1;")
                                 << scriptError + "в нём нет функции diagnose()." << QVariantMap();
    QTest::newRow("throws in diagnose") << inDiagnose("throw new Error(\"late\");")
                                        << scriptError + "Error: late (строка 3)" << QVariantMap();
    QTest::newRow("throws null") << inDiagnose("throw null;")
                                 << scriptError + "Error: null (строка 3)" << QVariantMap();
    QTest::newRow("throws a number")
        << inDiagnose("throw 42;") << scriptError + "Error: 42 (строка 3)" << QVariantMap();
    QTest::newRow("endless recursion")
        << QByteArray("function f(n) { return f(n + 1) + 1; }\nf(0);")
        << scriptError + "RangeError: Maximum call stack size exceeded. (строка 1)"
        << QVariantMap();
    QTest::newRow("loops at the top level") << QByteArray("for (;;) {}") << hung << QVariantMap();
    QTest::newRow("loops in diagnose") << inDiagnose("while (true) {}") << hung << QVariantMap();
    QTest::newRow("loops in a getter")
        << inDiagnose("velkor.sendData({ research_data: { a: 1, get x() { for (;;) {} } } });")
        << hung << QVariantMap();
    QTest::newRow("throws in a getter")
        << inDiagnose("velkor.sendData({ research_data: { a: 1, get x() { throw 1; } } });")
        << scriptError + "Error: 1 (строка 3)" << QVariantMap();
    QTest::newRow("stops without data")
        << inDiagnose("velkor.diagnostic.stop();") << noData << QVariantMap();
    QTest::newRow("data after the stop")
        << inDiagnose("velkor.diagnostic.stop();\nvelkor.sendData({ research_data: { "
                      "step3_vibration_a1: 1 } });")
        << noData << QVariantMap();
    // The time-out message names the time configured (3 s here), not the program's 20 s.
    QTest::newRow("sends nothing, never stops")
        << QByteArray("velkor.log.info(\"x\", 1);") << "Прибор не ответил за 3 секунды."
        << QVariantMap();
    QTest::newRow("empty script") << QByteArray() << "Прибор не ответил за 3 секунды."
                                  << QVariantMap();
    QTest::newRow("sends a number")
        << inDiagnose("velkor.sendData(5);")
        << scriptError + "TypeError: sendData expects an object (строка 3)" << QVariantMap();
    QTest::newRow("sends an array")
        << inDiagnose("velkor.sendData([1, 2]);")
        << scriptError + "TypeError: sendData expects an object (строка 3)" << QVariantMap();
    QTest::newRow("sends null") << inDiagnose("velkor.sendData(null);")
                                << scriptError + "TypeError: sendData expects an object (строка 3)"
                                << QVariantMap();
    // Results of the wrong shape end the run with the reason and store nothing.
    QTest::newRow("research_data a number")
        << inDiagnose("velkor.sendData({ research_data: 5 });") << notSent << QVariantMap();
    QTest::newRow("research_data an array")
        << inDiagnose("velkor.sendData({ research_data: [1, 2] });") << notSent << QVariantMap();
    QTest::newRow("no research_data")
        << inDiagnose("velkor.sendData({ step3_vibration_a1: 1 });") << notSent << QVariantMap();
    QTest::newRow("two results, the first is taken") << inDiagnose(
        "velkor.sendData({ research_data: { step3_vibration_a1: 1 } });\n"
        "velkor.sendData({ research_data: { step3_vibration_a1: 2 } });\n"
        "velkor.diagnostic.stop();") << QString() << QVariantMap { { "step3_vibration_a1", 1.0 } };
    // A "script" of 1.1 MB (a log or a recording copied over it) is not evaluated.
    QTest::newRow("script of 1.1 MB")
        << QByteArray(1100 * 1024, '/') << "Скрипт измерения больше 1024 КБ: " << QVariantMap();
    // The hostile scripts of hostile/: crashes, hangs and wrong results once accepted.
    QTest::newRow("sendData 200 000 levels deep")
        << hostile("deep_send.js") << tooDeep << QVariantMap();
    QTest::newRow("logs an object 200 000 levels deep")
        << hostile("deep_log.js") << QString() << QVariantMap { { "step3_vibration_a1", 1.0 } };
    QTest::newRow("result 1100 levels deep")
        << hostile("nested_1100.js") << tooDeep << QVariantMap();
    QTest::newRow("100 000 000 harmonics")
        << hostile("many_harmonics.js")
        << scriptError + "TypeError: harms.add count must lie between 0 and 1000 (строка 6)"
        << QVariantMap();
    QTest::newRow("writes the start data")
        << hostile("overwrite_start.js")
        << notStored + "скрипт измерения шага 3 записал значение «start_speed» другого шага."
        << QVariantMap();
    QTest::newRow("reading not a number") << hostile("null_reading.js")
                                          << notStored
            + "значение «step3_vibration_a1» не получено: сигнал перегружен или слишком сильный "
              "шум." << QVariantMap();
    QTest::newRow("reading of 1e308")
        << hostile("huge_reading.js")
        << notStored + "значение «step3_vibration_a1» вне допустимых пределов (по модулю до 1e+06)."
        << QVariantMap();
    QTest::newRow("reading as text")
        << hostile("text_reading.js")
        << notStored + "значение «step3_vibration_a1» должно быть числом." << QVariantMap();
    QTest::newRow("no tachometer signal")
        << hostile("no_tacho.js") << "Нет сигнала тахометра: частота вращения не измерена."
        << QVariantMap();
    QTest::newRow("rotation above the spectrum")
        << hostile("above_spectrum.js")
        << "Частота вращения выше верхней частоты измерения (300 Гц)" << QVariantMap();
    // The script's own errors stay its own, whatever their text reads like: what a failure
    // means is the code the engine gave it.
    QTest::newRow("own error worded like the tachometer's")
        << QByteArray("throw new Error(\"must be positive (is the rotation frequency measured?)\");")
        << scriptError + "Error: must be positive (is the rotation frequency measured?) (строка 1)"
        << QVariantMap();
    QTest::newRow("own error worded like the spectrum's end")
        << QByteArray("throw new Error(\"lies above the spectrum's last line at 1 Hz\");")
        << scriptError + "Error: lies above the spectrum's last line at 1 Hz (строка 1)"
        << QVariantMap();
}

void tst_measurement_faults::scriptFaults()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, message);
    QFETCH(QVariantMap, stored);
    // Script calls that do not return are stopped after a second here (10 s in the program);
    // the short scripts of this test take a few milliseconds.
    const int limit = velkord::script::ScriptEngine::callTimeLimit();
    velkord::script::ScriptEngine::setCallTimeLimit(1000);
    const auto restore = qScopeGuard([limit] { velkord::script::ScriptEngine::setCallTimeLimit(limit); });
    _scripts.write("SINGLE_PHASE", 3, script);
    makeBackend({});
    connectRotor();
    BalancingSession *session = research(1);
    QVariantMap expected = session->values();
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        expected.insert(it.key(), it.value());
        // A reading stored without its uncertainty leaves none of the typed value behind.
        if (expected.contains(it.key() + "_u"))
            expected.insert(it.key() + "_u", QVariant());
    }

    QElapsedTimer clock;
    clock.start();
    session->measure(3);
    QVERIFY(session->busy() || !errors().isEmpty()); // a script not run fails at once
    QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 10000);
    QTRY_COMPARE(_backend->measurement()->deviceState(), 1);
    QTest::qWait(100); // nothing more arrives
    if (message.isEmpty())
        QCOMPARE(errors(), QStringList());
    else
        QVERIFY2(errors().size() == 1 && errors().first().startsWith(message),
            qPrintable(errors().join(" | ")));
    QVariantMap values = session->values();
    // A stored result names the recording of its run.
    if (!stored.isEmpty())
        QVERIFY(QFileInfo::exists(values.take("step3_recording").toString()));
    // ... and the instrument that measured it, the job's not being named.
    if (!stored.isEmpty())
        QCOMPARE(values.take("job_instrument").toString(), QString("fault-rotor"));
    QCOMPARE(values, expected);
    QCOMPARE(_backend->measurement()->deviceState(), 1);
    QVERIFY2(clock.elapsed() < 5000, "the fault was not noticed before the time-out");

    // Nothing is stuck: the next measurement runs and stores its result.
    _errors->clear();
    session->measure(1);
    QVERIFY(session->busy());
    QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 10000);
    QCOMPARE(errors(), QStringList());
    QVERIFY(session->values().value("step1_vibration_a0").toDouble() > 0.1);
    QVERIFY(session->values().value("step1_vibration_a0") != QVariant(7.5));
}

void tst_measurement_faults::deviceLostAtRandomMoments()
{
    // The connection drops after a random stretch of device time: before the run, during it,
    // or after its result. The built-in script of the step measures for about 9 s of device time
    // (the chain's settling, three blocks of 2 s).
    QRandomGenerator random(20261220);
    int stored = 0, lostDuring = 0, lostBefore = 0;
    for (int round = 0; round < 16; ++round) {
        const double loseAfter = 0.05 + random.generateDouble() * 11.0;
        makeBackend({ { "faults", QJsonObject { { "lose_after", loseAfter } } } }, false);
        _backend->measurement()->connectDevice();
        QTRY_VERIFY(_backend->measurement()->deviceState() == 1 || !errors().isEmpty());
        BalancingSession *session = research(1);
        const QVariantMap before = session->values();
        session->measure(1);
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(_backend->measurement()->deviceState(), 0, 5000); // lost in the end
        QTest::qWait(20);
        const QString what = QString("round %1, lost after %2 s: ").arg(round).arg(loseAfter)
            + errors().join(" | ");
        // Lost while no run was going (before the run or after its result): said once.
        QStringList during = errors();
        QVERIFY2(during.removeAll(lostIdle) == (errors().contains(lost) ? 0 : 1), qPrintable(what));
        if (during.isEmpty()) {
            ++stored;
            QVERIFY2(
                session->values().value("step1_vibration_a0").toDouble() > 0.1, qPrintable(what));
        } else {
            QVERIFY2(during == QStringList { lost } || during == QStringList { waiting },
                qPrintable(what));
            (during.first() == lost ? lostDuring : lostBefore)++;
            QVERIFY2(session->values() == before, qPrintable(what));
        }
        QVERIFY(!session->busy());
        _backend.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        checkNothingLeft();
    }
    qInfo("results stored %d, lost during the run %d, lost before it %d", stored, lostDuring,
        lostBefore);
    QVERIFY(stored > 0);
    QVERIFY(lostDuring > 0);
}

void tst_measurement_faults::deviceFailsToStart()
{
    makeBackend({ { "faults", QJsonObject { { "fail_to_start", true } } } });
    _backend->measurement()->connectDevice();
    QTest::qWait(100);
    QCOMPARE(_backend->measurement()->deviceState(), 0);
    BalancingSession *session = research(1);
    const QVariantMap before = session->values();
    session->measure(1);
    QVERIFY(!session->busy());
    const QString failed = QStringLiteral("Прибор «fault-rotor» не запустился.") + reconnects;
    QCOMPARE(errors(), (QStringList { failed, QStringLiteral("Прибор пока не подключён. ") + failed }));
    QCOMPARE(session->values(), before);
}

void tst_measurement_faults::settingsHoldText_data()
{
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<QString>("message");

    // What the store holds is reported at the connection, never read as 0 (port 0 is the
    // tachometer) or as a sensitivity of 1; the first fault is named.
    const QString port = QStringLiteral("В настройках: Неверный вход канала %1: «%2». Укажите "
                                        "целое число от 0 до 1023.");
    const QString sens = QStringLiteral("В настройках: Неверная чувствительность канала %1: «%2». "
                                        "Допустимо от 1e-09 до 1e+06.");
    QTest::newRow("sensitivities") << QVariantMap { { "device_tacho_sens", "abc" },
        { "device_pointA_sens", "1,5" }, { "device_pointB_sens", "" } }
                                   << sens.arg("тахометра", "abc");
    QTest::newRow("tacho port") << QVariantMap { { "device_tacho_port", "zero" } }
                                << port.arg("тахометра", "zero");
    QTest::newRow("point A port 1.5")
        << QVariantMap { { "device_pointA_port", "1.5" } } << port.arg("точки A", "1.5");
    QTest::newRow("point B port 2^31") << QVariantMap { { "device_pointB_port", "2147483648" } }
                                       << port.arg("точки B", "2147483648");
    QTest::newRow("sensitivity 1e-30")
        << QVariantMap { { "device_pointA_sens", 1e-30 } } << sens.arg("точки A", "1e-30");
    QTest::newRow("every channel") << QVariantMap { { "device_tacho_port", "x" },
        { "device_tacho_sens", "-" }, { "device_pointA_port", "y" },
        { "device_pointA_sens", "NaN" }, { "device_pointB_port", "z" },
        { "device_pointB_sens", "1e999" }, { "device_auto_start", "maybe" }, { "device_id", 17 } }
                                   << port.arg("тахометра", "x");
    // A whole number, but the rig has inputs 0 to 2 only.
    QTest::newRow("port beyond the device")
        << QVariantMap { { "device_pointB_port", 5 } }
        << QStringLiteral("У прибора «fault-rotor» входы от 0 до 2, а в настройках указан вход 5.");
}

void tst_measurement_faults::settingsHoldText()
{
    QFETCH(QVariantMap, settings);
    QFETCH(QString, message);
    {
        QSettings store = testsupport::TempSettings::store();
        for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
            store.setValue(it.key(), it.value());
    }
    makeBackend({});
    _backend->measurement()->connectDevice();
    QCOMPARE(errors(), QStringList { message });
    QCOMPARE(_backend->measurement()->deviceState(), 0);
    // The operator's editor refuses the same values; what the store holds stays as it is.
    _errors->clear();
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it) {
        if (it.key().endsWith("_port") || it.key().endsWith("_sens")) {
            const QVariant before = _backend->settings()->value(it.key());
            _backend->settings()->setValue(it.key(), it.value().toString() == "5" ? QVariant(5) : it.value());
            QCOMPARE(_backend->settings()->value(it.key()).toString(), before.toString());
        }
    }
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
        QCOMPARE(_backend->settings()->value(it.key()).toString(), it.value().toString());
}

void tst_measurement_faults::rotationAboveTheChain()
{
    // 20 000 rpm is 333 Hz; the built-in four-run script's chain ends at 300 Hz. Its 1x once read
    // as 0 with "no balancing needed".
    makeBackend({ { "nominal_rpm", 20000 } }, false);
    connectRotor();
    BalancingSession *session = research(0);
    session->setValue("start_speed", 20000);
    const QVariantMap before = session->values();
    session->measure(1);
    QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 10000);
    QCOMPARE(errors().size(), 1);
    QVERIFY2(
        errors().first().startsWith("Частота вращения выше верхней частоты измерения (300 Гц)"),
        qPrintable(errors().first()));
    QCOMPARE(session->values(), before);
}

void tst_measurement_faults::logKeepsToWhatTheRunUsed()
{
    // A research holding a spectrum of 200 000 lines (about 4 MB as JSON): every run once wrote
    // it whole into the log. The log now holds the run's scalar options, the result with its
    // long arrays counted, and stays small.
    makeBackend({}, false);
    connectRotor();
    BalancingSession *session = research(1);
    session->store().set_value("step1_spectrum", QVariantList(200000, 1.5));
    for (int run = 0; run < 3; ++run) {
        session->measure(1);
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 10000);
    }
    QCOMPARE(errors(), QStringList());
    QVERIFY2(QFileInfo("log.txt").size() < 64 * 1024,
        qPrintable(QString::number(QFileInfo("log.txt").size())));
    const QStringList log = testsupport::logMessages();
    const QStringList options = log.filter("INFO run options: ");
    QCOMPARE(options.size(), 3);
    QVERIFY(options.first().contains("\"start_speed\":3000"));
    QVERIFY(!options.first().contains("step1_spectrum"));
    QCOMPARE(log.filter("INFO gotDataFromEngine::data: {\"research_data\":{").size(), 3);
}

// An external measurement script plants a value on a built-in object no snapshot of the
// global object reaches; the next run's script reads it where a fresh engine has nothing:
// every external script runs in an engine of its own.
void tst_measurement_faults::externalScriptsShareNothing_data()
{
    QTest::addColumn<QByteArray>("object"); // an expression for the built-in object planted on
    QTest::newRow("the array iterator prototype")
        << QByteArray("Object.getPrototypeOf([][Symbol.iterator]())");
    QTest::newRow("%TypedArray%.prototype") << QByteArray("Object.getPrototypeOf(Int8Array.prototype)");
    QTest::newRow("the generator prototype")
        << QByteArray("Object.getPrototypeOf(function* () {}).prototype");
    QTest::newRow("the string iterator prototype")
        << QByteArray("Object.getPrototypeOf(''[Symbol.iterator]())");
    QTest::newRow("a global") << QByteArray("(function () { return this; })()");
}

void tst_measurement_faults::externalScriptsShareNothing()
{
    QFETCH(QByteArray, object);
    const auto script = [&object](int step) {
        return "var seen = " + object + ".planted;\n" + object
            + ".planted = 1100;\nvelkor.diagnostic.interval = 0.2;\nfunction diagnose() {\n"
              "  velkor.sendData({ research_data: { step"
            + QByteArray::number(step)
            + "_instab_freq: Number(seen) || 0 } });\n  velkor.diagnostic.stop();\n}\n";
    };
    _scripts.write("SINGLE_PHASE", 3, script(3));
    _scripts.write("SINGLE_PHASE", 5, script(5));
    makeBackend({});
    connectRotor();
    BalancingSession *session = research(1);
    for (int step : { 3, 5, 3 }) {
        session->measure(step);
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 10000);
        QTRY_COMPARE(_backend->measurement()->deviceState(), 1);
        QCOMPARE(errors(), QStringList());
        QCOMPARE(session->values().value(QString("step%1_instab_freq").arg(step)).toDouble(), 0.0);
    }
    _scripts.write("SINGLE_PHASE", 1, measuring);
}

QTEST_GUILESS_MAIN(tst_measurement_faults)
#include "tst_measurement_faults.moc"
