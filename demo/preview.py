#!/usr/bin/env python3
"""Draws demo game files the way the editor's view shows them, as PNG pictures.

    python3 demo/preview.py OUTDIR [FILE ...]

Without FILE it draws every object and animation file of the demo game. An
object file gives one picture of its first frame; an animation gives a sheet
of all its frames, left to right and top to bottom. Animations are drawn with
the bones of objects/trovak.qf, as the editor does. Python 3 standard library
only; make_demo.py uses it for the picture in the help pages.
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

WIDTH, HEIGHT = 257, 241   # the view, in pixels
WHITE, BLACK = (255, 255, 255), (0, 0, 0)
RED, GREEN, YELLOW = (255, 0, 0), (0, 128, 0), (255, 255, 0)
BLUE, GREY = (0, 0, 255), (160, 160, 160)


class Image:
    def __init__(self, width, height, colour=WHITE):
        self.width, self.height = width, height
        self.pixels = bytearray(bytes(colour) * (width * height))

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = 3 * (y * self.width + x)
            self.pixels[i:i + 3] = bytes(colour)

    def line(self, x0, y0, x1, y1, colour):
        """Bresenham line, end pixel excluded."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while (x0, y0) != (x1, y1):
            self.put(x0, y0, colour)
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def rect(self, x0, y0, x1, y1, outline, fill):
        """Rectangle from (x0, y0) to (x1, y1), right and bottom edges excluded."""
        for y in range(y0, y1):
            for x in range(x0, x1):
                edge = x in (x0, x1 - 1) or y in (y0, y1 - 1)
                self.put(x, y, outline if edge else fill)

    def paste(self, other, left, top):
        for y in range(other.height):
            i = 3 * y * other.width
            row = other.pixels[i:i + 3 * other.width]
            j = 3 * ((top + y) * self.width + left)
            self.pixels[j:j + len(row)] = row


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def to_view(x, z):
    """Model x, z to the view pixel: 25 pixels a unit, x mirrored, truncated
    toward zero, the origin 120 pixels from the right and 40 from the bottom."""
    return (WIDTH - int(25.0 * f32(x) + 120.0), HEIGHT - int(25.0 * f32(z) + 40.0))


def render_view(frame, constraints, selected=()):
    """One frame as the editor's view shows it, with nothing panned."""
    img = Image(WIDTH, HEIGHT)
    img.rect(0, 0, WIDTH, HEIGHT, BLACK, WHITE)
    n = len(frame)
    screen = [to_view(p[0], p[2]) for p in frame]
    for k in range(0, len(constraints) - 1, 2):
        a, b = constraints[k], constraints[k + 1]
        if 1 <= a <= n and 1 <= b <= n:
            img.line(*screen[a - 1], *screen[b - 1], BLACK)
    for i, (x, y) in enumerate(screen):
        fill = YELLOW if i in selected else (RED if i < 16 else GREEN)
        img.rect(x - 3, y - 3, x + 3, y + 3, BLACK, fill)
    ground = to_view(0, 0)[1]
    img.line(0, ground, WIDTH, ground, BLUE)
    return img


def png_bytes(img):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    stride = 3 * img.width
    raw = b"".join(b"\0" + bytes(img.pixels[y * stride:(y + 1) * stride])
                   for y in range(img.height))
    header = struct.pack(">IIBBBBB", img.width, img.height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def read_game_file(path):
    """Frames and bone list of a game file, read as the editor reads it."""
    frames, bones = [[]], []
    in_bones, step = False, 0
    with open(path, "rb") as f:
        for line in f.read().split(b"\n"):
            line = line.strip(bytes(range(33))).decode("latin-1")
            if not line or line == "ENDFILE":
                continue
            for word in line.split(" "):
                if not word:
                    continue
                if word == "NEXTFRAME":
                    frames.append([])
                    step = 0
                elif word == "CONSTRAINTS":
                    in_bones = True
                elif in_bones:
                    bones.append(int(word[1:]))
                elif step == 0:
                    frames[-1].append([0.0, 0.0, 0.0])
                    step = 1
                else:
                    frames[-1][-1][step - 1] = float(word)
                    step = (step + 1) % 4
    return frames, bones


def sheet(frames, constraints, columns=6):
    rows = (len(frames) + columns - 1) // columns
    gap = 4
    out = Image(columns * (WIDTH + gap) - gap, rows * (HEIGHT + gap) - gap, GREY)
    for k, frame in enumerate(frames):
        out.paste(render_view(frame, constraints),
                  (k % columns) * (WIDTH + gap), (k // columns) * (HEIGHT + gap))
    return out


def main(argv):
    if len(argv) < 2 or argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(argv) >= 2 else 1
    outdir = argv[1]
    os.makedirs(outdir, exist_ok=True)
    files = argv[2:]
    if not files:
        for sub in ("objects", "anims"):
            folder = os.path.join(HERE, sub)
            files += [os.path.join(folder, f) for f in sorted(os.listdir(folder))]
    _, skeleton = read_game_file(os.path.join(HERE, "objects", "trovak.qf"))
    for path in files:
        frames, bones = read_game_file(path)
        bones = bones or skeleton
        if path.endswith("a"):
            img = sheet(frames, bones)
        else:
            img = render_view(frames[0], bones)
        name = os.path.join(outdir, os.path.basename(path) + ".png")
        with open(name, "wb") as f:
            f.write(png_bytes(img))
        print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
