#!/usr/bin/env python3
"""A small synthesiser for the game's music and sound effects.

usage: synth.py <assets folder> [music|effects|all]

The three tracks are rendered circularly: every note, echo and reverb tail that
runs past the end of the loop is folded back onto its start, so the loop point
has no click and no gap. Tracks are levelled to -16 LUFS (ITU-R BS.1770
K-weighting and gating, measured here) and encoded with oggenc at a fixed
serial number; effects peak below -1 dBFS and are encoded with lame, which
stamps no date. Every random choice comes from a fixed seed.
"""
import math
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

import scores

SR = 44100
TAU = 2 * math.pi


# --- pitch ----------------------------------------------------------------------
NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """'C4' = 60, 'F#5', 'Bb3'."""
    n = NOTE_INDEX[name[0]]
    i = 1
    while i < len(name) and name[i] in "#b":
        n += 1 if name[i] == "#" else -1
        i += 1
    return n + 12 * (int(name[i:]) + 1)


def hz(m):
    return 440.0 * 2 ** ((m - 69) / 12)


# --- oscillators -------------------------------------------------------------------
TABLE = 4096
_tables = {}


def wavetable(shape, f0, bright):
    """One band-limited cycle: harmonics up to Nyquist, rolled off by bright."""
    nmax = max(1, int(min(SR / 2 / f0, 80)))
    key = (shape, nmax, round(bright, 3))
    if key in _tables:
        return _tables[key]
    ph = np.arange(TABLE) / TABLE * TAU
    w = np.zeros(TABLE)
    for n in range(1, nmax + 1):
        if shape == "saw":
            a = 1.0 / n
        elif shape == "square":
            a = 1.0 / n if n % 2 else 0.0
        elif shape == "tri":
            a = (1.0 / (n * n)) * (1 if (n // 2) % 2 == 0 else -1) if n % 2 else 0.0
        elif shape == "organ":
            a = {1: 1.0, 2: 0.5, 3: 0.3, 4: 0.25, 6: 0.12, 8: 0.1}.get(n, 0.0)
        else:
            a = 1.0 if n == 1 else 0.0
        if a:
            w += a * math.exp(-(n - 1) / bright) * np.sin(n * ph)
    w /= np.max(np.abs(w)) or 1
    _tables[key] = w
    return w


def osc(shape, freq, n, bright=40.0, phase0=0.0, vib=0.0, vib_rate=5.5, vib_delay=0.15):
    t = np.arange(n) / SR
    f = np.full(n, freq)
    if vib:
        depth = vib * np.clip((t - vib_delay) / 0.25, 0, 1)
        f = f * (1 + depth * np.sin(TAU * vib_rate * t))
    ph = (phase0 + np.cumsum(f) / SR) % 1.0
    tab = wavetable(shape, freq, bright)
    x = ph * TABLE
    i = x.astype(np.int64)
    fr = x - i
    return tab[i % TABLE] * (1 - fr) + tab[(i + 1) % TABLE] * fr


def env(n, a=0.005, d=0.1, s=0.7, r=0.1, gate=None):
    """ADSR over n samples; the gate closes at `gate` samples (default n - release)."""
    t = np.arange(n) / SR
    g = (n / SR - r) if gate is None else gate / SR
    e = np.where(t < a, t / max(a, 1e-6), s + (1 - s) * np.exp(-(t - a) / max(d, 1e-6)))
    rel = np.clip(1 - (t - g) / max(r, 1e-6), 0, 1)
    return e * np.where(t > g, rel, 1.0)


def expdecay(n, tau):
    return np.exp(-np.arange(n) / SR / tau)


def spectral(x, lo=None, hi=None, tilt=0.0):
    """Brick-ish band filter with soft edges, in the frequency domain."""
    X = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / SR)
    m = np.ones_like(f)
    if lo:
        m *= 1 / (1 + (lo / np.maximum(f, 1)) ** 4)
    if hi:
        m *= 1 / (1 + (f / hi) ** 4)
    if tilt:
        m *= (np.maximum(f, 20) / 1000.0) ** tilt
    return np.fft.irfft(X * m, len(x))


def noise(n, rng):
    return rng.standard_normal(n)


# --- circular mixing -------------------------------------------------------------------

class Bus:
    """A stereo loop of fixed length; notes that run past the end wrap around."""

    def __init__(self, n):
        self.n = n
        self.x = np.zeros((2, n))

    def add(self, start, sig, gain=1.0, pan=0.0):
        start = int(start) % self.n
        l = math.cos((pan + 1) * math.pi / 4) * math.sqrt(2)
        r = math.sin((pan + 1) * math.pi / 4) * math.sqrt(2)
        k = 0
        while k < len(sig):
            s = (start + k) % self.n
            m = min(len(sig) - k, self.n - s)
            self.x[0, s:s + m] += sig[k:k + m] * gain * l
            self.x[1, s:s + m] += sig[k:k + m] * gain * r
            k += m


def circular_conv(x, ir):
    n = x.shape[-1]
    out = np.zeros_like(x)
    for ch in range(x.shape[0]):
        h = np.zeros(n)
        m = min(n, ir.shape[-1])
        h[:m] = ir[ch, :m]
        out[ch] = np.fft.irfft(np.fft.rfft(x[ch]) * np.fft.rfft(h), n)
    return out


def reverb_ir(seconds, rt60, seed, damp=5000.0, predelay=0.012):
    rng = np.random.default_rng(seed)
    n = int(seconds * SR)
    t = np.arange(n) / SR
    ir = np.zeros((2, n))
    for ch in range(2):
        z = rng.standard_normal(n) * np.exp(-6.91 * t / rt60)
        z = spectral(z, lo=200, hi=damp)
        z[: int(predelay * SR)] = 0
        ir[ch] = z / np.sqrt(np.sum(z * z))
    return ir


def echo(x, delay, fb, taps=4):
    out = np.zeros_like(x)
    for k in range(1, taps + 1):
        sh = np.roll(x, int(delay * k), axis=-1) * fb ** k
        if k % 2:
            sh = sh[::-1]  # ping-pong: alternate sides
        out += sh
    return out


# --- loudness (ITU-R BS.1770) -------------------------------------------------------------

def k_weight_response(f):
    """Magnitude of the K-weighting pre-filter and RLB high-pass at frequencies f."""
    def biquad(b, a, w):
        z = np.exp(-1j * w)
        return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)
    # coefficients derived for the sample rate (as in the standard's reference)
    fs = SR
    f0, G, Q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    K = math.tan(math.pi * f0 / fs)
    Vh = 10 ** (G / 20)
    Vb = Vh ** 0.4996667741545416
    a0 = 1 + K / Q + K * K
    b1 = [(Vh + Vb * K / Q + K * K) / a0, 2 * (K * K - Vh) / a0, (Vh - Vb * K / Q + K * K) / a0]
    a1 = [1.0, 2 * (K * K - 1) / a0, (1 - K / Q + K * K) / a0]
    f0, Q = 38.13547087602444, 0.5003270373238773
    K = math.tan(math.pi * f0 / fs)
    b2 = [1.0, -2.0, 1.0]
    a0 = 1 + K / Q + K * K
    a2 = [1.0, 2 * (K * K - 1) / a0, (1 - K / Q + K * K) / a0]
    w = TAU * f / fs
    return np.abs(biquad(b1, a1, w) * biquad(b2, a2, w))


