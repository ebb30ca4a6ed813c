"""The instrument set the tunes draw from: each function returns a fresh synthesized
instrument, so every tune carries its own copies with its own settings."""

from synth import (DRUM_RATE, adsr, bell, clap, detuned_pad, drum_sample, hat, instrument, kick, looped, noise_loop, pluck,
                   pulse_cycle, pwm_loop, saw_cycle, snare, square_cycle, tom, triangle_cycle)
from xm import LOOP_FORWARD, LOOP_PINGPONG, Envelope


# ------------------------------------------------------------------ drums (one-shot, no envelope)
LOW_RATE = DRUM_RATE / 2  # kicks and toms have nothing high to lose


def kick_drum(seconds=0.26, start_hz=160.0, end_hz=42.0, bits=8, volume=64):
    return instrument("kick", drum_sample(kick(seconds, start_hz, end_hz, rate=LOW_RATE), volume=volume, bits=bits,
                                          name="kick", rate=LOW_RATE))


def snare_drum(seconds=0.2, tone_hz=190.0, noise_amount=0.8, bits=8, volume=64, seed=3):
    return instrument("snare", drum_sample(snare(seconds, tone_hz, noise_amount, seed=seed), volume=volume, bits=bits,
                                           name="snare"))


def closed_hat(seconds=0.05, volume=64, seed=5):
    return instrument("hat", drum_sample(hat(seconds, seed=seed), volume=volume, name="closed hat"))


def open_hat(length=1024, ticks=12, volume=64, seed=6):
    sample = drum_sample(noise_loop(length, tilt=0.95, seed=seed), volume=volume, name="open hat")
    sample.loop, sample.loop_start, sample.loop_length = LOOP_FORWARD, 0, length
    return instrument("open hat", sample, envelope=pluck([(0, 64), (2, 40), (ticks, 0)]))


def hand_clap(seconds=0.18, volume=64):
    return instrument("clap", drum_sample(clap(seconds), volume=volume, name="clap"))


def tom_drum(seconds=0.3, start_hz=220.0, end_hz=110.0, volume=64):
    return instrument("tom", drum_sample(tom(seconds, start_hz, end_hz, rate=LOW_RATE), volume=volume, name="tom",
                                         rate=LOW_RATE))


