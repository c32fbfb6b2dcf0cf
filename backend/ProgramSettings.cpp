#include "ProgramSettings.h"

#include "DeviceController.h"
#include "RunVerdict.h"

#include <QCoreApplication>
#include <QTranslator>

ProgramSettings::ProgramSettings(QObject *parent)
    : QObject(parent)
    , _settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velkor"),
          QStringLiteral("velkord_balancer"))
{
    writeDefaults();
    applyLanguage(_settings.value(QStringLiteral("language")).toString());
}

ProgramSettings::~ProgramSettings()
{
    if (_translator)
        QCoreApplication::removeTranslator(_translator);
}

void ProgramSettings::writeDefaults()
{
    const std::pair<const char *, QVariant> defaults[] = {
        { "device_tacho_port", 0 },
        { "device_tacho_sens", 1.0 },
        { "device_pointA_port", 1 },
        { "device_pointA_sens", 1.0 },
        { "device_pointB_port", 2 },
        { "device_pointB_sens", 1.0 },
        { "recording_enabled", true },
    };
    for (const auto &[key, value] : defaults) {
        if (!_settings.contains(QLatin1String(key)))
            _settings.setValue(QLatin1String(key), value);
    }
    velkord::device::SpeedLimits::writeDefaults(&_settings);
}

bool ProgramSettings::setLanguageForRun(const QString &language)
{
    if (!languages().contains(language))
        return false;
    applyLanguage(language);
    return true;
}

// Russian is the source language: it needs no translator. An unknown or missing setting is
// Russian.
void ProgramSettings::applyLanguage(const QString &language)
{
    const QString wanted = languages().contains(language) ? language : QStringLiteral("ru");
    if (wanted == _language && (_translator || wanted == QLatin1String("ru")))
        return;
    emit languageAboutToChange();
    if (_translator) {
        QCoreApplication::removeTranslator(_translator);
        delete _translator;
        _translator = nullptr;
    }
    if (wanted != QLatin1String("ru")) {
        auto *translator = new QTranslator(this);
        if (translator->load(QStringLiteral(":/i18n/velkord_balancer_%1.qm").arg(wanted))) {
            QCoreApplication::installTranslator(translator);
            _translator = translator;
        } else {
            delete translator;
        }
    }
    const bool changed = wanted != _language;
    _language = wanted;
    if (changed)
        emit languageChanged();
}

QVariant ProgramSettings::value(const QString &key, const QVariant &fallback) const
{
    return _settings.value(key, fallback);
}

QVariantMap ProgramSettings::bounds(const QString &key) const
{
    const auto [min, max] = velkord::device::SpeedLimits::bounds(key);
    if (!(max > min))
        return {};
    return { { QStringLiteral("min"), min }, { QStringLiteral("max"), max } };
}

bool ProgramSettings::setValue(const QString &key, const QVariant &value)
{
    QString problem = velkord::device::DeviceController::channelSettingProblem(key, value);
    if (problem.isEmpty())
        problem = velkord::device::SpeedLimits::problem(key, value);
    if (problem.isEmpty() && key == QLatin1String("language")
        && !languages().contains(value.toString()))
        problem = tr("Язык интерфейса не поддерживается: %1").arg(value.toString());
    if (!problem.isEmpty()) {
        emit error(problem);
        return false;
    }
    _settings.setValue(key, value);
    // A sensitivity given in the description's own unit replaces one typed in a sensor's unit.
    if (key.startsWith(QLatin1String("device_")) && key.endsWith(QLatin1String("_sens"))) {
        _settings.remove(key + QStringLiteral("_unit"));
        _settings.remove(key + QStringLiteral("_typed"));
    }
    _settings.sync();
    if (key == QLatin1String("language"))
        applyLanguage(value.toString());
    emit valueChanged(key);
    return true;
}
