"""The athlete seen from behind in his chair (road rolling) and from the front (the
introduction picture's head and body), in the same colours and measurements as the
side view. Coordinates in centimetres, y down."""

import math

from figure_rig import SS, add, along, angle_of, lerp, material, reach, sub
import figure_side as side

# ---- from behind, rolling along the road -------------------------------------------------

WHEEL_X = 29.0  # distance of each big wheel from the middle
CAMBER = 8.0  # wheel tops lean in by this many degrees


def draw_back_wheel(canvas, view, x, spin, rim_side):
    """A big wheel seen from behind and a little above: a tall narrow ellipse."""
    s = view.size
    lean = -CAMBER if x > 0 else CAMBER
    centre = view((x, -side.WHEEL_R))
    canvas.paint(canvas.ellipse(centre, s(7.5), s(side.WHEEL_R), lean), material("tyre"), soft=s(2.0))
    canvas.paint(canvas.ellipse(centre, s(4.2), s(side.WHEEL_R - 4.0), lean), material("silver", 1), soft=s(1.5), line=SS * 0.6)
    # spokes seen nearly edge on: short dark strokes whose spacing turns with the wheel
    for k in range(6):
        t = math.radians(spin + 60.0 * k)
        y = math.cos(t) * (side.WHEEL_R - 6.0)
        if math.sin(t) > 0:
            continue
        a = view((x - 3.0, -side.WHEEL_R + y))
        b = view((x + 3.0, -side.WHEEL_R + y * 0.96))
        canvas.fill(canvas.capsule(a, b, max(SS * 0.45, s(0.7))), material("silver", 1)[3])
    canvas.paint(canvas.circle(centre, s(2.8)), material("silver"), soft=s(1.0), line=SS * 0.5)
    rim_x = x + rim_side * 4.5
    rim = canvas.ellipse(view((rim_x, -side.WHEEL_R)), s(4.2), s(side.RIM_R), lean)
    rim &= ~canvas.ellipse(view((rim_x, -side.WHEEL_R)), s(2.4), s(side.RIM_R - 2.2), lean)
    canvas.paint(rim, material("silver"), soft=s(1.0), line=SS * 0.6)


def back_pose(lean, hand_height, hand_out=0.0):
    """Shoulders, elbows and hands of the athlete seen from behind. `lean` (degrees)
    bows him forward, which lowers his shoulders and head; `hand_height` is the height of
    his hands on the rims above the axle (centimetres, may be negative)."""
    hip_y = -52.0
    drop = (1.0 - math.cos(math.radians(lean))) * side.SPINE
    shoulder_y = hip_y - side.SPINE + drop
    joints = {"hip": (0.0, hip_y), "shoulder_y": shoulder_y,
              "head": (0.0, shoulder_y - side.NECK - side.HEAD_R + 2.0 + drop * 0.25)}
    for sign, name in ((-1, "l"), (1, "r")):
        shoulder = (sign * 18.0, shoulder_y + 3.0)
        hand = (sign * (WHEEL_X + 4.5 + hand_out), -side.WHEEL_R - hand_height)
        # seen from behind the arms reach forward too, so they look shorter
        elbow, hand = reach(shoulder, hand, side.UPPER_ARM * 0.85, side.FOREARM * 0.85, -sign)
        joints["shoulder_" + name], joints["elbow_" + name], joints["hand_" + name] = shoulder, elbow, hand
    return joints


