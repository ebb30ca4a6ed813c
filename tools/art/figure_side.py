"""The athlete and his wheelchair seen from the side, facing right: a posable skeleton
(centimetres, y down) drawn as shaded limbs, and the chair with its silver spoked wheels.
Every side-view picture of the game poses this one figure."""

import math

from figure_rig import (SS, add, along, angle_of, direction, lerp, material, mul, reach, sub)

# Body measurements in centimetres; the head is drawn a little large, cartoon fashion.
SPINE = 46.0
NECK = 6.0
HEAD_R = 12.5
UPPER_ARM = 28.0
FOREARM = 25.0
THIGH = 40.0
SHIN = 38.0
FOOT = 17.0

# Chair measurements, rear axle at the origin.
WHEEL_R = 30.0
RIM_R = 23.0  # the hand rim the athlete pushes
CASTER = (36.0, 22.0)
CASTER_R = 8.0
SEAT_HIP = (2.0, -24.0)
FOOTREST = (44.0, 10.0)
FAR_SIDE = (4.0, -2.5)  # far wheel and limbs show a little up and to the right


def rim_point(angle, centre=(0.0, 0.0)):
    """A point on the hand rim; 0 is the top, positive angles go forward over the top."""
    r = math.radians(angle)
    return (centre[0] + RIM_R * math.sin(r), centre[1] - RIM_R * math.cos(r))


def seated_pose(lean=15.0, hand_near=10.0, hand_far=None, head_tilt=0.0, hip=SEAT_HIP, foot_lift=0.0):
    """Joints of the athlete sitting in the chair with both hands on the rims."""
    hand_far = hand_near if hand_far is None else hand_far
    shoulder = along(hip, 180.0 - lean, SPINE)
    neck = along(shoulder, 180.0 - lean * 0.8, NECK)
    head_angle = 180.0 - lean * 0.5 - head_tilt
    head = along(neck, head_angle, HEAD_R - 1.5)
    joints = {"hip": hip, "shoulder": shoulder, "neck": neck, "head": head, "head_angle": head_angle}
    for side, angle, offset in (("n", hand_near, (0.0, 0.0)), ("f", hand_far, FAR_SIDE)):
        root = add(shoulder, mul(offset, 0.5))
        target = rim_point(angle, offset)
        elbow, hand = reach(root, target, UPPER_ARM, FOREARM, 1)
        joints["elbow_" + side], joints["hand_" + side] = elbow, hand
        leg_hip = add(hip, mul(offset, 0.4))
        knee, ankle = reach(leg_hip, add(add(FOOTREST, offset), (0.0, -foot_lift)), THIGH, SHIN, -1)
        joints["knee_" + side], joints["ankle_" + side] = knee, ankle
        joints["foot_" + side] = angle_of(sub(ankle, knee)) + 88.0
    return joints


def free_pose(hip, spine, head_turn=0.0, arms=((0, 0), (0, 0)), legs=((0, 0), (0, 0)), far=FAR_SIDE, feet=(88.0, 88.0)):
    """Joints from absolute angles (0 down, 90 forward, 180 up): spine from the hip,
    head relative to the spine, (upper, fore) for the near and far arm, (thigh, shin)
    for the near and far leg; far limbs start from points offset by `far`."""
    shoulder = along(hip, spine, SPINE)
    neck = along(shoulder, spine, NECK)
    head_angle = spine + head_turn
    head = along(neck, head_angle, HEAD_R - 1.5)
    joints = {"hip": hip, "shoulder": shoulder, "neck": neck, "head": head, "head_angle": head_angle}
    for side, (upper, fore), (thigh, shin), foot, k in (
            ("n", arms[0], legs[0], feet[0], 0.0), ("f", arms[1], legs[1], feet[1], 1.0)):
        root = add(shoulder, mul(far, 0.5 * k))
        elbow = along(root, upper, UPPER_ARM)
        joints["elbow_" + side], joints["hand_" + side] = elbow, along(elbow, fore, FOREARM)
        leg_hip = add(hip, mul(far, 0.4 * k))
        knee = along(leg_hip, thigh, THIGH)
        joints["knee_" + side], joints["ankle_" + side] = knee, along(knee, shin, SHIN)
        joints["foot_" + side] = shin + foot
    return joints


