#include "settings_data.h"

namespace device::data {

settings_data::settings_data(QSettings *store, QObject *parent)
    : QObject(parent)
    , drivers(new QStringList)
    , settings(store)
{
    name = settings->value(QStringLiteral("device_name")).toString();
    id = settings->value(QStringLiteral("device_id")).toString();
    tacho_port = settings->value(QStringLiteral("device_tacho_port")).toInt();
    tacho_sens = settings->value(QStringLiteral("device_tacho_sens")).toFloat();
    pointA_port = settings->value(QStringLiteral("device_pointA_port")).toInt();
    pointA_sens = settings->value(QStringLiteral("device_pointA_sens")).toFloat();
    pointB_port = settings->value(QStringLiteral("device_pointB_port")).toInt();
    pointB_sens = settings->value(QStringLiteral("device_pointB_sens")).toFloat();
    auto_start = settings->value(QStringLiteral("device_auto_start")).toBool();
    use_external_scripts = settings->value(QStringLiteral("device_use_external_scripts")).toBool();
    *drivers = settings->value(QStringLiteral("device_drivers"))
                   .toString()
                   .split(QLatin1Char(','), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

settings_data::~settings_data()
{
    delete drivers;
}

} // namespace device::data
