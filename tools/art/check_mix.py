"""The sounds as they are heard: a bright hit, an explosion's crackle, a busy fight's mix that
does not clip, and a music loop that wraps evenly and is not mono."""
import os
import subprocess
import tempfile
import wave

import numpy as np

from check_catalogue import SOUNDS


def decode_ogg(path):
    """float array (n, channels) in -1..1, with oggdec (vorbis-tools)."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "out.wav")
        subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
        with wave.open(wav, "rb") as w:
            n, ch = w.getnframes(), w.getnchannels()
            pcm = np.frombuffer(w.readframes(n), "<i2").reshape(-1, ch)
    return pcm.astype(np.float64) / 32768.0


def band_share(x, rate, lo, hi, seconds=0.1):
    """Share of the energy of the first seconds of x between lo and hi Hz."""
    seg = x[:int(seconds * rate)]
    if seg.ndim == 2:
        seg = seg.mean(axis=1)
    spectrum = np.abs(np.fft.rfft(seg)) ** 2
    f = np.fft.rfftfreq(seg.size, 1 / rate)
    return spectrum[(f >= lo) & (f < hi)].sum() / spectrum.sum()


RATE = 44100
FPS = 60


def pan_gains(pan):
    """Left and right gains of the engine's pan -100..100 as the mixer applies them: the far side
    is attenuated by 10000 - 2000 log10(1000 (100 - |pan|)) hundredths of a dB."""
    m = min(abs(int(pan)), 100)
    if m == 0:
        return 1.0, 1.0
    t = 10000 if m == 100 else 2000 * np.log10(1000.0 * (100 - m))
    far = np.round(255 * 10 ** (-(10000 - t) / 2000)) / 255
    return (far, 1.0) if pan > 0 else (1.0, far)


def busy_scene(sounds, music, start_s, seconds=20.0, seed=6):
    """Stereo mix of a busy level-6 fight as the mixer makes it with every volume at 100: each
    sound at full gain with the pan of where it happens, summed with the music and not clipped.
    The player fires a three-shot volley every 12 frames as it sweeps the field, an enemy bursts about once a
    second (sometimes two at once: a volley and a missile), the ship is hit about every 1.5 s."""
    rng = np.random.default_rng(seed)
    n = int(seconds * RATE)
    start = int(start_s * RATE)
    idx = (start + np.arange(n)) % music.shape[0]
    out = music[idx].copy()

    def add(frame, snd, x):
        at = int(frame * RATE / FPS)
        take = min(snd.shape[0], n - at)
        if take > 0:
            left, right = pan_gains(round(x * 150 / 1024 - 75))
            out[at:at + take, 0] += snd[:take, 0] * left
            out[at:at + take, 1] += snd[:take, -1] * right

    frames = int(seconds * FPS)
    ship = lambda f: 512 + 300 * np.sin(f / 90.0)
    for f in range(0, frames, 12):
        for _ in range(3):  # from level 3 on a volley is three shots, each with its sound
            add(f, sounds["shot.ogg"], ship(f))
    f = int(rng.integers(0, 30))
    while f < frames:
        add(f, sounds["explosion.ogg"], rng.uniform(100, 924))
        if rng.random() < 0.2:
            add(f + int(rng.integers(0, 6)), sounds["explosion.ogg"], rng.uniform(100, 924))
        f += int(rng.integers(30, 90))
    f = int(rng.integers(0, 60))
    while f < frames:
        add(f, sounds["hit.ogg"], ship(f))
        f += int(rng.integers(50, 130))
    return out


def loop_wrap_rms_db(music, seconds=8.0):
    """RMS (dBFS) of the last and the first seconds of the loop: what is heard across the wrap."""
    k = int(seconds * RATE)
    rms = lambda s: 20 * np.log10(np.sqrt(np.mean(s ** 2)) + 1e-12)
    return rms(music[-k:]), rms(music[:k])


def check_mix(rep, assets, data):
    try:
        sounds = {n: decode_ogg(os.path.join(assets, n)) for n in SOUNDS}
        music = decode_ogg(os.path.join(data, "Varnex Data", "RT_Musik.ogg"))
    except (OSError, subprocess.CalledProcessError) as e:
        rep.fail("sounds", "cannot decode with oggdec: %s" % e)
        return
    bright = band_share(sounds["hit.ogg"], RATE, 1200, 9600)
    if bright < 0.5:
        rep.fail("hit.ogg", "only %.0f %% of its first 100 ms lie between 1.2 and 9.6 kHz" % (100 * bright))
    crackle = band_share(sounds["explosion.ogg"], RATE, 300, 3000, seconds=0.4)
    if crackle < 0.2:
        rep.fail("explosion.ogg", "only %.0f %% of its first 400 ms lie between 0.3 and 3 kHz" % (100 * crackle))
    # Headroom: the loudest stretches of the music under a busy fight must not clip.
    step = 4.0
    peak = max(np.abs(busy_scene(sounds, music, s)).max()
               for s in np.arange(0, music.shape[0] / RATE, step * 5))
    if peak >= 0.97:
        rep.fail("mix", "busy play at volume 100 peaks at %.2f (clipping at 1.0)" % peak)
    last, first = loop_wrap_rms_db(music)
    if abs(last - first) > 4.0:
        rep.fail("RT_Musik.ogg", "the loop jumps from %.1f to %.1f dB RMS at the wrap" % (last, first))
    if music.shape[1] == 2:
        corr = np.corrcoef(music[:, 0], music[:, 1])[0, 1]
        if corr > 0.95:
            rep.fail("RT_Musik.ogg", "nearly mono: left/right correlation %.3f" % corr)
    return {"hit bright share": bright, "explosion 0.3-3 kHz share": crackle, "busy mix peak": peak,
            "loop end/start dB": (round(last, 1), round(first, 1)),
            "stereo correlation": corr if music.shape[1] == 2 else 1.0}
