#include "DeviceController.h"

#include "DataFolders.h"
#include "RunSetup.h"
#include "ScriptSource.h"
#include "SettingsData.h"
#include "Workflow.h"
#include "RunVerdict.h"
#include "SensorQuantity.h"
#include "SensorUnits.h"
#include "devices/DriverManager.h"
#include "devices/HardwareDevice.h"
#include "devices/RunListener.h"
#include "devices/description/ChannelDescription.h"
#include "devices/description/ChannelModel.h"
#include "devices/description/DeviceDescription.h"
#include "script/DeviceScriptEngine.h"
#include "script/ScriptError.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>
#include <cmath>
#include <memory>

namespace velkord::device {

using velkord::devices::AcquisitionState;

namespace {

// Arrays longer than this (spectra, recorded lines) are logged by their length only.
constexpr int kLoggedArrayItems = 16;
// A measurement script is a few kilobytes; far larger is not a script.
constexpr qint64 kMaxScriptBytes = 1024 * 1024;

QJsonValue summary(const QJsonValue &value)
{
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        if (array.size() > kLoggedArrayItems)
            return QStringLiteral("<%1 values>").arg(array.size());
        QJsonArray out;
        for (const QJsonValue &item : array)
            out.append(summary(item));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            out.insert(it.key(), summary(it.value()));
        return out;
    }
    return value;
}

// An object as compact JSON with its long arrays summarised: what a run used and delivered,
// without the spectra that a research may hold by the megabyte.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(
        QJsonDocument(summary(object).toObject()).toJson(QJsonDocument::Compact));
}

// A text a script logged, with its long arrays summarised when it is JSON (a script may log
// its whole options) and cut at kLoggedText characters.
constexpr int kLoggedText = 4096;
QString scriptLogText(const QString &text)
{
    if (text.size() <= kLoggedText)
        return text;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    QString shown = document.isObject() ? compact(document.object()) : text;
    if (shown.size() > kLoggedText)
        shown = shown.left(kLoggedText)
            + QStringLiteral("... (%1 characters more)").arg(shown.size() - kLoggedText);
    return shown;
}

// Only the values a script reads from its options: numbers, switches and texts, not the nested
// results of earlier runs.
QJsonObject runOptions(const QJsonObject &options)
{
    QJsonObject used;
    for (auto it = options.constBegin(); it != options.constEnd(); ++it) {
        if (!it.value().isArray() && !it.value().isObject())
            used.insert(it.key(), it.value());
    }
    return used;
}

// The operator's text of a device failure: what went wrong by the table of device errors, with
// the driver's own account of it (which input, which channel, the library's words) after it.
QString deviceFailureText(
    velkord::devices::DeviceError e, const QString &name, const QString &detail)
{
    using velkord::devices::DeviceError;
    QString text;
    switch (e) {
    case DeviceError::start_failed:
        text = DeviceController::tr("Прибор «%1» не запустился.").arg(name);
        break;
    case DeviceError::no_channels:
        text = DeviceController::tr("В описании прибора «%1» нет ни одного канала.").arg(name);
        break;
    case DeviceError::none:
    case DeviceError::connection_lost:
        text = DeviceController::tr("Связь с прибором «%1» потеряна.").arg(name);
        break;
    default:
        text = DeviceController::tr("Прибор «%1»: %2")
                   .arg(name, velkord::devices::deviceErrorMessage(e));
        break;
    }
    return detail.isEmpty() ? text : text + QLatin1Char(' ') + detail;
}

