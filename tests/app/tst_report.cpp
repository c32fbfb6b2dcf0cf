// The job report from the real program: a research of each method reported from the command
// line and read back with poppler's tools, partial and bad projects, unwritable outputs, a
// large project, the CSV export, and the window's save button against the command line.
//
// Expected values are hand derivations, independent of the program (see each project):
//  - one plane with phase: A0 = 4∠0°, trial 10 g∠0°, influence chosen as 0.5 mm/s/g∠90°, so
//    A1 = 4 + 5i = 6.403124237∠51.340191746°; correction −A0/K = 8 g∠90°; control 0.4∠0° leaves
//    0.8 g, i.e. 80 g·mm at r = 100 mm; permissible 100 kg·6.3·9549.2966/3000 rpm = 2005.4 g·mm.
//  - two planes: A0 = 3∠0°, B0 = 2∠90°, trials 10 g∠0° each, influences chosen as
//    Ka1 = Kb2 = 0.2, Kb1 = Ka2 = 0.05 (mm/s/g, real): A1 = 5∠0°, B1 = 0.5 + 2i, A2 = 3.5∠0°,
//    B2 = 2 + 2i. Solving Ka1·W1 + Ka2·W2 = −A0, Kb1·W1 + Kb2·W2 = −B0 by hand:
//    W1 = (−0.6 + 0.1i)/0.0375 = 16.22 g∠170.5°, W2 = (0.15 − 0.4i)/0.0375 = 11.39 g∠290.6°.
//    Control A = 1, B = 0.5 leaves W1 = −4.667 g, W2 = −1.333 g: 466.7 and 133.3 g·mm against
//    grade G 1 (318.3 g·mm, half of it per plane): out of tolerance.
//  - four runs: A0 = 4 and the effect point of the circle construction placed at 1.6 from the
//    origin, 30° from the top towards the right: the trial readings are its distances from the
//    circle centres (4 at 0°, −120°, 120° from the top): 2.734021732, 4.308131846, 5.44473371.
//    Correction 10 g·4/1.6 = 25 g at 30°, 2500 g·mm; control 0.4 leaves a tenth: 250 g·mm.
//    On 8 places 45° apart it goes to places 1 (0°) and 2 (45°): m2·sin 45° = 25·sin 30° gives
//    m2 = 17.68 g, m1 = 25·cos 30° − m2·cos 45° = 9.15 g; in steps of 3 g it is 24 g, 1 g left.
#include "testsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

class tst_report : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void reportOfEachMethod_data();
    void reportOfEachMethod();
    void partialResearch_data();
    void partialResearch();
    void badProject_data();
    void badProject();
    void unwritableOutput_data();
    void unwritableOutput();
    void largeProject();
    void reportInDisplayUnits_data();
    void reportInDisplayUnits();
    void decimalSeparatorOfTheLanguage_data();
    void decimalSeparatorOfTheLanguage();
    void csvExport();
    void jobIdentity();
    void helpAndVersion();
    void windowSavesTheSameReport();

private:
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Run run(const QString &program, const QStringList &args, int msecs = 30000,
        bool display = false) const;
    Run balancer(const QStringList &args, int msecs = 30000) const
    {
        return run(testsupport::binDir() + "/velkord_balancer", args, msecs);
    }
    QString writeProject(const QString &name, const QByteArray &text) const;
    // The window's choice of units in the settings store the program reads.
    void chooseUnits(const QString &vibration, const QString &mass, const QString &length,
        bool withRotation) const;
    QString pdfText(const QString &pdf) const;
    void checkPdf(const QString &pdf) const;

    QString _pdftotext;
    std::unique_ptr<testsupport::TempSettings> _settings;
    std::unique_ptr<QTemporaryDir> _dir;
};

static QByteArray project(const char *type, const QJsonObject &data, const char *name = "Ротор")
{
    return QJsonDocument(QJsonObject { { "project_name", QString::fromUtf8(name) },
                             { "project_type", type }, { "research_data", data } })
        .toJson();
}

static QJsonObject startData(double grade = 6.3)
{
    return { { "start_rotor_mass", 100 }, { "start_speed", 3000 }, { "start_radius_weigth", 100 },
        { "start_balancing_accuracy", grade } };
}

