"""Introduction tune: A minor at 150 bpm that starts with a heartbeat and a pad and adds
a layer every pattern (arpeggios, bell motif, saw lead, drums) up to its main theme;
heard before every contest, so the opening minute varies its colours."""

import instruments as ins
from score import Song, bars, chord_line, drums, transpose, with_volume, write
from xm import Module

KICK, SNARE, HAT, OPEN_HAT, CRASH, TOM, BASS, ARP, PAD, LEAD, BELL = range(1, 12)
DRUMS, BASS_CH, CHORD_CH, LEAD_CH = range(4)
LEVEL = 0.86

KIT = {
    "k": f"C-4@{KICK}v60", "K": f"C-4@{KICK}v40", "s": f"C-4@{SNARE}v50", "g": f"C-4@{SNARE}v16",
    "h": f"C-4@{HAT}v20", "H": f"C-4@{HAT}v32", "o": f"C-4@{OPEN_HAT}v28", "c": f"C-4@{CRASH}v44",
    "1": f"A-4@{TOM}v48", "2": f"E-4@{TOM}v48", "3": f"C-4@{TOM}v48", "4": f"A-3@{TOM}v48",
    "r": f"C-4@{SNARE}v24", "R": f"C-4@{SNARE}v36",
}

MAJOR, MINOR, SUS4 = 0x47, 0x37, 0x57
VERSE = [("A", MINOR), ("F", MAJOR), ("C", MAJOR), ("G", MAJOR)]
BUILD = [("D", MINOR), ("F", MAJOR), ("E", SUS4), ("E", MAJOR)]
ANSWER = [("A", MINOR), ("F", MAJOR), ("D", MINOR), ("E", MAJOR)]
RISE = [("D", MINOR), ("F", MAJOR), ("G", MAJOR), ("E", MAJOR)]

HEART = "k...........K..." "k...........K..." "k...........K..." "k.......k...K.k."
HALF = "k.h.h.h.s.h.h.hK" "k.h.h.h.s.h.h.h." "k.h.h.h.s.h.h.hK" "k.h.h.h.s.h.s.hg"
FULL = "k.h.s.hkk.h.s.ho"
ROLL_UP = "k.h.s.h.k.h.s.hh" "k.h.s.h.k.h.s.hh" "k.r.r.r.R.r.R.r." "RRRRRRRRssssssss"

PULSE = "xv40 . xv24 . xv40 . xv24 . xv40 . xv24 . xv40 . xv24 ."
DRIVE = "x . x . x+12 . x . x . x+12 x . x+7 . x+12"
ARP_HOLD = "xv30 - - - - - - - - - - - - - - -"
ARP_STAB = "xv34 - - - ^ . xv26 - - - ^ . xv34 - - -"

BELL_MOTIF = bars("E-5 . . . A-5 . . . C-6 . . . B-5 . . .", "A-5 . . . . . . . C-6 . . . A-5 . . .",
                  "G-5 . . . C-6 . . . E-6 . . . D-6 . . .", "B-5 . . . . . . . D-6 . . . B-5 . G-5 .")
MOTIF = bars("A-4 . . . C-5 . E-5 . . . D-5 . C-5 . . .", "A-4 . . . . . . . C-5 . . . F-5 . E-5 .",
             "E-5 . . . G-5 . . . E-5 . D-5 . C-5 . . .", "D-5 . . . . . . ./446 B-4 . . . G-4 . . .")
BUILD_LEAD = bars("D-5 . . . . . . . F-5 . . . . . . .", "A-5 . . . . . . . C-6 . . . . . . .",
                  "B-5 . . . . . ./446 . A-5 . . . . . . .", "G#5~F2 . . . . . . ./446 . . . . . . ^ .")
