"""Sound effects and the background music, synthesised with numpy and encoded with oggenc.

The music is built in a circular buffer: every note, echo and filter wraps around the end, so the
file loops without a seam.
"""
import math
import os
import subprocess
import tempfile
import wave

import numpy as np

SR = 44100


def _write_wav(path, data):
    """data: float array (n,) or (n, 2) in -1..1."""
    if data.ndim == 1:
        data = data[:, None]
    pcm = np.round(np.clip(data, -1, 1) * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(pcm.shape[1])
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def encode(data, out_path, quality, serial):
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        _write_wav(wav, data)
        # A fixed stream serial keeps the output reproducible.
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial), "--discard-comments",
                        "-o", out_path, wav], check=True)


def normalise(x, peak_db):
    peak = np.max(np.abs(x))
    return x * (10 ** (peak_db / 20) / peak) if peak > 0 else x


def fft_filter(x, sr, low=None, high=None, order=2, circular=True):
    """Zero-phase Butterworth-shaped band filter applied in the frequency domain (circular)."""
    n = x.shape[0]
    pad = 0 if circular else n
    spectrum = np.fft.rfft(x, n=n + pad, axis=0)
    f = np.fft.rfftfreq(n + pad, 1 / sr)
    gain = np.ones_like(f)
    if high:
        gain = gain / np.sqrt(1 + (f / high) ** (2 * order))
    if low:
        gain = gain / np.sqrt(1 + (low / np.maximum(f, 1e-6)) ** (2 * order))
    if spectrum.ndim == 2:
        gain = gain[:, None]
    return np.fft.irfft(spectrum * gain, n=n + pad, axis=0)[:n]


def _t(seconds):
    return np.arange(int(seconds * SR)) / SR


def _fade_edges(x, attack=0.002, release=0.01):
    a, r = int(attack * SR), int(release * SR)
    env = np.ones_like(x)
    if a:
        env[:a] = np.linspace(0, 1, a)
    if r:
        env[-r:] *= np.linspace(1, 0, r)
    return x * env


# ---- effects ---------------------------------------------------------------------------------

def click():
    t = _t(0.06)
    env = np.exp(-t * 90)
    x = 0.7 * np.sin(2 * np.pi * 1650 * t) * env + 0.3 * np.sin(2 * np.pi * 3300 * t) * np.exp(-t * 160)
    rng = np.random.default_rng(1)
    x += rng.standard_normal(t.size) * np.exp(-t * 600) * 0.25
    return normalise(_fade_edges(x, 0.0005, 0.005), -4)


# Levels leave headroom for a busy fight at volume 100: a volley plays the shot sound up to three
# times at once, and explosions, hits and the music come on top of it.

def shot():
    t = _t(0.2)
    freq = 320 + 1500 * np.exp(-t * 24)
    phase = 2 * np.pi * np.cumsum(freq) / SR
    tone = np.sin(phase) + 0.35 * np.sin(3 * phase) + 0.15 * np.sin(5 * phase)
    env = np.exp(-t * 18) * (1 - np.exp(-t * 2000))
    rng = np.random.default_rng(2)
    noise = fft_filter(rng.standard_normal(t.size), SR, low=2000, high=8000, circular=False)
    x = tone * env * 0.8 + noise * np.exp(-t * 60) * 0.5
    return normalise(_fade_edges(x, 0.001, 0.02), -16)


