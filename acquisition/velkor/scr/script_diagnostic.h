#pragma once

// velkor.diagnostic: the acquisition interval in seconds of device time after which the engine
// calls the script's diagnose(), and stop() to end the diagnostic.

#include <QObject>

namespace velkor::scr {

class engine_diagnostic;

class script_diagnostic : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double interval READ interval WRITE setInterval)
    Q_PROPERTY(double time READ time)
    Q_PROPERTY(bool stopped READ stopped)
public:
    explicit script_diagnostic(engine_diagnostic *owner);

    double interval() const;
    void setInterval(double seconds);
    // Seconds of device time delivered since the run started.
    double time() const;
    bool stopped() const;

    Q_INVOKABLE void stop();

private:
    engine_diagnostic *_owner;
};

} // namespace velkor::scr