// The operator's text of a script failure: the tachometer, the watchdog and a missing
// diagnose() by what they mean (the code the engine gave the error), anything else with the
// script's own text and line.
QString scriptFailureText(const velkord::script::ScriptFailure &f)
{
    using velkord::script::ScriptError;
    const QString at = f.line > 0 ? DeviceController::tr(" (строка %1)").arg(f.line) : QString();
    if (!f.code)
        return DeviceController::tr("Ошибка скрипта измерения: %1%2").arg(f.text, at);
    switch (*f.code) {
    case ScriptError::reason_no_rotation:
        return DeviceController::tr(
            "Нет сигнала тахометра: частота вращения не измерена. Проверьте "
            "тахометр, метку на валу и уровень срабатывания.");
    case ScriptError::reason_above_spectrum:
        return DeviceController::tr("Частота вращения выше верхней частоты измерения (%1 Гц): 1-я "
                                    "гармоника не попадает в спектр. Проверьте частоту вращения.")
            .arg(f.detail);
    case ScriptError::call_too_long:
        return DeviceController::tr("Скрипт измерения не ответил вовремя и был остановлен%1.")
            .arg(at);
    case ScriptError::no_diagnose:
        return DeviceController::tr("Ошибка скрипта измерения: в нём нет функции diagnose().");
    default:
        return DeviceController::tr("Ошибка скрипта измерения: %1%2").arg(f.text, at);
    }
}

} // namespace

DeviceController::DeviceController(QSettings *settings, QObject *parent)
    : QObject(parent)
    , _log(logFilePath())
    , _settings(settings)
{
    qRegisterMetaType<DeviceState>();
    velkord::devices::registerMetaTypes();
    _hardware = new velkord::devices::DriverManager(driverFolders());
    // Instruments found by an earlier scan stay offered.
    const QJsonDocument found = QJsonDocument::fromJson(
        _settings->value(QStringLiteral("device_found")).toString().toUtf8());
    for (const QJsonValue &d : found.array())
        _hardware->addDiscovered(d.toObject());
    _settings->setValue(QStringLiteral("device_drivers"), drivers().join(QLatin1Char(',')));
    _reconnect.setInterval(2000);
    connect(&_reconnect, &QTimer::timeout, this, [this] {
        if (_device)
            return; // an attempt is still connecting
        _attempt = true;
        initDevice();
        _attempt = false;
    });
}

DeviceController::~DeviceController()
{
    if (_scan) {
        _scan->wait(); // a scan in progress owns nothing of ours but its result
        delete _scan;
    }
    // Not inside an engine's own signal here, so the engine of a run can go at once.
    velkord::script::DeviceScriptEngine *engine = _engine;
    _stopEngine();
    delete engine;
    _stopDevice();
    delete _hardware;
}

QStringList DeviceController::drivers() const
{
    return _hardware->drivers();
}

void DeviceController::reloadDrivers()
{
    auto *fresh = new velkord::devices::DriverManager(driverFolders());
    const QJsonDocument found = QJsonDocument::fromJson(
        _settings->value(QStringLiteral("device_found")).toString().toUtf8());
    for (const QJsonValue &d : found.array())
        fresh->addDiscovered(d.toObject());
    delete _hardware;
    _hardware = fresh;
    _settings->setValue(QStringLiteral("device_drivers"), drivers().join(QLatin1Char(',')));
}

QJsonObject DeviceController::driverDescription(const QString &name) const
{
    return _hardware->driverDescription(name);
}

void DeviceController::scanDevices()
{
    if (_scan)
        return;
    auto result = std::make_shared<QJsonArray>();
    _scan = QThread::create([result] { *result = velkord::devices::DriverManager::scan(); });
    connect(_scan, &QThread::finished, this, [this, result] {
        _scan->deleteLater();
        _scan = nullptr;
        _offerFound(*result);
    });
    _info(QStringLiteral("scanning for instruments"));
    _scan->start();
}

