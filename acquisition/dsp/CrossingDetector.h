#pragma once

// Finds the rising and falling crossings of a level in a stream of samples, for tachometer
// pulse trains. Times are absolute sample positions, interpolated linearly between the two
// samples around the crossing. A crossing counts only once the signal has gone a hysteresis
// (a tenth of the recent swing) beyond the level, so noise on a slow edge gives one crossing,
// placed where the signal last passed the level. With the automatic level (NaN) the level is
// the middle of the swing over the recent span; the first pulse then only sets the level, and
// so does the first pulse after the swing has more than doubled (the signal has only now
// appeared): generation() counts these starts, so that a user can forget what came before.
//
// With edge timing (setEdgeTiming), a crossing on a short edge (a run of at most 8 steps of
// its sign, each above 5 % of the swing) is timed at the centroid of the edge's steps instead:
// the edge's centre, exact for an edge within one sample (where the interpolated crossing is
// off by up to 0.09 samples, the same every turn when a turn is a whole number of samples) and
// for ramps; on longer edges the interpolation stays. The crossing is then reported once its
// edge has ended, a few samples later.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace velkord::dsp {

class CrossingDetector
{
public:
    static constexpr double kAutoLevel = std::numeric_limits<double>::quiet_NaN();

    // spanSamples: how long a stretch of signal the swing is taken over.
    explicit CrossingDetector(std::size_t spanSamples, double level = kAutoLevel)
        : _span(spanSamples < 1 ? 1 : spanSamples)
        , _level(level)
    {
    }

    void setLevel(double level)
    {
        _level = level;
        _current = false;
    }
    void setEdgeTiming(bool on) { _edgeTiming = on; }
    double level() const { return _level; }
    bool automatic() const { return std::isnan(_level); }
    // Starts of the automatic level (see above).
    int generation() const { return _generation; }
    // Absolute index of the next sample to be scanned.
    std::int64_t position() const { return _index; }

    void reset()
    {
        const bool timing = _edgeTiming;
        *this = CrossingDetector(_span, _level);
        _edgeTiming = timing;
    }
    // Starts afresh with the next sample at an absolute index (a stream taken up midway).
    void skipTo(std::int64_t position)
    {
        reset();
        _index = position;
    }

    // rising(t) and falling(t) receive the crossing times in samples.
    template <class Rising, class Falling>
    void scan(const double *x, std::size_t n, Rising &&rising, Falling &&falling)
    {
        for (std::size_t i = 0; i < n; ++i, ++_index) {
            const double v = x[i];
            _ring[static_cast<std::size_t>(_index) & kRingMask] = v;
            // The level and the hysteresis change only with the swing: most samples leave it.
            if (_track(v) || !_current) {
                _current = true;
                _level_ = automatic() ? 0.5 * (_low() + _high()) : _level;
                // A swing lost in the rounding of its own values is no signal at all.
                _swing = _high() - _low();
                const double scale = std::max(std::abs(_high()), std::abs(_low()));
                _hysteresis = _swing > 1e-9 * scale && _swing > 1e-12 ? 0.1 * _swing : 0.0;
                if (_primed && _swing > 2.0 * _primedSwing)
                    _primed = false;
            }
            const double level = _level_, swing = _swing, hysteresis = _hysteresis;
            if (_started) {
                const double prev = _previous;
                if (prev < level && v >= level) {
                    _up = static_cast<double>(_index - 1) + (level - prev) / (v - prev);
                    _upAt = _index;
                } else if (prev >= level && v < level) {
                    _down = static_cast<double>(_index - 1) + (prev - level) / (prev - v);
                    _downAt = _index;
                }
            }
            _previous = v;
            _started = true;
            if (!_isHigh && _up >= 0.0 && v >= level + hysteresis && hysteresis > 0.0) {
                _isHigh = true;
                if (!automatic() || _primed)
                    _report(1, _up, _upAt, 0.05 * swing, rising, falling);
                _up = -1.0;
            } else if (_isHigh && _down >= 0.0 && v <= level - hysteresis && hysteresis > 0.0) {
                _isHigh = false;
                if (!automatic() || _primed) {
                    _report(-1, _down, _downAt, 0.05 * swing, rising, falling);
                } else {
                    _primed = true;
                    _primedSwing = swing;
                    ++_generation;
                }
                _down = -1.0;
            }
            if (_pending.sign != 0)
                _settle(false, rising, falling);
        }
    }

private:
    static constexpr std::size_t kRingSize = 32;
    static constexpr std::size_t kRingMask = kRingSize - 1;
    static constexpr std::int64_t kLongestEdge = 8;

