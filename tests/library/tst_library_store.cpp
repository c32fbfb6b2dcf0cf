// The machine library's store, the same suite against an SQLite file and against a private
// PostgreSQL server: records in and out, jobs indexed again, coefficients combined by their
// covariance, migration of a stored version-1 library, refusals (newer, foreign, damaged,
// busy, wrong password), the server stopped in the middle of a write, a writer killed in the
// middle of one, and two programs writing the same library at once.

#include "LibraryStore.h"
#include "Schema.h"
#include "postgres_server.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

using namespace velkord::library;

namespace {

// Packs the settings into one command-line argument for a child program, so parent and child open
// the same library. Both engines' fields are written whatever the engine is. The keys must match
// those in fromJson, where a missing one reads back as an empty string or 0 without an error.
QJsonObject toJson(const LibrarySettings &s)
{
    return { { "engine", s.engine == Engine::Postgres ? "postgresql" : "sqlite" },
        { "path", s.path }, { "host", s.host }, { "port", s.port },
        { "database", s.database }, { "user", s.user }, { "passwordFile", s.passwordFile },
        { "busy", s.busyTimeoutMs } };
}

// Reverses toJson. An engine text other than "postgresql" gives SQLite, and text that is not a
// JSON object gives empty strings and zeros, so a malformed argument shows up later, when the
// store is opened.
LibrarySettings fromJson(const QByteArray &text)
{
    const QJsonObject o = QJsonDocument::fromJson(text).object();
    LibrarySettings s;
    s.engine = o.value("engine").toString() == "postgresql" ? Engine::Postgres : Engine::Sqlite;
    s.path = o.value("path").toString();
    s.host = o.value("host").toString();
    s.port = o.value("port").toInt();
    s.database = o.value("database").toString();
    s.user = o.value("user").toString();
    s.passwordFile = o.value("passwordFile").toString();
    s.busyTimeoutMs = o.value("busy").toInt();
    return s;
}

// A job of `runs` runs with `readings` readings each; the counts tell a whole job from a part.
Job bigJob(qint64 machine, qint64 condition, const QString &tag, int runs, int readings)
{
    // The uid stays unset here. A test that wants to replace a stored job copies that job's uid in
    // before saving.
    Job j;
    j.machineId = machine;
    j.conditionId = condition;
    j.projectFile = QStringLiteral("/jobs/%1.json").arg(tag);
    j.mode = 2;
    j.method = QStringLiteral("two planes");
    j.date = QDateTime::currentDateTimeUtc();
    j.engineer = tag;
    // Values follow from the indices so that a test can predict them. With 3 runs the kinds are
    // Initial, Trial, Trial, the indices 1, 2, 3 and the speeds 1000, 1001, 1002. Reading 1 of a
    // run has amplitude 1.0 + 1 = 2.0 and belongs to point 1 % 2 = 1.
    for (int r = 0; r < runs; ++r) {
        Run run;
        run.index = r + 1;
        run.kind = r == 0 ? RunKind::Initial : RunKind::Trial;
        run.speed = 1000 + r;
        run.weights.push_back({ 0, 10.0 + r, 0.0, true });
        for (int i = 0; i < readings; ++i)
            run.readings.push_back({ i % 2, 1.0 + i, 0.01, 10.0 * i, 1.0 });
        j.runs.push_back(run);
    }
    return j;
}

// The fixed uid is the meeting point between processes: a test saves this machine first, and the
// child finds it with machineByUid. The zero condition key is a placeholder that saveMachine
// replaces with the database's own.
Machine sharedMachine()
{
    Machine m;
    m.uid = QStringLiteral("shared-machine");
    m.name = QStringLiteral("Дымосос");
    m.ratedSpeed = 1000;
    m.planes = { { 0, 500, 0, 0, Rotation::Clockwise }, { 1, 500, 0, 0, Rotation::Clockwise } };
    m.points = { { 0, "A", "vertical", "accelerometer", 100, "mm/s" },
        { 1, "B", "vertical", "accelerometer", 100, "mm/s" } };
    m.conditions = { { 0, QStringLiteral("shared-condition"), "номинальный", 1000, 20, "", "" } };
    return m;
}

// Child programs the tests start: this same executable with --child <what> <settings> ...
int child(const QStringList &args)
{
    // The arguments are program, --child, what, settings, then numbers that depend on what. The
    // exit code tells the parent how it went: 0 done, 1 a write failed, 2 no library or no
    // machine, 3 no lock, 4 an unknown task.
    const QString what = args.value(2);
    LibraryStore store(fromJson(args.value(3).toUtf8()));
    // Standard output is the channel to the parent, which waits for lines on it. Each message ends
    // with Qt::endl because that also flushes; text left in the buffer would keep the parent
    // waiting.
    QTextStream out(stdout);
    const Status opened = store.open();
    if (!opened.ok()) {
        out << "open failed: " << opened.message << Qt::endl;
        return 2;
    }
    if (what == QLatin1String("hold")) {
        // Holds the SQLite write lock for the given time.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "hold");
        // A raw connection beside the store's own lets the transaction stay open for as long as
        // the test needs.
        db.setDatabaseName(store.settings().sqlitePath());
        db.open();
        QSqlQuery q(db);
        // IMMEDIATE takes the write lock at once. A plain BEGIN would put that off until the first
        // write.
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return 3;
        q.exec(QStringLiteral("INSERT INTO sites (uid, name) VALUES ('held', 'held')"));
        // Printed once the lock is held and not before, so a parent that has read this line knows
        // that other writers are now shut out.
        out << "held" << Qt::endl;
        QThread::msleep(args.value(4).toUInt());
        q.exec(QStringLiteral("COMMIT"));
        return 0;
    }
    const Result<Machine> m = store.machineByUid(QStringLiteral("shared-machine"));
    if (!m.ok()) {
        out << "no machine: " << m.status.message << Qt::endl;
        return 2;
    }
    // Keys are given out by the database, so the condition's key is read back instead of being
    // passed as an argument.
    const qint64 condition = m.value.conditions.value(0).id;
    if (what == QLatin1String("write")) {
        const int tag = args.value(4).toInt();
        const int count = args.value(5).toInt();
        for (int i = 0; i < count; ++i) {
            // The tag names writer and turn, for example "w2-6". The sizes 3 and 4 must agree with
            // what twoProcessesWriting passes to checkJobsWhole.
            Job job = bigJob(m.value.id, condition, QStringLiteral("w%1-%2").arg(tag).arg(i), 3, 4);
            // The job goes in first because each measurement below refers to job.id, which saving
            // fills in. The same status runs through both loops, so the first failure ends them
            // and is reported once after them.
            Status s = store.saveJob(job);
            for (int point = 0; s.ok() && point < 2; ++point) {
                for (int plane = 0; s.ok() && plane < 2; ++plane) {
                    Coefficient c;
                    c.machineId = m.value.id;
                    c.conditionId = condition;
                    c.point = point;
                    c.plane = plane;
                    // Writer 2 at i = 6 gives (2006, -6), the same for all four point and plane
                    // pairs. The variances are all 1, which makes the expected combination a plain
                    // mean.
                    c.re = tag * 1000 + i;
                    c.im = -i;
                    c.covRe = c.covIm = 1.0;
                    c.covReIm = 0.0;
                    c.measured = QDateTime::currentDateTimeUtc();
                    s = store.addCoefficientMeasurement(c, job.id);
                }
            }
            if (!s.ok()) {
                out << "write failed: " << s.message << Qt::endl;
                return 1;
            }
        }
        out << "done" << Qt::endl;
        return 0;
    }
    // Runs until a write fails or the parent kills it. A job of 5 runs with 200 readings each is
    // 1000 readings, large enough that a kill or a backup has a good chance of falling inside a
    // write.
    if (what == QLatin1String("endless")) {
        for (int i = 0;; ++i) {
            Job job = bigJob(m.value.id, condition, QStringLiteral("e%1").arg(i), 5, 200);
            const Status s = store.saveJob(job);
            if (!s.ok()) {
                out << "write failed: " << s.message << Qt::endl;
                return 1;
            }
            // Printed after saveJob has succeeded, so the number of lines the parent reads is a
            // lower bound for the jobs in the library.
            out << "job " << i << Qt::endl;
        }
    }
    return 4;
}

// A file that cannot be opened reads as empty, so a missing file and an empty one give the same
// result here.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// Runs the same tests against the engine given to the constructor; main makes one object for each.
// Qt Test calls initTestCase once, then init before each test, so every test starts with a library
// of its own and does not depend on what an earlier one stored. The server, the temporary
// directory and the database counter live as long as the object.
class LibraryStoreTest : public QObject
{
    Q_OBJECT
public:
    explicit LibraryStoreTest(Engine engine) : _engine(engine) { }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void recordsRoundTrip();
    void jobIndexedAgainReplaces();
    void coefficientsCombineOncePerJob();
    void invalidCoefficientsStartAfresh();
    void migratesVersion1();
    void refusesNewerLibrary();
    void refusesForeignDatabase();
    // Qt Test pairs this with damagedFile by the _data suffix, so the two must be renamed
    // together.
    void damagedFile_data();
    void damagedFile();
    void busyLibrary();
    void passwordFromFileOnly();
    void serverStoppedMidWrite();
    void writerKilledMidWrite();
    void twoProcessesWriting();
    void backupIsConsistent();

private:
    bool postgres() const { return _engine == Engine::Postgres; }
    QProcess *startChild(const QStringList &args);
    // Every job in the library is whole: `runs` runs of `readings` readings each.
    void checkJobsWhole(LibraryStore &store, qint64 machine, int runs, int readings, int &count);

