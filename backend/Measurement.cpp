// The backend's side of a measurement: whether it may start, the time-out, storing the
// result and ending it on every path.
//
// Every path that ends a measurement and calls the controller clears the measuring research
// first, so the state report the controller emits during the call finds no measurement.
#include "Measurement.h"

#include "ProgramSettings.h"
#include "ResearchList.h"

#include "BalancingSession.h"
#include "RunRecorder.h"
#include "SensorUnits.h"
#include "devices/HardwareDevice.h"
#include "devices/description/DeviceDescription.h"
#include "ValueRules.h"
#include "Workflow.h"

#include <QJsonValue>
#include <QLocale>
#include <cmath>

using velkord::device::DeviceState;

Measurement::Measurement(ProgramSettings *settings, ResearchList *researches, QObject *parent)
    : QObject(parent)
    , _settings(settings)
    , _researches(researches)
{
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &Measurement::onTimeout);
    using velkord::device::DeviceController;
    _controller = new DeviceController(settings->store(), this);
    connect(_controller, &DeviceController::stateChanged, this, &Measurement::onStateChanged);
    connect(_controller, &DeviceController::resultReady, this, &Measurement::onResultReady);
    connect(_controller, &DeviceController::runRefused, this, &Measurement::onRunRefused);
    connect(_controller, &DeviceController::adcDisconnected, this, &Measurement::onADCDisconnected);
    setUpRecordings();
    connect(_controller, &DeviceController::devicesScanned, this, [this](int found) {
        emit deviceChanged();
        emit devicesScanned(found);
    });
    connect(_controller, &DeviceController::failed, this, &Measurement::onDeviceFailed);
    connect(_controller, &DeviceController::connectionNoticeChanged, this,
        &Measurement::connectionNoticeChanged);
    connect(_controller, &DeviceController::deviceNotice, this, &Measurement::error);
    _deviceSetup = new DeviceSetup(settings->store(), _controller, this);
    connect(_deviceSetup, &DeviceSetup::setupsChanged, this, &Measurement::deviceChanged);
    // A sensitivity stored in the description's own unit is read again.
    connect(settings, &ProgramSettings::valueChanged, _deviceSetup, [this](const QString &key) {
        if (key.startsWith(QLatin1String("device_")) && key.endsWith(QLatin1String("_sens")))
            _deviceSetup->refresh();
    });
    _liveInput = new velkord::device::LiveInput(this);
    connect(_controller, &DeviceController::adcConnected, this, &Measurement::attachLiveInput);
    connect(_controller, &DeviceController::stateChanged, this, [this](DeviceState s) {
        if (s == velkord::device::Disconnected && _liveInput->attached())
            _liveInput->attach(nullptr, {});
    });
}

// The controller stops a running script and releases the device while the settings store it
// reads is still alive.
Measurement::~Measurement()
{
    delete _controller;
}

QStringList Measurement::drivers() const
{
    return _controller->drivers();
}

DeviceState Measurement::deviceState() const
{
    return _controller->state();
}

void Measurement::watch(BalancingSession *session)
{
    connect(session, &BalancingSession::measurementRequested, this,
        &Measurement::onMeasurementRequested);
}

// The live view follows the device just connected, with its driver's full scale and the chain
// of the sensor at point A.
void Measurement::attachLiveInput()
{
    velkord::device::LiveInput::Settings live;
    const QString name = _settings->value(QStringLiteral("device_name")).toString();
    const QJsonObject description = _controller->driverDescription(name);
    const QString kind = description.value(QStringLiteral("kind")).toString(
        description.value(QStringLiteral("name")).toString());
    if (description.contains(QStringLiteral("full_scale")))
        live.fullScale = description.value(QStringLiteral("full_scale")).toDouble();
    else if (kind == QLatin1String("sound-card"))
        live.fullScale = 1.0; // the driver's default
    for (const char *channel : { "pointA", "pointB" }) {
        const auto type
            = velkord::device::ChannelSensor::storedType(*_settings->store(), QLatin1String(channel));
        if (type == velkord::device::SensorType::Accelerometer)
            live.integrated << QLatin1String(channel);
        else if (type == velkord::device::SensorType::Displacement)
            live.differentiated << QLatin1String(channel);
    }
    _liveInput->attach(_controller->device(), live);
}

