// The backend's parts: the research list, the meta-objects the scene and old documents call,
// the settings store.
#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "MachineLibrary.h"
#include "testsupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

class tst_backend_sessions : public QObject
{
    Q_OBJECT

private slots:
    void init() { _settings = std::make_unique<testsupport::TempSettings>(); }
    void cleanup() { _settings.reset(); }

    void metaObjectOrder_data();
    void metaObjectOrder();
    void compatibilityKeepsTheOldNames();
    void create_data();
    void create();
    void close();
    void newTitlesTellResearchesApart();
    void closeRefusals();
    void researchErrorsAreForwarded();
    void deviceProperties();

    void defaultsWrittenOnlyWhenAbsent_data();
    void defaultsWrittenOnlyWhenAbsent();
    void settingAndSetSetting();

    void singletonsAreThePublishedBackendsParts();

private:
    std::unique_ptr<testsupport::TempSettings> _settings;
};

// Each part in the declaration order of the conventions: signals, invokables, properties.
void tst_backend_sessions::metaObjectOrder_data()
{
    QTest::addColumn<const QMetaObject *>("meta");
    QTest::addColumn<QStringList>("methods");
    QTest::addColumn<QStringList>("properties");
    QTest::newRow("Researches") << &ResearchList::staticMetaObject
                                << QStringList { "countChanged()", "error(QString)",
                                       "added(BalancingSession*)",
                                       "saved(BalancingSession*,QString)", "at(int)",
                                       "indexOf(BalancingSession*)", "create(int)",
                                       "close(BalancingSession*)", "save(BalancingSession*,QUrl)",
                                       "open(QUrl)", "openedFrom(QUrl)" }
                                << QStringList { "count" };
    QTest::newRow("Measurement")
        << &Measurement::staticMetaObject
        << QStringList { "deviceChanged()", "error(QString)", "replayChanged()",
               "devicesScanned(int)", "progressChanged()", "refusedRunChanged()",
               "connectionNoticeChanged()", "connectDevice()", "disconnectDevice()",
               "scanDevices()", "cancel()", "measureFromRecording(BalancingSession*,int)",
               "recordingFile(BalancingSession*,int)", "recordingsSize()",
               "deleteRecordingsOlderThan(int)", "keepRefusedRun()", "dropRefusedRun()" }
        << QStringList { "drivers", "deviceState", "connectionNotice", "liveInput", "deviceSetup",
               "logFile", "progress", "replaying", "replayProgress", "recordingViewer",
               "recordingsFolder", "refusedRun" };
    QTest::newRow("Reports") << &Reports::staticMetaObject
                             << QStringList { "error(QString)", "save(BalancingSession*,QUrl)",
                                    "print(BalancingSession*)",
                                    "exportRuns(BalancingSession*,QUrl)" }
                             << QStringList {};
    QTest::newRow("Settings") << &ProgramSettings::staticMetaObject
                              << QStringList { "error(QString)", "languageAboutToChange()",
                                     "languageChanged()", "valueChanged(QString)",
                                     "value(QString,QVariant)", "value(QString)",
                                     "setValue(QString,QVariant)", "bounds(QString)" }
                              << QStringList { "language", "languages" };
}

void tst_backend_sessions::metaObjectOrder()
{
    QFETCH(const QMetaObject *, meta);
    QFETCH(QStringList, methods);
    QFETCH(QStringList, properties);
    QCOMPARE(testsupport::methodSignatures(*meta), methods);
    QCOMPARE(testsupport::propertyNames(*meta), properties);
}

