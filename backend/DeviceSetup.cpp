/*
 * Backs the settings dialog: it stores the sensor of each channel, lists audio devices and found
 * instruments, saves and removes driver descriptions, and runs one loopback calibration at a time.
 * Unit conversions, validation and file access are delegated to SensorUnits, ChannelSensor and
 * DeviceSetups; what is added here is the order of steps around them. A successful write ends in a
 * revision bump and changed(), while a refused one leaves its reason in _message for
 * lastMessage(). A calibration result stays in memory, and withCalibration() only returns a merged
 * description, so storing it takes a separate save().
 */
#include "DeviceSetup.h"

#include "DeviceSetups.h"
#include "DisplayUnits.h"
#include "SensorUnits.h"
#include "DeviceController.h"
#include "DataFolders.h"
#include "drivers/sound-card/SoundCardCalibration.h"
#include "drivers/sound-card/SoundCardDriver.h"
#include "drivers/sound-card/SoundCardInputs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

using velkord::device::ChannelSensor;
using velkord::device::DeviceSetups;
using velkord::device::SensorType;
using velkord::device::SensorUnits;

DeviceSetup::DeviceSetup(
    QSettings *settings, velkord::device::DeviceController *controller, QObject *parent)
    : QObject(parent)
    , _settings(settings)
    , _controller(controller)
{
}

QString DeviceSetup::folder() const
{
    // Set-ups live in the first folder of the driver search list. QList::first() needs a non-empty
    // list, so driverFolders() must name at least one folder.
    return velkord::device::driverFolders().first();
}

void DeviceSetup::_changed()
{
    // The counter moves before the signal, so a binding that is re-evaluated by changed() already
    // reads the new revision.
    ++_revision;
    emit changed();
}

QVariantList DeviceSetup::sensorTypes() const
{
    QVariantList out;
    // SensorType::Unknown is left out, so the dialog cannot offer it as a choice.
    for (SensorType t : { SensorType::Accelerometer, SensorType::Velocity, SensorType::Displacement,
             SensorType::Tachometer })
        out.append(QVariantMap { { QStringLiteral("key"), SensorUnits::typeKey(t) },
            { QStringLiteral("caption"), SensorUnits::typeCaption(t) } });
    return out;
}

QVariantList DeviceSetup::sensitivityUnits(const QString &type) const
{
    QVariantList out;
    for (const QString &key : SensorUnits::unitsOf(SensorUnits::typeOf(type)))
        out.append(QVariantMap { { QStringLiteral("key"), key },
            { QStringLiteral("caption"), SensorUnits::unitCaption(key) } });
    // Settings written before the units keep their value in the description's own unit.
    if (SensorUnits::typeOf(type) != SensorType::Tachometer)
        out.append(QVariantMap { { QStringLiteral("key"), QString::fromLatin1(ChannelSensor::kInternalUnit) },
        { QStringLiteral("caption"),
            SensorUnits::unitCaption(QString::fromLatin1(ChannelSensor::kInternalUnit)) } });
    return out;
}

QVariantMap DeviceSetup::channelSensor(const QString &channel) const
{
    return ChannelSensor::read(*_settings, channel);
}

QString DeviceSetup::sensitivityProblem(const QString &type, const QString &unit, double typed) const
{
    return SensorUnits::problem(SensorUnits::typeOf(type), unit, typed);
}

QString DeviceSetup::sensitivityQuestion(
    const QString &type, const QString &unit, double typed) const
{
    return SensorUnits::question(SensorUnits::typeOf(type), unit, typed);
}

bool DeviceSetup::setChannelSensor(
    const QString &channel, const QString &type, const QString &unit, double typed)
{
    // Checked before the write, so a mistyped channel name never reaches the settings.
    if (channel != QLatin1String("tacho") && channel != QLatin1String("pointA")
        && channel != QLatin1String("pointB")) {
        _message = tr("Нет канала «%1».").arg(channel);
        return false;
    }
    // write() is handed _message for its reason. Returning here skips both the display unit change
    // and changed().
    if (!ChannelSensor::write(_settings, channel, SensorUnits::typeOf(type), unit, typed, &_message))
        return false;
    // Drops the reason of an earlier refusal, so lastMessage() is empty after a success.
    _message.clear();
    // The window shows the readings in the quantity of the sensor at point A: velocity in mm/s,
    // acceleration in m/s², displacement in µm peak to peak (the operator may choose another).
    if (_units && channel == QLatin1String("pointA")) {
        // The unit strings must match entries of velkord::session::vibrationUnits() exactly,
        // because DisplayUnits::_set() turns down other names with an error signal. Until
        // setDisplayUnits() has been called the sensor is stored and the display unit stays as it
        // is.
        switch (SensorUnits::typeOf(type)) {
        case SensorType::Velocity:
            _units->setVibration(QStringLiteral("mm/s rms"));
            break;
        case SensorType::Accelerometer:
            _units->setVibration(QStringLiteral("m/s2 rms"));
            break;
        case SensorType::Displacement:
            _units->setVibration(QStringLiteral("um pk-pk"));
            break;
        default:
            break;
        }
    }
    // Comes after the unit switch, so whoever reacts to changed() finds the new sensor and the new
    // display unit together.
    _changed();
    return true;
}

