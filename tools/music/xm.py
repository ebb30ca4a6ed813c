"""Writing Extended Module (XM 0x0104) files: the module header, packed patterns,
instruments with envelopes and auto-vibrato, and delta-coded 8- and 16-bit samples."""

import struct
from dataclasses import dataclass, field

import numpy as np

SIGNATURE = b"Extended Module: "
TRACKER_NAME = b"Zub composer"
INSTRUMENT_HEADER_SIZE = 263  # with samples: 29 common bytes + 234 for envelopes and key map
EMPTY_INSTRUMENT_HEADER_SIZE = 29  # name, type and a sample count of 0
SAMPLE_HEADER_SIZE = 40
KEY_OFF = 97

LOOP_NONE, LOOP_FORWARD, LOOP_PINGPONG = 0, 1, 2

# Effect letters as trackers show them: 0-9 then A-Z for 10-35.
EFFECT_LETTERS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"


@dataclass
class Sample:
    data: np.ndarray  # int8 or int16 values (plain, not delta-coded)
    loop_start: int = 0  # in samples
    loop_length: int = 0  # in samples; 0 = no loop
    loop: int = LOOP_NONE
    volume: int = 64
    finetune: int = 0  # -128..127, 1/128 semitone
    panning: int = 128
    relative_note: int = 0
    name: str = ""

    @property
    def bits(self):
        return 16 if self.data.dtype == np.int16 else 8


@dataclass
class Envelope:
    points: list = field(default_factory=list)  # (tick, value 0..64) pairs, at most 12
    sustain: int = -1  # point index, -1 = none
    loop_start: int = -1  # point index, -1 = no loop
    loop_end: int = -1

    def type_bits(self):
        if len(self.points) < 2:
            return 0
        bits = 1
        if self.sustain >= 0:
            bits |= 2
        if self.loop_start >= 0:
            bits |= 4
        return bits


@dataclass
class Instrument:
    name: str = ""
    samples: list = field(default_factory=list)
    key_map: list = None  # 96 sample slots, default all 0
    volume_envelope: Envelope = field(default_factory=Envelope)
    panning_envelope: Envelope = field(default_factory=Envelope)
    vibrato_type: int = 0
    vibrato_sweep: int = 0
    vibrato_depth: int = 0
    vibrato_rate: int = 0
    fadeout: int = 0  # as stored in the file (0..0xFFF)


@dataclass
class Cell:
    note: int = 0  # 0 none, 1..96, 97 key off
    instrument: int = 0
    volume: int = 0  # volume-column byte
    effect: int = 0
    parameter: int = 0

    def empty(self):
        return not (self.note or self.instrument or self.volume or self.effect or self.parameter)


class Pattern:
    def __init__(self, rows=64, channels=4):
        self.rows = rows
        self.channels = channels
        self.cells = [[Cell() for _ in range(channels)] for _ in range(rows)]

    def cell(self, row, channel):
        return self.cells[row][channel]


@dataclass
class Module:
    name: str
    speed: int
    tempo: int = 125
    linear: bool = True
    channels: int = 4
    restart: int = 0
    orders: list = field(default_factory=list)
    patterns: list = field(default_factory=list)
    instruments: list = field(default_factory=list)
    instrument_count: int = 0  # slots written; the unused ones are empty instruments


def _text(value, size):
    raw = value.encode("ascii") if isinstance(value, str) else value
    return raw[:size].ljust(size, b"\0")


def pack_cell(cell):
    """The packed form of a cell: a mask byte and the present fields, or the plain
    five bytes when that is not longer."""
    fields = [cell.note, cell.instrument, cell.volume, cell.effect, cell.parameter]
    mask = 0x80
    body = bytearray()
    for bit, value in enumerate(fields):
        if value:
            mask |= 1 << bit
            body.append(value)
    if mask == 0x9F:
        return bytes(fields)
    return bytes([mask]) + bytes(body)