// What documents written for "balancer" call is still there, with the signatures they call.
void tst_backend_sessions::compatibilityKeepsTheOldNames()
{
    const QMetaObject &mo = BalancerBackend::staticMetaObject;
    const QStringList methods = testsupport::methodSignatures(mo);
    for (const char *old : { "sessionsChanged()", "deviceChanged()", "error(QString)",
             "replayChanged()", "devicesScanned(int)", "languageChanged()",
             "measurementProgressChanged()", "refusedRunChanged()", "connectionNoticeChanged()",
             "createSession(int)", "closeSession(int)", "saveSession(int,QUrl)",
             "loadSession(QUrl)", "setting(QString,QVariant)", "setting(QString)",
             "setSetting(QString,QVariant)", "connectDevice()", "disconnectDevice()",
             "cancelMeasurement()", "measureFromRecording(QObject*,int)",
             "recordingFile(QObject*,int)", "recordingsFolder()", "recordingsSize()",
             "deleteRecordingsOlderThan(int)", "keepRefusedRun()", "dropRefusedRun()",
             "scanDevices()", "indexOfFile(QUrl)", "saveReport(int,QUrl)", "printReport(int)",
             "exportRuns(int,QUrl)", "settingBounds(QString)" })
        QVERIFY2(methods.contains(QLatin1String(old)), old);
    const QStringList properties = testsupport::propertyNames(mo);
    for (const char *old : { "sessions", "drivers", "deviceState", "deviceAvailable",
             "sessionModel", "replaying", "replayProgress", "recordingViewer", "tools", "units",
             "deviceSetup", "connectionNotice", "liveInput", "logFile", "language",
             "measurementProgress", "refusedRun" })
        QVERIFY2(properties.contains(QLatin1String(old)), old);
}

void tst_backend_sessions::create_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("made");
    QTest::newRow("0") << 0 << true;
    QTest::newRow("2") << 2 << true;
    QTest::newRow("3") << 3 << true;
    QTest::newRow("4") << 4 << false;
    QTest::newRow("-1") << -1 << false;
}

void tst_backend_sessions::create()
{
    QFETCH(int, mode);
    QFETCH(bool, made);
    BalancerBackend backend;
    ResearchList *list = backend.researches();
    QSignalSpy changed(list, &ResearchList::countChanged);
    QSignalSpy oldChanged(&backend, &BalancerBackend::sessionsChanged);
    QSignalSpy errors(&backend, &BalancerBackend::error);
    QVERIFY(list->create(1));
    BalancingSession *session = list->create(mode);
    QCOMPARE(bool(session), made);
    QCOMPARE(changed.count(), made ? 2 : 1);
    QCOMPARE(oldChanged.count(), changed.count());
    QCOMPARE(list->count(), made ? 2 : 1);
    QCOMPARE(backend.sessions().size(), list->count());
    QCOMPARE(errors.count(), 0);
    if (made) {
        QCOMPARE(session->mode(), mode);
        QCOMPARE(session->parent(), list);
        QCOMPARE(list->at(1), session);
        QCOMPARE(list->indexOf(session), 1);
        // The old object names it by its tab.
        QCOMPARE(backend.createSession(mode), 2);
    }
    QCOMPARE(list->at(-1), nullptr);
    QCOMPARE(list->at(list->count()), nullptr);
    QCOMPARE(list->indexOf(nullptr), -1);
}

void tst_backend_sessions::close()
{
    BalancerBackend backend;
    ResearchList *list = backend.researches();
    for (int mode : { 0, 1, 2 })
        list->create(mode);
    const QList<BalancingSession *> before = list->list();
    QPointer<BalancingSession> closed = before.at(1);
    QSignalSpy changed(list, &ResearchList::countChanged);
    QVERIFY(list->close(closed));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(list->list(), QList<BalancingSession *>({ before.at(0), before.at(2) }));
    QVERIFY(closed); // deleted later, from the event loop
    QVERIFY(!list->close(closed)); // no longer in the list
    QTRY_VERIFY(!closed);
    // The old object closes by tab.
    QVERIFY(backend.closeSession(1));
    QCOMPARE(list->list(), QList<BalancingSession *>({ before.at(0) }));
}

