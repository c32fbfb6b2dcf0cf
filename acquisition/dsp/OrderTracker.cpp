#include "dsp/OrderTracker.h"

#include "dsp/SpectrumTransform.h"

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace velkord::dsp {

namespace {

constexpr double kTwoPi = 6.28318530717958647692;
constexpr double kPi = 3.14159265358979323846;

// Solves the symmetric positive definite system g x = r (upper triangle of g, row-major dim x dim)
// by Cholesky; false when g is not positive definite enough to trust.
bool solve(std::vector<double> g, std::vector<double> r, std::size_t dim, double *x)
{
    // g = L L^T, stored in the lower triangle.
    for (std::size_t i = 0; i < dim; ++i)
        for (std::size_t j = 0; j < i; ++j)
            g[i * dim + j] = g[j * dim + i];
    for (std::size_t j = 0; j < dim; ++j) {
        double d = g[j * dim + j];
        for (std::size_t k = 0; k < j; ++k)
            d -= g[j * dim + k] * g[j * dim + k];
        if (!(d > 1e-12 * std::abs(g[j * dim + j])) || !std::isfinite(d))
            return false;
        d = std::sqrt(d);
        g[j * dim + j] = d;
        for (std::size_t i = j + 1; i < dim; ++i) {
            double s = g[i * dim + j];
            for (std::size_t k = 0; k < j; ++k)
                s -= g[i * dim + k] * g[j * dim + k];
            g[i * dim + j] = s / d;
        }
    }
    for (std::size_t i = 0; i < dim; ++i) {
        double s = r[i];
        for (std::size_t k = 0; k < i; ++k)
            s -= g[i * dim + k] * r[k];
        r[i] = s / g[i * dim + i];
    }
    for (std::size_t i = dim; i-- > 0;) {
        double s = r[i];
        for (std::size_t k = i + 1; k < dim; ++k)
            s -= g[k * dim + i] * r[k];
        r[i] = s / g[i * dim + i];
    }
    std::copy(r.begin(), r.end(), x);
    return true;
}

// The inverse of a symmetric positive definite matrix (upper triangle of g used), by solving for
// each unit vector; false when it is not positive definite enough to trust.
bool invert(const std::vector<double> &g, std::size_t dim, std::vector<double> &out)
{
    out.assign(dim * dim, 0.0);
    std::vector<double> e(dim), x(dim);
    for (std::size_t j = 0; j < dim; ++j) {
        std::fill(e.begin(), e.end(), 0.0);
        e[j] = 1.0;
        if (!solve(g, e, dim, x.data()))
            return false;
        for (std::size_t i = 0; i < dim; ++i)
            out[i * dim + j] = x[i];
    }
    return true;
}

// How much the uncertainty of a line's complex amplitude grows when a second line, delta Hz
// away and fitted with its amplitude and a linear drift of it (as the tracker fits a tone), is
// fitted beside it over `seconds` of a plain record: sqrt of (G^-1)_00 G_00.
double inflation(double delta, double seconds)
{
    constexpr int kPoints = 512;
    std::complex<double> g[3][3] = {};
    for (int i = 0; i < kPoints; ++i) {
        const double t = (i + 0.5) / kPoints;
        const std::complex<double> e = std::polar(1.0, kTwoPi * delta * seconds * t);
        const std::complex<double> b[3] = { 1.0, e, (t - 0.5) * e };
        for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q)
                g[p][q] += std::conj(b[p]) * b[q];
    }
    // (G^-1)_00 = det of the lower 2x2 over det G (Hermitian).
    const auto det2 = [](std::complex<double> a, std::complex<double> b, std::complex<double> c,
                          std::complex<double> d) { return a * d - b * c; };
    const std::complex<double> minor = det2(g[1][1], g[1][2], g[2][1], g[2][2]);
    const std::complex<double> det = g[0][0] * minor - g[0][1] * det2(g[1][0], g[1][2], g[2][0], g[2][2])
        + g[0][2] * det2(g[1][0], g[1][1], g[2][0], g[2][1]);
    if (!(std::abs(det) > 1e-12 * std::abs(g[0][0] * minor)))
        return std::numeric_limits<double>::infinity();
    return std::sqrt(std::abs(minor / det * g[0][0]));
}

// The quantile of chi-square with k degrees of freedom at the standard normal quantile z
// (Wilson and Hilferty: within 1 % for k >= 5).
double chiSquareQuantile(double k, double z)
{
    const double a = 2.0 / (9.0 * k);
    const double c = 1.0 - a + z * std::sqrt(a);
    return k * c * c * c;
}

// Cosine taper over the first and last tenth of a block of n samples, as addBlock weighs it:
// the two ends are mirror images, so one table of the first tenth serves both.
class Taper
{
public:
    explicit Taper(std::size_t n = 0) { resize(n); }
    void resize(std::size_t n)
    {
        if (n == _n && !_edge.empty())
            return;
        _n = n;
        const std::size_t t = n / 10;
        _edge.resize(t);
        for (std::size_t e = 0; e < t; ++e)
            _edge[e] = 0.5
                - 0.5 * std::cos(kTwoPi * 0.5 * (static_cast<double>(e) + 0.5) / static_cast<double>(t));
    }
    double operator()(std::size_t i) const
    {
        const std::size_t t = _edge.size();
        if (i >= t && i < _n - t)
            return 1.0;
        return _edge[i < t ? i : _n - 1 - i];
    }

private:
    std::size_t _n = 0;
    std::vector<double> _edge;
};

// The weighted normal equations g += sum w b b^T (upper triangle, row-major dim x dim) and
// r += sum w x b, a chunk of samples at a time as one matrix product: per sample, the triangle's
// loads and stores cost more than its products.
class NormalEquations
{
public:
    NormalEquations(double *g, double *r, std::size_t dim)
        : _g(g)
        , _r(r)
        , _dim(dim)
        , _b(kChunk, static_cast<Eigen::Index>(dim))
        , _wb(kChunk, static_cast<Eigen::Index>(dim))
        , _x(kChunk)
    {
    }
    ~NormalEquations() { flush(); }
    NormalEquations(const NormalEquations &) = delete;
    NormalEquations &operator=(const NormalEquations &) = delete;
    void add(const double *basis, double w, double x)
    {
        for (std::size_t p = 0; p < _dim; ++p) {
            const auto q = static_cast<Eigen::Index>(p);
            _b(_count, q) = basis[p];
            _wb(_count, q) = w * basis[p];
        }
        _x(_count) = x;
        if (++_count == kChunk)
            flush();
    }
    void flush()
    {
        if (_count == 0)
            return;
        const auto dim = static_cast<Eigen::Index>(_dim);
        Eigen::Map<Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>> g(
            _g, dim, dim);
        Eigen::Map<Eigen::VectorXd> r(_r, dim);
        const auto b = _b.topRows(_count);
        const auto wb = _wb.topRows(_count);
        g.triangularView<Eigen::Upper>() += wb.transpose() * b;
        r.noalias() += wb.transpose() * _x.head(_count);
        _count = 0;
    }

private:
    static constexpr Eigen::Index kChunk = 256;
    double *_g, *_r;
    std::size_t _dim;
    Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> _b, _wb;
    Eigen::VectorXd _x;
    Eigen::Index _count = 0;
};

// e^{j theta_i} along a sequence of angles: exact every `exact` samples (128 at the full rate;
// every sample of a decimated capture, whose steps are too large for the series), in between
// turned on by the step's exponential (its series to the 6th power).
struct Rotor
{
    std::complex<double> e;
    std::size_t exact = 128;
    void next(const double *theta, std::size_t i)
    {
        if (i % exact == 0) {
            e = std::complex<double>(std::cos(theta[i]), std::sin(theta[i]));
            return;
        }
        const double d = theta[i] - theta[i - 1], d2 = d * d;
        e *= std::complex<double>(1.0 - d2 / 2.0 * (1.0 - d2 / 12.0 * (1.0 - d2 / 30.0)),
            d * (1.0 - d2 / 6.0 * (1.0 - d2 / 20.0)));
    }
};

// The low-pass that decimates a capture by m before its analysis: a Kaiser-windowed sinc, flat
// to `passHz` and 120 dB down from (fs / m - passHz) on, where everything that would fold into
// the pass band lies. Taps h[0 .. 2 half], centred on h[half], unit gain at 0 Hz.
std::vector<double> decimator(double fs, std::size_t m, double passHz)
{
    constexpr double kAttenuation = 120.0; // dB
    const double beta = 0.1102 * (kAttenuation - 8.7);
    const double stopHz = fs / static_cast<double>(m) - passHz;
    const double width = kTwoPi * (stopHz - passHz) / fs;
    const auto half = static_cast<std::size_t>(std::ceil((kAttenuation - 8.0) / (2.285 * width) / 2.0));
    const double cutoff = 0.5 / static_cast<double>(m); // cycles per sample
    std::vector<double> h(2 * half + 1);
    double sum = 0.0;
    const double norm = std::cyl_bessel_i(0.0, beta);
    for (std::size_t i = 0; i <= 2 * half; ++i) {
        const double t = static_cast<double>(i) - static_cast<double>(half);
        const double x = kTwoPi * cutoff * t;
        const double sinc = t == 0.0 ? 2.0 * cutoff : std::sin(x) / (kPi * t);
        const double r = t / static_cast<double>(half);
        h[i] = sinc * std::cyl_bessel_i(0.0, beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / norm;
        sum += h[i];
    }
    for (double &v : h)
        v /= sum;
    return h;
}

// The weighted sums of cos j theta, sin j theta (j = 0 .. 2 orders) and of x cos k theta,
// x sin k theta (k = 0 .. orders) over a block, added to pc, ps, xc, xs. Orders a compile-time
// constant (Fixed > 0) lets the sums stay in registers; 0 takes `orders` at run time.
template <std::size_t Fixed>
void harmonicSums(const double *x, std::size_t n, const double *theta, const Taper &taper,
    double *pc, double *ps, double *xc, double *xs, std::size_t exact, std::size_t orders = Fixed)
{
    constexpr std::size_t kMost = Fixed > 0 ? 2 * Fixed + 1 : 129;
    const std::size_t K = Fixed > 0 ? Fixed : orders;
    const std::size_t J = 2 * K + 1;
    double sc[kMost] = {}, ss[kMost] = {}, ec[kMost], es[kMost];
    double rc[kMost] = {}, rs[kMost] = {};
    ec[0] = 1.0;
    es[0] = 0.0;
    double c1 = 1.0, s1 = 0.0; // e^{j theta}
    for (std::size_t i = 0; i < n; ++i) {
        const double w = taper(i);
        // e^{j theta}: exact every `exact` samples (128 at the full rate, every one decimated),
        // in between turned on by the step's exponential (its series to the 6th power: 2e-11
        // rad per step at a tenth of a radian per sample).
        if (i % exact == 0) {
            c1 = std::cos(theta[i]);
            s1 = std::sin(theta[i]);
        } else {
            const double d = theta[i] - theta[i - 1], d2 = d * d;
            const double tc = 1.0 - d2 / 2.0 * (1.0 - d2 / 12.0 * (1.0 - d2 / 30.0));
            const double ts = d * (1.0 - d2 / 6.0 * (1.0 - d2 / 20.0));
            const double c = c1 * tc - s1 * ts;
            s1 = c1 * ts + s1 * tc;
            c1 = c;
        }
        ec[1] = c1;
        es[1] = s1;
        // e^{j j theta} = e^{j (j/2) theta} e^{j (j - j/2) theta}: a tree, not a chain.
        for (std::size_t j = 2; j < J; ++j) {
            const std::size_t a = j / 2, b = j - a;
            ec[j] = ec[a] * ec[b] - es[a] * es[b];
            es[j] = ec[a] * es[b] + es[a] * ec[b];
        }
        const double wx = w * x[i];
        for (std::size_t j = 0; j < J; ++j) {
            sc[j] += w * ec[j];
            ss[j] += w * es[j];
        }
        for (std::size_t k = 0; k <= K; ++k) {
            rc[k] += wx * ec[k];
            rs[k] += wx * es[k];
        }
    }
    for (std::size_t j = 0; j < J; ++j) {
        pc[j] += sc[j];
        ps[j] += ss[j];
    }
    for (std::size_t k = 0; k <= K; ++k) {
        xc[k] += rc[k];
        xs[k] += rs[k];
    }
}

// The decimator's output at in[0] (in[-half .. half] its input): the taps are symmetric. Eight
// partial sums, so that the additions do not wait on one another (a single sum waits out every
// addition's latency, several times the work at the taps of a 16-fold decimator).
inline double decimatedAt(const std::vector<double> &h, const double *in)
{
    constexpr std::size_t kLanes = 8;
    const std::size_t half = h.size() / 2;
    const double *c = h.data() + half;
    double sum[kLanes] = { c[0] * in[0] };
    std::size_t t = 1;
    for (; t + kLanes <= half + 1; t += kLanes)
        for (std::size_t l = 0; l < kLanes; ++l)
            sum[l] += c[t + l] * (in[t + l] + in[-static_cast<std::ptrdiff_t>(t + l)]);
    for (; t <= half; ++t)
        sum[0] += c[t] * (in[t] + in[-static_cast<std::ptrdiff_t>(t)]);
    return ((sum[0] + sum[1]) + (sum[2] + sum[3])) + ((sum[4] + sum[5]) + (sum[6] + sum[7]));
}

constexpr double kInseparable = 1.5; // growth of the order's uncertainty through a line
// A line fewer than this many cycles of its difference from an order within the capture is not
// told from the order: its peak and the order's misfit are one (its fit can mimic the order).
constexpr double kApart = 2.0;
constexpr double kLongestCapture = 600.0; // seconds: beyond, another speed is needed
constexpr double kCoincidentHarmonics = 3.0; // mains lines an order may not sit on unseen
constexpr double kToneThreshold = 1000.0; // a line that is no mains line: power over the noise
constexpr int kSegmentsPerBlock = 4;
constexpr std::size_t kMostDecimation = 32;

} // namespace

OrderTracker::OrderTracker(double fs, int average, int orders)
    : _fs(fs)
    , _orders(orders)
    , _average(static_cast<std::size_t>(std::max(1, average)))
    , _dim(1 + 2 * static_cast<std::size_t>(std::max(0, orders)))
{
    if (!(fs > 0.0) || orders < 1 || orders > 64 || average < 1)
        throw std::invalid_argument("order tracker: bad sample rate, orders or average");
    _gram.assign(_average * _dim * _dim, 0.0);
    _samples.resize(_average);
    _slotKnots.resize(_average);
    _decimation.resize(_average);
    _slotStart.assign(_average, 0);
    _rhs.assign(_average * _dim, 0.0);
    _solution.assign(_average * _dim, 0.0);
    _frequency.assign(_average, 0.0);
}

void OrderTracker::reset()
{
    _next = _used = _blocks = 0;
    std::fill(_decimation.begin(), _decimation.end(), Decimation {});
    _analysis.blocks = 0;
}

void OrderTracker::angles(const std::vector<Knot> &knots, std::int64_t first, std::size_t n,
    std::vector<double> &out, std::vector<double> *slopes, std::int64_t step)
{
    out.resize(n);
    if (slopes)
        slopes->resize(n);
    const std::size_t m = knots.size();
    if (m < 2) {
        std::fill(out.begin(), out.end(), 0.0);
        if (slopes)
            std::fill(slopes->begin(), slopes->end(), 0.0);
        return;
    }
    const long turn0 = knots.front().turn;
    const auto y
        = [&](std::size_t i) { return kTwoPi * static_cast<double>(knots[i].turn - turn0); };
    const auto h = [&](std::size_t i) { return knots[i + 1].position - knots[i].position; };
    const auto s = [&](std::size_t i) { return (y(i + 1) - y(i)) / h(i); };
    // Slopes at the knots from the parabola through each knot and its neighbours: exact for a
    // constant acceleration, and continuous from one stretch to the next.
    const auto slope = [&](std::size_t i) {
        if (m == 2)
            return s(0);
        if (i == 0)
            return s(0) + (s(0) - s(1)) * h(0) / (h(0) + h(1));
        if (i == m - 1)
            return s(m - 2) + (s(m - 2) - s(m - 3)) * h(m - 2) / (h(m - 3) + h(m - 2));
        return (h(i - 1) * s(i) + h(i) * s(i - 1)) / (h(i - 1) + h(i));
    };
    std::size_t seg = 0; // stretch knots[seg] .. knots[seg + 1]
    double d0 = slope(0), d1 = slope(1);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(first + step * static_cast<std::int64_t>(i));
        while (seg + 2 < m && t >= knots[seg + 1].position) {
            ++seg;
            d0 = d1;
            d1 = slope(seg + 1);
        }
        const double p = knots[seg].position, len = h(seg);
        const double u = (t - p) / len;
        if (u < -1.0) {
            out[i] = y(0) + d0 * (t - p); // far before the first knot: the end slope
            if (slopes)
                (*slopes)[i] = d0;
            continue;
        }
        if (u > 2.0) {
            out[i] = y(m - 1) + d1 * (t - knots[seg + 1].position);
            if (slopes)
                (*slopes)[i] = d1;
            continue;
        }
        // Cubic Hermite stretch (continued by up to one stretch beyond the end knots).
        const double u2 = u * u, u3 = u2 * u;
        out[i] = (2 * u3 - 3 * u2 + 1) * y(seg) + (u3 - 2 * u2 + u) * len * d0
            + (-2 * u3 + 3 * u2) * y(seg + 1) + (u3 - u2) * len * d1;
        if (slopes)
            (*slopes)[i] = ((6 * u2 - 6 * u) * (y(seg) - y(seg + 1))) / len
                + (3 * u2 - 4 * u + 1) * d0 + (3 * u2 - 2 * u) * d1;
    }
}

