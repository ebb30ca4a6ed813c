"""Road rolling tune: a sunset cruise at a laid-back 75 bpm in F major, seventh chords
strummed on an electric-piano bell, a round bass that slides between roots, swung
hats (note delays) and a soft pulse lead with vibrato."""

import instruments as ins
from score import Song, bars, chord_line, drums, write
from xm import Module

KICK, SNARE, HAT, OPEN_HAT, RIDE, BASS, PIANO, PAD, LEAD = range(1, 10)
DRUMS, BASS_CH, CHORD_CH, LEAD_CH = range(4)
LEVEL = 0.635

KIT = {
    "k": f"C-4@{KICK}v56", "s": f"C-4@{SNARE}v44", "g": f"C-4@{SNARE}v14", "h": f"C-4@{HAT}v24",
    "j": f"C-4@{HAT}v14/ED4", "o": f"C-4@{OPEN_HAT}v24", "c": f"C-4@{RIDE}v34", "r": f"C-4@{SNARE}v26/ED5",
}

MAJ7, MIN7, DOM7, MAJOR = 0x4B, 0x3A, 0x4A, 0x47
A_CHORDS = [("F", MAJ7, 16), ("E", MIN7, 8), ("A", DOM7, 8)]
B_CHORDS = [("D", MIN7, 16), ("G", MIN7, 8), ("C", DOM7, 8)]
BRIDGE1 = [("Bb", MAJ7, 16), ("A", MIN7, 16)]
BRIDGE2 = [("G", MIN7, 16), ("C", 0x57, 8), ("C", DOM7, 8)]

GROOVE = "k.hjs.hjk.hks.hj" "k.hjs.hjk.hjs.rj"
GROOVE_OPEN = "k.hjs.hjk.hks.hj" "k.hjs.hjk.o.s.sr"

COMP = {16: "xv30 - - - - - xv22 - - - - - - - - -", 8: "xv30 - - - - - xv22 -"}
STRUM = {16: "xv26 - - - - - - - - - - - - - - -", 8: "xv26 - - - - - - -"}
STRUM_INTRO = {16: "xv40 " + "- " * 15, 8: "xv40 " + "- " * 7}
STRUM_LEFT = {16: "xv26/84F " + "- " * 15, 8: "xv26/84F " + "- " * 7}
WALK = {16: "x . . . . . . x x+12 . . . x+7 . x+10 .", 8: "x . . . x+7 . x+12 ."}

PHRASES = [
    bars("A-5 . . . . . . . C-6 . . . A-5 . G-5 .", "E-5 . . . . . G-5 . A-5 . . . C#6 . . ."),
    bars("D-6 . . . . . C-6 . A-5 . . . F-5 . . .", "G-5 . . . . . A-5 . Bb5 . . . . . ^ ."),
    bars("C-6 . . . E-6 . . . D-6 . C-6 . A-5 . . .", "G-5 . . . . . E-5 . C#6 . . . . . E-6 ."),
    bars("F-6 . . . . . E-6 . D-6 . . . A-5 . C-6 .", "Bb5 . . . . . A-5 . G-5 . . . . ./446 . ."),
]
BRIDGE_LEAD1 = bars("D-6 . . . . . . . F-6 . . . E-6 . D-6 .", "C-6 . . . . . . ./446 . . . . E-5~F2 . . .")
BRIDGE_LEAD2 = bars("Bb5 . . . A-5 . G-5 . F-5 . . . D-5 . . .", "E-5 . . . . . G-5 . . . . . C-6 . ./446 .")
SOLO = bars("A-5 . ./443 ./443 C-6 . D-6 . F-6 . . ./444 ./444 ./444 E-6 .",
            "D-6 . C-6 . A-5 . . . G-5~F4 . . . E-5 . C#6 .")