    double _at(std::int64_t i) const { return _ring[static_cast<std::size_t>(i) & kRingMask]; }

    template <class Rising, class Falling>
    void _report(int sign, double t, std::int64_t at, double step, Rising &rising, Falling &falling)
    {
        if (!_edgeTiming) {
            if (sign > 0)
                rising(t);
            else
                falling(t);
            return;
        }
        if (_pending.sign != 0)
            _settle(true, rising, falling);
        _pending = { sign, t, at, step };
        _settle(false, rising, falling);
    }

    // Reports the pending crossing once its edge has ended (or at once when `now`).
    template <class Rising, class Falling>
    void _settle(bool now, Rising &rising, Falling &falling)
    {
        const Pending p = _pending;
        const auto rises = [&](std::int64_t j) {
            return p.sign * (_at(j) - _at(j - 1)) > p.step;
        };
        double t = p.interpolated;
        if (rises(p.at) && _index - p.at < static_cast<std::int64_t>(kRingSize) - kLongestEdge - 2) {
            std::int64_t last = p.at;
            while (last + 1 <= _index && rises(last + 1) && last - p.at < kLongestEdge)
                ++last;
            if (last + 1 > _index && !now && last - p.at < kLongestEdge)
                return; // the edge may go on
            std::int64_t first = p.at;
            while (rises(first - 1) && p.at - first < kLongestEdge && first - 1 > _index - static_cast<std::int64_t>(kRingSize) + 1)
                --first;
            // The edge's outermost steps may be too small to stand out (an edge that all but
            // coincides with a sample): the adjacent steps of its sign join it.
            if (p.sign * (_at(last + 1) - _at(last)) > 0.0 && last + 1 <= _index)
                ++last;
            if (p.sign * (_at(first - 1) - _at(first - 2)) > 0.0
                && first - 2 > _index - static_cast<std::int64_t>(kRingSize))
                --first;
            if (last - first < kLongestEdge + 2) {
                double weight = 0.0, moment = 0.0;
                for (std::int64_t j = first; j <= last; ++j) {
                    const double d = p.sign * (_at(j) - _at(j - 1));
                    weight += d;
                    moment += d * (static_cast<double>(j) - 0.5);
                }
                if (weight > 0.0)
                    t = moment / weight;
            }
        }
        _pending.sign = 0;
        if (p.sign > 0)
            rising(t);
        else
            falling(t);
    }

    struct Pending
    {
        int sign = 0;
        double interpolated = 0.0;
        std::int64_t at = 0; // the sample after the crossing
        double step = 0.0; // a step of the edge is larger than this
    };
    bool _edgeTiming = false;
    Pending _pending;
    std::int64_t _upAt = 0, _downAt = 0;
    double _ring[kRingSize] = {};

    // True when the swing may have changed.
    bool _track(double v)
    {
        bool changed = true;
        if (_count == 0) {
            _curLow = _curHigh = v;
        } else if (v < _curLow) {
            _curLow = v;
        } else if (v > _curHigh) {
            _curHigh = v;
        } else {
            changed = false;
        }
        if (++_count >= _span) {
            _prevLow = _curLow;
            _prevHigh = _curHigh;
            _havePrev = true;
            _count = 0;
            changed = true;
        }
        return changed;
    }
    // Swing over the current span and the one before it.
    double _low() const
    {
        if (!_havePrev)
            return _curLow;
        return _count ? std::min(_prevLow, _curLow) : _prevLow;
    }
    double _high() const
    {
        if (!_havePrev)
            return _curHigh;
        return _count ? std::max(_prevHigh, _curHigh) : _prevHigh;
    }

    std::size_t _span;
    double _level;
    std::int64_t _index = 0;
    double _previous = 0.0;
    bool _started = false;
    bool _isHigh = false;
    bool _primed = false;
    double _primedSwing = 0.0;
    int _generation = 0;
    double _up = -1.0;
    double _down = -1.0;
    std::size_t _count = 0;
    double _curLow = 0.0, _curHigh = 0.0, _prevLow = 0.0, _prevHigh = 0.0;
    bool _havePrev = false;
    // The level, swing and hysteresis of the swing now (valid while _current).
    bool _current = false;
    double _level_ = 0.0, _swing = 0.0, _hysteresis = 0.0;
};

} // namespace velkord::dsp
