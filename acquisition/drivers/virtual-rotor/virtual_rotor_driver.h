#pragma once

// Registration of the virtual-rotor driver kind: reads its description and makes its device.

#include "drivers/virtual-rotor/virtual_rotor_config.h"

#include <QJsonObject>
#include <QString>

namespace velkord::data::signalModels {
class devices_item;
}
namespace velkord::hardware {
class hardware_device;
}

namespace velkord::drivers::virtual_rotor_driver {

// Factory of the kind: a device for the description, or nullptr (item not taken) when the
// description is invalid.
hardware::hardware_device *create(
    const QJsonObject &description, data::signalModels::devices_item *item);

// Reads a description; on failure returns false and sets error to a short text.
bool parse(const QJsonObject &description, virtual_rotor_config *config, QString *error);

} // namespace velkord::drivers::virtual_rotor_driver