static QJsonObject with(QJsonObject base, const QJsonObject &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

static const QJsonObject onePlane = with(startData(),
    { { "step1_vibration_a0", 4 }, { "step1_phase_a0", 0 }, { "step1_freq", 50 },
        { "step1_rms_a0", 4.4 }, { "step2_input_mass", 10 }, { "step2_input_angel", 0 },
        { "step3_vibration_a1", 6.403124237 }, { "step3_phase_a1", 51.340191746 },
        { "step3_freq", 49.9 }, { "step3_rms_a1", 6.9 }, { "step4_input_mass", 8 },
        { "step4_input_phase", 90 } });
static const QJsonObject onePlaneControl = { { "step5_vibration_result", 0.4 },
    { "step5_phase_result", 0 }, { "step5_freq", 50.05 }, { "step5_rms_result", 0.6 } };

static const QJsonObject twoPlanes = with(startData(1.0),
    { { "step1_vibration_a0", 3 }, { "step1_phase_a0", 0 }, { "step1_vibration_b0", 2 },
        { "step1_phase_b0", 90 }, { "step2_input_mass", 10 }, { "step2_input_angel", 0 },
        { "step3_vibration_a1", 5 }, { "step3_phase_a1", 0 },
        { "step3_vibration_b1", 2.0615528128088303 }, { "step3_phase_b1", 75.96375653207353 },
        { "step4_input_mass", 10 }, { "step4_input_phase", 0 }, { "step5_vibration_a2", 3.5 },
        { "step5_phase_a2", 0 }, { "step5_vibration_b2", 2.8284271247461903 },
        { "step5_phase_b2", 45 } });
static const QJsonObject twoPlanesControl
    = { { "step7_vibration_a_result", 1 }, { "step7_phase_a_result", 0 },
          { "step7_vibration_b_result", 0.5 }, { "step7_phase_b_result", 0 } };

// The two-plane case above as a research of the multi-plane method (2 planes, 2 points, 1 speed,
// trial weights removed): the same hand-derived weights.
static const QJsonObject multiPlane = with(startData(1.0),
    { { "start_planes", 2 }, { "start_points", 2 }, { "start_speeds", 1 },
        { "step1_vibration_a0", 3 }, { "step1_phase_a0", 0 }, { "step1_vibration_b0", 2 },
        { "step1_phase_b0", 90 }, { "step2_input_mass", 10 }, { "step2_input_angel", 0 },
        { "step3_vibration_a1", 5 }, { "step3_phase_a1", 0 },
        { "step3_vibration_b1", 2.0615528128088303 }, { "step3_phase_b1", 75.96375653207353 },
        { "step4_input_mass", 10 }, { "step4_input_angel", 0 }, { "step5_vibration_a2", 3.5 },
        { "step5_phase_a2", 0 }, { "step5_vibration_b2", 2.8284271247461903 },
        { "step5_phase_b2", 45 } });

static const QJsonObject fourRuns = with(startData(),
    { { "step1_vibration_a0", 4 }, { "step2_input_mass", 10 },
        { "step3_vibration_a1", 2.734021732 }, { "step4_vibration_a2", 4.308131846 },
        { "step5_vibration_a3", 5.44473371 } });
static const QJsonObject fourRunsControl = { { "step7_vibration_result", 0.4 } };

void tst_report::initTestCase()
{
    _pdftotext = QStandardPaths::findExecutable("pdftotext");
    for (const char *tool : { "pdftotext", "pdfinfo", "pdffonts", "pdftoppm" }) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(QString("%1 (poppler-utils) is not installed").arg(tool)));
    }
}

void tst_report::init()
{
    _settings = std::make_unique<testsupport::TempSettings>();
    _dir = std::make_unique<QTemporaryDir>();
}

void tst_report::cleanup()
{
    _dir.reset();
    _settings.reset();
}

