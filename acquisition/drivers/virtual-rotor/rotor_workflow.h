#pragma once

// The weights that the balancing workflow has mounted on the rotor during a run, derived from
// the run's label (the script's start tag, such as "DUAL_PHASE_STEP_5") and the research values.

#include <QJsonObject>
#include <QString>
#include <QVector>

namespace velkord::drivers::rotor_workflow {

struct weight
{
    int plane = 0; // 0 plane 1, 1 plane 2
    double mass = 0.0; // g
    double angle = 0.0; // degrees from the mark against the direction of rotation
};

// Mode (0 SINGLE, 1 SINGLE_PHASE, 2 DUAL_PHASE) and step of a run label; false when the label
// names no workflow step.
bool parseLabel(const QString &label, int *mode, int *step);

// The weights mounted for the run: none for the initial run or an unknown label, the trial
// weight of a trial run, the installed (typed, when positive) or else the computed correction
// weights for the control run. Weights of zero mass are left out.
QVector<weight> weightsForRun(const QString &label, const QJsonObject &options);

} // namespace velkord::drivers::rotor_workflow
