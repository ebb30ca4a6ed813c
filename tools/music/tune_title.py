"""Title tune: bright D major, a catchy pulse-width lead over a bouncing octave bass,
arpeggiated chords and a four-to-the-floor demo beat."""

import instruments as ins
from score import Song, chord_line, drums, write
from xm import Module

KICK, SNARE, HAT, OPEN_HAT, CRASH, BASS, CHORD, LEAD, BELL, TOM = range(1, 11)
DRUMS, BASS_CH, CHORD_CH, LEAD_CH = range(4)
LEVEL = 0.62  # brings the tune to about -18 dBFS

KIT = {
    "k": f"C-4@{KICK}v64", "s": f"C-4@{SNARE}v54", "g": f"C-4@{SNARE}v18", "h": f"C-4@{HAT}v26",
    "H": f"C-4@{HAT}v38", "o": f"C-4@{OPEN_HAT}v30", "c": f"C-4@{CRASH}v46", "t": f"G-4@{TOM}v50",
    "u": f"D-4@{TOM}v50", "v": f"A-3@{TOM}v50",
}

BEAT = "k.h.s.h.k.khs.hH"
BEAT_END = "k.h.s.h.k.k.sgss"
FILL = "k.h.s.h.k.t.u.vs"

MAJOR, MINOR = 0x47, 0x37

# Bars of the lead, 16 rows each.
A1 = ["A-5 . . . F#5 . A-5 . . . B-5 . A-5 . F#5 .",
      "E-5 . . . . . C#5 . E-5 . . . A-5 . . .",
      "F#5 . . . D-5 . F#5 . . . B-5 . A-5 . F#5 .",
      "G-5 . . . . ./446 . . F#5 . E-5 . D-5 . E-5 ."]
A2 = ["A-5 . . . F#5 . A-5 . . . D-6 . C#6 . B-5 .",
      "C#6 . . . A-5 . . . E-5 . . . A-5 . B-5 .",
      "D-6 . . . B-5 . A-5 . F#5 . . . B-5 . A-5 .",
      "G-5 . . . B-5 . . . A-5 . . ./446 . . ^ ."]
BRIDGE = ["E-5 . . . G-5 . B-5 . . . . . A-5 . G-5 .",
          "A-5 . . . . ./446 . . . . . . E-5 . . .",
          "F#5 . . . A-5 . D-6 . . . . . C#6 . B-5 .",
          "B-5 . . . . ./446 . . A-5 . F#5~F4 . . . ^ ."]
HOOK = ["B-5 . B-5 . A-5 . B-5 . . . D-6 . . . B-5 .",
        "C#6 . C#6 . B-5 . C#6 . . . E-6 . . . C#6 .",
        "F#6 . . . E-6 . D-6 . D-6 . . . C#6 . B-5 .",
        "B-5 . . . A-5 . G-5 . A-5 . . ./446 . . ^ ."]
BOUNCE = "x . x+12 . x . x+12 . x . x+12 . x+7 . x+12 ."
BOUNCE_HALF = "x . x+12 . x . x+12 ."
CHORD_HIT = "xv34 - - - - - - - xv26 - - - - - - -"
CHORD_HALF = "xv34 - - - - - - -"


def lead(pattern, bars, instrument=LEAD, channel=LEAD_CH):
    write(pattern, channel, " ".join(bars), instrument)


def verse_chords(pattern):
    chord_line(pattern, CHORD_CH, [("D", MAJOR), ("A", MAJOR), ("B", MINOR), ("G", MAJOR)], CHORD_HIT, CHORD)
    chord_line(pattern, BASS_CH, [("D", 0), ("A", 0), ("B", 0), ("G", 0)], BOUNCE, BASS, octave=2)