tst_report::Run tst_report::run(
    const QString &program, const QStringList &args, int msecs, bool display) const
{
    QProcess process;
    process.setWorkingDirectory(_dir->path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No display unless asked for: the report commands must not need one.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    if (display)
        env.insert("QT_QPA_PLATFORM", "offscreen");
    else
        env.remove("QT_QPA_PLATFORM");
    env.insert("XDG_CONFIG_HOME", _settings->path());
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForFinished(msecs)) {
        process.kill();
        process.waitForFinished();
        return { -1, QString(), QStringLiteral("timed out") };
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

QString tst_report::writeProject(const QString &name, const QByteArray &text) const
{
    QFile file(_dir->filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write the project");
    return file.fileName();
}

void tst_report::chooseUnits(
    const QString &vibration, const QString &mass, const QString &length, bool withRotation) const
{
    QSettings store = testsupport::TempSettings::store();
    store.setValue("units_vibration", vibration);
    store.setValue("units_mass", mass);
    store.setValue("units_length", length);
    store.setValue("angles_with_rotation", withRotation);
    store.sync();
}

// The text of the report with its layout's line breaks and spacing folded into single spaces.
QString tst_report::pdfText(const QString &pdf) const
{
    const Run text = run(_pdftotext, { pdf, "-" });
    if (text.exitCode != 0)
        return QString();
    return text.out.simplified();
}

// A4 pages, every font embedded, every page rendered without a complaint.
void tst_report::checkPdf(const QString &pdf) const
{
    const Run info = run("pdfinfo", { pdf });
    QCOMPARE(info.exitCode, 0);
    QVERIFY2(info.out.contains(QRegularExpression("Page size:\\s+[\\d.]+ x [\\d.]+ pts \\(A4\\)")),
        qPrintable(info.out));
    const int pages = QRegularExpression("Pages:\\s+(\\d+)").match(info.out).captured(1).toInt();
    QVERIFY(pages >= 1);

    const Run fonts = run("pdffonts", { pdf });
    QCOMPARE(fonts.exitCode, 0);
    const QStringList rows = fonts.out.split('\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY2(!rows.isEmpty(), qPrintable(fonts.out));
    for (const QString &row : rows) {
        // name, type words, encoding, then emb sub uni
        const QStringList cells = row.split(' ', Qt::SkipEmptyParts);
        QVERIFY2(cells.size() >= 6 && cells.at(cells.size() - 5) == "yes", qPrintable(row));
    }

    const QString prefix = _dir->filePath("page");
    const Run render = run("pdftoppm", { "-r", "30", "-png", pdf, prefix });
    QCOMPARE(render.exitCode, 0);
    QVERIFY2(render.err.isEmpty(), qPrintable(render.err));
    const QStringList images = QDir(_dir->path()).entryList({ "page*.png" });
    QCOMPARE(images.size(), pages);
    for (const QString &image : images)
        QVERIFY(QFileInfo(_dir->filePath(image)).size() > 0);
}

void tst_report::reportOfEachMethod_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");

    // Results a stale calculation left in the file are calculated again from the readings.
    QTest::newRow("one plane with phase")
        << project("single plane phase",
               with(with(onePlane, onePlaneControl), { { "step4_blnc_mass", 999 } }),
               "Вентилятор В-12")
        << QStringList { "Вентилятор В-12", "Одна плоскость с измерением фазы",
               "Допустимый остаточный дисбаланс, г·мм 2005,4", "6,403", "51,3", "10,00 г, 0,0°",
               "2994", "0,500 мм/с/г, фаза 90,0°", "Корректирующий груз 8,00 г, угол 90,0°",
               "Начальный дисбаланс 800,0 г·мм", "Остаточный дисбаланс 80,0 г·мм",
               "Снижение дисбаланса 90,0 %", "Заключение: В ДОПУСКЕ" }
        << QStringList { "999", "ВНЕ ДОПУСКА" };
    QTest::newRow("two planes with phase")
        << project("dual plane phase", with(twoPlanes, twoPlanesControl))
        << QStringList { "Две плоскости с измерением фазы", "2,062", "76,0", "3,500",
               "0,200 мм/с/г, фаза 0,0°", "0,0500 мм/с/г, фаза 0,0°",
               "Корректирующий груз, плоскость 1 16,22 г, угол 170,5°",
               "Корректирующий груз, плоскость 2 11,39 г, угол 290,6°",
               "Остаточный дисбаланс, плоскость 1 466,7 г·мм",
               "Остаточный дисбаланс, плоскость 2 133,3 г·мм", "318,3 г·мм",
               "Заключение: ВНЕ ДОПУСКА" }
        << QStringList { "В ДОПУСКЕ" };
    QTest::newRow("multi plane")
        << project("multi plane", multiPlane)
        << QStringList { "Многоплоскостная балансировка", "2,062", "76,0", "3,500", "16,22",
               "170,5", "11,39", "290,6" }
        << QStringList {};
    QTest::newRow("one plane without phase")
        << project("single plane",
               with(with(fourRuns, fourRunsControl),
                   { { "tools_positions", 8 }, { "tools_first_angle", 0 },
                       { "tools_weight_step", 3 } }))
        << QStringList { "метод четырёх пусков", "2,734", "4,308", "5,445", "10,00 г, 120,0°",
               "Корректирующий груз 25,00 г, угол 30,0°", "Начальный дисбаланс 2500,0 г·мм",
               "Остаточный дисбаланс 250,0 г·мм", "Снижение вибрации 90,0 %",
               "Заключение: В ДОПУСКЕ", "Геометрическое построение без измерения фазы",
               "место 1: 9,15 г, 0,0°; место 2: 17,68 г, 45,0°",
               "24,00 г, 30,0° (остаётся 1,00 г, 30,0°)" }
        << QStringList { "ВНЕ ДОПУСКА" };
}

void tst_report::reportOfEachMethod()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    const QString input = writeProject("project.json", text);
    const Run result = balancer({ "--report", input, "out.pdf" });
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, QString());
    const QString pdf = _dir->filePath("out.pdf");
    checkPdf(pdf);
    const QString content = pdfText(pdf);
    for (const QString &s : expected)
        QVERIFY2(content.contains(s), qPrintable(s + " not in: " + content));
    for (const QString &s : absent)
        QVERIFY2(!content.contains(s), qPrintable(s + " in: " + content));
}

void tst_report::partialResearch_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("readings without a control run")
        << project("dual plane phase", twoPlanes)
        << QStringList { "16,22 г, угол 170,5°", "11,39 г, угол 290,6°",
               "Заключение: Контрольный пуск не проведён" }
        << QStringList { "Остаточный дисбаланс", "В ДОПУСКЕ", "ВНЕ ДОПУСКА" };
    QTest::newRow("trial runs not finished")
        << project("single plane",
               with(startData(), { { "step1_vibration_a0", 4 }, { "step3_vibration_a1", 3 } }))
        << QStringList { "Расчёт не выполнен", "Допустимый остаточный дисбаланс, г·мм 2005,4",
               "Заключение: Контрольный пуск не проведён" }
        << QStringList { "Корректирующий груз", "В ДОПУСКЕ", "ВНЕ ДОПУСКА" };
    QTest::newRow("no start data")
        << project("single plane phase", with(onePlane, { { "start_speed", 0 } }))
        << QStringList { "Не задано положительное значение: start_speed", "6,403" }
        << QStringList { "Корректирующий груз", "Допустимый остаточный дисбаланс" };
    QTest::newRow("known coefficient without a trial run")
        << project("single plane phase",
               with(startData(),
                   { { "step1_vibration_a0", 4 }, { "flag_input_dci_values", true },
                       { "step4_dci", 0.5 }, { "step4_dci_phase", 90 } }))
        << QStringList { "Корректирующий груз 8,00 г, угол 90,0°" } << QStringList {};
    QTest::newRow("no readings") << project("single plane phase", startData())
                                 << QStringList { "Измерений нет" }
                                 << QStringList { "Корректирующий груз" };
}

