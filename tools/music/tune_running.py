"""Mountain running tune: E minor at 187 bpm, a sixteenth-note saw bass that never
stops, hard kick and snare, a pulse riff and a screaming saw lead for frantic shaking."""

import instruments as ins
from score import Song, bars, chord_line, drums, tokens, write
from xm import Module

KICK, SNARE, HAT, OPEN_HAT, CRASH, CLAP, BASS, RIFF, LEAD, ARP, TOM = range(1, 12)
DRUMS, BASS_CH, CHORD_CH, LEAD_CH = range(4)
LEVEL = 0.72

KIT = {
    "k": f"C-4@{KICK}v64", "s": f"C-4@{SNARE}v56", "x": f"C-4@{CLAP}v50", "g": f"C-4@{SNARE}v20",
    "h": f"C-4@{HAT}v26", "H": f"C-4@{HAT}v38", "o": f"C-4@{OPEN_HAT}v32", "c": f"C-4@{CRASH}v48",
    "1": f"B-4@{TOM}v50", "2": f"G-4@{TOM}v50", "3": f"E-4@{TOM}v50", "4": f"C-4@{TOM}v50",
}

MAJOR, MINOR = 0x47, 0x37
MAIN = [("E", MINOR), ("C", MAJOR), ("D", MAJOR), ("B", MAJOR)]
SECOND = [("A", MINOR), ("E", MINOR), ("C", MAJOR), ("B", MAJOR)]
CLIMB = [("C", MAJOR), ("D", MAJOR), ("E", MINOR), ("B", MAJOR)]

BEAT = "k.hHs.hHk.hHs.hH"
BEAT2 = "k.hHs.hkk.hHs.ho"
ROLL = "k.s.s.s.ssssxxxx"

GALLOP = "x x x+12 x x x x+12 x x x+12 x x+7 x x+12 x"
OCTAVES = "x x+12 x x+12 x x+12 x x+12 x x+12 x x+12 x x+12 x x+12"
STAB = "xv36 . . xv30 . . xv36 ^ . . xv30 . xv36 - - ^"

RIFF_A = bars("E-5 . G-5 . B-5 . G-5 . E-5 . G-5 . B-5 . D-6 .", "C-6 . B-5 . G-5 . E-5 . C-5 . E-5 . G-5 . E-5 .",
              "D-5 . F#5 . A-5 . F#5 . D-5 . F#5 . A-5 . C-6 .", "B-5 . A-5 . F#5 . D#5 . B-4 . D#5 . F#5 . A-5 .")
LEAD_A = bars("E-5 . . . . . B-5 . . . G-5 . . . A-5 .", "G-5 . . . . . E-5 . . . . . C-5 . D-5 .",
              "F#5 . . . . . A-5 . . . D-6 . . . C-6 .", "B-5 . . . . . . ./448 . . . . ./A02 . ^ .")
LEAD_B = bars("E-5 . . . . . B-5 . . . G-5 . . . A-5 .", "G-5 . . . . . E-5 . . . B-5 . . . C-6 .",
              "D-6 . . . . . C-6 . . . B-5 . . . A-5 .", "B-5 . . . . . . ./448 D#6~F4 . . . . . F#6 .")
LEAD_C = bars("C-6 . . . . . B-5 . A-5 . . . E-5 . . .", "G-5 . . . . . F#5 . E-5 . . . B-4 . . .",
              "C-5 . . . E-5 . . . G-5 . . . C-6 . . .", "B-5 . . . . . A-5 . G-5 . F#5 . D#5 . F#5 .")
SOLO = bars("E-6 . D-6 . B-5 . D-6 . E-6 . G-6 . E-6 . D-6 .", "C-6 . B-5 . G-5 . B-5 . C-6 . E-6 . G-6 . E-6 .",
            "D-6 . C-6 . A-5 . C-6 . D-6 . F#6 . A-6 . F#6 .", "B-6 . . . ./110 ./110 ./110 ./110 ^ . . . . . . .")


def bass(pattern, progression, rhythm=GALLOP):
    chord_line(pattern, BASS_CH, [(root, 0) for root, _ in progression], rhythm, BASS, octave=2)


