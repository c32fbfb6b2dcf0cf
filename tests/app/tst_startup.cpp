// Starts the real program: command-line rules, exit codes, identity, first-start settings.
#include "testsupport.h"

#include <QProcess>
#include <QtTest>

// Runs the built program as a child process on small QML documents and judges it from outside, by
// exit code, console output, the files it writes and the settings it stores. A test writes its
// document into a temporary folder, starts the program there and looks for a marker line such as
// "PROBE" or "OLD" that the document logs before it quits. Settings go to a temporary folder too,
// which the child finds through its environment. Both folders must exist before a document is
// written or the program started, so they are made anew for each test and each data row.
class tst_startup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Qt Test calls this after a failed check as well, so no folder outlives its test.
    void cleanup();
    void documentFromCommandLine_data();
    void documentFromCommandLine();
    void builtInDocumentLoads();
    void oldStyleDocumentRuns();
    void freshAccountHoldsDefaults();
    void toolChosenAsThePageIsFirstShown_data();
    void toolChosenAsThePageIsFirstShown();

private:
    // The exit code stays -1 when the program had to be killed or could not be started, which
    // keeps both cases apart from the codes 0 and 1 the tests expect.
    struct Run
    {
        int exitCode = -1;
        QString output;
    };
    // Blocks until the program ends or msecs have passed. Relative paths in args are resolved by
    // the child against workDir, not against the folder the test runs in.
    Run run(const QStringList &args, const QString &workDir, int msecs = 20000);
    QString writeDoc(const QString &path, const QString &body);

    std::unique_ptr<testsupport::TempSettings> _settings;
    std::unique_ptr<QTemporaryDir> _dir;
};

void tst_startup::init()
{
    _settings = std::make_unique<testsupport::TempSettings>();
    _dir = std::make_unique<QTemporaryDir>();
}

void tst_startup::cleanup()
{
    _dir.reset();
    _settings.reset();
}

tst_startup::Run tst_startup::run(const QStringList &args, const QString &workDir, int msecs)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    // QML's console.log goes to standard error by default, while readAll() reads standard output;
    // without merging, the marker lines would be missed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Starts from the full system environment, since a bare one would lose things like library
    // paths; only the two entries below are replaced.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", _settings->path());
    process.setProcessEnvironment(env);
    process.start(testsupport::binDir() + "/velkord_balancer", args);
    // False means a timeout or a failed start. After the kill a second wait lets the process end,
    // so the output gathered so far can be read and no running process is destroyed.
    if (!process.waitForFinished(msecs)) {
        process.kill();
        process.waitForFinished();
        return { -1, QString::fromLocal8Bit(process.readAll()) };
    }
    return { process.exitCode(), QString::fromLocal8Bit(process.readAll()) };
}

// A document that prints what it sees of the program and quits.
QString tst_startup::writeDoc(const QString &path, const QString &body)
{
    const QString full = _dir->filePath(path);
    // QFile creates no folders, so "docs/probe.qml" needs "docs" made first.
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write document");
    // The bytes reach the disk when file closes at the end of this function, before any caller
    // starts the program.
    file.write(body.toUtf8());
    return full;
}

// The tag put in for %1 tells which document spoke. If balancer were undefined, reading its
// sessions would throw, and neither the line nor Qt.exit(0) would be reached.
static const char *probeDoc = R"(import QtQuick
Item {
    Component.onCompleted: {
        console.log("PROBE %1 " + Qt.application.displayName + " " + Qt.application.version
                    + " " + (typeof balancer) + " " + balancer.sessions.length)
        Qt.exit(0)
    }
}
)";

void tst_startup::documentFromCommandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("workSubdir");
    QTest::addColumn<int>("exitCode");
    // An empty probe means that no document may have run at all.
    QTest::addColumn<QString>("probe");
    QTest::newRow("relative path from the working directory")
        << QStringList { "docs/probe.qml" } << "" << 0 << "PROBE rel";
    QTest::newRow("relative path from a subfolder")
        << QStringList { "probe.qml" } << "docs" << 0 << "PROBE rel";
    // The second document is one that fails with exit code 1 when given alone, so a 0 here shows
    // it was left out.
    QTest::newRow("only the first path is used")
        << QStringList { "docs/probe.qml", "docs/broken.qml" } << "" << 0 << "PROBE rel";
    QTest::newRow("missing file") << QStringList { "docs/none.qml" } << "" << 1 << "";
    QTest::newRow("document with errors") << QStringList { "docs/broken.qml" } << "" << 1 << "";
}

