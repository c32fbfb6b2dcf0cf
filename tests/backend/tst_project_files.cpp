// Saving and opening project files.
#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QtTest>
#include <limits>

class tst_project_files : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roundTripKeepsTitleModeAndValues();
    void textForm();
    void saveRefusalsWithoutMessage();
    void failedSaveKeepsOldFile();
    void loadRefusals_data();
    void loadRefusals();
    void loadFallbacks_data();
    void loadFallbacks();
    void sameFileTwice();
    void jobIdentityRoundTrip();
    void badUncertaintiesOnLoad_data();
    void badUncertaintiesOnLoad();

private:
    QString writeFile(const QByteArray &text);
    QStringList errors() const;

    std::unique_ptr<testsupport::TempSettings> _settings;
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<BalancerBackend> _backend;
    std::unique_ptr<QSignalSpy> _errors;
};

void tst_project_files::init()
{
    _settings = std::make_unique<testsupport::TempSettings>();
    _dir = std::make_unique<QTemporaryDir>();
    _backend = std::make_unique<BalancerBackend>();
    _errors = std::make_unique<QSignalSpy>(_backend.get(), &BalancerBackend::error);
}

void tst_project_files::cleanup()
{
    _errors.reset();
    _backend.reset();
    _dir.reset();
    _settings.reset();
}

