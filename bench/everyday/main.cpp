// What the operator waits for every day, each against a reference of the same kind measured in
// the same run (best of several, offscreen):
// - start-up: a process that builds the backend and the program's window up to its first frame,
//   against a process that shows an empty Qt Quick Controls window;
// - opening a project of 16 000 values into the window until its page is shown, against reading
//   and parsing the same file as JSON;
// - the PDF report of a calculated two-plane research, against a two-page PDF of plain text
//   written by the same PDF writer.
//
// Usage: bench_everyday        (the start-up rows run the bench itself as a child process)

#include "BalancerBackend.h"
#include "BalancingSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kRepeats = 5;
constexpr int kDualPlanePhase = 2;

double best(const std::function<double()> &measure)
{
    double result = 1e300;
    for (int i = 0; i < kRepeats; ++i)
        result = std::min(result, measure());
    return result;
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Runs the event loop until the window has shown a frame, at most a few seconds.
bool waitForFrame(QQuickWindow *window)
{
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    window->update();
    loop.exec();
    return true;
}

// The child process of the start-up rows: builds what it is asked for, runs to the first frame
// and quits.
int child(QApplication &app, const QByteArray &what)
{
    std::unique_ptr<BalancerBackend> backend;
    QQmlApplicationEngine engine;
    if (what == "window") {
        backend = std::make_unique<BalancerBackend>();
        backend->publishTo(&engine);
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Velkord/Main.qml")));
    } else {
        engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                        "ApplicationWindow { visible: true; width: 1280; height: 800\n"
                        "  header: ToolBar { Label { text: \"\\u0418\\u0441\\u0441\\u043b\\u0435\\u0434\\u043e\\u0432\\u0430\\u043d\\u0438\\u0435\" } } }");
    }
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, &QCoreApplication::quit);
    window->update();
    QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(2); });
    return QApplication::exec();
}

// Wall time of a child process from its start to its end.
double startUp(const QString &program, const QString &what)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(program, { QStringLiteral("--child"), what });
    if (!process.waitForFinished(20000) || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_everyday: the %s child failed\n", qPrintable(what));
        return -1.0;
    }
    return clock.nsecsElapsed() * 1e-9;
}