void DeviceController::_offerFound(const QJsonArray &found)
{
    // Earlier finds stay until a new scan: the instrument may be unplugged just now.
    const QStringList before = drivers();
    QJsonArray remembered = QJsonDocument::fromJson(
        _settings->value(QStringLiteral("device_found")).toString().toUtf8())
                                .array();
    for (const QJsonValue &d : found) {
        const QString name = d.toObject().value(QStringLiteral("name")).toString();
        if (before.contains(name))
            continue;
        _hardware->addDiscovered(d.toObject());
        remembered.append(d);
    }
    _settings->setValue(QStringLiteral("device_found"),
        QString::fromUtf8(QJsonDocument(remembered).toJson(QJsonDocument::Compact)));
    _settings->setValue(QStringLiteral("device_drivers"), drivers().join(QLatin1Char(',')));
    _info(QStringLiteral("instrument scan found %1").arg(found.size()));
    emit devicesScanned(found.size());
}

// Highest port number a setting may name; the device may have fewer inputs (checked once it is
// made).
constexpr int kMaxPort = 1023;
// Raw units per engineering unit a channel may have (from nV per mm/s², a 1 mV/g accelerometer
// being 1e-7, to MV per mm/s); outside it a reading is off by orders of magnitude.
constexpr double kMinSensitivity = 1e-9;
constexpr double kMaxSensitivity = 1e6;

QString DeviceController::channelSettingProblem(const QString &key, const QVariant &value)
{
    static const std::pair<const char *, const char *> channels[] = { { "device_tacho_",
                                                                          QT_TR_NOOP("тахометра") },
        { "device_pointA_", QT_TR_NOOP("точки A") }, { "device_pointB_", QT_TR_NOOP("точки B") },
        { "device_pointC_", QT_TR_NOOP("точки C") }, { "device_pointD_", QT_TR_NOOP("точки D") },
        { "device_pointE_", QT_TR_NOOP("точки E") }, { "device_pointF_", QT_TR_NOOP("точки F") },
        { "device_pointG_", QT_TR_NOOP("точки G") }, { "device_pointH_", QT_TR_NOOP("точки H") } };
    for (const auto &[prefix, label] : channels) {
        if (!key.startsWith(QLatin1String(prefix)))
            continue;
        // Points C to H are optional: no input, no point.
        const QChar point = key.size() > 12 ? key.at(12) : QChar();
        if (key.startsWith(QLatin1String("device_point")) && point >= QLatin1Char('C')
            && point <= QLatin1Char('H') && key.endsWith(QLatin1String("_port"))
            && value.toString().trimmed().isEmpty())
            return QString();
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (key.endsWith(QLatin1String("_port"))
            && (!ok || number != std::floor(number) || number < 0 || number > kMaxPort))
            return tr("Неверный вход канала %1: «%2». Укажите целое число от 0 до %3.")
                .arg(tr(label), value.toString(), QString::number(kMaxPort));
        if (key.endsWith(QLatin1String("_sens"))
            && (!ok || !(number >= kMinSensitivity && number <= kMaxSensitivity)))
            return tr("Неверная чувствительность канала %1: «%2». Допустимо от %3 до %4.")
                .arg(tr(label), value.toString(), QString::number(kMinSensitivity),
                    QString::number(kMaxSensitivity));
    }
    return QString();
}

QString DeviceController::_channelProblem() const
{
    for (const char *key : { "device_tacho_port", "device_tacho_sens", "device_pointA_port",
             "device_pointA_sens", "device_pointB_port", "device_pointB_sens", "device_pointC_port",
             "device_pointC_sens", "device_pointD_port", "device_pointD_sens", "device_pointE_port",
             "device_pointE_sens", "device_pointF_port", "device_pointF_sens", "device_pointG_port",
             "device_pointG_sens", "device_pointH_port", "device_pointH_sens" }) {
        // A key that was never written reads as the record's zero, as it always has.
        const QVariant value = _settings->value(QLatin1String(key));
        const QString problem
            = value.isValid() ? channelSettingProblem(QLatin1String(key), value) : QString();
        if (!problem.isEmpty())
            return tr("В настройках: %1").arg(problem);
    }
    return QString();
}

void DeviceController::_fail(const QString &logLine, const QString &message)
{
    _failure(logLine);
    emit failed(message);
}

