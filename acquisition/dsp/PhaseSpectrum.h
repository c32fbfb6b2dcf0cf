#pragma once

// Streaming phase spectrum of src0 against src1: the argument of the cross-spectrum of the two
// signals, averaged over the last `average` blocks (blocks as in AmplitudeSpectrum). The value
// of a line is the phase lag of src0's component behind src1's, so it does not depend on where
// a block starts and is exact between lines too.
//
// With the reference kind Marks, src1 is a once-per-revolution tachometer pulse train: the
// times of its rising crossings of the mark level are taken as the marks and src1 is replaced
// by the rotation angle they define (linear between marks). A line at the k-th harmonic of the
// rotation then reads the lag of src0's k-th harmonic behind the mark, in degrees of that
// harmonic, independent of the pulse's width and shape.

#include "dsp/Window.h"

#include <complex>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace velkor::dsp {

class PhaseSpectrum
{
public:
    enum class Range { Positive, Symmetric }; // [0, 360) or (-180, 180]
    enum class Unit { Degrees, Radians };
    enum class Reference { Signal, Marks };
    using Response = std::function<std::complex<double>(double hz)>;

    // Throws std::invalid_argument like AmplitudeSpectrum.
    PhaseSpectrum(double fs, double upperHz, double resolutionHz, int average, double overlap,
        Window window, Range range = Range::Positive, Unit unit = Unit::Degrees,
        Reference reference = Reference::Marks);
    ~PhaseSpectrum();
    PhaseSpectrum(const PhaseSpectrum &) = delete;
    PhaseSpectrum &operator=(const PhaseSpectrum &) = delete;

    // src0 and src1 are the same n instants of the two signals.
    void process(const double *src0, const double *src1, std::size_t n);
    void reset();

    // The mark level of the Marks reference. Until it is set, the level follows the middle of
    // the reference signal's recent swing.
    void setMarkLevel(double level);
    // Designed response of the chain feeding src0 (see AmplitudeSpectrum::setSourceResponse);
    // its phase is taken out of every line.
    void setSourceResponse(Response response);

    const std::vector<double> &data() const { return _data; }
    double resolution() const;
    double acqTime() const;
    std::size_t blockLength() const;
    std::size_t averagedBlocks() const;
    std::size_t blockCount() const;

private:
    void _update();

    struct Impl;
    std::unique_ptr<Impl> _d;
    std::vector<double> _data;
};

} // namespace velkor::dsp