def hit():
    """The ship is hit: a bright metallic clang over a falling alarm chirp and a spray of sparks,
    above the explosions' rumble and the music, with only a small knock underneath."""
    t = _t(0.34)
    rng = np.random.default_rng(3)
    clang = sum(a * np.sin(2 * np.pi * f * t + p) * np.exp(-t * d)
                for f, a, d, p in ((1480, 0.5, 14, 0.1), (2230, 0.45, 17, 1.3), (3170, 0.4, 22, 2.1),
                                   (4610, 0.3, 28, 0.7), (6370, 0.2, 36, 2.6)))
    chirp_f = 1250 + 1900 * np.exp(-t * 18)
    ph = 2 * np.pi * np.cumsum(chirp_f) / SR
    chirp = (np.sin(ph) + 0.3 * np.sin(2 * ph) + 0.15 * np.sin(3 * ph)) * np.exp(-t * 16)
    sparks = fft_filter(rng.standard_normal(t.size), SR, low=2500, high=9000, circular=False) * np.exp(-t * 40)
    knock_f = 140 * np.exp(-t * 12) + 70
    knock = np.sin(2 * np.pi * np.cumsum(knock_f) / SR) * np.exp(-t * 30)
    x = clang * 0.55 + chirp * 0.45 + sparks * 0.5 + knock * 0.3
    return normalise(_fade_edges(x, 0.0005, 0.03), -7)


def explosion():
    """Boom with a crackle of debris in the 0.3-3 kHz band that carries on small speakers."""
    t = _t(1.6)
    rng = np.random.default_rng(4)
    noise = rng.standard_normal(t.size)
    body = fft_filter(noise, SR, high=900, order=2, circular=False) * np.exp(-t * 3.6)
    crack = fft_filter(noise, SR, low=1500, high=7000, circular=False) * np.exp(-t * 28)
    rumble_f = 85 * np.exp(-t * 2.5) + 32
    rumble = np.sin(2 * np.pi * np.cumsum(rumble_f) / SR) * np.exp(-t * 3.0)
    # Crackle: short bursts of band-limited noise, thinning out as the fireball dies.
    pops = np.zeros(t.size)
    times = np.sort(rng.exponential(0.28, 90))
    for at in times[times < 1.3]:
        i = int(at * SR)
        n = int(rng.uniform(0.002, 0.007) * SR)
        seg = rng.standard_normal(n) * np.hanning(n) * rng.uniform(0.4, 1.0)
        pops[i:i + n] += seg[:max(0, min(n, t.size - i))]
    crackle = fft_filter(pops, SR, low=300, high=3000, order=2, circular=False) * np.exp(-t * 1.5)
    x = body * 1.4 + crack * 0.5 + rumble * 0.8
    x = np.tanh(x * 1.3) + crackle * 2.2
    return normalise(_fade_edges(x, 0.0005, 0.3), -8)


def sounds(assets):
    for name, gen, serial in (("click", click, 101), ("shot", shot, 102), ("hit", hit, 103),
                              ("explosion", explosion, 104)):
        encode(gen(), os.path.join(assets, name + ".ogg"), 4, serial)


# ---- music -----------------------------------------------------------------------------------

BPM = 120
BEAT = 60.0 / BPM
BAR = 4 * BEAT
BARS = 56  # 112 s; a multiple of the 8-bar chord cycle, so the loop point falls on bar 1
N = int(round(BARS * BAR * SR))
A4 = 440.0


def midi(n):
    return A4 * 2 ** ((n - 69) / 12)


# A minor: Am, F, C, G, two bars each.
CHORDS = [(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62)]


