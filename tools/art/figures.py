"""Generates every picture of the athlete: the introduction picture and its face, the
mountain, road and long jump animation sheets, the tumbles and the empty chair.
Run with /usr/bin/python3 tools/art/figures.py [--preview DIR]; writes assets/images/."""

import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bmpio  # noqa: E402
from figure_rig import Canvas, View, enlarge, paste_frames  # noqa: E402
import figure_side as side  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
IMAGES = os.path.join(ROOT, "assets", "images")

SLOPE = math.degrees(math.atan(1.0 / 5.0))  # the mountain rises one pixel in five


def finish(canvas, key=bmpio.MAGENTA):
    canvas.outline_silhouette()
    return canvas.reduce(key)


# ---- mountain running: three 64 x 70 frames, side view, on the slope ---------------------

RUNNER_SCALE = 0.46


def runner_frame(lean, hand_near, hand_far, spin, flutter, face):
    canvas = Canvas(64, 70)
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
    return paste_frames(frames, (192, 70), [(0, 0), (64, 0), (128, 0)])


# ---- long jump run-up: six 75 x 95 frames, wheels on the bottom row -----------------------

JUMP_SCALE = 0.62


def jumper_frame(lean, hand_near, hand_far, spin, flutter, face="strain", width=75):
    canvas = Canvas(width, 95)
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
    return paste_frames(frames, (451, 95), [(75 * k, 0) for k in range(6)])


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


def flight_frame(phase):
    canvas = Canvas(140, 64)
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
    sheet = paste_frames([flight_frame(0), flight_frame(1)], (280, 65), [(0, 0), (140, 0)])
    return sheet


# ---- landing in the sand: two sheets of nine 148 x 117 frames ----------------------------

TUMBLE_CELLS = [(0, 0), (148, 0), (296, 0), (444, 0), (592, 0), (0, 117), (148, 117), (296, 117), (444, 117)]
GROUND = 105.0  # frame row of the sand surface (street y 355 with the frame drawn at y 320)


def draw_sand(canvas, view, x, spray, heap, seed):
    """Sand thrown up around x (centimetres, ground at y = 0): `spray` 0..1 sizes the
    fountain of clumps and grains, `heap` the ridge pushed up on the surface."""
    rng = np.random.default_rng(seed)
    s = view.size
    material = side.material("sand")
    if heap > 0:
        ridge = canvas.ellipse(view((x, 4.0)), s(12.0 + 14.0 * heap), s(5.0 + 9.0 * heap))
        ridge |= canvas.ellipse(view((x + 9.0 + 6.0 * heap, 4.0)), s(8.0 + 8.0 * heap), s(3.0 + 6.0 * heap))
        ridge &= canvas.halfplane(view((0.0, 4.0)), (0.0, -1.0))
        canvas.paint(ridge, material, soft=s(3.0))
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
    canvas.paint(clumps, material, soft=s(3.5))
    for _ in range(int(10 + 24 * spray)):
        angle = rng.uniform(-80.0, 80.0)
        reach_out = rng.uniform(20.0, 70.0) * spray
        grain = (x + math.sin(math.radians(angle)) * reach_out * 1.5, -abs(math.cos(math.radians(angle))) * reach_out - 6.0)
        canvas.paint(canvas.circle(view(grain), s(rng.uniform(1.2, 2.2))), material, flat=True, line=3)


def tumble_frame(joints, splash=None, heap=None, flutter=0.0, face="shout", seed=0, head_last=True):
    canvas = Canvas(148, 117)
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
    return paste_frames(frames, (750, 260), TUMBLE_CELLS)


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
        "jumper_sheet.bmp": (jumper_sheet(), 8),
        "jumper_takeoff.bmp": (jumper_takeoff(), 8),
        "jumper_thrown.bmp": (jumper_thrown(), 8),
        "jumper_flight.bmp": (jumper_flight(), 8),
        "empty_chair.bmp": (empty_chair(), 24),
        "tumble_flat.bmp": (tumble_sheet(tumble_flat_frames()), 8),
        "tumble_rolled.bmp": (tumble_sheet(tumble_rolled_frames()), 8),
    }
    os.makedirs(IMAGES, exist_ok=True)
    for name, (rgb, bits) in pictures.items():
        write(name, rgb, bits)
        if preview:
            enlarge(bmpio.load_bmp_rgb(os.path.join(IMAGES, name)), 4).save(os.path.join(preview, name[:-4] + ".png"))


if __name__ == "__main__":
    main(sys.argv)
