"""Results tune: a triumphant C major fanfare at 187 bpm: a brass call over a snare
roll, a march theme, a chorus that climbs an octave, bright arpeggios and timpani."""

import instruments as ins
from score import Song, bars, chord_line, drums, write
from xm import Module

KICK, SNARE, HAT, CRASH, TIMPANI, BASS, ARP, BRASS, OPEN_HAT = range(1, 10)
DRUMS, BASS_CH, CHORD_CH, LEAD_CH = range(4)
LEVEL = 0.62

KIT = {
    "k": f"C-4@{KICK}v60", "s": f"C-4@{SNARE}v52", "g": f"C-4@{SNARE}v20", "r": f"C-4@{SNARE}v30",
    "h": f"C-4@{HAT}v24", "H": f"C-4@{HAT}v34", "o": f"C-4@{OPEN_HAT}v28", "c": f"C-4@{CRASH}v50",
    "t": f"G-3@{TIMPANI}v60", "T": f"C-4@{TIMPANI}v60",
}

MAJOR, MINOR = 0x47, 0x37
C, F, G, AM, DM, EM = ("C", MAJOR), ("F", MAJOR), ("G", MAJOR), ("A", MINOR), ("D", MINOR), ("E", MINOR)

MARCH = "k.h.s.hHk.hks.hH"
MARCH_END = "k.h.s.hHk.s.s.ss"
ROLL = "rrrrrrrrssssssss"

BOUNCE = {16: "x . x+12 . x . x+12 . x . x+12 . x+7 . x+12 .", 8: "x . x+12 . x+7 . x+12 ."}
ARP_RHYTHM = {16: "xv30 - - - - - - - xv24 - - - - - - -", 8: "xv30 - - - - - - -"}

# (chords as (root, arpeggio, rows), lead, drums) per 32-row pattern.
SECTIONS = {
    "call1": ([C + (16,), C + (16,)],
              bars("G-4 . . G-4 G-4 . . . C-5 . . . . . . .", "E-5 . . E-5 E-5 . . . G-5 . . . . . . ."),
              ROLL + "c.T.T.T.T.ttTTTT"),
    "call2": ([F + (16,), G + (16,)],
              bars("A-5 . . . . . . . F-5 . . . A-5 . C-6 .", "B-5 . . . . . . ./448 . . . . D-6 . . ."),
              "c.h.s.h.k.h.s.h." "t.t.T.T.t.t.TTTT"),
    "a1": ([C + (16,), AM + (16,)],
           bars("C-5 . . . E-5 . G-5 . C-6 . . . . . B-5 .", "A-5 . . . . . E-5 . A-5 . C-6 . E-6 . . ."),
           "c" + MARCH[1:] + MARCH),
    "a2": ([F + (16,), G + (16,)],
           bars("F-6 . . . E-6 . D-6 . C-6 . . . A-5 . . .", "B-5 . . . . . G-5 . D-6 . . . . . . ."),
           MARCH + MARCH_END),
    "a3": ([C + (16,), AM + (16,)],
           bars("C-5 . . . E-5 . G-5 . C-6 . . . . . D-6 .", "E-6 . . . . . C-6 . A-5 . . . C-6 . E-6 ."),
           "c" + MARCH[1:] + MARCH),
    "a4": ([F + (8,), G + (8,), C + (16,)],
           bars("F-6 . . . . . . . D-6 . . . . . B-5 .", "C-6 . . . . . . ./446 . . . . . . ^ ."),
           MARCH + "k.k.s.k.T.T.t.t."),
    "b1": ([F + (16,), C + (16,)],
           bars("A-5 . A-5 . A-5 . G-5 . F-5 . . . C-5 . . .", "E-5 . . . G-5 . . . C-6 . . . . . . ."),
           "c" + MARCH[1:] + MARCH),
    "b2": ([DM + (16,), G + (16,)],
           bars("D-6 . D-6 . D-6 . C-6 . A-5 . . . F-5 . . .", "G-5 . . . B-5 . . . D-6 . . . . . . ."),
           MARCH + MARCH_END),
    "b3": ([EM + (16,), AM + (16,)],
           bars("E-6 . E-6 . E-6 . D-6 . B-5 . . . G-5 . . .", "A-5 . . . C-6 . . . E-6 . . . . . . ."),
           MARCH + MARCH),
    "b4": ([F + (16,), G + (16,)],
           bars("F-6 . . . E-6 . . . D-6 . . . C-6 . . .", "D-6 . . . . . . ./448 . . . . B-5~F4 . . ."),
           MARCH + "k.s.s.s.ssssssss"),
    "c1": ([C + (16,), F + (16,)],
           bars("G-6 . . . . . E-6 . C-6 . . . E-6 . G-6 .", "A-6 . . . . . . . F-6 . . . A-6 . C-7 ."),
           "c" + MARCH[1:] + MARCH),
    "c2": ([AM + (16,), G + (16,)],
           bars("B-6 . . . A-6 . . . E-6 . . . C-6 . . .", "D-6 . . . . . . ./448 . . . . B-5 . . ."),
           MARCH + MARCH_END),
    "c3": ([F + (16,), G + (16,)],
           bars("A-6 . . . G-6 . F-6 . E-6 . . . D-6 . . .", "G-6 . . . F-6 . E-6 . D-6 . . . B-5 . . ."),
           MARCH + "k.h.s.hHT.T.t.t."),
    "c4": ([C + (16,), C + (16,)],
           bars("C-7 . . . . . . ./448 . . . . . . . .", ". . . . . . . . G-6 . E-6 . D-6 . B-5 ."),
           "c.T.T.T.T.T.T.T." + MARCH),
}
ORDER_OF_PATTERNS = ["call1", "call2", "a1", "a2", "a3", "a4", "b1", "b2", "b3", "b4", "c1", "c2", "c3", "c4"]


