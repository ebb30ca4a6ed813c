"""Synthesized instruments for the tunes: single-cycle and short looped waves
(pulse, saw, triangle, a pulse-width sweep), a detuned 16-bit pad with a ping-pong
loop, bells, bass, and noise and pitch-swept drums. Every sample is made here."""

import math

import numpy as np

from xm import LOOP_FORWARD, LOOP_NONE, LOOP_PINGPONG, Envelope, Instrument, Sample

C4_RATE = 8363.0  # the rate at which a sample with relative note 0 plays C-4
C4_HZ = 261.6256


def _tune(rate):
    """Relative note and finetune that make a sample recorded at `rate` play at pitch."""
    semitones = 12.0 * math.log2(rate / C4_RATE)
    relative = int(math.floor(semitones + 0.5))
    finetune = int(round((semitones - relative) * 128))
    return relative, max(-128, min(127, finetune))


def _cycle_tune(length):
    """Relative note and finetune so a single cycle of `length` samples sounds as C at C-4."""
    return _tune(C4_HZ * length)


def to_int8(wave, peak=1.0):
    scaled = np.clip(np.round(wave * 127.0 * peak), -128, 127)
    return scaled.astype(np.int8)


def to_int16(wave, peak=1.0):
    scaled = np.clip(np.round(wave * 32767.0 * peak), -32768, 32767)
    return scaled.astype(np.int16)


def _band_limited(length, harmonic_amplitude, max_harmonic):
    """One cycle of a wave made of harmonics 1..max_harmonic, gently rolled off."""
    t = np.arange(length) / length
    wave = np.zeros(length)
    for k in range(1, max_harmonic + 1):
        amplitude = harmonic_amplitude(k)
        if amplitude:
            rolloff = math.cos(0.5 * math.pi * (k - 1) / max_harmonic) ** 2
            wave += amplitude * rolloff * np.sin(2 * math.pi * k * t)
    return wave / np.max(np.abs(wave))


def saw_cycle(length=64, harmonics=24):
    return _band_limited(length, lambda k: 1.0 / k, harmonics)


def square_cycle(length=64, harmonics=24):
    return _band_limited(length, lambda k: 1.0 / k if k % 2 else 0.0, harmonics)


def triangle_cycle(length=64):
    t = np.arange(length) / length
    return 1.0 - 4.0 * np.abs(t - np.floor(t + 0.75) + 0.25)


def pulse_cycle(length, duty):
    """A hard-edged pulse: the chip sound; linear interpolation softens it a little."""
    t = (np.arange(length) + 0.5) / length
    wave = np.where(t < duty, 1.0, -1.0)
    wave = wave - wave.mean()
    return wave / np.max(np.abs(wave))


def looped(wave, bits=8, peak=1.0, volume=64, relative=None, finetune=None, mode=LOOP_FORWARD, name=""):
    data = to_int16(wave, peak) if bits == 16 else to_int8(wave, peak)
    if relative is None:
        relative, finetune = _cycle_tune(len(wave))
    return Sample(data=data, loop_start=0, loop_length=len(data), loop=mode, volume=volume, relative_note=relative,
                  finetune=finetune, name=name)


def pwm_loop(cycle=64, cycles=24, low=0.12, high=0.5):
    """Cycles of a pulse whose duty sweeps low -> high -> low, for a forward loop."""
    parts = []
    for i in range(cycles):
        phase = 0.5 - 0.5 * math.cos(2 * math.pi * i / cycles)
        parts.append(pulse_cycle(cycle, low + (high - low) * phase))
    return np.concatenate(parts)


def detuned_pad(cycle=128, cycles=48, voices=(0.0, 0.997, 1.004, 2.002), seed=1):
    """Detuned saws summed over `cycles` cycles of the base pitch; played with a
    ping-pong loop the turn points are smooth, so no click marks the loop."""
    rng = np.random.default_rng(seed)
    length = cycle * cycles
    t = np.arange(length) / cycle
    wave = np.zeros(length)
    for i, ratio in enumerate(voices):
        ratio = ratio or 1.0
        phase = rng.random()
        harmonic_count = max(1, int(14 / ratio))
        for k in range(1, harmonic_count + 1):
            wave += (0.6 if i == 3 else 1.0) / k * np.sin(2 * math.pi * (k * ratio * t + phase * k))
    # A soft low-pass by rolling average keeps the pad warm.
    kernel = np.ones(3) / 3.0
    wave = np.convolve(wave, kernel, mode="same")
    return wave / np.max(np.abs(wave))


def bell(cycle=32, decay_cycles=40, tail_cycles=4, partials=((1.0, 1.0, 0.0), (2.0, 0.5, 6.0), (2.76, 0.5, 10.0),
                                                             (5.4, 0.25, 16.0), (8.93, 0.12, 22.0))):
    """A struck bell: a sine with inharmonic partials that die away during the attack,
    then a loop of the pure fundamental that the volume envelope decays."""
    attack = cycle * decay_cycles
    t = np.arange(attack) / cycle
    wave = np.zeros(attack + cycle * tail_cycles)
    for ratio, amplitude, decay in partials:
        if decay == 0.0:
            wave += amplitude * np.sin(2 * math.pi * ratio * np.arange(len(wave)) / cycle)
        else:
            envelope = np.exp(-decay * t / decay_cycles)
            envelope *= np.clip(1.0 - t / decay_cycles, 0, 1)  # reach exactly zero before the loop
            wave[:attack] += amplitude * envelope * np.sin(2 * math.pi * ratio * t)
    wave /= np.max(np.abs(wave))
    return wave, attack, cycle * tail_cycles


