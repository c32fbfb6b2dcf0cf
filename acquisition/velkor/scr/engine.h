#pragma once

// Script engine of the measurement scripts: a QJSEngine whose global object "velkor" offers the
// inputs, processing objects, log and options. Script errors are reported through error_occured,
// always from the event loop.

#include <QJSEngine>
#include <QJSValue>
#include <QJsonObject>
#include <QObject>
#include <QString>

namespace velkor::scr {

class script_root;

class engine : public QObject
{
    Q_OBJECT
public:
    explicit engine(QObject *parent = nullptr);
    ~engine() override;

    // The object the scripts see as velkor.options.
    void set_options(const QJsonObject &options);
    QJsonObject options() const;

    // Runs a program's top level. Returns false when it raised an error; the error itself is
    // reported later through error_occured.
    virtual bool evaluate(const QString &program);

    // Forgets the script: its processing objects and its global definitions.
    virtual void clear();
    // Drops the processing objects that the script made (inputs stay).
    virtual void clear_objects();
    // Ends the run: no more processing or script calls; errors are no longer reported.
    virtual void stop();
    bool isStopped() const;

    QJSEngine *jsEngine() const;

signals:
    // velkor.log.info(tag, value) gives (tag, value as text); velkor.jsonLog(obj) gives
    // ("json", obj as compact JSON).
    void log_message(const QString &first, const QString &second);
    // The error value: toString() is its text, property "lineNumber" its line in the script.
    void error_occured(const QJSValue &error);

protected:
    friend class script_root;

    // Calls a global function of the script by name; a missing function or a thrown error is
    // reported like an error of the top level. Returns false on error.
    bool callGlobal(const QString &name);
    // Queues error_occured for a thrown value (converted to an error object with a line number).
    void reportError(const QJSValue &thrown, int fallbackLine);

    // Hooks for the script-visible object.
    virtual void scriptLogged(const QString &tag, const QString &value);
    virtual void scriptSentData(const QJsonObject &data);

    script_root *root() const;

private:
    void _install();

    QJSEngine *_js = nullptr;
    script_root *_root = nullptr;
    QJsonObject _options;
    bool _stopped = false;
    bool _errorReported = false;
};

} // namespace velkor::scr
