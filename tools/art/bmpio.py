"""Writing the game's pictures: Windows BMP files (40-byte header, bottom-up rows)
at 24, 8 or 4 bits per pixel, palette quantisation with ordered dithering that
keeps the transparent key colour exact, and supersampled drawing with hard edges."""

import struct

import numpy as np
from PIL import Image

MAGENTA = (255, 0, 255)
BLACK = (0, 0, 0)

_BAYER4 = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]], dtype=np.float32) / 16.0 - 0.5


def _as_rgb_array(image):
    if isinstance(image, Image.Image):
        return np.asarray(image.convert("RGB"), dtype=np.uint8)
    array = np.asarray(image)
    if array.ndim != 3 or array.shape[2] < 3:
        raise ValueError("expected an H x W x 3 picture")
    return np.ascontiguousarray(array[:, :, :3].astype(np.uint8))


def make_palette(rgb, colours, key=None):
    """A palette of at most `colours` entries for the picture; the key colour, when
    given and present, gets an entry of its own that no other pixel maps to."""
    pixels = rgb.reshape(-1, 3)
    mask = np.ones(len(pixels), dtype=bool)
    reserve = 0
    if key is not None:
        mask = np.any(pixels != np.array(key, dtype=np.uint8), axis=1)
        reserve = 1
    others = pixels[mask]
    palette = []
    if len(others):
        strip = Image.fromarray(others.reshape(1, -1, 3))
        quantised = strip.quantize(colors=colours - reserve, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
        used = sorted(set(np.asarray(quantised).reshape(-1).tolist()))
        flat = quantised.getpalette()[: 3 * 256]
        palette = [tuple(flat[3 * i: 3 * i + 3]) for i in used]
    if key is not None:
        palette = [tuple(key)] + [c for c in palette if c != tuple(key)]
    return palette[:colours]


def map_to_palette(rgb, palette, key=None, dither=0.0):
    """Indices of the nearest palette entries; `dither` (0..1) adds a 4 x 4 ordered
    dither of that many palette steps. Key pixels map to the key's entry only."""
    height, width, _ = rgb.shape
    pal = np.array(palette, dtype=np.float32)
    work = rgb.astype(np.float32)
    if dither > 0 and len(pal) > 1:
        # One dither step is the typical distance between neighbouring palette colours.
        gaps = np.sqrt(((pal[:, None, :] - pal[None, :, :]) ** 2).sum(axis=2))
        np.fill_diagonal(gaps, np.inf)
        spread = float(np.median(gaps.min(axis=1))) * dither
        tile = np.tile(_BAYER4, (height // 4 + 1, width // 4 + 1))[:height, :width]
        work = work + tile[:, :, None] * spread
    candidates = pal
    offset = 0
    key_mask = None
    if key is not None and len(pal) and tuple(palette[0]) == tuple(key):
        key_mask = np.all(rgb == np.array(key, dtype=np.uint8), axis=2)
        candidates = pal[1:] if len(pal) > 1 else pal
        offset = 1 if len(pal) > 1 else 0
    flat = work.reshape(-1, 3)
    indices = np.empty(len(flat), dtype=np.int32)
    for start in range(0, len(flat), 65536):
        block = flat[start:start + 65536]
        distance = ((block[:, None, :] - candidates[None, :, :]) ** 2).sum(axis=2)
        indices[start:start + 65536] = distance.argmin(axis=1) + offset
    indices = indices.reshape(height, width)
    if key_mask is not None:
        indices[key_mask] = 0
    return indices.astype(np.uint8)


def save_bmp(path, image, bits=24, key=None, dither=0.0, palette=None):
    """Writes `image` (PIL image or H x W x 3 array) as an uncompressed bottom-up BMP."""
    rgb = _as_rgb_array(image)
    height, width, _ = rgb.shape
    if bits == 24:
        row_bytes = (width * 3 + 3) & ~3
        body = bytearray()
        for y in range(height - 1, -1, -1):
            row = rgb[y, :, ::-1].tobytes()
            body += row + b"\0" * (row_bytes - len(row))
        colour_table = b""
        colours_used = 0
    elif bits in (8, 4):
        count = 256 if bits == 8 else 16
        if palette is None:
            palette = make_palette(rgb, count, key)
        indices = map_to_palette(rgb, palette, key, dither)
        colour_table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
        colour_table += b"\0\0\0\0" * (count - len(palette))
        colours_used = count
        if bits == 8:
            row_bytes = (width + 3) & ~3
        else:
            row_bytes = ((width + 1) // 2 + 3) & ~3
        body = bytearray()
        for y in range(height - 1, -1, -1):
            row = indices[y]
            if bits == 8:
                data = row.tobytes()
            else:
                padded = np.append(row, 0) if width % 2 else row
                data = ((padded[0::2] << 4) | padded[1::2]).astype(np.uint8).tobytes()
            body += data + b"\0" * (row_bytes - len(data))
    else:
        raise ValueError("bits must be 24, 8 or 4")
    offset = 14 + 40 + len(colour_table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(body), 2835, 2835, colours_used, 0)
    with open(path, "wb") as handle:
        handle.write(header + info + colour_table + bytes(body))


def reduce_hard(rgba, factor, key=MAGENTA, threshold=0.5):
    """Box-filters a supersampled RGBA drawing down by `factor`. Colours average over
    the covered subpixels only; a pixel covered at least `threshold` is opaque, any
    other becomes exactly the key colour, so edges against the key stay hard."""
    array = np.asarray(rgba, dtype=np.float32)
    height, width = array.shape[0] // factor, array.shape[1] // factor
    array = array[: height * factor, : width * factor].reshape(height, factor, width, factor, 4)
    alpha = array[..., 3:4] / 255.0
    coverage = alpha.mean(axis=(1, 3))
    colour = (array[..., :3] * alpha).sum(axis=(1, 3)) / np.maximum(alpha.sum(axis=(1, 3)), 1e-6)
    out = np.clip(colour + 0.5, 0, 255).astype(np.uint8)
    keyed = coverage[..., 0] < threshold
    out[keyed] = np.array(key, dtype=np.uint8)
    if key != BLACK:
        return out
    # On a black key, an opaque pixel must never be pure black.
    black = np.all(out == 0, axis=2) & ~keyed
    out[black] = (1, 1, 1)
    return out


def reduce_soft(rgb, factor):
    """Box-filters an opaque supersampled RGB drawing down by `factor`."""
    array = np.asarray(rgb, dtype=np.float32)[..., :3]
    height, width = array.shape[0] // factor, array.shape[1] // factor
    array = array[: height * factor, : width * factor].reshape(height, factor, width, factor, 3)
    return np.clip(array.mean(axis=(1, 3)) + 0.5, 0, 255).astype(np.uint8)


def load_bmp_rgb(path):
    """Reads a BMP back as an H x W x 3 array (for checks and contact sheets)."""
    return np.asarray(Image.open(path).convert("RGB"), dtype=np.uint8)
