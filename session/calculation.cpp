#include "calculation.h"

#include "json_data_model.h"

namespace balancing {

CalcResult calculate(int, int, json_data_model &)
{
    return {};
}

} // namespace balancing
