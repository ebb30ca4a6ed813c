"""Drawing helpers for the scenery generators: where pictures are written, colour ramps,
float RGBA canvases, periodic noise, mask filters and the block letters used on the
logo and banners."""

import math
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

IMAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "images")
OUTLINE = (22, 14, 34)  # the dark outline colour of props and buildings


def path(name):
    return os.path.join(IMAGES, name)


def ramp(stops, t):
    """Colour at t (scalar or array) on a piecewise ramp of (position, (r, g, b))
    stops, smoothstepped between neighbours so bands show no hard kinks."""
    t = np.asarray(t, dtype=np.float32)
    positions = np.array([p for p, _ in stops], dtype=np.float32)
    colours = np.array([c for _, c in stops], dtype=np.float32)
    t = np.clip(t, positions[0], positions[-1])
    upper = np.clip(np.searchsorted(positions, t, side="right"), 1, len(stops) - 1)
    lower = upper - 1
    span = np.maximum(positions[upper] - positions[lower], 1e-6)
    f = (t - positions[lower]) / span
    f = f * f * (3 - 2 * f)
    return colours[lower] + (colours[upper] - colours[lower]) * f[..., None]


def new_canvas(width, height, colour=None):
    """Float RGBA canvas (H x W x 4, 0..255); transparent unless a colour is given."""
    canvas = np.zeros((height, width, 4), dtype=np.float32)
    if colour is not None:
        canvas[..., :3] = colour
        canvas[..., 3] = 255
    return canvas


def paint(canvas, mask, colour):
    """Composites `colour` (a triple or an H x W x 3 array) over the canvas with
    coverage `mask` (0..1), the usual 'over' operation."""
    mask = np.clip(np.asarray(mask, dtype=np.float32), 0, 1)[..., None]
    colour = np.broadcast_to(np.asarray(colour, dtype=np.float32), canvas[..., :3].shape)
    old_alpha = canvas[..., 3:4] / 255.0
    new_alpha = mask + old_alpha * (1 - mask)
    rgb = (colour * mask + canvas[..., :3] * old_alpha * (1 - mask)) / np.maximum(new_alpha, 1e-6)
    canvas[..., :3] = rgb
    canvas[..., 3:4] = new_alpha * 255.0


def to_uint8(canvas):
    return np.clip(canvas + 0.5, 0, 255).astype(np.uint8)


def polygon_mask(width, height, polygons, holes=()):
    """0..1 float mask of filled polygons (lists of (x, y)) minus the holes."""
    image = Image.new("L", (width, height), 0)
    draw = ImageDraw.Draw(image)
    for polygon in polygons:
        draw.polygon([tuple(p) for p in polygon], fill=255)
    for hole in holes:
        draw.polygon([tuple(p) for p in hole], fill=0)
    return np.asarray(image, dtype=np.float32) / 255.0


def ellipse_mask(width, height, box):
    image = Image.new("L", (width, height), 0)
    ImageDraw.Draw(image).ellipse(box, fill=255)
    return np.asarray(image, dtype=np.float32) / 255.0


def grow(mask, pixels):
    """Dilates a 0..1 mask by `pixels` (a square neighbourhood)."""
    image = Image.fromarray(np.clip(mask * 255 + 0.5, 0, 255).astype(np.uint8))
    for _ in range(pixels):
        image = image.filter(ImageFilter.MaxFilter(3))
    return np.asarray(image, dtype=np.float32) / 255.0


def shrink(mask, pixels):
    image = Image.fromarray(np.clip(mask * 255 + 0.5, 0, 255).astype(np.uint8))
    for _ in range(pixels):
        image = image.filter(ImageFilter.MinFilter(3))
    return np.asarray(image, dtype=np.float32) / 255.0


def blur(array, radius):
    """Gaussian blur of a 2-D float array (separable, edges clamped)."""
    sigma = max(radius, 1e-3)
    reach = int(math.ceil(sigma * 3))
    taps = np.exp(-0.5 * (np.arange(-reach, reach + 1) / sigma) ** 2).astype(np.float32)
    taps /= taps.sum()
    out = np.asarray(array, dtype=np.float32)
    for axis in (0, 1):
        padded = np.pad(out, [(reach, reach) if a == axis else (0, 0) for a in (0, 1)], mode="edge")
        acc = np.zeros_like(out)
        for i, tap in enumerate(taps):
            acc += tap * (padded[i:i + out.shape[0], :] if axis == 0 else padded[:, i:i + out.shape[1]])
        out = acc
    return out


