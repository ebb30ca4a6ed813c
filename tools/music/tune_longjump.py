"""Long jump tune: tense D minor at 125 bpm on the period table, big kick, snare and
tom patterns, staccato saw strings cut short by note cuts, and a brass theme."""

import instruments as ins
from score import Song, bars, chord_line, drums, transpose, write
from xm import Module

KICK, SNARE, HAT, CRASH, TOM, BASS, STRINGS, BRASS, ARP, OPEN_HAT = range(1, 11)
DRUMS, BASS_CH, CHORD_CH, LEAD_CH = range(4)
LEVEL = 0.62

KIT = {
    "k": f"C-4@{KICK}v64", "K": f"C-4@{KICK}v44", "s": f"C-4@{SNARE}v58", "g": f"C-4@{SNARE}v20",
    "h": f"C-4@{HAT}v24", "H": f"C-4@{HAT}v36", "o": f"C-4@{OPEN_HAT}v30", "c": f"C-4@{CRASH}v48",
    "1": f"D-5@{TOM}v56", "2": f"A-4@{TOM}v56", "3": f"F-4@{TOM}v56", "4": f"D-4@{TOM}v60",
}

MAJOR, MINOR = 0x47, 0x37
MAIN = [("D", MINOR), ("Bb", MAJOR), ("C", MAJOR), ("A", MAJOR)]
SECOND = [("G", MINOR), ("A", MAJOR), ("D", MINOR), ("A", MAJOR)]
THIRD = [("Bb", MAJOR), ("C", MAJOR), ("A", MAJOR), ("A", MAJOR)]

BEAT = "k.h.s.hkk.hks.hH"
TRIBAL = "k.1.s.2.k.1.s.2." "k.1.s.2.kk3.s.4." "k.1.s.2.k.1.s.2." "k.1.s.2.1.2.3.4."
HEAVY = "k...s..kk...s..." "k...s..kk.k.s.gs"

STACCATO = "x/EC2 . x+7/EC2 . x+12/EC2 . x+7/EC2 . x/EC2 . x+7/EC2 . x+12/EC2 . x+7/EC2 ."
PUMP = "x . x x . x x . x . x x . x x+12 x+7"

THEME1 = bars("D-5 . . . . . A-4 . D-5 . E-5 . F-5 . . .", "F-5 . . . E-5 . D-5 . E-5 . . . . . . .",
              "E-5 . . . . . C-5 . E-5 . F-5 . G-5 . . .", "A-5 . . . . . . ./446 . . . . C#5 . E-5 .")
THEME2 = bars("F-5 . . . . . E-5 . D-5 . . . A-5 . . .", "Bb5 . . . A-5 . G-5 . F-5 . . . D-5 . . .",
              "G-5 . . . . . F-5 . E-5 . . . C-5 . . .", "D-5 . . . C#5 . . . A-4 . . ./446 . . . .")
THEME3 = bars("G-5 . . . Bb5 . . . D-6 . . . . . C-6 .", "C#6 . . . . . . ./446 . . . . E-5~F1 . . .",
              "F-5 . . . A-5 . D-6 . . . . . A-5 . . .", "G-5 . . . F-5 . E-5 . . . C#5 . E-5 . . .")
THEME4 = bars("D-6 . . . . . C-6 . Bb5 . . . F-5 . . .", "E-6 . . . . . D-6 . C-6 . . . G-5 . . .",
              "C#6 . . . . . . . . . . . ./446 ./446 ./446 ./446", "E-6 . . ./448 . . ./448 . . ./A03 . . . . ^ .")


def bass(pattern, progression, rhythm=PUMP):
    chord_line(pattern, BASS_CH, [(root, 0) for root, _ in progression], rhythm, BASS, octave=2)


def strings(pattern, progression, octave=3):
    chord_line(pattern, CHORD_CH, [(root, 0) for root, _ in progression], STACCATO, STRINGS, octave=octave)


