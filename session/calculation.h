#pragma once

#include <QString>

class json_data_model;

namespace balancing {

// Outcome of one calculation step: ok, or refused with an operator message (which may be
// empty for a silent refusal).
struct CalcResult
{
    bool ok = false;
    QString message;
};

// Runs the calculation of `step` for a research of `mode` on its values, writing the result
// keys into them.
CalcResult calculate(int mode, int step, json_data_model &values);

} // namespace balancing