    Engine _engine;
    // Constructed for both engines, but initialised and started for PostgreSQL alone.
    testsupport::PostgresServer _server;
    // Holds the SQLite libraries, their backups and the empty password file. QTemporaryDir removes
    // it with its contents when the test object goes.
    QTemporaryDir _dir;
    LibrarySettings _settings;
    // Numbers the libraries within one run of the suite. It goes up with each init, also for each
    // data row, so no two tests share a file or a database.
    int _database = 0;
};

// A skip in initTestCase skips the whole suite, so a computer without PostgreSQL reports the
// second run as skipped and not as failed. start is tried after init has succeeded, and the one
// that failed supplies the reason.
void LibraryStoreTest::initTestCase()
{
    if (!postgres())
        return;
    QString reason;
    if (!_server.init(reason) || !_server.start(reason))
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server for the tests: ") + reason));
}

void LibraryStoreTest::cleanupTestCase()
{
    _server.stop();
}

void LibraryStoreTest::init()
{
    // Starting from defaults keeps one test's settings from reaching the next.
    _settings = LibrarySettings();
    _settings.engine = _engine;
    ++_database;
    if (!postgres()) {
        // This is a name and not yet a file: the third test gets library-3.sqlite, and opening a
        // store, or the test itself, creates it. The PostgreSQL database, by contrast, has to
        // exist before a store can connect, so it is created below.
        _settings.path = _dir.filePath(QStringLiteral("library-%1.sqlite").arg(_database));
        return;
    }
    const QString name = QStringLiteral("library_%1").arg(_database);
    QString error;
    QVERIFY2(_server.createDatabase(name, error), qPrintable(error));
    // libpq takes a host that is an absolute directory path as the place of a Unix socket, so no
    // network address is involved.
    _settings.host = _server.socketDir();
    _settings.database = name;
    _settings.user = QLatin1String(testsupport::PostgresServer::kUser);
    _settings.passwordFile = _server.passFile();
}

// Starts this executable again and returns without waiting; the caller waits for a line or for the
// end. The process belongs to the test object, which deletes it.
QProcess *LibraryStoreTest::startChild(const QStringList &args)
{
    auto *p = new QProcess(this);
    // Errors of the child appear among the test's own, while its standard output stays separate
    // and can be read as messages.
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList all { QStringLiteral("--child") };
    all << args;
    p->start(QCoreApplication::applicationFilePath(), all);
    return p;
}

void LibraryStoreTest::checkJobsWhole(
    LibraryStore &store, qint64 machine, int runs, int readings, int &count)
{
    // A library without jobs passes, so callers also test the count. It is set before the runs are
    // compared. A failed check here leaves just this helper, though Qt Test still records the
    // failure for the running test.
    const Result<QVector<Job>> jobs = store.jobs(machine);
    QVERIFY2(jobs.ok(), qPrintable(jobs.status.message));
    count = jobs.value.size();
    for (const Job &j : jobs.value) {
        QCOMPARE(j.runs.size(), runs);
        for (const Run &r : j.runs)
            QCOMPARE(r.readings.size(), readings);
    }
}

void LibraryStoreTest::recordsRoundTrip()
{
    LibraryStore store(_settings);
    QVERIFY2(store.open().ok(), qPrintable(store.open().message));
    // No file or tables were prepared, so opening has to create the library at the current schema
    // version.
    QCOMPARE(store.schemaVersion().value, schema::kCurrentVersion);

    // Key 0 and an empty uid mark a record not stored yet; saving fills in both.
    Site site { 0, {}, QStringLiteral("ТЭЦ-2"), QStringLiteral("цех 3") };
    QVERIFY(store.saveSite(site).ok());
    QVERIFY(site.id > 0 && !site.uid.isEmpty());

    Machine m = sharedMachine();
    m.uid.clear();
    m.siteId = site.id;
    m.serial = QStringLiteral("ДН15-0087");
    // The second plane and point are made different from the first, so rows that came back swapped
    // or filled with defaults would be noticed.
    m.planes[1].rotation = Rotation::CounterClockwise;
    m.planes[1].holes = 12;
    m.planes[1].firstHoleAngle = 15;
    m.points[1].sensitivity = kUnknown;
    QVERIFY(store.saveMachine(m).ok());
    QVERIFY(m.id > 0 && m.conditions[0].id > 0);

    Job job = bigJob(m.id, m.conditions[0].id, "Иванов", 3, 2);
    job.recordings = QStringList { "/jobs/a/step1.wav", "/jobs/a/step3.wav" };
    job.corrections = { { 0, 96.5, 212.3 }, { 1, 41.0, 98.7 } };
    // One reading loses its uncertainty while its neighbour keeps ordinary values, so both an
    // unknown and a known number are checked within the same run.
    job.runs[1].readings[0].amplitudeU = kUnknown;
    job.initialVibration = 11.2;
    job.verdict = QStringLiteral("good");
    QVERIFY(store.saveJob(job).ok());

    // A second handle reads what the first wrote.
    LibraryStore other(_settings);
    QVERIFY(other.open().ok());
    const Result<Machine> back = other.machine(m.id);
    QVERIFY2(back.ok(), qPrintable(back.status.message));
    QCOMPARE(back.value.name, m.name);
    QCOMPARE(back.value.serial, m.serial);
    QCOMPARE(back.value.siteId, site.id);
    QCOMPARE(back.value.planes.size(), 2);
    QVERIFY(back.value.planes[1].rotation == Rotation::CounterClockwise);
    QCOMPARE(back.value.planes[1].holes, 12);
    QCOMPARE(back.value.points[1].units, QStringLiteral("mm/s"));
    QVERIFY(std::isnan(back.value.points[1].sensitivity)); // unknown stays unknown
    QCOMPARE(back.value.conditions.size(), 1);
    QCOMPARE(back.value.conditions[0].speedTolerance, 20.0);

    const Result<Job> j = other.jobByUid(job.uid);
    QVERIFY(j.ok());
    QCOMPARE(j.value.id, job.id);
    QCOMPARE(j.value.recordings, job.recordings);
    QCOMPARE(j.value.corrections.size(), 2);
    QCOMPARE(j.value.corrections[1].angle, 98.7);
    QCOMPARE(j.value.runs.size(), 3);
    QVERIFY(j.value.runs[0].kind == RunKind::Initial);
    QVERIFY(j.value.runs[1].weights[0].removed);
    QVERIFY(std::isnan(j.value.runs[1].readings[0].amplitudeU));
    QCOMPARE(j.value.runs[1].readings[1].amplitude, 2.0);
    // bigJob does not set this field and nor does this test, so its unset state has to survive
    // storage as NaN and not turn into 0.
    QVERIFY(std::isnan(j.value.finalVibration));
    // Comparing milliseconds since the epoch checks the instant to its full precision, whatever
    // time zone the date comes back in.
    QCOMPARE(j.value.date.toMSecsSinceEpoch(), job.date.toMSecsSinceEpoch());

    // An update replaces planes and points and keeps the condition (found by its uid).
    m.planes.removeLast();
    // One condition after the update, with speed 990, shows the stored row was changed. A second
    // row would mean that the old condition had been left beside a new one.
    m.conditions[0].speed = 990;
    QVERIFY(store.saveMachine(m).ok());
    const Result<Machine> updated = other.machine(m.id);
    QCOMPARE(updated.value.planes.size(), 1);
    QCOMPARE(updated.value.conditions.size(), 1);
    QCOMPARE(updated.value.conditions[0].speed, 990.0);

    // Removing a machine takes its jobs with it (foreign keys on).
    QVERIFY(store.removeMachine(m.id).ok());
    // NotFound means the question was answered and there is no such job, which differs from a
    // query that failed.
    QCOMPARE(store.jobByUid(job.uid).status.failure, Failure::NotFound);
}

void LibraryStoreTest::jobIndexedAgainReplaces()
{
    LibraryStore store(_settings);
    QVERIFY(store.open().ok());
    Machine m = sharedMachine();
    QVERIFY(store.saveMachine(m).ok());
    Job job = bigJob(m.id, m.conditions[0].id, "a", 3, 2);
    QVERIFY(store.saveJob(job).ok());
    const qint64 id = job.id;
    // The research changed (a control run added) and is indexed again under the same uid.
    Job again = bigJob(m.id, m.conditions[0].id, "a", 4, 2);
    // The uid makes this the same job. Without this line there would be two jobs below instead of
    // one.
    again.uid = job.uid;
    again.finalVibration = 1.5;
    QVERIFY(store.saveJob(again).ok());
    // The key has to stay the same because coefficients list their source jobs by key. The four
    // runs expected below are the new ones alone; adding them to the old three would give seven.
    QCOMPARE(again.id, id);
    const Result<QVector<Job>> jobs = store.jobs(m.id);
    QCOMPARE(jobs.value.size(), 1);
    QCOMPARE(jobs.value[0].runs.size(), 4);
    QCOMPARE(jobs.value[0].finalVibration, 1.5);
}

void LibraryStoreTest::coefficientsCombineOncePerJob()
{
    LibraryStore store(_settings);
    QVERIFY(store.open().ok());
    Machine m = sharedMachine();
    QVERIFY(store.saveMachine(m).ok());
    Job first = bigJob(m.id, m.conditions[0].id, "first", 3, 2);
    Job second = bigJob(m.id, m.conditions[0].id, "second", 3, 2);
    QVERIFY(store.saveJob(first).ok() && store.saveJob(second).ok());

    // Hand derivation: var 1 at (2, 1) and var 3 at (6, -3), independent parts: the weights
    // are 1 and 1/3, the mean (2 + 6/3)/(4/3) = 3 and (1 − 1)/(4/3) = 0, the variance 3/4.
    Coefficient a;
    a.machineId = m.id;
    a.conditionId = m.conditions[0].id;
    a.point = 1;
    a.plane = 0;
    a.re = 2;
    a.im = 1;
    a.covRe = a.covIm = 1;
    a.covReIm = 0;
    a.measured = QDateTime(QDate(2025, 3, 14), QTime(9, 30), Qt::UTC);
    // Copying keeps machine, condition, point and plane equal, so both measurements belong to one
    // coefficient. A difference in one of them would start another.
    Coefficient b = a;
    b.re = 6;
    b.im = -3;
    b.covRe = b.covIm = 3;
    b.measured = QDateTime(QDate(2026, 2, 2), QTime(11, 0), Qt::UTC);
    QVERIFY(store.addCoefficientMeasurement(a, first.id).ok());
    QVERIFY(store.addCoefficientMeasurement(b, second.id).ok());
    // The same job's measurement again (the research indexed once more) changes nothing.
    QVERIFY(store.addCoefficientMeasurement(b, second.id).ok());

    const Result<QVector<Coefficient>> cs = store.coefficients(m.id);
    QVERIFY(cs.ok());
    QCOMPARE(cs.value.size(), 1);
    const Coefficient &c = cs.value[0];
    // Had the repeated measurement counted, there would be 3 observations with weights 1, 1/3 and
    // 1/3: a real part of (2 + 2 + 2)/(5/3) = 3.6 and a variance of 3/5.
    QCOMPARE(c.observations, 2);
    // The weight 1/3 has no exact binary form, so the results are compared within a tolerance.
    QVERIFY(qAbs(c.re - 3.0) < 1e-12);
    QVERIFY(qAbs(c.im - 0.0) < 1e-12);
    QVERIFY(qAbs(c.covRe - 0.75) < 1e-12);
    QVERIFY(qAbs(c.covIm - 0.75) < 1e-12);
    QVERIFY(qAbs(c.covReIm) < 1e-12);
    // The combined coefficient carries the date of b, the later of the two.
    QCOMPARE(c.measured, b.measured);
    QCOMPARE(c.sourceJobs, (QVector<qint64> { first.id, second.id }));
    QVERIFY(c.valid);
}

void LibraryStoreTest::invalidCoefficientsStartAfresh()
{
    LibraryStore store(_settings);
    QVERIFY(store.open().ok());
    Machine m = sharedMachine();
    QVERIFY(store.saveMachine(m).ok());
    Job first = bigJob(m.id, m.conditions[0].id, "first", 3, 2);
    Job repaired = bigJob(m.id, m.conditions[0].id, "after repair", 3, 2);
    QVERIFY(store.saveJob(first).ok() && store.saveJob(repaired).ok());
    Coefficient a;
    a.machineId = m.id;
    a.conditionId = m.conditions[0].id;
    a.re = 2;
    a.im = 1;
    a.covRe = a.covIm = 1;
    a.covReIm = 0;
    QVERIFY(store.addCoefficientMeasurement(a, first.id).ok());

    const QString reason = QStringLiteral("рабочее колесо заменено");
    QVERIFY(store.setCoefficientsValid(m.id, 0, false, reason).ok());
    // An invalid coefficient is still listed, with its reason, so a caller has to look at the
    // valid flag before using the value.
    Result<QVector<Coefficient>> cs = store.coefficients(m.id);
    QVERIFY(!cs.value[0].valid);
    QCOMPARE(cs.value[0].invalidReason, reason);

    // The first measurement after the repair is not mixed with the old machine's.
    Coefficient b = a;
    // Mixed with the old value at equal variances, the result would be (2 + 10)/2 = 6 with 2
    // observations. Starting afresh gives exactly 10 with 1, and the old job drops out of the
    // sources.
    b.re = 10;
    b.im = 5;
    QVERIFY(store.addCoefficientMeasurement(b, repaired.id).ok());
    cs = store.coefficients(m.id);
    QCOMPARE(cs.value.size(), 1);
    QVERIFY(cs.value[0].valid);
    QCOMPARE(cs.value[0].re, 10.0);
    QCOMPARE(cs.value[0].observations, 1);
    QCOMPARE(cs.value[0].sourceJobs, QVector<qint64> { repaired.id });
}

void LibraryStoreTest::migratesVersion1()
{
    // The stored fixture: a library as version 1 of the program wrote it.
    const QString data = QStringLiteral(VELKORD_LIBRARY_DATA);
    // The server's fixture is a script run into the database that init created; the SQLite one is
    // a ready file put in place of the library.
    if (postgres()) {
        QSqlDatabase db = _server.connection(_settings.database, QStringLiteral("fixture"));
        QVERIFY(db.open());
        QFile f(data + QStringLiteral("/library_v1_postgresql.sql"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Each line is run as one statement, so a statement in the fixture must not be spread over
        // several lines, and a comment must start at the beginning of its line.
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1String("--")))
                continue;
            QSqlQuery q(db);
            QVERIFY2(q.exec(line), qPrintable(q.lastError().text() + ": " + line));
        }
        db.close();
        // The handle is emptied before the connection is removed. Qt warns about a connection
        // still in use if a QSqlDatabase or a query on it is left.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    } else {
        QVERIFY(QFile::copy(data + QStringLiteral("/library_v1.sqlite"), _settings.path));
        // QFile::copy carries over the permissions too, and a read-only fixture would give a
        // library that cannot be migrated.
        QFile::setPermissions(_settings.path, QFile::ReadOwner | QFile::WriteOwner);
    }
    const QByteArray before = postgres() ? QByteArray() : fileBytes(_settings.path);