void tst_report::partialResearch()
{
    reportOfEachMethod();
}

void tst_report::badProject_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << "Не удалось открыть проект.";
    QTest::newRow("not JSON") << QByteArray("{ research") << "Неверный формат проекта.";
    QTest::newRow("unknown type") << project("three planes", startData())
                                  << "Неверный формат проекта.";
}

void tst_report::badProject()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const QString input
        = text.isNull() ? _dir->filePath("none.json") : writeProject("bad.json", text);
    for (const char *command : { "--report", "--export-csv" }) {
        const Run result = balancer({ command, input, "out" });
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err.trimmed(), message);
        QCOMPARE(result.out, QString());
        QVERIFY(!QFile::exists(_dir->filePath("out")));
    }
}

void tst_report::unwritableOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("missing folder") << "no/such/folder/out.pdf";
    QTest::newRow("a folder") << "folder";
}

void tst_report::unwritableOutput()
{
    QFETCH(QString, output);
    QVERIFY(QDir(_dir->path()).mkdir("folder"));
    const QString input = writeProject("project.json", project("single plane phase", onePlane));
    const Run result = balancer({ "--report", input, output });
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(
        result.err.startsWith("Не удалось сохранить отчёт: ") && result.err.trimmed().size() > 28,
        qPrintable(result.err));
    const Run csv = balancer({ "--export-csv", input, output });
    QCOMPARE(csv.exitCode, 1);
    QVERIFY2(csv.err.startsWith("Не удалось сохранить таблицу пусков: "), qPrintable(csv.err));
}