void tst_startup::documentFromCommandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, workSubdir);
    QFETCH(int, exitCode);
    QFETCH(QString, probe);
    // Both documents are written for every row, which also creates the "docs" folder that one row
    // uses as its working directory.
    writeDoc("docs/probe.qml", QString::fromLatin1(probeDoc).arg("rel"));
    writeDoc("docs/broken.qml", "import QtQuick\nItem { width: }\n");
    const Run result = run(args, _dir->filePath(workSubdir));
    QCOMPARE(result.exitCode, exitCode);
    // The display name itself ends in the version, so the version is expected twice, followed by
    // the type of balancer and its zero open sessions.
    if (!probe.isEmpty())
        QVERIFY2(
            result.output.contains(probe + " Velkor Balancer 0.1.0-build-3 0.1.0-build-3 object 0"),
            qPrintable(result.output));
    else
        QVERIFY2(!result.output.contains("PROBE"), qPrintable(result.output));
}

// A document written for the object "balancer" alone (no import of the module, researches by
// their tab index) still does a job's whole round through it: a research typed, saved, closed,
// opened again, reported as PDF and CSV, a setting stored and a bad one refused with its message.
static const char *oldStyleDoc = R"(import QtQuick
Item {
    property var messages: []
    Connections {
        target: balancer
        function onError(message) { messages.push(message) }
    }
    Component.onCompleted: {
        const dir = "file://%1/"
        const steps = []
        const index = balancer.createSession(1)
        steps.push(index === 0 && balancer.sessions.length === 1)
        steps.push(balancer.sessions[index].setValue("start_speed", 3000))
        steps.push(balancer.saveSession(index, dir + "job.json"))
        steps.push(balancer.indexOfFile(dir + "job.json") === 0)
        steps.push(balancer.closeSession(0) && balancer.sessions.length === 0)
        const opened = balancer.loadSession(dir + "job.json")
        steps.push(opened === 0 && balancer.sessions[opened].values.start_speed === 3000)
        steps.push(balancer.sessionModel.count === 1)
        steps.push(balancer.saveReport(opened, dir + "job.pdf"))
        steps.push(balancer.exportRuns(opened, dir + "job.csv"))
        steps.push(balancer.setSetting("device_tacho_port", 3)
                   && balancer.setting("device_tacho_port") == 3)
        steps.push(!balancer.setSetting("language", "xx") && messages.length === 1)
        steps.push(balancer.deviceState === 0 && balancer.deviceAvailable
                   && balancer.drivers.length > 0 && balancer.units.vibration.length > 0
                   && typeof balancer.tools.drill === "function" && balancer.language === "ru")
        console.log("OLD " + steps.map(ok => ok ? 1 : 0).join(""))
        Qt.exit(0)
    }
}
)";

