#include "devices/device_error.h"

#include <QCoreApplication>

namespace velkord::hardware {

QString deviceErrorText(device_error e)
{
    switch (e) {
    case device_error::none:
        return QString();
    case device_error::start_failed:
        return QStringLiteral("the device failed to start");
    case device_error::connection_lost:
        return QStringLiteral("the connection to the device was lost");
    case device_error::no_channels:
        return QStringLiteral("the device description has no channel");
    case device_error::recording_missing:
        return QStringLiteral("the recording file does not exist");
    case device_error::recording_foreign:
        return QStringLiteral("the file is not a recording");
    case device_error::recording_truncated:
        return QStringLiteral("the recording is truncated or damaged");
    case device_error::recording_channels:
        return QStringLiteral("the recording has fewer channels than the description's ports");
    case device_error::not_found:
        return QStringLiteral("the device was not found");
    case device_error::refused:
        return QStringLiteral("the device refuses its description");
    case device_error::stream_ended:
        return QStringLiteral("the device stopped sending data");
    case device_error::device_missing:
        return QStringLiteral("the device is not present");
    case device_error::device_busy:
        return QStringLiteral("the device is busy");
    case device_error::format_unsupported:
        return QStringLiteral("the device cannot deliver the requested rate or channels");
    case device_error::port_missing:
        return QStringLiteral("a channel's port is not an input of the device");
    case device_error::stream_stalled:
        return QStringLiteral("the device stopped delivering samples");
    }
    return QString();
}

QString deviceErrorMessage(device_error e)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("velkord::hardware", text);
    };
    switch (e) {
    case device_error::none:
        return QString();
    case device_error::start_failed:
        return tr("Прибор не запустился.");
    case device_error::connection_lost:
        return tr("Связь с прибором потеряна.");
    case device_error::no_channels:
        return tr("В описании прибора нет ни одного канала.");
    case device_error::device_missing:
        return tr("Звуковой вход не найден: проверьте, что устройство подключено.");
    case device_error::device_busy:
        return tr("Звуковой вход занят другой программой.");
    case device_error::format_unsupported:
        return tr("Звуковой вход не поддерживает заданную частоту дискретизации или число "
                  "каналов.");
    case device_error::port_missing:
        return tr("Порт канала не существует на этом входе: проверьте номера портов в "
                  "настройках.");
    case device_error::stream_stalled:
        return tr("Звуковой вход перестал передавать отсчёты.");
    case device_error::not_found:
        return tr("Прибор не найден.");
    case device_error::refused:
        return tr("Прибор не принимает настройки своего описания.");
    case device_error::stream_ended:
        return tr("Прибор перестал передавать данные.");
    case device_error::recording_missing:
        return tr("Файл записи сигналов не найден.");
    case device_error::recording_foreign:
        return tr("Файл не является записью сигналов измерения.");
    case device_error::recording_truncated:
        return tr("Запись сигналов обрезана или повреждена.");
    case device_error::recording_channels:
        return tr("В записи сигналов меньше каналов, чем портов в настройках.");
    }
    return QString();
}

} // namespace velkord::hardware