def loudness(x):
    """Integrated loudness in LUFS of a stereo signal (2, n), gated."""
    n = x.shape[-1]
    f = np.fft.rfftfreq(n, 1 / SR)
    H = k_weight_response(f)
    y = np.array([np.fft.irfft(np.fft.rfft(ch) * H, n) for ch in x])
    blk, hop = int(0.4 * SR), int(0.1 * SR)
    c = np.cumsum(np.concatenate([np.zeros((2, 1)), y * y], axis=1), axis=1)
    starts = np.arange(0, n - blk + 1, hop)
    ms = (c[:, starts + blk] - c[:, starts]) / blk
    z = ms.sum(axis=0)
    lk = -0.691 + 10 * np.log10(np.maximum(z, 1e-12))
    z = z[lk > -70]
    if len(z) == 0:
        return -70.0
    rel = -0.691 + 10 * np.log10(z.mean()) - 10
    zz = z[(-0.691 + 10 * np.log10(z)) > rel]
    return -0.691 + 10 * math.log10(zz.mean())


def peak_db(x):
    return 20 * math.log10(np.max(np.abs(x)) + 1e-12)


def soft_limit(x, ceiling):
    """Leaves everything below 0.7 x ceiling alone and bends the rest under the ceiling."""
    t = 0.7 * ceiling
    a = np.abs(x)
    over = a > t
    y = a.copy()
    y[over] = t + (ceiling - t) * np.tanh((a[over] - t) / (ceiling - t))
    return np.sign(x) * y


def level_music(x, target=-16.0, ceiling_db=-1.5):
    ceiling = 10 ** (ceiling_db / 20)
    for _ in range(4):
        x = x * 10 ** ((target - loudness(x)) / 20)
        if np.max(np.abs(x)) <= ceiling:
            break
        x = soft_limit(x, ceiling)
    return x


# --- files -------------------------------------------------------------------------------

def write_wav(path, x):
    x = np.atleast_2d(x)
    pcm = np.clip(np.round(x.T * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(x.shape[0])
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def encode_ogg(x, dest, serial):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "t.wav")
        write_wav(wav, x)
        subprocess.run(["oggenc", "-Q", "-q", "3", "-s", str(serial), "-o", dest, wav], check=True)


def encode_mp3(x, dest):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "e.wav")
        write_wav(wav, x)
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "96", "-q", "2", wav, dest],
                       check=True)


# --- instruments -------------------------------------------------------------------------------

