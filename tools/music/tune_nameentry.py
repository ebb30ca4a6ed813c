"""Name entry tune: dreamy F major at 125 bpm: a wide detuned pad shimmering through
its chords (arpeggio), bells that sparkle between the speakers, a soft round bass
and a light beat."""

import instruments as ins
from score import Song, bars, chord_line, drums, transpose, with_volume, write
from xm import Module

KICK, SNARE, HAT, BASS, PAD, BELL, CELESTA, SHAKER = range(1, 9)
DRUMS, BASS_CH, PAD_CH, BELL_CH = range(4)
LEVEL = 0.95

KIT = {
    "k": f"C-4@{KICK}v50", "s": f"C-4@{SNARE}v30", "h": f"C-4@{HAT}v18", "H": f"C-4@{HAT}v26",
    "o": f"C-4@{SHAKER}v22",
}

MAJ7, MIN7, DOM7, MAJOR, SUS4 = 0x4B, 0x3A, 0x4A, 0x47, 0x57
VERSE = [("F", MAJ7), ("A", MIN7), ("Bb", MAJ7), ("C", SUS4)]
SECOND = [("D", MIN7), ("Bb", MAJ7), ("G", MIN7), ("C", DOM7)]
THIRD = [("Bb", MAJ7), ("C", MAJOR), ("A", MIN7), ("D", MIN7)]
CLOSE = [("G", MIN7), ("C", DOM7), ("F", MAJ7), ("C", DOM7)]

BEAT = "k.h.h.h.s.h.h.hH"
DREAM = "k...h...s...h..o"

PAD_LONG = "xv40 " + "- " * 15
FLOAT = "x . . . . . . . x+12 . . . x+7 . . ."

MELODY_A = bars("C-6 . . . A-5 . . . E-6 . . . . . . .", "E-6 . . . C-6 . . . G-6 . . . . . . .",
                "F-6 . . . D-6 . . . A-5 . . . C-6 . . .", "G-5 . . . . . . . . . . . . . . .")
MELODY_A2 = bars("C-6 . . . A-5 . . . E-6 . . . F-6 . . .", "G-6 . . . E-6 . . . C-6 . . . . . . .",
                 "D-6 . . . F-6 . . . A-6 . . . G-6 . . .", "E-6 . . . . . . . C-6 . . . . . . .")
MELODY_B = bars("A-5 . . . C-6 . . . F-6 . . . E-6 . . .", "D-6 . . . . . . . A-5 . . . . . . .",
                "Bb5 . . . D-6 . . . G-6 . . . F-6 . . .", "E-6 . . . . . . . G-5 . . . . . . .")
MELODY_B2 = bars("A-5 . . . C-6 . . . F-6 . . . A-6 . . .", "G-6 . . . F-6 . . . D-6 . . . . . . .",
                 "Bb5 . . . D-6 . . . F-6 . . . E-6 . . .", "C-6 . . . . . . . . . . . . . . .")
MELODY_C = bars("D-6 . . . F-6 . A-6 . . . G-6 . F-6 . . .", "E-6 . . . G-6 . . . C-6 . . . . . . .",
                "C-6 . . . E-6 . . . A-6 . . . G-6 . . .", "F-6 . . . . . . . . . . . . . . .")
MELODY_END = bars("Bb5 . . . A-5 . . . G-5 . . . F-5 . . .", "E-5 . . . G-5 . . . C-6 . . . . . . .",
                  "A-5 . . . . . . . . . . . . . . .", ". . . . . . . . G-5 . . . . . . .")
SPARKLE = bars("C-7~CE . . . A-6~C3 . . . F-6~CC . . . E-6~C5 . . .", "E-7~CE . . . C-7~C3 . . . A-6~CC . . . G-6~C5 . . .",
               "F-7~CE . . . D-7~C3 . . . A-6~CC . . . F-6~C5 . . .", "G-6~CE . . . C-7~C3 . . . F-6~CC . . . G-6~C5 . . .")


def pads(pattern, progression, rhythm=PAD_LONG, octave=4):
    chord_line(pattern, PAD_CH, progression, rhythm, PAD, octave=octave)


