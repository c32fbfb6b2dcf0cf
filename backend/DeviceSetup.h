#pragma once

#include <QObject>
#include <QJsonObject>
#include <QSettings>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class DisplayUnits;
namespace velkord::device {
class DeviceController;
}
namespace velkord::drivers::soundcard {
class SoundCardCalibration;
}

// What the settings dialog sets up the hardware with (Measurement.deviceSetup): the sensor of each
// channel in its certificate's units, the system's audio inputs and the instruments a scan
// found, and the named set-ups (driver descriptions) in the user's hw/ folder.
class DeviceSetup : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The device set-up is Measurement.deviceSetup.")
    // Grows whenever a sensor or a set-up was stored, for bindings that read through invokables.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(QString folder READ folder CONSTANT)
    // The loopback calibration of a sound card's inputs (one at a time).
    Q_PROPERTY(bool calibrating READ calibrating NOTIFY calibrationChanged)
    Q_PROPERTY(double calibrationProgress READ calibrationProgress NOTIFY calibrationChanged)

public:
    DeviceSetup(QSettings *settings, velkord::device::DeviceController *controller, QObject *parent = nullptr);

    int revision() const { return _revision; }
    // The display units the sensor at point A sets the vibration unit of (its own quantity).
    void setDisplayUnits(DisplayUnits *units) { _units = units; }
    QString folder() const;

    bool calibrating() const;
    double calibrationProgress() const;

signals:
    void changed();
    void calibrationChanged();
    // The calibration ended (measured, failed or cancelled): calibrationResult() says how.
    void calibrationFinished();
    // A set-up was written or removed: the driver list is read again.
    void setupsChanged();

public:
    // Sensors. channel: "tacho", "pointA", "pointB"; type and unit by their stored keys.
    Q_INVOKABLE QVariantList sensorTypes() const;
    Q_INVOKABLE QVariantList sensitivityUnits(const QString &type) const;
    // { "type", "unit", "typed", "internal" } of the channel as stored.
    Q_INVOKABLE QVariantMap channelSensor(const QString &channel) const;
    Q_INVOKABLE QString sensitivityProblem(const QString &type, const QString &unit, double typed) const;
    Q_INVOKABLE QString sensitivityQuestion(const QString &type, const QString &unit, double typed) const;
    // Stores a channel's sensor; false (with the reason in lastMessage) when it cannot be.
    Q_INVOKABLE bool setChannelSensor(
        const QString &channel, const QString &type, const QString &unit, double typed);
    // A sensitivity of the description's unit in a sensor's unit (NaN for a unit not of the type).
    Q_INVOKABLE double typedIn(const QString &type, const QString &unit, double internal) const;
    // The chain the sensor at point A makes the scripts run (start_vibr_sign), -1 when no type
    // is stored.
    Q_INVOKABLE int chainSign() const;

    // Hardware.
    Q_INVOKABLE QVariantList audioInputs() const;
    Q_INVOKABLE QVariantList audioOutputs() const;
    // The instruments the last scans found: { "name", "driver", "conn", "channels" }.
    Q_INVOKABLE QVariantList foundInstruments() const;
    // The set-ups in the user's folder: { "name", "kind", "file", "handWritten" }.
    Q_INVOKABLE QVariantList setups() const;
    // The description of a driver as the program reads it (empty map when it has none).
    Q_INVOKABLE QVariantMap description(const QString &name) const;
    // Why the driver refuses a description, empty when it takes it.
    Q_INVOKABLE QString problem(const QVariantMap &description) const;
    // Writes a set-up: "saved", "refused" or "overwrite" (a hand-written file of that name is
    // there: ask, then call again with overwrite); lastMessage says what happened.
    Q_INVOKABLE QString save(const QVariantMap &description, bool overwrite);
    Q_INVOKABLE bool remove(const QString &name);
    Q_INVOKABLE QString lastMessage() const { return _message; }
    // Calibration of a sound-card set-up's inputs through a loopback from an output: output
    // channel k wired to input channel k, the pulses on referencePort, the tone on each of ports
    // (input channels from 0; one or two); frequencies in Hz (empty: the driver's list). False,
    // with the reason in lastMessage, when it cannot start; else calibrationFinished follows.
    Q_INVOKABLE bool startCalibration(const QVariantMap &description, const QString &output,
        int referencePort, const QVariantList &ports, const QVariantList &frequencies);
    Q_INVOKABLE void cancelCalibration();
    // { "ok", "outcome", "message", "warnings": [...], "output", "seconds",
    //   "inputs": [{ "port", "level", "cornerHz", "acCoupled", "steeper",
    //                "points": [{ "frequency", "gain", "phase" }] }] }
    Q_INVOKABLE QVariantMap calibrationResult() const { return _calibrationResult; }
    // The description with the last measured calibration per input (other members kept).
    Q_INVOKABLE QVariantMap withCalibration(const QVariantMap &description) const;

    // Bindings that read through the invokables read again (a field shows the stored value).
    Q_INVOKABLE void refresh() { _changed(); }

private:
    void _changed();

    QSettings *_settings;
    velkord::device::DeviceController *_controller;
    QString _message;
    int _revision = 0;
    DisplayUnits *_units = nullptr;
    velkord::drivers::soundcard::SoundCardCalibration *_calibration = nullptr;
    QVariantMap _calibrationResult;
    QJsonObject _calibrationOutcome; // the measured member, for withCalibration
};