def build():
    song = Song()

    # 0: drums and the galloping bass: the engine starts.
    p = song.pattern()
    drums(p, DRUMS, "k...k...k...k..." "k...k...k...k.k." "k.h.k.h.k.h.k.hH" "k.hHk.hHk.hHxxxx", KIT)
    bass(p, MAIN)
    chord_line(p, CHORD_CH, MAIN, "xv4 " + "-~71 " * 15, ARP)

    # 1: the pulse riff over the beat.
    p = song.pattern()
    drums(p, DRUMS, "c" + BEAT[1:] + BEAT * 2 + BEAT2, KIT)
    bass(p, MAIN)
    write(p, LEAD_CH, RIFF_A, RIFF)
    chord_line(p, CHORD_CH, MAIN, STAB, ARP)

    # 2, 3: the lead's two phrases; the riff moves under them as chord stabs.
    for melody, end in ((LEAD_A, BEAT2), (LEAD_B, ROLL)):
        p = song.pattern()
        drums(p, DRUMS, "c" + BEAT[1:] + BEAT * 2 + end, KIT)
        bass(p, MAIN)
        chord_line(p, CHORD_CH, MAIN, STAB, ARP)
        write(p, LEAD_CH, melody, LEAD)

    # 4: second part in A minor, octave bass.
    p = song.pattern()
    drums(p, DRUMS, "c" + BEAT2[1:] + BEAT2 * 2 + "k.hHs.hHk.s.ssss", KIT)
    bass(p, SECOND, OCTAVES)
    chord_line(p, CHORD_CH, SECOND, "xv30 - - - - - - - xv26 - - - - - - -", ARP)
    write(p, LEAD_CH, LEAD_C, LEAD)

    # 5: solo: fast runs ending in a portamento dive.
    p = song.pattern()
    drums(p, DRUMS, "k.hHs.hkk.hHs.hk" * 3 + "k.hHs.hk1.2.3.4.", KIT)
    bass(p, MAIN, OCTAVES)
    chord_line(p, CHORD_CH, MAIN, STAB, ARP)
    write(p, LEAD_CH, SOLO, LEAD)

    # 6: breakdown: the riff alone with the clap; two bars repeated by a pattern loop,
    # then a tom run into the climb.
    p = song.pattern()
    drums(p, DRUMS, "k...x...k...x..." "k...x...k...x.xx" "k.1.x.1.k.2.x.2." "1.1.2.2.3.3.4.4.", KIT)
    p.cells[0][DRUMS].effect, p.cells[0][DRUMS].parameter = 0xE, 0x60
    p.cells[31][DRUMS].effect, p.cells[31][DRUMS].parameter = 0xE, 0x61
    write(p, LEAD_CH, bars(*[" ".join(["E-5/EC2 . G-5/EC2 . B-5/EC2 . E-6/EC2 ."] * 2)] * 2), RIFF)
    write(p, LEAD_CH, " ".join(tokens(RIFF_A)[32:]), RIFF, start=32)
    bass(p, MAIN, "x . . . x . . . x . . . x . x+12 .")

    # 7: the climb: C D Em B with the lead an octave up, then back to the start.
    p = song.pattern()
    drums(p, DRUMS, "c" + BEAT2[1:] + BEAT2 * 2 + "k.k.s.k.s.sssxxx", KIT)
    bass(p, CLIMB)
    chord_line(p, CHORD_CH, CLIMB, STAB, ARP)
    write(p, LEAD_CH, bars("G-5 . . . . . C-6 . . . E-6 . . . D-6 .", "F#5 . . . . . A-5 . . . D-6 . . . C-6 .",
                           "B-5 . . . . . E-6 . . . G-6 . . . E-6 .", "F#6 . . . . . . ./448 . . D#6 . . . ^ ."), LEAD)

    instruments_ = [
        ins.kick_drum(seconds=0.22, start_hz=180.0, end_hz=48.0, bits=16),
        ins.snare_drum(seconds=0.2, tone_hz=210.0, bits=16),
        ins.closed_hat(seconds=0.045),
        ins.open_hat(length=1024, ticks=10),
        ins.crash_cymbal(length=2048),
        ins.hand_clap(seconds=0.16),
        ins.saw_bass(cycle=128, harmonics=24, envelope=ins.pluck([(0, 64), (3, 40), (10, 26), (30, 0)])),
        ins.pulse_lead(duty=0.25, envelope=ins.pluck([(0, 64), (4, 36), (12, 0)]), vibrato=(0, 0, 0, 0)),
        ins.saw_lead(cycle=128, harmonics=32),
        ins.square_chord(cycle=64, duty=0.3, envelope=ins.adsr(1, 6, 34)),
        ins.tom_drum(seconds=0.22, start_hz=240.0, end_hz=120.0),
    ]
    return Module(name="Zub mountain run", speed=4, linear=True,
                  orders=[0, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 7],
                  patterns=song.patterns, instruments=instruments_, instrument_count=18)
