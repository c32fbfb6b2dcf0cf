#!/usr/bin/python3
"""Writes the reference Butterworth sections that tst_dsp_filter compares our design with.

Run from the repository root: tools/gen_butter_sos.py > tests/acquisition/data/butter_sos.json
Needs NumPy and SciPy (Debian: python3-numpy, python3-scipy); the tests only read the output.
"""
import json
import sys

import scipy
from scipy import signal

# (name, type, order, edges in Hz, sample rate); band cases of the measurement chains first.
CASES = [
    ("velocity 502/1000", "bandpass", 6, [2.0, 1002.0], 25600.0),
    ("velocity 501/998", "bandpass", 6, [2.0, 1000.0], 25600.0),
    ("displacement 151/298", "bandpass", 4, [2.0, 300.0], 25600.0),
    ("narrow order 2", "bandpass", 2, [45.0, 55.0], 25600.0),
    ("odd order wide", "bandpass", 3, [2.0, 1000.0], 25600.0),
    ("odd order narrow", "bandpass", 5, [900.0, 1100.0], 25600.0),
    ("order 1", "bandpass", 1, [10.0, 20.0], 1000.0),
    ("order 8 near nyquist", "bandpass", 8, [5000.0, 11000.0], 25600.0),
    ("low-pass order 1", "lowpass", 1, [100.0], 25600.0),
    ("low-pass order 5", "lowpass", 5, [1000.0], 25600.0),
    ("low-pass order 6", "lowpass", 6, [300.0], 25600.0),
    ("high-pass order 3", "highpass", 3, [2.0], 25600.0),
    ("high-pass order 4", "highpass", 4, [10.0], 48000.0),
]


def main():
    filters = []
    for name, btype, order, edges, fs in CASES:
        wn = edges if btype == "bandpass" else edges[0]
        sos = signal.butter(order, wn, btype, fs=fs, output="sos")
        freqs = [f for f in (1.0, 10.0, 50.0, 200.0, 1000.0, 5000.0) if f < fs / 2]
        _, h = signal.sosfreqz(sos, freqs, fs=fs)
        filters.append({
            "name": name,
            "type": btype,
            "order": order,
            "edges": edges,
            "fs": fs,
            "sos": [[float(v) for v in row] for row in sos],
            "response": [[f, float(v.real), float(v.imag)] for f, v in zip(freqs, h)],
        })
    # One filter per block, one section or response point per line.
    out = sys.stdout
    out.write('{"generator": %s,\n "filters": [\n' % json.dumps("scipy " + scipy.__version__))
    for i, f in enumerate(filters):
        out.write('  {"name": %s, "type": %s, "order": %d, "edges": %s, "fs": %r,\n'
                  % (json.dumps(f["name"]), json.dumps(f["type"]), f["order"],
                     json.dumps(f["edges"]), f["fs"]))
        out.write('   "sos": [\n    ' + ',\n    '.join(json.dumps(r) for r in f["sos"]) + '],\n')
        out.write('   "response": [\n    ' + ',\n    '.join(json.dumps(r) for r in f["response"])
                  + ']}' + (',' if i + 1 < len(filters) else '') + '\n')
    out.write(' ]}\n')


if __name__ == "__main__":
    main()