def draw_back_head(canvas, view, centre, flutter):
    s = view.size
    for sign in (-1, 1):
        ear = canvas.ellipse(view(add(centre, (sign * (side.HEAD_R - 0.5), 1.5))), s(2.8), s(3.8))
        canvas.paint(ear, material("skin"), soft=s(1.5))
    head = canvas.ellipse(view(centre), s(side.HEAD_R - 0.5), s(side.HEAD_R + 0.8))
    canvas.paint(head, material("hair"), soft=s(4.0))
    band = canvas.ellipse(view(centre), s(side.HEAD_R + 0.2), s(side.HEAD_R + 1.5)) \
        & canvas.halfplane(view(add(centre, (0, -7.5))), (0, 1)) & ~canvas.halfplane(view(add(centre, (0, -3.6))), (0, 1))
    canvas.paint(band, material("band"), soft=s(2.0))
    knot = add(centre, (0.0, -5.6))
    for k, sign in enumerate((-1, 1)):
        wave = math.sin((flutter + 0.3 * k) * 2 * math.pi) * 2.0
        mid = add(knot, (sign * 5.0, 3.0 + wave))
        end = add(mid, (sign * 5.5, 2.0 - wave))
        tail = canvas.capsule(view(knot), view(mid), s(1.8), s(1.6)) | canvas.capsule(view(mid), view(end), s(1.6), s(1.1))
        canvas.paint(tail, material("band", 1), soft=s(1.2))
    canvas.paint(canvas.circle(view(knot), s(2.2)), material("band"), soft=s(1.0))


def draw_back_view(canvas, view, lean, hand_height, spin, flutter, hand_out=0.0):
    """The athlete in his chair seen from behind, wheels on the ground line y = 0."""
    s = view.size
    joints = back_pose(lean, hand_height, hand_out)
    blue = material("blue")
    # axle bar and the seat frame between the wheels
    canvas.paint(canvas.capsule(view((-WHEEL_X, -side.WHEEL_R)), view((WHEEL_X, -side.WHEEL_R)), s(2.0)), blue, soft=s(1.0))
    for sign in (-1, 1):
        canvas.paint(canvas.capsule(view((sign * 19.0, -side.WHEEL_R)), view((sign * 19.0, -50.0)), s(1.9)), blue, soft=s(1.0))
        tipper = canvas.capsule(view((sign * 15.0, -20.0)), view((sign * 15.0, -6.0)), s(1.5))
        canvas.paint(tipper, blue, soft=s(1.0))
        canvas.paint(canvas.circle(view((sign * 15.0, -5.0)), s(3.0)), material("tyre"), soft=s(1.0))
    # trousers on the seat, the red top, neck and head
    seat = canvas.ellipse(view((0.0, -47.0)), s(19.0), s(8.0))
    canvas.paint(seat, material("cloth"), soft=s(4.0))
    shoulder_y = joints["shoulder_y"]
    torso = canvas.polygon([view(p) for p in (
        (-16.0, -50.0), (16.0, -50.0), (20.0, shoulder_y + 10.0), (17.0, shoulder_y + 1.0),
        (8.0, shoulder_y - 2.0), (-8.0, shoulder_y - 2.0), (-17.0, shoulder_y + 1.0), (-20.0, shoulder_y + 10.0))])
    torso |= canvas.circle(view((-15.0, shoulder_y + 6.0)), s(7.5)) | canvas.circle(view((15.0, shoulder_y + 6.0)), s(7.5))
    head = joints["head"]
    canvas.paint(canvas.capsule(view((0.0, shoulder_y + 2.0)), view(add(head, (0.0, 6.0))), s(5.0)), material("skin"), soft=s(2.5))
    canvas.paint(torso, material("red"), soft=s(6.0))
    # a darker seam down the back gives the shirt some form
    canvas.fill(canvas.capsule(view((0.0, shoulder_y + 4.0)), view((0.0, -58.0)), max(SS * 0.4, s(0.6))), material("red")[2])
    draw_back_head(canvas, view, head, flutter)
    # backrest with its push handles
    rest = canvas.polygon([view(p) for p in ((-19.0, -50.0), (19.0, -50.0), (19.0, -74.0), (-19.0, -74.0))])
    canvas.paint(rest, material("seat"), soft=s(3.0))
    for sign in (-1, 1):
        canvas.paint(canvas.capsule(view((sign * 19.0, -50.0)), view((sign * 19.0, -77.0)), s(2.0)), blue, soft=s(1.0))
        canvas.paint(canvas.capsule(view((sign * 19.0, -77.0)), view((sign * 20.0, -82.0)), s(2.4)), material("tyre"), soft=s(1.0))
    # wheels and the arms that push them
    for sign, name in ((-1, "l"), (1, "r")):
        draw_back_wheel(canvas, view, sign * WHEEL_X, spin + 40.0 * (sign > 0), sign)
    for name in ("l", "r"):
        shoulder, elbow, hand = joints["shoulder_" + name], joints["elbow_" + name], joints["hand_" + name]
        arm = canvas.capsule(view(shoulder), view(elbow), s(5.2), s(4.4)) | canvas.capsule(view(elbow), view(hand), s(4.4), s(3.6))
        canvas.paint(arm, material("skin"), soft=s(3.0))
        cuff = lerp(shoulder, elbow, 0.5)
        canvas.paint(canvas.capsule(view(shoulder), view(cuff), s(7.0), s(6.2)), material("red"), soft=s(3.5))
        canvas.paint(canvas.circle(view(along(hand, angle_of(sub(hand, elbow)), 1.5)), s(4.8)), material("skin"), soft=s(2.5))


