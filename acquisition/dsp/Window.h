#pragma once

// Analysis windows of the spectra.

namespace velkor::dsp {

enum class Window { Rectangular, Hann };

} // namespace velkor::dsp
