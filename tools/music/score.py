"""A small notation for writing patterns: one token per row per channel, tracker style.

A token is `.` (nothing), `^` (key off), or a note such as `C-5`, `F#3`, `Bb4`,
followed by optional parts in any order:
  @N   instrument N (otherwise the track's default instrument goes with each note)
  vNN  volume-column volume 0..64 (decimal)
  ~XY  a raw volume-column byte in hex (slides 6x/7x, fine 8x/9x, panning Cx, portamento Fx ...)
  /EPP an effect: a tracker letter 0-9 A-Z and a hex parameter (/037 arpeggio, /447 vibrato,
       /EC3 note cut, /ED3 note delay, /E63 pattern loop, /D00 pattern break, /820 panning ...)
Tokens without a note may still carry parts (e.g. `./A04` or `.v20`). A `|` is ignored,
so bars can be marked."""

import re

from xm import EFFECT_LETTERS, KEY_OFF, Cell, Pattern

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
_TOKEN = re.compile(r"^(?P<head>\.|\^|[A-G][-#b]\d)(?P<rest>.*)$")
_PART = re.compile(r"@(?P<ins>\d+)|v(?P<vol>\d+)|~(?P<raw>[0-9A-Fa-f]{2})|/(?P<fx>[0-9A-Z])(?P<par>[0-9A-Fa-f]{2})")


def note_number(name):
    """The XM note number (1 = C-0) of a name like `C-4`, `F#3` or `Bb2`."""
    semitone = NOTE_NAMES[name[0]]
    if name[1] == "#":
        semitone += 1
    elif name[1] == "b":
        semitone -= 1
    octave = int(name[2])
    number = octave * 12 + semitone + 1
    assert 1 <= number <= 96, name
    return number


def note_name(number):
    names = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]
    return names[(number - 1) % 12] + str((number - 1) // 12)


def parse_token(token, default_instrument=0):
    match = _TOKEN.match(token)
    if not match:
        raise ValueError(f"bad token {token!r}")
    cell = Cell()
    head = match.group("head")
    if head == "^":
        cell.note = KEY_OFF
    elif head != ".":
        cell.note = note_number(head)
        cell.instrument = default_instrument
    rest = match.group("rest")
    position = 0
    while position < len(rest):
        part = _PART.match(rest, position)
        if not part:
            raise ValueError(f"bad part in token {token!r}")
        if part.group("ins"):
            cell.instrument = int(part.group("ins"))
        elif part.group("vol"):
            volume = int(part.group("vol"))
            assert 0 <= volume <= 64, token
            cell.volume = 0x10 + volume
        elif part.group("raw"):
            cell.volume = int(part.group("raw"), 16)
        else:
            cell.effect = EFFECT_LETTERS.index(part.group("fx"))
            cell.parameter = int(part.group("par"), 16)
        position = part.end()
    return cell


def tokens(text):
    return [t for t in text.split() if t != "|"]


def transpose_token(token, semitones):
    """The token with its note moved by `semitones` (other parts unchanged)."""
    match = _TOKEN.match(token)
    head = match.group("head")
    if head in (".", "^") or semitones == 0:
        return token
    return note_name(note_number(head) + semitones) + match.group("rest")


class Song:
    """Builds the patterns of one tune channel by channel."""

    def __init__(self, channels=4):
        self.channels = channels
        self.patterns = []

    def pattern(self, rows=64):
        pattern = Pattern(rows, self.channels)
        self.patterns.append(pattern)
        return pattern


def write(pattern, channel, text, instrument=0, start=0, merge=True):
    """Writes the tokens of `text` into `channel` from row `start` on. With merge, a
    token `.` leaves what is already there (so effects can be laid over notes)."""
    row = start
    for token in tokens(text):
        if row >= pattern.rows:
            raise ValueError(f"too many rows: {text[:40]!r}...")
        cell = parse_token(token, instrument)
        target = pattern.cells[row][channel]
        if not merge or not cell.empty():
            if merge and target.note and not cell.note:
                # Lay volume and effect over an existing note.
                if cell.volume:
                    target.volume = cell.volume
                if cell.effect or cell.parameter:
                    target.effect, target.parameter = cell.effect, cell.parameter
                if cell.instrument:
                    target.instrument = cell.instrument
            else:
                pattern.cells[row][channel] = cell
        row += 1
    return row


def fx(pattern, channel, row, effect, parameter):
    cell = pattern.cells[row][channel]
    cell.effect = EFFECT_LETTERS.index(effect)
    cell.parameter = parameter


def volcol(pattern, channel, row, value):
    pattern.cells[row][channel].volume = value


def repeat(text, times):
    return " ".join([text] * times)


def drums(pattern, channel, text, kit, start=0):
    """Writes a drum line: one character a row; `kit` maps a character to a token
    such as `C-4@1v60`. Spaces and bars are ignored."""
    row = start
    for char in text:
        if char in " |":
            continue
        if char != ".":
            write(pattern, channel, kit[char], start=row)
        row += 1
    return row


def chord_line(pattern, channel, progression, rhythm, instrument, octave=4, start=0, rows_per_chord=16):
    """A line following chords. `progression` is a list of (root name without octave,
    arpeggio parameter) pairs; `rhythm` is a token list for one chord length in which
    `x` plays the chord root with the arpeggio, `x+N` a note N semitones above the root,
    `.` nothing, `^` key off, `-` a continued arpeggio on the held note. Extra token parts
    (v, ~, /) after `x` are kept."""
    row = start
    for root, arpeggio in progression:
        base = note_number(root + str(octave)) if len(root) == 2 else note_number(root[0] + "-" + str(octave))
        for token in tokens(rhythm):
            if token == ".":
                pass
            elif token == "^":
                write(pattern, channel, "^", start=row)
            elif token.startswith("-"):
                extra = token[1:]
                if arpeggio:
                    write(pattern, channel, f"./0{arpeggio:02X}{extra}", start=row)
                elif extra:
                    write(pattern, channel, "." + extra, start=row)
            elif token.startswith("x"):
                match = re.match(r"x([+-]\d+)?(.*)$", token)
                offset = int(match.group(1) or 0)
                extra = match.group(2)
                name = note_name(base + offset)
                arp = f"/0{arpeggio:02X}" if arpeggio and "/" not in extra else ""
                write(pattern, channel, name + extra + arp, instrument=instrument, start=row)
            else:
                raise ValueError(f"bad rhythm token {token!r}")
            row += 1
        assert row - start <= pattern.rows
    return row


def transpose(text, semitones):
    """A token line with every note moved by `semitones`."""
    return " ".join(transpose_token(t, semitones) for t in tokens(text))


def bars(*lines, rows=16):
    """Bars joined into one line; each bar must fill exactly `rows` rows."""
    for line in lines:
        if len(tokens(line)) != rows:
            raise ValueError(f"bar of {len(tokens(line))} rows: {line!r}")
    return " ".join(lines)


def with_volume(text, volume):
    """A token line whose notes all get the volume-column volume `volume`."""
    out = []
    for token in tokens(text):
        match = _TOKEN.match(token)
        head = match.group("head")
        out.append(token if head in (".", "^") else f"{head}v{volume}{match.group('rest')}")
    return " ".join(out)