// New researches are named by method and the first number no open research of it uses; the
// list model follows every create and close row by row.
void tst_backend_sessions::newTitlesTellResearchesApart()
{
    BalancerBackend backend;
    ResearchList *list = backend.researches();
    QCOMPARE(backend.property("sessionModel").value<QObject *>(), list);
    QSignalSpy inserted(list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(list, &QAbstractItemModel::modelReset);
    for (int mode : { 1, 1, 0, 2 })
        list->create(mode);
    const auto titles = [list] {
        QStringList names;
        for (const BalancingSession *s : list->list())
            names << s->title();
        return names;
    };
    QCOMPARE(titles(),
        QStringList({ "Одна плоскость с фазой №1", "Одна плоскость с фазой №2",
            "Одна плоскость без фазы №1", "Две плоскости с фазой №1" }));
    QVERIFY(list->close(list->at(0)));
    list->create(1);
    QCOMPARE(titles().last(), QStringLiteral("Одна плоскость с фазой №1"));
    QCOMPARE(inserted.count(), 5);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 0);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(list->rowCount(), 4);
    const QModelIndex last = list->index(3, 0);
    QCOMPARE(list->data(last, list->roleNames().key("session")).value<BalancingSession *>(),
        list->at(3));
    // Nothing typed yet: a new research has nothing to lose.
    QVERIFY(!list->at(3)->modified());
}

void tst_backend_sessions::closeRefusals()
{
    BalancerBackend backend;
    ResearchList *list = backend.researches();
    list->create(0);
    list->create(1);
    QSignalSpy errors(list, &ResearchList::error);
    QVERIFY(!list->close(nullptr));
    QVERIFY(!backend.closeSession(-1));
    QVERIFY(!backend.closeSession(2));
    QCOMPARE(errors.count(), 0);

    list->at(0)->setBusy(true);
    QVERIFY(!list->close(list->at(0)));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(
        errors.at(0).at(0).toString(), QStringLiteral("Остановите измерение перед закрытием."));
    QVERIFY(list->close(list->at(1))); // another research closes during the measurement
    QCOMPARE(list->count(), 1);
}

// A research's message reaches the list's listeners and, through it, the old object's.
void tst_backend_sessions::researchErrorsAreForwarded()
{
    BalancerBackend backend;
    BalancingSession *session = backend.researches()->create(1);
    QSignalSpy listErrors(backend.researches(), &ResearchList::error);
    QSignalSpy errors(&backend, &BalancerBackend::error);
    QVERIFY(!session->setValue("note", -1));
    QCOMPARE(listErrors.count(), 1);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(
        errors.at(0).at(0).toString(), QStringLiteral("Введите конечное неотрицательное число."));
}

// The old object's deviceAvailable is an answer of its own: whether the program has a driver to
// connect at all, given again when the drivers change.
void tst_backend_sessions::deviceProperties()
{
    BalancerBackend backend;
    QCOMPARE(backend.measurement()->property("deviceState").toInt(), 0);
    QCOMPARE(backend.property("deviceState").toInt(), 0);
    QVERIFY(!backend.measurement()->drivers().isEmpty()); // the virtual rotor at least
    QCOMPARE(backend.property("deviceAvailable").toBool(), true);
    const QMetaProperty available
        = backend.metaObject()->property(backend.metaObject()->indexOfProperty("deviceAvailable"));
    QCOMPARE(available.notifySignal().name(), QByteArray("deviceChanged"));
}

void tst_backend_sessions::defaultsWrittenOnlyWhenAbsent_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("tacho port fresh") << "device_tacho_port" << QVariant() << QVariant(0);
    QTest::newRow("tacho sens fresh") << "device_tacho_sens" << QVariant() << QVariant(1.0);
    QTest::newRow("A port fresh") << "device_pointA_port" << QVariant() << QVariant(1);
    QTest::newRow("A sens fresh") << "device_pointA_sens" << QVariant() << QVariant(1.0);
    QTest::newRow("B port fresh") << "device_pointB_port" << QVariant() << QVariant(2);
    QTest::newRow("B sens fresh") << "device_pointB_sens" << QVariant() << QVariant(1.0);
    QTest::newRow("B port kept") << "device_pointB_port" << QVariant(5) << QVariant(5);
    QTest::newRow("text kept") << "device_tacho_port" << QVariant("abc") << QVariant("abc");
    QTest::newRow("empty kept") << "device_pointA_sens" << QVariant("") << QVariant("");
}

