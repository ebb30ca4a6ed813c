"""Generates every picture of the athlete: the introduction picture and its face, the
mountain, road and long jump animation sheets, the tumbles and the empty chair.
Run with /usr/bin/python3 tools/art/figures.py [--preview DIR]; writes assets/images/."""

import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bmpio  # noqa: E402
from figure_rig import SS, Canvas, View, along, angle_of, enlarge, lerp, material, paste_frames, sub  # noqa: E402
import figure_caption as caption  # noqa: E402
import figure_front as front  # noqa: E402
import figure_side as side  # noqa: E402
from sheet_cuts import CUTS, cells  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
IMAGES = os.path.join(ROOT, "assets", "images")

SLOPE = math.degrees(math.atan(1.0 / 5.0))  # the mountain rises one pixel in five


def finish(canvas, key=bmpio.MAGENTA):
    canvas.outline_silhouette()
    return canvas.reduce(key)


# ---- introduction: the athlete flung out of his chair, and the face blinked over him ----------

FACE_BOX = (102, 17, 40, 54)  # where the face sprite is drawn over the picture
PLATE = ((84, 92, 150), (40, 44, 96), (26, 28, 66), (18, 18, 46), (236, 200, 90))
CAPTION = "PRESS LEFT MOUSE BUTTON"
# The caption for a keyboard or a pad player: the game draws the strip over the picture's
# caption. Each strip is cut from the whole picture drawn with its own caption, so around its
# letters it is the plate itself; the box holds every pixel that a caption changes.
DEVICE_CAPTIONS = (("intro_caption_keys.bmp", "PRESS THE SPACE BAR"), ("intro_caption_pad.bmp", "PRESS THE A BUTTON"))
CAPTION_BOX = (6, 187, 203, 17)  # x, y, width, height in the picture


