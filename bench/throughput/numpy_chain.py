#!/usr/bin/python3
"""The two-plane measurement chains in NumPy/SciPy, for comparison with our processing.

Usage: numpy_chain.py SAMPLES FS BLOCK REPEATS
SAMPLES holds float64 tachometer, point A and point B one after the other. The chains are the
same as bench_throughput's: rotation frequency from the tachometer's rising crossings; per point
a velocity chain (band-pass 2..1000 Hz order 6, leaky trapezoidal integration) and a
displacement chain (band-pass 2..300 Hz order 4); on the velocity chain the RMS (1 s, 3),
amplitude spectrum and phase spectrum against the tachometer marks (0.5 Hz, 3 blocks,
rectangular window), with the filter's response taken out. Processed once in blocks as a device
delivers them (state carried between blocks) and once on the whole signal at a time; prints the
best times of REPEATS runs and the 1x readings as JSON.
"""
import json
import math
import sys
import time

import numpy as np
from scipy import signal

LEAK_HZ = 0.05
UPPER = 1000.0
DF = 0.5
AVERAGE = 3
MAX_SEGMENTS = 32


def band(order, centre, width, fs):
    return signal.butter(order, [centre - width / 2, centre + width / 2], "bandpass", fs=fs,
                         output="sos")


class Response:
    """Filter and integrator response relative to ideal integration."""

    def __init__(self, sos, fs):
        self.sos, self.fs = sos, fs
        self.leak = math.exp(-2 * math.pi * LEAK_HZ / fs)

    def __call__(self, hz):
        hz = np.atleast_1d(np.asarray(hz, float))
        _, h = signal.sosfreqz(self.sos, hz, fs=self.fs)
        z1 = np.exp(-2j * np.pi * hz / self.fs)
        stage = (0.5 / self.fs) * (1 + z1) / (1 - self.leak * z1)
        return h * stage * (2j * np.pi * hz)


class Marks:
    """Tachometer pulse centres (midway between rising and falling crossings of mid-swing)."""

    def __init__(self):
        self.prev = None
        self.low = math.inf
        self.high = -math.inf
        self.rise = None
        self.offset = 0
        self.marks = []
        self.rising = []

    def feed(self, x):
        self.low = min(self.low, float(x.min()))
        self.high = max(self.high, float(x.max()))
        level = 0.5 * (self.low + self.high)
        y = x if self.prev is None else np.concatenate(([self.prev], x))
        base = self.offset - (0 if self.prev is None else 1)
        a, b = y[:-1], y[1:]
        up = np.flatnonzero((a < level) & (b >= level))
        down = np.flatnonzero((a >= level) & (b < level))
        tu = base + up + (level - a[up]) / (b[up] - a[up])
        td = base + down + (a[down] - level) / (a[down] - b[down])
        self.rising.extend(tu.tolist())
        events = sorted([(t, 1) for t in tu] + [(t, 0) for t in td])
        for t, is_up in events:
            if is_up:
                self.rise = t
            elif self.rise is not None:
                self.marks.append(0.5 * (self.rise + t))
                self.rise = None
        self.prev = float(x[-1])
        self.offset += len(x)


def frequency_readings(rising, fs, window, total):
    """Readings at the end of each window: periods since the last counted crossing."""
    rising = np.asarray(rising)
    readings = []
    reference = None
    for end in range(window, total + 1, window):
        inside = rising[(rising >= end - window - 1) & (rising < end - 1)]
        if reference is not None:
            inside = inside[inside > reference]
        if len(inside) == 0:
            continue
        if reference is not None:
            readings.append(len(inside) * fs / (inside[-1] - reference))
        elif len(inside) >= 2:
            readings.append((len(inside) - 1) * fs / (inside[-1] - inside[0]))
        reference = inside[-1]
    return readings


