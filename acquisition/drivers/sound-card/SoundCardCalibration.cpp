#include "drivers/sound-card/SoundCardCalibration.h"

#include "devices/description/StandardDescription.h"
#include "drivers/sound-card/SoundCardDevice.h"
#include "drivers/sound-card/SoundCardDriver.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QDateTime>
#include <QJsonArray>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <complex>

namespace velkord::drivers::soundcard {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLatencySeconds = 3.0; // a sound server buffers up to this much
// Silence played before the tones: the input starts recording once the output plays, so a sound
// server that rearranges its streams as the output starts (PipeWire) does it before the tones.
constexpr double kLeadSeconds = 3.0;
constexpr double kClipped = 0.99; // of the input's full scale
constexpr double kWeakLevel = 0.05; // recorded / played: a loop this weak is said
constexpr double kNoTone = 0.003; // below this the tone did not come back
// A tone's period between two marks may differ from the played one by this much and be whole.
constexpr double kPeriodSamples = 1.0; // the marks' timing, with room
constexpr double kClockPpm = 500e-6; // output and input on two clocks
// A tone's period whose reading departs from its neighbours' median by more than this many of
// their median departures, and by more than this share, is disturbed.
constexpr double kOutlierSpread = 4.0;
constexpr double kOutlierShare = 0.001;

double toneSeconds(double hz)
{
    return std::max(0.6, 8.0 / hz);
}

// The centres of the conditioned mark pulses: midway between the rising and falling crossings
// of half their height.
std::vector<double> markCentres(const std::vector<double> &marks)
{
    const double level = 0.5 * SoundCardDevice::kMarkAmplitude;
    std::vector<double> centres;
    double rise = -1.0;
    for (std::size_t k = 1; k < marks.size(); ++k) {
        const double a = marks[k - 1], b = marks[k];
        if (a < level && b >= level)
            rise = static_cast<double>(k - 1) + (level - a) / (b - a);
        else if (a >= level && b < level && rise >= 0.0) {
            centres.push_back(0.5 * (rise + static_cast<double>(k - 1) + (a - level) / (a - b)));
            rise = -1.0;
        }
    }
    return centres;
}

QAudioDevice findOutput(const QString &text)
{
    if (text.isEmpty())
        return QMediaDevices::defaultAudioOutput();
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    // The exact description first, so "rig2" does not pick "rig20".
    for (const QAudioDevice &d : outputs) {
        if (d.description().compare(text, Qt::CaseInsensitive) == 0
            || QString::fromUtf8(d.id()).compare(text, Qt::CaseInsensitive) == 0)
            return d;
    }
    for (const QAudioDevice &d : outputs) {
        if (d.description().contains(text, Qt::CaseInsensitive)
            || QString::fromUtf8(d.id()).contains(text, Qt::CaseInsensitive))
            return d;
    }
    return {};
}

// Qt asks for the server's default layout of a channel count, which maps by position for 2 and
// 4 channels.
int outputChannels(const SoundCardCalibration::Settings &s)
{
    int highest = s.referencePort;
    for (int p : s.ports)
        highest = std::max(highest, p);
    return highest < 2 ? 2 : 4;
}

} // namespace

SoundCardCalibration::SoundCardCalibration(
    const SoundCardConfig &config, const Settings &settings, QObject *parent)
    : QObject(parent)
    , _config(config)
    , _settings(settings)
{
    // The raw input is measured. PipeWire may pause a monitored sink's input for a few seconds
    // as a stream into that sink starts or ends; the periods of a pause are left out.
    _config.stallSeconds = 6.0;
    _config.calibration.clear();
    _config.portCalibration.clear();
    for (double hz : _frequencies(_settings))
        _seconds += toneSeconds(hz);
}

SoundCardCalibration::~SoundCardCalibration()
{
    _release();
    _destroy();
}

QVector<double> SoundCardCalibration::defaultFrequencies()
{
    return { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 20, 25, 30, 40, 60, 100, 200, 1000 };
}

QVector<double> SoundCardCalibration::_frequencies(const Settings &settings)
{
    QVector<double> f = settings.frequencies.isEmpty() ? defaultFrequencies() : settings.frequencies;
    std::sort(f.begin(), f.end());
    f.erase(std::unique(f.begin(), f.end()), f.end());
    return f;
}

double SoundCardCalibration::stimulusSeconds() const
{
    return kLeadSeconds + _seconds + kLatencySeconds;
}

double SoundCardCalibration::progress() const
{
    if (!_running)
        return _result.ok() ? 1.0 : _progress;
    return _progress;
}