void tst_startup::oldStyleDocumentRuns()
{
    const QString doc = writeDoc("old.qml", QString::fromLatin1(oldStyleDoc).arg(_dir->path()));
    const Run result = run({ doc }, _dir->path());
    QCOMPARE(result.exitCode, 0);
    // One digit per step, twelve in all: "110111111111" would mean that only the third step,
    // saving, failed. The eleventh also needs exactly one error message so far, so an error raised
    // by an earlier step shows up there.
    QVERIFY2(result.output.contains("OLD 111111111111"), qPrintable(result.output));
    QFile pdf(_dir->filePath("job.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(QFileInfo(_dir->filePath("job.csv")).size() > 0);
}

// Success here means still running, the opposite of what run() waits for, so the process is
// handled directly.
void tst_startup::builtInDocumentLoads()
{
    // Without arguments the built-in window comes up and runs until closed.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", _settings->path());
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(_dir->path());
    process.start(testsupport::binDir() + "/velkord_balancer", {});
    // Needed before the next check: waitForFinished() also returns false for a program that never
    // started, and that would pass as "still running".
    QVERIFY(process.waitForStarted());
    QVERIFY2(!process.waitForFinished(1500), qPrintable(QString::fromLocal8Bit(process.readAll())));
    process.kill();
    process.waitForFinished();
}

void tst_startup::freshAccountHoldsDefaults()
{
    writeDoc("probe.qml", QString::fromLatin1(probeDoc).arg("defaults"));
    QCOMPARE(run({ "probe.qml" }, _dir->path()).exitCode, 0);
    // Opened after the program has ended, so it reads what that run left behind.
    QSettings store = testsupport::TempSettings::store();
    const QStringList expected { "device_pointA_port", "device_pointA_sens", "device_pointB_port",
        "device_pointB_sens", "device_tacho_port", "device_tacho_sens" };
    // Presence is checked before the values, because toInt() of a missing key gives 0, the very
    // default expected for the tacho port.
    for (const QString &key : expected)
        QVERIFY2(store.contains(key), qPrintable(key));
    QCOMPARE(store.value("device_tacho_port").toInt(), 0);
    QCOMPARE(store.value("device_pointB_port").toInt(), 2);
    QCOMPARE(store.value("device_pointA_sens").toDouble(), 1.0);
    QVERIFY(!store.contains("device_name"));
    // The controller publishes the installed drivers at every start.
    QVERIFY(store.value("device_drivers").toString().split(',').contains("virtual-rotor"));
}

// A document opens the window, shows a research's correction page for the first time and
// chooses a tool of the correction toolkit in the same turn of the event loop: the tool's fields
// are rebuilt while the new page lays itself out. The window draws a few frames and shows the
// tool's own fields. (Qt 6.4's grid layout read a field the toolkit had just freed there and the
// program crashed; seen only in the program itself, not under the QML test runner.)
void tst_startup::toolChosenAsThePageIsFirstShown_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("fields");
    // The names stand in alphabetical order because the document sorts them before joining.
    QTest::newRow("stock") << "stock" << "tools_first_angle,tools_hole_max_mass,tools_positions";
    QTest::newRow("two angles") << "angles" << "tools_angle_1,tools_angle_2";
}

void tst_startup::toolChosenAsThePageIsFirstShown()
{
    QFETCH(QString, tool);
    QFETCH(QString, fields);
    // The window property is set last, so frames are counted only once the tool has been chosen.
    // On the fifth frame fieldsOf walks the toolkit's item tree and collects the keys of visible
    // input fields. If no frames came, Qt.exit would never be called and run() would give -1 after
    // its 20 seconds.
    static const char *doc = R"(import QtQuick
Item {
    property var window: null
    property int frames: 0
    function fieldsOf(item, found) {
        if (item.fieldKey !== undefined && item.input !== undefined && item.visible)
            found.push(item.fieldKey)
        for (let i = 0; i < item.children.length; ++i)
            fieldsOf(item.children[i], found)
        return found
    }
    Connections {
        target: window
        function onFrameSwapped() {
            if (++frames !== 5)
                return
            const kit = window.researchView(window.selected).toolkit
            console.log("FIELDS " + fieldsOf(kit, []).sort().join(","))
            Qt.exit(0)
        }
    }
    Component.onCompleted: {
        const w = Qt.createComponent("qrc:/qt/qml/Velkord/Main.qml").createObject(null, { width: 1440, height: 960 })
        w.createResearch(1)
        const s = w.currentSession
        const v = { start_speed: 3000, start_radius_weigth: 100, start_rotor_mass: 100,
                    step1_vibration_a0: 10, step1_phase_a0: 0, step2_input_mass: 10,
                    step2_input_angel: 0, step3_vibration_a1: 10, step3_phase_a1: 90 }
        for (const k in v)
            s.setValue(k, v[k])
        for (let step = 1; step <= 4; ++step)
            s.calculate(step)
        const view = w.researchView(w.selected)
        view.go(6)
        view.toolkit.tool = "%1"
        window = w
    }
}
)";
    writeDoc("tool.qml", QString::fromLatin1(doc).arg(tool));
    const Run r = run({ "tool.qml" }, _dir->path());
    // Only the tail of the output is shown, where the last messages before the program ended are
    // found.
    QVERIFY2(r.exitCode == 0, qPrintable(QString::number(r.exitCode) + "\n" + r.output.right(2000)));
    QVERIFY2(r.output.contains("FIELDS " + fields), qPrintable(r.output.right(2000)));
}

// The windows live in the child process, so the test itself needs no GUI application or display.
QTEST_GUILESS_MAIN(tst_startup)
#include "tst_startup.moc"
