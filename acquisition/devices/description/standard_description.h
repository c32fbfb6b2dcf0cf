#pragma once

// The usual description of a balancing rig: channels "tacho", "pointA", "pointB" on ports
// 0, 1, 2, the vibration channels with the given sensitivity. For tests, benchmarks and tools
// that make a device without the controller.

#include "devices/description/devices_item.h"
#include "devices/description/devices_signals_item.h"
#include "devices/description/devices_signals_model.h"

namespace velkord::data::signalModels {

inline devices_item *standardDescription(
    const QString &driver, const QString &id, double vibrationSensitivity = 1.0)
{
    auto *item = new devices_item;
    item->setDeviceName(driver);
    item->setDeviceId(id);
    auto *model = new devices_signals_model;
    const char *names[] = { "tacho", "pointA", "pointB" };
    for (int i = 0; i < 3; ++i) {
        auto *signal = new devices_signals_item;
        signal->setName(QString::fromLatin1(names[i]));
        signal->port = i;
        signal->sensitivity = i == 0 ? 1.0 : vibrationSensitivity;
        signal->enabled = true;
        model->append(signal);
    }
    item->setSignalModel(model);
    return item;
}

} // namespace velkord::data::signalModels
