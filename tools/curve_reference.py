#!/usr/bin/python3
"""Writes tests/data/curve_golden.json: response curves of a few channels,
computed independently of the program with scipy's analog frequency response
of the same sections (peaking equaliser bands, second-order crossover
sections). Run once with Debian's python3 and python3-scipy; the output is
committed and read by tests/tst_curvemath.cpp.
"""
import json
import math
import os

import numpy as np
from scipy import signal

# Section Q values per filter type (1 ButterWorth, 2 Bessel, 3 Linkwitz) and
# slope (1 -12, 2 -18, 3 -24, 4 -36 dB/Oct); every entry is one section.
Q_TABLE = {
    1: {1: [0.707], 2: [0.906, 0.5], 3: [1.336, 0.9, 0.5], 4: [2.536, 0.9, 0.601, 0.51]},
    2: {1: [0.577], 2: [0.577] * 2, 3: [0.577] * 3, 4: [0.577] * 4},
    3: {1: [0.5], 2: [0.607, 0.507], 3: [0.7412, 0.606, 0.5412], 4: [0.5412, 1.306, 0.5412, 1.306]},
}
MIN_Q = 0.3  # the display never uses a smaller Q (a Q byte of 0 would divide by zero)
STEPS = range(8, 253)


def code_to_hz(c):
    if c <= 130:
        return c + 20
    if c <= 305:
        return 2 * c - 110
    if c <= 605:
        return 3 * c - 415
    if c <= 1255:
        return 4 * c - 1020
    return 10 * c - 8550


def grid(c):
    f = 15.625 * 2 ** (c // 24) * 2 ** ((c % 24) / 24)
    return min(f, 20000.0)


def db(h):
    return 20 * np.log10(np.abs(h))


def peaking(freqs, f0, q, gain_db):
    a = 10 ** (gain_db / 40)
    q = max(q, MIN_Q)
    _, h = signal.freqs([1, a / q, 1], [1, 1 / (a * q), 1], worN=freqs / f0)
    return db(h)


def section(freqs, fc, q, highpass):
    num = [1, 0, 0] if highpass else [0, 0, 1]
    _, h = signal.freqs(num, [1, 1 / q, 1], worN=freqs / fc)
    return db(h)


def crossover(freqs, code, ftype, slope, highpass):
    out = np.zeros_like(freqs)
    if slope == 0:
        return out
    for q in Q_TABLE[ftype][slope]:
        out += section(freqs, code_to_hz(code), q, highpass)
    return out


def channel(name, band_count, bands, lcut, hcut, keep_bands=False):
    """bands: list of (freqCode, gainByte, qByte, passByte); lcut/hcut: (freqCode, type, slope)."""
    freqs = np.array([grid(c) for c in STEPS])
    total = np.zeros_like(freqs)
    per_band = {}
    for i, (fc, g, q, p) in enumerate(bands[:band_count]):
        if p != 0:
            continue
        b = peaking(freqs, code_to_hz(fc), q / 10, (g - 120) / 10)
        if keep_bands:
            per_band[str(i)] = b.tolist()
        total += b
    total += crossover(freqs, *lcut, True)
    total += crossover(freqs, *hcut, False)
    return {
        "name": name,
        "bandCount": band_count,
        "bands": [list(b) for b in bands],
        "lcut": list(lcut),
        "hcut": list(hcut),
        "total": total.tolist(),
        "bandDb": per_band,  # only for the channels that keep them
    }


def flat_bands(n):
    # Start-up band centres, 0 dB, Q 0.3, not bypassed.
    hz = [20, 25, 31, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600,
          2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000]
    code = lambda h: max(c for c in range(2856) if code_to_hz(c) <= h)
    return [[code(h), 120, 3, 0] for h in hz[:n]]


def main():
    chans = []

    # Peaking bands of every kind: boosts and cuts, narrow and wide, bypassed
    # bands, a Q byte of 0, bands at the ends of the range.
    bands = flat_bands(31)
    edits = {
        0: (0, 240, 10, 0),        # 20 Hz +12 dB Q 1
        3: (30, 60, 43, 0),        # 50 Hz -6 dB
        7: (150, 180, 150, 0),     # 190 Hz +6 dB Q 15
        10: (250, 0, 3, 0),        # 390 Hz -12 dB Q 0.3
        14: (472, 85, 43, 0),      # 1001 Hz -3.5 dB Q 4.3
        17: (500, 200, 20, 127),   # bypassed: adds nothing
        20: (900, 135, 0, 0),      # Q byte 0: shown with Q 0.3
        24: (1600, 95, 71, 0),
        28: (2300, 160, 7, 0),
        30: (2855, 30, 25, 0),     # 20000 Hz -9 dB
    }
    for i, b in edits.items():
        bands[i] = list(b)
    chans.append(channel("peaking31", 31, bands, (0, 3, 0), (2855, 3, 0), True))

    bands15 = flat_bands(15)
    bands15[2] = [11, 180, 30, 0]
    bands15[9] = [140, 66, 12, 0]
    bands15[12] = [300, 175, 55, 127]
    chans.append(channel("peaking15", 15, bands15, (0, 3, 0), (80, 3, 0), True))

    # Every filter type and slope, for the high-pass and the low-pass alike.
    for k in range(12):
        ht, hs = k // 4 + 1, k % 4 + 1
        lt, ls = (k // 4 + 1) % 3 + 1, (k % 4 + 2) % 4 + 1
        b = flat_bands(15)
        b[5] = [60 + 20 * k, 120 + 5 * k - 30, 5 + 7 * k, 0]
        chans.append(channel("xover%02d_hp%d%d_lp%d%d" % (k, ht, hs, lt, ls), 15, b,
                             (30 + 37 * k, ht, hs), (1300 + 100 * k, lt, ls)))

    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "curve_golden.json")
    with open(out, "w") as f:
        json.dump({"steps": [STEPS.start, STEPS.stop - 1], "freqs": [grid(c) for c in STEPS], "channels": chans}, f, indent=None)
        f.write("\n")
    print("wrote", os.path.normpath(out), len(chans), "channels")


if __name__ == "__main__":
    main()
