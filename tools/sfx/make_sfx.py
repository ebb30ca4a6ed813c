"""Synthesises the game's five sound effects from noise, filters, pitch sweeps and
envelopes: the wheel push, the take-off whoosh with its creak, the sandy tumble, the
body's scraping slide and the heavy landing thud. Deterministic (fixed seeds)."""

import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wavio  # noqa: E402

PEAK = 10.0 ** (-3.0 / 20.0)  # every effect peaks at -3 dBFS
# The effects are driven into a soft saturation (see `finish`) until their loudest 50 ms lie
# within about 5 dB of their peak: at the game's effect volume that puts them 5 to 7 dB over the
# music of their contest, while an effect's peak and the music's together stay below full
# scale. The take-off is driven hardest: it must also stand out of the pushes of the run-up
# that comes just before it.


# ---------------------------------------------------------------- building blocks

def times(n, rate):
    return np.arange(n, dtype=np.float64) / rate


def white(n, seed):
    return np.random.default_rng(seed).uniform(-1.0, 1.0, n)


def as_track(value, n):
    return np.broadcast_to(np.asarray(value, dtype=np.float64), (n,))


def lowpass(x, cutoff, rate):
    """One-pole low-pass; `cutoff` in Hz, a number or one value per sample."""
    cut = as_track(cutoff, len(x))
    a = 1.0 - np.exp(-2.0 * math.pi * cut / rate)
    out = np.empty_like(x)
    y = 0.0
    for i in range(len(x)):
        y += a[i] * (x[i] - y)
        out[i] = y
    return out


def highpass(x, cutoff, rate):
    return x - lowpass(x, cutoff, rate)


def bandpass(x, centre, q, rate):
    """Resonant band-pass (unity gain at the centre); `centre` may move per sample."""
    f = as_track(centre, len(x))
    w = 2.0 * math.pi * np.clip(f, 10.0, rate * 0.45) / rate
    alpha = np.sin(w) / (2.0 * q)
    norm = 1.0 + alpha
    b0, a1, a2 = alpha / norm, -2.0 * np.cos(w) / norm, (1.0 - alpha) / norm
    out = np.empty_like(x)
    x1 = x2 = y1 = y2 = 0.0
    for i in range(len(x)):
        y = b0[i] * (x[i] - x2) - a1[i] * y1 - a2[i] * y2
        x2, x1 = x1, x[i]
        y2, y1 = y1, y
        out[i] = y
    return out


def sweep(n, rate, start_hz, end_hz, curve=1.0):
    """A sine whose pitch glides from start to end (exponentially, shaped by `curve`)."""
    t = np.linspace(0.0, 1.0, n) ** curve
    freq = start_hz * (end_hz / start_hz) ** t
    return np.sin(2.0 * math.pi * np.cumsum(freq) / rate)


def decay(n, rate, tau, attack=0.002, start=0.0):
    """An envelope that is silent before `start`, rises in `attack` seconds and then
    falls exponentially with time constant `tau`."""
    t = times(n, rate) - start
    rise = np.clip(t / attack, 0.0, 1.0)
    fall = np.exp(-np.clip(t - attack, 0.0, None) / tau)
    return np.where(t < 0, 0.0, np.sin(rise * math.pi / 2) ** 2 * fall)


def swell(n, rate, start, peak, end):
    """Smooth rise from `start` to `peak` and fall to silence at `end` (seconds)."""
    t = times(n, rate)
    up = np.clip((t - start) / (peak - start), 0.0, 1.0)
    down = np.clip((end - t) / (end - peak), 0.0, 1.0)
    return np.sin(up * math.pi / 2) ** 2 * np.sin(down * math.pi / 2) ** 2


def grains(n, rate, seed, density, length_ms=(1.5, 6.0)):
    """Sand: many tiny noise grains at random moments. `density` (grains per second,
    a number or one value per sample) controls how thick the hiss is."""
    rng = np.random.default_rng(seed)
    dens = as_track(density, n)
    out = np.zeros(n)
    # Candidate grains come at the highest density and are thinned to the local one,
    # so silent stretches (density 0) are skipped without stalling.
    top = max(float(dens.max()), 1.0)
    i = 0
    while i < n:
        i += max(1, int(rng.exponential(rate / top)))
        if i >= n or rng.uniform(0.0, top) >= dens[i]:
            continue
        length = int(rate * rng.uniform(*length_ms) / 1000.0)
        end = min(n, i + length)
        shape = np.hanning(length + 2)[1:end - i + 1]
        out[i:end] += rng.uniform(0.3, 1.0) * shape * rng.uniform(-1.0, 1.0, end - i)
    # About unit loudness where the grains are densest, however dense that is.
    overlap = top * sum(length_ms) / 2000.0
    return out / math.sqrt(max(overlap, 1.0)) * 2.5


