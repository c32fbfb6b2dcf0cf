#include "CommandLine.h"

#include "BalancerBackend.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <cstdio>
#include <cstring>

namespace velkord::app {

// A command prints nothing but its errors: the framework's and the device layer's debug,
// information and warning lines stay out of its output.
static void errorsOnly(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

void CommandLine::prepare(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option :
            { "--report", "--export-csv", "--help", "--help-all", "-h", "-?", "--version", "-v" }) {
            if (std::strcmp(argv[i], option) == 0) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
                qInstallMessageHandler(errorsOnly);
                return;
            }
        }
    }
}

CommandLine::CommandLine(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine", "Полевая балансировка роторов. Без аргументов открывает окно программы."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption report(QStringLiteral("report"),
        QCoreApplication::translate("CommandLine",
            "Записать отчёт о балансировке проекта PROJECT в файл PDF (второй аргумент) без "
            "окна и выйти."),
        QStringLiteral("PROJECT"));
    const QCommandLineOption csv(QStringLiteral("export-csv"),
        QCoreApplication::translate("CommandLine",
            "Записать таблицу пусков проекта PROJECT в файл CSV (второй аргумент) без окна и "
            "выйти."),
        QStringLiteral("PROJECT"));
    const QCommandLineOption language(QStringLiteral("lang"),
        QCoreApplication::translate("CommandLine",
            "Язык интерфейса на этот запуск: ru или en (без параметра — из настроек)."),
        QStringLiteral("LANG"));
    const QCommandLineOption unitsOption(QStringLiteral("units"),
        QCoreApplication::translate("CommandLine",
            "Единицы отчёта --report: settings — выбранные в окне программы (по умолчанию), "
            "stored — в которых хранит исследование (мм/с СКЗ, г, кг, мм, углы против "
            "вращения). CSV всегда в хранимых единицах."),
        QStringLiteral("UNITS"));
    parser.addOption(report);
    parser.addOption(csv);
    parser.addOption(language);
    parser.addOption(unitsOption);
    parser.addPositionalArgument(QStringLiteral("file"),
        QCoreApplication::translate("CommandLine",
            "Документ QML, который выполнить с объектом balancer, или файл проекта (.json), "
            "который открыть; с --report и --export-csv — файл, в который записать."),
        QStringLiteral("[file]"));
    parser.process(app);

    _language = parser.value(language);
    if (parser.isSet(language) && !BalancerBackend::languages().contains(_language)) {
        std::fprintf(stderr, "%s\n",
            qPrintable(
                QCoreApplication::translate("CommandLine", "Неизвестный язык: %1 (ru или en).")
                    .arg(_language)));
        std::exit(1);
    }
    const QString unitsChoice = parser.value(unitsOption);
    if (parser.isSet(unitsOption) && unitsChoice != QLatin1String("stored")
        && unitsChoice != QLatin1String("settings")) {
        std::fprintf(stderr, "%s\n",
            qPrintable(QCoreApplication::translate(
                "CommandLine", "Неизвестный выбор единиц: %1 (settings или stored).")
                           .arg(unitsChoice)));
        std::exit(1);
    }
    _storedUnits = unitsChoice == QLatin1String("stored");
    const QStringList positional = parser.positionalArguments();
    const QString first = positional.isEmpty() ? QString() : positional.first();
    if (parser.isSet(report) || parser.isSet(csv)) {
        if (parser.isSet(report) && parser.isSet(csv)) {
            std::fprintf(stderr, "%s\n",
                qPrintable(QCoreApplication::translate(
                    "CommandLine", "Укажите одну команду: --report или --export-csv.")));
            std::exit(1);
        }
        if (first.isEmpty()) {
            std::fprintf(stderr, "%s\n",
                qPrintable(QCoreApplication::translate(
                    "CommandLine", "Укажите файл, в который записать результат.")));
            std::exit(1);
        }
        _reportProject = parser.value(report);
        _csvProject = parser.value(csv);
        _output = QDir::current().absoluteFilePath(first);
        return;
    }
    if (!first.isEmpty())
        _file = QDir::current().absoluteFilePath(first);
}

bool CommandLine::fileIsProject() const
{
    return _file.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
}

int CommandLine::runCommand() const
{
    BalancerBackend backend;
    if (!_language.isEmpty())
        backend.setLanguageForRun(_language);
    QString message;
    QObject::connect(&backend, &BalancerBackend::error, &backend,
        [&message](const QString &text) { message = text; });
    const QString project = _reportProject.isEmpty() ? _csvProject : _reportProject;
    BalancingSession *session = backend.researches()->open(
        QUrl::fromLocalFile(QDir::current().absoluteFilePath(project)));
    const QUrl output = QUrl::fromLocalFile(_output);
    Reports *reports = backend.reports();
    const bool ok = session
        && (!_reportProject.isEmpty()
                ? (_storedUnits ? reports->save(session, output, velkord::session::Display {})
                                : reports->save(session, output))
                : reports->exportRuns(session, output));
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    return 0;
}

} // namespace velkord::app