bool OrderTracker::addBlock(
    const double *x, std::size_t n, std::int64_t start, const std::vector<Knot> &knots)
{
    if (knots.size() < 2 || n == 0 || knots.back().turn <= knots.front().turn)
        return false;
    // The angle is known from the first mark on, and followed for at most one stretch past the
    // last: a block that starts before the first mark (a cold start) leaves that part out.
    const std::size_t last = knots.size() - 1;
    const double from
        = std::max(0.0, std::ceil(knots.front().position - static_cast<double>(start)));
    const double to = std::min(static_cast<double>(n),
        std::ceil(
            2.0 * knots[last].position - knots[last - 1].position - static_cast<double>(start)));
    if (!(to - from >= 2.0 * static_cast<double>(_dim)))
        return false;
    const std::size_t skip = static_cast<std::size_t>(from);
    x += skip;
    n = static_cast<std::size_t>(to) - skip;
    start += static_cast<std::int64_t>(skip);
    _blockSamples = n;
    const Knot &a = knots.front(), &z = knots.back();
    const double hz = static_cast<double>(z.turn - a.turn) * _fs / (z.position - a.position);

    const std::size_t dim = _dim;
    double *g = _gram.data() + _next * dim * dim;
    double *r = _rhs.data() + _next * dim;
    std::fill(g, g + dim * dim, 0.0);
    std::fill(r, r + dim, 0.0);
    // The block is fitted decimated as the capture's analysis reads it (the orders lie far
    // below the decimator's pass edge, whose ripple there is 1e-6): per sample only the
    // low-pass's share, and the samples away from the block's ends go into the analysis' cache
    // as they are (its grid runs on from the oldest block's first sample: blocks that follow
    // on by whole multiples of m, as a stream's do, find theirs there).
    Decimation decimation;
    const std::size_t m = _blockDecimation(hz, n);
    const double *fitted = x;
    std::size_t count = n;
    std::int64_t fittedStart = start;
    if (m > 1) {
        const std::vector<double> &h = _decimator(m);
        const std::size_t half = h.size() / 2;
        const std::size_t first = 0;
        const std::size_t kept = n > first ? (n - first + m - 1) / m : 0;
        std::size_t lo = 0, hi = kept; // the grid samples whose taps lie within the block
        while (lo < kept && first + lo * m < half)
            ++lo;
        while (hi > lo && first + (hi - 1) * m + half >= n)
            --hi;
        if (hi - lo >= 2 * dim) {
            decimation.m = m;
            decimation.first = start + static_cast<std::int64_t>(first);
            decimation.values.assign(kept, 0.0);
            for (std::size_t j = lo; j < hi; ++j)
                decimation.values[j] = decimatedAt(h, x + first + j * m);
            fitted = decimation.values.data() + lo;
            count = hi - lo;
            fittedStart = decimation.first + static_cast<std::int64_t>(lo * m);
        } else {
            decimation = {};
        }
    }
    const std::size_t step = decimation.m > 1 ? decimation.m : 1;
    angles(knots, fittedStart, count, _theta, nullptr, static_cast<std::int64_t>(step));
    // A cosine taper over the first and last tenth of the span keeps tones that are no
    // harmonic of the rotation (and the noise away from it) out of the fit, for about 4 % on
    // the standard deviation.
    const Taper taper(count);
    // The normal equations of c + sum a_k cos k theta + b_k sin k theta need only the weighted
    // sums of cos j theta and sin j theta for j = 0 .. 2 orders (products of two harmonics are
    // harmonics of their sum and difference) and those of x cos k theta, x sin k theta: per
    // sample a few sums in registers instead of the triangle of products.
    const auto K = static_cast<std::size_t>(_orders);
    _basis.assign(2 * (2 * K + 1) + 2 * (K + 1), 0.0);
    double *pc = _basis.data(), *ps = pc + (2 * K + 1); // sum w cos j theta, sum w sin j theta
    double *xc = ps + (2 * K + 1), *xs = xc + (K + 1); // sum w x cos k theta, sum w x sin k theta
    const std::size_t exact = step > 1 ? 1 : 128;
    if (K == kDefaultOrders)
        harmonicSums<kDefaultOrders>(fitted, count, _theta.data(), taper, pc, ps, xc, xs, exact);
    else
        harmonicSums<0>(fitted, count, _theta.data(), taper, pc, ps, xc, xs, exact, K);
    // Basis 0 the constant, 1 + 2 (k - 1) cos k theta, 2 + 2 (k - 1) sin k theta; the upper
    // triangle: cos p cos q = (cos(p-q) + cos(p+q)) / 2, sin p sin q = (cos(p-q) - cos(p+q)) / 2,
    // cos p sin q = (sin(q+p) + sin(q-p)) / 2.
    const auto sinSum = [&](std::ptrdiff_t j) { return j >= 0 ? ps[j] : -ps[-j]; };
    g[0] = pc[0];
    r[0] = xc[0];
    for (std::size_t p = 1; p <= K; ++p) {
        const std::size_t cp = 1 + 2 * (p - 1), sp = cp + 1;
        g[cp] = pc[p];
        g[sp] = ps[p];
        r[cp] = xc[p];
        r[sp] = xs[p];
        for (std::size_t q = p; q <= K; ++q) {
            const std::size_t cq = 1 + 2 * (q - 1), sq = cq + 1;
            const auto diff = static_cast<std::ptrdiff_t>(q) - static_cast<std::ptrdiff_t>(p);
            g[cp * dim + cq] = 0.5 * (pc[q - p] + pc[p + q]);
            g[sp * dim + sq] = 0.5 * (pc[q - p] - pc[p + q]);
            g[cp * dim + sq] = 0.5 * (ps[p + q] + sinSum(diff));
            if (q > p)
                g[sp * dim + cq] = 0.5 * (ps[p + q] + sinSum(-diff)); // sin p cos q
        }
    }
    std::vector<double> gv(g, g + dim * dim), rv(r, r + dim);
    if (!solve(std::move(gv), std::move(rv), dim, _solution.data() + _next * dim))
        return false;

    _frequency[_next] = hz;
    // Kept for the fit of the whole capture when read.
    // (its angle again from the marks then, rather than kept per sample).
    _samples[_next].assign(x, x + n);
    _slotKnots[_next] = knots;
    _decimation[_next] = std::move(decimation);
    _slotStart[_next] = start;
    _analysis.blocks = 0;
    _next = (_next + 1) % _average;
    _used = std::min(_used + 1, _average);
    ++_blocks;
    return true;
}