void tst_backend_sessions::defaultsWrittenOnlyWhenAbsent()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);
    if (stored.isValid()) {
        QSettings store = testsupport::TempSettings::store();
        store.setValue(key, stored);
    }
    {
        BalancerBackend backend;
    }
    QSettings store = testsupport::TempSettings::store();
    QCOMPARE(store.value(key).toString(), expected.toString());
    QVERIFY(!store.contains("device_name"));
    QVERIFY(!store.contains("device_id"));
    QVERIFY(!store.contains("device_auto_start"));
}

void tst_backend_sessions::settingAndSetSetting()
{
    BalancerBackend backend;
    ProgramSettings *settings = backend.settings();
    QCOMPARE(settings->value("device_name", QString()), QVariant(QString()));
    QVERIFY(!settings->value("never_written").isValid());
    QSignalSpy stored(settings, &ProgramSettings::valueChanged);
    QVERIFY(settings->setValue("device_auto_start", true));
    QCOMPARE(stored.count(), 1);
    // Synchronised at once: another store object sees it before the backend is gone.
    QSettings other = testsupport::TempSettings::store();
    QCOMPARE(other.value("device_auto_start").toBool(), true);
    QCOMPARE(backend.setting("device_auto_start", false).toBool(), true);
    // A value no reader could use is refused with its message and not stored.
    QSignalSpy errors(&backend, &BalancerBackend::error);
    QVERIFY(!backend.setSetting("language", "de"));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(stored.count(), 1);
    QVERIFY(!settings->value("language").isValid());
}

// The scene's singletons are the parts of the backend published to its engine as "balancer",
// one backend per engine, never parts of their own; an engine given none cannot make them.
void tst_backend_sessions::singletonsAreThePublishedBackendsParts()
{
    static const QByteArray document = R"(import QtQml
import Velkord
QtObject {
    readonly property QtObject backend: Balancer
    readonly property bool sameAsContext: Balancer === balancer
    readonly property QtObject researches: Researches
    readonly property QtObject measurement: Measurement
    readonly property QtObject reports: Reports
    readonly property QtObject settings: Settings
    readonly property QtObject units: Units
    readonly property QtObject tools: Tools
    readonly property QtObject library: Library
    readonly property int ready: DeviceState.Ready
    readonly property int modes: WorkflowTable.modeCount()
})";
    BalancerBackend first;
    BalancerBackend second;
    for (BalancerBackend *backend : { &first, &second }) {
        QQmlEngine engine;
        backend->publishTo(&engine);
        QQmlComponent component(&engine);
        component.setData(document, QUrl::fromLocalFile(QStringLiteral("singleton.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("backend").value<QObject *>(), backend);
        QVERIFY(object->property("sameAsContext").toBool());
        const std::pair<const char *, QObject *> parts[] = { { "researches", backend->researches() },
            { "measurement", backend->measurement() }, { "reports", backend->reports() },
            { "settings", backend->settings() }, { "units", backend->units() },
            { "tools", backend->tools() }, { "library", backend->library() } };
        for (const auto &[name, part] : parts) {
            QCOMPARE(object->property(name).value<QObject *>(), part);
            QCOMPARE(QQmlEngine::objectOwnership(part), QQmlEngine::CppOwnership);
        }
        QCOMPARE(object->property("ready").toInt(), int(velkord::device::Ready));
        QCOMPARE(object->property("modes").toInt(), 3);
        QCOMPARE(QQmlEngine::objectOwnership(backend), QQmlEngine::CppOwnership);
    }
    // Still alive after both engines are gone.
    QVERIFY(first.researches()->create(0));

    QQmlEngine bare;
    bare.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&bare);
    component.setData(
        "import QtQml\nimport Velkord\nQtObject { property QtObject researches: Researches }",
        QUrl::fromLocalFile(QStringLiteral("bare.qml")));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("\"Researches\" is not available"));
    std::unique_ptr<QObject> object(component.create());
    QVERIFY(!object || !object->property("researches").value<QObject *>());
}

QTEST_GUILESS_MAIN(tst_backend_sessions)
#include "tst_backend_sessions.moc"
