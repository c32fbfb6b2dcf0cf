// The measurement scripts' shared library. The engine runs it before every step's script, so a
// step keeps only what is its own: its start tag, what it reads of the options, and the table of
// the keys it sends. It defines functions only. A step script that defines one of them itself
// (an external script written before this library) runs with its own definition.

// The run of a step: the chains, measures and spectra in the documented order, the acquisition
// interval and the progress reports once a second. inputs: the vibration inputs measured, [1]
// (point A) or [1, 2] (points A and B). withPhase: the rotation frequency from the tachometer
// (input 0) and a phase spectrum against it; without it the nominal speed and no phase.
function startRun(inputs, withPhase) {
    var run = { "nominal": !withPhase, "points": [] };
    var tacho = null;
    if (withPhase) {
        tacho = velkor.analog_inputs[0];
        run.freq = frequencyMeasure(tacho);
    }

    var chains = [];
    for (var i = 0; i < inputs.length; ++i)
        chains.push(buildChains(velkor.analog_inputs[inputs[i]]));

    var velocitySensor = velkor.options.start_vibr_sign == 1;
    var upperFrequency = velocitySensor ? 1000 : 300;
    for (i = 0; i < chains.length; ++i) {
        var chain = velocitySensor ? chains[i].velocity : chains[i].displacement;
        run.points.push({ "name": i == 0 ? "A" : "B", "chain": chain, "rms": rmsMeasure(chain) });
    }
    for (i = 0; i < run.points.length; ++i) {
        var point = run.points[i];
        point.spectrum = amplitudeSpectrum(point.chain, upperFrequency);
        if (withPhase)
            point.phase = phaseSpectrum(point.chain, tacho, upperFrequency);
    }
    if (!withPhase)
        run.nominalFrequency = velkor.options.start_speed / 60;

    run.interval = run.points[0].spectrum.acq_time + 0.1;
    velkor.diagnostic.interval = run.interval;
    velkor.log.info("velkor.diagnostic.interval", run.interval);

    // Live readings once a second while the averages come in.
    velkor.diagnostic.progress = 1;
    return run;
}

// The rotation frequency of the run in Hz: measured from the tachometer, or the nominal one
// (start_speed / 60).
function runFrequency(run) {
    return run.nominal ? run.nominalFrequency : run.freq.value;
}

// The 1x reading of a point of the run at the given frequency: `f1` the harmonic (its `ampl`, and
// in the phase methods `ampl_u` and the tracker's separation), `f1Phase` the phase harmonic in
// the phase methods, `rms` the RMS value and `spectrum` the amplitude spectrum.
function readPoint(run, index, frequency) {
    var point = run.points[index];
    var reading = { "spectrum": point.spectrum };
    if (run.nominal) {
        reading.f1 = amplitudeAt(point.spectrum, frequency, 3, "F1v (гарм. ряд част. вращ.)");
    } else if (run.points.length == 1) {
        reading.f1 = amplitudeAt(point.spectrum, frequency, 1, "F1 (гарм. ряд част. вращ.)");
        reading.f1Phase = phaseAt(point.phase, frequency, "F1_phase (гарм. ряд част. вращ.)");
    } else {
        var where = " (гарм. ряд част. вращ. точки " + point.name + ")";
        reading.f1 = amplitudeAt(point.spectrum, frequency, 1, "F1_" + point.name + where);
        reading.f1Phase = phaseAt(point.phase, frequency, "F1_" + point.name + "_phase" + where);
    }
    reading.rms = point.rms.value;
    return reading;
}

// The run so far, for the operator: device time, the time the run takes, the rotation frequency
// (the nominal one marked so) and per point the 1x of the averages so far (none before the
// first).
function sendProgress(run) {
    var frequency = runFrequency(run);
    var report = {
        "time": velkor.diagnostic.time,
        "duration": run.interval,
        "frequency": frequency
    };
    if (run.nominal)
        report.nominal = true;
    report.points = [];
    for (var i = 0; i < run.points.length; ++i)
        report.points.push(livePoint(run, run.points[i], frequency));
    velkor.sendData({ "measurement_progress": report });
}

function livePoint(run, point, frequency) {
    var live = { "name": point.name };
    if (frequency > 0 && point.spectrum.blocks > 0)
        live.amplitude = amplitudeAt(point.spectrum, frequency, 1,
                                     run.nominal ? "F1v" : "F1 " + point.name).ampl;
    if (!run.nominal && frequency > 0 && point.phase.blocks > 0)
        live.phase = phaseAt(point.phase, frequency, "F1_phase " + point.name).ampl;
    return live;
}

// The amplitude spectrum as it is stored with the run: its line spacing, the rotation frequency
// its harmonics are marked at, and the lines from 0 Hz.
function spectrumRecord(spectrum, frequency) {
    return { "df": spectrum.resolution, "rotation": frequency, "amplitude": spectrum.data };
}

// Building blocks of the processing chain and of the readings.

function bandPass(src, order, centre, width) {
    var filter = velkor.add_filter_iir(src);
    filter.kind = velkor.filter_iir.butterworth;
    filter.type = velkor.filter_iir.bandpass;
    filter.order = order;
    filter.frequency = centre;
    filter.width = width;
    return filter;
}

// Velocity from an acceleration sensor (band-pass 2 to 1000 Hz, the spectrum's range, then one
// integration) and displacement from a displacement sensor (band-pass 2 to 300 Hz only);
// start_vibr_sign picks one of them.
function buildChains(src) {
    var velocity = velkor.add_intg(bandPass(src, 6, 501, 998));
    velocity.taps = 1;
    return { "velocity": velocity, "displacement": bandPass(src, 4, 151, 298) };
}