void tst_report::largeProject()
{
    QJsonObject data = with(onePlane, onePlaneControl);
    for (int i = 0; i < 10000; ++i)
        data.insert(QString("extra_%1").arg(i, 5, 10, QChar('0')), i * 0.5);
    const QString input = writeProject("large.json", project("single plane phase", data));
    const Run result = balancer({ "--report", input, "large.pdf" }, 60000);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(pdfText(_dir->filePath("large.pdf")).contains("8,00 г, угол 90,0°"));
}

// One research through the report in the units the window shows. The research: the one plane
// project above, A1 uncertain by 0.4 mm/s (so the correction is 8.00 ± 0.50 g ∠ 90.0 ± 2.9° and
// the predicted residual 0.0725–0.5539 mm/s, see tests/report; K = (A1 − A0)/T moves by δA1/T
// along A1 (51.34°), 38.66° off K's 90°: 0.4·cos 38.66°/10 = 0.03123 mm/s/g, and
// 0.4·sin 38.66°/5 rad = 2.9°). Conversions by hand, at the
// rotation frequency 3000/60 = 50 Hz: 1 oz = 28.349523125 g, 1 in = 25.4 mm, 1 lb = 453.59237 g;
// displacement µm pk-pk = v_rms·√2·2/(2π·50)·1000 = 9.00316·v_rms; in/s pk = v_rms·√2/25.4.
//  - µm pk-pk, oz, in, with the rotation: A0 4 → 36.01, A1 6.4031 → 57.65 ± 3.60 at 360 − 51.3 =
//    308.7°; trial 10 g = 0.353 oz; W = 8 g = 0.282 oz ± 0.4998 g = 0.018 oz at 360 − 90 = 270°;
//    K = 0.5 ± 0.03123 mm/s/g = 127.618 ± 7.972 µm pk-pk/oz (×28.3495·9.00316) at 270°; 800 ± 49.98
//    g·mm / (28.3495·25.4) = 1.1110 ± 0.0694 oz·in; permissible 2005.35 g·mm = 2.7849 oz·in; rotor
//    100 kg = 220.46 lb; radius 100 mm = 3.94 in; residual 0.0725–0.5539 mm/s = 0.65–4.99 µm pk-pk.
//  - in/s peak, g, mm: A0 4·√2/25.4 = 0.2227, K = 0.5·√2/25.4 = 0.027839 ± 0.001739 in/s pk per g.
//  - the same choice and --units stored: the stored units.
//  - a research without a speed cannot tell displacement: its readings stay in mm/s.
void tst_report::reportInDisplayUnits_data()
{
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<double>("speed");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("um pk-pk, oz, in, with rotation")
        << QStringList { "um pk-pk", "oz", "in", "true" } << QStringList() << 3000.0
        << QStringList { "Масса ротора, фунт 220,46", "Радиус установки грузов, дюйм 3,94",
               "Допустимый остаточный дисбаланс, унц·дюйм 2,7849", "Амплитуда, мкм размах", "36,01",
               "57,65 ± 3,60", "308,7", "0,353 унц, 0,0°",
               "128 ± 8,0 мкм размах/унц, фаза 270,0 ± 2,9°",
               "Корректирующий груз 0,282 ± 0,018 унц, угол 270,0 ± 2,9°",
               "Начальный дисбаланс 1,1110 ± 0,0694 унц·дюйм",
               "Ожидаемый остаток вибрации 0,65–4,99 мкм размах, 1,8–13,8 %",
               "Вибрация А0, мкм размах: 36,0 ∠ 0,0°" }
        << QStringList { "мм/с", " г,", "г·мм", "8,00" };
    QTest::newRow("in/s pk, g, mm")
        << QStringList { "in/s pk", "g", "mm", "false" } << QStringList() << 3000.0
        << QStringList { "Амплитуда, дюйм/с пик", "0,2227",
               "0,0278 ± 0,0017 дюйм/с пик/г, фаза 90,0 ± 2,9°",
               "Корректирующий груз 8,00 ± 0,50 г, угол 90,0 ± 2,9°",
               "Начальный дисбаланс 800,0 ± " }
        << QStringList { "мм/с" };
    QTest::newRow("stored on the command line")
        << QStringList { "um pk-pk", "oz", "in", "true" } << QStringList { "--units", "stored" }
        << 3000.0
        << QStringList { "Масса ротора, кг 100,00", "Амплитуда, мм/с", "6,403 ± 0,400",
               "0,500 ± 0,031 мм/с/г, фаза 90,0 ± 2,9°",
               "Корректирующий груз 8,00 ± 0,50 г, угол 90,0 ± 2,9°",
               "Ожидаемый остаток вибрации 0,072–0,554 мм/с" }
        << QStringList { "унц", "мкм", "дюйм" };
    QTest::newRow("no speed for a displacement")
        << QStringList { "um pk-pk", "oz", "mm", "false" } << QStringList() << 0.0
        << QStringList { "Амплитуда, мм/с", "6,403 ± 0,400", "0,353 унц, 0,0°" }
        << QStringList { "мкм" };
}