DRUM_RATE = 16726.0  # C-5 rate: drums are written at C-4 with relative note 12


def kick(seconds=0.26, start_hz=160.0, end_hz=42.0, click=0.5, rate=DRUM_RATE):
    n = int(seconds * rate)
    t = np.arange(n) / rate
    sweep = end_hz + (start_hz - end_hz) * np.exp(-t / 0.035)
    phase = 2 * math.pi * np.cumsum(sweep) / rate
    body = np.sin(phase) * np.exp(-t / (seconds * 0.45))
    rng = np.random.default_rng(7)
    knock = click * rng.uniform(-1, 1, n) * np.exp(-t / 0.003)
    wave = np.tanh(1.6 * (body + knock))
    wave *= np.clip((seconds - t) / 0.01, 0, 1)  # end at zero
    return wave / np.max(np.abs(wave))


def snare(seconds=0.2, tone_hz=190.0, noise_amount=0.8, rate=DRUM_RATE, seed=3):
    n = int(seconds * rate)
    t = np.arange(n) / rate
    rng = np.random.default_rng(seed)
    noise = rng.uniform(-1, 1, n)
    noise = noise - 0.6 * np.concatenate(([0.0], noise[:-1]))  # tilt toward the highs
    tone = np.sin(2 * math.pi * tone_hz * t * (1 + 0.4 * np.exp(-t / 0.02))) * np.exp(-t / 0.05)
    wave = (1 - noise_amount) * tone + noise_amount * noise * np.exp(-t / (seconds * 0.3))
    wave *= np.clip((seconds - t) / 0.008, 0, 1)
    return wave / np.max(np.abs(wave))


def hat(seconds=0.05, rate=DRUM_RATE, seed=5, open_hat=False):
    n = int(seconds * rate)
    t = np.arange(n) / rate
    rng = np.random.default_rng(seed)
    noise = rng.uniform(-1, 1, n)
    noise = noise - np.concatenate(([0.0], noise[:-1]))  # first difference: a high-pass
    decay = seconds * (0.45 if open_hat else 0.25)
    wave = noise * np.exp(-t / decay)
    wave *= np.clip((seconds - t) / 0.004, 0, 1)
    return wave / np.max(np.abs(wave))


def clap(seconds=0.18, rate=DRUM_RATE, seed=9):
    n = int(seconds * rate)
    t = np.arange(n) / rate
    rng = np.random.default_rng(seed)
    noise = rng.uniform(-1, 1, n)
    bursts = sum(np.exp(-np.clip(t - d, 0, None) / 0.006) * (t >= d) for d in (0.0, 0.011, 0.022))
    wave = noise * (0.6 * bursts + np.exp(-np.clip(t - 0.03, 0, None) / 0.05) * (t >= 0.03))
    wave *= np.clip((seconds - t) / 0.008, 0, 1)
    return wave / np.max(np.abs(wave))


def tom(seconds=0.3, start_hz=220.0, end_hz=110.0, rate=DRUM_RATE):
    n = int(seconds * rate)
    t = np.arange(n) / rate
    sweep = end_hz + (start_hz - end_hz) * np.exp(-t / 0.06)
    wave = np.sin(2 * math.pi * np.cumsum(sweep) / rate) * np.exp(-t / (seconds * 0.4))
    wave *= np.clip((seconds - t) / 0.01, 0, 1)
    return wave / np.max(np.abs(wave))


def noise_loop(length=2048, tilt=0.8, seed=11):
    """Bright noise for a forward loop (cymbals, open hats): the volume envelope shapes
    it, so a short sample serves a long ring. The high-pass is circular, so the loop
    has no seam."""
    rng = np.random.default_rng(seed)
    noise = rng.uniform(-1, 1, length)
    noise = noise - tilt * np.roll(noise, 1)
    noise -= noise.mean()
    return noise / np.max(np.abs(noise))


def drum_sample(wave, volume=64, bits=8, peak=1.0, name="", rate=DRUM_RATE):
    relative, finetune = _tune(rate)
    data = to_int16(wave, peak) if bits == 16 else to_int8(wave, peak)
    return Sample(data=data, loop=LOOP_NONE, volume=volume, relative_note=relative, finetune=finetune, name=name)


def instrument(name, sample, attack=1, decay=None, sustain=None, release_fade=0, envelope=None, auto_vibrato=None,
               panning_envelope=None):
    """An instrument of one sample over the whole keyboard."""
    result = Instrument(name=name, samples=[sample], key_map=[0] * 96)
    if envelope is not None:
        result.volume_envelope = envelope
    result.fadeout = release_fade
    if auto_vibrato:
        result.vibrato_type, result.vibrato_sweep, result.vibrato_depth, result.vibrato_rate = auto_vibrato
    if panning_envelope is not None:
        result.panning_envelope = panning_envelope
    return result


def adsr(attack, decay, sustain_level, peak=64):
    """A volume envelope rising to `peak`, falling to the sustain level and holding it
    until key off; the fade-out then releases the note."""
    points = [(0, 0 if attack else peak)]
    if attack:
        points.append((attack, peak))
    points.append((points[-1][0] + max(decay, 1), sustain_level))
    return Envelope(points=points, sustain=len(points) - 1)


def pluck(points):
    """A volume envelope without sustain: it plays out by itself."""
    return Envelope(points=list(points))