std::size_t OrderTracker::_slot(std::size_t b) const
{
    // Oldest kept block first.
    return (_next + _average - _used + b) % _average;
}

double OrderTracker::frequency() const
{
    if (_used == 0)
        return 0.0;
    double sum = 0.0;
    for (std::size_t b = 0; b < _used; ++b)
        sum += _frequency[_slot(b)];
    return sum / static_cast<double>(_used);
}

OrderTracker::Complex OrderTracker::_corrected(const double *solution, int k, double hz) const
{
    // a cos + b sin = Re((a - jb) e^{j k theta}); the RMS value is |a - jb| / sqrt 2.
    Complex z(solution[1 + 2 * (k - 1)], -solution[2 + 2 * (k - 1)]);
    z /= std::sqrt(2.0);
    if (_response) {
        const Complex h = _response(k * hz);
        if (std::isfinite(std::abs(h)) && std::abs(h) > 1e-300)
            z /= h;
    }
    return z;
}

void OrderTracker::_summedEquations(std::vector<double> *g, std::vector<double> *r) const
{
    const std::size_t dim = _dim;
    g->assign(dim * dim, 0.0);
    r->assign(dim, 0.0);
    for (std::size_t b = 0; b < _used; ++b) {
        const std::size_t s = _slot(b);
        for (std::size_t i = 0; i < dim * dim; ++i)
            (*g)[i] += _gram[s * dim * dim + i];
        for (std::size_t i = 0; i < dim; ++i)
            (*r)[i] += _rhs[s * dim + i];
    }
}

