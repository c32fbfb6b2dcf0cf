#pragma once

#include "calculation.h"

class json_data_model;

namespace balancing {

// Balancing in one plane from amplitudes only: the initial run and one trial mass at 0°, 120°
// and 240° give three circles whose common point is the effect of the trial mass.
CalcResult fourRunCalculation(json_data_model &values);

} // namespace balancing