def finish(x, rate, fade_in=0.002, fade_out=0.03, drive=0.0):
    """Removes DC, fades both ends to true silence and scales the peak to -3 dBFS. A `drive`
    saturates the sound first (a tanh of that steepness at its peak): its body comes up
    towards its peaks, so it is heard over the music that plays with it while its peak, and
    so the sum with the music, stays where it was."""
    n = len(x)
    x = highpass(x, 20.0, rate)
    if drive > 0.0:
        x = np.tanh(drive * x / np.max(np.abs(x)))
    window = np.hanning(n)
    x = x - window * (x.mean() / window.mean())  # zero mean, ends untouched
    t = times(n, rate)
    edge = np.clip(t / fade_in, 0.0, 1.0) * np.clip((t[-1] - t) / fade_out, 0.0, 1.0)
    x = x * np.sin(edge * math.pi / 2) ** 2
    x = x - window * (x.mean() / window.mean())
    x[0] = x[-1] = 0.0
    return x * (PEAK / np.max(np.abs(x)))


# ---------------------------------------------------------------- the effects

def push(rate=25400, n=4056):
    """A hand shoving the wheel rim: a rubbery squeak of the grip, a low thump of the
    chair lurching forward and a short grunt of effort."""
    t = times(n, rate)
    thump = sweep(n, rate, 150.0, 52.0, 0.5) * decay(n, rate, 0.045, 0.003, 0.008)
    thump += 0.5 * lowpass(white(n, 11), 260.0, rate) * decay(n, rate, 0.02, 0.001, 0.006) * 3.0
    grip = bandpass(white(n, 12), 2300.0 + 900.0 * np.exp(-t / 0.02), 6.0, rate) * decay(n, rate, 0.018, 0.002)
    pitch = 118.0 - 30.0 * t / t[-1]
    phase = np.cumsum(pitch) / rate
    saw = 2.0 * (phase % 1.0) - 1.0
    voice = bandpass(saw, 560.0, 4.0, rate) + 0.6 * bandpass(saw, 1150.0, 6.0, rate)
    voice *= swell(n, rate, 0.012, 0.045, 0.155)
    mix = 1.0 * thump + 0.9 * grip + 1.4 * voice
    return finish(np.tanh(1.5 * mix), rate, fade_out=0.02)


def takeoff(rate=44100, n=32828):
    """The push-off at the board: a rush of air rising and falling in pitch as the
    athlete lifts off, over the creak of the chair's frame flexing."""
    t = times(n, rate)
    span = t[-1]
    centre = 350.0 + 2300.0 * np.sin(np.clip(t / (0.62 * span), 0.0, 1.0) * math.pi) ** 1.5
    air = bandpass(white(n, 21), centre, 1.3, rate)
    air += 0.5 * lowpass(white(n, 22), 400.0, rate)
    air *= swell(n, rate, 0.0, 0.30, span)
    # The creak: a stick-slip pulse train whose rate wanders, ringing the frame's resonances.
    rng = np.random.default_rng(23)
    pulses = np.zeros(n)
    position = 0.03
    while position < 0.40:
        k = int(position * rate)
        pulses[k] = rng.uniform(0.6, 1.0)
        rate_hz = 55.0 + 45.0 * math.sin(position / 0.37 * math.pi) + rng.uniform(-8.0, 8.0)
        position += 1.0 / rate_hz
    bend = 1.0 + 0.12 * np.sin(np.clip(t / 0.45, 0.0, 1.0) * math.pi)  # the frame's pitch rises as it flexes
    creak = bandpass(pulses, 880.0 * bend, 18.0, rate) + 0.7 * bandpass(pulses, 1720.0 * bend, 22.0, rate)
    creak += 0.4 * bandpass(pulses, 2650.0 * bend, 25.0, rate)
    creak *= swell(n, rate, 0.02, 0.12, 0.46)
    kick = sweep(n, rate, 120.0, 50.0, 0.6) * decay(n, rate, 0.05, 0.002, 0.01)
    mix = 1.0 * air + 45.0 * creak + 0.55 * kick
    return finish(mix, rate, fade_out=0.08, drive=4.5)