def turned(joints, centre, degrees):
    """All joints turned about `centre` by `degrees` (counterclockwise on the picture)."""
    r = math.radians(degrees)
    c, s = math.cos(r), math.sin(r)
    out = {}
    for name, value in joints.items():
        if isinstance(value, tuple):
            dx, dy = value[0] - centre[0], value[1] - centre[1]
            out[name] = (centre[0] + dx * c + dy * s, centre[1] - dx * s + dy * c)
        else:
            out[name] = value + degrees
    return out


def shifted(joints, offset):
    """All joints moved by `offset` (angles unchanged)."""
    out = {}
    for name, value in joints.items():
        out[name] = add(value, offset) if isinstance(value, tuple) else value
    return out


# ---- body parts ----------------------------------------------------------------------

def draw_arm(canvas, view, joints, side, dim=0, sleeve=True):
    s = view.size
    shoulder = joints["shoulder"] if side == "n" else add(joints["shoulder"], mul(FAR_SIDE, 0.5))
    elbow, hand = joints["elbow_" + side], joints["hand_" + side]
    skin = material("skin", dim)
    arm = canvas.capsule(view(shoulder), view(elbow), s(5.2), s(4.4)) | canvas.capsule(view(elbow), view(hand), s(4.4), s(3.6))
    canvas.paint(arm, skin, soft=s(3.0))
    if sleeve:
        cuff = lerp(shoulder, elbow, 0.55)
        canvas.paint(canvas.capsule(view(shoulder), view(cuff), s(7.0), s(6.0)), material("red", dim), soft=s(3.5))
    fist = along(hand, angle_of(sub(hand, elbow)), 2.0)
    canvas.paint(canvas.circle(view(fist), s(4.8)), skin, soft=s(2.5))


def draw_leg(canvas, view, joints, side, dim=0):
    s = view.size
    hip = joints["hip"] if side == "n" else add(joints["hip"], mul(FAR_SIDE, 0.4))
    knee, ankle = joints["knee_" + side], joints["ankle_" + side]
    cloth = material("cloth", dim)
    canvas.paint(canvas.capsule(view(knee), view(ankle), s(6.0), s(4.6)), cloth, soft=s(3.0))
    canvas.paint(canvas.capsule(view(hip), view(knee), s(9.0), s(6.8)), cloth, soft=s(4.0))
    foot = joints["foot_" + side]
    heel = along(ankle, foot, -3.0)
    toe = along(ankle, foot, FOOT - 3.0)
    shoe = canvas.capsule(view(heel), view(toe), s(5.4), s(4.4))
    canvas.paint(shoe, material("shoe", dim), soft=s(2.5))
    # a red stripe along the shoe
    stripe = canvas.capsule(view(along(heel, foot, 3.0)), view(along(toe, foot, -3.0)), s(1.3))
    canvas.fill(stripe, material("red", dim)[1])


def draw_trunk(canvas, view, joints):
    s = view.size
    hip, shoulder = joints["hip"], joints["shoulder"]
    spine = angle_of(sub(shoulder, hip))
    pelvis = canvas.circle(view(hip), s(11.5))
    canvas.paint(pelvis, material("cloth"), soft=s(4.5))
    waist = along(hip, spine, 5.0)
    chest = along(hip, spine, SPINE * 0.68)
    body = canvas.capsule(view(waist), view(chest), s(11.0), s(12.6)) | canvas.capsule(view(chest), view(shoulder), s(12.6), s(9.5))
    canvas.paint(body, material("red"), soft=s(5.0))
    neck_mask = canvas.capsule(view(along(shoulder, spine, -3.0)), view(joints["head"]), s(4.6))
    canvas.paint(neck_mask, material("skin"), soft=s(2.5))