double DeviceSetup::typedIn(const QString &type, const QString &unit, double internal) const
{
    // Converts 1.0 of the unit and divides by it, which relies on the conversion being a plain
    // factor: if one typed unit makes 10 internal ones, 50 internal gives 5 typed. A factor of
    // zero, a negative one or NaN fails the comparison below and the answer is NaN.
    const double one = SensorUnits::internal(SensorUnits::typeOf(type), unit, 1.0);
    return one > 0.0 ? internal / one : std::nan("");
}

int DeviceSetup::chainSign() const
{
    const SensorType t = ChannelSensor::storedType(*_settings, QStringLiteral("pointA"));
    // A tachometer stored at point A selects no vibration chain, the same as having no type at
    // all.
    if (t == SensorType::Unknown || t == SensorType::Tachometer)
        return -1;
    return SensorUnits::chainSign(t);
}

QVariantList DeviceSetup::audioInputs() const
{
    return velkord::drivers::soundcard::SoundCardInputs::inputs().toVariantList();
}

QVariantList DeviceSetup::audioOutputs() const
{
    return velkord::drivers::soundcard::SoundCardInputs::outputs().toVariantList();
}

QVariantList DeviceSetup::foundInstruments() const
{
    // The scan result is kept as JSON text in one setting. Missing or malformed text parses to a
    // null document, whose array() is empty, so the caller gets an empty list.
    return QJsonDocument::fromJson(
        _settings->value(QStringLiteral("device_found")).toString().toUtf8())
        .array()
        .toVariantList();
}

QVariantList DeviceSetup::setups() const
{
    QVariantList out;
    for (const DeviceSetups::Setup &s : DeviceSetups(folder()).setups())
        out.append(QVariantMap { { QStringLiteral("name"), s.name },
            { QStringLiteral("kind"), s.kind }, { QStringLiteral("file"), s.file },
            { QStringLiteral("handWritten"), s.handWritten } });
    return out;
}

QVariantMap DeviceSetup::description(const QString &name) const
{
    return _controller->driverDescription(name).toVariantMap();
}

QString DeviceSetup::problem(const QVariantMap &description) const
{
    return DeviceSetups::problem(QJsonObject::fromVariantMap(description));
}

QString DeviceSetup::save(const QVariantMap &description, bool overwrite)
{
    const auto result = DeviceSetups(folder()).save(
        QJsonObject::fromVariantMap(description), overwrite, &_message);
    switch (result) {
    case DeviceSetups::SaveResult::Saved:
        // The drivers are reloaded before the signals, so a listener that calls description() gets
        // the set-up just written. The other two results emit nothing and leave the revision
        // alone.
        _controller->reloadDrivers();
        _changed();
        emit setupsChanged();
        _controller->setupSaved(description.value(QStringLiteral("name")).toString());
        return QStringLiteral("saved");
    case DeviceSetups::SaveResult::NeedsOverwrite:
        return QStringLiteral("overwrite");
    case DeviceSetups::SaveResult::Refused:
        break;
    }
    return QStringLiteral("refused");
}

bool DeviceSetup::remove(const QString &name)
{
    if (!DeviceSetups(folder()).remove(name, &_message))
        return false;
    // Same order as in save(): reload first, then announce. A failed removal has already returned,
    // with drivers and revision untouched.
    _controller->reloadDrivers();
    _changed();
    emit setupsChanged();
    return true;
}

using velkord::drivers::soundcard::SoundCardCalibration;

bool DeviceSetup::calibrating() const
{
    // The finished handler in startCalibration() resets the pointer, so null means that no run is
    // under way.
    return _calibration && _calibration->running();
}

double DeviceSetup::calibrationProgress() const
{
    // Without a run the value follows from the last result: 1.0 after a successful one, 0.0 after
    // a failed one or before the first, when the map is empty and "ok" reads as false.
    return _calibration ? _calibration->progress() : (_calibrationResult.value("ok").toBool() ? 1.0 : 0.0);
}

