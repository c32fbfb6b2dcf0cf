#include "velkord/hardware/device_error.h"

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
    }
    return QString();
}

} // namespace velkord::hardware
