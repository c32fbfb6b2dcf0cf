// Files that are not what they claim: a FIFO, a link to /dev/zero, a folder or a file of
// hundreds of megabytes opened as a project or as a driver description; projects nested too
// deep or holding readings no machine gives; hostile rig descriptions (committed in
// hostile/descriptions/); descriptions that shadow each other. Each ends at once with one clear
// message, and nothing is read without end.
#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "logfile.h"
#include "testsupport.h"
#include "devices/description/DeviceDescription.h"
#include "devices/DriverManager.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using velkord::devices::DriverManager;

namespace {

// Opens every FIFO of the list for writing now and then, so that a reader blocked on one comes
// free (and the test fails instead of hanging); reports whether it ever had to.
class FifoRelease
{
public:
    explicit FifoRelease(QStringList paths)
        : _paths(std::move(paths))
        , _thread([this] {
            while (!_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                for (const QString &path : std::as_const(_paths)) {
                    const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        _released = true;
                        ::close(fd);
                    }
                }
            }
        })
    {
    }
    ~FifoRelease()
    {
        _stop = true;
        _thread.join();
    }
    bool released() const { return _released; }

private:
    QStringList _paths;
    std::atomic<bool> _stop { false };
    std::atomic<bool> _released { false };
    std::thread _thread;
};

QString makeFifo(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    if (::mkfifo(path.toLocal8Bit().constData(), 0600) != 0)
        qFatal("mkfifo failed");
    return path;
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray project(const QByteArray &researchData)
{
    return R"({"project_type": "single plane phase", "research_data": )" + researchData + "}";
}

} // namespace

class tst_open_faults : public QObject
{
    Q_OBJECT

private slots:
    void init() { _settings = std::make_unique<testsupport::TempSettings>(); }
    void cleanup()
    {
        velkord::devices::DriverManager::clearBuiltinDrivers();
        _settings.reset();
    }

    void projectNotARegularFile_data();
    void projectNotARegularFile();
    void projectNestedTooDeep();
    void readingsFromAFileAreBounded();
    void descriptionsNotRegularFiles();
    void hostileDescriptions_data();
    void hostileDescriptions();
    void connectionFailuresSayWhy_data();
    void connectionFailuresSayWhy();
    void shadowedDescriptionFiles();
    void logIsRotated();

private:
    std::unique_ptr<testsupport::TempSettings> _settings;
};

void tst_open_faults::projectNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    const QString notFile = QStringLiteral("Не удалось открыть проект: это не обычный файл.");
    QTest::newRow("FIFO") << "fifo" << notFile;
    QTest::newRow("link to /dev/zero") << "zero" << notFile;
    QTest::newRow("folder") << "folder" << notFile;
    // A sparse file: no disk is used, but reading it whole would take 200 MB.
    QTest::newRow("200 MB file") << "large"
                                 << QStringLiteral("Не удалось открыть проект: файл больше 64 МБ.");
}

void tst_open_faults::projectNotARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("project.json"));
    if (kind == QLatin1String("fifo"))
        makeFifo(dir, QStringLiteral("project.json"));
    else if (kind == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(200LL * 1024 * 1024));
    }
    BalancerBackend backend;
    QSignalSpy errors(&backend, &BalancerBackend::error);
    FifoRelease release({ path });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(backend.researches()->indexOf(backend.researches()->open(QUrl::fromLocalFile(path))), -1);
    QVERIFY2(clock.elapsed() < 2000, "the file was read");
    QVERIFY2(!release.released(), "the interface blocked on the FIFO");
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), message);
    QCOMPARE(backend.sessionList().size(), 0);
}

void tst_open_faults::projectNestedTooDeep()
{
    // 40 levels inside research_data: within what the JSON reader takes, beyond what a result
    // may hold (32), so that whatever opens can be saved and opened again.
    QByteArray deep = "1";
    for (int i = 0; i < 40; ++i)
        deep = "[" + deep + "]";
    BalancerBackend backend;
    QSignalSpy errors(&backend, &BalancerBackend::error);
    QCOMPARE(backend.researches()->indexOf(backend.researches()->openText(project(R"({"step1_nested": )" + deep + "}"))), -1);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(),
        QStringLiteral("Неверный формат проекта: значения вложены глубже 32 уровней."));
    // 30 levels open, and save and open again.
    deep = "1";
    for (int i = 0; i < 30; ++i)
        deep = "[" + deep + "]";
    const int index = backend.researches()->indexOf(backend.researches()->openText(project(R"({"step1_nested": )" + deep + "}")));
    QCOMPARE(index, 0);
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("again.json")));
    QVERIFY(backend.researches()->save(backend.researches()->at(index), url));
    // Opened again after closing it (a file already open only brings its tab forward).
    const QJsonObject saved = backend.sessionList().at(0)->valuesObject();
    QVERIFY(backend.researches()->close(backend.researches()->at(0)));
    QCOMPARE(backend.researches()->indexOf(backend.researches()->open(url)), 0);
    QCOMPARE(backend.sessionList().at(0)->valuesObject(), saved);
}