OrderTracker::Complex OrderTracker::harmonic(int k) const
{
    if (_used == 0 || k < 1 || k > _orders)
        return {};
    _analyse();
    if (_analysis.ok)
        return _analysis.harmonics[static_cast<std::size_t>(k - 1)];
    const std::size_t dim = _dim;
    std::vector<double> g, r, solution(dim, 0.0);
    _summedEquations(&g, &r);
    if (!solve(std::move(g), std::move(r), dim, solution.data()))
        return {};
    return _corrected(solution.data(), k, frequency());
}

OrderTracker::Complex OrderTracker::blockHarmonic(std::size_t b, int k) const
{
    if (b >= _used || k < 1 || k > _orders)
        return {};
    const std::size_t s = _slot(b);
    return _corrected(_solution.data() + s * _dim, k, _frequency[s]);
}

OrderTracker::Uncertainty OrderTracker::uncertainty(int k) const
{
    const double nan = std::nan("");
    if (_used == 0 || k < 1 || k > _orders)
        return { nan, nan };
    _analyse();
    if (_analysis.ok)
        return _analysis.uncertainties[static_cast<std::size_t>(k - 1)];
    return { nan, nan };
}

OrderTracker::Separation OrderTracker::separation(int k) const
{
    if (_used == 0 || k < 1 || k > _orders)
        return {};
    _analyse();
    return _analysis.ok ? _analysis.separations[static_cast<std::size_t>(k - 1)] : Separation {};
}

std::vector<double> OrderTracker::interference() const
{
    _analyse();
    return _analysis.tones;
}

OrderTracker::Uncertainty OrderTracker::_blockScatter(int k) const
{
    const double nan = std::nan("");
    if (_used < 2 || k < 1 || k > _orders)
        return { nan, nan };
    const double n = static_cast<double>(_used);
    // The sample standard deviation of n blocks reads low on average by c4(n) (0.886 for the
    // three blocks the scripts average): divided out, the mean reported uncertainty matches the
    // true spread. The standard error of the mean is that over sqrt(n).
    const double c4
        = std::sqrt(2.0 / (n - 1.0)) * std::tgamma(n / 2.0) / std::tgamma((n - 1.0) / 2.0);
    Complex mean;
    double meanHz = 0.0;
    for (std::size_t b = 0; b < _used; ++b) {
        mean += blockHarmonic(b, k);
        meanHz += blockFrequency(b);
    }
    mean /= n;
    meanHz /= n;
    const double length = std::abs(mean);
    if (!(length > 0.0))
        return { nan, nan };
    const Complex direction = mean / length;
    double radial = 0.0, across = 0.0;
    for (std::size_t b = 0; b < _used; ++b) {
        const Complex d = (blockHarmonic(b, k) - mean) * std::conj(direction);
        radial += d.real() * d.real();
        across += d.imag() * d.imag();
    }
    const double scale = 1.0 / (c4 * std::sqrt(n * (n - 1.0)));
    double uA = std::sqrt(radial) * scale;
    double uP = std::sqrt(across) * scale / length;
    // The speed's share: the response is divided out at k F, F the turns over the span of the
    // marks. The speed's own wander is in the blocks' scatter already; what is added is how
    // well F is known, from two mark positions each good to a sample's rounding (1/sqrt 12).
    const double span = n * static_cast<double>(_blockSamples) / _fs;
    const double uF = meanHz * std::sqrt(2.0 / 12.0) / _fs / std::max(span, 1e-9);
    if (_response && uF > 0.0) {
        const double hz = k * meanHz, step = 1e-3 * meanHz;
        const Complex h = _response(hz);
        const Complex slope = (_response(hz + k * step) - _response(hz - k * step)) / (2.0 * step);
        if (std::abs(h) > 1e-300 && std::isfinite(std::abs(slope))) {
            const Complex relative = slope / h * uF; // d ln H for a change uF of the speed
            uA = std::hypot(uA, length * relative.real());
            uP = std::hypot(uP, relative.imag());
        }
    }
    return { uA, uP };
}