def pack_pattern(pattern):
    data = bytearray()
    for row in pattern.cells:
        for cell in row:
            data += pack_cell(cell)
    # An all-empty pattern is stored with no data at all.
    if all(cell.empty() for row in pattern.cells for cell in row):
        data = bytearray()
    header = struct.pack("<IBHH", 9, 0, pattern.rows, len(data))
    return header + bytes(data)


def delta_code(values):
    """Delta-codes 8- or 16-bit values, wrapping like the players' running sum."""
    if values.dtype == np.int8:
        wide = values.astype(np.int16)
        deltas = np.diff(wide, prepend=np.int16(0))
        return (deltas & 0xFF).astype(np.uint8).tobytes()
    wide = values.astype(np.int32)
    deltas = np.diff(wide, prepend=np.int32(0))
    return (deltas & 0xFFFF).astype("<u2").tobytes()


def _envelope_points(envelope):
    raw = bytearray()
    points = list(envelope.points)[:12]
    for tick, value in points:
        raw += struct.pack("<HH", tick, value)
    raw += bytes(48 - len(raw))
    return raw


def _index(value):
    return max(value, 0)


def pack_instrument(instrument):
    if not instrument.samples:
        return struct.pack("<I", EMPTY_INSTRUMENT_HEADER_SIZE) + _text(instrument.name, 22) + struct.pack("<BH", 0, 0)
    ve, pe = instrument.volume_envelope, instrument.panning_envelope
    key_map = instrument.key_map or [0] * 96
    header = bytearray()
    header += struct.pack("<I", INSTRUMENT_HEADER_SIZE)
    header += _text(instrument.name, 22)
    header += struct.pack("<BH", 0, len(instrument.samples))
    header += struct.pack("<I", SAMPLE_HEADER_SIZE)
    header += bytes(key_map)
    header += _envelope_points(ve) + _envelope_points(pe)
    header += bytes([len(ve.points), len(pe.points)])
    header += bytes([_index(ve.sustain), _index(ve.loop_start), _index(ve.loop_end)])
    header += bytes([_index(pe.sustain), _index(pe.loop_start), _index(pe.loop_end)])
    header += bytes([ve.type_bits(), pe.type_bits()])
    header += bytes([instrument.vibrato_type, instrument.vibrato_sweep, instrument.vibrato_depth,
                     instrument.vibrato_rate])
    header += struct.pack("<H", instrument.fadeout)
    header += bytes(22)
    assert len(header) == INSTRUMENT_HEADER_SIZE
    sample_headers = bytearray()
    sample_data = bytearray()
    for sample in instrument.samples:
        width = sample.bits // 8
        looped = sample.loop != LOOP_NONE and sample.loop_length > 0
        sample_type = (sample.loop if looped else 0) | (0x10 if width == 2 else 0)
        sample_headers += struct.pack(
            "<IIIBbBBbB", len(sample.data) * width, sample.loop_start * width if looped else 0,
            sample.loop_length * width if looped else 0, sample.volume, sample.finetune, sample_type,
            sample.panning, sample.relative_note, 0)
        sample_headers += _text(sample.name, 22)
        sample_data += delta_code(sample.data)
    return bytes(header) + bytes(sample_headers) + bytes(sample_data)


def write_module(module):
    """The bytes of the module as an XM 0x0104 file."""
    assert 1 <= len(module.orders) <= 256 and module.channels <= 32
    assert len(module.instruments) <= module.instrument_count <= 128
    out = bytearray()
    out += SIGNATURE + _text(module.name, 20) + b"\x1a" + _text(TRACKER_NAME, 20)
    out += struct.pack("<H", 0x0104)
    out += struct.pack("<IHHHHHHHH", 276, len(module.orders), module.restart, module.channels,
                       len(module.patterns), module.instrument_count, 1 if module.linear else 0, module.speed,
                       module.tempo)
    out += bytes(module.orders) + bytes(256 - len(module.orders))
    assert len(out) == 336
    for pattern in module.patterns:
        assert pattern.channels == module.channels
        out += pack_pattern(pattern)
    instruments = list(module.instruments)
    instruments += [Instrument() for _ in range(module.instrument_count - len(instruments))]
    for instrument in instruments:
        out += pack_instrument(instrument)
    return bytes(out)