function rmsMeasure(src) {
    var rms = velkor.add_value_rms(src);
    rms.time = 1;
    rms.avg_cnt = 3;
    return rms;
}

function amplitudeSpectrum(src, frequency) {
    return velkor.create_ausp({
        "src": src,
        "frequency": frequency,
        "resolution": 0.5,
        "average": 3,
        "overlap": 0,
        "window": velkor.spec.rectangular,
        "view": velkor.spec.unit
    });
}

function phaseSpectrum(src, tacho, frequency) {
    return velkor.create_pfc({
        "src0": src,
        "src1": tacho,
        "frequency": frequency,
        "resolution": 0.5,
        "average": 3,
        "overlap": 0,
        "window": velkor.spec.rectangular,
        "view": velkor.phase.deg,
        "range": velkor.phase.positive,
        "is_single": false
    });
}

function frequencyMeasure(tacho) {
    var freq = velkor.add_value_freq(tacho);
    freq.time = 1;
    freq.avg_cnt = 3;
    freq.dc = velkor.options.start_tacho;
    return freq;
}

// Spread of the frequency readings relative to their mean, percent.
function instability(freq) {
    var values = freq.values;
    var max = values[0];
    var min = values[0];
    for (var i = 1; i < values.length; ++i) {
        max = Math.max(max, values[i]);
        min = Math.min(min, values[i]);
    }
    return (max - min) / freq.value * 100;
}

// The first harmonic of a row of `count` harmonics at the given frequency: its amplitude `ampl`,
// its frequency `freq` (the peak's within the tolerance of 1 Hz, without a tachometer) and its
// standard uncertainty `ampl_u`: from the order tracker, with its separation, or without one from
// the scatter of its line between the averaged blocks.
function amplitudeAt(spectrum, frequency, count, name) {
    var tools = velkor.create_spec_tools({
        "data": spectrum,
        "df": spectrum.resolution,
        "base": { "factor": 100, "visible": true, "color": 0x00ff00 },
        "peaks": { "color": 0xff0000, "visible": true, "level": 0.000001 },
        "harms": { "tolerance": 1 }
    });
    var row = tools.harms.add(frequency, count, 0x0000ff, 1);
    row.name = name;
    return tools.to_json().harms.rows[0].harms[0];
}

// The phase spectrum at the given frequency: `ampl` the phase (degrees) and `ampl_u` its standard
// uncertainty.
function phaseAt(spectrum, frequency, name) {
    var tools = velkor.create_spec_tools({
        "data": spectrum,
        "df": spectrum.resolution,
        "base": { "factor": 100, "visible": false, "color": 0x0000ff },
        "peaks": { "color": 0xff0000, "visible": false, "level": 0.000001 },
        "harms": { "tolerance": 0 }
    });
    var row = tools.harms.add(frequency, 1, 0x00ff00, 1);
    row.name = name;
    return tools.to_json().harms.rows[0].harms[0];
}

// Whether the rotor needs balancing: the rotation harmonic must carry at least 40 % of the RMS,
// and that share must reach the threshold.
function needsBalancing(f1, rms, threshold) {
    return f1 >= 0.4 * rms && 0.4 * rms >= threshold;
}

// A reading's standard uncertainty, null when none could be computed (then the run is not stored
// without the operator's word).
function uncertainty(harmonic) {
    return typeof harmonic.ampl_u === "number" && isFinite(harmonic.ampl_u) ? harmonic.ampl_u : null;
}

// The frequency of a harmonic's peak, 0 unless the peak line is at least four times the median
// of the lines within 10 Hz beside it: a 1x lost in the noise (a well balanced rotor) tells no
// speed. The speed of a run without a tachometer.
function peakFrequency(spectrum, harmonic) {
    var df = spectrum.resolution;
    var lines = spectrum.data;
    if (!harmonic.found || !(harmonic.freq > 0) || !(df > 0))
        return 0;
    var k = Math.round(harmonic.freq / df);
    var span = Math.round(10 / df);
    var around = [];
    for (var i = Math.max(0, k - span); i <= Math.min(lines.length - 1, k + span); ++i) {
        if (Math.abs(i - k) > 2)
            around.push(lines[i]);
    }
    if (around.length === 0 || k >= lines.length)
        return 0;
    around.sort(function (a, b) { return a - b; });
    var median = around[Math.floor(around.length / 2)];
    // The frequency sits between the peak line and its larger neighbour by their ratio, so noise
    // of the level around it on that neighbour moves it by about df · median / peak: told only
    // where that stays within 0.25 % of the speed (a weak 1x at low speed, such as a balanced
    // rotor's, tells none rather than a speed a line's fraction off).
    if (!(lines[k] > 0) || df * median / lines[k] > 0.0025 * harmonic.freq)
        return 0;
    return lines[k] >= 4 * median ? harmonic.freq : 0;
}

// Whether the tracker separated the reading's harmonic from the tones beside it, and if not, the
// capture that would, for the controller's run checks.
function separation(reading, harmonic) {
    var s = { "reading": reading, "separable": harmonic.separable !== false, "frequency": harmonic.freq,
              "judged": typeof harmonic.separable === "boolean" };
    if (typeof harmonic.capture_needed_s === "number")
        s.capture_needed_s = harmonic.capture_needed_s;
    if (typeof harmonic.interference_hz === "number")
        s.interference_hz = harmonic.interference_hz;
    if (typeof harmonic.apart_hz === "number")
        s.apart_hz = harmonic.apart_hz;
    if (harmonic.coincident === true)
        s.coincident = true;
    return s;
}