// "20 секунд", "3 секунды", "1 секунду", "2,5 секунды": the time-out as the operator reads it.
static QString secondsText(int msecs)
{
    if (msecs % 1000 != 0)
        return Measurement::tr("%1 секунды")
            .arg(QLocale(QLocale::Russian).toString(msecs / 1000.0));
    const int n = msecs / 1000;
    const int tens = n % 100, ones = n % 10;
    const char *form = (ones == 1 && tens != 11)
        ? QT_TRANSLATE_NOOP("Measurement", "%1 секунду")
        : (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
        ? QT_TRANSLATE_NOOP("Measurement", "%1 секунды")
        : QT_TRANSLATE_NOOP("Measurement", "%1 секунд");
    return Measurement::tr(form).arg(n);
}

// Only the measured runs of the research's method have a script.
static bool operationAllowed(int mode, int operation, const QJsonObject &values)
{
    return velkord::workflow::measuredPage(mode, operation, values) != nullptr;
}

// What a run is given: the research's plain values. Stored spectra are for the operator; no
// script reads them, and they would make every run's options and log hundreds of kilobytes.
QJsonObject Measurement::runOptions(const QJsonObject &values)
{
    QJsonObject options;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!it.value().isArray() && !it.value().isObject())
            options.insert(it.key(), it.value());
    }
    return options;
}

// The multi-plane method's one script measures every run: it is told the run's step and the
// points and keys of its readings.
// With several speeds a run reads one of them (`speed` from 0): it is told that speed as its
// start_speed and the initial run's speed there as step1_freq, so the rig turns at it and the
// run checks judge it against the speed it is meant for.
QJsonObject Measurement::runOptions(
    const QJsonObject &values, int mode, int operation, int speed)
{
    QJsonObject options = runOptions(values);
    if (mode == WorkflowTable::MultiPlane) {
        options.insert(QStringLiteral("run_step"), operation);
        options.insert(QStringLiteral("run_readings"),
            velkord::workflow::multiPlaneRunReadings(values, operation, speed));
        if (speed > 0) {
            const QString suffix = QStringLiteral("_s") + QString::number(speed + 1);
            options.insert(QStringLiteral("start_speed"),
                values.value(QStringLiteral("start_speed_") + QString::number(speed + 1)));
            const QJsonValue initial = values.value(QStringLiteral("step1_freq") + suffix);
            if (initial.isDouble())
                options.insert(QStringLiteral("step1_freq"), initial);
            else
                options.remove(QStringLiteral("step1_freq"));
        }
        if (speed >= 0)
            options.insert(QStringLiteral("run_speed"), speed);
    }
    return options;
}

// Why a run of the multi-plane method cannot start at that speed (operator text), empty when it
// can: with several speeds each run reads one, at a speed the research names.
QString Measurement::multiPlaneSpeedProblem(const QJsonObject &values, int speed)
{
    const int speeds = values.value(QStringLiteral("start_speeds")).toVariant().toInt();
    if (speeds <= 1)
        return QString();
    if (speed < 0 || speed >= speeds)
        return tr("Пуск на нескольких скоростях измеряется по одной скорости: выберите скорость, "
                  "на которой машина сейчас работает.");
    const QString key = speed == 0 ? QStringLiteral("start_speed")
                                   : QStringLiteral("start_speed_") + QString::number(speed + 1);
    const double rpm = values.value(key).toVariant().toDouble();
    if (!(rpm > 0.0))
        return tr("Не задана скорость %1, об/мин: введите её в параметрах ротора.").arg(speed + 1);
    return QString();
}

// A report a script sends while its run goes on, as opposed to the run's result.
static bool isProgressReport(const QJsonObject &message)
{
    return message.value(QStringLiteral("measurement_progress")).isObject()
        && !message.contains(QStringLiteral("research_data"));
}

void Measurement::setProgress(const QVariantMap &progress)
{
    if (progress == _progress)
        return;
    _progress = progress;
    emit progressChanged();
}