void tst_report::reportInDisplayUnits()
{
    QFETCH(QStringList, units);
    QFETCH(QStringList, args);
    QFETCH(double, speed);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    chooseUnits(units.at(0), units.at(1), units.at(2), units.at(3) == "true");
    QJsonObject data = with(onePlane, { { "start_speed", speed } });
    for (const char *key : { "step1_vibration_a0_u", "step1_phase_a0_u", "step3_phase_a1_u" })
        data.insert(key, 0.0);
    data.insert("step3_vibration_a1_u", 0.4);
    data.remove("step4_input_mass");
    data.remove("step4_input_phase");
    const QString input = writeProject("project.json", project("single plane phase", data));
    const Run result = balancer(QStringList { "--report", input, "units.pdf" } + args);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());
    const QString content = pdfText(_dir->filePath("units.pdf"));
    for (const QString &s : expected)
        QVERIFY2(content.contains(s), qPrintable(s + " not in: " + content));
    for (const QString &s : absent)
        QVERIFY2(!content.contains(s), qPrintable(s + " in: " + content));
}

// The runs as data: the stored units whatever the window shows.
// Every number of the report has the separator of the report's language: a comma in Russian, a
// point in English, in the start data, the runs, the coefficients (3 significant digits, its ±
// 2), the corrections and the verdict. The date and the program's version are no decimals.
void tst_report::decimalSeparatorOfTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("wrong");
    QTest::newRow("Russian") << "ru"
                             << QStringList { "2005,4", "6,403", "51,3", "0,500 мм/с/г, фаза 90,0°",
                                    "Корректирующий груз 8,00 г, угол 90,0°", "90,0 %" }
                             << "\\d\\.\\d";
    QTest::newRow("English") << "en"
                             << QStringList { "2005.4", "6.403", "51.3", "0.500 mm/s/g",
                                    "8.00 g", "90.0 %" }
                             << "\\d,\\d";
}

void tst_report::decimalSeparatorOfTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, expected);
    QFETCH(QString, wrong);
    const QString input = writeProject("project.json",
        project("single plane phase", with(onePlane, onePlaneControl), "Вентилятор В-12"));
    const Run result = balancer({ "--lang", language, "--report", input, "out.pdf" });
    QCOMPARE(result.exitCode, 0);
    QString content = pdfText(_dir->filePath("out.pdf"));
    for (const QString &s : expected)
        QVERIFY2(content.contains(s), qPrintable(s + " not in: " + content));
    content.remove(QRegularExpression("\\d\\d\\.\\d\\d\\.\\d{4}"));
    content.remove(QRegularExpression("\\d+\\.\\d+\\.\\d+-build-\\d+"));
    const QRegularExpressionMatch m = QRegularExpression(wrong).match(content);
    QVERIFY2(!m.hasMatch(), qPrintable(content.mid(std::max(0, int(m.capturedStart()) - 40), 80)));
}