    LibraryStore store(_settings);
    // The migration happens inside open; there is no separate call for it.
    const Status opened = store.open();
    QVERIFY2(opened.ok(), qPrintable(opened.message));
    // The number is written out and not taken from schema::kCurrentVersion, so a new schema
    // version has to be entered here by hand.
    QCOMPARE(store.schemaVersion().value, 2);

    const Result<QVector<Machine>> machines = store.machines();
    QVERIFY(machines.ok());
    QCOMPARE(machines.value.size(), 3);
    QSet<QString> uids;
    for (const Machine &m : machines.value) {
        uids << m.uid;
        // Each machine's rated speed and tolerance became its first condition.
        QCOMPARE(m.conditions.size(), 1);
    }
    // The set drops duplicates, so three entries mean that three machines have three different
    // uids.
    QCOMPARE(uids.size(), 3);
    const Machine fan = machines.value[0]; // "Дымосос ДН-15" sorts first
    QCOMPARE(fan.name, QStringLiteral("Дымосос ДН-15"));
    QCOMPARE(fan.conditions[0].speed, 985.0);
    QCOMPARE(fan.conditions[0].speedTolerance, 15.0);
    QCOMPARE(fan.planes.size(), 2);
    QCOMPARE(fan.planes[1].firstHoleAngle, 15.0);
    const Machine rig = machines.value[2];
    QCOMPARE(rig.name, QStringLiteral("Стенд"));
    // A machine without a known rated speed still gets a condition, whose speed is unknown and not
    // 0.
    QVERIFY(std::isnan(rig.conditions[0].speed));