namespace {

// Losses that end by themselves when the hardware is back: the input or instrument gone or not
// there yet, the stream stopped by the server. A description the driver refuses, a rate the input
// cannot give or a port it does not have stay until the settings change.
bool mends(velkord::devices::DeviceError e)
{
    using velkord::devices::DeviceError;
    switch (e) {
    case DeviceError::start_failed:
    case DeviceError::connection_lost:
    case DeviceError::device_missing:
    case DeviceError::device_busy:
    case DeviceError::stream_stalled:
    case DeviceError::stream_ended:
    case DeviceError::not_found:
        return true;
    default:
        return false;
    }
}

} // namespace

void DeviceController::_setConnectionNotice(const QString &notice)
{
    if (notice == _connectionNotice)
        return;
    _connectionNotice = notice;
    emit connectionNoticeChanged();
}

void DeviceController::setupSaved(const QString &name)
{
    if (!_device || _reconnect.isActive()
        || velkord::device::SettingsData(_settings).name != name)
        return; // not in use: the next connection reads the saved file anyway
    _setupSaved = true;
    // From the event loop: the save may come from inside a signal of the run's own start.
    QTimer::singleShot(0, this, &DeviceController::_applySavedSetup);
}

void DeviceController::_applySavedSetup()
{
    if (!_setupSaved)
        return;
    if (!_device) {
        _setupSaved = false; // disconnected meanwhile: the next connection reads the saved set-up
        return;
    }
    const QString name = _device->description()->deviceName();
    if (_engine || _state == Working) {
        // The end of the run comes back here.
        _setConnectionNotice(
            tr("Набор «%1» сохранён: он начнёт действовать, когда закончится измерение.").arg(name));
        return;
    }
    _setupSaved = false;
    _info(QStringLiteral("set-up saved: connecting again"));
    _stopDevice();
    _state = Disconnected;
    emit stateChanged(Disconnected);
    _setupReconnect = true;
    initDevice();
    if (!_device)
        _setupReconnect = false; // refused at once, and said so
}

void DeviceController::_startReconnecting(const QString &why)
{
    _setConnectionNotice(tr("%1 Программа подключится сама, когда прибор появится.").arg(why));
    if (!_reconnect.isActive()) {
        _info(QStringLiteral("reconnecting every %1 ms").arg(_reconnect.interval()));
        _reconnect.start();
    }
}

void DeviceController::_stopReconnecting(const QString &notice)
{
    if (_reconnect.isActive())
        _info(QStringLiteral("reconnection ended"));
    _reconnect.stop();
    _setConnectionNotice(notice);
}