def inst_lead(f, n, style):
    if style == "square":
        x = 0.6 * osc("square", f, n, 22, vib=0.006) + 0.4 * osc("saw", f * 1.004, n, 16, vib=0.006)
        return x * env(n, 0.006, 0.15, 0.75, 0.06)
    if style == "brass":
        x = osc("saw", f, n, 15, vib=0.005) + 0.6 * osc("saw", f * 0.997, n, 11, 0.3, vib=0.005)
        sw = np.clip(np.arange(n) / (0.05 * SR), 0, 1)
        x = x * (0.6 + 0.4 * sw)
        return x * env(n, 0.03, 0.3, 0.8, 0.08) * 0.7
    # flute: soft sine with a little breath
    x = osc("tri", f, n, 4, vib=0.007, vib_rate=5.0, vib_delay=0.25)
    x += 0.18 * osc("sine", f * 2, n, vib=0.007, vib_rate=5.0, vib_delay=0.25)
    x += 0.08 * osc("sine", f * 3, n, vib=0.007, vib_rate=5.0, vib_delay=0.25)
    rng = np.random.default_rng(int(f * 10))
    breath = spectral(rng.standard_normal(n), lo=f * 2, hi=f * 6) * 0.04
    return (x + breath) * env(n, 0.06, 0.4, 0.85, 0.15)


def inst_pad(fs, n, bright=5.0):
    x = np.zeros(n)
    for f in fs:
        for d, ph in ((0.996, 0.1), (1.0, 0.5), (1.004, 0.8)):
            x += osc("saw", f * d, n, bright, ph)
    return x / (3 * len(fs)) * env(n, 0.35, 0.5, 0.85, 0.4)


def inst_organ(fs, n):
    x = sum(osc("organ", f, n, 20) for f in fs) / len(fs)
    return x * env(n, 0.01, 0.2, 0.8, 0.08)


def inst_pluck(f, n, bright=12.0, decay=0.25):
    x = osc("saw", f, n, bright) * 0.6 + osc("square", f * 2.001, n, bright / 2) * 0.2
    return x * expdecay(n, decay) * env(n, 0.002, 1, 1, 0.02)


def inst_keys(f, n, decay=1.2):
    t = np.arange(n) / SR
    x = np.zeros(n)
    for k, a in ((1, 1.0), (2, 0.5), (3, 0.3), (4, 0.2), (5, 0.12), (6, 0.07), (8, 0.04)):
        x += a * np.sin(TAU * f * k * 1.0006 ** k * t) * np.exp(-t * k / decay)
    return x * env(n, 0.003, 1, 1, 0.08) * 0.6


def inst_bass(f, n, style):
    if style == "sine":
        x = osc("sine", f, n) + 0.25 * osc("tri", f, n, 3)
        return x * env(n, 0.02, 0.3, 0.8, 0.12)
    x = osc("saw", f, n, 8) * 0.8 + osc("square", f, n, 4) * 0.3
    return np.tanh(1.6 * x) * env(n, 0.003, 0.12, 0.6, 0.03)


def inst_guitar(fs, n, mute):
    x = np.zeros(n)
    for f in fs:
        x += osc("saw", f, n, 25) + osc("saw", f * 1.006, n, 25, 0.4)
    x = np.tanh(2.5 * x / len(fs))
    x = spectral(x, lo=90, hi=3200 if mute else 5000)
    return x * (expdecay(n, 0.09) if mute else env(n, 0.004, 0.4, 0.7, 0.06))


# drums -----------------------------------------------------------------------------------------
_drum_cache = {}


def drum(kind):
    if kind in _drum_cache:
        return _drum_cache[kind]
    rng = np.random.default_rng(sum(map(ord, kind)))
    if kind == "kick":
        n = int(0.35 * SR)
        t = np.arange(n) / SR
        f = 45 + 110 * np.exp(-t / 0.03)
        x = np.sin(TAU * np.cumsum(f) / SR) * np.exp(-t / 0.12)
        x += 0.4 * spectral(noise(n, rng), lo=1500, hi=6000) * np.exp(-t / 0.004)
        x = np.tanh(1.5 * x)
    elif kind == "softkick":
        n = int(0.3 * SR)
        t = np.arange(n) / SR
        f = 48 + 50 * np.exp(-t / 0.04)
        x = np.sin(TAU * np.cumsum(f) / SR) * np.exp(-t / 0.14) * 0.8
    elif kind == "snare":
        n = int(0.3 * SR)
        t = np.arange(n) / SR
        x = spectral(noise(n, rng), lo=900, hi=7000) * np.exp(-t / 0.09) * 0.5
        x += np.sin(TAU * 185 * t) * np.exp(-t / 0.05) * 0.7
    elif kind == "clap":
        n = int(0.3 * SR)
        t = np.arange(n) / SR
        e = sum(np.exp(-np.maximum(t - d, 0) / 0.01) * (t >= d) for d in (0, 0.011, 0.022))
        x = spectral(noise(n, rng), lo=800, hi=4000) * (e * 0.4 + np.exp(-t / 0.12) * 0.3) * 0.8
    elif kind in ("hat", "ohat"):
        n = int((0.06 if kind == "hat" else 0.35) * SR)
        t = np.arange(n) / SR
        x = spectral(noise(n, rng), lo=7000) * np.exp(-t / (0.025 if kind == "hat" else 0.12)) * 0.5
    elif kind == "shaker":
        n = int(0.09 * SR)
        t = np.arange(n) / SR
        x = spectral(noise(n, rng), lo=5000, hi=12000) * np.sin(math.pi * t / t[-1]) ** 2 * 0.35
    elif kind == "crash":
        n = int(1.6 * SR)
        t = np.arange(n) / SR
        x = spectral(noise(n, rng), lo=3500) * np.exp(-t / 0.5) * 0.45
    elif kind.startswith("tom"):
        f0 = {"tom1": 190, "tom2": 140, "tom3": 100}[kind]
        n = int(0.4 * SR)
        t = np.arange(n) / SR
        f = f0 * (1 + 0.6 * np.exp(-t / 0.04))
        x = np.sin(TAU * np.cumsum(f) / SR) * np.exp(-t / 0.18)
        x += spectral(noise(n, rng), lo=300, hi=2500) * np.exp(-t / 0.02) * 0.3
    else:
        raise ValueError(kind)
    x[: int(0.001 * SR)] *= np.linspace(0, 1, int(0.001 * SR))  # no click at the attack
    _drum_cache[kind] = x
    return x


