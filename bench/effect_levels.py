#!/usr/bin/python3
"""How loud the sound effects are over the music in a recording of the real game (what SDL's
disk audio driver wrote: 44100 Hz, signed 16-bit stereo). Each effect is found in the mix by
matching its own waveform, as the mixer plays it at the effect volume. For every place it sounds
the mix is measured: over the effect's length and its loudest 50 ms, against the music alone in
the two seconds before it (the effects in them left out) and against the same length just before
it. Medians over the places; the peak is the highest of the mix over any of them.

Usage: effect_levels.py RECORDING.raw SOUNDS_DIR EFFECT_VOLUME"""

import sys
import wave

import numpy as np

RATE = 44100
EFFECTS = ["push", "takeoff", "tumble", "slide", "impact"]


def db(value):
    return 20.0 * np.log10(max(float(value), 1e-9))


def rms(x):
    return float(np.sqrt(np.mean(np.square(x)))) if len(x) else 0.0


def loudest(x, seconds=0.05):
    """The highest RMS over any window of `seconds`."""
    window = int(round(seconds * RATE))
    if len(x) < window:
        return rms(x)
    energy = np.concatenate([[0.0], np.cumsum(np.square(x))])
    return float(np.sqrt(np.max(energy[window:] - energy[:-window]) / window))


def read_effect(path, volume):
    """The effect as the mixer plays it: at 44100 Hz and scaled by the effect volume."""
    with wave.open(path) as w:
        rate, width, frames = w.getframerate(), w.getsampwidth(), w.readframes(w.getnframes())
    if width == 1:
        x = (np.frombuffer(frames, np.uint8).astype(np.float64) - 128.0) / 128.0
    else:
        x = np.frombuffer(frames, "<i2").astype(np.float64) / 32768.0
    t = np.arange(int(len(x) * RATE / rate)) * (rate / RATE)
    return np.interp(t, np.arange(len(x)), x) * volume / 128.0


def correlate(signal, template):
    """The correlation of the template with the signal at every start, by blocks of FFTs."""
    n = len(template)
    size = 1 << 21
    step = size - n
    spectrum = np.conj(np.fft.rfft(template, size))
    out = np.zeros(len(signal))
    for start in range(0, len(signal), step):
        block = signal[start:start + size]
        full = np.fft.irfft(np.fft.rfft(block, size) * spectrum, size)
        count = min(step, len(signal) - start)
        out[start:start + count] = full[:count]
    return out


def places(mix, template):
    """Where the effect starts: peaks of the matched filter that reach nearly the effect's own
    energy, at least the effect's length apart. Where it plays, the peak is its energy give or
    take what the music adds (within a quarter here); another effect's thud reaches two thirds
    at most."""
    n = len(template)
    energy = float(np.dot(template, template))
    c = correlate(mix, template)
    found = []
    for i in np.flatnonzero(c > 0.75 * energy):
        if found and i - found[-1] < n:
            if c[i] > c[found[-1]]:
                found[-1] = int(i)
            continue
        found.append(int(i))
    return found


def main():
    recording, sounds, volume = sys.argv[1], sys.argv[2], float(sys.argv[3])
    raw = np.fromfile(recording, "<i2").astype(np.float64) / 32768.0
    stereo = raw[: len(raw) // 2 * 2].reshape(-1, 2)
    mix = stereo.mean(axis=1)
    clipped = int(np.count_nonzero(np.abs(raw) >= 32767.0 / 32768.0))
    peak_at = int(np.argmax(np.abs(stereo).max(axis=1)))
    print(f"recording: {len(mix) / RATE:.1f} s, RMS {db(rms(stereo)):.1f} dBFS, "
          f"peak {db(np.abs(stereo).max()):.2f} dBFS at {peak_at / RATE:.1f} s, {clipped} samples at full scale")
    templates = {name: read_effect(f"{sounds}/{name}.wav", volume) for name in EFFECTS}
    starts = {name: places(mix, templates[name]) for name in EFFECTS}
    # The music alone: every sample where no effect sounds.
    alone = np.ones(len(mix), dtype=bool)
    for name in EFFECTS:
        for start in starts[name]:
            alone[start:start + len(templates[name])] = False
    print("music: the 2 s before each play, without the effects in them; before: the effect's length just before it")
    print(f"{'effect':8} {'plays':>5} {'own RMS':>8} {'own 50ms':>8} | {'music':>6} {'before':>7} {'with':>6} "
          f"| {'loudest 50ms':>12} {'over music':>10} | {'peak':>6}")
    for name in EFFECTS:
        template = templates[name]
        n = len(template)
        music, before, during, top, peaks = [], [], [], [], []
        for start in starts[name]:
            if start < 2 * RATE:
                continue
            segment = stereo[start:start + n]
            around = slice(start - 2 * RATE, start)
            music.append(rms(stereo[around][alone[around]]))
            before.append(rms(stereo[start - n:start]))
            during.append(rms(segment))
            top.append(loudest(segment.mean(axis=1)))
            peaks.append(float(np.abs(segment).max()))
        if not during:
            print(f"{name:8} {0:5} (not found)")
            continue
        m, b, d, t = (np.median(v) for v in (music, before, during, top))
        print(f"{name:8} {len(during):5} {db(rms(template)):8.1f} {db(loudest(template)):8.1f} | "
              f"{db(m):6.1f} {db(b):7.1f} {db(d):6.1f} | {db(t):12.1f} {db(t) - db(m):10.1f} | {db(max(peaks)):6.2f}")


if __name__ == "__main__":
    main()