def draw_head(canvas, view, joints, flutter=0.0, face="calm"):
    """Head in profile: hair, the white headband with two tails blowing back, eye, nose
    and ear. `flutter` (0..1) waves the headband tails."""
    s = view.size
    centre = joints["head"]
    up = joints["head_angle"]
    fwd = up - 90.0
    back_dir = up + 90.0
    tails_root = along(along(centre, up, 5.5), back_dir, HEAD_R - 1.0)
    for k, (spread, length) in enumerate(((-14.0, 15.0), (8.0, 12.5))):
        wave = math.sin((flutter + k * 0.35) * 2 * math.pi) * 5.0
        mid = along(tails_root, back_dir + 12.0 + spread + wave, length * 0.5)
        end = along(mid, back_dir + 16.0 + spread - wave * 1.6, length * 0.55)
        tail = canvas.capsule(view(tails_root), view(mid), s(2.6), s(2.3)) | canvas.capsule(view(mid), view(end), s(2.3), s(1.6))
        canvas.paint(tail, material("band", 1 - k), soft=s(1.6))
    tilt = up - 180.0 + view.angle
    head = canvas.ellipse(view(centre), s(HEAD_R - 1.0), s(HEAD_R + 0.5), tilt)
    nose = canvas.circle(view(along(along(centre, fwd, HEAD_R - 1.2), up, -1.5)), s(2.6))
    jaw = canvas.ellipse(view(along(along(centre, fwd, 3.5), up, -6.5)), s(7.5), s(6.5), tilt)
    canvas.paint(head | nose | jaw, material("skin"), soft=s(4.0))
    ear = canvas.circle(view(along(along(centre, back_dir, 2.5), up, -1.0)), s(3.0))
    canvas.paint(ear, material("skin"), soft=s(1.5), line=max(SS * 0.6, s(0.8)))
    # hair: the cap of the head above the band line and behind the ear
    cap = canvas.ellipse(view(along(centre, up, 0.8)), s(HEAD_R + 0.3), s(HEAD_R + 1.3), tilt)
    up_vec = direction(up)
    back_vec = direction(back_dir)
    hair = cap & (canvas.halfplane(view(along(centre, up, 6.0)), up_vec)
                  | (canvas.halfplane(view(along(centre, back_dir, 5.0)), back_vec)
                     & canvas.halfplane(view(along(centre, up, -8.0)), up_vec)))
    for k in range(3):
        tuft = along(along(centre, up, HEAD_R), back_dir, 1.0 + 4.5 * k)
        hair |= canvas.circle(view(tuft), s(3.6))
    canvas.paint(hair, material("hair"), soft=s(3.0))
    band = cap & canvas.halfplane(view(along(centre, up, 5.0)), up_vec) \
        & ~canvas.halfplane(view(along(centre, up, 8.8)), up_vec)
    canvas.paint(band, material("band"), soft=s(2.0))
    # face details, flat colours
    eye_at = along(along(centre, fwd, 6.8), up, 0.8)
    dark = material("hair")[3]
    if face == "strain":
        canvas.fill(canvas.capsule(view(along(eye_at, fwd, -1.6)), view(along(eye_at, fwd, 1.4)), max(SS * 0.5, s(0.8))), dark)
    else:
        canvas.fill(canvas.ellipse(view(eye_at), max(SS * 0.5, s(1.2)), max(SS * 0.7, s(1.9)), tilt), dark)
    brow_a = along(along(eye_at, up, 3.0), fwd, -2.2)
    brow_b = along(along(eye_at, up, 2.6 if face == "calm" else 1.8), fwd, 2.0)
    canvas.fill(canvas.capsule(view(brow_a), view(brow_b), max(SS * 0.4, s(0.7))), material("hair")[2])
    mouth_a = along(along(centre, fwd, 6.0), up, -7.0)
    mouth_b = along(along(centre, fwd, 10.0), up, -6.0)
    if face == "shout":
        canvas.fill(canvas.ellipse(view(lerp(mouth_a, mouth_b, 0.65)), s(1.8), s(2.6), tilt), material("mouth")[1])
    else:
        canvas.fill(canvas.capsule(view(mouth_a), view(mouth_b), max(SS * 0.35, s(0.6))), material("skin")[4])


# ---- the chair -----------------------------------------------------------------------

def draw_wheel(canvas, view, centre, spin=0.0, dim=0, spokes=12, radius=WHEEL_R, rim=True):
    """A big wheel: dark tyre, silver rim, spokes, hub and the hand rim."""
    s = view.size
    c = view(centre)
    tyre = canvas.ring(c, s(radius), s(radius - 3.6))
    canvas.paint(tyre, material("tyre", dim), soft=s(2.0))
    band = canvas.ring(c, s(radius - 3.6), s(radius - 6.0))
    canvas.paint(band, material("silver", dim), soft=s(1.2), line=SS * 0.5)
    spoke_width = max(SS * 0.9, s(0.9))
    spoke_colour = material("silver", dim)[2]
    for k in range(spokes):
        a = spin + 360.0 * k / spokes
        inner = along(centre, a + 12.0 * (1 if k % 2 else -1), 3.0)
        outer = along(centre, a, radius - 5.5)
        canvas.fill(canvas.capsule(view(inner), view(outer), spoke_width / 2), spoke_colour)
    canvas.paint(canvas.circle(c, s(4.2)), material("silver", dim), soft=s(1.5))
    canvas.fill(canvas.circle(c, s(1.6)), material("silver", dim)[3])
    if rim:
        hand_rim = canvas.ring(c, s(RIM_R + 1.1), s(RIM_R - 1.1))
        canvas.paint(hand_rim, material("silver", dim), soft=s(1.0), line=SS * 0.6)


