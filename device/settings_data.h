#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace device::data {

// A snapshot of the device settings, read from the settings store in one go at every
// connection.
class settings_data : public QObject
{
    Q_OBJECT
public:
    explicit settings_data(QSettings *settings, QObject *parent = nullptr);
    ~settings_data() override;

    QString name;
    QString id;
    qint32 tacho_port = 0;
    float tacho_sens = 0.0f;
    qint32 pointA_port = 0;
    float pointA_sens = 0.0f;
    qint32 pointB_port = 0;
    float pointB_sens = 0.0f;
    QStringList *drivers = nullptr;
    bool auto_start = false;
    bool use_external_scripts = false;
    QSettings *settings = nullptr;
};

} // namespace device::data
