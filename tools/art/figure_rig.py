"""Drawing kit for the athlete pictures: a supersampled canvas of shape masks, a toon
shader that lights every part from one direction in three steps with a dark line
around it, the cast's colours, and small geometry helpers (vectors, two-bone reach)."""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import bmpio

SS = 4  # subpixels per picture pixel
OUTLINE = (22, 12, 30)
LIGHT = (-0.55, -0.83)  # towards the low afternoon sun: up and to the left

# Materials: highlight, base, shadow, deep shadow, line colour between parts.
MATERIALS = {
    "skin": ((255, 214, 168), (236, 168, 118), (194, 116, 80), (140, 74, 56), (104, 46, 36)),
    "red": ((255, 96, 74), (222, 30, 40), (156, 14, 40), (104, 8, 38), (72, 6, 30)),
    "band": ((255, 255, 255), (234, 236, 246), (176, 184, 214), (128, 134, 170), (84, 86, 118)),
    "hair": ((118, 74, 46), (72, 42, 30), (46, 26, 22), (32, 18, 18), (20, 10, 14)),
    "cloth": ((86, 90, 132), (54, 56, 92), (36, 36, 66), (26, 24, 48), (16, 14, 32)),
    "shoe": ((255, 255, 255), (218, 222, 234), (158, 164, 188), (112, 116, 142), (56, 56, 78)),
    "blue": ((124, 184, 255), (38, 100, 228), (22, 58, 166), (16, 36, 116), (10, 20, 72)),
    "silver": ((250, 252, 255), (198, 204, 218), (134, 140, 162), (92, 96, 116), (48, 50, 66)),
    "tyre": ((96, 96, 110), (48, 48, 58), (30, 30, 38), (22, 22, 28), (12, 12, 16)),
    "seat": ((78, 82, 104), (46, 48, 66), (30, 32, 46), (22, 22, 34), (12, 12, 20)),
    "sand": ((255, 228, 164), (234, 192, 120), (196, 148, 86), (156, 110, 60), (112, 76, 40)),
    "burst": ((255, 246, 150), (255, 204, 60), (244, 136, 30), (214, 84, 24), (150, 40, 20)),
    "mouth": ((150, 40, 44), (110, 20, 34), (76, 10, 26), (56, 6, 20), (36, 4, 16)),
    "teeth": ((255, 255, 255), (240, 238, 230), (196, 190, 182), (150, 144, 140), (90, 80, 80)),
}


def material(name, dim=0):
    """The material's five colours, shifted `dim` steps darker for far-side parts."""
    shades = MATERIALS[name]
    if not dim:
        return shades
    shifted = list(shades[dim:]) + [shades[-1]] * dim
    shifted[-1] = shades[-1]
    return tuple(shifted)


# ---- vectors -----------------------------------------------------------------------

def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def mul(a, k):
    return (a[0] * k, a[1] * k)


def length(a):
    return math.hypot(a[0], a[1])


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def direction(angle):
    """Unit vector for an angle in degrees: 0 points down, 90 forward (right), 180 up."""
    r = math.radians(angle)
    return (math.sin(r), math.cos(r))


def along(p, angle, distance):
    d = direction(angle)
    return (p[0] + d[0] * distance, p[1] + d[1] * distance)


def angle_of(v):
    return math.degrees(math.atan2(v[0], v[1]))


def reach(root, target, first, second, bend):
    """Two-bone reach: the middle joint and the (clamped) end for a limb from `root`
    towards `target`; `bend` +1 puts the middle joint on the left of the root-to-target
    line as seen on the picture (behind, for a limb pointing down and forward)."""
    v = sub(target, root)
    d = length(v)
    d = min(max(d, abs(first - second) + 1e-3), first + second - 1e-3)
    u = (v[0] / max(length(v), 1e-6), v[1] / max(length(v), 1e-6))
    a = (first * first - second * second + d * d) / (2 * d)
    h = math.sqrt(max(first * first - a * a, 0.0))
    perp = (-u[1], u[0])
    middle = (root[0] + u[0] * a + perp[0] * h * bend, root[1] + u[1] * a + perp[1] * h * bend)
    end = (root[0] + u[0] * d, root[1] + u[1] * d)
    return middle, end