THEME = bars("E-5 . . . E-5 . D-5 . E-5 . . . A-5 . . .", "G-5 . . . F-5 . E-5 . F-5 . . . C-5 . . .",
             "E-5 . . . E-5 . D-5 . E-5 . . . G-5 . A-5 .", "B-5 . . . A-5 . G-5 . D-5 . . . . ./446 . .")
THEME_ANSWER = bars("E-5 . . . E-5 . D-5 . E-5 . . . A-5 . . .", "C-6 . . . B-5 . A-5 . F-5 . . . A-5 . . .",
                    "D-6 . . . C-6 . A-5 . F-5 . . . D-5 . . .", "E-5 . . . . . . ./446 . . . . G#5 . B-5 .")
RISING = bars("D-5 . . . . ./102 ./102 ./102 F-5 . . . . . . .", "A-5 . . . . ./102 ./102 ./102 C-6 . . . . . . .",
              "B-5 . . . D-6 . . . G-5 . . . B-5 . D-6 .", "E-6 . . . . . . ./446 . . . ./A04 . . ^ .")


def pad_chords(pattern, progression, octave=4, volume=40, start=0):
    chord_line(pattern, LEAD_CH, [(root, 0) for root, _ in progression], f"xv{volume} . . . . . . . . . . . . . . .",
               PAD, octave=octave, start=start)


def bass(pattern, progression, rhythm=DRIVE, octave=2):
    chord_line(pattern, BASS_CH, [(root, 0) for root, _ in progression], rhythm, BASS, octave=octave)


