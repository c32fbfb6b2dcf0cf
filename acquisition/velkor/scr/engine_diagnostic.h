#pragma once

// Script engine with a diagnostic: the script's processing objects are fed with the device's
// blocks, and when velkor.diagnostic.interval seconds of device time have been delivered the
// engine calls the script's global diagnose(). velkor.diagnostic.stop() reports
// diagnostic_stopped queued behind everything the script sent before it.

#include "velkor/scr/engine.h"

#include <QStringList>
#include <QVector>

namespace velkor::scr {

class processing_graph;

class engine_diagnostic : public engine
{
    Q_OBJECT
public:
    explicit engine_diagnostic(QObject *parent = nullptr);
    ~engine_diagnostic() override;

    // Sets the inputs the script sees as velkor.analog_inputs (channel names in block order) and
    // their sample rate. Call before evaluate.
    void setInputs(const QStringList &channelNames, double sampleRate);

    // Resets the device time and the diagnostic (no interval, not stopped).
    virtual void init();
    // Feeds one block per input to the processing objects, advances the device time and calls
    // diagnose() when the interval has elapsed.
    virtual void device_recieved_data(const QVector<QVector<double>> &blocks);

    void clear_objects() override;
    void stop() override;

    // Seconds of samples delivered since init().
    double deviceTime() const;
    // The diagnostic interval in seconds (0 when unset).
    double interval() const;
    void setInterval(double seconds);
    // Called by velkor.diagnostic.stop().
    void stopDiagnostic();
    bool isDiagnosticStopped() const;

    processing_graph *graph() const;

signals:
    void diagnostic_stopped();

private:
    processing_graph *_graph = nullptr;
    long long _samples = 0;
    double _sampleRate = 0.0;
    double _interval = 0.0;
    long long _deadline = -1; // sample count at which diagnose() is due, -1 when not armed
    bool _diagnosticStopped = false;
    bool _inDiagnose = false;
};

} // namespace velkor::scr