void SoundCardCalibration::_finish(Outcome outcome, const QString &message)
{
    if (!_running)
        return;
    _running = false;
    _result.outcome = outcome;
    if (outcome == Outcome::Measured)
        _progress = 1.0;
    _result.message = message;
    _release();
    emit progressChanged();
    emit finished();
}

void SoundCardCalibration::_release()
{
    // Stopped only: this may run inside a signal of theirs. They are deleted with the run.
    if (_timer)
        _timer->stop();
    if (_sink) {
        _sink->disconnect(this);
        _sink->stop();
    }
    if (_device) {
        _device->disconnect(this);
        _device->stop();
    }
}

void SoundCardCalibration::_destroy()
{
    // The sink before the buffer it plays from: the audio backend still reads it as it closes.
    delete _sink;
    _sink = nullptr;
    delete _stimulus;
    _stimulus = nullptr;
    delete _device;
    _device = nullptr;
    delete _timer;
    _timer = nullptr;
}

void SoundCardCalibration::cancel()
{
    _finish(Outcome::Cancelled, tr("Калибровка прервана."));
}

void SoundCardCalibration::start()
{
    if (_running)
        return;
    _destroy();
    _running = true;
    _progress = 0.0;
    _result = Result();
    _marks.clear();
    _inputs.assign(static_cast<std::size_t>(_settings.ports.size()), {});
    _lost.clear();
    // Every way out reports from the event loop.
    const auto fail = [this](Outcome outcome, const QString &message) {
        QTimer::singleShot(0, this, [this, outcome, message]() { _finish(outcome, message); });
    };

    const QVector<double> frequencies = _frequencies(_settings);
    const double fs = _config.sampleRate;
    QVector<int> used { _settings.referencePort };
    bool portsOk = !_settings.ports.isEmpty() && _settings.ports.size() <= 2;
    for (int p : _settings.ports) {
        portsOk = portsOk && p >= 0 && p < 4 && !used.contains(p);
        used.append(p);
    }
    if (!portsOk || _settings.referencePort < 0 || _settings.referencePort >= 4) {
        fail(Outcome::Refused,
            tr("Опорный вход и один-два измеряемых входа должны быть разными каналами 0–3."));
        return;
    }
    if (!(_settings.level > 0.0 && _settings.level <= 0.9)) {
        fail(Outcome::Refused, tr("Уровень тона должен быть от 0 до 0,9 шкалы выхода."));
        return;
    }
    for (double hz : frequencies) {
        if (!(hz > 0.0) || hz > fs / 8.0) {
            fail(Outcome::Refused,
                tr("Частота %1 Гц вне диапазона калибровки (до %2 Гц при %3 Гц дискретизации).")
                    .arg(hz)
                    .arg(fs / 8.0)
                    .arg(fs));
            return;
        }
    }

    const QAudioDevice output = findOutput(_settings.output);
    if (output.isNull()) {
        fail(Outcome::NoOutput,
            _settings.output.isEmpty()
                ? tr("В системе нет звукового выхода для калибровки.")
                : tr("Выход «%1» не найден.").arg(_settings.output));
        return;
    }
    _result.output = output.description();
    const int channels = outputChannels(_settings);
    QAudioFormat format;
    format.setSampleRate(static_cast<int>(fs));
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!output.isFormatSupported(format)) {
        fail(Outcome::NoOutput,
            tr("Выход «%1» не воспроизводит %2 Гц, %3 кан.: выберите другой выход или частоту "
               "дискретизации набора.")
                .arg(output.description())
                .arg(fs)
                .arg(channels));
        return;
    }

    // The stimulus: each tone with its pulses, back to back, then silence for the latency.
    const int width = std::max(4, static_cast<int>(fs / 4000.0)); // pulse, samples
    std::vector<qint16> pcm(static_cast<std::size_t>(channels * kLeadSeconds * fs), 0);
    for (double hz : frequencies) {
        const auto n = static_cast<long long>(toneSeconds(hz) * fs);
        const double perPeriod = fs / hz;
        for (long long k = 0; k < n; ++k) {
            const double cycles = static_cast<double>(k) / perPeriod;
            const double phase = cycles - std::round(cycles); // periods from the nearest maximum
            const double tone = _settings.level * std::cos(2.0 * kPi * cycles);
            // A pulse of `width` samples centred on the maximum, edges ramped over two samples.
            const double p = phase * perPeriod, half = 0.5 * width;
            const double pulse = 0.5
                * std::min(std::clamp((p + half) / 2.0 + 0.5, 0.0, 1.0),
                    std::clamp(0.5 - (p - half) / 2.0, 0.0, 1.0));
            const auto t16 = static_cast<qint16>(std::lround(tone * 32767.0));
            const auto p16 = static_cast<qint16>(std::lround(pulse * 32767.0));
            for (int c = 0; c < channels; ++c)
                pcm.push_back(c == _settings.referencePort ? p16
                        : _settings.ports.contains(c)      ? t16
                                                           : qint16(0));
        }
    }
    pcm.resize(pcm.size() + static_cast<std::size_t>(channels * kLatencySeconds * fs), 0);
    _pcm = QByteArray(reinterpret_cast<const char *>(pcm.data()),
        static_cast<qsizetype>(pcm.size() * sizeof(qint16)));

    // The input through the driver itself: marks on the tachometer channel, the tones on A (and B).
    auto *item = devices::standardDescription(QStringLiteral("calibration"), QStringLiteral("calibration"));
    item->signalModel->item(0)->port = _settings.referencePort;
    item->signalModel->item(1)->port = _settings.ports.at(0);
    item->signalModel->item(2)->enabled = _settings.ports.size() > 1;
    item->signalModel->item(2)->port = _settings.ports.size() > 1 ? _settings.ports.at(1) : -1;
    _device = new SoundCardDevice(_config, item, this);
    connect(_device, &devices::HardwareDevice::blocksReady, this,
        [this](const QVector<QVector<double>> &blocks) {
            _marks.insert(_marks.end(), blocks[0].begin(), blocks[0].end());
            for (std::size_t i = 0; i < _inputs.size(); ++i)
                _inputs[i].insert(_inputs[i].end(), blocks[static_cast<int>(i) + 1].begin(),
                    blocks[static_cast<int>(i) + 1].end());
        });
    connect(_device, &devices::HardwareDevice::notice, this,
        [this](const QString &message) { _lost = message; });
    _stimulus = new QBuffer(&_pcm, this);
    _stimulus->open(QIODevice::ReadOnly);
    _sink = new QAudioSink(output, format, this);
    connect(_device, &devices::HardwareDevice::statusChanged, this, [this](int state) {
        if (state == devices::ADC_LOST) {
            // The loss's own reason (the device says it in its state, not as a notice).
            const QString why = _lost.isEmpty() && _device ? _device->errorDetail() : _lost;
            QTimer::singleShot(0, this, [this, why]() {
                _finish(Outcome::InputFailed,
                    why.isEmpty() ? tr("Вход потерян во время калибровки.")
                                  : tr("Вход потерян во время калибровки: %1").arg(why));
            });
        }
    });
    connect(_sink, &QAudioSink::stateChanged, this, [this](QAudio::State s) {
        if (s == QAudio::ActiveState && _device && _device->state() == devices::ADC_CREATED)
            _device->start();
        else if (s == QAudio::IdleState) // played to the end
            QTimer::singleShot(0, this, &SoundCardCalibration::_analyse);
        else if (s == QAudio::StoppedState && _sink && _sink->error() != QAudio::NoError)
            QTimer::singleShot(0, this, [this]() {
                _finish(Outcome::NoOutput, tr("Выход «%1» перестал воспроизводить.").arg(_result.output));
            });
    });
    _timer = new QTimer(this);
    _timer->setInterval(250);
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    connect(_timer, &QTimer::timeout, this, [this, started]() {
        if (_sink)
            _progress = std::clamp(
                static_cast<double>(_sink->processedUSecs()) / 1e6 / stimulusSeconds(), 0.0, 1.0);
        emit progressChanged();
        // The input's start (up to 6 s) and the whole stimulus, with room for a slow server.
        if (QDateTime::currentMSecsSinceEpoch() - started > (stimulusSeconds() + 15.0) * 1000.0)
            _finish(Outcome::NoOutput,
                tr("Выход «%1» не доиграл тестовый сигнал.").arg(_result.output));
    });
    _timer->start();
    _sink->start(_stimulus);
}

