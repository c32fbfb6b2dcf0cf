// A run the run checks refuse, through the real backend: nothing is stored until the operator
// chooses; dropped it leaves the research as it was, kept it is stored with step<n>_doubtful,
// which the page's text, the CSV, the verdict and a saved project carry, and which a reading
// typed over it clears.

#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "SignalRenderer.h"
#include "devices/DriverManager.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::SignalRenderer;
using testsupport::SignalTruth;

class tst_refused_runs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dropOrKeepAsDoubtful();

private:
    bool connectAndMeasure(BalancingSession *session, int operation);

    std::unique_ptr<testsupport::TempSettings> _settings;
    std::unique_ptr<QTemporaryDir> _work;
    std::unique_ptr<BalancerBackend> _backend;
};

void tst_refused_runs::init()
{
    _settings = std::make_unique<testsupport::TempSettings>();
    _work = std::make_unique<QTemporaryDir>();
    // A mark seen twice per turn, the second reflection at 150°.
    SignalTruth t;
    t.sampleRate = 25600.0;
    t.seconds = 11.0;
    t.speed.hz = 50.0;
    SignalTruth::Vibration a;
    a.orders = { { 1, 0.05, 60.0 } };
    a.noiseRms = 0.0003;
    t.vibration = { a, a };
    t.tacho.amplitude = 5.0;
    t.tacho.rampSamples = 2.0;
    t.tacho.secondDegrees = 150.0;
    t.tacho.secondHeight = 1.0;
    const QString file = _work->filePath("double.wav");
    QVERIFY(SignalRenderer(t).writeRecording(file, "SINGLE_PHASE_STEP_1", {}));
    velkord::devices::DriverManager::addBuiltinDriver(QJsonObject {
        { "name", "double-mark" }, { "kind", "recording" }, { "file", file }, { "time_scale", 0 } });
    _backend = std::make_unique<BalancerBackend>();
    _backend->settings()->setValue("device_name", "double-mark");
    for (const char *key : { "device_tacho_sens", "device_pointA_sens", "device_pointB_sens" })
        _backend->settings()->setValue(key, 1.0);
    _backend->settings()->setValue("device_tacho_port", 0);
    _backend->settings()->setValue("device_pointA_port", 1);
    _backend->settings()->setValue("device_pointB_port", 2);
}

void tst_refused_runs::cleanup()
{
    _backend.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    velkord::devices::DriverManager::clearBuiltinDrivers();
    _work.reset();
    _settings.reset();
}

bool tst_refused_runs::connectAndMeasure(BalancingSession *session, int operation)
{
    _backend->measurement()->connectDevice();
    if (!QTest::qWaitFor([this] { return _backend->measurement()->deviceState() == 1; }, 5000))
        return false;
    session->measure(operation);
    return QTest::qWaitFor(
        [this, session] { return !session->busy() && !_backend->measurement()->refusedRun().isEmpty(); }, 30000);
}

void tst_refused_runs::dropOrKeepAsDoubtful()
{
    QSignalSpy errors(_backend.get(), &BalancerBackend::error);
    const int index = _backend->researches()->indexOf(_backend->researches()->create(1));
    BalancingSession *session = _backend->sessionList().at(index);
    for (const auto &[key, value] : std::initializer_list<std::pair<const char *, QVariant>> {
             { "start_speed", 3000 }, { "start_tacho", 2.5 }, { "start_vibr_sign", 0 },
             { "start_rms", 0.0001 } })
        QVERIFY(session->setValue(key, value));
    const QJsonObject before = session->valuesObject();

    // Refused: nothing stored, the causes named with what to do.
    QVERIFY(connectAndMeasure(session, 1));
    const QVariantMap refused = _backend->measurement()->refusedRun();
    QCOMPARE(refused.value("operation").toInt(), 1);
    const QVariantList causes = refused.value("causes").toList();
    QVERIFY(!causes.isEmpty());
    QCOMPARE(causes.first().toMap().value("cause").toString(), QStringLiteral("marks_doubled"));
    QVERIFY(!causes.first().toMap().value("advice").toString().isEmpty());
    QCOMPARE(session->valuesObject(), before);
    QVERIFY(errors.last().first().toString().startsWith("Измерение не сохранено"));

    // Dropped: the research stays as it was.
    _backend->measurement()->dropRefusedRun();
    QVERIFY(_backend->measurement()->refusedRun().isEmpty());
    QCOMPARE(session->valuesObject(), before);

    // Kept: stored, and marked doubtful with its causes.
    QTRY_COMPARE(_backend->measurement()->deviceState(), 0); // the recording played to its end
    QVERIFY(connectAndMeasure(session, 1));
    QVERIFY(_backend->measurement()->keepRefusedRun());
    QVERIFY(_backend->measurement()->refusedRun().isEmpty());
    const QJsonObject values = session->valuesObject();
    QVERIFY(values.value("step1_vibration_a0").isDouble());
    QCOMPARE(values.value("step1_doubtful").toArray(), QJsonArray { "marks_doubled" });
    QCOMPARE(session->doubtfulText(1), QStringLiteral("лишние импульсы тахометра"));
    QVERIFY(!values.contains("step1_recording") || values.value("step1_recording").isString());

    // The CSV carries the mark; the verdict counts the step as doubtful.
    const QString csv = _work->filePath("runs.csv");
    QVERIFY(_backend->reports()->exportRuns(_backend->researches()->at(index), QUrl::fromLocalFile(csv)));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY2(text.contains("Сомнительно") && text.contains("лишние импульсы тахометра"),
        qPrintable(text));
    const QVariantMap verdict
        = _backend->tools()->verdict(session->values(), session->mode());
    QCOMPARE(verdict.value("doubtfulSteps").toList(), QVariantList { 1 });

    // A saved project opens with the mark.
    const QString project = _work->filePath("job.json");
    QVERIFY(_backend->researches()->save(_backend->researches()->at(index), QUrl::fromLocalFile(project)));
    const int opened = _backend->researches()->indexOf(_backend->researches()->open(QUrl::fromLocalFile(project)));
    QVERIFY(opened >= 0);
    QCOMPARE(_backend->sessionList().at(opened)->doubtfulText(1),
        QStringLiteral("лишние импульсы тахометра"));

    // A reading typed over it is the operator's: no longer doubtful.
    QVERIFY(session->setValue("step1_vibration_a0", 1.0));
    const QJsonValue cleared = session->valuesObject().value("step1_doubtful");
    QVERIFY(cleared.isUndefined() || cleared.isNull());
    QVERIFY(session->doubtfulText(1).isEmpty());
}

QTEST_MAIN(tst_refused_runs)
#include "tst_refused_runs.moc"