def build():
    song = Song()

    # 0: big drums alone over a pulsing low D.
    p = song.pattern()
    drums(p, DRUMS, TRIBAL, KIT)
    write(p, BASS_CH, " ".join(["D-2v48 . . D-2v30 . . D-2v40 ."] * 8), BASS)

    # 1: the staccato strings join.
    p = song.pattern()
    drums(p, DRUMS, TRIBAL, KIT)
    bass(p, MAIN)
    strings(p, MAIN)

    # 2..5: the brass theme in four phrases.
    for progression, theme, beat_end in ((MAIN, THEME1, BEAT), (MAIN, THEME2, "k.h.s.h.k.s.s.ss"),
                                         (SECOND, THEME3, BEAT), (THIRD, THEME4, "k.k.s.k.1.2.3.4.")):
        p = song.pattern()
        drums(p, DRUMS, "c" + BEAT[1:] + BEAT * 2 + beat_end, KIT)
        bass(p, progression)
        strings(p, progression)
        write(p, LEAD_CH, theme, BRASS)

    # 6: drum break: the first two bars twice (pattern loop), then toms.
    p = song.pattern()
    drums(p, DRUMS, HEAVY + "1.1.2.2.3.3.4.4." "k.k.k.k.ssssssss", KIT)
    p.cells[0][DRUMS].effect, p.cells[0][DRUMS].parameter = 0xE, 0x60
    p.cells[31][DRUMS].effect, p.cells[31][DRUMS].parameter = 0xE, 0x61
    write(p, BASS_CH, "D-2 . . . . . . . . . . . . . . . D-2 . . . . . . . . . . . . . . . "
          "Bb1 . . . . . . . . . . . . . . . A-1 . ./110 ./110 ./110 ./110 ./110 ./110 A-2 . . . . . . .", BASS)

    # 7: tension: rising arpeggio, bass bending up, no lead.
    p = song.pattern()
    drums(p, DRUMS, BEAT * 3 + "k.h.s.hkk.s.s.ss", KIT)
    bass(p, [("D", 0), ("D", 0), ("Eb", 0), ("E", 0)], "x . x . x . x . x . x . x . x .")
    chord_line(p, CHORD_CH, [("D", MINOR), ("D", 0x38), ("Eb", MAJOR), ("E", 0x36)],
               "xv36 - - - - - - - xv30 - - - - - - -", ARP, octave=4)
    write(p, LEAD_CH, "A-5 . . . . . . . . . . . . . . . Bb5 . . . . . . . . . . . . . . . "
          "B-5 . . . . . . . . . . . . . . . C-6 . . . . . . . ./A01 ./A01 ./A01 ./A01 . . ^ .", BRASS)

    # 8: the first theme an octave up.
    p = song.pattern()
    drums(p, DRUMS, "c" + BEAT[1:] + BEAT * 2 + "k.h.s.hkk.s.sgss", KIT)
    bass(p, MAIN)
    strings(p, MAIN, octave=4)
    write(p, LEAD_CH, transpose(THEME1, 12), BRASS)

    # 9: half time: heavy beat, long chords on the arpeggio voice.
    p = song.pattern()
    drums(p, DRUMS, HEAVY * 2, KIT)
    bass(p, SECOND, "x . . . . . . . x . . x+12 . . x+7 .")
    chord_line(p, CHORD_CH, SECOND, "xv34 - - - - - - - - - - - - - - -", ARP, octave=4)
    write(p, LEAD_CH, THEME3, BRASS)

    # 10: transition, broken off after three bars.
    p = song.pattern()
    drums(p, DRUMS, "k.h.s.hkk.hks.hH" "k.h.s.hkk.hks.hH" "k.1.2.3.4.ssssss", KIT)
    bass(p, [("Bb", 0), ("C", 0), ("A", 0)])
    strings(p, [("Bb", 0), ("C", 0), ("A", 0)])
    write(p, LEAD_CH, "F-5 . . . . . G-5 . . . . . A-5 . . . G-5 . . . . . A-5 . . . . . C-6 . . . "
          "C#6 . . . . . . ./446 . . . . . . ^ .", BRASS)
    write(p, BASS_CH, ". " * 47 + "./D00")

    # 11: the strings alone with the beat, before the start comes round again.
    p = song.pattern()
    drums(p, DRUMS, BEAT * 3 + "k.k.s.k.s.s.ssss", KIT)
    bass(p, THIRD)
    strings(p, THIRD, octave=4)

    instruments_ = [
        ins.kick_drum(seconds=0.3, start_hz=150.0, end_hz=40.0),
        ins.snare_drum(seconds=0.22, tone_hz=170.0, noise_amount=0.75, seed=21),
        ins.closed_hat(seconds=0.045, seed=22),
        ins.crash_cymbal(length=2048, ticks=70, seed=23),
        ins.tom_drum(seconds=0.28, start_hz=200.0, end_hz=90.0),
        ins.pulse_bass(cycle=128, duty=0.4, envelope=ins.pluck([(0, 64), (4, 50), (20, 30), (50, 0)])),
        ins.saw_lead(cycle=128, harmonics=28, envelope=ins.pluck([(0, 64), (3, 40), (8, 0)]), vibrato=(0, 0, 0, 0)),
        ins.brass(cycle=64),
        ins.square_chord(cycle=64, duty=0.2, envelope=ins.adsr(1, 10, 36)),
        ins.open_hat(length=1024, ticks=12),
    ]
    return Module(name="Zub long jump", speed=6, linear=False,
                  orders=[0, 1, 2, 3, 4, 5, 6, 7, 8, 3, 4, 5, 9, 10, 2, 3, 11, 1],
                  patterns=song.patterns, instruments=instruments_, instrument_count=31)