QString tst_project_files::writeFile(const QByteArray &text)
{
    const QString path = _dir->filePath(QStringLiteral("in.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write fixture");
    return path;
}

QStringList tst_project_files::errors() const
{
    QStringList list;
    for (const QList<QVariant> &args : *_errors)
        list << args.at(0).toString();
    return list;
}

void tst_project_files::roundTripKeepsTitleModeAndValues()
{
    for (int mode : { 0, 1, 2 }) {
        const int index = _backend->researches()->indexOf(_backend->researches()->create(mode));
        BalancingSession *session = _backend->sessionList().at(index);
        session->setTitle(QStringLiteral("Насос №3"));
        session->setValue("start_speed", 2980.5);
        session->setValue("flag_completed_research", true);
        session->mergeResearchData(QJsonObject { { "research_data",
            QJsonObject { { "unused_key", "kept" }, { "spectrum", QJsonArray { 1, 2.5 } },
                { "bad", std::numeric_limits<double>::infinity() } } } });
        const QUrl url = QUrl::fromLocalFile(_dir->filePath(QString("p%1.json").arg(mode)));
        QVERIFY(_backend->researches()->save(_backend->researches()->at(index), url));
        QVERIFY(!session->modified());
        // Closed first: a project already open would only be shown again.
        QVariantMap expected = session->values();
        const QString title = session->title();
        QVERIFY(_backend->researches()->close(_backend->researches()->at(index)));
        const int loaded = _backend->researches()->indexOf(_backend->researches()->open(url));
        QCOMPARE(loaded, index);
        BalancingSession *copy = _backend->sessionList().at(loaded);
        QCOMPARE(copy->mode(), mode);
        QCOMPARE(copy->title(), title);
        QCOMPARE(copy->fileUrl(), url);
        QVERIFY(!copy->modified());
        expected.insert("bad", QVariant()); // a non-finite number comes back as null
        QCOMPARE(copy->values(), expected);
    }
    QVERIFY(errors().isEmpty());
}

void tst_project_files::textForm()
{
    _backend->researches()->create(0);
    BalancingSession *session = _backend->sessionList().at(0);
    session->setTitle(QStringLiteral("Ротор"));
    session->setValue("step1_vibration_a0", 3); // typed: 2 % of it as its uncertainty
    const QString path = _dir->filePath("p.json");
    QVERIFY(_backend->researches()->save(_backend->researches()->at(0), QUrl::fromLocalFile(path)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const QByteArray expected = "{\n"
                                "    \"project_name\": \"Ротор\",\n"
                                "    \"project_type\": \"single plane\",\n"
                                "    \"research_data\": {\n"
                                "        \"start_balancing_accuracy\": 6.3,\n"
                                "        \"start_rms\": 28,\n"
                                "        \"start_tacho\": 0,\n"
                                "        \"start_vibr_sign\": 0,\n"
                                "        \"step1_vibration_a0\": 3,\n"
                                "        \"step1_vibration_a0_u\": 0.06\n"
                                "    }\n"
                                "}\n";
    QCOMPARE(text, expected);
}

void tst_project_files::saveRefusalsWithoutMessage()
{
    _backend->researches()->create(1);
    const QUrl url = QUrl::fromLocalFile(_dir->filePath("x.json"));
    QVERIFY(!_backend->researches()->save(nullptr, url));
    QVERIFY(!_backend->saveSession(1, url)); // the old object's tab beyond the list
    // A research of no list (never opened there) is not saved by it either.
    BalancingSession stray(1);
    QVERIFY(!_backend->researches()->save(&stray, url));
    QVERIFY(!_backend->researches()->save(_backend->researches()->at(0), QUrl("qrc:/x.json")));
    QVERIFY(errors().isEmpty());
    QVERIFY(!QFile::exists(url.toLocalFile()));
}

void tst_project_files::failedSaveKeepsOldFile()
{
    _backend->researches()->create(1);
    // A directory that does not exist: nothing is created.
    const QString missing = _dir->filePath("no/such/dir/p.json");
    QVERIFY(!_backend->researches()->save(_backend->researches()->at(0), QUrl::fromLocalFile(missing)));
    QCOMPARE(errors().size(), 1);
    QVERIFY(errors().at(0).startsWith(QStringLiteral("Не удалось сохранить проект: ")));
    QVERIFY(errors().at(0).size() > QStringLiteral("Не удалось сохранить проект: ").size());
    QVERIFY(!QFileInfo::exists(_dir->filePath("no")));

    // Saving over an existing project replaces it completely.
    const QString path = writeFile("old content that is much longer than it needs to be ...");
    QVERIFY(_backend->researches()->save(_backend->researches()->at(0), QUrl::fromLocalFile(path)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QJsonDocument::fromJson(file.readAll()).isObject());
    QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList { "in.json" });
}

void tst_project_files::loadRefusals_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    const QString format = QStringLiteral("Неверный формат проекта.");
    QTest::newRow("empty file") << QByteArray() << format;
    QTest::newRow("not json") << QByteArray("project") << format;
    QTest::newRow("text after the brace")
        << QByteArray(R"({"project_type":"single plane","research_data":{}} x)") << format;
    QTest::newRow("top level array") << QByteArray("[]") << format;
    QTest::newRow("type missing") << QByteArray(R"({"research_data":{}})") << format;
    QTest::newRow("type case") << QByteArray(
        R"({"project_type":"Single plane","research_data":{}})")
                               << format;
    QTest::newRow("type trailing blank")
        << QByteArray(R"({"project_type":"single plane ","research_data":{}})") << format;
    QTest::newRow("type not text")
        << QByteArray(R"({"project_type":1,"research_data":{}})") << format;
    QTest::newRow("data missing") << QByteArray(R"({"project_type":"single plane"})") << format;
    QTest::newRow("data array") << QByteArray(
        R"({"project_type":"single plane","research_data":[]})")
                                << format;
    QTest::newRow("data number") << QByteArray(
        R"({"project_type":"single plane","research_data":5})")
                                 << format;
    QTest::newRow("data null") << QByteArray(
        R"({"project_type":"single plane","research_data":null})")
                               << format;
}

void tst_project_files::loadRefusals()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    _backend->researches()->create(0);
    QSignalSpy changed(_backend.get(), &BalancerBackend::sessionsChanged);
    QCOMPARE(_backend->researches()->indexOf(_backend->researches()->open(QUrl::fromLocalFile(writeFile(text)))), -1);
    QCOMPARE(errors(), QStringList { message });
    QCOMPARE(changed.count(), 0);
    QCOMPARE(_backend->sessionList().size(), 1);
}

void tst_project_files::loadFallbacks_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QVariantMap>("extra");
    QTest::newRow("no name") << QByteArray(
        R"({"project_type":"dual plane phase","research_data":{}})")
                             << 2 << "Проект" << QVariantMap();
    QTest::newRow("name not text") << QByteArray(
        R"({"project_name":5,"project_type":"single plane phase","research_data":{}})")
                                   << 1 << "Проект" << QVariantMap();
    QTest::newRow("empty name") << QByteArray(
        R"({"project_name":"","project_type":"single plane","research_data":{}})")
                                << 0 << "" << QVariantMap();
    QTest::newRow("values over defaults and extra members ignored")
        << QByteArray(R"({"x":1,"project_name":"А","project_type":"single plane",)"
                      R"("research_data":{"start_rms":12,"step1_vibration_a0":2.5}})")
        << 0 << "А" << QVariantMap { { "start_rms", 12.0 }, { "step1_vibration_a0", 2.5 } };
}