void tst_report::csvExport()
{
    chooseUnits("um pk-pk", "oz", "in", true);
    const QString input = writeProject(
        "project.json", project("dual plane phase", with(twoPlanes, twoPlanesControl)));
    const Run result = balancer({ "--export-csv", input, "runs.csv" });
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out + result.err, QString());
    QFile file(_dir->filePath("runs.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5); // header, initial, two trial runs, control
    QCOMPARE(lines.at(0),
        "Пуск,Груз,\"Ампл. A, мм/с\",\"Фаза A, °\",\"Ампл. B, мм/с\",\"Фаза B, °\","
        "\"n, об/мин\",\"СКЗ A, мм/с\",\"СКЗ B, мм/с\"");
    QCOMPARE(lines.at(2),
        "\"Пробный пуск 1 (А1, B1)\",\"пл. 1: 10.00 г, 0.0°\",5.000,0.0,2.062,76.0,—,—,—");
    QVERIFY(lines.at(4).startsWith("Контрольный пуск,—,1.000,0.0,0.500,0.0,"));
}

// The job's identity heads the PDF and joins the CSV as columns; the zones come from the
// readings (group 2, rigid: A up to 1.4, B up to 2.8, C up to 4.5 mm/s, ISO 20816-3 Table A.2):
// 3 mm/s at A before is C, 1 mm/s after is A. The bearings at 0 and 1000 mm, the centre of mass
// at 300 mm and the planes at the bearings give plane 1 0.7·U = 222.8 g·mm and plane 2
// 0.3·U = 95.5 g·mm of U = 318.3 (the lever rule within 70/30, planes at the bearings: k = 1).
// A project without the fields, as older ones are, opens and reports without them.
void tst_report::jobIdentity()
{
    const QJsonObject identity { { "job_customer", "АО «Энергия»" }, { "job_site", "ТЭЦ-2, котельный цех" },
        { "job_machine", "Дымосос ДН-15, зав. № 4411" }, { "job_point_a_location", "подшипник 1" },
        { "job_point_a_direction", "вертикальное" }, { "job_point_b_location", "подшипник 2" },
        { "job_point_b_direction", "горизонтальное" }, { "job_instrument", "sigrok: Demo device" },
        { "job_instrument_serial", "SN-0042" }, { "job_operator", "Петров П. П., инженер" },
        { "start_bearing_a_position", 0 }, { "start_bearing_b_position", 1000 },
        { "start_gravity_position", 300 }, { "start_plane1_position", 0 },
        { "start_plane2_position", 1000 } };
    const QString input = writeProject("job.json",
        project("dual plane phase", with(with(twoPlanes, twoPlanesControl), identity)));
    const Run report = balancer({ "--report", input, "job.pdf" });
    QCOMPARE(report.exitCode, 0);
    const QString text = pdfText(_dir->filePath("job.pdf")).simplified();
    for (const char *expected : { "Заказчик АО «Энергия»", "Объект ТЭЦ-2, котельный цех",
             "Машина Дымосос ДН-15, зав. № 4411", "Датчик A: место установки подшипник 1",
             "Датчик A: направление вертикальное", "Датчик B: направление горизонтальное",
             "Прибор sigrok: Demo device", "Заводской номер прибора SN-0042",
             "Исполнитель Петров П. П., инженер",
             "Зона ISO 20816-3 до балансировки C (3,00 мм/с, составляющая 1x; группа 2, фундамент жёсткий)",
             "Зона ISO 20816-3 после балансировки A (1,00 мм/с",
             "плоскость 1: 222,8 г·мм, плоскость 2: 95,5 г·мм" })
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + " not in: " + text));
    // The identity stands before the start data.
    QVERIFY(text.indexOf("Заказчик") < text.indexOf("Исходные данные"));

    const Run csv = balancer({ "--export-csv", input, "job.csv" });
    QCOMPARE(csv.exitCode, 0);
    QFile file(_dir->filePath("job.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll().mid(3)).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines.at(0).endsWith(",Заказчик,Объект,Машина,Датчик A: место установки,"
                                  "Датчик A: направление,Датчик B: место установки,"
                                  "Датчик B: направление,Прибор,Заводской номер прибора,"
                                  "Исполнитель,Зона ISO 20816-3 до балансировки,"
                                  "Зона ISO 20816-3 после балансировки"),
        qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).contains(",АО «Энергия»,\"ТЭЦ-2, котельный цех\",\"Дымосос ДН-15, зав. № 4411\","),
        qPrintable(lines.at(1)));

    const QString old = writeProject("old.json", project("dual plane phase", with(twoPlanes, twoPlanesControl)));
    QCOMPARE(balancer({ "--report", old, "old.pdf" }).exitCode, 0);
    const QString oldText = pdfText(_dir->filePath("old.pdf")).simplified();
    QVERIFY(!oldText.contains("Заказчик"));
    QVERIFY(oldText.contains("Зона ISO 20816-3 до балансировки C"));
    QVERIFY(oldText.contains("по 159,2 г·мм на плоскость"));
}

