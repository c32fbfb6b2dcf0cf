#include "script_source.h"

#include "Workflow.h"
#include "data_folders.h"

namespace device::scripts {

QString scriptPath(QSettings *settings, int mode, int operation)
{
    if (!workflow::validMode(mode))
        return QString();
    const QString relative
        = workflow::folder(mode) + QStringLiteral("/STEP_") + QString::number(operation);
    if (settings->value(QStringLiteral("device_use_external_scripts")).toBool())
        return programDataFolder() + QStringLiteral("/scripts/") + relative + QStringLiteral(".js");
    return QStringLiteral(":/scripts/") + relative;
}

QString runLabel(int mode, int operation)
{
    return workflow::runLabel(mode, operation);
}

} // namespace device::scripts