// The capture as a whole. (1) The orders' fit of the summed normal equations and its residual;
// (2) the residual's spectrum (Blackman–Harris, zero-padded to twice its length): in a band of
// +-5 Hz around each order its noise (the median line) and the lines standing above it, 30
// times, or 10 times within 0.3 Hz of a mains line (its frequency wanders); a line within
// 1.5/T of an order the tracker does not fit is that order, no tone; (3) one fit of the
// constant, the orders with the chain's response at the instantaneous speed (basis
// e^{jk theta}(1 + D_k (f(t) - F)), D_k = d ln H(k f)/df at F) and each tone with its amplitude
// and a linear drift of it (so that a tone's frequency need not be exact); (4) the uncertainty:
// the residual's noise at the order through the fit's covariance, or the scatter of the fits
// of quarter blocks (the tones' fit taken out), whichever is larger, and the share of how
// well F is known through the response's slope.
void OrderTracker::_analyse() const
{
    Analysis &an = _analysis;
    if (an.blocks == _blocks + 1)
        return;
    an = Analysis {};
    an.blocks = _blocks + 1;
    const std::size_t orders = static_cast<std::size_t>(_orders);
    const double nan = std::nan("");
    an.harmonics.assign(orders, {});
    an.uncertainties.assign(orders, { nan, nan });
    an.separations.assign(orders, {});
    if (_used == 0)
        return;
    const double F = frequency();
    const std::size_t d0 = _dim;
    std::size_t total = 0;
    for (std::size_t b = 0; b < _used; ++b)
        total += _samples[_slot(b)].size();
    if (total < 4 * d0 || !(F > 0.0))
        return;
    const double span = static_cast<double>(total) / _fs;
    const std::int64_t origin = _slotStart[_slot(0)];
    // (1) The orders alone.
    std::vector<double> g, r, plain(d0, 0.0);
    _summedEquations(&g, &r);
    if (!solve(g, r, d0, plain.data()))
        return;

    // The orders' model of (1) at a sample, its angle's rotor already stepped.
    const auto plainModel = [&](const Rotor &rot) {
        Complex e = rot.e;
        double model = plain[0];
        for (std::size_t k = 0; k < orders; ++k) {
            model += plain[1 + 2 * k] * e.real() + plain[2 + 2 * k] * e.imag();
            e *= rot.e;
        }
        return model;
    };

    // Each kept block's angle and instantaneous rotation frequency from its marks on the grid of
    // every step-th sample from the capture's first, for the length of this analysis only; the
    // RMS of the frequency about F over them. The speed's wander spreads each order over k times
    // that: the noise is read beside it (a misfit there is no noise of the estimate), and no tone
    // is looked for in it but the mains lines.
    std::vector<std::vector<double>> thetaOf(_average), hzOf(_average), decimated(_average);
    std::vector<std::int64_t> position(_average, 0); // first kept sample's, in grid steps
    std::vector<std::size_t> firstOf(_average, 0); // the block's first sample on the grid
    std::vector<double> slope;
    const auto onGrid = [&](std::size_t step) {
        const auto m = static_cast<std::int64_t>(step);
        double sum = 0.0;
        std::size_t count = 0;
        for (std::size_t b = 0; b < _used; ++b) {
            const std::size_t s = _slot(b);
            const std::size_t n = _samples[s].size();
            const auto offset = static_cast<std::size_t>((_slotStart[s] - origin) % m);
            const std::size_t first = (step - offset) % step;
            const std::size_t kept = n > first ? (n - first + step - 1) / step : 0;
            angles(_slotKnots[s], _slotStart[s] + static_cast<std::int64_t>(first), kept,
                thetaOf[s], &slope, m);
            hzOf[s].resize(kept);
            for (std::size_t i = 0; i < kept; ++i) {
                hzOf[s][i] = slope[i] * _fs / kTwoPi; // rad per sample to Hz
                sum += (hzOf[s][i] - F) * (hzOf[s][i] - F);
            }
            firstOf[s] = first;
            position[s] = (_slotStart[s] + static_cast<std::int64_t>(first) - origin) / m;
            count += kept;
        }
        return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(count, 1)));
    };
    // Where an order's own misfit lies (a tone there shows only once the others are fitted).
    const double zone = 0.5 / span;
    double spread = onGrid(kMostDecimation);
    const auto wanderOf = [&](std::size_t k) {
        return 3.0 * static_cast<double>(k + 1) * spread + zone;
    };
    const auto bandOf = [&](std::size_t k) { return std::max(5.0, 2.0 * wanderOf(k) + 20.0 / span); };
    const auto topOf = [&] { return static_cast<double>(orders) * F + bandOf(orders - 1) + 1.0; };

    // Everything below reads the capture up to the highest order's band only: decimated by a
    // power of two m that leaves three times that band below the new rate, the analysis costs
    // 1/m of the full rate's (the decimator's gain divided out at the orders). Where a block's
    // neighbour does not adjoin it (and at the capture's ends) the low-pass runs on into the
    // orders' model of (1), so that the end rings with no more than the residual.
    std::size_t m = 1;
    while (m < kMostDecimation && _fs / static_cast<double>(2 * m) >= 3.0 * topOf()
        && total / (2 * m) >= 64 * d0)
        m *= 2;
    if (m != kMostDecimation)
        spread = onGrid(m);
    std::vector<double> gain(orders, 1.0); // the decimator's at the orders
    if (m > 1) {
        // The decimator is the one of m (flat to the widest band m is taken for), so that a
        // block's samples away from its ends are low-passed once, when first analysed.
        const std::vector<double> &h = _decimator(m);
        const std::size_t half = h.size() / 2;
        std::vector<double> padded, edge;
        // The orders' model over `half` samples from absolute position `from`, on a block's marks.
        const auto extend = [&](std::size_t s, std::int64_t from, double *out) {
            angles(_slotKnots[s], from, half, edge);
            Rotor rot { {}, 1 };
            for (std::size_t i = 0; i < half; ++i) {
                rot.next(edge.data(), i);
                out[i] = plainModel(rot);
            }
        };
        const auto filtered = [&](const double *in) { return decimatedAt(h, in); };
        for (std::size_t b = 0; b < _used; ++b) {
            const std::size_t s = _slot(b);
            const std::vector<double> &x = _samples[s];
            const std::size_t n = x.size();
            const std::size_t kept = thetaOf[s].size();
            const std::int64_t at = _slotStart[s] + static_cast<std::int64_t>(firstOf[s]);
            std::vector<double> &xd = decimated[s];
            xd.resize(kept);
            // The samples whose taps lie within the block: from the block's own cache.
            Decimation &cache = _decimation[s];
            if (cache.m != m || cache.first != at) {
                cache.m = m;
                cache.first = at;
                cache.values.resize(kept);
                for (std::size_t j = 0; j < kept; ++j) {
                    const std::size_t i = firstOf[s] + j * m;
                    if (i >= half && i + half < n)
                        cache.values[j] = filtered(x.data() + i);
                }
            }
            // Those near the ends, with the neighbours' samples or the model beyond them.
            std::size_t lo = 0, hi = kept; // grid samples [lo, hi) are the cache's
            while (lo < kept && firstOf[s] + lo * m < half)
                ++lo;
            while (hi > lo && firstOf[s] + (hi - 1) * m + half >= n)
                --hi;
            std::copy(cache.values.begin() + static_cast<std::ptrdiff_t>(lo),
                cache.values.begin() + static_cast<std::ptrdiff_t>(hi),
                xd.begin() + static_cast<std::ptrdiff_t>(lo));
            if (lo == 0 && hi == kept)
                continue;
            padded.resize(n + 2 * half);
            std::copy(x.begin(), x.end(), padded.begin() + static_cast<std::ptrdiff_t>(half));
            const std::size_t p = b > 0 ? _slot(b - 1) : s;
            if (b > 0 && _slotStart[p] + static_cast<std::int64_t>(_samples[p].size()) == _slotStart[s]
                && _samples[p].size() >= half)
                std::copy(_samples[p].end() - static_cast<std::ptrdiff_t>(half), _samples[p].end(),
                    padded.begin());
            else
                extend(s, _slotStart[s] - static_cast<std::int64_t>(half), padded.data());
            const std::size_t q = b + 1 < _used ? _slot(b + 1) : s;
            if (b + 1 < _used && _slotStart[s] + static_cast<std::int64_t>(n) == _slotStart[q]
                && _samples[q].size() >= half)
                std::copy(_samples[q].begin(), _samples[q].begin() + static_cast<std::ptrdiff_t>(half),
                    padded.begin() + static_cast<std::ptrdiff_t>(half + n));
            else
                extend(s, _slotStart[s] + static_cast<std::int64_t>(n), padded.data() + half + n);
            for (std::size_t j = 0; j < kept; ++j)
                if (j < lo || j >= hi)
                    xd[j] = filtered(padded.data() + half + firstOf[s] + j * m);
        }
        for (std::size_t k = 0; k < orders; ++k) {
            const double hz = static_cast<double>(k + 1) * F;
            double g = h[half];
            for (std::size_t t = 1; t <= half; ++t)
                g += 2.0 * h[half + t] * std::cos(kTwoPi * hz * static_cast<double>(t) / _fs);
            gain[k] = g;
        }
    }
    const double fs = _fs / static_cast<double>(m); // the analysis' sample rate
    const auto samples = [&](std::size_t s) -> const std::vector<double> & {
        return m > 1 ? decimated[s] : _samples[s];
    };
    std::size_t count = 0; // samples analysed
    std::vector<Taper> taperOf(_average);
    for (std::size_t b = 0; b < _used; ++b) {
        count += samples(_slot(b)).size();
        taperOf[_slot(b)].resize(samples(_slot(b)).size());
    }
    const std::size_t exactEvery = m > 1 ? 1 : 128;

    std::vector<Complex> H(orders, 1.0), D(orders, 0.0);
    std::vector<std::ptrdiff_t> delay(orders, 0); // the chain's group delay at k F, samples
    if (_response) {
        const double step = 1e-3 * F;
        for (std::size_t k = 0; k < orders; ++k) {
            const double kk = static_cast<double>(k + 1);
            const Complex h = _response(kk * F);
            if (!(std::isfinite(std::abs(h)) && std::abs(h) > 1e-300))
                continue;
            H[k] = h;
            const Complex slope
                = (_response(kk * (F + step)) - _response(kk * (F - step))) / (2.0 * step);
            if (std::isfinite(std::abs(slope)))
                D[k] = slope / h;
            // d arg H / d(k f) = -2 pi tau: the output follows the speed of tau before.
            const double tau = -D[k].imag() / (kTwoPi * kk);
            if (std::isfinite(tau))
                delay[k] = static_cast<std::ptrdiff_t>(std::lround(std::clamp(tau, 0.0, 10.0) * fs));
        }
    }
    for (std::size_t k = 0; k < orders; ++k)
        H[k] *= gain[k];

    // (2) The residual's spectrum and the lines in it.
    std::size_t fft = 1;
    while (fft < 2 * count)
        fft *= 2;
    SpectrumTransform transform(fft);
    double windowPower = 0.0, windowSum = 0.0;
    std::vector<double> window(count);
    for (std::size_t at = 0; at < count; ++at) {
        const double u = (static_cast<double>(at) + 0.5) / static_cast<double>(count);
        window[at] = 0.35875 - 0.48829 * std::cos(kTwoPi * u) + 0.14128 * std::cos(2.0 * kTwoPi * u)
            - 0.01168 * std::cos(3.0 * kTwoPi * u);
        windowPower += window[at] * window[at];
        windowSum += window[at];
    }
    // The spectrum of x less model(slot, sample, rotor) over the capture.
    const auto residualSpectrum = [&](const auto &model) {
        double *in = transform.input();
        std::fill(in, in + fft, 0.0);
        std::size_t at = 0;
        for (std::size_t b = 0; b < _used; ++b) {
            const std::size_t s = _slot(b);
            const std::vector<double> &x = samples(s), &theta = thetaOf[s];
            Rotor rot { {}, exactEvery };
            for (std::size_t i = 0; i < x.size(); ++i, ++at) {
                rot.next(theta.data(), i);
                in[at] = (x[i] - model(s, i, rot)) * window[at];
            }
        }
        transform.execute();
    };
    residualSpectrum([&](std::size_t, std::size_t, const Rotor &rot) { return plainModel(rot); });
    const Complex *X = transform.output();
    const double df = fs / static_cast<double>(fft);
    const std::size_t bins = fft / 2 + 1;
    const auto power = [&](std::size_t q) { return std::norm(X[q]) / windowPower; };
    // A line below a millionth of the largest order's amplitude is no tone: it moves no reading
    // by more than that, and on a signal without noise the fit's own rounding leaves such lines
    // standing far above the residual's floor.
    double strongest = 0.0; // the largest order's line as power() would show it
    for (std::size_t k = 0; k < orders; ++k) {
        const double a2 = plain[1 + 2 * k] * plain[1 + 2 * k] + plain[2 + 2 * k] * plain[2 + 2 * k];
        strongest = std::max(strongest, 0.25 * a2 * windowSum * windowSum / windowPower);
    }
    const double precision = 1e-12 * strongest;
    struct Line
    {
        double hz, power;
    };
    std::vector<Line> lines;
    std::vector<double> noise(orders, 0.0); // variance-equivalent noise at each order
    // A line stands 13 dB above the noise within 0.3 Hz of a mains line (whose frequency wanders
    // a little), 30 dB elsewhere (a neighbouring machine, a gear mesh): on a sound card's input
    // at 10-15 Hz a fit of every line 13 dB up took lines of the residual (no steady tones)
    // beside the order and read it 0.2-0.3 % low, and the wander of the speed puts lines of its
    // own beside the orders (not looked for within it). A tone weaker than that beside the 1x
    // of the same SNR is 40 dB below it and more than the resolution away: its leakage is far
    // below the noise.
    const auto mainsThreshold = [this](double hz) {
        if (_mainsHz > 0.0) {
            const double m = std::max(1.0, std::round(hz / _mainsHz));
            if (std::abs(hz - m * _mainsHz) < 0.3)
                return 20.0;
        }
        return std::numeric_limits<double>::infinity();
    };
    const auto threshold = [&](double hz) { return std::min(mainsThreshold(hz), kToneThreshold); };
    // The peak between bins from the parabola through the logarithms.
    const auto peakHz = [&](std::size_t q) {
        const double a = std::log(power(q - 1) + 1e-300), c = std::log(power(q) + 1e-300),
                     e = std::log(power(q + 1) + 1e-300);
        const double denominator = a - 2.0 * c + e;
        const double shift
            = denominator < 0.0 ? std::clamp(0.5 * (a - e) / denominator, -0.5, 0.5) : 0.0;
        return (static_cast<double>(q) + shift) * df;
    };
    std::vector<double> scratch;
    std::vector<double> wander(orders, 0.0);
    // The noise at order k: the median bin of its band beside the wander (a median bin of noise
    // is ln 2 of its mean), as variance-equivalent white noise.
    const auto floorAt = [&](std::size_t k, std::size_t lo, std::size_t hi) {
        const double centre = static_cast<double>(k + 1) * F;
        scratch.clear();
        for (std::size_t q = lo; q <= hi; ++q)
            if (std::abs(static_cast<double>(q) * df - centre) > wander[k])
                scratch.push_back(power(q));
        if (scratch.size() < 16)
            for (std::size_t q = lo; q <= hi; ++q)
                scratch.push_back(power(q));
        std::nth_element(scratch.begin(),
            scratch.begin() + static_cast<std::ptrdiff_t>(scratch.size() / 2), scratch.end());
        return scratch[scratch.size() / 2] / std::log(2.0);
    };
    std::vector<std::size_t> bandLo(orders, 0), bandHi(orders, 0);
    for (std::size_t k = 0; k < orders; ++k) {
        const double centre = static_cast<double>(k + 1) * F;
        wander[k] = wanderOf(k);
        const double band = bandOf(k);
        const auto lo = static_cast<std::size_t>(std::max(1.0, std::ceil((centre - band) / df)));
        const auto hi = std::min(bins - 2, static_cast<std::size_t>((centre + band) / df));
        if (hi <= lo + 4)
            continue;
        bandLo[k] = lo;
        bandHi[k] = hi;
        const double floor = floorAt(k, lo, hi);
        noise[k] = floor;
        std::vector<Line> found;
        for (std::size_t q = lo; q <= hi; ++q) {
            const double p = power(q);
            if (!(p > power(q - 1) && p >= power(q + 1)))
                continue;
            const double hz = peakHz(q);
            if (!(p > threshold(hz) * floor) || !(p > precision)
                || (threshold(hz) > 10.0 && std::abs(hz - centre) < wander[k]))
                continue;
            const double order = std::round(hz / F);
            if (std::abs(hz - order * F) < (order > static_cast<double>(_orders) ? 1.5 / span : zone))
                continue; // an order's misfit, or a higher order of the rotation: no tone
            found.push_back({ hz, p });
        }
        std::sort(found.begin(), found.end(),
            [](const Line &x, const Line &y) { return x.power > y.power; });
        if (found.size() > 3)
            found.resize(3);
        for (const Line &l : found) {
            bool near = false;
            for (Line &have : lines)
                near = near || std::abs(have.hz - l.hz) < 2.0 / span;
            if (!near && lines.size() < 8)
                lines.push_back(l);
        }
    }

    // (3) The whole fit, dropping the line nearest an order while it cannot be solved.
    std::vector<double> solution, inverse;
    std::vector<double> dropped;
    std::size_t dim = 0;
    double sumW = 0.0, sumW2 = 0.0;
    std::vector<double> basis;
    // Fills the basis at sample i of slot s (its angle's rotor already stepped) and returns the
    // weight.
    const auto fill = [&](const Rotor &rot, std::size_t s, std::size_t i,
                          const std::vector<Complex> &tone) {
        basis[0] = 1.0;
        const std::vector<double> &hz = hzOf[s];
        Complex e = rot.e;
        for (std::size_t k = 0; k < orders; ++k) {
            const auto at = static_cast<std::size_t>(
                std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(i) - delay[k]));
            const Complex v = e * (1.0 + D[k] * (hz[at] - F));
            basis[1 + 2 * k] = v.real();
            basis[2 + 2 * k] = v.imag();
            e *= rot.e;
        }
        const double tau = (static_cast<double>(position[s]) + static_cast<double>(i))
                / (span * fs)
            - 0.5;
        for (std::size_t l = 0; l < tone.size(); ++l) {
            basis[d0 + 4 * l] = tone[l].real();
            basis[d0 + 4 * l + 1] = tone[l].imag();
            basis[d0 + 4 * l + 2] = tau * tone[l].real();
            basis[d0 + 4 * l + 3] = tau * tone[l].imag();
        }
        return taperOf[s](i);
    };
    // The tones' phasors at a sample: exact every 128 samples, turned by their step between.
    const auto tones = [&](std::vector<Complex> &tone, const std::vector<Complex> &stepOf,
                           std::size_t s, std::size_t i) {
        for (std::size_t l = 0; l < tone.size(); ++l) {
            if (i % 128 == 0) {
                const double t
                    = static_cast<double>(position[s]) + static_cast<double>(i);
                tone[l] = std::polar(1.0, std::arg(stepOf[l]) * t);
            } else {
                tone[l] *= stepOf[l];
            }
        }
    };
    std::vector<Complex> stepOf, tone;
    int refinements = 2; // Newton steps of the tones' frequencies from their drift terms
    for (;;) {
        dim = d0 + 4 * lines.size();
        basis.assign(dim, 0.0);
        stepOf.resize(lines.size());
        tone.assign(lines.size(), 1.0);
        for (std::size_t l = 0; l < lines.size(); ++l)
            stepOf[l] = std::polar(1.0, kTwoPi * lines[l].hz / fs);
        std::vector<double> gj(dim * dim, 0.0), rj(dim, 0.0);
        sumW = sumW2 = 0.0;
        {
            NormalEquations equations(gj.data(), rj.data(), dim);
            for (std::size_t b = 0; b < _used; ++b) {
                const std::size_t s = _slot(b);
                const std::vector<double> &x = samples(s), &theta = thetaOf[s];
                Rotor rot { {}, exactEvery };
                for (std::size_t i = 0; i < x.size(); ++i) {
                    rot.next(theta.data(), i);
                    tones(tone, stepOf, s, i);
                    const double w = fill(rot, s, i, tone);
                    sumW += w;
                    sumW2 += w * w;
                    equations.add(basis.data(), w, x[i]);
                }
            }
        }
        solution.assign(dim, 0.0);
        if (solve(gj, rj, dim, solution.data()) && invert(gj, dim, inverse)) {
            g = gj;
            // A line the fit finds no trace of (below 3 of its own standard deviations) was a
            // sideband of another's misfit: fitted without it.
            bool pruned = false;
            for (std::size_t l = lines.size(); l-- > 0;) {
                const std::size_t at = d0 + 4 * l;
                const double order
                    = std::clamp(std::round(lines[l].hz / F), 1.0, static_cast<double>(_orders));
                const double scale
                    = noise[static_cast<std::size_t>(order) - 1] * sumW2 / std::max(sumW, 1e-300);
                const double variance
                    = scale * (inverse[at * dim + at] + inverse[(at + 1) * dim + at + 1]);
                const double level = solution[at] * solution[at] + solution[at + 1] * solution[at + 1];
                if (level < 9.0 * variance) {
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(l));
                    pruned = true;
                }
            }
            if (pruned) {
                refinements = std::max(refinements, 1);
                continue;
            }
            if (refinements-- == 0 || lines.empty())
                break;
            // A tone fitted at f + d Hz drifts in phase by 2 pi d t: its drift term over its
            // amplitude is j 2 pi d T (T the capture, the drift term's t running over one T).
            bool moved = false;
            for (std::size_t l = 0; l < lines.size(); ++l) {
                const std::size_t at = d0 + 4 * l;
                const Complex level(solution[at], -solution[at + 1]);
                const Complex drift(solution[at + 2], -solution[at + 3]);
                if (!(std::abs(level) > 0.0))
                    continue;
                const double d = (drift / level).imag() / (kTwoPi * span);
                if (std::isfinite(d) && std::abs(d) < 0.5 / span) {
                    lines[l].hz += d;
                    moved = moved || std::abs(d) > 1e-4 / span;
                }
            }
            if (!moved)
                break;
            continue;
        }
        if (lines.empty())
            return;
        // The line nearest an order cannot be told from it.
        std::size_t worst = 0;
        double closest = std::numeric_limits<double>::infinity();
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const double order = std::clamp(std::round(lines[l].hz / F), 1.0, double(_orders));
            const double d = std::abs(lines[l].hz - order * F);
            if (d < closest) {
                closest = d;
                worst = l;
            }
        }
        dropped.push_back(lines[worst].hz);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(worst));
    }
    for (const Line &l : lines)
        an.tones.push_back(l.hz);

    // The orders' fit alone, for how much the lines cost it.
    std::vector<double> alone;
    {
        std::vector<double> sub(d0 * d0);
        for (std::size_t p = 0; p < d0; ++p)
            for (std::size_t q = 0; q < d0; ++q)
                sub[p * d0 + q] = g[p * dim + q];
        if (!invert(sub, d0, alone))
            return;
    }

    // What is left near each order once everything is fitted: a line there is a tone too close
    // to the order to be told from it (or fitted beside it).
    std::vector<double> closeTone(orders, 0.0);
    residualSpectrum([&](std::size_t s, std::size_t i, const Rotor &rot) {
        tones(tone, stepOf, s, i);
        fill(rot, s, i, tone);
        double model = 0.0;
        for (std::size_t p = 0; p < dim; ++p)
            model += solution[p] * basis[p];
        return model;
    });
    for (std::size_t k = 0; k < orders; ++k) {
        // The noise once the lines are fitted too.
        if (bandHi[k] > bandLo[k])
            noise[k] = floorAt(k, bandLo[k], bandHi[k]);
        const double centre = static_cast<double>(k + 1) * F;
        const auto lo = static_cast<std::size_t>(std::max(1.0, std::floor((centre - zone) / df)));
        const auto hi = std::min(bins - 2, static_cast<std::size_t>(std::ceil((centre + zone) / df)));
        double best = 0.0;
        for (std::size_t q = lo; q <= hi; ++q) {
            const double p = power(q);
            // Only a mains line: another line within the order's misfit cannot be told from it.
            if (p > power(q - 1) && p >= power(q + 1) && p > mainsThreshold(peakHz(q)) * noise[k]
                && p > precision
                && p > best) {
                best = p;
                closeTone[k] = peakHz(q);
            }
        }
    }

    // (4) Quarter-block fits of the orders, the tones' fit taken out.
    const std::size_t segments = _used * kSegmentsPerBlock;
    std::vector<std::vector<Complex>> pieces(orders);
    {
        std::vector<double> gs(d0 * d0), rs(d0), xs(d0);
        NormalEquations equations(gs.data(), rs.data(), d0);
        for (std::size_t b = 0; b < _used; ++b) {
            const std::size_t s = _slot(b);
            const std::vector<double> &x = samples(s), &theta = thetaOf[s];
            const std::size_t n = x.size();
            Rotor rot { {}, exactEvery };
            std::size_t piece = 0, end = n / kSegmentsPerBlock;
            std::fill(gs.begin(), gs.end(), 0.0);
            std::fill(rs.begin(), rs.end(), 0.0);
            for (std::size_t i = 0; i < n; ++i) {
                rot.next(theta.data(), i);
                tones(tone, stepOf, s, i);
                const double w = fill(rot, s, i, tone);
                double v = x[i];
                for (std::size_t p = d0; p < dim; ++p)
                    v -= solution[p] * basis[p];
                equations.add(basis.data(), w, v);
                if (i + 1 == end) {
                    equations.flush();
                    if (solve(gs, rs, d0, xs.data()))
                        for (std::size_t k = 0; k < orders; ++k)
                            pieces[k].push_back(
                                Complex(xs[1 + 2 * k], -xs[2 + 2 * k]) / std::sqrt(2.0) / H[k]);
                    std::fill(gs.begin(), gs.end(), 0.0);
                    std::fill(rs.begin(), rs.end(), 0.0);
                    ++piece;
                    end = piece + 1 == kSegmentsPerBlock ? n : (piece + 1) * (n / kSegmentsPerBlock);
                }
            }
        }
    }

    const double kappa = sumW2 / sumW;
    const double blockSeconds = span / static_cast<double>(_used);
    const double uF = F * std::sqrt(2.0 / 12.0) / _fs / std::max(span, 1e-9);
    for (std::size_t k = 0; k < orders; ++k) {
        const std::size_t ia = 1 + 2 * k, ib = 2 + 2 * k;
        const Complex raw(solution[ia], -solution[ib]);
        const Complex z = raw / std::sqrt(2.0) / H[k];
        an.harmonics[k] = z;
        // The fit's covariance of (a, -b), turned along and across the value.
        const double caa = inverse[ia * dim + ia], cbb = inverse[ib * dim + ib],
                     cab = -inverse[ia * dim + ib];
        const double length = std::abs(raw);
        const double c = length > 0.0 ? raw.real() / length : 1.0;
        const double sn = length > 0.0 ? raw.imag() / length : 0.0;
        const double scale = noise[k] * kappa;
        const double radial = scale * (c * c * caa + 2.0 * c * sn * cab + sn * sn * cbb);
        const double across = scale * (sn * sn * caa - 2.0 * c * sn * cab + c * c * cbb);
        double uA = std::sqrt(std::max(radial, 0.0)) / std::sqrt(2.0) / std::abs(H[k]);
        double uP = length > 0.0 ? std::sqrt(std::max(across, 0.0)) / length : nan;
        // The quarter blocks' scatter: the standard error of their mean, corrected by c4(n).
        const std::vector<Complex> &p = pieces[k];
        if (p.size() >= 2 && p.size() == segments && std::abs(z) > 0.0) {
            const double n = static_cast<double>(p.size());
            const double c4
                = std::sqrt(2.0 / (n - 1.0)) * std::exp(std::lgamma(n / 2.0) - std::lgamma((n - 1.0) / 2.0));
            Complex mean;
            for (const Complex &v : p)
                mean += v;
            mean /= n;
            const Complex direction = z / std::abs(z);
            double sa = 0.0, sp = 0.0;
            for (const Complex &v : p) {
                const Complex d = (v - mean) * std::conj(direction);
                sa += d.real() * d.real();
                sp += d.imag() * d.imag();
            }
            // The scatter stands for the noise's figure only where it is significantly larger
            // (beyond the 95 % point of its own chi-square with n - 1 degrees of freedom): what
            // the noise model misses (the angle between marks, their timing, the speed's
            // wander) then shows. The larger of the two always would read an unbiased figure
            // high by the scatter's own spread (8 % for 12 pieces).
            const double f = 1.0 / (c4 * std::sqrt(n * (n - 1.0)));
            const double significant = chiSquareQuantile(n - 1.0, 1.645) / (n - 1.0);
            const double spread = 1.0 / (n * (n - 1.0));
            if (sa * spread > significant * uA * uA)
                uA = std::sqrt(sa) * f;
            if (sp * spread > significant * uP * uP * std::norm(z))
                uP = std::sqrt(sp) * f / std::abs(z);
        }
        // The speed's share: the response is divided out at k F, F from the marks' span.
        if (_response && uF > 0.0) {
            const double kk = static_cast<double>(k + 1);
            const double step = 1e-3 * F;
            const Complex slope
                = (_response(kk * (F + step)) - _response(kk * (F - step))) / (2.0 * step * kk);
            if (std::abs(H[k]) > 1e-300 && std::isfinite(std::abs(slope))) {
                const Complex relative = slope / H[k] * kk * uF;
                uA = std::hypot(uA, std::abs(z) * relative.real());
                uP = std::hypot(uP, relative.imag());
            }
        }
        an.uncertainties[k] = { uA, uP };

        // Separation: the growth of the order's uncertainty through the lines fitted beside it,
        // a line that could not be fitted beside it, or one left in its own misfit.
        Separation &sep = an.separations[k];
        const double centre = static_cast<double>(k + 1) * F;
        const double grown = std::sqrt((caa + cbb)
            / std::max(alone[ia * d0 + ia] + alone[ib * d0 + ib], 1e-300));
        double nearest = 0.0;
        const auto consider = [&](double hz) {
            if (nearest == 0.0 || std::abs(hz - centre) < std::abs(nearest - centre))
                nearest = hz;
        };
        for (double hz : an.tones)
            if (grown > kInseparable || std::abs(hz - centre) < kApart / span)
                consider(hz);
        for (double hz : dropped)
            if (std::clamp(std::round(hz / F), 1.0, double(_orders)) == double(k + 1))
                consider(hz);
        if (closeTone[k] > 0.0)
            consider(closeTone[k]);
        // An order within the capture's resolution of a mains line: hum there, if any, is fitted
        // as the order itself and leaves no trace to find, so the capture cannot vouch for the
        // order (no line looked for within `zone`, see above). The mains frequency and its
        // second and third harmonics, which carry nearly all of an input's hum.
        if (nearest == 0.0 && _mainsHz > 0.0) {
            const double m = std::max(1.0, std::round(centre / _mainsHz));
            if (m <= kCoincidentHarmonics && std::abs(centre - m * _mainsHz) < zone) {
                nearest = m * _mainsHz;
                sep.coincident = true;
            }
        }
        if (nearest == 0.0)
            continue;
        sep.separable = false;
        // Beside the order a line's peak is pulled by the order's own fit: a mains line is
        // where the mains is.
        if (_mainsHz > 0.0) {
            const double m = std::max(1.0, std::round(nearest / _mainsHz));
            if (std::abs(nearest - m * _mainsHz) < 0.3)
                nearest = m * _mainsHz;
        }
        sep.toneHz = nearest;
        // The capture that puts the line kApart cycles of the difference away, in whole blocks,
        // a block more than now at least; and where the fitted lines cost more than that, until
        // a plain record's fit would not.
        const double delta = std::abs(nearest - centre);
        sep.neededSeconds = nan;
        // The smallest distance from the line that this capture separates, for another speed.
        for (double d = kApart / span; d <= 20.0 / span; d += 0.05 / span)
            if (inflation(d, span) <= kInseparable) {
                sep.apartHz = d;
                break;
            }
        double t = std::max(kApart / std::max(delta, 1e-9), span + blockSeconds);
        t = blockSeconds * std::ceil(t / blockSeconds - 1e-9);
        for (; t <= kLongestCapture; t += blockSeconds)
            if (inflation(delta, t) <= kInseparable) {
                sep.neededSeconds = t;
                break;
            }
    }
    an.ok = true;
}