void Measurement::endMeasurement()
{
    _timer.stop();
    _recorder->abandon();
    if (_measuringSession)
        _measuringSession->setBusy(false);
    _measuringSession = nullptr;
    setProgress({});
}

void Measurement::onMeasurementRequested(BalancingSession *session, int operation)
{
    // A new run answers a refused one: its reading is not kept.
    if (!_measuringSession && !_replaySession)
        dropRefusedRun();
    if (_measuringSession || _replaySession) {
        emit error(tr("Дождитесь завершения текущего измерения."));
        return;
    }
    if (_controller->state() != velkord::device::Ready && _controller->reconnecting()) {
        emit error(tr("Прибор пока не подключён. %1").arg(_controller->connectionNotice()));
        return;
    }
    if (_controller->state() != velkord::device::Ready) {
        emit error(tr("Подключите прибор перед измерением."));
        return;
    }
    if (!operationAllowed(session->mode(), operation, session->valuesObject()))
        return;
    // One run of the device reads one speed: with several, the run names which.
    const int speed = session->mode() == WorkflowTable::MultiPlane ? session->measuredSpeed() : -1;
    if (session->mode() == WorkflowTable::MultiPlane) {
        const QString problem = multiPlaneSpeedProblem(session->valuesObject(), speed);
        if (!problem.isEmpty()) {
            emit error(problem);
            return;
        }
    }
    const QJsonObject options = runOptions(session->valuesObject(), session->mode(), operation, speed);
    // The method without phase reads the 1x at the typed speed: it has no tachometer to
    // measure one, so a run without it could only fail.
    const QJsonValue typedSpeed = session->valuesObject().value(QStringLiteral("start_speed"));
    if (session->mode() == WorkflowTable::SinglePlane
        && !(typedSpeed.isDouble() && typedSpeed.toDouble() > 0.0)) {
        emit error(tr("Не задана скорость вращения: метод без измерения фазы измеряет вибрацию "
                      "на заданной частоте вращения, тахометра у него нет. Введите скорость "
                      "вращения, об/мин, в параметрах ротора."));
        return;
    }
    // The chain follows the sensor set up at point A (integration for an accelerometer), and
    // the research records which it was.
    const int chain = _deviceSetup->chainSign();
    // One chain serves both points: sensors of two kinds would give one point's reading in the
    // wrong quantity.
    if (session->mode() == velkord::workflow::Mode::DualPlanePhase && chain >= 0) {
        using velkord::device::ChannelSensor;
        using velkord::device::SensorType;
        const SensorType b = ChannelSensor::storedType(*_settings->store(), QStringLiteral("pointB"));
        if (velkord::device::SensorUnits::chainSign(b) != chain && b != SensorType::Unknown) {
            emit error(tr("Датчики точек A и B разного вида (%1 и %2): для двух плоскостей "
                          "нужны датчики одного вида. Исправьте тип датчика в настройках прибора.")
                           .arg(velkord::device::SensorUnits::typeCaption(
                                    ChannelSensor::storedType(*_settings->store(), QStringLiteral("pointA"))),
                               velkord::device::SensorUnits::typeCaption(b)));
            return;
        }
    }
    if (chain >= 0 && session->valuesObject().value(QStringLiteral("start_vibr_sign")).toInt(-1) != chain)
        session->setValue(QStringLiteral("start_vibr_sign"), chain);
    _liveInput->setExpectedRpm(options.value(QStringLiteral("start_speed")).toDouble());
    _measuringSession = session;
    session->setBusy(true);
    if (!beginRecording(session, operation, options))
        return;
    _controller->startEngine(session->mode(), operation, options);
    // A run that already ended inside startEngine has been reported; no time-out for it.
    if (_measuringSession == session)
        _timer.start(_timeout);
}

void Measurement::onStateChanged(DeviceState newState)
{
    emit deviceChanged();
    if (_measuringSession && newState != velkord::device::Working) {
        endMeasurement();
        emit error(tr("Измерение прервано прибором."));
    }
}