void DeviceController::initDevice()
{
    if (_device)
        return;
    velkord::device::SettingsData record(_settings);
    const QString refused = _channelProblem();
    const bool known = drivers().contains(record.name);
    if (!refused.isEmpty() || !known) {
        _fail(QStringLiteral("Unable to create selected device"),
            !refused.isEmpty()
                ? refused
                : tr("Драйвер «%1» не найден: его описания нет в папке hw программы.")
                      .arg(record.name));
        emit adcDisconnected();
        emit stateChanged(Disconnected);
        return;
    }
    auto *item = new velkord::devices::DeviceDescription;
    item->setDeviceName(record.name);
    item->setDeviceId(record.id);
    auto *model = new velkord::devices::ChannelModel;
    const struct
    {
        const char *name;
        int port;
        float sens;
    } channels[] = { { "tacho", record.tachoPort, record.tachoSens },
        { "pointA", record.pointAPort, record.pointASens },
        { "pointB", record.pointBPort, record.pointBSens } };
    int highestPort = 0;
    for (const auto &channel : channels) {
        auto *signal = new velkord::devices::ChannelDescription;
        signal->enabled = true;
        signal->setName(QLatin1String(channel.name));
        signal->port = channel.port;
        signal->sensitivity = double(channel.sens);
        model->append(signal);
        highestPort = std::max(highestPort, channel.port);
    }
    // Points C to H, for the multi-plane method, are described where the settings give them an
    // input: a device set up for one or two planes keeps its three channels.
    for (char letter = 'C'; letter <= 'H'; ++letter) {
        const QString prefix = QStringLiteral("device_point") + QLatin1Char(letter);
        const QVariant port = _settings->value(prefix + QStringLiteral("_port"));
        if (!port.isValid() || port.toString().trimmed().isEmpty())
            continue;
        const QVariant sens = _settings->value(prefix + QStringLiteral("_sens"), 1.0);
        auto *signal = new velkord::devices::ChannelDescription;
        signal->enabled = true;
        signal->setName(QStringLiteral("point") + QLatin1Char(letter));
        signal->port = port.toInt();
        signal->sensitivity = sens.toDouble();
        model->append(signal);
        highestPort = std::max(highestPort, signal->port);
    }
    item->setSignalModel(model);

    _device = _hardware->createDevice(item);
    const QStringList rejected = _hardware->lastRejections();
    if (_device && !rejected.isEmpty())
        emit failed(
            tr("Драйвер отклонил описание прибора «%1» (%2); используется описание из %3.")
                .arg(record.name, rejected.join(QStringLiteral("; ")), _hardware->lastOrigin()));
    else if (_device && _hardware->lastOrigin() != QLatin1String("built-in driver")) {
        // The files of the same name that the working one hides: the operator may have meant
        // one of them. (An in-process description overrides the files on purpose.)
        for (const QString &skipped : _hardware->shadowed(record.name))
            emit failed(tr("Описание прибора «%1» из %2 не используется: это имя уже задано в %3.")
                            .arg(record.name, skipped, _hardware->lastOrigin()));
    }
    if (_device && _device->inputCount() >= 0 && highestPort >= _device->inputCount()) {
        const int inputs = _device->inputCount();
        _stopDevice();
        _fail(QStringLiteral("Unable to create selected device"),
            tr("У прибора «%1» входы от 0 до %2, а в настройках указан вход %3.")
                .arg(record.name, QString::number(inputs - 1), QString::number(highestPort)));
        emit adcDisconnected();
        emit stateChanged(Disconnected);
        return;
    }
    if (_device) {
        _statusConnection = connect(
            _device, &velkord::devices::HardwareDevice::statusChanged, _device,
            [this](AcquisitionState s) { _onStatusChanged(s); }, Qt::DirectConnection);
        _noticeConnection = connect(
            _device, &velkord::devices::HardwareDevice::notice, _device,
            [this](const QString &message) {
                qCWarning(lcDevice).noquote() << message;
                emit deviceNotice(message);
            },
            Qt::DirectConnection);
        _device->start();
        return;
    }
    _fail(QStringLiteral("Unable to create selected device"),
        tr("Драйвер отклонил описание прибора «%1» (%2).")
            .arg(record.name, rejected.join(QStringLiteral("; "))));
    emit adcDisconnected();
    emit stateChanged(Disconnected);
}

