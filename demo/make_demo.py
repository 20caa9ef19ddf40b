#!/usr/bin/env python3
"""Makes the demo game folder of the QFA editor.

The demo game is our own: the stick figure "Trovak", five props, six looping
motions, three small body-part pictures and the menu lists. Everything is
computed here and written byte for byte in the layout that the editor itself
writes, so opening a file in the editor and saving it unchanged gives the same
bytes. The generated files are kept in the repository; run this script again
only after changing it:

    python3 demo/make_demo.py            # rewrites demo/objects, anims, ...

Python 3 standard library only. The output does not depend on the machine.
"""

import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------
# Text format
# ---------------------------------------------------------------------------

CRLF = b"\r\n"


def f32(v):
    """v rounded to the nearest single-precision float (as a Python float)."""
    return struct.unpack("<f", struct.pack("<f", v))[0]


def format_number(v):
    """A coordinate as the editor writes it: the single-precision value,
    widened, with 15 significant digits in the general form."""
    v = f32(v)
    if v == 0:
        return "0"
    sign = "-" if v < 0 else ""
    mantissa, exp = ("%.14e" % abs(v)).split("e")
    digits = mantissa.replace(".", "").rstrip("0")
    e = int(exp) + 1  # value = 0.d1d2... x 10^e
    n = len(digits)
    if 1 <= e <= 15:
        text = digits[:e] + "0" * max(0, e - n)
        if n > e:
            text += "." + digits[e:]
    elif -3 <= e <= 0:
        text = "0." + "0" * (-e) + digits
    else:
        text = digits[0]
        if n > 1:
            text += "." + digits[1:]
        text += "E" + ("-" if e - 1 < 0 else "") + str(abs(e - 1))
    return sign + text


def check_number_format():
    examples = [(0, "0"), (2, "2"), (10, "10"), (1.5, "1.5"), (-2.25, "-2.25"),
                (0.1, "0.100000001490116"), (-3.3, "-3.29999995231628"),
                (0.0001, "9.99999974737875E-5"), (123456, "123456"),
                (0.04, "0.0399999991059303"), (1e20, "1.00000002004088E20")]
    for value, text in examples:
        got = format_number(value)
        assert got == text, "%r written as %r, expected %r" % (value, got, text)


def game_text(frames, constraints, animation):
    """The bytes of an object file (animation False) or an animation file."""
    lines = []
    for k, frame in enumerate(frames):
        if k > 0:
            lines.append("NEXTFRAME")
        for j, (x, y, z) in enumerate(frame):
            lines.append(("" if animation else "P") + str(j + 1))
            lines += [format_number(x), format_number(y), format_number(z)]
    if not animation:
        lines.append("CONSTRAINTS")
        lines += ["P%d" % n for n in constraints]
    lines.append("ENDFILE")
    return CRLF.join(s.encode("ascii") for s in lines)