def build():
    song = Song()

    # 0: heartbeat kick, a pulsing bass pedal and the pad alone.
    p = song.pattern()
    drums(p, DRUMS, HEART, KIT)
    bass(p, VERSE, PULSE)
    pad_chords(p, VERSE)

    # 1: the arpeggios come in; hats join.
    p = song.pattern()
    drums(p, DRUMS, HALF.replace("s", "h"), KIT)
    bass(p, VERSE, PULSE)
    chord_line(p, CHORD_CH, VERSE, ARP_HOLD, ARP)
    pad_chords(p, VERSE, volume=32)

    # 2: half-time beat, the bell plays the motif.
    p = song.pattern()
    drums(p, DRUMS, HALF, KIT)
    bass(p, VERSE)
    chord_line(p, CHORD_CH, VERSE, ARP_HOLD, ARP)
    write(p, LEAD_CH, BELL_MOTIF, BELL)

    # 3: the saw lead takes the motif over the full beat.
    p = song.pattern()
    drums(p, DRUMS, "c" + FULL[1:] + FULL * 3, KIT)
    bass(p, VERSE)
    chord_line(p, CHORD_CH, VERSE, ARP_STAB, ARP)
    write(p, LEAD_CH, MOTIF, LEAD)

    # 4: the build on Dm F Esus4 E with a snare roll swelling into the theme.
    p = song.pattern()
    drums(p, DRUMS, ROLL_UP, KIT)
    bass(p, BUILD, "x . x . x . x . x . x . x . x .")
    chord_line(p, CHORD_CH, BUILD, ARP_HOLD, ARP)
    write(p, LEAD_CH, BUILD_LEAD, LEAD)

    # 5, 6: the theme and its answer.
    for progression, melody in ((VERSE, THEME), (ANSWER, THEME_ANSWER)):
        p = song.pattern()
        drums(p, DRUMS, "c" + FULL[1:] + FULL * 2 + "k.h.s.hkk.h.sgss", KIT)
        bass(p, progression)
        chord_line(p, CHORD_CH, progression, ARP_STAB, ARP)
        write(p, LEAD_CH, melody, LEAD)

    # 7: breakdown: the first half plays twice (pattern loop), pad and bell echo.
    p = song.pattern()
    drums(p, DRUMS, "h.h.h.h.h.h.h.ho" * 3 + "h.h.h.h.R.R.RRRR", KIT)
    p.cells[0][DRUMS].effect, p.cells[0][DRUMS].parameter = 0xE, 0x60
    p.cells[31][DRUMS].effect, p.cells[31][DRUMS].parameter = 0xE, 0x61
    pad_chords(p, VERSE, volume=44)
    write(p, CHORD_CH, with_volume(transpose(BELL_MOTIF, -12), 30), BELL)
    write(p, BASS_CH, "A-2 . . . . . . . . . . . . . . . F-2 . . . . . . . . . . . . . . . "
          "C-3 . . . . . . . . . . . . . . . G-2 . . . . . . . G-2~F3 . . . A-2~F3 . . .", BASS)

    # 8: second build with toms, stuttering chords (note cut) and a lead that bends up.
    p = song.pattern()
    drums(p, DRUMS, "k.h.1.h.k.h.2.h." "k.h.1.h.k.h.2.hh" "k.h.1.h.k.h.2.h." "1.1.2.2.3.3.4.4c", KIT)
    bass(p, RISE, "x . x . x+12 . x . x . x+12 . x . x+12 .")
    chord_line(p, CHORD_CH, RISE, "xv34/EC2 . xv26/EC2 . xv34/EC2 . xv26/EC2 . xv34/EC2 . xv26/EC2 . xv34 - - -",
               ARP)
    write(p, LEAD_CH, RISING, LEAD)

    # 9: the theme an octave up with vibrato on the long notes.
    p = song.pattern()
    drums(p, DRUMS, "c" + FULL[1:] + FULL * 2 + "k.h.s.hkk.s.s.ss", KIT)
    bass(p, VERSE)
    chord_line(p, CHORD_CH, VERSE, ARP_STAB, ARP)
    write(p, LEAD_CH, transpose(THEME, 12), LEAD)
    write(p, LEAD_CH, ". . ./423 ./423 " * 16)

    # 10: turnaround Dm E, broken off after two bars back into the start.
    p = song.pattern()
    drums(p, DRUMS, "k.h.s.h.k.h.s.hh" "k.h.s.h.k.RRRRRR", KIT)
    bass(p, [("D", 0), ("E", 0)])
    chord_line(p, CHORD_CH, [("D", MINOR), ("E", MAJOR)], ARP_HOLD, ARP)
    write(p, LEAD_CH, "F-5 . . . E-5 . D-5 . A-5 . . . . . . . G#5 . . . . . . . B-5 . . . . . ^ .", LEAD)
    write(p, BASS_CH, ". " * 31 + "./D00")

    # 11: a bass and drum groove between the themes.
    p = song.pattern()
    drums(p, DRUMS, "k.hhs.hkk.hhs.ho" * 4, KIT)
    bass(p, VERSE, "x . x+12 x . x+12 x . x+10 . x+12 . x+7 . x+5 x+7")
    chord_line(p, CHORD_CH, VERSE, "xv28 - ^ . xv22 - ^ . xv28 - ^ . xv22 - ^ .", ARP)
    write(p, LEAD_CH, ". " * 48 + "E-5 . . . G-5 . . . A-5 . . . B-5 . . .", BELL)

    instruments_ = [
        ins.kick_drum(seconds=0.24),
        ins.snare_drum(seconds=0.18, seed=4),
        ins.closed_hat(seconds=0.045),
        ins.open_hat(length=1024),
        ins.crash_cymbal(),
        ins.tom_drum(),
        ins.saw_bass(cycle=128, harmonics=16),
        ins.square_chord(cycle=64, duty=0.125, envelope=ins.adsr(1, 16, 30)),
        ins.pad(cycle=64, cycles=32),
        ins.saw_lead(cycle=64, harmonics=20),
        ins.bell_voice(),
    ]
    return Module(name="Zub introduction", speed=5, linear=True,
                  orders=[0, 1, 2, 3, 4, 5, 6, 11, 7, 8, 9, 6, 4, 5, 9, 10, 1],
                  patterns=song.patterns, instruments=instruments_, instrument_count=31)