void DeviceController::_onStatusChanged(AcquisitionState s)
{
    const QString description = _device ? _device->stateDescription() : QString();
    _info(QStringLiteral("initDevice::statusChanged: ") + description);
    switch (s) {
    case velkord::devices::ADC_CONNECTED:
        // Ready means no run. A run still going when the device reports connected again is
        // over for the backend; if it were kept, it would refuse the next start and deliver its
        // data into that request.
        if (_engine)
            _stopEngine();
        _state = Ready;
        if (_reconnect.isActive()) {
            const QString back = tr("Прибор «%1» снова подключён.")
                                     .arg(_device ? _device->description()->deviceName() : QString());
            qCInfo(lcDevice).noquote() << back;
            _stopReconnecting(back);
        } else if (_setupReconnect) {
            _setConnectionNotice(tr("Прибор «%1» подключён заново: действуют сохранённые настройки набора.")
                                     .arg(_device ? _device->description()->deviceName() : QString()));
        } else {
            _setConnectionNotice(QString());
        }
        _setupReconnect = false;
        emit adcConnected();
        emit stateChanged(Ready);
        break;
    case velkord::devices::ADC_STOPPED:
        // The run goes with the device: a kept engine would refuse every later run.
        _stopEngine();
        _stopDevice();
        _state = Disconnected;
        emit stateChanged(Disconnected);
        break;
    case velkord::devices::ADC_LOST:
        _setupReconnect = false;
        // During a run the backend says the device went away in the middle of it, and why.
        _lossMessage = _device ? deviceFailureText(_device->error(),
                           _device->description()->deviceName(), _device->errorDetail())
                               : QString();
        {
            const bool mending = _device && mends(_device->error());
            // Said once: the attempts that follow fail alike until the hardware is back.
            if (!_engine && _device && !(_attempt || _reconnect.isActive()))
                emit failed(mending ? _lossMessage
                            + tr(" Программа подключится сама, когда прибор появится.")
                                    : _lossMessage);
            _stopEngine();
            _stopDevice();
            if (mending)
                _startReconnecting(_lossMessage);
            else
                _stopReconnecting(QString());
        }
        _state = Disconnected;
        emit adcDisconnected();
        emit stateChanged(Disconnected);
        break;
    default:
        break;
    }
}

void DeviceController::stopEngine()
{
    if (!_device) {
        _failure(QStringLiteral("stopEngine:: _device nullptr"));
        return;
    }
    _info(QStringLiteral("stopEngine"));
    _stopEngine();
    _state = _device->state() == velkord::devices::ADC_CONNECTED ? Ready : Disconnected;
    emit stateChanged(_state);
}

void DeviceController::_stopEngine()
{
    _info(QStringLiteral("_stopEngine"));
    ++_run;
    if (_engine) {
        if (_device)
            velkord::device::end(_device);
        // Reached from inside the engine's own signals, so never deleted synchronously.
        _engine->deleteLater();
        _engine = nullptr;
    }
    if (_setupSaved)
        QTimer::singleShot(0, this, &DeviceController::_applySavedSetup);
}

void DeviceController::_stopDevice()
{
    _info(QStringLiteral("_stopDevice"));
    if (_device) {
        disconnect(_statusConnection);
        disconnect(_noticeConnection);
        _device->stop();
        delete _device;
        _device = nullptr;
    }
}

void DeviceController::stopDevice()
{
    _setupSaved = false;
    _setupReconnect = false;
    _stopReconnecting(QString());
    _stopEngine();
    _stopDevice();
    _state = Disconnected;
    emit stateChanged(Disconnected);
}

QString DeviceController::_scriptPath(int mode, int operation) const
{
    return velkord::device::scriptPath(_settings, mode, operation);
}