    const Result<QVector<Job>> jobs = store.jobs(fan.id);
    QCOMPARE(jobs.value.size(), 2);
    QCOMPARE(jobs.value[0].engineer, QStringLiteral("Иванов"));
    // Both old jobs are tied to the condition made from their machine's rated speed.
    QCOMPARE(jobs.value[0].conditionId, fan.conditions[0].id);
    QCOMPARE(jobs.value[1].conditionId, fan.conditions[0].id);
    QVERIFY(!jobs.value[0].uid.isEmpty() && jobs.value[0].uid != jobs.value[1].uid);
    QCOMPARE(jobs.value[0].date, QDateTime(QDate(2025, 3, 14), QTime(9, 30), Qt::UTC));
    QCOMPARE(jobs.value[0].runs.size(), 3);
    QCOMPARE(jobs.value[0].runs[0].readings.size(), 2);
    QVERIFY(std::isnan(jobs.value[0].runs[0].readings[1].amplitudeU));
    QVERIFY(jobs.value[0].runs[1].weights[0].removed);
    QCOMPARE(jobs.value[0].corrections[0].mass, 96.5);
    QVERIFY(std::isnan(jobs.value[1].finalVibration));

    // New records after the migration take fresh keys (PostgreSQL: the sequences were set).
    Machine added = sharedMachine();
    QVERIFY2(store.saveMachine(added).ok(), "a machine added after the migration");
    // The three migrated machines brought their keys along. PostgreSQL does not advance a sequence
    // for keys inserted explicitly, so without setting it the next machine would be given a key
    // already taken.
    QVERIFY(added.id > 3);
    // A second opening finds the library current.
    store.close();
    QVERIFY(store.open().ok());