def build():
    song = Song()

    # 0: intro, the groove without the lead; the bell plants the hook's first notes.
    p = song.pattern()
    drums(p, DRUMS, "c.h.s.h.k.khs.hH" + BEAT + BEAT + FILL, KIT)
    verse_chords(p)
    write(p, LEAD_CH, ". . . . . . . . . . . . . . . . " * 2 + "A-5 . . . F#5 . A-5 . . . B-5 . A-5 . F#5 . "
          "G-5 . . . . . . . F#5 . E-5 . D-5 . E-5 .", BELL)

    # 1, 2: the verse and its answer.
    for bars in (A1, A2):
        p = song.pattern()
        drums(p, DRUMS, "c.h.s.h.k.khs.hH" + BEAT + BEAT + (FILL if bars is A2 else BEAT_END), KIT)
        verse_chords(p)
        lead(p, bars)

    # 3: the bridge in the relative minor, with vibrato on the held notes and a glide.
    p = song.pattern()
    drums(p, DRUMS, "k.h.s.h.k.h.s.hH" * 3 + "k.h.s.h.k.sgs.ss", KIT)
    chord_line(p, CHORD_CH, [("E", MINOR), ("A", MAJOR), ("D", MAJOR), ("B", MINOR)], CHORD_HIT, CHORD)
    chord_line(p, BASS_CH, [("E", 0), ("A", 0), ("D", 0), ("B", 0)], "x . . x+12 . . x . x . . x+12 . . x+7 .",
               BASS, octave=2)
    lead(p, BRIDGE)

    # 4: the hook, over G A F#m-Bm Em-A so that it turns back to D.
    p = song.pattern()
    drums(p, DRUMS, "c.h.s.h.k.khs.hH" + BEAT + BEAT + "k.h.s.h.k.s.s.ss", KIT)
    chord_line(p, CHORD_CH, [("G", MAJOR), ("A", MAJOR)], CHORD_HIT, CHORD)
    chord_line(p, CHORD_CH, [("F#", MINOR), ("B", MINOR), ("E", MINOR), ("A", MAJOR)], CHORD_HALF, CHORD, start=32)
    chord_line(p, BASS_CH, [("G", 0), ("A", 0)], BOUNCE, BASS, octave=2)
    chord_line(p, BASS_CH, [("F#", 0), ("B", 0), ("E", 0), ("A", 0)], BOUNCE_HALF, BASS, octave=2, start=32)
    lead(p, HOOK)

    # 5: break: the first bar plays twice (pattern loop), the arpeggio takes the tune,
    # then a snare roll; the pattern is cut short by a break after 48 rows.
    p = song.pattern()
    drums(p, DRUMS, "k...h...k...h.hh" + "k.h.k.h.k.h.k.hH" + "s.s.s.s.ssssssss", KIT)
    p.cells[0][DRUMS].effect, p.cells[0][DRUMS].parameter = 0xE, 0x60
    p.cells[15][DRUMS].effect, p.cells[15][DRUMS].parameter = 0xE, 0x61
    write(p, CHORD_CH, "D-5v30/047 ./047 ./047 ./047 ./047 ./047 ./047 ./047 A-4v30/047 ./047 ./047 ./047 ./047 "
          "./047 ./047 ./047", CHORD)
    chord_line(p, CHORD_CH, [("B", MINOR), ("G", MAJOR), ("E", MINOR), ("A", MAJOR)], CHORD_HALF, CHORD, start=16,
               octave=5)
    chord_line(p, BASS_CH, [("D", 0), ("A", 0)], BOUNCE_HALF, BASS, octave=2)
    chord_line(p, BASS_CH, [("B", 0), ("G", 0), ("E", 0), ("A", 0)], BOUNCE_HALF, BASS, octave=2, start=16)
    write(p, LEAD_CH, ". " * 16 + "D-6 . . . . . . . . . . . . . . . B-5 . . ./EC4 B-5 . ./EC4 . A-5/ED3 . . . "
          "C#6 . . .", BELL)
    write(p, BASS_CH, ". " * 47 + "./D00")

    instruments_ = [
        ins.kick_drum(seconds=0.22),
        ins.snare_drum(seconds=0.16),
        ins.closed_hat(),
        ins.open_hat(),
        ins.crash_cymbal(),
        ins.pulse_bass(cycle=128, duty=0.35),
        ins.square_chord(cycle=64, duty=0.25),
        ins.pwm_lead(cycle=64, cycles=16),
        ins.bell_voice(),
        ins.tom_drum(seconds=0.22),
    ]
    return Module(name="Zub title", speed=6, linear=True, orders=[0, 1, 2, 3, 4, 5, 1, 2, 3, 4, 4],
                  patterns=song.patterns, instruments=instruments_, instrument_count=31)
