#pragma once

// Order tracking of the rotation harmonics a measurement reads: the amplitude and lag of the
// k-th harmonic (k = 1 .. orders) against the rotation angle, block by block. The angle is
// interpolated between every tachometer mark (each mark a knot at a whole number of turns, a
// cubic that is exact for a constant speed and for a constant acceleration), and each block is
// fitted in the time domain (decimated as the capture's analysis below reads it, where the
// block is long enough) with c + sum_k a_k cos(k theta) + b_k sin(k theta), the weighted
// least-squares estimate (for white noise, but for the short taper at the block's ends, the
// maximum-likelihood one). The normal equations of the last `average`
// blocks are summed, so the result is the fit over all of them; each block's own estimate is kept
// for the scatter. Neither speed wander nor where the tone falls between spectrum lines enters.
//
// When read, the capture is fitted once more as a whole, decimated to a few times its highest
// order's band (see the dsp README, "The capture as a whole"):
// the lines that are no order of the rotation but lie near the orders (mains hum at the mains
// frequency and its harmonics, found in the fit's residual spectrum) are fitted beside them, and the chain's response is divided out at the instantaneous
// speed (to first order in its deviation from the mean), so that the filters' group delay does
// not turn speed wander into phase error. The uncertainty comes from the residual's noise at
// each order and from the scatter of sub-block estimates, whichever is larger.

#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace velkord::dsp {

class OrderTracker
{
public:
    using Complex = std::complex<double>;
    using Response = std::function<Complex(double hz)>;
    static constexpr int kDefaultOrders = 4;

    // A mark: absolute sample position of the mark and its whole turn count.
    struct Knot
    {
        double position;
        long turn;
    };

    OrderTracker(double fs, int average, int orders = kDefaultOrders);

    // Fits one block of n samples whose first sample has the absolute index `start`. The knots
    // are sorted, the first at or before the block's start where there is one; at least two.
    // Returns false (nothing kept) when they do not cover a turn.
    bool addBlock(
        const double *x, std::size_t n, std::int64_t start, const std::vector<Knot> &knots);
    void reset();

    // The designed response of the chain feeding the signal, divided out at k times the rotation
    // frequency.
    void setSourceResponse(Response response)
    {
        _response = std::move(response);
        _analysis.blocks = 0;
    }
    // The mains frequency whose lines (and harmonics) are looked for as interference, Hz
    // (default 50; 0: none beyond the other tones).
    void setMainsFrequency(double hz)
    {
        _mainsHz = hz;
        _analysis.blocks = 0;
    }
    double mainsFrequency() const { return _mainsHz; }

    int orders() const { return _orders; }
    std::size_t averagedBlocks() const { return _used; }
    std::size_t blockCount() const { return _blocks; }
    // Mean rotation frequency over the averaged blocks, Hz (0 without blocks).
    double frequency() const;
    // The k-th harmonic over the averaged blocks as a complex RMS value: |z| the RMS amplitude,
    // -arg z the lag behind the mark (radians of that harmonic). 0 without blocks or for an order
    // outside 1..orders().
    Complex harmonic(int k) const;
    // The same from averaged block b alone (0 = the oldest kept).
    Complex blockHarmonic(std::size_t b, int k) const;
    double blockFrequency(std::size_t b) const;

    // Standard uncertainty of harmonic(k): the RMS amplitude's (same unit) and the lag's
    // (radians), from the scatter of the blocks' own estimates (standard error of the mean),
    // and the speed's share through the chain response taken out at k F. NaN with fewer than
    // two blocks.
    struct Uncertainty
    {
        double amplitude;
        double phase;
    };
    Uncertainty uncertainty(int k) const;

    // Whether harmonic(k) is told apart from the non-synchronous lines near it. A line so close
    // to k F that the capture cannot separate them (the fit's uncertainty of the order grows by
    // more than half through it) makes it inseparable: `toneHz` is that line, `neededSeconds`
    // the capture (whole blocks of this one's length, all averaged) that would separate it, NaN
    // when none would within 10 minutes (another speed is needed). An order within the
    // capture's resolution of a mains line is inseparable whether hum is there or not
    // (`coincident`): the capture cannot tell. `apartHz` is how far from the line k F would have
    // to be for this capture to separate them.
    struct Separation
    {
        bool separable = true;
        double toneHz = 0.0;
        double neededSeconds = 0.0;
        bool coincident = false;
        double apartHz = 0.0;
    };
    Separation separation(int k) const;
    // The non-synchronous lines fitted beside the orders, Hz.
    std::vector<double> interference() const;

    // The rotation angle (radians, 0 at the first knot's turn) at absolute sample positions
    // first, first + step, .. (n of them) from the knots; used by addBlock, public for tests.
    // With `slope`, also dθ/dsample at each position.
    static void angles(const std::vector<Knot> &knots, std::int64_t first, std::size_t n,
        std::vector<double> &out, std::vector<double> *slope = nullptr, std::int64_t step = 1);

private:
    std::size_t _slot(std::size_t b) const;
    // The normal equations of the orders summed over the blocks held: g (dim × dim), r (dim).
    void _summedEquations(std::vector<double> *g, std::vector<double> *r) const;
    Complex _corrected(const double *solution, int k, double hz) const;
    void _analyse() const;
    // The decimator of factor m (kept for the last m asked).
    const std::vector<double> &_decimator(std::size_t m) const;
    // The factor a block of n samples at hz is fitted decimated by (1: at the full rate).
    std::size_t _blockDecimation(double hz, std::size_t n) const;
    Uncertainty _blockScatter(int k) const; // the blocks' scatter and the speed's share

    // What a read computes once per new block.
    struct Analysis
    {
        std::size_t blocks = 0; // _blocks + 1 when computed (0: stale)
        bool ok = false;
        std::vector<Complex> harmonics;
        std::vector<Uncertainty> uncertainties;
        std::vector<Separation> separations;
        std::vector<double> tones;
    };
    mutable Analysis _analysis;
    double _mainsHz = 50.0;
    // Per block slot: the samples fitted, their absolute start and the marks their angle is
    // interpolated between.
    std::vector<std::vector<double>> _samples;
    std::vector<std::vector<Knot>> _slotKnots;
    // Per block slot: its samples low-passed and decimated by m on the grid from absolute
    // position `first`, where the decimator's taps lie within the block (the analysis' cache).
    struct Decimation
    {
        std::size_t m = 0;
        std::int64_t first = 0;
        std::vector<double> values;
    };
    mutable std::vector<Decimation> _decimation;
    mutable std::vector<double> _taps; // the decimator of _tapsM
    mutable std::size_t _tapsM = 0;
    std::vector<std::int64_t> _slotStart;

    double _fs;
    int _orders;
    std::size_t _average;
    std::size_t _dim; // 1 + 2 * orders
    Response _response;
    std::vector<double> _gram; // per block slot: dim x dim normal matrix (upper triangle used)
    std::vector<double> _rhs; // per block slot: dim
    std::vector<double> _solution; // per block slot: dim, the block's own fit
    std::vector<double> _frequency; // per block slot
    std::size_t _next = 0;
    std::size_t _used = 0;
    std::size_t _blocks = 0;
    std::size_t _blockSamples = 0; // samples the last block's fit took
    std::vector<double> _theta, _basis; // scratch
};

} // namespace velkord::dsp
