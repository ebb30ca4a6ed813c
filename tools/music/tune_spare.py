"""Spare tune: a swinging chiptune boogie, a twelve-bar blues in G. The swing comes
from the speed itself: each beat's first half lasts 16 ticks, its second half 8
(speed commands alternating 8 and 4 every two rows), so the eighth notes shuffle."""

import instruments as ins
from score import Song, bars, chord_line, drums, fx, write
from xm import Module

KICK, SNARE, HAT, BASS, CHORD, ORGAN, LEAD, OPEN_HAT, CRASH, CLAP = range(1, 11)
DRUMS, BASS_CH, CHORD_CH, LEAD_CH = range(4)
LEVEL = 0.79

KIT = {
    "k": f"C-4@{KICK}v56", "s": f"C-4@{SNARE}v46", "g": f"C-4@{SNARE}v16", "h": f"C-4@{HAT}v24",
    "H": f"C-4@{HAT}v34", "o": f"C-4@{OPEN_HAT}v26", "c": f"C-4@{CRASH}v44", "x": f"C-4@{CLAP}v44",
}

DOM7 = 0x4A
BLUES = ["G", "G", "G", "G", "C", "C", "G", "G", "D", "C", "G", "D"]

SHUFFLE = "k.h.s.h.k.h.s.hg"
SHUFFLE2 = "k.h.s.hHk.h.s.o."
BOOGIE = "x . x+4 . x+7 . x+9 . x+10 . x+9 . x+7 . x+4 ."
STABS = "xv28 - ^ . . . xv22 - ^ . xv28 - - - ^ ."

RIFF = [
    "D-6 . . . D-6 . Bb5 . B-5 . G-5 . . . . .", "F-5 . G-5 . Bb5 . C-6 . C#6 . D-6 . . . . .",
    "G-6 . . . F-6 . D-6 . C-6 . Bb5 . G-5 . . .", "Bb5 . B-5 . D-6 . . . . . . . . . ^ .",
    "G-6 . . . G-6 . E-6 . F-6 . Eb6 . C-6 . . .", "Bb5 . C-6 . Eb6 . E-6 . G-6 . . . . . . .",
    "D-6 . . . D-6 . Bb5 . B-5 . G-5 . . . . .", "F-5 . G-5 . Bb5 . G-5 . . . . . . . . .",
    "A-5 . . . F#5 . A-5 . C-6 . . . A-5 . . .", "G-5 . . . E-5 . G-5 . Bb5 . . . G-5 . . .",
    "D-5 . F-5 . G-5 . . . . . . . . . . .", "F#5 . A-5 . C-6 . D-6 . . . . ./446 . . ^ .",
]
SOLO = [
    "G-6 . F-6 . D-6 . F-6 . G-6 . . ./447 . . . .", "Bb6 . G-6 . F-6 . D-6 . C-6 . D-6 . . . . .",
    "D-6/037 ./037 ./037 ./037 G-6/047 ./047 ./047 ./047 D-6 . C-6 . Bb5 . G-5 .",
    "F-5 . G-5 . . . . . . . ./102 ./102 ./102 ./102 ^ .",
    "E-6 . G-6 . Bb6 . G-6 . E-6 . C-6 . . . . .", "Eb6 . E-6 . G-6 . . ./447 . . . . . . . .",
    "D-6 . . . B-5 . D-6 . G-6 . . . F-6 . D-6 .", "Bb5 . B-5 . G-5 . . . . . . . . . . .",
    "A-6 . F#6 . D-6 . A-5 . C-6 . . . A-5 . . .", "G-6 . E-6 . C-6 . G-5 . Bb5 . . . G-5 . . .",
    "D-6 . B-5 . G-5 . D-5 . F-5 . G-5 . . . . .", "A-5 . C-6 . D-6 . F#6 . A-6 . . ./447 . . ^ .",
]
ENDING = ["G-5 . . . E-5 . C-6 . Bb5 . . . G-5 . . .", "G-5 . Bb5 . B-5 . D-6 . G-6 . . . . . . .",
          "F#6 . . . . . . ./447 . . . . . . ^ ."]