void tst_report::helpAndVersion()
{
    const Run version = balancer({ "--version" });
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out.trimmed(), "velkord_balancer 0.1.0-build-3");
    const Run help = balancer({ "--help" });
    QCOMPARE(help.exitCode, 0);
    for (const char *option : { "--report", "--export-csv", "--units", "--version" })
        QVERIFY2(help.out.contains(option), qPrintable(help.out));
    const Run badUnits = balancer({ "--report", "project.json", "out.pdf", "--units", "mine" });
    QCOMPARE(badUnits.exitCode, 1);
    QCOMPARE(badUnits.err.trimmed(), "Неизвестный выбор единиц: mine (settings или stored).");
    // An unknown option is refused as the window would start: on the platform given.
    const Run unknown
        = run(testsupport::binDir() + "/velkord_balancer", { "--no-such-option" }, 30000, true);
    QCOMPARE(unknown.exitCode, 1);
    QVERIFY(unknown.err.contains("no-such-option"));
}

// A document run by the program opens the project, shows the research's report page, presses
// the save button and saves through the scene's file dialog under a bare name.
static const char *windowDoc = R"(import QtQuick
import QtQuick.Controls
import Velkord as Scene
ApplicationWindow {
    width: 1280; height: 900; visible: true
    Scene.ResearchView { id: view; anchors.fill: parent
        session: balancer.sessions[balancer.loadSession(Qt.resolvedUrl("project.json"))] }
    Connections {
        target: view.reportDialog
        function onAccepted() { Qt.callLater(Qt.exit, 0) }
    }
    Timer {
        interval: 100; running: true
        onTriggered: {
            view.go(view.pages.findIndex(p => p.report))
            if (!view.reportSaveButton.visible || !view.reportSaveButton.enabled
                    || !view.reportPrintButton.enabled) {
                console.log("report buttons not usable"); Qt.exit(2); return
            }
            view.reportSaveButton.clicked()
            view.reportDialog.currentFolder = Qt.resolvedUrl(".")
            view.reportDialog.fileNameField.text = "window"
            view.reportDialog.acceptInput()
        }
    }
    Timer { interval: 20000; running: true; onTriggered: Qt.exit(3) }
}
)";

void tst_report::windowSavesTheSameReport()
{
    // Both in the window's units: W1 = 16.2207 g = 0.572 oz (1 oz = 28.349523125 g).
    chooseUnits("mm/s rms", "oz", "mm", false);
    writeProject(
        "project.json", project("dual plane phase", with(twoPlanes, twoPlanesControl), "Окно"));
    writeProject("window.qml", windowDoc);
    const Run window
        = run(testsupport::binDir() + "/velkord_balancer", { "window.qml" }, 30000, true);
    QVERIFY2(window.exitCode == 0, qPrintable(window.out + window.err));
    const Run command = balancer({ "--report", "project.json", "command.pdf" });
    QCOMPARE(command.exitCode, 0);

    // The same pages and text; only the time of writing may differ.
    const QString windowPdf = _dir->filePath("window.pdf");
    checkPdf(windowPdf);
    const QRegularExpression time("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d");
    const QString fromWindow = pdfText(windowPdf).replace(time, "TIME");
    const QString fromCommand = pdfText(_dir->filePath("command.pdf")).replace(time, "TIME");
    QVERIFY2(fromWindow.contains("0,572 унц, угол 170,5°"), qPrintable(fromWindow));
    QCOMPARE(fromWindow, fromCommand);
    const Run a = run("pdfinfo", { windowPdf });
    const Run b = run("pdfinfo", { _dir->filePath("command.pdf") });
    const QRegularExpression pages("Pages:\\s+\\d+");
    QCOMPARE(pages.match(a.out).captured(), pages.match(b.out).captured());
}

QTEST_GUILESS_MAIN(tst_report)
#include "tst_report.moc"