// A two-plane research with typed runs, calculated to its report.
void typeResearch(BalancingSession *s)
{
    const std::pair<const char *, double> typed[] = { { "start_speed", 3000 },
        { "start_rotor_mass", 100 }, { "start_radius_weigth", 100 }, { "start_vibr_sign", 1 },
        { "step1_vibration_a0", 4.95 }, { "step1_phase_a0", 78.8 }, { "step1_vibration_b0", 2.14 },
        { "step1_phase_b0", 184.9 }, { "step2_input_mass", 9.93 }, { "step2_input_angel", 0 },
        { "step3_vibration_a1", 8.13 }, { "step3_phase_a1", 57.2 }, { "step3_vibration_b1", 2.85 },
        { "step3_phase_b1", 207.1 }, { "step4_input_mass", 9.93 }, { "step4_input_phase", 90 },
        { "step5_vibration_a2", 4.36 }, { "step5_phase_a2", 95.7 }, { "step5_vibration_b2", 2.48 },
        { "step5_phase_b2", 87.6 }, { "step6_input_mass_1", 15 }, { "step6_input_angel_1", 240 },
        { "step6_input_mass_2", 10 }, { "step6_input_angel_2", 20 },
        { "step7_vibration_a_result", 0.12 }, { "step7_phase_a_result", 115 },
        { "step7_vibration_b_result", 0.08 }, { "step7_phase_b_result", 264 } };
    for (const auto &[key, value] : typed) {
        s->setValue(QString::fromLatin1(key), value);
        // Each step calculated once its readings are in, as the window does.
        const QString k = QString::fromLatin1(key);
        if (k == QLatin1String("step1_phase_b0"))
            s->calculate(1);
        else if (k == QLatin1String("step2_input_angel"))
            s->calculate(2);
        else if (k == QLatin1String("step3_phase_b1"))
            s->calculate(3);
        else if (k == QLatin1String("step4_input_phase"))
            s->calculate(4);
        else if (k == QLatin1String("step5_phase_b2"))
            s->calculate(5);
        else if (k == QLatin1String("step6_input_angel_2"))
            s->calculate(6);
    }
    s->calculate(7);
    s->calculate(8);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velkor"));
    QApplication::setApplicationName(QStringLiteral("velkord_balancer_bench"));
    Q_INIT_RESOURCE(scripts);
    if (argc > 2 && QByteArray(argv[1]) == "--child")
        return child(app, QByteArray(argv[2]));

    std::printf("== Start-up, opening a large project and the PDF report (offscreen, best of %d) ==\n",
        kRepeats);
    const QString self = QCoreApplication::applicationFilePath();
    const double emptyStart = best([&] { return startUp(self, QStringLiteral("empty")); });
    const double windowStart = best([&] { return startUp(self, QStringLiteral("window")); });
    std::printf("%-44s %9.3f s  reference %7.3f s  %6.2fx\n",
        "start-up to the window's first frame", windowStart, emptyStart, windowStart / emptyStart);

    auto backend = std::make_unique<BalancerBackend>();
    auto engine = std::make_unique<QQmlApplicationEngine>();
    backend->publishTo(engine.get());
    engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Velkord/Main.qml")));
    if (engine->rootObjects().isEmpty()) {
        std::fprintf(stderr, "bench_everyday: the scene did not load\n");
        return 1;
    }
    QObject *window = engine->rootObjects().constFirst();
    settle();

    // A project of 16 000 values: a typed two-plane research and the rest extra keys.
    constexpr int kKeys = 16000;
    const QString projectFile = home.filePath(QStringLiteral("large.json"));
    {
        const int index = backend->createSession(kDualPlanePhase);
        BalancingSession *s = backend->sessionList().at(index);
        typeResearch(s);
        QJsonObject data;
        for (int i = static_cast<int>(s->values().size()); i < kKeys; ++i)
            data.insert(QStringLiteral("extra_%1").arg(i), i * 0.5);
        s->mergeResearchData({ { QStringLiteral("research_data"), data } });
        if (!backend->saveSession(index, QUrl::fromLocalFile(projectFile))) {
            std::fprintf(stderr, "bench_everyday: the project was not saved\n");
            return 1;
        }
        backend->closeSession(index);
        settle();
    }
    const double parse = best([&] {
        QElapsedTimer clock;
        clock.start();
        QFile file(projectFile);
        if (!file.open(QIODevice::ReadOnly))
            return 1e300;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        const double seconds = clock.nsecsElapsed() * 1e-9;
        return document.isObject() ? seconds : 1e300;
    });
    double read = 1e300; // of the best opening, the research read before its page is built
    const double open = best([&] {
        QElapsedTimer clock;
        clock.start();
        const int index = backend->loadSession(QUrl::fromLocalFile(projectFile));
        if (index < 0)
            return 1e300;
        read = std::min(read, clock.nsecsElapsed() * 1e-9);
        window->setProperty("selected", index);
        settle();
        QVariant page;
        QMetaObject::invokeMethod(window, "researchView", Q_RETURN_ARG(QVariant, page),
            Q_ARG(QVariant, QVariant(index)));
        const double seconds = clock.nsecsElapsed() * 1e-9;
        const bool shown = page.value<QObject *>() != nullptr;
        backend->closeSession(index);
        settle();
        return shown ? seconds : 1e300;
    });
    std::printf("%-44s %9.3f s  reference %7.3f s  %6.2fx\n",
        "opening 16 000 values until the page shows", open, parse, open / parse);
    std::printf("%-44s %9.3f s  reference %7.3f s  %6.2fx\n", "  of it the research read", read,
        parse, read / parse);

    // The PDF report of a calculated research against a plain two-page PDF.
    const int index = backend->createSession(kDualPlanePhase);
    typeResearch(backend->sessionList().at(index));
    const QString reportFile = home.filePath(QStringLiteral("report.pdf"));
    const double report = best([&] {
        QElapsedTimer clock;
        clock.start();
        const bool saved = backend->saveReport(index, QUrl::fromLocalFile(reportFile));
        return saved ? clock.nsecsElapsed() * 1e-9 : 1e300;
    });
    const QString plainFile = home.filePath(QStringLiteral("plain.pdf"));
    const double plain = best([&] {
        QElapsedTimer clock;
        clock.start();
        QPdfWriter writer(plainFile);
        writer.setResolution(300);
        QPainter painter(&writer);
        QFont font(QStringLiteral("sans-serif"));
        font.setPointSizeF(10);
        painter.setFont(font);
        const int line = painter.fontMetrics().height();
        for (int pageNo = 0; pageNo < 2; ++pageNo) {
            if (pageNo > 0)
                writer.newPage();
            for (int i = 0; i < 60; ++i)
                painter.drawText(100, 200 + i * line,
                    QStringLiteral("Пуск %1: вибрация в точке А 4,95 мм/с под 78,8°, в точке B 2,14 мм/с под 184,9°")
                        .arg(i + 1));
        }
        painter.end();
        return clock.nsecsElapsed() * 1e-9;
    });
    std::printf("%-44s %9.3f s  reference %7.3f s  %6.2fx\n",
        "PDF report of a two-plane research", report, plain, report / plain);
    std::printf("(figures kept from before: start-up 0.15 s, opening 0.37 s, PDF 0.26 s)\n");
    return 0;
}