def section(pattern, chords, comp=COMP, walk=WALK, octave=4):
    row = 0
    for root, arpeggio, length in chords:
        chord_line(pattern, CHORD_CH, [(root, arpeggio)], comp[length], PIANO, octave=octave, start=row)
        chord_line(pattern, BASS_CH, [(root, 0)], walk[length], BASS, octave=2, start=row)
        row += length


def build():
    song = Song(channels=4)

    # 0, 1: the pad and the strummed piano alone, shaker hats; the kick joins in 1.
    for number, chords in enumerate((A_CHORDS, B_CHORDS)):
        p = song.pattern(32)
        drums(p, DRUMS, ("..hj..hj..hj..hj" * 2) if number == 0 else ("k.hj..hjk.hj..hj" * 2), KIT)
        section(p, chords, comp=STRUM_INTRO)
        write(p, BASS_CH, ". " * 32, merge=False)
        chord_line(p, LEAD_CH, [(root, 0) for root, _, _ in chords[:1]], "xv58 " + ". " * 15, PAD, octave=4)
        chord_line(p, LEAD_CH, [(root, 0) for root, _, _ in chords[1:2]], "xv52 " + ". " * 15, PAD, octave=4, start=16)
        if number == 1:
            write(p, BASS_CH, ". " * 24 + "C-3@6v40 . . . . . . .")

    # 2..5: the groove with the lead's four phrases.
    for number, phrase in enumerate(PHRASES):
        p = song.pattern(32)
        drums(p, DRUMS, GROOVE if number < 3 else GROOVE_OPEN, KIT)
        section(p, A_CHORDS if number % 2 == 0 else B_CHORDS)
        write(p, LEAD_CH, phrase, LEAD)

    # 6, 7: the bridge; the bass glides into each root (tone portamento).
    p = song.pattern(32)
    drums(p, DRUMS, "k.hjs.hjk.hjs.hj" "k.hjs.hjk.hjs.hj", KIT)
    section(p, BRIDGE1)
    write(p, BASS_CH, ". " * 14 + "A-2~F6 .")
    write(p, LEAD_CH, BRIDGE_LEAD1, LEAD)
    p = song.pattern(32)
    drums(p, DRUMS, "k.hjs.hjk.hjs.hj" "k.hjs.hjk.hjs.sr", KIT)
    section(p, BRIDGE2)
    write(p, BASS_CH, ". " * 30 + "E-2~F6 .")
    write(p, LEAD_CH, BRIDGE_LEAD2, LEAD)

    # 8: breakdown solo over ride and rim, panned a little to one side.
    p = song.pattern(32)
    drums(p, DRUMS, "c.h.g.hjc.h.g.hj" "c.h.g.hjc.h.s.sr", KIT)
    section(p, A_CHORDS, comp=STRUM_LEFT)
    write(p, LEAD_CH, SOLO, LEAD)

    instruments_ = [
        ins.kick_drum(seconds=0.3, start_hz=120.0, end_hz=45.0),
        ins.snare_drum(seconds=0.18, tone_hz=240.0, noise_amount=0.6, seed=8),
        ins.closed_hat(seconds=0.06, seed=12),
        ins.open_hat(length=1024, ticks=16),
        ins.crash_cymbal(length=2048, ticks=40),
        ins.triangle_voice(cycle=128, envelope=ins.pluck([(0, 64), (10, 50), (60, 30), (140, 0)]), fade=0x400),
        ins.bell_voice(cycle=64, length=(0, 64, 10, 44, 60, 24, 160, 8, 240, 0)),
        ins.pad(cycle=64, cycles=28, seed=3),
        ins.pulse_lead(duty=0.5, envelope=ins.adsr(2, 20, 44), fade=0x200, vibrato=(0, 40, 8, 20)),
    ]
    return Module(name="Zub road roll", speed=10, linear=True,
                  orders=[0, 1, 2, 3, 4, 5, 2, 3, 6, 7, 8, 3, 4, 5, 6, 7, 2, 3, 4, 5, 8, 1, 6, 7],
                  patterns=song.patterns, instruments=instruments_, instrument_count=31)