    if (!postgres()) {
        // The file as it was before its migration stays beside it.
        QCOMPARE(fileBytes(_settings.path + QStringLiteral(".v1.bak")).isEmpty(), false);
        LibrarySettings old = _settings;
        // The backup is read through a plain connection because opening it as a LibraryStore would
        // migrate it as well.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "old");
        db.setDatabaseName(_settings.path + QStringLiteral(".v1.bak"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT version FROM schema_version")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM readings")) && q.next());
        QCOMPARE(q.value(0).toInt(), 5);
        // The query is released first, then the connection closed and its handle emptied, so that
        // nothing still refers to "old" when it is removed.
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("old");
        Q_UNUSED(before);
    }
}

void LibraryStoreTest::refusesNewerLibrary()
{
    {
        // The store goes out of scope here, so it has let go of the library before its version is
        // changed from outside.
        LibraryStore store(_settings);
        QVERIFY(store.open().ok());
    }
    QSqlDatabase db = postgres() ? _server.connection(_settings.database, "raw")
                                 : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "raw");
    if (!postgres())
        db.setDatabaseName(_settings.path);
    QVERIFY(db.open());
    {
        QSqlQuery q(db);
        // 99 stands for a library written by a later program. The number has to appear in the
        // message, so the user can see which version was met.
        QVERIFY(q.exec(QStringLiteral("UPDATE schema_version SET version = 99")));
    }
    LibraryStore store(_settings);
    const Status s = store.open();
    QCOMPARE(s.failure, Failure::TooNew);
    QVERIFY2(s.message.contains(QLatin1String("99")), qPrintable(s.message));
    QVERIFY(!store.isOpen());
    {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT version FROM schema_version")) && q.next());
        // Refusing also means not writing: the version is still 99 and was not set back to the
        // current one.
        QCOMPARE(q.value(0).toInt(), 99);
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("raw");
}