def intro_scene(face, text=CAPTION):
    canvas = Canvas(215, 207)
    px = View((0.0, 0.0), 1.0)  # body coordinates here are picture pixels
    s = px.size
    # An impact burst behind him; it fills the whole face box, so the opaque face
    # sprite's corners show the same burst.
    rng = np.random.default_rng(7)
    centre = (122.0, 52.0)
    points = []
    spikes = 18
    for k in range(2 * spikes):
        a = 2 * math.pi * (k + 0.5 * rng.uniform(-0.3, 0.3)) / (2 * spikes)
        outer = k % 2 == 0
        rx = (92.0 if outer else 48.0) * (rng.uniform(0.85, 1.05) if outer else 1.0)
        ry = (52.0 if outer else 43.0) * (rng.uniform(0.9, 1.0) if outer else 1.0)
        points.append(px((centre[0] + math.sin(a) * rx, centre[1] - math.cos(a) * ry)))
    canvas.paint(canvas.polygon(points), material("burst"), soft=s(10.0), line=SS * 1.5)
    # the chair tips forward and throws him out
    chair = View((40.0, 122.0), 1.05, -52.0)
    side.draw_empty_chair(canvas, chair, spin=-35.0)
    cloth, red, skin = material("cloth"), material("red"), material("skin")
    # legs: one still caught towards the chair, one kicking out
    legs = [((100.0, 124.0), (72.0, 142.0), (54.0, 168.0)), ((124.0, 126.0), (152.0, 144.0), (178.0, 162.0))]
    for hip, knee, ankle in legs:
        front.draw_limb(canvas, px, (hip, knee, ankle), (10.5, 8.5, 6.5), cloth, 4.0)
    for (hip, knee, ankle), turn in zip(legs, (-150.0, 40.0)):
        toe = along(ankle, angle_of(sub(ankle, knee)) + (70.0 if turn > 0 else -70.0), 12.0)
        canvas.paint(canvas.capsule(px(along(ankle, angle_of(sub(toe, ankle)), -3.0)), px(toe), s(6.5), s(5.5)),
                     material("shoe"), soft=s(2.5))
    pelvis = canvas.ellipse(px((112.0, 120.0)), s(20.0), s(12.0), 8.0)
    canvas.paint(pelvis, cloth, soft=s(5.0))
    # torso, tilted as he is thrown
    torso = canvas.polygon([px(p) for p in ((96.0, 118.0), (130.0, 116.0), (146.0, 78.0), (138.0, 68.0),
                                            (106.0, 70.0), (98.0, 80.0))])
    torso |= canvas.circle(px((104.0, 80.0)), s(11.0)) | canvas.circle(px((138.0, 78.0)), s(11.0))
    arms = [((104.0, 78.0), (74.0, 58.0), (56.0, 28.0)), ((140.0, 76.0), (170.0, 64.0), (190.0, 36.0))]
    for shoulder, elbow, hand in arms:
        front.draw_limb(canvas, px, (shoulder, elbow, hand), (6.5, 5.5, 4.6), skin, 3.0)
        fist = along(hand, angle_of(sub(hand, elbow)), 2.0)
        canvas.paint(canvas.circle(px(fist), s(6.2)), skin, soft=s(2.5))
        # spread fingers
        for spread in (-35.0, -12.0, 12.0, 35.0):
            tip = along(fist, angle_of(sub(hand, elbow)) + spread, 9.0)
            canvas.paint(canvas.capsule(px(fist), px(tip), s(2.0), s(1.6)), skin, soft=s(1.0), line=SS * 0.8)
    canvas.paint(canvas.capsule(px((122.0, 74.0)), px((122.0, 54.0)), s(7.0)), skin, soft=s(3.0))
    canvas.paint(torso, red, soft=s(7.0))
    collar = canvas.ellipse(px((122.0, 72.0)), s(9.0), s(4.5)) & canvas.halfplane(px((0.0, 71.0)), (0, 1))
    canvas.paint(collar, skin, soft=s(2.0))
    for shoulder, elbow, hand in arms:
        cuff = lerp(shoulder, elbow, 0.45)
        canvas.paint(canvas.capsule(px(shoulder), px(cuff), s(9.5), s(8.0)), red, soft=s(4.0))
    head_view = View((0.0, 0.0), 1.4)
    front.draw_front_head(canvas, head_view, (122.0 / 1.4, 45.0 / 1.4), face, flutter=0.25)
    # the caption plate along the bottom
    plate = canvas.polygon([px(p) for p in ((8.0, 184.0), (207.0, 184.0), (211.0, 188.0), (211.0, 202.0),
                                            (207.0, 206.0), (8.0, 206.0), (4.0, 202.0), (4.0, 188.0))])
    canvas.paint(plate, PLATE, soft=s(3.0), line=SS)
    canvas.outline_silhouette()
    rgb = canvas.reduce()
    width = caption.text_width(text)
    return caption.stamp_text(rgb, text, (215 - width) // 2, 190)


def caption_strip(athlete, text):
    """The caption box of the picture drawn with another caption; everything outside the
    box must be the picture as it is."""
    other = intro_scene("shock", text)
    x, y, w, h = CAPTION_BOX
    outside = np.ones(athlete.shape[:2], dtype=bool)
    outside[y:y + h, x:x + w] = False
    assert np.array_equal(other[outside], athlete[outside]), text
    return other[y:y + h, x:x + w].copy()


def intro_pictures():
    """The athlete picture and the face sprite cut from the same drawing with a
    grimace, quantised to one shared palette so the face sits on him seamlessly; the
    caption strips for the other devices share that palette too."""
    athlete = intro_scene("shock")
    grimace = intro_scene("grimace")
    x, y, w, h = FACE_BOX
    face = grimace[y:y + h, x:x + w].copy()
    both = np.concatenate([athlete.reshape(-1, 3), face.reshape(-1, 3)]).reshape(1, -1, 3)
    palette = bmpio.make_palette(both, 256, bmpio.MAGENTA)
    strips = [(name, caption_strip(athlete, text)) for name, text in DEVICE_CAPTIONS]
    return athlete, face, strips, palette


# ---- mountain running: three 64 x 70 frames, side view, on the slope ---------------------

RUNNER_SCALE = 0.46
RUNNER = CUTS["Runner"]


def runner_frame(lean, hand_near, hand_far, spin, flutter, face):
    canvas = Canvas(RUNNER.width, RUNNER.height)
    # The ground runs through the frame along y = 70 - (x - 32) / 5; the rear wheel
    # sits on it a little right of x = 32 so it touches the bottom row.
    radius = side.WHEEL_R * RUNNER_SCALE
    hub_x = 31.0
    tilt = math.radians(SLOPE)
    contact_x = hub_x + radius * math.sin(tilt)
    contact_y = 70.0 - (contact_x - 32.0) / 5.0 - 0.4
    hub = (hub_x, contact_y - radius * math.cos(tilt))
    view = View(hub, RUNNER_SCALE, SLOPE)
    joints = side.seated_pose(lean=lean, hand_near=hand_near, hand_far=hand_far)
    side.draw_seated(canvas, view, joints, spin=spin, flutter=flutter, face=face)
    return finish(canvas)


def runner_sheet():
    frames = [
        runner_frame(lean=38.0, hand_near=62.0, hand_far=55.0, spin=-20.0, flutter=0.55, face="strain"),
        runner_frame(lean=28.0, hand_near=-8.0, hand_far=-2.0, spin=-10.0, flutter=0.25, face="strain"),
        runner_frame(lean=16.0, hand_near=-22.0, hand_far=-16.0, spin=0.0, flutter=0.0, face="calm"),
    ]
    return paste_frames(frames, (192, 70), cells(RUNNER))


# ---- road rolling: three 96 x 96 frames seen from behind -------------------------------

ROLLER_SCALE = 0.68
ROLLER = CUTS["Roller"]


def roller_frame(lean, hand_height, spin, flutter, hand_out):
    canvas = Canvas(ROLLER.width, ROLLER.height)
    view = View((48.0, 95.6), ROLLER_SCALE)
    front.draw_back_view(canvas, view, lean, hand_height, spin, flutter, hand_out)
    return finish(canvas)


def roller_sheet():
    frames = [
        roller_frame(lean=6.0, hand_height=26.0, spin=0.0, flutter=0.0, hand_out=-1.0),
        roller_frame(lean=20.0, hand_height=8.0, spin=20.0, flutter=0.33, hand_out=0.5),
        roller_frame(lean=34.0, hand_height=-12.0, spin=40.0, flutter=0.66, hand_out=1.5),
    ]
    return paste_frames(frames, (288, 96), cells(ROLLER))


# ---- long jump run-up: six 75 x 95 frames, wheels on the bottom row -----------------------

JUMP_SCALE = 0.62
JUMPER = CUTS["Jumper"]


def jumper_frame(lean, hand_near, hand_far, spin, flutter, face="strain"):
    canvas = Canvas(JUMPER.width, JUMPER.height)
    hub = (25.0, 95.0 - side.WHEEL_R * JUMP_SCALE - 0.3)
    view = View(hub, JUMP_SCALE)
    joints = side.seated_pose(lean=lean, hand_near=hand_near, hand_far=hand_far)
    side.draw_seated(canvas, view, joints, spin=spin, flutter=flutter, face=face)
    return finish(canvas)


RUN_UP = [  # lean, near hand, far hand on the rim, wheel turn
    (14.0, -35.0, -28.0, 0.0),
    (24.0, 5.0, 12.0, -15.0),
    (36.0, 50.0, 58.0, -30.0),
    (42.0, 85.0, 90.0, -45.0),
    (26.0, -15.0, -8.0, -8.0),
    (30.0, 28.0, 35.0, -22.0),
]


def jumper_sheet():
    frames = [jumper_frame(lean, near, far, spin, flutter=k / 4.0) for k, (lean, near, far, spin) in enumerate(RUN_UP)]
    return paste_frames(frames, (451, 95), cells(JUMPER))


# ---- long jump take-off, thrown out, flight ------------------------------------------------

def jumper_takeoff():
    canvas = Canvas(74, 95)
    # A wheelie off the board: the chair pivots back on its rear tyre.
    hub = (35.0, 95.0 - side.WHEEL_R * JUMP_SCALE - 0.3)
    view = View(hub, JUMP_SCALE).turned(22.0, (0.0, side.WHEEL_R))
    joints = side.seated_pose(lean=40.0, hand_near=95.0, hand_far=100.0, head_tilt=-15.0, foot_lift=4.0)
    side.draw_seated(canvas, view, joints, spin=-60.0, flutter=0.8, face="strain")
    return finish(canvas)


def jumper_thrown():
    canvas = Canvas(122, 114)
    chair_view = View((30.0, 82.0), JUMP_SCALE, 38.0)
    side.draw_empty_chair(canvas, chair_view, spin=-80.0)
    # The body leaves the seat forwards, stretched up and to the right, arms thrown up.
    body_view = View((0.0, 0.0), JUMP_SCALE)
    hip = (80.0, 120.0)
    joints = side.free_pose(hip, spine=138.0, head_turn=22.0,
                            arms=((150.0, 162.0), (196.0, 206.0)),
                            legs=((-115.0, -35.0), (-100.0, -20.0)))
    side.draw_body(canvas, body_view, joints, flutter=0.3, face="shout", head_last=True)
    return finish(canvas)


FLIGHT = CUTS["Flight"]


def flight_frame(phase):
    canvas = Canvas(FLIGHT.width, FLIGHT.height)
    view = View((0.0, 0.0), JUMP_SCALE)
    hip = (88.0, 52.0)
    if phase == 0:
        joints = side.free_pose(hip, spine=92.0, head_turn=38.0,
                                arms=((78.0, 92.0), (86.0, 100.0)),
                                legs=((-86.0, -96.0), (-78.0, -68.0)), feet=(70.0, 80.0))
    else:
        joints = side.free_pose(hip, spine=95.0, head_turn=42.0,
                                arms=((150.0, 128.0), (55.0, 75.0)),
                                legs=((-75.0, -150.0), (-102.0, -60.0)), feet=(95.0, 80.0))
    side.draw_body(canvas, view, joints, flutter=0.5 * phase, face="shout", head_last=True)
    return finish(canvas)


def jumper_flight():
    return paste_frames([flight_frame(0), flight_frame(1)], (280, 65), cells(FLIGHT))


# ---- landing in the sand: two sheets of nine 148 x 117 frames ----------------------------

TUMBLE = CUTS["TumbleFlat"]
assert CUTS["TumbleRolled"][1:] == TUMBLE[1:], "both landings are drawn in frames of one size"
GROUND = 105.0  # frame row of the sand surface (street y 355 with the frame drawn at y 320)


def draw_sand(canvas, view, x, spray, heap, seed):
    """Sand thrown up around x (centimetres, ground at y = 0): `spray` 0..1 sizes the
    fountain of clumps and grains, `heap` the ridge pushed up on the surface."""
    rng = np.random.default_rng(seed)
    s = view.size
    sand = material("sand")
    if heap > 0:
        ridge = canvas.ellipse(view((x, 4.0)), s(12.0 + 14.0 * heap), s(5.0 + 9.0 * heap))
        ridge |= canvas.ellipse(view((x + 9.0 + 6.0 * heap, 4.0)), s(8.0 + 8.0 * heap), s(3.0 + 6.0 * heap))
        ridge &= canvas.halfplane(view((0.0, 4.0)), (0.0, -1.0))
        canvas.paint(ridge, sand, soft=s(3.0))
    if spray <= 0:
        return
    clumps = None
    for _ in range(int(4 + 10 * spray)):
        angle = rng.uniform(-70.0, 70.0)
        reach_out = rng.uniform(8.0, 44.0) * spray
        centre = (x + math.sin(math.radians(angle)) * reach_out * 1.3, -abs(math.cos(math.radians(angle))) * reach_out - 4.0)
        blob = canvas.circle(view(centre), s(rng.uniform(3.0, 7.5) * (0.6 + 0.6 * spray)))
        clumps = blob if clumps is None else clumps | blob
    clumps |= canvas.ellipse(view((x, -2.0)), s(12.0 + 12.0 * spray), s(6.0 + 6.0 * spray))
    canvas.paint(clumps, sand, soft=s(3.5))
    for _ in range(int(10 + 24 * spray)):
        angle = rng.uniform(-80.0, 80.0)
        reach_out = rng.uniform(20.0, 70.0) * spray
        grain = (x + math.sin(math.radians(angle)) * reach_out * 1.5, -abs(math.cos(math.radians(angle))) * reach_out - 6.0)
        canvas.paint(canvas.circle(view(grain), s(rng.uniform(1.2, 2.2))), sand, flat=True, line=3)


def tumble_frame(joints, splash=None, heap=None, flutter=0.0, face="shout", seed=0, head_last=True):
    canvas = Canvas(TUMBLE.width, TUMBLE.height)
    view = View((0.0, GROUND), JUMP_SCALE)
    if heap:
        draw_sand(canvas, view, heap[0], 0.0, heap[1], seed)
    side.draw_body(canvas, view, joints, flutter=flutter, face=face, head_last=head_last)
    if splash:
        draw_sand(canvas, view, splash[0], splash[1], 0.0, seed + 1)
    return finish(canvas)


def landing_poses():
    """The first frames, shared by both sheets: diving in, hands in the sand, the impact."""
    return [
        side.free_pose((102.0, -80.0), spine=54.0, head_turn=40.0,
                       arms=((45.0, 35.0), (60.0, 45.0)), legs=((232.0, 240.0), (222.0, 215.0))),
        side.free_pose((120.0, -82.0), spine=22.0, head_turn=62.0,
                       arms=((55.0, 15.0), (70.0, 30.0)), legs=((200.0, 210.0), (188.0, 175.0))),
    ]


def lying(hip_x, near_arm, far_arm, near_leg, far_leg, head_turn=-8.0):
    """On his back, head to the left, feet to the right, resting on the sand."""
    return side.free_pose((hip_x, -10.0), spine=270.0, head_turn=head_turn,
                          arms=(near_arm, far_arm), legs=(near_leg, far_leg), feet=(95.0, 80.0))


def tumble_flat_frames():
    dive, plough = landing_poses()
    impact = side.free_pose((132.0, -62.0), spine=-25.0, head_turn=50.0,
                            arms=((30.0, -20.0), (60.0, 10.0)), legs=((150.0, 115.0), (135.0, 100.0)))
    flip = side.free_pose((125.0, -26.0), spine=285.0, head_turn=-25.0,
                          arms=((215.0, 240.0), (160.0, 140.0)), legs=((128.0, 102.0), (110.0, 85.0)))
    # Sliding on his back; every one of these also reads as lying still, dazed.
    slides = [
        lying(108.0, (262.0, 272.0), (100.0, 92.0), (90.0, 90.0), (96.0, 94.0)),
        lying(108.0, (255.0, 266.0), (108.0, 96.0), (118.0, 66.0), (92.0, 92.0), head_turn=-14.0),
        lying(108.0, (266.0, 276.0), (96.0, 90.0), (92.0, 92.0), (94.0, 90.0)),
        lying(108.0, (250.0, 262.0), (104.0, 94.0), (90.0, 90.0), (116.0, 68.0), head_turn=-3.0),
    ]
    frames = [
        tumble_frame(dive, seed=10),
        tumble_frame(plough, splash=(150.0, 0.45), seed=20),
        tumble_frame(impact, splash=(140.0, 1.0), seed=30),
        tumble_frame(flip, splash=(95.0, 0.55), heap=(205.0, 0.6), seed=40),
    ]
    for k, pose in enumerate(slides):
        frames.append(tumble_frame(pose, heap=(212.0 + 3.0 * (k % 2), 0.55 + 0.12 * (k % 2)), flutter=k / 4.0, face="calm", seed=50 + k))
    settle = lying(108.0, (258.0, 268.0), (102.0, 94.0), (104.0, 80.0), (92.0, 92.0), head_turn=-10.0)
    frames.append(tumble_frame(settle, heap=(213.0, 0.6), flutter=0.1, face="calm", seed=60))
    return frames


def ball(angle, ground=-2.0):
    """Rolled up tight: knees to the chest, head down, arms round the shins, turned by
    `angle` about the middle of the ball, which rests on the sand."""
    pose = side.free_pose((0.0, 0.0), spine=155.0, head_turn=-75.0,
                          arms=((40.0, -20.0), (30.0, -30.0)), legs=((130.0, -35.0), (122.0, -42.0)), feet=(60.0, 60.0))
    points = [v for v in pose.values() if isinstance(v, tuple)]
    centre = (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))
    pose = side.turned(pose, centre, angle)
    lowest = max(v[1] for v in pose.values() if isinstance(v, tuple))
    return side.shifted(pose, (118.0 - centre[0], ground - 6.0 - lowest))