void tst_open_faults::readingsFromAFileAreBounded()
{
    // A reading of 1e308 in a file (the program never writes one): the calculation refuses
    // instead of storing NaN results.
    BalancerBackend backend;
    QSignalSpy errors(&backend, &BalancerBackend::error);
    const int index = backend.researches()->indexOf(backend.researches()->openText(project(R"({"start_speed": 3000,
        "start_radius_weigth": 100, "start_rotor_mass": 100, "step1_vibration_a0": 1e308,
        "step1_phase_a0": 0, "step2_input_mass": 10, "step2_input_angel": 0,
        "step3_vibration_a1": 12, "step3_phase_a1": 40})")));
    QCOMPARE(index, 0);
    BalancingSession *session = backend.sessionList().at(0);
    const QJsonObject before = session->valuesObject();
    QVERIFY(!session->calculate(3));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(),
        QStringLiteral("Расчёт невозможен: Значение «step1_vibration_a0» вне допустимых пределов "
                       "(по модулю до 1e+06)."));
    QCOMPARE(session->valuesObject(), before);
}

void tst_open_faults::descriptionsNotRegularFiles()
{
    QTemporaryDir dir;
    writeFile(
        dir.filePath(QStringLiteral("rig.json")), R"({"name": "rig", "kind": "virtual-rotor"})");
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("a-zero.json"))));
    const QString fifo = makeFifo(dir, QStringLiteral("b-fifo.json"));
    {
        QFile large(dir.filePath(QStringLiteral("c-large.json")));
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(200LL * 1024 * 1024));
    }
    FifoRelease release({ fifo });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(DriverManager(dir.path()).drivers(), QStringList { "rig" });
    QVERIFY2(clock.elapsed() < 2000, "a description was read without end");
    QVERIFY2(!release.released(), "reading the descriptions blocked on the FIFO");
}

void tst_open_faults::hostileDescriptions_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    const auto row = [](const char *file, const char *reason) {
        QTest::newRow(file) << QString::fromLatin1(file) << QString::fromUtf8(reason);
    };
    row("rate_1e12.json", "\"sample_rate\" must lie between 1000 and 1e+06");
    row("seed_1e300.json", "\"seed\" must lie between 0 and 9.0072e+15");
    row("time_scale_1e300.json", "\"time_scale\" must lie between 0.01 and 100000");
    row("time_scale_1e-300.json", "\"time_scale\" must lie between 0.01 and 100000");
    row("block_one_sample.json", "a block of \"block_seconds\" holds fewer than 16 samples");
    row("harmonic_order_1e9.json", "\"order\" must lie between 1 and 1000");
    row("noise_1e300.json", "\"noise\" must lie between 0 and 1e+06");
    row("rpm_1e300.json", "\"nominal_rpm\" must lie between 0.001 and 600000");
    row("sensitivity_1e-30.json", "a sensor sensitivity is not between 1e-6 and 1e6");
    row("lose_after_1e300.json", "\"lose_after\" must lie between 0 and 1e+09");
}

void tst_open_faults::hostileDescriptions()
{
    // Each once overflowed a conversion or looped without end on the interface thread; now the
    // driver refuses it with the member named, and the backend says so.
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QFile fixture(testsupport::sourceDir() + "/tests/reliability/hostile/descriptions/" + file);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QJsonObject description = QJsonDocument::fromJson(fixture.readAll()).object();
    QVERIFY(!description.isEmpty());
    velkord::devices::DriverManager::addBuiltinDriver(description);
    testsupport::TempSettings::store().setValue("device_name", "hostile-rig");
    BalancerBackend backend;
    QSignalSpy errors(&backend, &BalancerBackend::error);
    backend.measurement()->connectDevice();
    QCOMPARE(backend.measurement()->deviceState(), 0);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(),
        QStringLiteral("Драйвер отклонил описание прибора «hostile-rig» (built-in driver: %1).")
            .arg(reason));
}

void tst_open_faults::connectionFailuresSayWhy_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("state");
    QTest::newRow("unknown driver")
        << "no-such-rig"
        << QStringList { "Драйвер «no-such-rig» не найден: его описания нет в папке hw программы." }
        << 0;
    // A device that does not come up (or is not there) is connected again by itself, and says so.
    QTest::newRow("fails to start")
        << "failing-rig"
        << QStringList { "Прибор «failing-rig» не запустился. Программа подключится сама, когда "
                         "прибор появится." }
        << 0;
    // The driver's own account follows the reason (libsigrok has no such driver).
    QTest::newRow("scope of a driver libsigrok lacks")
        << "missing-scope"
        << QStringList { "Прибор «missing-scope»: Прибор не найден. В libsigrok нет драйвера "
                         "«no-such-scope». Программа подключится сама, когда прибор появится." }
        << 0;
    // A broken description read first no longer hides the working one of the same name; both
    // are named.
    QTest::newRow("broken description first")
        << "rig"
        << QStringList { "Драйвер отклонил описание прибора «rig» (built-in driver: "
                         "\"sample_rate\" is not a number); используется описание из built-in "
                         "driver." }
        << 1;
}

