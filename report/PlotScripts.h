#pragma once

#include <QJSEngine>
#include <QJSValue>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "ValueCatalogue.h"

namespace velkord::report {

// The scene's script libraries (plot geometry, captions) evaluated outside
// the scene, so the report draws its plots in the window's geometry and names values with
// the window's captions. Each library becomes an object of its top-level names, as the
// scene's `import "X.js" as X` gives it.
class PlotScripts
{
public:
    PlotScripts();

    // Empty when every library loaded; otherwise what went wrong (a missing bundle, an error
    // in a library).
    QString error() const { return _error; }

    // Calls `function` of `library` ("PlotGeometry", "Labels") with the
    // arguments; an exception becomes the error and an undefined result.
    QJSValue call(const QString &library, const QString &function, const QJSValueList &args);
    QJSValue toScript(const QVariant &value) { return _engine.toScriptValue(value); }
    QJSValue library(const QString &name) const { return _libraries.property(name); }

    // The caption of a value key as the window shows it.
    QString label(const QString &key);
    // A function of a key (and whatever follows it) that gives the table's entry for the key,
    // or else what `fallback` gives (nothing when it is no function).
    QJSValue lookup(const QVariantMap &table, const QJSValue &fallback);

private:
    void load(const QString &name);

    // What the libraries import of the module Velkord: the value catalogue. Declared before
    // the engine, which goes first.
    ValueCatalogue _catalogue;
    QJSEngine _engine;
    QJSValue _libraries;
    QString _error;
};

} // namespace velkord::report