void DeviceController::startEngine(int mode, int operation, const QJsonObject &options)
{
    if (!_device || _engine || _state == Working
        || velkord::device::runLabel(mode, operation).isEmpty())
        return;
    // A run without its script would only wait for the time-out: fail at once, naming it.
    QFile script(_scriptPath(mode, operation));
    if (!QFileInfo(script.fileName()).isFile() || !script.open(QIODevice::ReadOnly)) {
        _failure(QStringLiteral("startEngine::file not found"));
        _fail(script.fileName(),
            tr("Скрипт измерения не найден: %1").arg(QDir::toNativeSeparators(script.fileName())));
        return;
    }
    if (script.size() > kMaxScriptBytes) {
        _fail(QStringLiteral("startEngine::script too large: ") + script.fileName(),
            tr("Скрипт измерения больше %1 КБ: %2")
                .arg(kMaxScriptBytes / 1024)
                .arg(QDir::toNativeSeparators(script.fileName())));
        return;
    }
    // The steps' shared library, run before the script; without it the script fails on its first
    // call into it, so fail at once, naming the file.
    QFile library(velkord::device::scriptLibraryPath(_settings));
    if (!library.open(QIODevice::ReadOnly) || library.size() > kMaxScriptBytes) {
        _fail(QStringLiteral("startEngine::library not readable: ") + library.fileName(),
            tr("Библиотека скриптов измерения не читается: %1")
                .arg(QDir::toNativeSeparators(library.fileName())));
        return;
    }
    // Two planes need two sensors: with point B on point A's input (a stereo sound card set up
    // for one plane) both readings would be point A's and the correction plainly wrong.
    if (mode == velkord::workflow::Mode::DualPlanePhase) {
        const velkord::device::SettingsData record(_settings);
        if (record.pointAPort == record.pointBPort) {
            _fail(QStringLiteral("startEngine::points A and B share port ")
                    + QString::number(record.pointAPort),
                tr("Для балансировки в двух плоскостях точки A и B должны быть на разных входах "
                   "прибора, а сейчас обе на входе %1. Укажите в настройках вход датчика точки B.")
                    .arg(record.pointAPort));
            return;
        }
    }
    // Several planes: every point the run reads needs an input of its own on the device.
    if (mode == velkord::workflow::Mode::MultiPlane) {
        const QString problem = _multiPlaneInputProblem(options);
        if (!problem.isEmpty()) {
            _fail(QStringLiteral("startEngine::multi-plane inputs: ") + problem, problem);
            return;
        }
    }
    // The program's own scripts share a pooled engine, restored after each run; an external
    // script gets a fresh one, gone with its run: it may change built-ins the restore does not
    // reach (the iterator and typed array prototypes, ...) for a later run to read.
    const bool ownScript = script.fileName().startsWith(QLatin1String(":/"));
    auto *engine = new velkord::script::DeviceScriptEngine(
        _device, nullptr, ownScript ? &_enginePool : nullptr);
    _engine = engine;
    const quint64 run = ++_run;
    _runResults = 0;
    _engine->setOptions(options);
    _engine->setMainsFrequency(SettingsData::mainsFrequency(_settings));
    _operation = operation;
    _mode = mode;
    _runOptions = options;
    const QJsonObject plainOptions = runOptions(options);
    _info(QStringLiteral("run options: ") + compact(plainOptions));

    connect(
        engine, &velkord::script::DeviceScriptEngine::gotDataFromEngine, this,
        [this, run](const QJsonObject &data) {
            // Queued: by now the run may have been stopped or replaced.
            if (_engine && run == _run)
                _resultReady(data);
        },
        Qt::QueuedConnection);
    connect(
        engine, &velkord::script::DeviceScriptEngine::diagnosticStopped, engine,
        [this, run]() {
            _info(QStringLiteral("diagnosticStopped"));
            // The stop is queued behind the data sent before it: none came.
            if (_engine && run == _run && _runResults == 0)
                _fail(QStringLiteral("diagnosticStopped without data"),
                    tr("Скрипт измерения завершился, не передав результат."));
            stopEngine();
        },
        Qt::DirectConnection);
    connect(
        engine, &velkord::script::DeviceScriptEngine::logMessage, engine,
        [this](const QString &first, const QString &second) {
            const QString text = scriptLogText(second);
            _info(QStringLiteral("engine: ") + first + QStringLiteral(" : ") + text);
        },
        Qt::DirectConnection);
    connect(
        engine, &velkord::script::DeviceScriptEngine::errorOccurred, engine,
        [this](const QJSValue &error) { _onError(error); }, Qt::DirectConnection);

    // The device learns of the run (a simulated rig mounts the run's weights) before the script
    // runs; a device that goes away from inside has ended the run already.
    velkord::device::begin(_device, mode, operation, options);
    if (_engine != engine || run != _run)
        return;
    engine->setLibrary(QString::fromUtf8(library.readAll()));
    engine->evaluate(QString::fromUtf8(script.readAll()));

    // A run stopped while its script was evaluated must not leave the state Working.
    if (_engine != engine || run != _run)
        return;
    _state = Working;
    _info(QStringLiteral("startEngine::WORKING"));
    emit stateChanged(Working);
}