def reference_spectra(marks, start, n, lines, fs):
    """Spectra of exp(j h theta) at +q and -q, h the harmonic nearest each line."""
    marks = np.asarray(marks)
    before = marks[marks < start]
    inside = marks[(marks >= start) & (marks < start + n)]
    knots_all = np.concatenate((before[-1:], inside))
    if len(knots_all) < 2:
        return None
    freq = (len(knots_all) - 1) * fs / (knots_all[-1] - knots_all[0])
    step = -(-(len(knots_all) - 1) // MAX_SEGMENTS)
    idx = list(range(0, len(knots_all), step))
    if idx[-1] != len(knots_all) - 1:
        idx.append(len(knots_all) - 1)
    pos = knots_all[idx] - start
    rates = 2 * np.pi * np.diff(idx) / np.diff(knots_all[idx])
    segs = [(0.0, pos[0], pos[0], rates[0])]
    segs += [(pos[k], pos[k + 1], pos[k], rates[k]) for k in range(len(rates))]
    segs.append((pos[-1], float(n), pos[-1], rates[-1]))
    q = np.arange(lines)
    h = np.maximum(1, np.rint(q * DF / freq))
    w = 2 * np.pi / n
    plus = np.zeros(lines, complex)
    minus = np.zeros(lines, complex)
    for lo, hi, anchor, rate in segs:
        a = max(0, math.ceil(lo))
        b = min(n - 1, math.ceil(hi) - 1)
        if a > b:
            continue
        length = b - a + 1
        for out, sign in ((plus, 1), (minus, -1)):
            delta = h * rate - sign * w * q
            u = np.exp(1j * delta)
            den = 1 - u
            small = np.abs(den) < 1e-6
            g = np.where(small, length, (1 - np.exp(1j * delta * length)) / np.where(small, 1, den))
            out += np.exp(1j * (delta * a - h * rate * anchor)) * g
    return plus, minus, h, freq


def corrected_amplitude(s, line, spread=8):
    a = s[line]
    left = s[line - 1] if line > 0 else -1
    right = s[line + 1] if line + 1 < len(s) else -1
    b = max(left, right)
    side = 1 if right >= left else -1
    d = b / (a + b) if b > 0 else 0.0
    pos = line + side * d
    lo = line
    while lo > 0 and line - lo < spread and s[lo - 1] < s[lo]:
        lo -= 1
    hi = line
    while hi < len(s) - 1 and hi - line < spread and s[hi + 1] < s[hi]:
        hi += 1
    m = np.arange(lo, hi + 1)
    return math.sqrt(np.sum(s[m] ** 2) / np.sum(np.sinc(m - pos) ** 2))


class Point:
    def __init__(self, fs):
        self.fs = fs
        self.vsos = band(6, 501, 998, fs)
        self.dsos = band(4, 151, 298, fs)
        self.vz = np.zeros((self.vsos.shape[0], 2))
        self.dz = np.zeros((self.dsos.shape[0], 2))
        leak = math.exp(-2 * math.pi * LEAK_HZ / fs)
        self.ib, self.ia = [0.5 / fs, 0.5 / fs], [1.0, -leak]
        self.iz = np.zeros(1)
        self.response = Response(self.vsos, fs)
        self.n = int(round(fs / DF))
        self.lines = int(UPPER / DF) + 1
        self.window = int(round(fs))
        self.rms_sum, self.rms_fill, self.rms_values = 0.0, 0, []
        self.buf = np.empty(self.n)
        self.fill = 0
        self.start = 0
        self.powers, self.normals = [], []

    def filters(self, x):
        v, self.vz = signal.sosfilt(self.vsos, x, zi=self.vz)
        v, self.iz = signal.lfilter(self.ib, self.ia, v, zi=self.iz)
        d, self.dz = signal.sosfilt(self.dsos, x, zi=self.dz)
        return v, d

    def rms(self, v):
        i = 0
        while i < len(v):
            take = min(len(v) - i, self.window - self.rms_fill)
            seg = v[i:i + take]
            self.rms_sum += float(np.dot(seg, seg))
            self.rms_fill += take
            i += take
            if self.rms_fill == self.window:
                self.rms_values = (self.rms_values + [math.sqrt(self.rms_sum / self.window)])[-3:]
                self.rms_sum, self.rms_fill = 0.0, 0

    def spectra(self, v, marks):
        i = 0
        while i < len(v):
            take = min(len(v) - i, self.n - self.fill)
            self.buf[self.fill:self.fill + take] = v[i:i + take]
            self.fill += take
            i += take
            if self.fill == self.n:
                self.block(self.buf, marks)
                self.fill = 0

    def block(self, x, marks):
        X = np.fft.rfft(x)[:self.lines]
        self.powers = (self.powers + [np.abs(X) ** 2])[-AVERAGE:]
        ref = reference_spectra(marks.marks, self.start, self.n, self.lines, self.fs)
        self.start += self.n
        if ref is None:
            return
        plus, minus, h, freq = ref
        rc = 0.5 * (plus + np.conj(minus))
        rs = -0.5j * (plus - np.conj(minus))
        row = np.stack([np.abs(rc) ** 2, (rc * np.conj(rs)).real, np.abs(rs) ** 2,
                        (rc * np.conj(X)).real, (rs * np.conj(X)).real])
        self.normals = (self.normals + [(row, h, freq)])[-AVERAGE:]

    def result(self, f):
        scale = np.full(self.lines, math.sqrt(2) / self.n)
        gain = np.abs(self.response(np.arange(self.lines) * DF))
        amp = np.sqrt(np.mean(self.powers, axis=0)) * scale / np.maximum(gain, 1 / math.sqrt(2))
        k = int(round(f / DF))
        window = range(max(0, k - 2), k + 3)
        line = max(window, key=lambda i: amp[i])
        s = sum(r for r, _, _ in self.normals)
        h = self.normals[-1][1]
        mean_f = np.mean([fr for _, _, fr in self.normals])
        det = s[0] * s[2] - s[1] ** 2
        a = (s[2] * s[3] - s[1] * s[4]) / det
        b = (s[0] * s[4] - s[1] * s[3]) / det
        z = (a - 1j * b) / self.response(h * mean_f)
        phase = np.degrees(-np.angle(z)) % 360
        return corrected_amplitude(amp, line), float(phase[k]), self.rms_values


def streaming(data, fs, block):
    total = data.shape[1]
    marks = Marks()
    points = [Point(fs), Point(fs)]
    for at in range(0, total, block):
        t = data[0, at:at + block]
        marks.feed(t)
        for i, p in enumerate(points):
            v, _ = p.filters(data[1 + i, at:at + block])
            p.rms(v)
            p.spectra(v, marks)
    return marks, points


def batch(data, fs):
    total = data.shape[1]
    marks = Marks()
    marks.feed(data[0])
    points = [Point(fs), Point(fs)]
    for i, p in enumerate(points):
        v, _ = p.filters(data[1 + i])
        windows = v[: total // p.window * p.window].reshape(-1, p.window)
        p.rms_values = list(np.sqrt(np.mean(windows ** 2, axis=1))[-3:])
        blocks = v[: total // p.n * p.n].reshape(-1, p.n)
        spectra = np.fft.rfft(blocks, axis=1)[:, :p.lines]
        p.powers = list(np.abs(spectra[-AVERAGE:]) ** 2)
        for k in range(len(blocks)):
            p.start = k * p.n
            ref = reference_spectra(marks.marks, p.start, p.n, p.lines, fs)
            if ref is None:
                continue
            plus, minus, h, freq = ref
            X = spectra[k]
            rc = 0.5 * (plus + np.conj(minus))
            rs = -0.5j * (plus - np.conj(minus))
            row = np.stack([np.abs(rc) ** 2, (rc * np.conj(rs)).real, np.abs(rs) ** 2,
                            (rc * np.conj(X)).real, (rs * np.conj(X)).real])
            p.normals = (p.normals + [(row, h, freq)])[-AVERAGE:]
    return marks, points


def main():
    path, fs, block, repeats = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    data = np.fromfile(path, dtype="<f8").reshape(3, -1)
    total = data.shape[1]
    best_stream = best_batch = math.inf
    for _ in range(repeats):
        t0 = time.perf_counter()
        marks, points = streaming(data, fs, block)
        freq = frequency_readings(marks.rising, fs, int(round(fs)), total)[-3:]
        t1 = time.perf_counter()
        best_stream = min(best_stream, t1 - t0)
        t0 = time.perf_counter()
        batch(data, fs)
        frequency_readings(marks.rising, fs, int(round(fs)), total)
        t1 = time.perf_counter()
        best_batch = min(best_batch, t1 - t0)
    f = float(np.mean(freq))
    amp_a, phase_a, rms_a = points[0].result(f)
    amp_b, phase_b, rms_b = points[1].result(f)
    json.dump({"seconds_streaming": best_stream, "seconds_batch": best_batch, "freq": f,
               "amp_a": amp_a, "phase_a": phase_a, "amp_b": amp_b, "phase_b": phase_b,
               "rms_a": rms_a[-1], "rms_b": rms_b[-1]}, sys.stdout)


if __name__ == "__main__":
    main()