void tst_open_faults::connectionFailuresSayWhy()
{
    QFETCH(QString, driver);
    QFETCH(QStringList, messages);
    QFETCH(int, state);
    velkord::devices::DriverManager::addBuiltinDriver({ { "name", "failing-rig" }, { "kind", "virtual-rotor" },
        { "faults", QJsonObject { { "fail_to_start", true } } } });
    velkord::devices::DriverManager::addBuiltinDriver(
        { { "name", "rig" }, { "kind", "virtual-rotor" }, { "sample_rate", "x" } });
    velkord::devices::DriverManager::addBuiltinDriver({ { "name", "rig" }, { "kind", "virtual-rotor" } });
    velkord::devices::DriverManager::addBuiltinDriver({ { "name", "other-rig" }, { "kind", "virtual-rotor" } });
    velkord::devices::DriverManager::addBuiltinDriver({ { "name", "missing-scope" }, { "kind", "sigrok" },
        { "driver", "no-such-scope" }, { "channels", QJsonArray { "CH1", "CH2", "CH3" } } });
    velkord::devices::DriverManager::addBuiltinDriver(
        { { "name", "other-rig" }, { "kind", "virtual-rotor" }, { "seed", 2 } });
    testsupport::TempSettings::store().setValue("device_name", driver);
    BalancerBackend backend;
    QSignalSpy errors(&backend, &BalancerBackend::error);
    backend.measurement()->connectDevice();
    QTRY_COMPARE(backend.measurement()->deviceState(), state);
    // The message may follow the state (a libsigrok driver's failure comes from its thread):
    // awaited, then a moment for any message that should not come.
    QTRY_VERIFY(errors.size() >= messages.size());
    QTest::qWait(50);
    QStringList texts;
    for (const QList<QVariant> &args : errors)
        texts << args.at(0).toString();
    QCOMPARE(texts, messages);
}

void tst_open_faults::shadowedDescriptionFiles()
{
    // Files are read in name order and the first of a name is offered. A broken one first
    // leaves the device to the next; a working one first leaves the others listed, for the
    // connection's message.
    QTemporaryDir dir;
    writeFile(dir.filePath("a.json"), R"({"name": "rig", "kind": "virtual-rotor", "seed": -1})");
    writeFile(dir.filePath("b.json"), R"({"name": "rig", "kind": "virtual-rotor"})");
    writeFile(dir.filePath("c.json"), R"({"name": "rig", "kind": "virtual-rotor", "seed": 2})");
    DriverManager manager(dir.path());
    QCOMPARE(manager.drivers(), QStringList { "rig" });
    QCOMPARE(manager.origin("rig"), dir.filePath("a.json"));
    QCOMPARE(
        manager.shadowed("rig"), (QStringList { dir.filePath("b.json"), dir.filePath("c.json") }));
    auto *item = new velkord::devices::DeviceDescription;
    item->setDeviceName("rig");
    std::unique_ptr<velkord::devices::HardwareDevice> device(manager.createDevice(item));
    QVERIFY(device);
    QCOMPARE(manager.lastOrigin(), dir.filePath("b.json"));
    QCOMPARE(manager.lastRejections(),
        QStringList { dir.filePath("a.json") + ": \"seed\" must lie between 0 and 9.0072e+15" });
}

void tst_open_faults::logIsRotated()
{
    // A log past 1 MiB is kept as log.1.txt beside it and a new one begins; the two never grow
    // further. Both are in the user's data folder, never the working directory.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const QString log = velkord::device::logFilePath();
    const QString previous = QFileInfo(log).dir().filePath(QStringLiteral("log.1.txt"));
    QVERIFY(QDir().mkpath(QFileInfo(log).path()));
    const QByteArray old(1024 * 1024, 'x');
    writeFile(log, old);
    writeFile(previous, "the oldest log");
    {
        velkord::devices::DriverManager::addBuiltinDriver({ { "name", "rig" }, { "kind", "virtual-rotor" } });
        testsupport::TempSettings::store().setValue("device_name", "rig");
        BalancerBackend backend;
        backend.measurement()->connectDevice();
        QTRY_COMPARE(backend.measurement()->deviceState(), 1);
        backend.measurement()->disconnectDevice();
    }
    QFile rotated(previous);
    QVERIFY(rotated.open(QIODevice::ReadOnly));
    QCOMPARE(rotated.readAll(), old);
    const QStringList lines = testsupport::logMessages();
    QVERIFY(!lines.isEmpty());
    QVERIFY(lines.first().startsWith("INFO initDevice::statusChanged: "));
    QVERIFY(QFileInfo(log).size() < 4096);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {});
    QDir::setCurrent(QCoreApplication::applicationDirPath());
}

QTEST_GUILESS_MAIN(tst_open_faults)
#include "tst_open_faults.moc"