def write_bytes(relpath, data):
    path = os.path.join(HERE, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def grid(v):
    """v on the view's pixel grid: a whole multiple of 0.04, the step that a
    drag in the editor leaves a point on."""
    k = round(v / 0.04)
    return f32(k * 0.04) if k else 0.0


def on_grid(frame):
    return [tuple(grid(c) for c in p) for p in frame]


# ---------------------------------------------------------------------------
# The figure
# ---------------------------------------------------------------------------
#
# Trovak is seen from his side: model x runs across the view (he faces +x,
# which the editor draws to the left), z is up and y is depth, + for his left
# side and - for his right. Joints:
#
#   foot = ankle, leg lower = knee, leg upper = hip joint, torso = side of the
#   chest, arm = elbow, hand = wrist, special = the grip point in front of the
#   hand, ground point = the ball of the foot put down on the ground (z = 0).

POINT_NAMES = ["Left foot", "Right foot", "Right leg lower", "Left leg lower",
               "Left leg upper", "Right leg upper", "Right torso", "Left torso",
               "Neck-bottom", "Left shoulder", "Right shoulder", "Head",
               "Left arm", "Right arm", "Right hand", "Left hand",
               "Left ground point", "Right ground point", "Right special",
               "Left special"]
IDX = {name: i for i, name in enumerate(POINT_NAMES)}

# Bones, as pairs of 1-based point numbers.
SKELETON_BONES = [
    (1, 4), (4, 5),            # left foot - knee - hip
    (2, 3), (3, 6),            # right foot - knee - hip
    (5, 6),                    # pelvis
    (5, 8), (6, 7), (7, 8),    # hips - chest
    (8, 10), (7, 11),          # chest - shoulders
    (10, 9), (11, 9), (9, 12),  # shoulders - neck - head
    (10, 13), (13, 16),        # left upper arm, forearm
    (11, 14), (14, 15),        # right upper arm, forearm
    (15, 19), (16, 20),        # hands - special points
]
# The ground points are markers on the ground under the balls of the feet, not
# parts of the body: no bone leads to them, so a lifted foot (jump, kick) is
# not drawn with a pole down to the ground.

# Sizes in model units (25 view pixels each).
ANKLE_H = 0.28      # ankle above the ground
SHIN = 1.28
THIGH = 1.32
HIP_H = ANKLE_H + SHIN + THIGH   # 2.88 with straight legs
CHEST = 0.88        # pelvis to chest along the spine
SHOULDER = 1.48     # pelvis to shoulders
NECK = 1.80         # pelvis to neck-bottom
HEAD = 0.68         # neck-bottom to head
UPPER_ARM = 0.96
FOREARM = 0.88
GRIP = 0.24         # wrist to special point
TOE = 0.44          # ankle to ball of the foot, forward
# Depth of each side (left +, right -).
Y_HIP, Y_CHEST, Y_SHOULDER, Y_ELBOW, Y_HAND = 0.28, 0.36, 0.56, 0.6, 0.56

DEG = math.pi / 180


def direction(angle):
    """Unit vector in the x-z plane, angle in degrees from straight down,
    positive swinging forward (+x)."""
    return (math.sin(angle * DEG), -math.cos(angle * DEG))


def add(p, d, length):
    return (p[0] + d[0] * length, p[1] + d[1] * length)


def knee_ik(hip, ankle):
    """Knee of a leg whose hip and ankle are given (x, z); the knee bends
    forward. An ankle out of reach is pulled in along the leg's line."""
    dx, dz = ankle[0] - hip[0], ankle[1] - hip[1]
    d = math.hypot(dx, dz)
    reach = THIGH + SHIN - 1e-6
    if d > reach:
        dx, dz, d = dx * reach / d, dz * reach / d, reach
    ux, uz = dx / d, dz / d
    cos_a = (THIGH * THIGH + d * d - SHIN * SHIN) / (2 * THIGH * d)
    a = math.acos(max(-1.0, min(1.0, cos_a)))
    # Turn the hip-ankle direction by +a (towards +x when pointing down).
    kx = ux * math.cos(a) - uz * math.sin(a)
    kz = ux * math.sin(a) + uz * math.cos(a)
    knee = (hip[0] + THIGH * kx, hip[1] + THIGH * kz)
    return knee, (hip[0] + dx, hip[1] + dz)


def pose(pelvis, lean=0.0, head=0.0, left_leg=None, right_leg=None,
         left_arm=(6, 12), right_arm=(6, 12)):
    """The 20 points of one frame.

    pelvis: (x, z) of the hip joints. lean: forward lean of the spine in
    degrees. head: extra forward tilt of the neck. A leg is ("ik", (x, z)) with
    the ankle's position, or ("fk", thigh angle, knee bend). An arm is
    (upper arm angle, elbow bend), both in degrees; angles are measured from
    straight down, forward positive, the forearm bending forward.
    """
    px, pz = pelvis
    spine = (math.sin(lean * DEG), math.cos(lean * DEG))
    chest = add(pelvis, spine, CHEST)
    shoulder = add(pelvis, spine, SHOULDER)
    neck = add(pelvis, spine, NECK)
    headp = add(neck, (math.sin((lean + head) * DEG), math.cos((lean + head) * DEG)), HEAD)

    def leg(how):
        if how is None:
            how = ("ik", (px, ANKLE_H))
        if how[0] == "ik":
            return knee_ik(pelvis, how[1])
        _, thigh, bend = how
        knee = add(pelvis, direction(thigh), THIGH)
        return knee, add(knee, direction(thigh - bend), SHIN)

    def arm(how):
        upper, bend = how
        elbow = add(shoulder, direction(upper), UPPER_ARM)
        hand = add(elbow, direction(upper + bend), FOREARM)
        return elbow, hand, add(hand, direction(upper + bend), GRIP)

    lknee, lankle = leg(left_leg)
    rknee, rankle = leg(right_leg)
    lelbow, lhand, lspecial = arm(left_arm)
    relbow, rhand, rspecial = arm(right_arm)

    def p3(xz, y):
        return (xz[0], y, xz[1])

    pts = [None] * 20
    pts[IDX["Left foot"]] = p3(lankle, Y_HIP)
    pts[IDX["Right foot"]] = p3(rankle, -Y_HIP)
    pts[IDX["Right leg lower"]] = p3(rknee, -Y_HIP)
    pts[IDX["Left leg lower"]] = p3(lknee, Y_HIP)
    pts[IDX["Left leg upper"]] = p3(pelvis, Y_HIP)
    pts[IDX["Right leg upper"]] = p3(pelvis, -Y_HIP)
    pts[IDX["Right torso"]] = p3(chest, -Y_CHEST)
    pts[IDX["Left torso"]] = p3(chest, Y_CHEST)
    pts[IDX["Neck-bottom"]] = p3(neck, 0.0)
    pts[IDX["Left shoulder"]] = p3(shoulder, Y_SHOULDER)
    pts[IDX["Right shoulder"]] = p3(shoulder, -Y_SHOULDER)
    pts[IDX["Head"]] = p3(headp, 0.0)
    pts[IDX["Left arm"]] = p3(lelbow, Y_ELBOW)
    pts[IDX["Right arm"]] = p3(relbow, -Y_ELBOW)
    pts[IDX["Right hand"]] = p3(rhand, -Y_HAND)
    pts[IDX["Left hand"]] = p3(lhand, Y_HAND)
    pts[IDX["Left ground point"]] = (lankle[0] + TOE, Y_HIP, 0.0)
    pts[IDX["Right ground point"]] = (rankle[0] + TOE, -Y_HIP, 0.0)
    pts[IDX["Right special"]] = p3(rspecial, -Y_HAND)
    pts[IDX["Left special"]] = p3(lspecial, Y_HAND)
    return on_grid(pts)


def rest_pose():
    """Standing at ease, the left foot a little ahead."""
    return pose((0.0, 2.84), lean=1,
                left_leg=("ik", (0.2, ANKLE_H)), right_leg=("ik", (-0.16, ANKLE_H)),
                left_arm=(12, 16), right_arm=(-10, 10))


# ---------------------------------------------------------------------------
# Motion helpers
# ---------------------------------------------------------------------------

def smooth(u):
    """Ease in and out on 0..1."""
    u = max(0.0, min(1.0, u))
    return u * u * (3 - 2 * u)


def loop_spline(keys, t):
    """Value at time t (0..1, wrapping) of a smooth closed curve through the
    keys [(time, value or tuple of values), ...], times ascending in [0, 1).
    Catmull-Rom tangents, scaled to the uneven key spacing."""
    n = len(keys)
    t %= 1.0
    times = [k[0] for k in keys]
    vals = [k[1] if isinstance(k[1], tuple) else (k[1],) for k in keys]
    i = max(j for j in range(n) if times[j] <= t)

    def at(j):
        q, r = divmod(j, n)
        return times[r] + q, vals[r]

    t0, v0 = at(i)
    t1, v1 = at(i + 1)
    tm, vm = at(i - 1)
    tp, vp = at(i + 2)
    h = t1 - t0
    u = (t - t0) / h
    h00, h10 = 2 * u ** 3 - 3 * u ** 2 + 1, u ** 3 - 2 * u ** 2 + u
    h01, h11 = -2 * u ** 3 + 3 * u ** 2, u ** 3 - u ** 2
    out = []
    for c in range(len(v0)):
        m0 = (v1[c] - vm[c]) / (t1 - tm) * h
        m1 = (vp[c] - v0[c]) / (tp - t0) * h
        out.append(h00 * v0[c] + h10 * m0 + h01 * v1[c] + h11 * m1)
    return out if isinstance(keys[0][1], tuple) else out[0]


def step_foot(s, stance, half_stride, lift, lift_shape=1.0):
    """Ankle (x, z) of a foot walking on the spot at phase s (0..1): on the
    ground from s = 0 (put down in front) for the stance part, sliding back
    evenly; then lifted and swung forward again."""
    s %= 1.0
    if s < stance:
        u = s / stance
        return (half_stride * (1 - 2 * u), ANKLE_H)
    u = (s - stance) / (1 - stance)
    x = -half_stride + 2 * half_stride * (0.5 - 0.5 * math.cos(math.pi * u))
    return (x, ANKLE_H + lift * math.sin(math.pi * u ** lift_shape))


# ---------------------------------------------------------------------------
# The motions
# ---------------------------------------------------------------------------

def walk(n=24):
    frames = []
    for i in range(n):
        t = i / n
        sl, sr = t, t + 0.5
        # Highest when a foot passes under the body (mid-stance).
        bob = math.cos(4 * math.pi * (t - 0.3))
        swing = math.cos(2 * math.pi * (t - 0.05))  # +1: left leg forward
        frames.append(pose(
            (0.0, 2.74 + 0.06 * bob), lean=4 + 1.5 * bob, head=-2,
            left_leg=("ik", step_foot(sl, 0.6, 0.8, 0.36)),
            right_leg=("ik", step_foot(sr, 0.6, 0.8, 0.36)),
            left_arm=(-20 * swing, 18 - 8 * swing),
            right_arm=(20 * swing, 18 + 8 * swing)))
    return frames


def run(n=16):
    frames = []
    for i in range(n):
        t = i / n
        bob = -math.cos(4 * math.pi * (t - 0.18))  # low at mid-stance
        swing = math.cos(2 * math.pi * (t - 0.08))
        frames.append(pose(
            (0.0, 2.54 + 0.12 * bob), lean=13, head=-8,
            left_leg=("ik", step_foot(t, 0.38, 0.88, 1.3, 0.6)),
            right_leg=("ik", step_foot(t + 0.5, 0.38, 0.88, 1.3, 0.6)),
            left_arm=(-36 * swing, 78 + 12 * swing),
            right_arm=(36 * swing, 78 - 12 * swing)))
    return frames


def jump(n=24):
    # time, (pelvis x, pelvis z, lean, ankle x, ankle z, arm angle, elbow bend)
    keys = [
        (0.00, (0.00, 2.84, 2, 0.00, ANKLE_H, 6, 14)),
        (0.18, (-0.36, 2.00, 36, 0.00, ANKLE_H, -50, 10)),
        (0.32, (-0.04, 2.86, 12, 0.00, ANKLE_H, 110, 20)),
        (0.46, (0.04, 3.72, 6, -0.44, 1.44, 150, 24)),
        (0.60, (0.00, 2.86, 8, 0.04, ANKLE_H, 70, 30)),
        (0.74, (-0.28, 2.20, 28, 0.00, ANKLE_H, 20, 24)),
    ]
    frames = []
    for i in range(n):
        t = i / n
        px, pz, lean, ax, az, arm, bend = loop_spline(keys, t)
        az = max(az, ANKLE_H)  # the feet never go below the ground
        frames.append(pose(
            (px, pz), lean=lean, head=-lean * 0.4,
            left_leg=("ik", (ax + 0.08, az)), right_leg=("ik", (ax - 0.08, az)),
            left_arm=(arm + 4, bend), right_arm=(arm - 4, bend)))
    return frames


def wave(n=20):
    frames = []
    for i in range(n):
        t = i / n
        w = math.sin(2 * math.pi * 2 * t)  # two waves per loop
        sway = math.sin(2 * math.pi * t)
        frames.append(pose(
            (0.04 * sway, 2.84), lean=1 + sway, head=-4 + 3 * sway,
            left_leg=("ik", (0.2, ANKLE_H)), right_leg=("ik", (-0.16, ANKLE_H)),
            left_arm=(6 + 3 * sway, 12),
            right_arm=(116 + 4 * w, 48 + 30 * w)))
    return frames


def bow(n=24):
    # time, (pelvis x, pelvis z, lean, head tilt, right arm, right bend, left arm)
    keys = [
        (0.00, (0.00, 2.86, 1, 0, 6, 12, 6)),
        (0.12, (0.00, 2.86, 1, 2, 8, 20, 4)),
        (0.38, (-0.40, 2.74, 52, 14, 22, 44, -34)),
        (0.58, (-0.40, 2.74, 54, 16, 24, 46, -36)),
        (0.84, (0.00, 2.86, 2, 0, 8, 16, 6)),
    ]
    frames = []
    for i in range(n):
        px, pz, lean, head, rarm, rbend, larm = loop_spline(keys, i / n)
        frames.append(pose(
            (px, pz), lean=lean, head=head,
            left_leg=("ik", (0.12, ANKLE_H)), right_leg=("ik", (-0.12, ANKLE_H)),
            left_arm=(larm, 10), right_arm=(rarm, rbend)))
    return frames


def kick(n=24):
    # time, (pelvis x, pelvis z, lean, thigh, knee bend, left arm, right arm)
    keys = [
        (0.00, (0.00, 2.82, 2, 0, 4, 6, 6)),
        (0.18, (-0.08, 2.70, 6, -24, 70, 30, -30)),
        (0.36, (-0.20, 2.72, -10, 70, 100, 64, -44)),
        (0.46, (-0.28, 2.76, -18, 96, 6, 70, -50)),
        (0.60, (-0.16, 2.72, -6, 54, 92, 50, -30)),
        (0.78, (0.00, 2.78, 4, 6, 30, 16, -4)),
    ]
    frames = []
    for i in range(n):
        px, pz, lean, thigh, bend, larm, rarm = loop_spline(keys, i / n)
        frames.append(pose(
            (px, pz), lean=lean, head=-lean * 0.5,
            left_leg=("ik", (0.0, ANKLE_H)),
            right_leg=("fk", thigh, max(bend, 0.0)),
            left_arm=(larm, 60), right_arm=(rarm, 50)))
    return frames


# ---------------------------------------------------------------------------
# The props
# ---------------------------------------------------------------------------

def crate():
    """A wooden crate, 1.6 units on every side, braced on its front."""
    pts = []
    for z in (0.0, 1.6):
        for x, y in ((-0.8, -0.8), (0.8, -0.8), (0.8, 0.8), (-0.8, 0.8)):
            pts.append((x, y, z))
    bones = [(1, 2), (2, 3), (3, 4), (4, 1), (5, 6), (6, 7), (7, 8), (8, 5),
             (1, 5), (2, 6), (3, 7), (4, 8), (1, 6), (2, 5)]
    return [on_grid(pts)], bones


def stool():
    """A three-legged milking stool seen from the front."""
    top = [(-0.6, 0.36), (0.6, 0.36), (0.0, -0.68)]  # seat corners (x, y)
    pts = []
    for (x, y) in top:
        pts.append((x, y, 1.8))
    for (x, y) in top:
        pts.append((x * 1.2, y * 1.2, 0.72))  # stretcher
    for (x, y) in top:
        pts.append((x * 1.48, y * 1.48, 0.0))  # feet
    pts.append((0.0, 0.0, 1.92))  # top of the seat
    bones = [(1, 2), (2, 3), (3, 1), (4, 5), (5, 6), (6, 4),
             (1, 4), (4, 7), (2, 5), (5, 8), (3, 6), (6, 9),
             (1, 10), (2, 10), (3, 10)]
    return [on_grid(pts)], bones


def ladder():
    """A ladder with six rungs, facing the view."""
    levels = [0.0] + [0.8 * k for k in range(1, 7)] + [5.6]
    pts = []
    for side in (-1, 1):
        for z in levels:
            pts.append((0.6 * side, -0.6 + z * 0.16, z))  # leans back a little
    n = len(levels)
    bones = []
    for rail in (0, n):
        bones += [(rail + k + 1, rail + k + 2) for k in range(n - 1)]
    bones += [(k + 1, n + k + 1) for k in range(1, n - 1)]
    return [on_grid(pts)], bones


def sword():
    """A long sword standing on its point."""
    pts = [(0.0, 0.0, 0.0),                        # 1 point
           (0.16, 0.0, 0.44), (-0.16, 0.0, 0.44),  # 2, 3 edges near the point
           (0.2, 0.0, 3.2), (-0.2, 0.0, 3.2),      # 4, 5 edges at the guard
           (0.84, 0.0, 3.28), (-0.84, 0.0, 3.28),  # 6, 7 guard ends
           (0.0, 0.0, 3.28),                       # 8 middle of the guard
           (0.0, 0.0, 4.24),                       # 9 end of the grip
           (0.0, 0.0, 4.52)]                       # 10 pommel
    bones = [(1, 2), (1, 3), (2, 4), (3, 5), (4, 6), (5, 7), (6, 7),
             (1, 8), (8, 9), (9, 10)]
    return [on_grid(pts)], bones


def torch(n=4):
    """A standing torch; its flame flickers over four frames."""
    frames = []
    for k in range(n):
        a = 2 * math.pi * k / n
        lean = 0.12 * math.sin(a)
        height = 4.6 + 0.24 * math.cos(2 * a + 0.5)
        pts = [(0.0, 0.0, 0.0),                               # 1 foot of the pole
               (0.0, 0.0, 3.2),                               # 2 top of the pole
               (0.28, 0.0, 3.6), (-0.28, 0.0, 3.6),           # 3, 4 rim of the cup
               (0.36 + 0.04 * math.sin(a + 1), 0.0, 3.84),    # 5, 6 sides of the flame
               (-0.36 + 0.04 * math.sin(a + 2), 0.0, 3.88),
               (lean, 0.0, height),                           # 7 tip of the flame
               (0.4, 0.2, 0.0), (-0.4, 0.2, 0.0),             # 8, 9, 10 feet
               (0.0, -0.44, 0.0)]
        frames.append(on_grid(pts))
    bones = [(1, 2), (2, 3), (2, 4), (3, 4), (3, 5), (4, 6), (5, 7), (6, 7),
             (1, 8), (1, 9), (1, 10)]
    return frames, bones


# ---------------------------------------------------------------------------
# Body-part pictures (24-bit Windows bitmaps)
# ---------------------------------------------------------------------------

def bmp_bytes(width, height, pixel):
    """An uncompressed 24-bit BMP; pixel(x, y) gives (r, g, b), y from the top."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - width * 3)
        rows.append(bytes(row))
    data = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data),
                       2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return header + info + data


def inside(poly, x, y):
    """Even-odd test of the pixel centre (x + 0.5, y + 0.5) against a polygon."""
    px, py = x + 0.5, y + 0.5
    hit = False
    for k in range(len(poly)):
        (x1, y1), (x2, y2) = poly[k], poly[k - 1]
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def limb_picture(size, poly, fill, dark, extra=None):
    white = (255, 255, 255)

    def pixel(x, y):
        if extra:
            c = extra(x, y)
            if c:
                return c
        if inside(poly, x, y):
            edge = not all(inside(poly, x + dx, y + dy)
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            return dark if edge else fill
        return white
    return bmp_bytes(size[0], size[1], pixel)


def pictures():
    leather, leather_dark = (150, 96, 52), (74, 44, 20)
    cloth, cloth_dark = (64, 104, 160), (28, 48, 84)
    skin, skin_dark = (226, 182, 140), (120, 80, 50)
    # Foot: a boot seen from the side, toe to the right.
    boot = [(12, 4), (28, 4), (28, 24), (44, 30), (46, 40), (44, 44), (8, 44), (8, 36), (12, 30)]

    def sole(x, y):
        return (40, 26, 12) if 40 <= y <= 44 and inside(boot, x, y) else None
    # Lower leg: shin with a calf, knee at the top.
    shin = [(16, 2), (34, 2), (38, 14), (34, 34), (28, 58), (20, 58), (16, 34), (12, 14)]

    def knee(x, y):
        if (x - 25) ** 2 + (y - 8) ** 2 <= 20:
            return skin_dark if (x - 25) ** 2 + (y - 8) ** 2 > 12 else skin
        return None
    # Upper leg: a thigh in trousers, wide at the hip.
    thigh = [(8, 2), (40, 2), (38, 20), (32, 58), (18, 58), (10, 24)]

    def seam(x, y):
        return cloth_dark if x == 24 and 6 <= y <= 54 else None
    return {
        "stopa": limb_picture((48, 48), boot, leather, leather_dark, sole),
        "noga": limb_picture((50, 60), shin, skin, skin_dark, knee),
        "udo": limb_picture((48, 60), thigh, cloth, cloth_dark, seam),
    }


# ---------------------------------------------------------------------------
# The menu lists
# ---------------------------------------------------------------------------

# file name, English caption, Polish caption; six object files first.
GAME_FILES = [
    ("trovak.qf", "Trovak skeleton", "Szkielet Trovaka"),
    ("crate.qf", "Crate", "Skrzynia"),
    ("stool.qf", "Stool", "Taboret"),
    ("ladder.qf", "Ladder", "Drabina"),
    ("sword.qf", "Sword", "Miecz"),
    ("torch.qf", "Torch", "Pochodnia"),
    ("walk.qfa", "Walk", "Chód"),
    ("run.qfa", "Run", "Bieg"),
    ("jump.qfa", "Jump", "Skok"),
    ("wave.qfa", "Wave", "Machanie ręką"),
    ("bow.qfa", "Bow", "Ukłon"),
    ("kick.qfa", "Kick", "Kopnięcie"),
]


def text_lines(lines, encoding):
    """Lines joined by CR LF, with no line break after the last one."""
    return CRLF.join(s.encode(encoding) for s in lines)


# ---------------------------------------------------------------------------

def main():
    check_number_format()

    objects = {"trovak.qf": ([rest_pose()], SKELETON_BONES),
               "crate.qf": crate(), "stool.qf": stool(), "ladder.qf": ladder(),
               "sword.qf": sword(), "torch.qf": torch()}
    anims = {"walk.qfa": walk(), "run.qfa": run(), "jump.qfa": jump(),
             "wave.qfa": wave(), "bow.qfa": bow(), "kick.qfa": kick()}
    assert [f for f, _, _ in GAME_FILES] == list(objects) + list(anims)

    for name, (frames, bones) in objects.items():
        flat = [n for pair in bones for n in pair]
        for frame in frames:
            assert all(1 <= n <= len(frame) for n in flat), name
        write_bytes(os.path.join("objects", name), game_text(frames, flat, False))
    for name, frames in anims.items():
        assert 12 <= len(frames) <= 32 and all(len(f) == 20 for f in frames), name
        for f in frames:
            for g in ("Left ground point", "Right ground point"):
                assert f[IDX[g]][2] == 0, name
        write_bytes(os.path.join("anims", name), game_text(frames, [], True))

    for stem, data in pictures().items():
        write_bytes(os.path.join("trovak-gfx", stem + ".bmp"), data)

    write_bytes(os.path.join("data", "files.txt"),
                text_lines([f for f, _, _ in GAME_FILES], "ascii"))
    write_bytes(os.path.join("data", "english.txt"),
                text_lines([e for _, e, _ in GAME_FILES], "ascii"))
    write_bytes(os.path.join("data", "polish.txt"),
                text_lines([p for _, _, p in GAME_FILES], "cp1250"))

    # The picture of the view in the help pages.
    sys.path.insert(0, HERE)
    sys.dont_write_bytecode = True  # no __pycache__ in demo/
    import preview
    write_bytes(os.path.join("help", "view.png"),
                preview.png_bytes(preview.render_view(objects["trovak.qf"][0][0],
                                                      [n for p in SKELETON_BONES for n in p],
                                                      selected={IDX["Left hand"]})))


if __name__ == "__main__":
    main()