# --- rendering a track -------------------------------------------------------------------

def parse_line(s):
    """'E5:3 D5:1 r:4' -> [(midi or None, sixteenths), ...]"""
    out = []
    for tok in s.split():
        name, d = tok.split(":")
        out.append((None if name == "r" else midi(name), int(d)))
    return out


CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10), "sus4": (0, 5, 7),
                "maj7": (0, 4, 7, 11), "add9": (0, 4, 7, 14)}


def chord(name):
    """'Em' -> (root midi class, intervals, bass class); 'C/E' gives E in the bass."""
    bass = None
    if "/" in name:
        name, b = name.split("/")
        bass = midi(b + "0") % 12
    i = 2 if len(name) > 1 and name[1] in "#b" else 1
    root = midi(name[:i] + "0") % 12
    shape = CHORD_SHAPES[name[i:]]
    return root, shape, root if bass is None else bass


def voicing(name, low=55):
    """Close chord tones placed at or above `low`."""
    root, shape, _ = chord(name)
    r = low + (root - low) % 12
    notes = sorted((r + iv) for iv in shape)
    return [m - 12 if m > low + 14 else m for m in notes]


def render(song):
    step = song["step"]             # samples per sixteenth
    bars = song["bars"]             # list of (chord name, section name)
    n = len(bars) * 16 * step
    dry, wet, dly = Bus(n), Bus(n), Bus(n)
    rng = np.random.default_rng(song["seed"])

    def place(bus, bar, pos16, sig, gain, pan=0.0, swing=0.0):
        t = (bar * 16 + pos16) * step
        if pos16 % 2 == 1:
            t += int(swing * step)
        bus.add(t, sig, gain, pan)

    for bi, (ch, sec) in enumerate(bars):
        part = song["sections"][sec]
        root, shape, bass_pc = chord(ch)
        # pad / organ
        if part.get("pad"):
            vs = voicing(ch, part.get("pad_low", 55))
            for side, detune in ((-0.7, 0.998), (0.7, 1.002)):  # two voices spread wide
                sig = inst_pad([hz(m) * detune for m in vs], 16 * step + int(0.3 * SR), part.get("pad_bright", 5.0))
                place(dry, bi, 0, sig, part["pad"] * 0.7, side)
                place(wet, bi, 0, sig, part["pad"] * 0.55, side)
        # arpeggio
        if part.get("arp"):
            vs = voicing(ch, part.get("arp_low", 64))
            order = vs + [vs[0] + 12] + vs[1:][::-1]
            pat = part.get("arp_pattern", "0123")
            every = part.get("arp_every", 1)
            for k in range(0, 16, every):
                m = order[int(pat[(k // every) % len(pat)]) % len(order)]
                if part.get("arp_style") == "keys":
                    sig = inst_keys(hz(m), int(1.4 * SR))
                else:
                    sig = inst_pluck(hz(m), int(0.35 * SR), part.get("arp_bright", 10.0))
                pan = 0.35 * math.sin(k * 0.9)
                sig = sig * (1.15 if k % 4 == 0 else 0.92)  # lean on the beat
                place(dry, bi, k, sig, part["arp"], pan)
                place(dly, bi, k, sig, part["arp"] * 0.5, pan)
                place(wet, bi, k, sig, part["arp"] * 0.4, pan)
        # guitar power chords
        if part.get("gtr"):
            base = 40 + (root - 40) % 12
            fs = [hz(base), hz(base + 7), hz(base + 12)]
            for k, c in enumerate(part["gtr_pattern"]):
                if c == ".":
                    continue
                ln = {"x": 2, "X": 4, "L": 8}.get(c, 2)
                sig = inst_guitar(fs, ln * step + int(0.05 * SR), mute=(c == "x"))
                place(dry, bi, k, sig, part["gtr"] * 0.5, -0.5)
                place(dry, bi, k, sig, part["gtr"] * 0.5, 0.5)
                place(wet, bi, k, sig, part["gtr"] * 0.2)
        # bass
        if part.get("bass"):
            base = 28 + (bass_pc - 28) % 12
            for k, c in enumerate(part["bass_pattern"]):
                if c == ".":
                    continue
                m = base + {"o": 0, "O": 12, "5": 7, "3": shape[1]}.get(c, 0)
                ln = part.get("bass_len", 2)
                sig = inst_bass(hz(m), ln * step, part.get("bass_style", "saw"))
                place(dry, bi, k, sig, part["bass"])
        # drums
        for kind, (pattern, gain) in part.get("drums", {}).items():
            pat = pattern[(bi % (len(pattern) // 16)) * 16:][:16] if len(pattern) > 16 else pattern
            for k, c in enumerate(pat):
                if c == ".":
                    continue
                g = gain * (1.0 if c == "x" else 0.55)
                if kind in ("hat", "ohat", "shaker"):
                    g *= 1.0 + 0.12 * float(np.clip(rng.standard_normal(), -2, 2))  # a drummer's hand
                pan = {"hat": 0.25, "ohat": 0.25, "shaker": -0.25, "crash": -0.2, "tom1": 0.3, "tom3": -0.3}.get(kind, 0.0)
                place(dry, bi, k, drum(kind), g, pan, part.get("swing", 0.0))
                if kind in ("snare", "clap", "tom1", "tom2", "tom3", "crash"):
                    place(wet, bi, k, drum(kind), g * 0.35, pan)
        # fill on the last bar of a section
        if part.get("fill") and (bi + 1 == len(bars) or bars[bi + 1][1] != sec):
            for k, kind in zip(range(8, 16, 2), ("tom1", "tom1", "tom2", "tom3")):
                place(dry, bi, k, drum(kind), part["fill"], 0)
                place(wet, bi, k, drum(kind), part["fill"] * 0.3)
        if part.get("crash_first") and (bi == 0 or bars[bi - 1][1] != sec):
            place(dry, bi, 0, drum("crash"), part["crash_first"], -0.2)
            place(wet, bi, 0, drum("crash"), part["crash_first"] * 0.3)

    # melodies: one line per section, laid over the bars of that section
    for sec, parts in song["melody"].items():
        starts = [i for i, (_, s) in enumerate(bars) if s == sec and (i == 0 or bars[i - 1][1] != s)]
        for line in parts:
            notes = parse_line(line["notes"])
            total = sum(d for _, d in notes)
            for bar0 in starts:
                pos = 0
                for m, d in notes:
                    if m is not None:
                        m += line.get("transpose", 0)
                        ln = d * step + int(0.08 * SR)
                        sig = inst_lead(hz(m), ln, line["style"])
                        t = bar0 * 16 * step + pos * step
                        dry.add(t, sig, line["gain"], line.get("pan", 0.0))
                        wet.add(t, sig, line["gain"] * line.get("wet", 0.5), line.get("pan", 0.0))
                        dly.add(t, sig, line["gain"] * line.get("echo", 0.3), line.get("pan", 0.0))
                    pos += d
                assert total % 16 == 0, (sec, total)

    ir = reverb_ir(song.get("rt60", 1.8) * 1.3, song.get("rt60", 1.8), song["seed"] + 1)
    mix = dry.x + circular_conv(wet.x, ir) * song.get("reverb", 0.35)
    mix += echo(dly.x, step * 3, 0.45)
    return master_eq(mix, song.get("presence_db", 3.0))


def master_eq(x, presence_db):
    """Zero-phase, circular: a high-pass under 30 Hz (rumble only costs headroom) and a
    broad presence lift around 3 kHz so the lead and the drums speak."""
    n = x.shape[-1]
    f = np.fft.rfftfreq(n, 1 / SR)
    hp = 1 / np.sqrt(1 + (30.0 / np.maximum(f, 1e-3)) ** 8)
    bell = 10 ** (presence_db / 20 * np.exp(-np.log2(np.maximum(f, 1) / 3000.0) ** 2 / 1.2) / 1)
    g = hp * bell
    return np.array([np.fft.irfft(np.fft.rfft(ch) * g, n) for ch in x])


def make_music(dest):
    for name, song in scores.SONGS.items():
        x = render(song)
        x = level_music(x)
        lu, pk = loudness(x), peak_db(x)
        print("  %-28s %6.1f s  %6.2f LUFS  peak %5.2f dBFS" % (name, x.shape[1] / SR, lu, pk))
        encode_ogg(x, os.path.join(dest, name), song["serial"])


# --- sound effects -------------------------------------------------------------------------------

def t_of(sec):
    return np.arange(int(sec * SR)) / SR


def sweep(f0, f1, sec, shape="sine", curve="exp", bright=20.0):
    n = int(sec * SR)
    u = np.arange(n) / n
    f = f0 * (f1 / f0) ** u if curve == "exp" else f0 + (f1 - f0) * u
    ph = np.cumsum(f) / SR % 1.0
    tab = wavetable(shape, max(f0, f1), bright)
    return tab[(ph * TABLE).astype(np.int64) % TABLE]


def tone(f, sec, shape="sine", bright=20.0, vib=0.0):
    return osc(shape, f, int(sec * SR), bright, vib=vib)


def fit(x, n):
    return x[:n] if len(x) >= n else np.concatenate([x, np.zeros(n - len(x))])


def seq(parts, total):
    """parts: [(start seconds, signal)] summed into `total` seconds."""
    n = int(total * SR)
    out = np.zeros(n)
    for s, x in parts:
        i = int(s * SR)
        m = min(len(x), n - i)
        out[i:i + m] += x[:m]
    return out


def mixed(*xs):
    """Sum of signals of different lengths."""
    n = max(len(x) for x in xs)
    return sum(fit(x, n) for x in xs)


def boom(sec, f0, f1, tau, rng, lo=40, hi=3000, crackle=0.0):
    t = t_of(sec)
    body = np.sin(TAU * np.cumsum(f1 + (f0 - f1) * np.exp(-t / 0.08)) / SR) * np.exp(-t / (tau * 0.6))
    rum = spectral(noise(len(t), rng), lo=lo, hi=hi) * np.exp(-t / tau)
    x = body * 0.9 + rum * 1.4
    if crackle:
        c = (rng.random(len(t)) < 0.002) * rng.standard_normal(len(t))
        x += spectral(c, lo=2000) * crackle * np.exp(-t / (tau * 1.5))
    return np.tanh(1.4 * x)


def chime(notes, gap, each, shape="tri", bright=6.0, tail=0.0):
    parts = []
    for i, m in enumerate(notes):
        f = hz(midi(m)) if isinstance(m, str) else m
        n = int((each + tail) * SR)
        x = osc(shape, f, n, bright) * expdecay(n, each / 2.5) + 0.3 * osc("sine", f * 2, n) * expdecay(n, each / 5)
        x *= env(n, 0.002, 1, 1, 0.02)
        parts.append((i * gap, x))
    return seq(parts, gap * (len(notes) - 1) + each + tail)


def effects():
    rng = np.random.default_rng(77)
    E = {}
    # interface
    E["カーソル移動1.mp3"] = (chime(["E6", "B6"], 0.03, 0.09, "sine"), -17)
    E["決定ボタンを押す12.mp3"] = (chime(["E6", "B6"], 0.07, 0.3, "tri"), -14)
    E["決定ボタンを押す14.mp3"] = (chime(["C6", "E6", "G6", "C7", "E7"], 0.055, 0.45, "tri", tail=0.2), -13)
    E["決定ボタンを押す24.mp3"] = (mixed(chime(["A5", "C#6", "E6", "A6"], 0.0, 1.0, "saw", 8, tail=0.3),
                                      0.6 * chime(["E6", "A6", "C#7", "E7"], 0.08, 0.6, "tri")), -12)
    E["決定ボタンを押す37.mp3"] = (chime(["A5", "E5"], 0.1, 0.22, "tri"), -15)
    x = np.concatenate([tone(hz(midi("A3")), 0.09, "square", 8) * env(int(0.09 * SR), 0.002, 1, 1, 0.01),
                        np.zeros(int(0.035 * SR)),
                        tone(hz(midi("A3")), 0.13, "square", 8) * env(int(0.13 * SR), 0.002, 1, 1, 0.02)])
    x += 0.7 * np.concatenate([tone(hz(midi("A#3")), 0.09, "saw", 6) * env(int(0.09 * SR), 0.002, 1, 1, 0.01),
                               np.zeros(int(0.035 * SR)),
                               tone(hz(midi("A#3")), 0.13, "saw", 6) * env(int(0.13 * SR), 0.002, 1, 1, 0.02)])
    E["ビープ音4.mp3"] = (x, -14)
    # the fighter's weapons
    n = int(0.09 * SR)
    x = sweep(1900, 520, 0.09, "square", bright=10) * expdecay(n, 0.03)
    x += 0.3 * spectral(noise(n, rng), lo=3000) * expdecay(n, 0.01)
    E["ショット.mp3"] = (x, -20)
    n = int(0.16 * SR)
    x = sweep(700, 2600, 0.16, "saw", bright=8) * env(n, 0.005, 0.05, 0.6, 0.06) * 0.5
    x += spectral(noise(n, rng), lo=2500, hi=9000) * np.sin(np.linspace(0, math.pi, n)) * 0.5
    E["手裏剣を投げる.mp3"] = (x, -19)
    n = int(0.12 * SR)
    x = spectral(noise(n, rng), lo=1500, hi=6000) * np.sin(np.linspace(0, math.pi, n)) ** 2
    x += 0.4 * sweep(1400, 500, 0.12, "tri") * expdecay(n, 0.05)
    E["ナイフを投げる.mp3"] = (x, -19)
    n = int(0.32 * SR)
    x = boom(0.32, 160, 55, 0.08, rng, hi=900) * 0.8
    hiss = spectral(noise(n, rng), lo=1200, hi=7000) * np.clip(np.linspace(0, 1.6, n), 0, 1) * expdecay(n, 0.12)
    x += hiss * 0.6
    E["ドアを蹴破る.mp3"] = (x, -17)
    x = boom(0.3, 220, 60, 0.09, rng, hi=1500)
    x += 0.4 * sweep(500, 120, 0.3, "sine") * expdecay(int(0.3 * SR), 0.08)
    E["大砲2.mp3"] = (x, -16)
    n = int(0.6 * SR)
    x = boom(0.6, 120, 45, 0.18, rng, hi=4000, crackle=0.8)
    x += 0.25 * sweep(2400, 3600, 0.6, "sine") * expdecay(n, 0.12)
    E["爆発1.mp3"] = (x, -13)
    n = int(0.7 * SR)
    t = t_of(0.7)
    f = 660 * (1 + 0.5 * np.clip(t / 0.08, 0, 1)) * (1 + 0.012 * np.sin(TAU * 31 * t))
    ph = np.cumsum(f) / SR % 1
    tab = wavetable("saw", 990, 14)
    x = tab[(ph * TABLE).astype(np.int64)] * env(n, 0.01, 0.2, 0.7, 0.2) * 0.6
    x += 0.5 * sweep(3000, 1200, 0.7, "sine") * expdecay(n, 0.2)
    E["レーザー.mp3"] = (x, -14)
    # enemies and bosses
    n = int(0.14 * SR)
    x = spectral(noise(n, rng), lo=900, hi=5000) * expdecay(n, 0.025)
    x += 0.6 * sweep(900, 300, 0.14, "square", bright=6) * expdecay(n, 0.03)
    E["拳銃を撃つ.mp3"] = (x, -20)
    n = int(0.8 * SR)
    t = t_of(0.8)
    z = noise(n, rng)
    X = np.fft.rfft(z)
    x = np.zeros(n)
    for k in range(8):  # a rising then falling roar: filter bands faded in turn
        seg = spectral(z, lo=200 + 300 * k, hi=600 + 500 * k)
        x += seg * np.exp(-((t - 0.08 * k - 0.1) / 0.2) ** 2)
    c = (rng.random(n) < 0.004) * rng.standard_normal(n)
    x += spectral(c, lo=1500) * 1.5 * np.exp(-t / 0.5)
    x += 0.4 * boom(0.8, 90, 50, 0.3, rng, hi=600)
    E["火炎魔法1.mp3"] = (x, -13)
    parts = []
    brng = np.random.default_rng(5)
    for i in range(14):
        st = i * 0.045 + brng.uniform(0, 0.02)
        d = brng.uniform(0.05, 0.1)
        f0 = brng.uniform(300, 700)
        b = sweep(f0, f0 * 2.4, d, "sine") * np.sin(np.linspace(0, math.pi, int(d * SR)))
        parts.append((st, b))
    x = seq(parts, 0.8)
    x += 0.3 * spectral(noise(len(x), rng), lo=100, hi=700) * expdecay(len(x), 0.3)
    E["水ぶくぶく2.mp3"] = (x, -14)
    # hits and explosions
    n = int(0.07 * SR)
    x = (np.sin(TAU * 2100 * t_of(0.07)) + 0.6 * np.sin(TAU * 3370 * t_of(0.07))) * expdecay(n, 0.012)
    x += spectral(noise(n, rng), lo=3000) * expdecay(n, 0.006)
    E["ショット命中.mp3"] = (x, -24)
    E["爆発2.mp3"] = (boom(0.7, 140, 42, 0.17, rng, hi=3500, crackle=0.6), -13)
    parts = [(0.0, boom(2.8, 110, 30, 0.9, rng, lo=25, hi=2500, crackle=1.0))]
    for k, s in enumerate((0.25, 0.6, 1.0)):
        parts.append((s, 0.7 * boom(1.2, 130, 40, 0.25, rng, hi=4000, crackle=0.5)))
    E["爆発4.mp3"] = (np.tanh(1.2 * seq(parts, 3.0)), -10)
    n = int(0.5 * SR)
    t = t_of(0.5)
    x = sum(a * np.sin(TAU * f * t) * np.exp(-t / d)
            for f, a, d in ((1230, 1.0, 0.2), (1853, 0.7, 0.14), (2750, 0.5, 0.1), (3910, 0.35, 0.07),
                            (5210, 0.25, 0.05)))
    x += spectral(noise(n, rng), lo=2000) * expdecay(n, 0.008) * 1.5
    E["刀で打ち合う1.mp3"] = (x, -17)
    n = int(0.45 * SR)
    t = t_of(0.45)
    x = boom(0.45, 170, 50, 0.07, rng, hi=1200) * 1.2
    glass = np.zeros(n)
    grng = np.random.default_rng(6)
    for i in range(10):
        s = int(grng.uniform(0.0, 0.12) * SR)
        f = grng.uniform(2500, 6500)
        m = n - s
        glass[s:] += np.sin(TAU * f * np.arange(m) / SR) * np.exp(-np.arange(m) / SR / 0.05) * grng.uniform(0.2, 0.5)
    E["打撃6.mp3"] = (x + glass, -14)
    # rewards
    E["アイテムを入手1.mp3"] = (mixed(chime(["B6", "E7"], 0.06, 0.25, "tri"),
                                      0.3 * chime(["E7", "B7"], 0.06, 0.2, "sine")), -16)
    n = int(0.6 * SR)
    parts = []
    for i, m in enumerate(["C5", "E5", "G5", "C6", "E6", "G6", "C7"]):
        parts.append((i * 0.05, osc("tri", hz(midi(m)), int(0.3 * SR), 6) * expdecay(int(0.3 * SR), 0.1)))
    x = seq(parts, 0.65) + 0.2 * sweep(800, 3200, 0.65, "sine") * np.sin(np.linspace(0, math.pi, int(0.65 * SR)))
    E["ゲージ回復2.mp3"] = (x, -14)
    arp = chime(["G5", "C6", "E6", "G6"], 0.09, 0.3, "saw", 6)
    x = seq([(0.0, arp)] + [(0.36, 0.5 * osc("saw", hz(midi(m)), int(1.5 * SR), 7, vib=0.004)
                                   * env(int(1.5 * SR), 0.02, 0.4, 0.6, 0.6)) for m in ("C5", "E5", "G5", "C6")]
            + [(0.36, 0.6 * chime(["C7", "G7", "C8"], 0.07, 0.6, "sine"))], 2.0)
    E["ステータス上昇魔法2.mp3"] = (x, -12)
    n = int(2.4 * SR)
    x = boom(2.4, 80, 28, 0.8, rng, lo=20, hi=900) * 1.1
    x += 0.3 * sweep(220, 55, 2.4, "saw", bright=4) * expdecay(n, 0.7)
    E["ドーン.mp3"] = (x, -10)
    return E


def momentary_max(x):
    """Highest loudness of any 400 ms window (LUFS) of a mono effect played on both sides."""
    n = max(len(x), int(0.4 * SR))
    y = fit(x, n)
    y = np.fft.irfft(np.fft.rfft(y) * k_weight_response(np.fft.rfftfreq(n, 1 / SR)), n)
    blk = int(0.4 * SR)
    c = np.concatenate([[0.0], np.cumsum(y * y)])
    starts = np.arange(0, n - blk + 1, int(0.05 * SR))
    ms = 2 * (c[starts + blk] - c[starts]) / blk
    return -0.691 + 10 * math.log10(max(ms.max(), 1e-12))


def decoded_peak(path):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "d.wav")
        subprocess.run(["lame", "--quiet", "--decode", path, wav], check=True)
        with wave.open(wav) as w:
            pcm = np.frombuffer(w.readframes(w.getnframes()), "<i2")
    return 20 * math.log10(np.max(np.abs(pcm)) / 32768 + 1e-12)


def make_effects(dest):
    """Each effect is levelled to its loudness (frequent ones quieter), never above
    -2 dBFS before encoding; the decoded file is checked to stay under -1 dBFS."""
    table = effects()
    assert sorted(table) == sorted(scores.EFFECT_FILES), "effect files differ from the catalogue"
    worst = -99.0
    for name, (x, target) in table.items():
        x = x - np.mean(x)
        fade = min(int(0.01 * SR), len(x) // 4)
        x[-fade:] *= np.linspace(1, 0, fade)
        gain = min(10 ** ((target - momentary_max(x)) / 20), 10 ** (-2.0 / 20) / np.max(np.abs(x)))
        x = x * gain
        path = os.path.join(dest, name)
        for _ in range(4):
            encode_mp3(x, path)
            pk = decoded_peak(path)
            if pk <= -1.1:
                break
            x = x * 10 ** ((-1.5 - pk) / 20)
        worst = max(worst, pk)
        print("  %-24s %5.2f s  %6.1f LUFS momentary max, peak %5.2f dBFS" % (name, len(x) / SR, momentary_max(x), pk))
    print("  %d effects, highest decoded peak %.2f dBFS" % (len(table), worst))


def main():
    dest = os.path.join(sys.argv[1] if len(sys.argv) > 1 else "assets", "sound")
    what = sys.argv[2] if len(sys.argv) > 2 else "all"
    os.makedirs(dest, exist_ok=True)
    if what in ("all", "effects"):
        make_effects(dest)
    if what in ("all", "music"):
        make_music(dest)


if __name__ == "__main__":
    main()