def crash_cymbal(length=2048, ticks=60, volume=64, seed=11):
    sample = drum_sample(noise_loop(length, tilt=0.8, seed=seed), volume=volume, name="crash")
    sample.loop, sample.loop_start, sample.loop_length = LOOP_FORWARD, 0, length
    return instrument("crash", sample, envelope=pluck([(0, 64), (4, 40), (ticks // 3, 20), (ticks, 0)]))


# ------------------------------------------------------------------ pitched, looped
def pulse_lead(duty=0.25, cycle=64, volume=64, envelope=None, fade=0x300, vibrato=(0, 24, 6, 28)):
    """A pulse lead; with auto-vibrato that sweeps in on long notes."""
    sample = looped(pulse_cycle(cycle, duty), volume=volume, name=f"pulse {int(duty * 100)}%")
    return instrument("pulse lead", sample, envelope=envelope or adsr(1, 12, 48), release_fade=fade,
                      auto_vibrato=vibrato)


def pwm_lead(cycle=64, cycles=24, volume=64, envelope=None, fade=0x280, vibrato=(0, 32, 6, 30)):
    sample = looped(pwm_loop(cycle, cycles), volume=volume, name="pwm")
    # The loop holds `cycles` wave cycles: the tuning is that of one of them.
    single = looped(pulse_cycle(cycle, 0.5))
    sample.relative_note, sample.finetune = single.relative_note, single.finetune
    return instrument("pwm lead", sample, envelope=envelope or adsr(1, 16, 44), release_fade=fade,
                      auto_vibrato=vibrato)


def saw_lead(cycle=64, harmonics=24, volume=64, envelope=None, fade=0x300, vibrato=(0, 20, 5, 32)):
    sample = looped(saw_cycle(cycle, harmonics), volume=volume, name="saw")
    return instrument("saw lead", sample, envelope=envelope or adsr(2, 10, 46), release_fade=fade,
                      auto_vibrato=vibrato)


def square_chord(cycle=64, duty=0.5, volume=64, envelope=None, fade=0x400):
    if duty == 0.5:
        wave = square_cycle(cycle, 16)
    else:
        wave = pulse_cycle(cycle, duty)
    sample = looped(wave, volume=volume, name="chord")
    return instrument("chord", sample, envelope=envelope or adsr(1, 20, 36), release_fade=fade)


def triangle_voice(cycle=64, volume=64, envelope=None, fade=0x200, vibrato=(0, 0, 0, 0)):
    sample = looped(triangle_cycle(cycle), volume=volume, name="triangle")
    return instrument("triangle", sample, envelope=envelope or adsr(1, 6, 56), release_fade=fade,
                      auto_vibrato=vibrato)


def saw_bass(cycle=128, harmonics=20, volume=64, envelope=None, fade=0x600):
    sample = looped(saw_cycle(cycle, harmonics), volume=volume, name="saw bass")
    return instrument("bass", sample, envelope=envelope or pluck([(0, 64), (4, 48), (16, 30), (40, 12), (80, 0)]),
                      release_fade=fade)


def pulse_bass(cycle=128, duty=0.3, volume=64, envelope=None, fade=0x600):
    sample = looped(pulse_cycle(cycle, duty), volume=volume, name="pulse bass")
    return instrument("bass", sample, envelope=envelope or pluck([(0, 64), (6, 44), (24, 28), (60, 0)]),
                      release_fade=fade)


def pad(cycle=128, cycles=48, volume=64, attack=20, fade=0x120, panning_sweep=True, seed=1):
    """A slow detuned 16-bit pad on a ping-pong loop, drifting between the speakers."""
    sample = looped(detuned_pad(cycle, cycles, seed=seed), bits=16, volume=volume, mode=LOOP_PINGPONG, name="pad")
    single = looped(saw_cycle(cycle))
    sample.relative_note, sample.finetune = single.relative_note, single.finetune
    panning = None
    if panning_sweep:
        panning = Envelope(points=[(0, 32), (40, 20), (120, 44), (200, 32)], loop_start=0, loop_end=3)
    return instrument("pad", sample, envelope=Envelope(points=[(0, 0), (attack, 64), (attack + 40, 48)], sustain=2),
                      release_fade=fade, panning_envelope=panning, auto_vibrato=(0, 60, 3, 12))


def bell_voice(cycle=32, volume=64, length=(0, 64, 6, 50, 30, 28, 90, 10, 160, 0)):
    wave, loop_start, loop_length = bell(cycle)
    sample = looped(wave, volume=volume, name="bell")
    sample.loop_start, sample.loop_length = loop_start, loop_length
    single = looped(wave[:cycle])
    sample.relative_note, sample.finetune = single.relative_note, single.finetune
    points = list(zip(length[0::2], length[1::2]))
    return instrument("bell", sample, envelope=pluck(points), release_fade=0x200)


def brass(cycle=64, volume=64, fade=0x280):
    """Saw with a swelling envelope and late vibrato: the fanfare voice."""
    sample = looped(saw_cycle(cycle, 18), volume=volume, name="brass")
    envelope = Envelope(points=[(0, 20), (3, 64), (10, 50), (30, 44)], sustain=3)
    return instrument("brass", sample, envelope=envelope, release_fade=fade, auto_vibrato=(0, 40, 5, 26))


def organ(cycle=64, volume=64, fade=0x300):
    import numpy as np
    t = np.arange(cycle) / cycle
    wave = np.sin(2 * np.pi * t) + 0.5 * np.sin(4 * np.pi * t) + 0.3 * np.sin(6 * np.pi * t) + 0.2 * np.sin(
        8 * np.pi * t)
    sample = looped(wave / np.max(np.abs(wave)), volume=volume, name="organ")
    return instrument("organ", sample, envelope=adsr(1, 4, 56), release_fade=fade)
