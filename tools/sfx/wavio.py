"""Writing the game's sound effects: mono PCM RIFF WAVE files (8-bit unsigned or
16-bit signed) of an exact total length, made up by a LIST/INFO chunk when the
plain 44-byte header is too short."""

import struct

import numpy as np

PLAIN_HEADER = 44  # RIFF + "WAVE", a 16-byte "fmt " chunk and the "data" chunk header
INFO_OVERHEAD = 20  # "LIST", its size, "INFO", "ISFT" and the text's size


def quantise(samples, bits):
    """Float samples in -1..1 as PCM bytes: 8-bit unsigned (silence 128) or 16-bit signed."""
    x = np.clip(np.asarray(samples, dtype=np.float64), -1.0, 1.0)
    if bits == 8:
        return np.clip(np.round(128.0 + x * 127.0), 0, 255).astype(np.uint8).tobytes()
    if bits == 16:
        return np.round(x * 32767.0).astype("<i2").tobytes()
    raise ValueError("bits must be 8 or 16")


def info_chunk(size, text):
    """A LIST/INFO chunk of exactly `size` bytes carrying `text` as the software name."""
    room = size - INFO_OVERHEAD
    if room < 2 or room % 2:
        raise ValueError("an INFO chunk needs an even size of at least 22 bytes")
    body = text.encode("ascii")[: room - 1]
    body += b"\0" * (room - len(body))
    return b"LIST" + struct.pack("<I", size - 8) + b"INFO" + b"ISFT" + struct.pack("<I", room) + body


def wav_bytes(samples, rate, bits, total_length=None, text="zub tools/sfx"):
    """The complete file. With `total_length`, an INFO chunk pads the header so the
    file is exactly that long."""
    raw = quantise(samples, bits)
    data = raw + b"\0" * (len(raw) % 2)  # RIFF chunks are word aligned
    extra = b""
    if total_length is not None:
        gap = total_length - PLAIN_HEADER - len(data)
        if gap < 0:
            raise ValueError("the samples do not fit the requested length")
        if gap:
            extra = info_chunk(gap, text)
    block = bits // 8
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + extra
    body += b"data" + struct.pack("<I", len(raw)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write_wav(path, samples, rate, bits, total_length=None, text="zub tools/sfx"):
    with open(path, "wb") as handle:
        handle.write(wav_bytes(samples, rate, bits, total_length, text))