def tumble_rolled_frames():
    dive, plough = landing_poses()
    tuck = side.free_pose((130.0, -60.0), spine=-15.0, head_turn=40.0,
                          arms=((40.0, 90.0), (55.0, 100.0)), legs=((160.0, 60.0), (150.0, 40.0)))
    frames = [
        tumble_frame(dive, seed=10),
        tumble_frame(plough, splash=(150.0, 0.45), seed=20),
        tumble_frame(tuck, splash=(140.0, 1.0), seed=31),
        tumble_frame(side.shifted(ball(120.0), (-8.0, 0.0)), splash=(100.0, 0.55), seed=41),
    ]
    # He rocks to and fro while the sand carries him on, so that whichever frame he
    # stops on he sits there rolled up, never on his head.
    for k, angle in enumerate((-8.0, -38.0, -14.0, 16.0)):
        frames.append(tumble_frame(ball(angle), heap=(150.0, 0.35 + 0.1 * (k % 2)), flutter=k / 4.0, face="strain", seed=70 + k))
    frames.append(tumble_frame(ball(-24.0), heap=(150.0, 0.4), face="strain", seed=80))
    return frames


def tumble_sheet(frames):
    return paste_frames(frames, (750, 260), cells(TUMBLE))


# ---- the empty chair ----------------------------------------------------------------------