def bass(pattern, progression, rhythm=FLOAT):
    chord_line(pattern, BASS_CH, [(root, 0) for root, _ in progression], rhythm, BASS, octave=2)


def build():
    song = Song()

    # 0: the pad alone with bells sparkling left and right (volume-column panning).
    p = song.pattern()
    pads(p, VERSE)
    write(p, BELL_CH, SPARKLE, CELESTA)
    drums(p, DRUMS, "." * 60 + "...o", KIT)

    # 1, 2: the bell melody; the bass comes in, then the beat.
    for number, melody in enumerate((MELODY_A, MELODY_A2)):
        p = song.pattern()
        pads(p, VERSE)
        bass(p, VERSE)
        write(p, BELL_CH, melody, BELL)
        drums(p, DRUMS, (DREAM * 4) if number == 0 else (BEAT * 4), KIT)

    # 3, 4: the second part.
    for melody in (MELODY_B, MELODY_B2):
        p = song.pattern()
        pads(p, SECOND)
        bass(p, SECOND)
        write(p, BELL_CH, melody, BELL)
        drums(p, DRUMS, BEAT * 3 + "k.h.h.h.s.h.s.ss", KIT)

    # 5: interlude: bells echo one another (the echo is delayed by note delays, quieter
    # and on the other side); the first bar plays twice by a pattern loop.
    p = song.pattern()
    echo = with_volume(transpose(MELODY_A, -12), 20)
    write(p, BELL_CH, MELODY_A, BELL)
    write(p, PAD_CH, " ".join(t + "/ED3" if t[0] != "." else t for t in (". . " + echo).split()[:64]), CELESTA)
    bass(p, VERSE)
    drums(p, DRUMS, DREAM * 4, KIT)
    p.cells[0][DRUMS].effect, p.cells[0][DRUMS].parameter = 0xE, 0x60
    p.cells[15][DRUMS].effect, p.cells[15][DRUMS].parameter = 0xE, 0x61

    # 6: the melody an octave up, with vibrato on the long notes.
    p = song.pattern()
    pads(p, VERSE)
    bass(p, VERSE)
    write(p, BELL_CH, transpose(MELODY_A2, 12), CELESTA)
    write(p, BELL_CH, ". . . . . . . . . . ./424 ./424 ./424 ./424 ./424 . " * 4)
    drums(p, DRUMS, BEAT * 4, KIT)

    # 7: breakdown: pad and bass only; the pad notes are released by key offs.
    p = song.pattern()
    pads(p, VERSE, "xv44 - - - - - - - - - - - ^ . . .")
    bass(p, VERSE, "x . . . . . . . . . . . ^ . . .")

    # 8: the third part.
    p = song.pattern()
    pads(p, THIRD)
    bass(p, THIRD)
    write(p, BELL_CH, MELODY_C, BELL)
    drums(p, DRUMS, BEAT * 4, KIT)

    # 9: the close, turning back to the start.
    p = song.pattern()
    pads(p, CLOSE)
    bass(p, CLOSE)
    write(p, BELL_CH, MELODY_END, BELL)
    drums(p, DRUMS, BEAT * 3 + DREAM, KIT)

    instruments_ = [
        ins.kick_drum(seconds=0.28, start_hz=110.0, end_hz=45.0),
        ins.snare_drum(seconds=0.16, tone_hz=260.0, noise_amount=0.9, seed=41),
        ins.closed_hat(seconds=0.04, seed=42),
        ins.triangle_voice(cycle=128, envelope=ins.adsr(2, 20, 40), fade=0x300),
        ins.pad(cycle=128, cycles=28, attack=30, fade=0x100, seed=5),
        ins.bell_voice(cycle=64),
        ins.bell_voice(cycle=32, length=(0, 64, 4, 40, 20, 20, 60, 6, 120, 0)),
        ins.open_hat(length=2048, ticks=20, seed=43),
    ]
    return Module(name="Zub name entry", speed=6, linear=True, orders=[0, 1, 2, 3, 4, 5, 6, 3, 8, 9, 7, 2, 4, 9],
                  patterns=song.patterns, instruments=instruments_, instrument_count=16)
