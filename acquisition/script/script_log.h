#pragma once

// velkor.log: log.info(tag, value) reports (tag, value as text) through the engine's
// logMessage.

#include <QJSValue>
#include <QObject>

namespace velkor::scr {

class engine;

class script_log : public QObject
{
    Q_OBJECT
public:
    explicit script_log(engine *owner);

    Q_INVOKABLE void info(const QJSValue &tag, const QJSValue &value = QJSValue());

private:
    engine *_owner;
};

} // namespace velkor::scr