QString DeviceController::_multiPlaneInputProblem(const QJsonObject &options) const
{
    const QJsonArray readings = options.value(QStringLiteral("run_readings")).toArray();
    if (readings.isEmpty())
        return tr("Для этого пуска не заданы точки измерения: проверьте число плоскостей, точек "
                  "и скоростей на первой странице.");
    const velkord::devices::ChannelModel *model
        = _device->description() ? _device->description()->signalModel : nullptr;
    QMap<int, QString> taken; // port → the point on it
    for (int c = 0; model && c < model->count(); ++c) {
        const velkord::devices::ChannelDescription *ch = model->item(c);
        if (ch->name() == QLatin1String("tacho"))
            taken.insert(ch->port, ch->name());
    }
    QSet<QString> seen;
    for (const QJsonValue &r : readings) {
        bool found = false;
        const QString input = r.toObject().value(QStringLiteral("input")).toString();
        if (seen.contains(input))
            continue; // the same point at another speed
        seen.insert(input);
        const QString point = input.mid(5);
        int port = -1;
        for (int c = 0; model && c < model->count(); ++c) {
            if (model->item(c)->name() == input) {
                port = model->item(c)->port;
                found = true;
            }
        }
        if (!found)
            return tr("У прибора не задан вход точки %1. Укажите в настройках прибора вход датчика "
                      "каждой точки измерения (device_point%1_port) и подключитесь снова.")
                .arg(point);
        if (taken.contains(port))
            return tr("Точка %1 и %2 на одном входе прибора (%3): у каждой точки нужен свой вход. "
                      "Исправьте входы в настройках прибора.")
                .arg(point, taken.value(port) == QLatin1String("tacho")
                        ? tr("тахометр")
                        : tr("точка %1").arg(taken.value(port).mid(5)))
                .arg(port);
        taken.insert(port, input);
    }
    return QString();
}

void DeviceController::_resultReady(const QJsonObject &given)
{
    ++_runResults;
    // A displacement probe's readings come in µm; the research keeps velocities.
    QJsonObject data = given;
    if (_settings
        && ChannelSensor::storedType(*_settings, QStringLiteral("pointA")) == SensorType::Displacement)
        velocityFromDisplacement(&data, _runOptions.value(QStringLiteral("start_speed")).toDouble() / 60.0,
            _runOptions.value(QStringLiteral("start_rms")).toDouble());
    _info(QStringLiteral("gotDataFromEngine::data: ") + compact(data));
    if (data.contains(QStringLiteral("research_data"))) {
        const auto *listener = dynamic_cast<velkord::devices::RunListener *>(_device);
        const std::vector<velkord::dsp::RunFinding> findings = velkord::device::judgeRun(_mode,
            _operation, data, _runOptions, listener ? listener->runChecks() : nullptr,
            velkord::device::SpeedLimits::fromSettings(_settings));
        if (!findings.empty()) {
            const QVariantList causes = velkord::device::describe(findings);
            for (const QVariant &c : causes)
                qCWarning(lcController).noquote()
                    << QStringLiteral("run refused: ")
                           + c.toMap().value(QStringLiteral("message")).toString();
            emit runRefused(_operation, data, causes);
            return;
        }
    }
    emit resultReady(_operation, data);
}

void DeviceController::_onError(const QJSValue &error)
{
    const QString line = error.property(QStringLiteral("lineNumber")).toString();
    _fail(QStringLiteral("engine: error in line: ") + error.toString() + QStringLiteral(" line: ")
            + line,
        scriptFailureText(velkord::script::scriptFailure(error)));
    stopEngine();
}

} // namespace velkord::device
