#include "LiveInput.h"

#include "devices/description/DeviceDescription.h"
#include "devices/description/ChannelDescription.h"
#include "devices/description/ChannelModel.h"
#include "devices/HardwareDevice.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace velkord::device {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLevelSeconds = 1.0; // the level, the clip lamp and the 1x look this far back
constexpr double kMarkSeconds = 4.0; // marks kept for the speed
constexpr double kPublishSeconds = 0.1; // of device time between readings
constexpr double kClip = 0.999; // of full scale, as the signal checks count it
constexpr double kLowPercent = 5.0; // a peak below this of full scale wastes the converter
constexpr double kSilentVolts = 0.002; // peak to peak: no sensor connected
constexpr double kPeakFallPerSecond = 10.0; // percent of full scale

QString caption(const QString &name)
{
    if (name == QLatin1String("tacho"))
        return QCoreApplication::translate("velkord::device::LiveInput", "Тахометр");
    if (name == QLatin1String("pointA"))
        return QCoreApplication::translate("velkord::device::LiveInput", "Точка A");
    if (name == QLatin1String("pointB"))
        return QCoreApplication::translate("velkord::device::LiveInput", "Точка B");
    return name;
}

} // namespace

LiveInput::LiveInput(QObject *parent)
    : QObject(parent)
{
}

void LiveInput::attach(devices::HardwareDevice *device, const Settings &settings)
{
    disconnect(_connection);
    _device = device;
    _settings = settings;
    _state.clear();
    _marks.clear();
    _samples = 0;
    _tachoIndex = -1;
    _tachoHigh = false;
    _lastPublish = -1e9;
    _channels.clear();
    _tacho.clear();
    _advice.clear();
    if (!device) {
        emit updated();
        return;
    }
    _rate = device->sampleRate();
    const devices::ChannelModel *model
        = device->description() ? device->description()->signalModel : nullptr;
    const int count = model ? model->count() : 0;
    for (int i = 0; i < count; ++i) {
        Channel c;
        c.name = model->item(i)->name();
        const double s = model->item(i)->sensitivity;
        c.sensitivity = s > 0.0 && std::isfinite(s) ? s : 1.0;
        c.integrate = settings.integrated.contains(c.name);
        c.differentiate = settings.differentiated.contains(c.name);
        if (c.name == QLatin1String("tacho"))
            _tachoIndex = i;
        _state.push_back(std::move(c));
    }
    if (_tachoIndex < 0 && count > 0)
        _tachoIndex = 0;
    if (_tachoIndex >= 0)
        _state[_tachoIndex].tacho = true;
    _connection = connect(device, &devices::HardwareDevice::blocksReady, this,
        &LiveInput::_onBlocks);
    emit updated();
}

void LiveInput::_onBlocks(const QVector<QVector<double>> &blocks)
{
    if (!(_rate > 0.0) || blocks.size() < static_cast<int>(_state.size()))
        return;
    const int n = blocks.isEmpty() ? 0 : static_cast<int>(blocks.first().size());
    const long long first = _samples;
    const std::size_t keep = static_cast<std::size_t>(kLevelSeconds * _rate);
    const int perPoint
        = std::max(1, static_cast<int>(std::lround(kTraceSeconds * _rate / kTracePoints)));

    for (std::size_t i = 0; i < _state.size(); ++i) {
        Channel &c = _state[i];
        const QVector<double> &block = blocks.at(static_cast<int>(i));
        c.recent.keep = keep;
        for (int k = 0; k < n && k < block.size(); ++k) {
            const double volts = block[k] * (c.tacho ? 1.0 : c.sensitivity);
            c.recent.buffer.push_back(volts);
            if (std::abs(volts) > std::abs(c.decimated) || c.decimateCount == 0)
                c.decimated = volts;
            if (++c.decimateCount >= perPoint) {
                c.trace.push_back(static_cast<float>(c.decimated));
                c.decimateCount = 0;
            }
            if (_settings.fullScale > 0.0 && !c.tacho
                && std::abs(volts) >= kClip * _settings.fullScale)
                c.lastClip = static_cast<double>(first + k) / _rate;
        }
        c.recent.trim();
        while (c.trace.size() > static_cast<std::size_t>(kTracePoints))
            c.trace.pop_front();
    }

    // The marks: the centres of the tachometer's pulses, between the rising and the falling
    // crossing of the middle of its recent range (the phase reference of the measures).
    if (_tachoIndex >= 0) {
        const Channel &t = _state[static_cast<std::size_t>(_tachoIndex)];
        const auto [lo, hi] = std::minmax_element(t.recent.begin(), t.recent.end());
        const double span = t.recent.empty() ? 0.0 : *hi - *lo;
        const QVector<double> &block = blocks.at(_tachoIndex);
        if (span > 1e-6) {
            const double mid = *lo + 0.5 * span, hysteresis = 0.1 * span;
            double previous = block.isEmpty() ? 0.0 : block[0];
            for (int k = 0; k < n; ++k) {
                const double v = block[k];
                if (!_tachoHigh && v > mid + hysteresis) {
                    _tachoHigh = true;
                    const double frac = v != previous ? (mid - previous) / (v - previous) : 0.0;
                    _rise = static_cast<double>(first + k - 1) + std::clamp(frac, 0.0, 1.0);
                } else if (_tachoHigh && v < mid - hysteresis) {
                    _tachoHigh = false;
                    const double frac = v != previous ? (previous - mid) / (previous - v) : 0.0;
                    const double fall = static_cast<double>(first + k - 1) + std::clamp(frac, 0.0, 1.0);
                    _marks.push_back(0.5 * (_rise + fall) / _rate);
                }
                previous = v;
            }
        }
    }
    _samples += n;
    const double now = static_cast<double>(_samples) / _rate;
    while (!_marks.empty() && _marks.front() < now - kMarkSeconds)
        _marks.pop_front();
    if (now - _lastPublish >= kPublishSeconds) {
        _lastPublish = now;
        _publish();
    }
}