// Why a run's result may not be stored (operator text), empty when it may: it must carry
// "research_data", write only the keys of its own step, and every value obeys the value rules.
QString Measurement::resultProblem(int operation, const QJsonObject &result)
{
    const QJsonValue data = result.value(QStringLiteral("research_data"));
    if (!data.isObject())
        return Measurement::tr("скрипт измерения не передал результат (research_data).");
    const QString prefix = QStringLiteral("step%1_").arg(operation);
    const QJsonObject values = data.toObject();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!it.key().startsWith(prefix))
            return Measurement::tr("скрипт измерения шага %1 записал значение «%2» другого "
                                       "шага.")
                .arg(operation)
                .arg(it.key());
        const bool noNumber = it.value().isNull()
            || (it.value().isDouble() && !std::isfinite(it.value().toDouble()));
        if (noNumber && velkord::session::isNumericKey(it.key()))
            return Measurement::tr("значение «%1» не получено: сигнал перегружен или "
                                       "слишком сильный шум.")
                .arg(it.key());
        const QString problem = velkord::session::valueProblem(it.key(), it.value());
        if (!problem.isEmpty())
            return problem.left(1).toLower() + problem.mid(1);
    }
    return QString();
}

// The instrument of a job is, unless the operator named another, the one that measured it: the
// connected device's name, and its serial number where its description carries one.
static void stampInstrument(const velkord::device::DeviceController *controller,
    const QJsonObject &values, QJsonObject *stored)
{
    const velkord::devices::HardwareDevice *device = controller->device();
    if (!device || !device->description())
        return;
    const QString name = device->description()->deviceName();
    const auto blank = [&values](const char *key) {
        return values.value(QLatin1String(key)).toString().trimmed().isEmpty();
    };
    if (name.isEmpty() || !blank("job_instrument")
        || !stored->value(QStringLiteral("research_data")).isObject())
        return;
    QJsonObject data = stored->value(QStringLiteral("research_data")).toObject();
    data.insert(QStringLiteral("job_instrument"), name);
    const QString serial
        = controller->driverDescription(name).value(QStringLiteral("serial")).toString().trimmed();
    if (!serial.isEmpty() && blank("job_instrument_serial"))
        data.insert(QStringLiteral("job_instrument_serial"), serial);
    stored->insert(QStringLiteral("research_data"), data);
}

void Measurement::onResultReady(int operation, const QJsonObject &result)
{
    if (!_measuringSession)
        return;
    if (isProgressReport(result)) {
        setProgress(
            result.value(QStringLiteral("measurement_progress")).toObject().toVariantMap());
        return;
    }
    const QString problem = resultProblem(operation, result);
    if (problem.isEmpty()) {
        // The run's recording is kept with a result that is stored, and dropped with any other.
        QJsonObject stored = result;
        if (!finishRecording(operation, &stored))
            return;
        stampInstrument(_controller, _measuringSession->valuesObject(), &stored);
        _measuringSession->mergeResearchData(stored);
    }
    endMeasurement();
    _controller->stopEngine();
    if (!problem.isEmpty())
        emit error(tr("Измерение не сохранено: %1").arg(problem));
}

void Measurement::onDeviceFailed(const QString &message)
{
    endMeasurement();
    emit error(message);
}

void Measurement::onADCDisconnected()
{
    if (_measuringSession) {
        endMeasurement();
        const QString reason = _controller->lossMessage();
        emit error(reason.isEmpty() ? tr("Прибор отключён во время измерения.")
                                    : tr("Прибор отключён во время измерения. %1").arg(reason));
    }
    emit deviceChanged();
}

void Measurement::onTimeout()
{
    endMeasurement();
    _controller->stopEngine();
    emit error(tr("Прибор не ответил за %1.").arg(secondsText(_timeout)));
}

void Measurement::cancel()
{
    endReplay();
    endMeasurement();
    _controller->stopEngine();
}

void Measurement::disconnectDevice()
{
    endMeasurement();
    _controller->stopEngine();
    _controller->stopDevice();
}

void Measurement::scanDevices()
{
    _controller->scanDevices();
}

void Measurement::connectDevice()
{
    if (_settings->value(QStringLiteral("device_name")).toString().isEmpty()) {
        emit error(tr("Выберите драйвер прибора в настройках."));
        return;
    }
    _controller->initDevice();
}