void LibraryStoreTest::refusesForeignDatabase()
{
    QSqlDatabase db = postgres() ? _server.connection(_settings.database, "raw")
                                 : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "raw");
    if (!postgres())
        db.setDatabaseName(_settings.path);
    QVERIFY(db.open());
    {
        QSqlQuery q(db);
        // The table has the name of one of the library's own but there is no schema_version table,
        // so a matching table name alone must not be enough to accept the database.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE machines (serial TEXT)")));
    }
    LibraryStore store(_settings);
    const Status s = store.open();
    QCOMPARE(s.failure, Failure::NotLibrary);
    {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM machines")));
        bool exists = true;
        if (!postgres()) {
            // Each engine is asked in its own way. sqlite_master lists the tables of an SQLite
            // file; to_regclass gives NULL for an unknown name, where selecting from the missing
            // table would be an error.
            QVERIFY(q.exec("SELECT count(*) FROM sqlite_master WHERE name = 'schema_version'"));
            QVERIFY(q.next());
            exists = q.value(0).toInt() > 0;
        } else {
            QVERIFY(q.exec("SELECT to_regclass('schema_version') IS NOT NULL") && q.next());
            exists = q.value(0).toBool();
        }
        QVERIFY2(!exists, "nothing was created in another program's database");
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("raw");
}

void LibraryStoreTest::damagedFile_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("cut short") << "truncated";
    QTest::newRow("a page overwritten") << "page";
}