QVariantList LiveInput::trace(const QString &channel) const
{
    QVariantList trace;
    for (const Channel &c : _state) {
        if (c.name != channel)
            continue;
        trace.reserve(static_cast<int>(c.trace.size()));
        for (float v : c.trace)
            trace.append(static_cast<double>(v));
    }
    return trace;
}

void LiveInput::_publish()
{
    const double now = static_cast<double>(_samples) / _rate;
    const double dt = kPublishSeconds;
    QStringList advice;

    // The speed from the marks of the last two seconds; marks per turn from the speed the research
    // expects, else from intervals that alternate short and long (a mark seen twice).
    std::vector<double> marks(_marks.begin(), _marks.end());
    std::vector<double> recentMarks;
    for (double m : marks) {
        if (m >= now - 2.0)
            recentMarks.push_back(m);
    }
    int perTurn = 1;
    double markHz = 0.0;
    // The median interval: a mark missed or seen once more moves it by nothing, where the count
    // over the span would read the speed a turn's worth low or high.
    if (recentMarks.size() >= 2) {
        std::vector<double> intervals;
        for (std::size_t i = 1; i < recentMarks.size(); ++i)
            intervals.push_back(recentMarks[i] - recentMarks[i - 1]);
        std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2, intervals.end());
        const double median = intervals[intervals.size() / 2];
        if (median > 0.0)
            markHz = 1.0 / median;
    }
    if (markHz > 0.0 && _settings.expectedRpm > 0.0) {
        perTurn = std::max(1, static_cast<int>(std::lround(markHz / (_settings.expectedRpm / 60.0))));
    } else if (marks.size() >= 5) {
        int alternating = 0, pairs = 0;
        for (std::size_t i = 2; i < marks.size(); ++i) {
            const double a = marks[i - 1] - marks[i - 2], b = marks[i] - marks[i - 1];
            ++pairs;
            if (std::max(a, b) > 1.3 * std::min(a, b))
                ++alternating;
        }
        if (alternating * 4 >= pairs * 3)
            perTurn = 2;
    }
    const double rpm = markHz > 0.0 ? 60.0 * markHz / perTurn : 0.0;
    // Not seen: no mark for two seconds, or for four turns at the expected speed.
    double blind = 2.0;
    if (_settings.expectedRpm > 0.0)
        blind = std::max(0.3, 4.0 * 60.0 / _settings.expectedRpm);
    const bool seen = !marks.empty() && marks.back() >= now - blind;
    _tacho = QVariantMap { { QStringLiteral("lamp"), !marks.empty() && marks.back() >= now - 0.3 },
        { QStringLiteral("rpm"), seen ? rpm : 0.0 }, { QStringLiteral("marksPerTurn"), perTurn },
        { QStringLiteral("seen"), seen } };
    if (_tachoIndex >= 0 && now >= 1.0) {
        if (!seen)
            advice << tr("Метка не видна: проверьте тахометр, метку на валу и его уровень.");
        else if (perTurn > 1)
            advice << tr("Метка видна %1 раза за оборот: оставьте на валу одну метку.").arg(perTurn);
    }

    // Turns for the 1x: every perTurn-th mark.
    std::vector<double> turns;
    for (std::size_t i = 0; i < marks.size(); i += static_cast<std::size_t>(perTurn))
        turns.push_back(marks[i]);

    QVariantList channels;
    for (std::size_t index = 0; index < _state.size(); ++index) {
        Channel &c = _state[index];
        double sum = 0.0, peak = 0.0, lo = 0.0, hi = 0.0;
        for (double v : c.recent) {
            sum += v * v;
            peak = std::max(peak, std::abs(v));
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        const double rms = c.recent.empty() ? 0.0 : std::sqrt(sum / c.recent.size());
        const bool known = _settings.fullScale > 0.0 && !c.tacho;
        const double percent = known ? 100.0 * peak / _settings.fullScale : -1.0;
        c.peakHold = std::max(percent, c.peakHold - kPeakFallPerSecond * dt);
        const bool clipping = known && c.lastClip >= now - kLevelSeconds;
        QVariantMap out { { QStringLiteral("name"), c.name },
            { QStringLiteral("caption"), caption(c.name) }, { QStringLiteral("volts"), rms },
            { QStringLiteral("peakVolts"), peak }, { QStringLiteral("percent"), percent },
            { QStringLiteral("peakHold"), known ? c.peakHold : -1.0 },
            { QStringLiteral("clipping"), clipping },
            { QStringLiteral("tacho"), c.tacho } };

        // The 1x against the marks: the samples between the first and the last turn's mark, each
        // at its angle interpolated between its turn's marks.
        if (!c.tacho && turns.size() >= 2 && !c.recent.empty()) {
            const double start = now - static_cast<double>(c.recent.size()) / _rate;
            // Each turn's samples at once: the angle grows by the same step from sample to
            // sample within a turn, so the phasor is turned on by that step and taken afresh at
            // each turn's first sample (ten readings a second over a second of samples each made
            // sines and cosines most of the cost).
            std::complex<double> acc(0.0, 0.0);
            long count = 0;
            const double *samples = c.recent.begin();
            const long size = static_cast<long>(c.recent.size());
            // The first sample at or after a time.
            const auto firstAt = [&](double t) {
                return std::clamp(static_cast<long>(std::ceil((t - start) * _rate)), 0L, size);
            };
            long k = firstAt(turns.front());
            for (std::size_t j = 0; j + 1 < turns.size() && k < size; ++j) {
                const long end = firstAt(turns[j + 1]);
                if (k >= end)
                    continue;
                const double period = turns[j + 1] - turns[j];
                const double t = start + static_cast<double>(k) / _rate;
                const double theta = -2.0 * kPi * (t - turns[j]) / period;
                const double delta = -2.0 * kPi / (_rate * period);
                double re = std::cos(theta), im = std::sin(theta);
                const double stepRe = std::cos(delta), stepIm = std::sin(delta);
                double sumRe = 0.0, sumIm = 0.0;
                count += end - k;
                for (; k < end; ++k) {
                    sumRe += samples[k] * re;
                    sumIm += samples[k] * im;
                    const double nextRe = re * stepRe - im * stepIm;
                    im = re * stepIm + im * stepRe;
                    re = nextRe;
                }
                acc += std::complex<double>(sumRe, sumIm);
            }
            if (count > 0) {
                const std::complex<double> m = acc / (static_cast<double>(count) * c.sensitivity);
                double amplitude = std::sqrt(2.0) * std::abs(m);
                double lag = -std::arg(m) * 180.0 / kPi;
                const double turnHz = (turns.size() - 1) / (turns.back() - turns.front());
                // The input's own response (a calibrated coupling) divided out, as the spectra do.
                const std::complex<double> response = _device && turnHz > 0.0
                    ? _device->inputResponse(static_cast<int>(index), turnHz)
                    : std::complex<double>(1.0, 0.0);
                if (std::abs(response) > 0.0) {
                    amplitude /= std::abs(response);
                    lag += std::arg(response) * 180.0 / kPi;
                }
                if (c.integrate && turnHz > 0.0) {
                    amplitude /= 2.0 * kPi * turnHz;
                    lag += 90.0;
                } else if (c.differentiate && turnHz > 0.0) {
                    amplitude *= 2.0 * kPi * turnHz * 1e-3; // µm to mm/s
                    lag -= 90.0;
                }
                lag = std::fmod(std::fmod(lag, 360.0) + 360.0, 360.0);
                out.insert(QStringLiteral("amplitude"), amplitude);
                out.insert(QStringLiteral("phase"), lag);
            }
        }
        channels.append(out);

        if (c.tacho || now < 1.0)
            continue;
        const QString who = caption(c.name);
        if (clipping)
            advice << tr("%1: перегрузка: уменьшите усиление входа.").arg(who);
        else if (hi - lo < kSilentVolts)
            advice << tr("%1: сигнала нет: проверьте датчик и его кабель.").arg(who);
        else if (known && percent < kLowPercent)
            advice << tr("%1: уровень %2 % шкалы: увеличьте усиление входа.")
                          .arg(who, QLocale().toString(percent, 'f', percent < 1.0 ? 1 : 0));
    }
    _channels = channels;
    _advice = advice;
    emit updated();
}

} // namespace velkord::device