def value_noise(width, height, cell, seed, wrap_x=False):
    """Smooth value noise in 0..1 with feature size `cell`; with wrap_x the left and
    right edges join seamlessly (the width must then be a multiple of the cell)."""
    rng = np.random.RandomState(seed)
    grid_w = max(1, width // cell) if wrap_x else width // cell + 2
    grid_h = height // cell + 2
    grid = rng.rand(grid_h, grid_w).astype(np.float32)
    xs = np.arange(width, dtype=np.float32) / cell
    ys = np.arange(height, dtype=np.float32) / cell
    x0 = np.floor(xs).astype(int)
    y0 = np.floor(ys).astype(int)
    fx = xs - x0
    fy = ys - y0
    fx = fx * fx * (3 - 2 * fx)
    fy = fy * fy * (3 - 2 * fy)
    x1 = x0 + 1
    if wrap_x:
        x0 %= grid_w
        x1 %= grid_w
    top = grid[y0][:, x0] * (1 - fx) + grid[y0][:, x1] * fx
    bottom = grid[y0 + 1][:, x0] * (1 - fx) + grid[y0 + 1][:, x1] * fx
    return top * (1 - fy[:, None]) + bottom * fy[:, None]


def fractal_noise(width, height, cell, seed, octaves=3, wrap_x=False):
    total = np.zeros((height, width), dtype=np.float32)
    weight = 0.0
    amplitude = 1.0
    for octave in range(octaves):
        size = max(1, cell >> octave)
        if wrap_x:
            while width % size:
                size -= 1
        total += amplitude * value_noise(width, height, size, seed + 17 * octave, wrap_x)
        weight += amplitude
        amplitude *= 0.5
    return total / weight


def periodic_wave(width, terms, phase_seed):
    """A sum of sines over x that repeats exactly every `width` pixels; `terms` is a
    list of (cycles per width, amplitude)."""
    rng = np.random.RandomState(phase_seed)
    x = np.arange(width, dtype=np.float32)
    wave = np.zeros(width, dtype=np.float32)
    for cycles, amplitude in terms:
        wave += amplitude * np.sin(2 * math.pi * cycles * x / width + rng.uniform(0, 2 * math.pi))
    return wave


BAYER4 = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]], dtype=np.float32) / 16.0 + 1 / 32.0


def bayer(height, width):
    return np.tile(BAYER4, (height // 4 + 1, width // 4 + 1))[:height, :width]


# Block letters on a 5 x 7 grid: an outline polygon and optional hole polygons.
# The chamfered corners give the chunky arcade look of the logo and the banners.
LETTERS = {
    "Z": ([[(0, 0), (5, 0), (5, 1.5), (1.9, 5.5), (5, 5.5), (5, 7), (0, 7), (0, 5.5), (3.1, 1.5), (0, 1.5)]], []),
    "U": ([[(0, 0), (1.6, 0), (1.6, 5.4), (3.4, 5.4), (3.4, 0), (5, 0), (5, 6), (4, 7), (1, 7), (0, 6)]], []),
    "B": ([[(0, 0), (4, 0), (5, 1), (5, 2.7), (4.4, 3.5), (5, 4.3), (5, 6), (4, 7), (0, 7)]],
          [[(1.6, 1.4), (3.4, 1.4), (3.4, 2.8), (1.6, 2.8)], [(1.6, 4.2), (3.4, 4.2), (3.4, 5.6), (1.6, 5.6)]]),
    "G": ([[(1, 0), (4, 0), (5, 1), (5, 2), (3.4, 2), (3.4, 1.4), (1.6, 1.4), (1.6, 5.6), (3.4, 5.6), (3.4, 4.5),
            (2.6, 4.5), (2.6, 3.2), (5, 3.2), (5, 6), (4, 7), (1, 7), (0, 6), (0, 1)]], []),
    "O": ([[(1, 0), (4, 0), (5, 1), (5, 6), (4, 7), (1, 7), (0, 6), (0, 1)]],
          [[(1.6, 1.4), (3.4, 1.4), (3.4, 5.6), (1.6, 5.6)]]),
    "A": ([[(1, 0), (4, 0), (5, 1), (5, 7), (3.4, 7), (3.4, 4.6), (1.6, 4.6), (1.6, 7), (0, 7), (0, 1)]],
          [[(1.6, 1.4), (3.4, 1.4), (3.4, 3.2), (1.6, 3.2)]]),
    "L": ([[(0, 0), (1.6, 0), (1.6, 5.5), (5, 5.5), (5, 7), (0, 7)]], []),
}


def text_polygons(text, x, y, unit, gap=1.0, slant=0.0):
    """Outline and hole polygons of `text` in block letters, top-left at (x, y),
    each grid step `unit` pixels; `slant` leans the letters (x shift per unit up)."""
    outlines, holes = [], []
    cursor = x
    for char in text:
        if char == " ":
            cursor += 3 * unit
            continue
        shapes, cuts = LETTERS[char]

        def place(poly, origin=cursor):
            return [(origin + px * unit + (7 - py) * unit * slant, y + py * unit) for px, py in poly]

        outlines += [place(p) for p in shapes]
        holes += [place(p) for p in cuts]
        cursor += (5 + gap) * unit
    return outlines, holes


def text_width(text, unit, gap=1.0):
    width = 0.0
    for char in text:
        width += 3 * unit if char == " " else (5 + gap) * unit
    return width - gap * unit