void tst_project_files::loadFallbacks()
{
    QFETCH(QByteArray, text);
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(QVariantMap, extra);
    QSignalSpy changed(_backend.get(), &BalancerBackend::sessionsChanged);
    QCOMPARE(_backend->researches()->indexOf(_backend->researches()->open(QUrl::fromLocalFile(writeFile(text)))), 0);
    QCOMPARE(changed.count(), 1);
    BalancingSession *session = _backend->sessionList().at(0);
    QCOMPARE(session->mode(), mode);
    QCOMPARE(session->title(), title);
    QCOMPARE(session->busy(), false);
    QVariantMap expected = BalancingSession(mode).values();
    expected.insert(extra);
    QCOMPARE(session->values(), expected);
    QVERIFY(errors().isEmpty());
}

void tst_project_files::sameFileTwice()
{
    const QUrl url
        = QUrl::fromLocalFile(writeFile(R"({"project_type":"single plane","research_data":{}})"));
    // The second open shows the research already open, also by another path to the file.
    QCOMPARE(_backend->researches()->indexOf(_backend->researches()->open(url)), 0);
    QCOMPARE(_backend->researches()->indexOf(_backend->researches()->open(url)), 0);
    const QString other = _dir->filePath(QStringLiteral("link.json"));
    QVERIFY(QFile::link(url.toLocalFile(), other));
    QCOMPARE(_backend->researches()->indexOf(_backend->researches()->open(QUrl::fromLocalFile(other))), 0);
    QCOMPARE(_backend->sessionList().size(), 1);
    QCOMPARE(_backend->researches()->indexOf(_backend->researches()->open(QUrl::fromLocalFile(_dir->filePath("missing.json")))), -1);
    QCOMPARE(_backend->researches()->indexOf(_backend->researches()->open(QUrl("qrc:/qt/qml/Velkord/Main.qml"))), -1);
    QCOMPARE(errors(), QStringList({ "Не удалось открыть проект.", "Не удалось открыть проект." }));
}

// The job's identity and the shaft positions are saved with the research and come back as they
// were typed (quotes, commas, Cyrillic); an older file without them opens with them empty and
// the report shows no identity line for it.
void tst_project_files::jobIdentityRoundTrip()
{
    const int index = _backend->researches()->indexOf(_backend->researches()->create(2));
    BalancingSession *session = _backend->sessionList().at(index);
    const QVariantMap job { { "job_customer", "ООО «Север», \"цех 4\"" },
        { "job_site", "Мурманск" }, { "job_operator", "Иванов И. И." },
        { "job_point_a_direction", "вертикальное" }, { "job_instrument_serial", "0042" },
        { "start_bearing_a_position", 12.5 }, { "start_plane2_position", 840 } };
    for (auto it = job.constBegin(); it != job.constEnd(); ++it)
        QVERIFY2(session->setValue(it.key(), it.value()), qPrintable(it.key()));
    const QUrl url = QUrl::fromLocalFile(_dir->filePath("job.json"));
    QVERIFY(_backend->researches()->save(_backend->researches()->at(index), url));
    QVERIFY(_backend->researches()->close(_backend->researches()->at(index)));
    const int loaded = _backend->researches()->indexOf(_backend->researches()->open(url));
    QVERIFY(loaded >= 0);
    const QVariantMap values = _backend->sessionList().at(loaded)->values();
    for (auto it = job.constBegin(); it != job.constEnd(); ++it)
        QCOMPARE(values.value(it.key()), it.value());
    // Numbers stay numbers (the positions), texts stay texts (a serial of digits).
    QCOMPARE(values.value("job_instrument_serial").typeId(), QMetaType::QString);

    const QUrl old = QUrl::fromLocalFile(writeFile(
        R"({"project_type":"dual plane phase","research_data":{"start_speed":3000}})"));
    const int opened = _backend->researches()->indexOf(_backend->researches()->open(old));
    QVERIFY(opened >= 0);
    QVERIFY(!_backend->sessionList().at(opened)->values().contains("job_customer"));
    QVERIFY(errors().isEmpty());
}