# ---- placing figure coordinates on the canvas ------------------------------------------

class View:
    """Maps figure coordinates (centimetres, y down) to canvas subpixels: scale in
    picture pixels per centimetre, rotation in degrees (positive lifts the +x side),
    origin in picture pixels, optional mirror for figures facing left."""

    def __init__(self, origin, scale, angle=0.0, mirror=False):
        self.origin = origin
        self.scale = scale
        self.angle = angle
        self.mirror = mirror

    def __call__(self, p):
        x, y = p
        if self.mirror:
            x = -x
        r = math.radians(self.angle)
        c, s = math.cos(r), math.sin(r)
        rx, ry = x * c + y * s, -x * s + y * c
        return ((self.origin[0] + rx * self.scale) * SS, (self.origin[1] + ry * self.scale) * SS)

    def size(self, centimetres):
        return centimetres * self.scale * SS

    def turned(self, angle, pivot):
        """The same view rotated a further `angle` degrees about figure point `pivot`."""
        base = self(pivot)
        total = View((0, 0), self.scale, self.angle + angle, self.mirror)
        spun = total(pivot)
        return View(((base[0] - spun[0]) / SS, (base[1] - spun[1]) / SS), self.scale, self.angle + angle, self.mirror)


# ---- the canvas ----------------------------------------------------------------------

