#pragma once

// The precision of a sample as a run keeps it: what the script engine measures and what a
// run's recording stores are the same float32 values, so a run measured again from its
// recording repeats the original bit for bit.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace velkord::devices {

// A sample as a recording keeps it: the nearest float32, infinite beyond its range.
inline float toFloat32(double v)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isnan(v) || std::abs(v) <= kMax)
        return static_cast<float>(v);
    return v > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

// The same for n samples (out may be in), without a branch per sample.
inline void toFloat32(const double *in, double *out, std::size_t n)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
        const double v = in[i];
        const double rounded = static_cast<double>(static_cast<float>(std::clamp(v, -kMax, kMax)));
        out[i] = v > kMax ? kInf : (v < -kMax ? -kInf : rounded);
    }
}

} // namespace velkord::devices