def section(pattern, chords, lead, beat):
    row = 0
    for root, arpeggio, length in chords:
        chord_line(pattern, CHORD_CH, [(root, arpeggio)], ARP_RHYTHM[length], ARP, octave=5, start=row)
        chord_line(pattern, BASS_CH, [(root, 0)], BOUNCE[length], BASS, octave=2, start=row)
        row += length
    write(pattern, LEAD_CH, lead, BRASS)
    drums(pattern, DRUMS, beat, KIT)


def build():
    song = Song()
    for name in ORDER_OF_PATTERNS:
        section(song.pattern(32), *SECTIONS[name])

    # 14: drum fill: the first half-bar plays twice (pattern loop), then a timpani roll;
    # the brass holds a chord tone with vibrato.
    p = song.pattern(32)
    drums(p, DRUMS, "k.s.k.s." "k.s.s.s." "T.T.t.t.TTTTssss", KIT)
    p.cells[0][DRUMS].effect, p.cells[0][DRUMS].parameter = 0xE, 0x60
    p.cells[7][DRUMS].effect, p.cells[7][DRUMS].parameter = 0xE, 0x61
    chord_line(p, BASS_CH, [("G", 0)], "x . . . x . . . x . . . x . . . x . x . x . x . x x x x x+12 x+12 x+12 x+12",
               BASS, octave=2)
    chord_line(p, CHORD_CH, [("G", 0x4A)], "xv24 " + "- " * 15 + "-~71 " * 16, ARP, octave=5)
    write(p, LEAD_CH, "D-6 . . . . . . . . . . . ./446 ./446 ./446 ./446 " "G-6 . . . . . . . ./446 ./446 ./446 "
          "./446 ./A02 ./A02 ./A02 ^", BRASS)

    # 15: the chorus with an arpeggio flourish on the brass itself.
    p = song.pattern(32)
    section(p, [C + (16,), G + (16,)],
            bars("C-6/047 ./047 ./047 ./047 E-6 . . . G-6 . . . C-7 . . .", "B-6 . . . G-6 . . . F-6 . . . D-6 . . ."),
            "c" + MARCH[1:] + MARCH_END)

    # 16: the cadence F G, cut after 24 rows by a break back to the top.
    p = song.pattern(32)
    section(p, [F + (8,), G + (8,), G + (16,)],
            bars("A-6 . . . . . C-7 . B-6 . . . . . G-6 .", "D-6~F3 . . . . . . . . . . . . . . ."),
            "c.h.s.hHk.h.s.hH" "T.T.T.TTssssssss")
    write(p, BASS_CH, ". " * 23 + "./D00")
    write(p, LEAD_CH, ". " * 23 + "^")

    instruments_ = [
        ins.kick_drum(seconds=0.22, start_hz=170.0, end_hz=50.0),
        ins.snare_drum(seconds=0.2, tone_hz=220.0, noise_amount=0.7, seed=31),
        ins.closed_hat(seconds=0.045, seed=32),
        ins.crash_cymbal(length=2048, ticks=60, seed=33),
        ins.tom_drum(seconds=0.4, start_hz=140.0, end_hz=100.0),
        ins.pulse_bass(cycle=128, duty=0.3, envelope=ins.pluck([(0, 64), (4, 46), (14, 28), (36, 0)])),
        ins.square_chord(cycle=64, duty=0.25, envelope=ins.adsr(1, 8, 34)),
        ins.brass(cycle=64),
        ins.open_hat(length=1024, ticks=10),
    ]
    orders = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 2, 3, 4, 5, 10, 11, 12, 15, 13, 16]
    return Module(name="Zub results", speed=4, linear=True, orders=orders, patterns=song.patterns,
                  instruments=instruments_, instrument_count=22)
