#pragma once

// A run of the workflow found by its label, and the device told of it as the controller tells
// it (a simulated rig mounts the run's scenario, a device that follows runs learns of it).

#include "Workflow.h"
#include "run_setup.h"

#include <QJsonObject>
#include <QPair>
#include <QString>

namespace testsupport {

// The mode and operation of the run of that label; (-1, 0) for none, a run outside the
// workflow (no weights mounted).
inline QPair<int, int> runOf(const QString &label)
{
    for (int mode = 0; mode < workflow::modeCount(); ++mode) {
        for (int operation : workflow::operations(mode)) {
            if (workflow::runLabel(mode, operation) == label)
                return { mode, operation };
        }
    }
    return { -1, 0 };
}

inline void beginRunFor(
    velkord::hardware::hardware_device *device, const QString &label, const QJsonObject &values)
{
    const QPair<int, int> run = runOf(label);
    device::runs::begin(device, run.first, run.second, values);
}

} // namespace testsupport