# ---- from the front: the introduction picture ---------------------------------------------

def draw_front_head(canvas, view, centre, face, flutter=0.3):
    """The head facing the viewer: hair, ears, the headband with its knot tails behind,
    and one of two expressions: "shock" (eyes wide, mouth open) or "grimace" (eyes
    squeezed shut, teeth gritted)."""
    s = view.size
    cx, cy = centre
    # the knot is behind his head; its two tails stream out to his left
    for k in range(2):
        wave = math.sin((flutter + 0.4 * k) * 2 * math.pi) * 2.0
        root = (cx + 8.0, cy - 8.5)
        mid = (cx + 17.0, cy - 10.0 + 4.0 * k + wave)
        end = (cx + 25.0, cy - 6.0 + 6.0 * k - wave * 1.5)
        tail = canvas.capsule(view(root), view(mid), s(2.6), s(2.3)) | canvas.capsule(view(mid), view(end), s(2.3), s(1.6))
        canvas.paint(tail, material("band", 1), soft=s(1.5))
    for sign in (-1, 1):
        ear = canvas.ellipse(view((cx + sign * 11.5, cy + 1.0)), s(2.8), s(4.0))
        canvas.paint(ear, material("skin"), soft=s(1.5))
    hair_back = canvas.ellipse(view((cx, cy - 3.5)), s(12.4), s(12.0))
    for k in range(7):
        a = -60.0 + 20.0 * k
        tip = (cx + math.sin(math.radians(a)) * 15.0, cy - 4.0 - math.cos(math.radians(a)) * 14.5)
        hair_back |= canvas.polygon([view((cx + math.sin(math.radians(a - 13)) * 10.0, cy - 4.0 - math.cos(math.radians(a - 13)) * 10.0)),
                                     view(tip),
                                     view((cx + math.sin(math.radians(a + 13)) * 10.0, cy - 4.0 - math.cos(math.radians(a + 13)) * 10.0))])
    canvas.paint(hair_back, material("hair"), soft=s(3.0))
    head = canvas.ellipse(view((cx, cy)), s(10.6), s(12.8)) & canvas.halfplane(view((cx, cy - 6.0)), (0, 1))
    head |= canvas.ellipse(view((cx, cy + 2.0)), s(10.2), s(11.0))
    canvas.paint(head, material("skin"), soft=s(3.5))
    band = canvas.ellipse(view((cx, cy - 2.0)), s(11.3), s(14.0)) & canvas.halfplane(view((cx, cy - 10.5)), (0, 1)) \
        & ~canvas.halfplane(view((cx, cy - 6.3)), (0, 1))
    canvas.paint(band, material("band"), soft=s(1.8))
    line = material("skin")[4]
    dark = material("hair")[3]
    white = material("teeth")[1]
    if face == "shock":
        for sign in (-1, 1):
            eye = (cx + sign * 4.3, cy - 1.0)
            canvas.paint(canvas.ellipse(view(eye), s(2.6), s(3.1)), material("teeth"), flat=True, line=SS * 0.7)
            canvas.fill(canvas.circle(view((eye[0] + 0.2 * sign, eye[1] + 0.4)), s(1.2)), dark)
            canvas.fill(canvas.capsule(view((eye[0] - 2.6, eye[1] - 5.0 + 0.6 * sign)), view((eye[0] + 2.6, eye[1] - 5.0 - 0.6 * sign)), s(0.8)), material("hair")[2])
        canvas.paint(canvas.ellipse(view((cx, cy + 7.4)), s(3.6), s(3.4)), material("mouth"), soft=s(1.5), line=SS * 0.7)
        canvas.fill(canvas.ellipse(view((cx, cy + 9.2)), s(2.2), s(1.2)), (214, 70, 80))
        canvas.fill(canvas.capsule(view((cx - 2.4, cy + 5.0)), view((cx + 2.4, cy + 5.0)), s(0.8)), white)
    else:
        for sign in (-1, 1):
            eye = (cx + sign * 4.3, cy - 0.5)
            # squeezed shut: a chevron pointing to the nose
            a = view((eye[0] - sign * 2.4, eye[1] - 1.6))
            b = view((eye[0] + sign * 1.6, eye[1]))
            c = view((eye[0] - sign * 2.4, eye[1] + 1.3))
            canvas.fill(canvas.capsule(a, b, s(0.75)) | canvas.capsule(b, c, s(0.75)), dark)
            canvas.fill(canvas.capsule(view((eye[0] - 3.0 * sign, eye[1] - 4.8)), view((eye[0] + 2.4 * sign, eye[1] - 3.3)), s(0.9)), material("hair")[2])
            canvas.fill(canvas.ellipse(view((cx + sign * 6.8, cy + 4.0)), s(2.0), s(1.2)), (236, 120, 104))
        mouth = canvas.polygon([view(p) for p in ((cx - 6.2, cy + 5.2), (cx + 6.2, cy + 5.2), (cx + 5.2, cy + 9.4), (cx - 5.2, cy + 9.4))])
        canvas.paint(mouth, material("teeth"), flat=True, line=SS * 0.8)
        canvas.fill(canvas.capsule(view((cx - 5.6, cy + 7.3)), view((cx + 5.6, cy + 7.3)), s(0.45)), material("teeth")[4])
        for k in range(-2, 3):
            canvas.fill(canvas.capsule(view((cx + k * 2.2, cy + 5.6)), view((cx + k * 2.2, cy + 9.0)), s(0.35)), material("teeth")[3])
        # a bead of sweat
        canvas.paint(canvas.ellipse(view((cx + 9.0, cy - 4.0)), s(1.2), s(1.8)), ((240, 250, 255), (170, 210, 255), (110, 160, 230), (80, 120, 200), (40, 60, 130)), soft=s(0.8), line=SS * 0.6)
    nose = canvas.ellipse(view((cx, cy + 2.4)), s(1.6), s(1.2))
    canvas.fill(nose, material("skin")[2])
    canvas.fill(canvas.capsule(view((cx - 1.2, cy + 3.4)), view((cx + 1.2, cy + 3.4)), s(0.35)), line)


def draw_limb(canvas, view, points, radii, shades, soft):
    """A two-segment limb through three points, tapering through `radii`."""
    s = view.size
    mask = canvas.capsule(view(points[0]), view(points[1]), s(radii[0]), s(radii[1]))
    mask |= canvas.capsule(view(points[1]), view(points[2]), s(radii[1]), s(radii[2]))
    canvas.paint(mask, shades, soft=s(soft))
