#pragma once

#include "calculation.h"

class json_data_model;

namespace balancing {

// Influence-coefficient balancing in one plane with amplitude and phase: the coefficient from
// the trial run (or the one the operator knows), the correcting weight for the initial
// vibration and, with `control`, the further correction after the control run.
CalcResult onePlaneCalculation(json_data_model &values, bool control);

} // namespace balancing