const std::vector<double> &OrderTracker::_decimator(std::size_t m) const
{
    if (_tapsM != m) {
        // Designed once per rate and factor in a thread (a run's trackers are new each run).
        thread_local std::vector<std::pair<std::pair<double, std::size_t>, std::vector<double>>>
            designed;
        const auto key = std::make_pair(_fs, m);
        auto it = std::find_if(designed.begin(), designed.end(),
            [&key](const auto &entry) { return entry.first == key; });
        if (it == designed.end()) {
            if (designed.size() >= 16)
                designed.erase(designed.begin());
            designed.emplace_back(key, decimator(_fs, m, _fs / static_cast<double>(3 * m)));
            it = designed.end() - 1;
        }
        _taps = it->second;
        _tapsM = m;
    }
    return _taps;
}

std::size_t OrderTracker::_blockDecimation(double hz, std::size_t n) const
{
    // The analysis' rule for the capture (three times the highest order's band below the new
    // rate, enough samples left for the fit) on the block alone, the speed's wander unknown yet.
    const double top = static_cast<double>(_orders) * hz
        + std::max(5.0, 20.0 * _fs / static_cast<double>(std::max<std::size_t>(n, 1))) + 1.0;
    std::size_t m = 1;
    while (m < kMostDecimation && _fs / static_cast<double>(2 * m) >= 3.0 * top
        && n / (2 * m) >= 64 * _dim)
        m *= 2;
    return std::isfinite(hz) && hz > 0.0 ? m : 1;
}

double OrderTracker::blockFrequency(std::size_t b) const
{
    return b < _used ? _frequency[_slot(b)] : 0.0;
}

} // namespace velkord::dsp
