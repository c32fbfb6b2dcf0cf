#include "PlotScripts.h"

#include <QFile>
#include <QRegularExpression>

// The bundle of the plot libraries (report/CMakeLists.txt), registered where it is used so
// the linker keeps it with the static library.
static void initPlotLibraries()
{
    Q_INIT_RESOURCE(report_plots);
}

namespace velkord::report {

PlotScripts::PlotScripts()
{
    initPlotLibraries();
    _engine.installExtensions(QJSEngine::TranslationExtension);
    _libraries = _engine.newObject();
    QJSEngine::setObjectOwnership(&_catalogue, QJSEngine::CppOwnership);
    QJSValue module = _engine.newObject();
    module.setProperty(QStringLiteral("ValueCatalogue"), _engine.newQObject(&_catalogue));
    _libraries.setProperty(QStringLiteral("__module"), module);
    for (const char *name : { "Labels", "PlotGeometry" })
        load(QLatin1String(name));
}

// The library's text runs inside a function whose result lists its top-level functions and
// variables; the ".pragma library" line is QML's and becomes an empty line, and each ".import"
// of another of these libraries becomes that library's object (loaded first), so error lines
// keep their numbers; the import of the module Velkord becomes an object of the catalogue.
void PlotScripts::load(const QString &name)
{
    if (_libraries.hasOwnProperty(name))
        return;
    const QString path = QStringLiteral(":/report/plots/%1.js").arg(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        _error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return;
    }
    QString source = QString::fromUtf8(file.readAll());
    source.replace(QRegularExpression(QStringLiteral("^\\.pragma[^\\n]*")), QString());
    static const QRegularExpression import(
        QStringLiteral("^\\.import\\s+\"(\\w+)\\.js\"\\s+as\\s+(\\w+)[^\\n]*"),
        QRegularExpression::MultilineOption);
    for (auto it = import.globalMatch(source); it.hasNext();)
        load(it.next().captured(1));
    source.replace(import, QStringLiteral("var \\2 = __libraries.\\1;"));
    // The module's types they use are the catalogue's (ValueCatalogue).
    static const QRegularExpression module(
        QStringLiteral("^\\.import\\s+Velkord\\b[^\\n]*\\bas\\s+(\\w+)[^\\n]*"),
        QRegularExpression::MultilineOption);
    source.replace(module, QStringLiteral("var \\1 = __libraries.__module;"));
    static const QRegularExpression topLevel(
        QStringLiteral("^(?:function|var)\\s+([A-Za-z_$][\\w$]*)"),
        QRegularExpression::MultilineOption);
    QStringList exports;
    for (auto it = topLevel.globalMatch(source); it.hasNext();) {
        const QString id = it.next().captured(1);
        exports << QStringLiteral("%1: %1").arg(id);
    }
    const QJSValue library
        = _engine.evaluate(QStringLiteral("(function (__libraries) {\n%1\n;return { %2 };\n})")
                               .arg(source, exports.join(QStringLiteral(", "))),
            path, 0);
    const QJSValue object = library.isError() ? library : library.call({ _libraries });
    if (object.isError()) {
        _error = QStringLiteral("%1:%2: %3")
                     .arg(path, object.property(QStringLiteral("lineNumber")).toString(),
                         object.toString());
        return;
    }
    _libraries.setProperty(name, object);
}

QJSValue PlotScripts::call(
    const QString &library, const QString &function, const QJSValueList &args)
{
    QJSValue f = _libraries.property(library).property(function);
    if (!f.isCallable()) {
        if (_error.isEmpty())
            _error = QStringLiteral("%1.%2 is not a function").arg(library, function);
        return QJSValue();
    }
    const QJSValue result = f.call(args);
    if (result.isError()) {
        if (_error.isEmpty())
            _error = QStringLiteral("%1.%2: %3").arg(library, function, result.toString());
        return QJSValue();
    }
    return result;
}

QString PlotScripts::label(const QString &key)
{
    const QJSValue caption = call(
        QStringLiteral("Labels"), QStringLiteral("label"), { QJSValue(key), QJSValue(true) });
    return caption.isString() ? caption.toString() : key;
}

QJSValue PlotScripts::lookup(const QVariantMap &table, const QJSValue &fallback)
{
    static const QString maker = QStringLiteral(
        "(function (table, fallback) { return function (key) {"
        " if (Object.prototype.hasOwnProperty.call(table, key)) return table[key];"
        " return typeof fallback === 'function' ? fallback.apply(null, arguments) : ''; }; })");
    return _engine.evaluate(maker).call({ toScript(table), fallback });
}

} // namespace velkord::report