void LibraryStoreTest::damagedFile()
{
    if (postgres())
        QSKIP("a damaged file is an SQLite library's case; the server keeps its own files");
    QFETCH(QString, damage);
    QVERIFY(QFile::copy(QStringLiteral(VELKORD_LIBRARY_DATA "/library_v1.sqlite"), _settings.path));
    QFile::setPermissions(_settings.path, QFile::ReadOwner | QFile::WriteOwner);
    {
        QFile f(_settings.path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The noise comes from a formula, so each run damages the file in the same way: the first
        // bytes are 13 and then (7919 + 13) & 0xff = 252.
        QByteArray noise(4096, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = static_cast<char>((i * 7919 + 13) & 0xff);
        // Writing at the start destroys the signature by which SQLite recognises its files.
        if (damage == QLatin1String("garbage")) {
            f.seek(0);
            f.write(noise);
        } else if (damage == QLatin1String("truncated")) {
            // 6000 is not a multiple of 4096, so the file also ends in the middle of a page of
            // that size.
            f.resize(6000);
        } else {
            // Offset 12288 leaves the file header as it was. The file still looks like a database,
            // so the damage has to be found by looking further than the header.
            f.seek(4096 * 3);
            f.write(noise);
        }
    }
    // Taken after the damage, to compare with what open leaves behind.
    const QByteArray before = fileBytes(_settings.path);
    LibraryStore store(_settings);
    const Status s = store.open();
    QCOMPARE(s.failure, Failure::Corrupt);
    QVERIFY2(s.message.contains(QDir::toNativeSeparators(_settings.path)), qPrintable(s.message));
    QVERIFY(!store.isOpen());
    QCOMPARE(fileBytes(_settings.path), before); // left as it was, for whoever rescues it
    // The fixture is a version 1 library, so an opening that had gone on to migrate it would have
    // left this backup.
    QVERIFY(!QFile::exists(_settings.path + QStringLiteral(".v1.bak")));
}

void LibraryStoreTest::busyLibrary()
{
    if (postgres())
        QSKIP("the server's writers wait for each other's rows; a locked file is SQLite's case");
    {
        LibraryStore store(_settings);
        QVERIFY(store.open().ok());
        Machine m = sharedMachine();
        QVERIFY(store.saveMachine(m).ok());
    }
    QProcess *holder = startChild(
        { "hold", QJsonDocument(toJson(_settings)).toJson(QJsonDocument::Compact), "2500" });
    // The write lock is known to be held once this line has arrived; starting the store earlier
    // would be a race with the child.
    QVERIFY(holder->waitForReadyRead(10000));
    QCOMPARE(holder->readLine().trimmed(), QByteArray("held"));

    LibrarySettings impatient = _settings;
    // 150 ms is far less than the 2500 ms the child holds the lock, so the write below gives up
    // while the lock is still there.
    impatient.busyTimeoutMs = 150;
    LibraryStore store(impatient);
    // Opening a library that is already current has to work under another program's write lock, so
    // it must not need that lock itself.
    QVERIFY(store.open().ok());
    // Reading goes on while another program writes (WAL).
    QVERIFY(store.machines().ok());
    Site site { 0, {}, "Участок", {} };
    const Status s = store.saveSite(site);
    QCOMPARE(s.failure, Failure::Busy);
    QVERIFY2(s.message.contains(QDir::toNativeSeparators(_settings.path)), qPrintable(s.message));
    // The child commits before it ends, so after this the lock is free and the same site can be
    // saved through the same store.
    QVERIFY(holder->waitForFinished(10000));
    QCOMPARE(holder->exitCode(), 0);
    const Status again = store.saveSite(site);
    QVERIFY2(again.ok(), qPrintable(again.message));
}

void LibraryStoreTest::passwordFromFileOnly()
{
    if (!postgres())
        QSKIP("an SQLite library has no login");
    // The settings store keeps the connection, never the password.
    testsupport::TempSettings temp;
    {
        QSettings store = testsupport::TempSettings::store();
        // A password left in the settings from elsewhere. Saving the connection has to remove it,
        // not merely refrain from adding one.
        store.setValue(QStringLiteral("library/password"), QStringLiteral("typed-long-ago"));
        _settings.save(store);
        // Writes the settings to disk, so that the file read below holds what was just saved.
        store.sync();
        const LibrarySettings loaded = LibrarySettings::load(store);
        QCOMPARE(loaded.database, _settings.database);
        QCOMPARE(loaded.passwordFile, _settings.passwordFile);
        QVERIFY(!store.contains(QStringLiteral("library/password")));
        QFile file(store.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QVERIFY(!saved.contains(testsupport::PostgresServer::kPassword));
        QVERIFY(!saved.contains("typed-long-ago"));
    }
    LibraryStore good(_settings);
    QVERIFY2(good.open().ok(), "the password comes from the password file");

    QFile empty(_dir.filePath(QStringLiteral("empty-pgpass")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    // libpq ignores a password file that group or others can read. The narrow permissions make
    // sure that the refusal comes from the file being empty.
    empty.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    LibrarySettings wrong = _settings;
    wrong.passwordFile = empty.fileName();
    LibraryStore refused(wrong);
    const Status s = refused.open();
    QCOMPARE(s.failure, Failure::Refused);
    QVERIFY2(s.message.contains(QLatin1String(".pgpass")), qPrintable(s.message));
}

void LibraryStoreTest::serverStoppedMidWrite()
{
    if (!postgres())
        QSKIP("an SQLite library has no server (a writer killed mid-write is its case)");
    LibraryStore store(_settings);
    QVERIFY(store.open().ok());
    Machine m = sharedMachine();
    // The machine is stored before the table is locked, so the job is the one write that gets
    // caught.
    QVERIFY(store.saveMachine(m).ok());

    // Another session holds the runs table, so the job's write stops after its first row and
    // waits there; the server is stopped while it waits.
    QSqlDatabase blocker = _server.connection(_settings.database, QStringLiteral("blocker"));
    QVERIFY(blocker.open());
    QSqlQuery lock(blocker);
    QVERIFY(lock.exec(QStringLiteral("BEGIN")));
    // ACCESS EXCLUSIVE conflicts with every other table lock, so the store's insert into runs
    // waits until this transaction ends or the server goes down.
    QVERIFY(lock.exec(QStringLiteral("LOCK TABLE runs IN ACCESS EXCLUSIVE MODE")));
    const qint64 pid = _server.pid();
    // Stopped once the job's write waits for the lock (seen from a session of the stopper's own:
    // a connection belongs to its thread), at the latest after 20 s.
    std::thread stopper([this, pid, database = _settings.database] {
        {
            QSqlDatabase watch = _server.connection(database, QStringLiteral("watch"));
            if (watch.open()) {
                QSqlQuery waiting(watch);
                QElapsedTimer clock;
                clock.start();
                while (clock.elapsed() < 20000) {
                    // The watching session leaves itself out, and the blocker holds its lock
                    // without waiting for one, so a count above 0 means that the job's write has
                    // reached the locked table.
                    if (waiting.exec(QStringLiteral(
                            "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                            "AND datname = current_database() AND pid <> pg_backend_pid()"))
                        && waiting.next() && waiting.value(0).toInt() > 0)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
            watch.close();
        }
        // The handles in the inner block are gone by now, as removing the connection requires. The
        // SIGINT that follows asks PostgreSQL for a fast shutdown, which ends open transactions;
        // SIGTERM would wait for the clients to leave, and these are waiting themselves.
        QSqlDatabase::removeDatabase(QStringLiteral("watch"));
        ::kill(static_cast<pid_t>(pid), SIGINT);
    });
    Job job = bigJob(m.id, m.conditions[0].id, "mid-write", 3, 2);
    const Status s = store.saveJob(job);
    // Joined before the first check, because a failed check returns from the test and destroying a
    // thread not yet joined would end the program.
    stopper.join();
    QCOMPARE(s.failure, Failure::Unreachable);
    QVERIFY2(s.message.contains(QStringLiteral("файле")), qPrintable(s.message));
    QVERIFY(!store.isOpen());
    // The query on the blocker's connection is let go before the connection is closed and removed.
    lock = QSqlQuery();
    blocker.close();
    blocker = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("blocker"));
    _server.stop();

    // While it is down every operation says so; nothing half-written stays after it is back.
    QCOMPARE(store.machines().status.failure, Failure::Unreachable);
    QString reason;
    QVERIFY2(_server.start(reason), qPrintable(reason));
    // There is no call to open after the restart, so the store has to reconnect by itself.
    // NotFound in place of Unreachable shows both that it did and that the interrupted job left no
    // row.
    QCOMPARE(store.jobByUid(job.uid).status.failure, Failure::NotFound);
    QCOMPARE(store.jobs(m.id).value.size(), 0);
    const Status again = store.saveJob(job);
    QVERIFY2(again.ok(), qPrintable(again.message));
    // Exactly one job: the failed attempt left nothing for the second to add to or collide with.
    QCOMPARE(store.jobs(m.id).value.size(), 1);
}

void LibraryStoreTest::writerKilledMidWrite()
{
    LibraryStore store(_settings);
    QVERIFY(store.open().ok());
    Machine m = sharedMachine();
    QVERIFY(store.saveMachine(m).ok());
    QProcess *writer
        = startChild({ "endless", QJsonDocument(toJson(_settings)).toJson(QJsonDocument::Compact) });
    int lines = 0;
    QElapsedTimer t;
    t.start();
    // Stops at three reported jobs or after 30 seconds, whichever comes first, so a writer that
    // hangs makes the test fail and not wait for ever.
    while (lines < 3 && t.elapsed() < 30000) {
        writer->waitForReadyRead(1000);
        // One wakeup may bring several lines or part of one. canReadLine takes complete lines and
        // leaves the rest for the next round.
        while (writer->canReadLine()) {
            const QByteArray line = writer->readLine();
            // The child's other messages begin differently, so a failed open or write ends the
            // test here with the child's own text.
            QVERIFY2(line.startsWith("job"), line.constData());
            ++lines;
        }
    }
    QVERIFY2(lines >= 3, "the writer wrote three jobs");
    ::kill(static_cast<pid_t>(writer->processId()), SIGKILL);
    // SIGKILL gives the writer no chance to roll back or close. Waiting for its end makes sure
    // that the library is opened after the writer is gone.
    QVERIFY(writer->waitForFinished(10000));

    LibraryStore after(_settings);
    QVERIFY(after.open().ok());
    int count = 0;
    checkJobsWhole(after, m.id, 5, 200, count);
    // There may be more than three, since the writer went on between its third line and the kill.
    // The job it was saving must be there whole or not at all.
    QVERIFY(count >= 3);
}

void LibraryStoreTest::twoProcessesWriting()
{
    LibraryStore store(_settings);
    QVERIFY(store.open().ok());
    Machine m = sharedMachine();
    QVERIFY(store.saveMachine(m).ok());
    constexpr int kCount = 30;
    // Both writers get the same settings; the tags "1" and "2" alone tell their jobs and values
    // apart.
    const QString settings = QJsonDocument(toJson(_settings)).toJson(QJsonDocument::Compact);
    QProcess *one = startChild({ "write", settings, "1", QString::number(kCount) });
    QProcess *two = startChild({ "write", settings, "2", QString::number(kCount) });
    for (QProcess *p : { one, two }) {
        QVERIFY(p->waitForFinished(120000));
        // The child's output serves as the failure text, so an unsuccessful write reports its
        // cause.
        const QByteArray out = p->readAll();
        QVERIFY2(p->exitCode() == 0, out.constData());
    }
    int count = 0;
    checkJobsWhole(store, m.id, 3, 4, count);
    QCOMPARE(count, 2 * kCount);

    // Every measurement reached every coefficient: with equal variances the combination is the
    // plain mean. Writer t's i-th measurement is (1000 t + i, −i), so the mean of both writers'
    // is (1500 + (kCount − 1)/2, −(kCount − 1)/2) and the variance 1/(2 kCount).
    const Result<QVector<Coefficient>> cs = store.coefficients(m.id);
    QVERIFY(cs.ok());
    // Two points times two planes make four coefficients.
    QCOMPARE(cs.value.size(), 4);
    for (const Coefficient &c : cs.value) {
        // Each of the 60 jobs counts once. If one writer overwrote a combination the other had
        // just stored, the number of observations would fall short.
        QCOMPARE(c.observations, 2 * kCount);
        QCOMPARE(c.sourceJobs.size(), 2 * kCount);
        // With kCount = 30 the expected coefficient is (1500 + 14.5, -14.5) = (1514.5, -14.5) and
        // the variance 1/60.
        QVERIFY2(qAbs(c.re - (1500.0 + (kCount - 1) / 2.0)) < 1e-9, qPrintable(QString::number(c.re)));
        QVERIFY(qAbs(c.im + (kCount - 1) / 2.0) < 1e-9);
        QVERIFY(qAbs(c.covRe - 1.0 / (2 * kCount)) < 1e-12);
    }
}

void LibraryStoreTest::backupIsConsistent()
{
    LibraryStore store(_settings);
    QVERIFY(store.open().ok());
    Machine m = sharedMachine();
    QVERIFY(store.saveMachine(m).ok());
    // A server library is not copied by the program; the refusal has to point the user to pg_dump.
    if (postgres()) {
        const Status s = store.backup(_dir.filePath("copy"));
        QCOMPARE(s.failure, Failure::Failed);
        QVERIFY2(s.message.contains(QLatin1String("pg_dump")), qPrintable(s.message));
        return;
    }
    // Copies taken while another program writes: each one a library of whole jobs.
    QProcess *writer
        = startChild({ "endless", QJsonDocument(toJson(_settings)).toJson(QJsonDocument::Compact) });
    // The first output comes after a saved job, so the copies start while the writer is already at
    // work.
    QVERIFY(writer->waitForReadyRead(30000));
    int last = 0;
    for (int i = 0; i < 3; ++i) {
        const QString copy = _dir.filePath(QStringLiteral("copy-%1-%2.sqlite").arg(_database).arg(i));
        const Status s = store.backup(copy);
        QVERIFY2(s.ok(), qPrintable(s.message));
        // Only the path changes, so the copy is opened by the same means as the original and must
        // work as a library in its own right.
        LibrarySettings copied = _settings;
        copied.path = copy;
        LibraryStore restored(copied);
        QVERIFY(restored.open().ok());
        int count = 0;
        checkJobsWhole(restored, m.id, 5, 200, count);
        // The writer only adds jobs, so a later copy cannot hold fewer than an earlier one.
        QVERIFY(count >= last);
        last = count;
        // Gives the writer time to add jobs between two copies.
        QThread::msleep(100);
    }
    ::kill(static_cast<pid_t>(writer->processId()), SIGKILL);
    writer->waitForFinished(10000);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Tested before anything else, so a child does its one task and does not start the suites,
    // which would start children in turn.
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0)
        return child(app.arguments());
    // One temporary settings store covers both suites, so neither reads or changes the user's own
    // settings.
    testsupport::TempSettings settings;
    int failures = 0;
    {
        // The block ends the first suite's object, with its files and child processes, before the
        // second suite begins.
        LibraryStoreTest sqlite(Engine::Sqlite);
        // qExec returns the number of failed tests, so the sum of both suites is the exit code and
        // 0 means that neither failed. Both receive the same arguments, so a test named on the
        // command line runs against each engine.
        failures += QTest::qExec(&sqlite, argc, argv);
    }
    {
        LibraryStoreTest postgres(Engine::Postgres);
        failures += QTest::qExec(&postgres, argc, argv);
    }
    return failures;
}

#include "tst_library_store.moc"
