#pragma once

// Streaming frequency measure for a once-per-revolution tachometer: finds the rising crossings
// of a level (time interpolated between the two samples around it, with a hysteresis of a
// quarter of the signal's recent swing so that noise on a slow edge counts once) and reports,
// for each window of windowSeconds, the rotation frequency (crossings - 1) / (t_last - t_first)
// over the crossings inside that window. values() holds the last avgCount readings, value()
// their mean. A window with fewer than two crossings yields no reading.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velkor::dsp {

class FrequencyMeter
{
public:
    // Throws std::invalid_argument for fs <= 0, windowSeconds shorter than one sample or
    // avgCount < 1.
    FrequencyMeter(double fs, double windowSeconds, int avgCount, double level);

    void process(const double *in, std::size_t n);
    void reset();

    // Mean of values(); 0 while there is no reading.
    double value() const;
    // The last avgCount readings in Hz, oldest first.
    std::vector<double> values() const;

    void setLevel(double level) { _level = level; }
    double level() const { return _level; }

private:
    std::vector<double> _readings;
    double _fs;
    double _level;
    std::size_t _window;
    std::size_t _avgCount;
    std::int64_t _sample = 0; // index of the next sample
    std::int64_t _windowEnd;
    double _previous = 0.0;
    bool _havePrevious = false;
    bool _armed = true;       // below the level minus the hysteresis since the last crossing
    double _low = 0.0;        // recent swing, for the hysteresis
    double _high = 0.0;
    double _firstCrossing = -1.0;
    double _lastCrossing = -1.0;
    int _crossings = 0;
};

} // namespace velkor::dsp