// Uncertainties a project file holds are checked as it opens: one that is not a finite number
// from 0 up to the value rules' cap is dropped (unknown, as in a project without any), with a
// message naming it; the project opens with every other value, and the results computed from
// the readings get no uncertainty from it.
void tst_project_files::badUncertaintiesOnLoad_data()
{
    QTest::addColumn<QByteArray>("u");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("1e300") << QByteArray("1e300") << QByteArray("step1_vibration_a0_u");
    QTest::newRow("beyond the cap") << QByteArray("2e6") << QByteArray("step1_vibration_a0_u");
    QTest::newRow("negative") << QByteArray("-0.5") << QByteArray("step1_vibration_a0_u");
    QTest::newRow("negative phase") << QByteArray("-3") << QByteArray("step1_phase_a0_u");
    QTest::newRow("text") << QByteArray("\"0.1\"") << QByteArray("step1_vibration_a0_u");
    QTest::newRow("a list") << QByteArray("[0.1]") << QByteArray("step1_vibration_a0_u");
    // A key is the file's text: a placeholder in it is printed, not filled in with the cap.
    QTest::newRow("a key holding %0") << QByteArray("-3") << QByteArray("step1_phase_a%0_u");
    QTest::newRow("a key holding %2") << QByteArray("-3") << QByteArray("step1_phase_a%2_u");
}

void tst_project_files::badUncertaintiesOnLoad()
{
    QFETCH(QByteArray, u);
    QFETCH(QByteArray, key);
    QJsonObject data = QJsonDocument::fromJson(R"({"start_speed": 3000,
        "start_rotor_mass": 100, "start_radius_weigth": 100, "step1_vibration_a0": 4,
        "step1_phase_a0": 0, "step1_phase_a0_u": 1, "step1_vibration_a0_u": 0.1,
        "step2_input_mass": 10, "step2_input_angel": 0, "step3_vibration_a1": 6.4,
        "step3_phase_a1": 51.3, "step3_vibration_a1_u": 0.1, "step3_phase_a1_u": 1})")
                           .object();
    data.insert(QString::fromLatin1(key), QJsonDocument::fromJson("[" + u + "]").array().at(0));
    const QByteArray text = QJsonDocument(QJsonObject { { "project_name", "Ротор" },
                                              { "project_type", "single plane phase" },
                                              { "research_data", data } })
                                .toJson();
    const int index = _backend->researches()->indexOf(_backend->researches()->open(QUrl::fromLocalFile(writeFile(text))));
    QVERIFY(index >= 0);
    BalancingSession *session = _backend->sessionList().at(index);
    QCOMPARE(errors().size(), 1);
    QVERIFY2(errors().first().contains(QString::fromLatin1(key)), qPrintable(errors().first()));
    QVERIFY2(errors().first().contains(QStringLiteral("от 0 до 1e+06")), qPrintable(errors().first()));
    QVERIFY(!session->valuesObject().contains(QString::fromLatin1(key))
        || session->valuesObject().value(QString::fromLatin1(key)).isNull());
    QCOMPARE(session->valuesObject().value("step3_vibration_a1_u").toDouble(), 0.1);
    QVERIFY(session->calculate(4));
    if (key.contains('%'))
        return; // a key no calculation reads: the readings' own uncertainties stay
    const QJsonValue w = session->valuesObject().value("step4_blnc_mass_u");
    QVERIFY2(w.isUndefined() || w.isNull(), qPrintable(QString::number(w.toDouble())));
}

QTEST_GUILESS_MAIN(tst_project_files)
#include "tst_project_files.moc"