def swing(pattern):
    """The shuffle: speed 8 for the first half of every beat, 4 for the second."""
    for row in range(0, pattern.rows, 4):
        fx(pattern, DRUMS, row, "F", 8)
        fx(pattern, DRUMS, row + 2, "F", 4)


def chorus_part(song, bar, lead_bars, instrument, beat):
    """Three bars of the twelve, starting at `bar`."""
    p = song.pattern(48)
    roots = BLUES[bar:bar + 3]
    chord_line(p, BASS_CH, [(root, 0) for root in roots], BOOGIE, BASS, octave=2)
    chord_line(p, CHORD_CH, [(root, DOM7) for root in roots], STABS, CHORD, octave=4)
    write(p, LEAD_CH, bars(*lead_bars), instrument)
    drums(p, DRUMS, beat, KIT)
    swing(p)
    return p


def build():
    song = Song()

    # 0..3: the first chorus with the organ riff.
    for part in range(4):
        beat = ("c" + SHUFFLE[1:] if part == 0 else SHUFFLE) + SHUFFLE + SHUFFLE2
        chorus_part(song, part * 3, RIFF[part * 3:part * 3 + 3], ORGAN, beat)

    # 4..7: the second chorus: the pulse lead solos.
    for part in range(4):
        beat = ("c" + SHUFFLE2[1:] if part == 0 else SHUFFLE2) + SHUFFLE + ("k.h.s.h.k.x.x.xx" if part == 3 else
                                                                           SHUFFLE2)
        chorus_part(song, part * 3, SOLO[part * 3:part * 3 + 3], LEAD, beat)

    # 8: stop time: everyone hits the first beat only and the lead fills the gaps;
    # the first bar plays twice (pattern loop on the bass channel).
    p = song.pattern(48)
    for bar in range(3):
        write(p, BASS_CH, "G-2 . . . ^ . . . . . . . . . . .", BASS, start=bar * 16)
        write(p, CHORD_CH, "G-4v32/04A ./04A ./04A ./EC2 . . . . . . . . . . . .", CHORD, start=bar * 16)
    write(p, LEAD_CH, bars(". . . . . . G-5 . Bb5 . B-5 . D-6 . . .", ". . . . . . D-6 . F-6 . D-6 . Bb5 . G-5 .",
                           ". . . . . . G-6 . F-6 . E-6 . Eb6 . D-6 ."), LEAD)
    drums(p, DRUMS, "c.........h.h.h." "k.........h.h.hh" "k.........x.x.xx", KIT)
    swing(p)
    fx(p, BASS_CH, 0, "E", 0x60)
    fx(p, BASS_CH, 15, "E", 0x61)

    # 9: the last three bars with a turnaround back to the top.
    chorus_part(song, 9, ENDING, LEAD, SHUFFLE + SHUFFLE2 + "k.h.s.h.s.s.ssss")

    instruments_ = [
        ins.kick_drum(seconds=0.24, start_hz=150.0, end_hz=50.0),
        ins.snare_drum(seconds=0.18, tone_hz=200.0, noise_amount=0.7, seed=51, bits=16),
        ins.closed_hat(seconds=0.05, seed=52),
        ins.pulse_bass(cycle=128, duty=0.25, envelope=ins.pluck([(0, 64), (6, 44), (20, 30), (40, 0)])),
        ins.square_chord(cycle=64, duty=0.5, envelope=ins.adsr(1, 6, 40)),
        ins.organ(cycle=128),
        ins.pulse_lead(duty=0.125, cycle=128, envelope=ins.adsr(1, 10, 46), vibrato=(0, 16, 6, 34)),
        ins.open_hat(length=1024, ticks=14, seed=53),
        ins.crash_cymbal(length=4096, ticks=60, seed=54),
        ins.hand_clap(seconds=0.16),
    ]
    return Module(name="Zub bonus boogie", speed=8, linear=True,
                  orders=[0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 9],
                  patterns=song.patterns, instruments=instruments_, instrument_count=20)