def chord_at(bar):
    return CHORDS[(bar // 2) % 4]


class Mix:
    def __init__(self):
        self.buf = np.zeros((N, 2), np.float64)

    def add(self, start_s, sig, pan=0.0, gain=1.0):
        """Adds a mono signal at a time, wrapping around the loop end; pan -1..1."""
        start = int(round(start_s * SR)) % N
        left = math.cos((pan + 1) * math.pi / 4) * gain
        right = math.sin((pan + 1) * math.pi / 4) * gain
        n = sig.size
        idx = 0
        while idx < n:
            pos = (start + idx) % N
            take = min(n - idx, N - pos)
            self.buf[pos:pos + take, 0] += sig[idx:idx + take] * left
            self.buf[pos:pos + take, 1] += sig[idx:idx + take] * right
            idx += take


def saw(freq, t, detune=0.0):
    ph = (freq * (1 + detune) * t) % 1.0
    return 2 * ph - 1


def pluck(freq, dur, bright=6, decay=7.0):
    t = _t(dur)
    x = np.zeros_like(t)
    for k in range(1, bright + 1):
        if freq * k > 12000:
            break
        x += np.sin(2 * np.pi * freq * k * t) / k * np.exp(-t * decay * (1 + 0.6 * k))
    return _fade_edges(x, 0.003, 0.02)


def bass_note(freq, dur):
    t = _t(dur)
    x = np.zeros_like(t)
    for k in range(1, 10):
        x += np.sin(2 * np.pi * freq * k * t) / k * np.exp(-t * (2.5 + 3.5 * k))
    x += 0.6 * np.sin(2 * np.pi * freq * t) * np.exp(-t * 2)
    return _fade_edges(x, 0.004, 0.03)


def kick():
    t = _t(0.35)
    f = 45 + 110 * np.exp(-t * 30)
    x = np.sin(2 * np.pi * np.cumsum(f) / SR) * np.exp(-t * 9)
    return _fade_edges(x, 0.0005, 0.02)


def snare(rng):
    t = _t(0.25)
    noise = fft_filter(rng.standard_normal(t.size), SR, low=900, high=7000, circular=False)
    tone = np.sin(2 * np.pi * 190 * t) * np.exp(-t * 30)
    return _fade_edges(noise * np.exp(-t * 18) * 0.8 + tone * 0.5, 0.0005, 0.02)


def hat(rng, open_=False):
    t = _t(0.18 if open_ else 0.05)
    noise = fft_filter(rng.standard_normal(t.size), SR, low=7000, high=15000, circular=False)
    return _fade_edges(noise * np.exp(-t * (18 if open_ else 90)), 0.0005, 0.01)


def lead_note(freq, dur):
    t = _t(dur)
    vib = 1 + 0.004 * np.sin(2 * np.pi * 5.5 * t) * np.clip(t * 3, 0, 1)
    ph = 2 * np.pi * freq * np.cumsum(vib) / SR
    x = np.sin(ph) + 0.45 * np.sin(2 * ph) + 0.25 * np.sin(3 * ph) + 0.12 * np.sin(4 * ph)
    env = np.minimum(1, t / 0.02) * np.exp(-t * 1.2)
    return _fade_edges(x * env, 0.0, 0.05)


# Lead motif over the 8-bar cycle: (bar offset in beats, midi note, length in beats).
MOTIF = [(0, 76, 1.5), (1.5, 74, 0.5), (2, 72, 1), (3, 71, 1), (4, 69, 3), (7, 72, 1),
         (8, 77, 1.5), (9.5, 76, 0.5), (10, 74, 1), (11, 72, 1), (12, 72, 2), (14, 74, 2),
         (16, 76, 1.5), (17.5, 79, 0.5), (18, 79, 2), (20, 76, 1), (21, 74, 1), (22, 72, 2),
         (24, 74, 1.5), (25.5, 72, 0.5), (26, 71, 2), (28, 67, 2), (30, 71, 2)]


def music(out_path, preview=False):
    rng = np.random.default_rng(2026)
    pads = Mix()
    mix = Mix()
    leads = Mix()
    arps = Mix()
    kick_s, hat_s, hat_o = kick(), hat(rng), hat(rng, True)
    snare_s = snare(rng)

    def section(bar):
        # The loop opens on a two-bar pickup straight into the groove, so the wrap from the
        # last bar keeps the beat going.
        if bar < 2:
            return "pickup"
        if bar < 16:
            return "groove"
        if bar < 32:
            return "main"
        if bar < 40:
            return "break"
        return "main"

    # Pads: detuned saws, one chord every two bars, with overlapping release. Each detuned voice
    # sits at its own place in the stereo field, which makes the pad wide.
    for bar in range(0, BARS, 2):
        chord = chord_at(bar)
        dur = 2 * BAR + 1.0
        t = _t(dur)
        env = np.minimum(1, t / 0.8) * np.clip((dur - t) / 1.0, 0, 1)
        for det, pan in ((-0.006, -0.75), (0.0, 0.0), (0.007, 0.75)):
            sig = np.zeros_like(t)
            for note in chord:
                sig += saw(midi(note), t, det)
            if det == 0.0:
                sig += 0.8 * saw(midi(chord[0] - 12), t)
            pads.add(bar * BAR, sig * env / 10.0, pan=pan)
    pad = fft_filter(pads.buf, SR, high=1400, order=2)
    # Slow stereo movement of the pad.
    tt = np.arange(N) / SR
    wob = 0.2 * np.sin(2 * np.pi * tt / (8 * BAR))
    pad[:, 0] *= 1 + wob
    pad[:, 1] *= 1 - wob
    # A few milliseconds between the sides spread the pad further (the roll wraps, like the rest).
    pad[:, 1] = np.roll(pad[:, 1], int(0.017 * SR))

    for bar in range(BARS):
        sec = section(bar)
        chord = chord_at(bar)
        t0 = bar * BAR
        # Arpeggio: sixteenths over two octaves.
        pattern = [0, 1, 2, 1, 0, 2, 1, 2]
        for s in range(16):
            note = chord[pattern[s % 8]] + (12 if s >= 8 else 0) + 12
            vel = 0.55 if s % 4 == 0 else 0.4
            arps.add(t0 + s * BEAT / 4, pluck(midi(note), 0.3, bright=5, decay=9), pan=0.7 * math.sin(s * 1.7),
                     gain=vel)
        for e in range(8):
            if sec == "break" and e % 2:
                continue
            root = 33 + (chord[0] - 33) % 12  # A1..G#2 keeps every root audible
            note = root + (12 if e in (3, 7) else 0)
            mix.add(t0 + e * BEAT / 2, bass_note(midi(note), BEAT / 2 * 0.95), gain=0.9)
        if sec in ("pickup", "groove", "main"):
            for b in range(4):
                mix.add(t0 + b * BEAT, kick_s, gain=1.0)
                mix.add(t0 + b * BEAT + BEAT / 2, hat_o if b == 3 else hat_s, pan=0.55, gain=0.35)
            if sec == "main":
                for b in (1, 3):
                    mix.add(t0 + b * BEAT, snare_s, pan=-0.05, gain=0.6)
            for s in range(16):
                if s % 2:
                    mix.add(t0 + s * BEAT / 4, hat_s, pan=-0.55, gain=0.15)
        if sec == "pickup" and bar == 1:
            # Snare fill into the groove.
            for k, b in enumerate((2.0, 2.5, 3.0, 3.25, 3.5, 3.75)):
                mix.add(t0 + b * BEAT, snare_s, pan=-0.3 + 0.12 * k, gain=0.3 + 0.06 * k)
        if sec == "break" and bar >= 36:
            mix.add(t0, kick_s, gain=0.8)
            mix.add(t0 + 2 * BEAT, kick_s, gain=0.8)
        if sec == "main" and bar % 8 == 0:
            up = 12 if bar in (24, 40) else 0
            for beat, note, length in MOTIF:
                leads.add(t0 + beat * BEAT, lead_note(midi(note + up - 12), length * BEAT + 0.15),
                          gain=0.5)

    # Echoes wrap around the loop end like everything else.
    d = int(round(0.75 * BEAT * SR))
    arp_echo = arps.buf + 0.35 * np.roll(arps.buf[:, ::-1], d, axis=0) + 0.15 * np.roll(arps.buf, 2 * d, axis=0)
    arp_echo = fft_filter(arp_echo, SR, low=200, high=6000)
    arp_echo[:, 0] = np.roll(arp_echo[:, 0], int(0.009 * SR))
    lead_echo = leads.buf + 0.3 * np.roll(leads.buf[:, ::-1], d, axis=0)
    lead_echo = fft_filter(lead_echo, SR, high=5000)
    lead_echo[:, 1] = np.roll(lead_echo[:, 1], int(0.011 * SR))

    total = pad * 0.55 + arp_echo * 0.35 + mix.buf * 0.55 + lead_echo * 0.32
    total = np.tanh(total * 1.1)
    # Peaks well below full scale: the effects of a busy fight are mixed on top of it.
    total = normalise(total, -7.0)
    if preview:
        return total
    encode(total.astype(np.float32), out_path, 2, 105)