def empty_chair():
    canvas = Canvas(96, 96)
    view = View((42.0, 58.0), JUMP_SCALE * 1.15, 24.0)
    side.draw_empty_chair(canvas, view, spin=-30.0)
    return finish(canvas)


# ---- output --------------------------------------------------------------------------------

def write(name, rgb, bits, key=bmpio.MAGENTA, palette=None):
    bmpio.save_bmp(os.path.join(IMAGES, name), rgb, bits, key=key, palette=palette)


def main(argv):
    preview = None
    if len(argv) > 2 and argv[1] == "--preview":
        preview = argv[2]
        os.makedirs(preview, exist_ok=True)
    pictures = {
        "runner_sheet.bmp": (runner_sheet(), 8),
        "roller_sheet.bmp": (roller_sheet(), 8),
        "jumper_sheet.bmp": (jumper_sheet(), 8),
        "jumper_takeoff.bmp": (jumper_takeoff(), 8),
        "jumper_thrown.bmp": (jumper_thrown(), 8),
        "jumper_flight.bmp": (jumper_flight(), 8),
        "empty_chair.bmp": (empty_chair(), 24),
        "tumble_flat.bmp": (tumble_sheet(tumble_flat_frames()), 8),
        "tumble_rolled.bmp": (tumble_sheet(tumble_rolled_frames()), 8),
    }
    os.makedirs(IMAGES, exist_ok=True)
    athlete, face, strips, palette = intro_pictures()
    write("intro_athlete.bmp", athlete, 8, palette=palette)
    write("intro_face.bmp", face, 8, palette=palette)
    names = ["intro_athlete.bmp", "intro_face.bmp"]
    for name, strip in strips:
        write(name, strip, 8, palette=palette)
        names.append(name)
    for name, (rgb, bits) in pictures.items():
        write(name, rgb, bits)
        names.append(name)
    for name in names:
        if preview:
            enlarge(bmpio.load_bmp_rgb(os.path.join(IMAGES, name)), 4).save(os.path.join(preview, name[:-4] + ".png"))


if __name__ == "__main__":
    main(sys.argv)