void SoundCardCalibration::_analyse()
{
    if (!_running)
        return;
    Result r = analyse(_config, _settings, _marks, _inputs);
    r.output = _result.output;
    _result = r;
    const Outcome outcome = r.outcome;
    const QString message = r.message;
    _finish(outcome, message);
}

SoundCardCalibration::Result SoundCardCalibration::analyse(const SoundCardConfig &config,
    const Settings &settings, const std::vector<double> &marks,
    const std::vector<std::vector<double>> &inputs)
{
    Result r;
    const double fs = config.sampleRate;
    const QVector<double> frequencies = _frequencies(settings);
    const std::vector<double> centres = markCentres(marks);
    const int fewest = 4;
    if (static_cast<int>(centres.size()) < fewest) {
        r.outcome = Outcome::NoLoopback;
        r.message = tr("С выхода сигнал на вход не вернулся: на опорном входе %1 нет импульсов. "
                       "Соедините выход с входом (канал выхода 1 с каналом входа 1, 2 со 2-м), "
                       "включите звук выхода и проверьте, что выбран этот выход.")
                        .arg(settings.referencePort + 1);
        return r;
    }
    // Peaks of each input, against its full scale.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        double peak = 0.0;
        for (double v : inputs[i])
            peak = std::max(peak, std::abs(v));
        if (peak >= kClipped * config.fullScale) {
            r.outcome = Outcome::Clipped;
            r.message = tr("Тест перегружает вход %1: уменьшите громкость выхода или усиление "
                           "входа и повторите.")
                            .arg(settings.ports.at(static_cast<int>(i)) + 1);
            return r;
        }
    }

    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::vector<double> &signal = inputs[i];
        Input input;
        input.port = settings.ports.at(static_cast<int>(i));
        // Each period between two marks, assigned to the tone whose period it has.
        struct Period
        {
            std::complex<double> value;
            bool whole; // no samples lost or gained in it
        };
        std::vector<std::vector<Period>> periods(static_cast<std::size_t>(frequencies.size()));
        for (std::size_t m = 1; m < centres.size(); ++m) {
            const double m0 = centres[m - 1], m1 = centres[m];
            const double hz = fs / (m1 - m0);
            int tone = -1;
            for (int t = 0; t < frequencies.size(); ++t) {
                if (std::abs(hz / frequencies.at(t) - 1.0) < 0.02)
                    tone = t;
            }
            if (tone < 0)
                continue;
            std::complex<double> c;
            const auto a = static_cast<std::size_t>(std::ceil(m0));
            const auto b = std::min(signal.size(), static_cast<std::size_t>(std::ceil(m1)));
            if (a >= b)
                continue;
            for (std::size_t k = a; k < b; ++k)
                c += signal[k]
                    * std::polar(1.0, -2.0 * kPi * (static_cast<double>(k) - m0) / (m1 - m0));
            // The output and the input run on one clock, or on two within a few hundred ppm, and
            // the marks are timed to a fraction of a sample. A period longer or shorter than that
            // lost or gained samples in the loop (an overrun or underrun of a loaded machine or
            // sound server): its tone is cut and its reading off by up to the cut's share.
            const double nominal = fs / frequencies.at(tone);
            const bool whole = std::abs((m1 - m0) - nominal) <= kPeriodSamples + kClockPpm * nominal;
            periods[static_cast<std::size_t>(tone)].push_back({ 2.0 * c / (m1 - m0), whole });
        }
        QStringList missing;
        for (int t = 0; t < frequencies.size(); ++t) {
            const auto &list = periods[static_cast<std::size_t>(t)];
            // The middle half of its periods: clear of the changes of tone; of those, the whole.
            const std::size_t skip = list.size() / 4;
            std::vector<std::complex<double>> whole;
            for (std::size_t k = skip; list.size() >= 4 && k < list.size() - skip; ++k) {
                if (list[k].whole)
                    whole.push_back(list[k].value);
            }
            // A stall that loses samples on one side of the loop and pads as many on the other
            // keeps a period's length and blanks part of its tone: a period far from the others'
            // median (beyond their own scatter and 0.1 %) is left out too.
            std::vector<std::complex<double>> kept;
            if (!whole.empty()) {
                const auto median = [](std::vector<double> v) {
                    std::sort(v.begin(), v.end());
                    const std::size_t h = v.size() / 2;
                    return v.size() % 2 ? v[h] : 0.5 * (v[h - 1] + v[h]);
                };
                std::vector<double> re, im;
                for (const auto &c : whole) {
                    re.push_back(c.real());
                    im.push_back(c.imag());
                }
                const std::complex<double> centre(median(re), median(im));
                std::vector<double> off;
                for (const auto &c : whole)
                    off.push_back(std::abs(c - centre));
                const double limit = std::max(kOutlierSpread * median(off), kOutlierShare * std::abs(centre));
                for (const auto &c : whole) {
                    if (std::abs(c - centre) <= limit)
                        kept.push_back(c);
                }
            }
            if (kept.size() < 2) {
                missing << QString::number(frequencies.at(t));
                continue;
            }
            std::complex<double> sum;
            for (const auto &c : kept)
                sum += c;
            sum /= static_cast<double>(kept.size());
            input.points.append({ frequencies.at(t), std::abs(sum), std::arg(sum) * 180.0 / kPi });
        }
        if (input.points.isEmpty()) {
            r.outcome = Outcome::NoLoopback;
            r.message = tr("Импульсы опорного входа %1 не совпали ни с одной частотой теста: "
                           "проверьте, что на опорный вход подан канал выхода %1.")
                            .arg(settings.referencePort + 1);
            return r;
        }
        if (!missing.isEmpty())
            r.warnings << tr("Вход %1: на частотах %2 Гц сигнал не удалось измерить (сбои "
                             "воспроизведения), эти точки пропущены.")
                              .arg(input.port + 1)
                              .arg(missing.join(QStringLiteral(", ")));
        input.level = input.points.last().gain / (settings.level * config.fullScale);
        if (input.level < kNoTone) {
            r.outcome = Outcome::NoTone;
            r.message = tr("Импульсы вернулись, а тест на вход %1 — нет: соедините канал выхода "
                           "%1 с этим входом.")
                            .arg(input.port + 1);
            return r;
        }
        r.inputs.append(input);
    }

    // Gains relative to the first input at the highest frequency.
    const double reference = r.inputs.first().points.last().gain;
    for (Input &input : r.inputs) {
        for (auto &p : input.points)
            p.gain /= reference;
        if (input.level < kWeakLevel)
            r.warnings << tr("Сигнал петли на входе %1 слабый (%2 % шкалы): увеличьте громкость "
                             "выхода, иначе шум входа войдёт в калибровку.")
                              .arg(input.port + 1)
                              .arg(100.0 * input.level * settings.level, 0, 'f', 1);
        // An input's coupling: the gain falls and the phase leads at low frequencies. A first-
        // order high-pass has gain cos(lead) at every frequency and its corner at f·tan(lead).
        const double top = input.points.last().gain;
        const auto &low = input.points.first();
        input.acCoupled = low.gain < 0.97 * top && low.phase > 3.0;
        std::vector<double> corners;
        for (const auto &p : input.points) {
            const double lead = p.phase * kPi / 180.0;
            if (p.phase > 5.0 && p.phase < 80.0)
                corners.push_back(p.frequency * std::tan(lead));
            if (p.phase > 92.0
                || (p.phase > 15.0 && p.phase < 70.0 && p.gain / top > 1.05 * std::cos(lead)))
                input.steeperThanOneStage = true;
        }
        if (input.acCoupled && !corners.empty()) {
            std::nth_element(
                corners.begin(), corners.begin() + static_cast<long>(corners.size() / 2), corners.end());
            input.cornerHz = corners[corners.size() / 2];
        }
        if (input.acCoupled) {
            // Where the gain is back above 3 dB down: the most the spectra restore.
            double restorable = input.points.last().frequency;
            for (int k = input.points.size() - 1; k >= 0; --k) {
                if (input.points.at(k).gain / top < 0.708)
                    break;
                restorable = input.points.at(k).frequency;
            }
            r.warnings << tr("Вход %1 с разделительным конденсатором: на низких частотах "
                             "усиление падает (%2 на %3 Гц), срез около %4 Гц. Калибровка "
                             "восстанавливает показания от %5 Гц.")
                              .arg(input.port + 1)
                              .arg(low.gain / top, 0, 'f', 2)
                              .arg(low.frequency)
                              .arg(input.cornerHz, 0, 'g', 3)
                              .arg(restorable);
        }
        if (input.steeperThanOneStage)
            r.warnings << tr("Вход %1: спад на низких частотах круче, чем от одного "
                             "разделительного конденсатора. Вероятно, и выход не пропускает "
                             "постоянный ток, и его спад войдёт в калибровку входа: используйте "
                             "выход без разделительного конденсатора.")
                              .arg(input.port + 1);
    }
    r.outcome = Outcome::Measured;
    r.message = tr("Калибровка измерена: %1 частот от %2 до %3 Гц.")
                    .arg(r.inputs.first().points.size())
                    .arg(r.inputs.first().points.first().frequency)
                    .arg(r.inputs.first().points.last().frequency);
    return r;
}

QJsonObject SoundCardCalibration::applied(const QJsonObject &description, const Result &result)
{
    QJsonObject d = description;
    QJsonObject ports = d.value(QStringLiteral("input_calibration")).toObject();
    for (const Input &input : result.inputs)
        ports.insert(QString::number(input.port), calibrationMember(input.points));
    d.insert(QStringLiteral("input_calibration"), ports);
    d.insert(QStringLiteral("calibration_output"), result.output);
    d.insert(QStringLiteral("calibrated_at"),
        QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    return d;
}

} // namespace velkord::drivers::soundcard
