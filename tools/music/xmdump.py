"""Reads an XM file back and prints its header, instruments and patterns in tracker
notation, to check what the composer wrote: /usr/bin/python3 xmdump.py FILE [PATTERN ...]."""

import struct
import sys

NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]
LETTERS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def read_module(data):
    if data[:17] != b"Extended Module: ":
        raise ValueError("not an Extended Module")
    header_size = struct.unpack_from("<I", data, 60)[0]
    (length, restart, channels, pattern_count, instrument_count, flags, speed, tempo) = struct.unpack_from(
        "<8H", data, 64)
    module = dict(version=struct.unpack_from("<H", data, 58)[0], length=length, restart=restart, channels=channels,
                  pattern_count=pattern_count, instrument_count=instrument_count, flags=flags, speed=speed,
                  tempo=tempo, orders=list(data[80:80 + length]), patterns=[], instruments=[])
    pos = 60 + header_size
    for _ in range(pattern_count):
        header_length, _, rows, packed = struct.unpack_from("<IBHH", data, pos)
        pos += header_length
        cells, end = [], pos + packed
        while pos < end:
            b = data[pos]
            pos += 1
            if b & 0x80:
                fields = []
                for bit in range(5):
                    if b & (1 << bit):
                        fields.append(data[pos])
                        pos += 1
                    else:
                        fields.append(0)
            else:
                fields = [b] + list(data[pos:pos + 4])
                pos += 4
            cells.append(fields)
        if not cells:
            cells = [[0] * 5 for _ in range(rows * channels)]
        if len(cells) != rows * channels:
            raise ValueError(f"pattern has {len(cells)} cells, expected {rows * channels}")
        module["patterns"].append([cells[r * channels:(r + 1) * channels] for r in range(rows)])
    for _ in range(instrument_count):
        size = struct.unpack_from("<I", data, pos)[0]
        name = data[pos + 4:pos + 26].rstrip(b"\0").decode("ascii", "replace")
        count = struct.unpack_from("<H", data, pos + 27)[0]
        instrument = dict(name=name, samples=[])
        if count:
            body = data[pos + 33:pos + size]
            instrument["volume_points"] = body[96 + 96]
            instrument["panning_points"] = body[96 + 97]
            instrument["volume_type"], instrument["panning_type"] = body[96 + 104], body[96 + 105]
            instrument["vibrato"] = tuple(body[96 + 106:96 + 110])
            instrument["fadeout"] = struct.unpack_from("<H", body, 96 + 110)[0]
        pos += size
        headers = []
        for _ in range(count):
            headers.append(struct.unpack_from("<IIIBbBBbB", data, pos))
            pos += 40
        for length_, loop_start, loop_length, volume, finetune, kind, panning, relative, _ in headers:
            instrument["samples"].append(dict(bytes=length_, loop_start=loop_start, loop_length=loop_length,
                                              volume=volume, finetune=finetune, type=kind, panning=panning,
                                              relative=relative))
            pos += length_
        module["instruments"].append(instrument)
    module["end"] = pos
    return module


def cell_text(cell):
    note, instrument, volume, effect, parameter = cell
    if note == 97:
        text = "==="
    elif note:
        text = NAMES[(note - 1) % 12] + str((note - 1) // 12)
    else:
        text = "..."
    text += f" {instrument:02d}" if instrument else " .."
    text += f" {volume:02X}" if volume else " .."
    text += f" {LETTERS[effect]}{parameter:02X}" if effect or parameter else " ..."
    return text


def main(path, which):
    data = open(path, "rb").read()
    module = read_module(data)
    print(f"{path}: {len(data)} bytes (parsed to {module['end']}), version {module['version']:#06x}, "
          f"{module['channels']} channels, speed {module['speed']}, tempo {module['tempo']}, "
          f"flags {module['flags']}, restart {module['restart']}")
    print(f"orders ({module['length']}): {module['orders']}; patterns {module['pattern_count']}, "
          f"instruments {module['instrument_count']}")
    for number, instrument in enumerate(module["instruments"], 1):
        if instrument["samples"]:
            print(f"  {number:2d} {instrument['name']:<12} vib {instrument['vibrato']} fade {instrument['fadeout']}"
                  f" env {instrument['volume_type']}/{instrument['panning_type']} "
                  + ", ".join(f"{s['bytes']}B type {s['type']:#x} vol {s['volume']} rel {s['relative']}"
                              for s in instrument["samples"]))
    for index in which:
        print(f"pattern {index}")
        for row, cells in enumerate(module["patterns"][index]):
            print(f"{row:02d} | " + " | ".join(cell_text(c) for c in cells))


if __name__ == "__main__":
    main(sys.argv[1], [int(a) for a in sys.argv[2:]])
