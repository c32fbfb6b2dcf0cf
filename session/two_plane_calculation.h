#pragma once

#include "calculation.h"

class json_data_model;

namespace balancing {

// Influence-coefficient balancing in two planes with two sensors: four coefficients from the
// two trial runs (or the known ones), the two correcting weights for the initial vibration
// and, with `control`, the further corrections after the control run.
CalcResult twoPlaneCalculation(json_data_model &values, bool control);

} // namespace balancing