class Canvas:
    """An RGBA drawing at SS times the picture size, built from boolean shape masks."""

    def __init__(self, width, height, line=SS):
        self.width, self.height = width, height
        self.image = Image.new("RGBA", (width * SS, height * SS), (0, 0, 0, 0))
        self.line = line  # width in subpixels of the dark line around each part

    # shapes: each returns a boolean mask of the whole canvas
    def _mask(self, paint):
        mask = Image.new("L", self.image.size, 0)
        paint(ImageDraw.Draw(mask))
        return np.asarray(mask) > 127

    def circle(self, c, r):
        return self._mask(lambda d: d.ellipse([c[0] - r, c[1] - r, c[0] + r, c[1] + r], fill=255))

    def ellipse(self, c, rx, ry, angle=0.0):
        points = []
        a = math.radians(angle)
        for k in range(48):
            t = 2 * math.pi * k / 48
            x, y = rx * math.cos(t), ry * math.sin(t)
            points.append((c[0] + x * math.cos(a) + y * math.sin(a), c[1] - x * math.sin(a) + y * math.cos(a)))
        return self.polygon(points)

    def polygon(self, points):
        return self._mask(lambda d: d.polygon([tuple(p) for p in points], fill=255))

    def capsule(self, a, b, ra, rb=None):
        """A limb: circles of radius ra at a and rb at b joined by their tangents."""
        rb = ra if rb is None else rb
        v = sub(b, a)
        d = max(length(v), 1e-6)
        u = (v[0] / d, v[1] / d)
        n = (-u[1], u[0])
        quad = [add(a, mul(n, ra)), add(b, mul(n, rb)), add(b, mul(n, -rb)), add(a, mul(n, -ra))]

        def paint(draw):
            draw.polygon(quad, fill=255)
            draw.ellipse([a[0] - ra, a[1] - ra, a[0] + ra, a[1] + ra], fill=255)
            draw.ellipse([b[0] - rb, b[1] - rb, b[0] + rb, b[1] + rb], fill=255)

        return self._mask(paint)

    def ring(self, c, r_out, r_in):
        return self.circle(c, r_out) & ~self.circle(c, r_in)

    def halfplane(self, p, normal):
        """Points on the side of the line through p that `normal` points to."""
        h, w = self.image.size[1], self.image.size[0]
        ys, xs = np.mgrid[0:h, 0:w]
        return (xs - p[0]) * normal[0] + (ys - p[1]) * normal[1] > 0

    # painting
    def paint(self, mask, shades, soft=6.0, line=None, flat=False, light=LIGHT):
        """Shades a part by the slope of its blurred mask: faces turned to the light get
        the highlight, those turned away the shadow (and deep shadow at the rim); a line
        of the material's line colour is drawn around it first."""
        if not mask.any():
            return
        line = self.line if line is None else line
        ys, xs = np.nonzero(mask)
        pad = int(line + soft * 3 + 4)
        y0, y1 = max(ys.min() - pad, 0), min(ys.max() + pad + 1, mask.shape[0])
        x0, x1 = max(xs.min() - pad, 0), min(xs.max() + pad + 1, mask.shape[1])
        crop = mask[y0:y1, x0:x1]
        region = np.asarray(self.image)[y0:y1, x0:x1].copy()
        if line > 0:
            grown = np.asarray(Image.fromarray((crop * 255).astype(np.uint8)).filter(
                ImageFilter.MaxFilter(2 * int(line) + 1))) > 127
            edge = grown & ~crop
            region[edge] = (*shades[4], 255)
        if flat:
            region[crop] = (*shades[1], 255)
        else:
            blurred = np.asarray(Image.fromarray((crop * 255).astype(np.uint8)).filter(
                ImageFilter.GaussianBlur(soft)), dtype=np.float32) / 255.0
            gy, gx = np.gradient(blurred)
            # outward normal is minus the gradient; scale so a plain edge reaches about 1
            value = -(gx * light[0] + gy * light[1]) * soft * 2.5
            colour = np.empty(crop.shape + (3,), dtype=np.uint8)
            colour[:] = shades[1]
            colour[value > 0.38] = shades[0]
            colour[value < -0.3] = shades[2]
            colour[value < -0.8] = shades[3]
            region[crop, :3] = colour[crop]
            region[crop, 3] = 255
        self.image.paste(Image.fromarray(region), (x0, y0))

    def fill(self, mask, colour):
        """Paints a mask in one flat colour with no line (details: eyes, spokes, seams)."""
        if not mask.any():
            return
        array = np.asarray(self.image).copy()
        array[mask] = (*colour, 255)
        self.image = Image.fromarray(array)

    def coverage(self):
        return np.asarray(self.image)[..., 3] > 0

    def outline_silhouette(self, width=SS):
        """A dark line of `width` subpixels around everything drawn so far."""
        alpha = self.coverage()
        grown = np.asarray(Image.fromarray((alpha * 255).astype(np.uint8)).filter(
            ImageFilter.MaxFilter(2 * int(width) + 1))) > 127
        array = np.asarray(self.image).copy()
        array[grown & ~alpha] = (*OUTLINE, 255)
        self.image = Image.fromarray(array)

    def reduce(self, key=bmpio.MAGENTA):
        return bmpio.reduce_hard(self.image, SS, key)


def paste_frames(frames, sheet_size, positions, key=bmpio.MAGENTA):
    """Puts reduced frames (H x W x 3 arrays) on a key-coloured sheet."""
    sheet = np.zeros((sheet_size[1], sheet_size[0], 3), dtype=np.uint8)
    sheet[:] = key
    for frame, (x, y) in zip(frames, positions):
        h, w = frame.shape[:2]
        sheet[y:y + h, x:x + w] = frame
    return sheet


def enlarge(rgb, factor, backdrop=None, key=bmpio.MAGENTA):
    """A PNG-ready enlargement for looking at a picture, optionally over a backdrop."""
    array = np.asarray(rgb).copy()
    if backdrop is not None:
        keyed = np.all(array == np.array(key, dtype=np.uint8), axis=2)
        array[keyed] = np.asarray(backdrop)[keyed]
    image = Image.fromarray(array)
    return image.resize((image.width * factor, image.height * factor), Image.NEAREST)