bool DeviceSetup::startCalibration(const QVariantMap &description, const QString &output,
    int referencePort, const QVariantList &ports, const QVariantList &frequencies)
{
    // The result of the previous run is not touched until this check and the two below have
    // passed, so a refused start does not lose it.
    if (calibrating()) {
        _message = tr("Калибровка уже идёт.");
        return false;
    }
    const QJsonObject d = QJsonObject::fromVariantMap(description);
    velkord::drivers::soundcard::SoundCardConfig config;
    QString why;
    if (d.value(QStringLiteral("kind")).toString() != QLatin1String("sound-card")) {
        _message = tr("Калибровка через петлю — только для звуковой карты.");
        return false;
    }
    if (!velkord::drivers::soundcard::parse(d, &config, &why)) {
        // The text comes from the same function as problem(), so the dialog shows one wording for
        // one fault in a description.
        _message = DeviceSetups::problem(d);
        return false;
    }
    SoundCardCalibration::Settings settings;
    settings.output = output;
    settings.referencePort = referencePort;
    // Cleared so that the list holds exactly the caller's ports. Frequencies are only appended, so
    // an empty argument leaves that list as it was constructed.
    settings.ports.clear();
    for (const QVariant &p : ports)
        settings.ports.append(p.toInt());
    for (const QVariant &f : frequencies)
        settings.frequencies.append(f.toDouble());
    if (_calibration)
        _calibration->deleteLater();
    _calibration = new SoundCardCalibration(config, settings, this);
    // From here until the new run ends calibrationResult() is empty and withCalibration() returns
    // descriptions unchanged, so old figures cannot be taken for new ones.
    _calibrationResult.clear();
    _calibrationOutcome = QJsonObject();
    // The handler captures this run itself and not the member, which may have changed by the time
    // the signal arrives.
    auto *run = _calibration;
    connect(run, &SoundCardCalibration::progressChanged, this, &DeviceSetup::calibrationChanged);
    connect(run, &SoundCardCalibration::finished, this, [this, run]() {
        const SoundCardCalibration::Result &r = run->result();
        QVariantList inputs;
        for (const auto &input : r.inputs) {
            QVariantList points;
            for (const auto &p : input.points)
                points.append(QVariantMap { { QStringLiteral("frequency"), p.frequency },
                    { QStringLiteral("gain"), p.gain }, { QStringLiteral("phase"), p.phase } });
            inputs.append(QVariantMap { { QStringLiteral("port"), input.port },
                { QStringLiteral("level"), input.level },
                { QStringLiteral("cornerHz"), input.cornerHz },
                { QStringLiteral("acCoupled"), input.acCoupled },
                { QStringLiteral("steeper"), input.steeperThanOneStage },
                { QStringLiteral("points"), points } });
        }
        // Indexed by the numeric value of the outcome, so the order must follow that enum: 0 gives
        // "measured", 7 gives "clipped". A new enum value needs its string here, or the lookup
        // runs past the end.
        static const char *const outcomes[] = { "measured", "cancelled", "refused", "no_output",
            "input_failed", "no_loopback", "no_tone", "clipped" };
        _calibrationResult = QVariantMap { { QStringLiteral("ok"), r.ok() },
            { QStringLiteral("outcome"), QString::fromLatin1(outcomes[static_cast<int>(r.outcome)]) },
            { QStringLiteral("message"), r.message },
            { QStringLiteral("warnings"), QVariant(r.warnings) },
            { QStringLiteral("output"), r.output },
            { QStringLiteral("inputs"), inputs } };
        // Applied to an empty object, so what is kept is only what the calibration itself
        // contributes. A failed or cancelled run leaves it empty.
        _calibrationOutcome = r.ok() ? SoundCardCalibration::applied(QJsonObject(), r) : QJsonObject();
        // Deleted from the event loop: this runs inside the run's own signal.
        if (_calibration == run)
            _calibration = nullptr;
        run->deleteLater();
        // Emitted once the pointer and both results are settled: a handler sees calibrating()
        // false and can read calibrationResult() at once.
        emit calibrationChanged();
        emit calibrationFinished();
    });
    // Started after the connections are made, so that a run that ends early still reaches the
    // handler.
    _calibration->start();
    emit calibrationChanged();
    return true;
}

void DeviceSetup::cancelCalibration()
{
    // The pointer is left alone here; the finished handler resets it and publishes the outcome.
    if (_calibration)
        _calibration->cancel();
}

QVariantMap DeviceSetup::withCalibration(const QVariantMap &description) const
{
    QJsonObject d = QJsonObject::fromVariantMap(description);
    if (_calibrationOutcome.isEmpty())
        return description;
    QJsonObject ports = d.value(QStringLiteral("input_calibration")).toObject();
    const QJsonObject measured = _calibrationOutcome.value(QStringLiteral("input_calibration")).toObject();
    // Measured inputs replace their own entries and the others stay: with inputs 0 and 1 described
    // and only 1 measured, the entry of 0 is kept.
    for (auto it = measured.begin(); it != measured.end(); ++it)
        ports.insert(it.key(), it.value());
    d.insert(QStringLiteral("input_calibration"), ports);
    // These two belong to the description as a whole, so the last run overwrites them even when it
    // measured a single input.
    for (const char *key : { "calibration_output", "calibrated_at" })
        d.insert(QLatin1String(key), _calibrationOutcome.value(QLatin1String(key)));
    return d.toVariantMap();
}