def draw_caster(canvas, view, centre, spin=0.0, dim=0):
    s = view.size
    fork_top = add(centre, (-3.0, -14.0))
    canvas.paint(canvas.capsule(view(fork_top), view(centre), s(1.8)), material("blue", dim), soft=s(1.0))
    canvas.paint(canvas.circle(view(centre), s(CASTER_R)), material("tyre", dim), soft=s(2.0))
    canvas.paint(canvas.circle(view(centre), s(CASTER_R - 3.2)), material("silver", dim), soft=s(1.2), line=SS * 0.5)
    canvas.fill(canvas.circle(view(centre), max(SS * 0.6, s(1.4))), material("silver", dim)[3])


def draw_chair_back(canvas, view, spin=0.0, far=FAR_SIDE):
    """Far-side parts, drawn before the body: far wheel, far caster, backrest and seat."""
    s = view.size
    draw_wheel(canvas, view, far, spin + 7.0, dim=1)
    draw_caster(canvas, view, add(CASTER, far), dim=1)
    blue = material("blue")
    back = canvas.capsule(view((-9.0, -14.0)), view((-14.0, -50.0)), s(2.0))
    canvas.paint(back, blue, soft=s(1.2))
    canvas.paint(canvas.capsule(view((-14.0, -50.0)), view((-22.0, -51.0)), s(2.3)), material("tyre"), soft=s(1.2))
    rest = canvas.polygon([view(p) for p in ((-8.0, -18.0), (-12.5, -47.0), (-7.0, -47.5), (-3.5, -18.0))])
    canvas.paint(rest, material("seat"), soft=s(2.0))
    seat = canvas.capsule(view((-10.0, -16.0)), view((27.0, -18.0)), s(2.6))
    canvas.paint(seat, material("seat"), soft=s(1.5))


def draw_chair_front(canvas, view, spin=0.0, caster_spin=0.0):
    """Near-side parts, drawn after the body and legs: frame, footrest, caster, near wheel."""
    s = view.size
    blue = material("blue")
    frame = canvas.capsule(view((-9.0, -13.0)), view((30.0, -14.0)), s(1.9))
    frame |= canvas.capsule(view((30.0, -14.0)), view((40.0, 9.0)), s(1.9))
    frame |= canvas.capsule(view((0.0, 0.0)), view((-9.0, -13.0)), s(1.9))
    frame |= canvas.capsule(view((0.0, 0.0)), view((32.0, 4.0)), s(1.6))
    canvas.paint(frame, blue, soft=s(1.2))
    plate = canvas.capsule(view((38.0, 11.0)), view((50.0, 11.0)), s(1.6))
    canvas.paint(plate, material("silver"), soft=s(1.0))
    draw_caster(canvas, view, CASTER, caster_spin)
    draw_wheel(canvas, view, (0.0, 0.0), spin)


def draw_seated(canvas, view, joints, spin=0.0, flutter=0.0, face="calm"):
    """The athlete in his chair, layered far to near."""
    draw_chair_back(canvas, view, spin)
    draw_arm(canvas, view, joints, "f", dim=1)
    draw_leg(canvas, view, joints, "f", dim=1)
    draw_trunk(canvas, view, joints)
    draw_head(canvas, view, joints, flutter, face)
    draw_leg(canvas, view, joints, "n")
    draw_chair_front(canvas, view, spin, spin * 3.0)
    draw_arm(canvas, view, joints, "n")


def draw_body(canvas, view, joints, flutter=0.0, face="calm", head_last=False):
    """The athlete out of his chair, layered far to near; `head_last` keeps the face
    in view when the near arm would cross it."""
    draw_arm(canvas, view, joints, "f", dim=1)
    draw_leg(canvas, view, joints, "f", dim=1)
    draw_trunk(canvas, view, joints)
    draw_leg(canvas, view, joints, "n")
    if not head_last:
        draw_head(canvas, view, joints, flutter, face)
    draw_arm(canvas, view, joints, "n")
    if head_last:
        draw_head(canvas, view, joints, flutter, face)


def draw_empty_chair(canvas, view, spin=0.0):
    draw_chair_back(canvas, view, spin)
    draw_chair_front(canvas, view, spin, spin * 3.0)