def tumble(rate=44100, n=28930):
    """Rolling over in the sand: three body blows of falling strength, each kicking up
    a spray of sand grains."""
    t = times(n, rate)
    mix = np.zeros(n)
    density = np.zeros(n)
    for k, (start, weight) in enumerate(((0.015, 1.0), (0.22, 0.75), (0.42, 0.55))):
        body = sweep(n, rate, 130.0 - 10 * k, 55.0, 0.5) * decay(n, rate, 0.04, 0.003, start)
        body += 3.0 * lowpass(lowpass(white(n, 31 + k), 400.0, rate), 400.0, rate) * decay(n, rate, 0.03, 0.002, start)
        mix += weight * body
        density += weight * 3000.0 * decay(n, rate, 0.09, 0.01, start + 0.005)
    sand = grains(n, rate, 35, density + 150.0 * swell(n, rate, 0.0, 0.2, t[-1]), (0.6, 2.5))
    sand = lowpass(bandpass(highpass(sand, 1500.0, rate), 3800.0, 0.9, rate), 7000.0, rate)
    mix += 0.5 * sand
    return finish(np.tanh(1.2 * mix), rate, fade_out=0.06, drive=1.5)


def slide(rate=22050, n=7711):
    """The body scraping across the sand: rough, grainy friction noise that judders
    as the body sticks and slips."""
    t = times(n, rate)
    rough = lowpass(white(n, 41), 35.0, rate)
    rough = 0.55 + 0.45 * rough / np.max(np.abs(rough))
    judder = 0.75 + 0.25 * np.sin(2.0 * math.pi * np.cumsum(28.0 + 6.0 * np.sin(t * 9.0)) / rate)
    scrape = bandpass(white(n, 42), 1300.0, 1.6, rate) + 0.6 * bandpass(white(n, 43), 3200.0, 2.5, rate)
    sand = bandpass(grains(n, rate, 44, 5000.0), 4200.0, 1.2, rate)
    mix = (scrape + 0.8 * sand) * rough * judder * swell(n, rate, 0.0, 0.05, t[-1])
    return finish(mix, rate, fade_in=0.01, fade_out=0.06, drive=4.5)


def impact(rate=51300, n=47356):
    """The landing: a sharp slap, a deep heavy thud that shakes the ground and a
    spray of sand that patters down afterwards."""
    t = times(n, rate)
    slap = lowpass(white(n, 51), 3500.0, rate) * decay(n, rate, 0.006, 0.0005, 0.004)
    thud = sweep(n, rate, 110.0, 34.0, 0.45) * decay(n, rate, 0.09, 0.003, 0.004)
    thud += 0.5 * sweep(n, rate, 190.0, 70.0, 0.45) * decay(n, rate, 0.05, 0.003, 0.004)
    rumble = lowpass(lowpass(white(n, 52), 220.0, rate), 220.0, rate) * decay(n, rate, 0.1, 0.004, 0.004) * 8.0
    density = 5000.0 * decay(n, rate, 0.12, 0.015, 0.02) + 700.0 * decay(n, rate, 0.3, 0.05, 0.12)
    sand = grains(n, rate, 53, density, (0.6, 3.0))
    sand = lowpass(bandpass(highpass(sand, 1200.0, rate), 3600.0, 0.8, rate), 8000.0, rate)
    settle = bandpass(white(n, 54), 4500.0, 1.5, rate) * swell(n, rate, 0.05, 0.3, t[-1]) * 0.04
    mix = 0.9 * slap + 1.3 * thud + 0.8 * rumble + 0.45 * sand + settle
    return finish(np.tanh(1.4 * mix), rate, fade_out=0.15, drive=0.7)


# name, synthesis, rate, bits, samples, file length
EFFECTS = [
    ("push", push, 25400, 8, 4056, 4182),
    ("takeoff", takeoff, 44100, 8, 32828, 32954),
    ("tumble", tumble, 44100, 8, 28930, 29056),
    ("slide", slide, 22050, 16, 7711, 15466),
    ("impact", impact, 51300, 8, 47356, 47482),
]


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    out = os.path.join(root, "assets", "sounds")
    if len(sys.argv) > 1:
        out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make, rate, bits, samples, length in EFFECTS:
        signal = make(rate, samples)
        assert len(signal) == samples
        path = os.path.join(out, name + ".wav")
        wavio.write_wav(path, signal, rate, bits, length, "zub sound effects, tools/sfx/make_sfx.py")
        assert os.path.getsize(path) == length, path


if __name__ == "__main__":
    main()
