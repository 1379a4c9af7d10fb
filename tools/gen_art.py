#!/usr/bin/env python3
"""Draws every sprite sheet of the game into content/sprites/ (PNG + JSON atlas).

Deterministic: run `python3 tools/gen_art.py` and the same bytes come out.
"""
import math
import os
import random
import sys

sys.dont_write_bytecode = True  # keep tools/ free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixel import Canvas, Sheet, mix, CLEAR  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "content", "sprites")

# One palette for the whole game: a warm dark outline and four-step ramps.
OUT = (38, 26, 44, 255)
GRASS = [(36, 86, 56, 255), (58, 136, 62, 255), (102, 186, 70, 255), (170, 226, 98, 255)]
DIRT = [(72, 40, 42, 255), (116, 68, 50, 255), (156, 98, 64, 255), (192, 134, 84, 255)]
STONE = [(58, 60, 82, 255), (92, 96, 122, 255), (134, 140, 162, 255), (184, 190, 206, 255)]
WOOD = [(88, 50, 38, 255), (142, 86, 52, 255), (192, 126, 70, 255), (228, 172, 104, 255)]
ICE = [(58, 108, 172, 255), (108, 168, 222, 255), (168, 218, 246, 255), (236, 250, 255, 255)]
SAND = [(160, 110, 62, 255), (212, 164, 92, 255), (238, 206, 130, 255), (250, 234, 180, 255)]
MUD = [(52, 34, 42, 255), (84, 56, 58, 255), (116, 80, 72, 255), (150, 112, 92, 255)]
WHITE = (255, 255, 255, 255)
RED = [(132, 34, 52, 255), (202, 58, 66, 255), (240, 104, 96, 255)]
GOLD = [(150, 92, 30, 255), (222, 156, 44, 255), (250, 210, 80, 255), (255, 244, 176, 255)]
PINKS = [(178, 64, 120, 255), (236, 112, 160, 255), (255, 176, 204, 255)]


# --------------------------------------------------------------------------------------------- terrain

def dirt_texture(c, seed):
    """Fills with dirt and sprinkles small lit pebbles; the same seed per tile keeps repeats calm."""
    c.rect(0, 0, 16, 16, DIRT[2])
    rng = random.Random(seed)
    for _ in range(5):
        x, y = rng.randrange(1, 14), rng.randrange(6, 14)
        c.set(x, y, DIRT[1])
        c.set(x + 1, y, DIRT[1])
        c.set(x, y - 1, DIRT[3])
    for _ in range(4):
        c.set(rng.randrange(0, 16), rng.randrange(0, 16), DIRT[1])


GRASS_DRIP = [1, 2, 3, 2, 1, 1, 2, 4, 3, 1, 1, 2, 2, 3, 2, 1]


def ground_tile(top, bottom, left, right, seed=7):
    c = Canvas(16, 16)
    dirt_texture(c, seed)
    if left:
        c.vline(1, 0, 15, DIRT[3])
        c.vline(0, 0, 15, OUT)
    if right:
        c.vline(14, 0, 15, DIRT[1])
        c.vline(15, 0, 15, OUT)
    if bottom:
        c.hline(0, 15, 14, DIRT[1])
        c.hline(0, 15, 15, OUT)
        if left:
            c.set(1, 14, DIRT[2])
    if top:
        for x in range(16):
            d = GRASS_DRIP[x]
            c.set(x, 1, GRASS[3])
            c.set(x, 2, GRASS[2])
            c.set(x, 3, GRASS[2] if x % 5 else GRASS[3])
            for y in range(4, 4 + d):
                c.set(x, y, GRASS[1])
            c.set(x, 4 + d, GRASS[0])
            c.set(x, 5 + d, DIRT[1])
        c.hline(0, 15, 0, OUT)
        if left:
            c.vline(0, 0, 5, OUT)
        if right:
            c.vline(15, 0, 5, OUT)
    # Rounded outer corners.
    for cond, (ax, ay), (bx, by), (ix, iy) in (
            (top and left, (0, 0), (1, 0), (1, 1)), (top and right, (15, 0), (14, 0), (14, 1)),
            (bottom and left, (0, 15), (1, 15), (1, 14)), (bottom and right, (15, 15), (14, 15), (14, 14))):
        if cond:
            c.p[ay][ax] = CLEAR
            c.p[by][bx] = CLEAR
            c.p[ay + (1 if ay == 0 else -1)][ax] = CLEAR
            c.set(ix, iy, OUT)
    return c


def ground_inner(side):
    """Where a lower grass run tucks under a higher step: dirt with the grass lip wrapping the corner."""
    c = ground_tile(False, False, False, False, seed=11)
    xs = range(0, 3) if side == "left" else range(13, 16)
    edge = 0 if side == "left" else 15
    for x in xs:
        c.set(x, 0, GRASS[2])
        c.set(x, 1, GRASS[1])
        c.set(x, 2, GRASS[0])
    c.set(edge, 0, OUT)
    return c


def stone_block(kind):
    c = Canvas(16, 16)
    c.rect(0, 0, 16, 16, STONE[2])
    if kind == "bricks":
        for y0, off in ((0, 0), (8, 4)):
            c.hline(0, 15, y0, STONE[0])
            for bx in range(off, 16 + 8, 8):
                c.vline(bx % 16, y0, y0 + 7, STONE[0])
                c.hline(bx % 16 + 1, bx % 16 + 6, y0 + 1, STONE[3])
                c.hline(bx % 16 + 1, bx % 16 + 6, y0 + 7, STONE[1])
    else:
        c.hline(0, 15, 0, OUT)
        c.hline(0, 15, 15, OUT)
        c.vline(0, 0, 15, OUT)
        c.vline(15, 0, 15, OUT)
        c.hline(1, 14, 1, STONE[3])
        c.vline(1, 1, 14, STONE[3])
        c.hline(1, 14, 14, STONE[1])
        c.vline(14, 2, 14, STONE[1])
        for x, y in ((5, 5), (6, 6), (6, 7), (7, 8), (10, 10), (11, 10)):
            c.set(x, y, STONE[1])
        c.set(4, 4, STONE[3])
        if kind == "mossy":
            for x in range(16):
                d = GRASS_DRIP[(x + 5) % 16] - 1
                c.set(x, 1, GRASS[3])
                c.set(x, 2, GRASS[2])
                for y in range(3, 3 + d):
                    c.set(x, y, GRASS[1])
                c.set(x, 3 + d, GRASS[0])
            c.hline(0, 15, 0, OUT)
    return c


def platform(part):
    c = Canvas(16, 16)
    c.hline(0, 15, 0, OUT)
    c.hline(0, 15, 1, WOOD[3])
    c.rect(0, 2, 16, 2, WOOD[2])
    c.hline(0, 15, 4, WOOD[1])
    c.hline(0, 15, 5, OUT)
    c.set(4, 3, WOOD[1])
    c.set(11, 2, WOOD[1])
    c.set(12, 2, WOOD[1])
    if part == "mid":
        c.vline(0, 1, 4, OUT)
    if part in ("left", "right"):
        edge = 0 if part == "left" else 15
        c.vline(edge, 0, 5, OUT)
        c.p[0][edge] = CLEAR
        c.p[5][edge] = CLEAR
        # A bracket bolted under the plank.
        bx = 3 if part == "left" else 12
        for i in range(5):
            c.set(bx + (i if part == "left" else -i), 6 + i, WOOD[1])
            c.set(bx + (i if part == "left" else -i) + (-1 if part == "left" else 1), 6 + i, OUT)
            c.set(bx + (i if part == "left" else -i) + (1 if part == "left" else -1), 6 + i, OUT)
        c.set(bx, 3, DIRT[0])
    return c


def ramp_top(ramp, seed, sparkle):
    c = Canvas(16, 16)
    c.rect(0, 0, 16, 16, ramp[2])
    c.hline(0, 15, 0, OUT)
    c.hline(0, 15, 1, ramp[3])
    rng = random.Random(seed)
    c.rect(0, 11, 16, 5, ramp[1])
    for x in range(16):
        if rng.random() < 0.5:
            c.set(x, 10, ramp[1])
    for _ in range(6):
        c.set(rng.randrange(16), rng.randrange(3, 10), sparkle)
    return c


FROST_DRIP = [2, 3, 2, 2, 3, 4, 3, 2, 2, 3, 2, 2, 3, 3, 2, 2]


def ice_tile(top):
    """A solid block of ice: cut into cubes by dark seams, glassy streaks across it, and on top a rim of white
    frost that overhangs in little icicles, so it reads as frozen ground to stand on, not water."""
    c = Canvas(16, 16)
    c.rect(0, 0, 16, 16, ICE[2])
    # Depth: the block darkens towards its bottom and its right side.
    c.rect(0, 10, 16, 6, ICE[1])
    c.vline(13, 0, 15, ICE[1])
    # Seams between the cubes, lit on their left edge.
    c.vline(15, 0, 15, ICE[0])
    c.vline(0, 0, 15, ICE[3])
    c.hline(0, 15, 15, ICE[0])
    # Two glassy streaks at 45 degrees, and a crack.
    for k, n in ((3, 6), (7, 3)):
        for i in range(n):
            c.set(k + i, 12 - i, WHITE)
    for x, y in ((10, 9), (11, 10), (11, 11), (12, 12)):
        c.set(x, y, ICE[0])
    if top:
        for x in range(16):
            d = FROST_DRIP[x]
            c.vline(x, 1, d, WHITE)
            c.set(x, d + 1, ICE[3])
        for x in (4, 11):  # small icicles hanging off the frost
            c.set(x, FROST_DRIP[x] + 2, ICE[3])
        c.hline(0, 15, 0, OUT)
    return c


def sand_tile(top):
    c = ramp_top(SAND, 3, SAND[3]) if top else Canvas(16, 16, SAND[1])
    rng = random.Random(5)
    for _ in range(8):
        c.set(rng.randrange(16), rng.randrange(3 if top else 0, 16), SAND[0] if rng.random() < 0.5 else SAND[2])
    if top:
        for x in (2, 3, 4, 9, 10, 11):
            c.set(x, 5 if x < 8 else 7, SAND[1])
    return c


def mud_tile(top):
    c = ramp_top(MUD, 9, MUD[1]) if top else Canvas(16, 16, MUD[1])
    rng = random.Random(13)
    for _ in range(8):
        c.set(rng.randrange(16), rng.randrange(4 if top else 0, 16), MUD[0])
    if top:
        for bx, by in ((4, 5), (11, 7)):  # bubbles in the wet mud
            c.circle(bx + 0.5, by + 0.5, 1.6, MUD[3])
            c.set(bx, by, MUD[2])
        c.hline(2, 5, 1, (196, 160, 140, 255))
    return c


def decoration(kind):
    c = Canvas(16, 16)
    if kind == "bush":
        for (x, y, r, col) in ((5, 11, 4.5, GRASS[1]), (11, 11, 4.5, GRASS[1]), (8, 8, 5, GRASS[1]),
                               (7, 7, 2.5, GRASS[2]), (4, 10, 1.8, GRASS[2]), (11, 9, 2, GRASS[2])):
            c.circle(x, y, r, col)
        c.hline(2, 13, 15, GRASS[0])
        c.set(6, 6, GRASS[3])
        c.set(7, 6, GRASS[3])
        c.set(10, 8, GRASS[3])
        c.set(9, 12, RED[1])
        c.set(5, 13, RED[1])
        c = c.outlined(OUT)
    elif kind == "flower":
        c.vline(8, 8, 15, GRASS[1])
        c.set(7, 12, GRASS[2])
        c.set(6, 11, GRASS[2])
        c.set(9, 13, GRASS[2])
        c.set(10, 12, GRASS[2])
        for dx, dy in ((0, -2), (2, 0), (0, 2), (-2, 0)):
            c.circle(8.5 + dx, 6.5 + dy, 1.6, PINKS[1])
        c.set(7, 4, PINKS[2])
        c.set(8, 6, GOLD[2])
        c.set(8, 7, GOLD[1])
        c = c.outlined(OUT)
    elif kind == "rock":
        c.ellipse(8, 12, 6, 4, STONE[1])
        c.ellipse(7.5, 11.5, 5, 3, STONE[2])
        c.hline(5, 8, 9, STONE[3])
        c.set(4, 10, STONE[3])
        c.hline(3, 13, 15, STONE[0])
        c = c.outlined(OUT)
    elif kind == "sign":
        c.rect(7, 8, 2, 8, WOOD[1])
        c.vline(7, 8, 15, WOOD[2])
        c.rect(2, 2, 12, 7, WOOD[2])
        c.hline(2, 13, 2, WOOD[3])
        c.hline(2, 13, 8, WOOD[1])
        # An arrow pointing the way on.
        c.hline(5, 10, 5, WOOD[0])
        c.set(9, 4, WOOD[0])
        c.set(9, 6, WOOD[0])
        c.set(8, 3, WOOD[0])
        c.set(8, 7, WOOD[0])
        c = c.outlined(OUT)
    elif kind == "tuft":
        for x, h in ((4, 4), (6, 6), (8, 3), (10, 5), (12, 3)):
            c.vline(x, 15 - h, 15, GRASS[2])
            c.set(x, 15 - h, GRASS[3])
            c.set(x + 1, 15, GRASS[1])
        c = c.outlined(OUT)
    # Decorations stand on the ground below: keep the bottom row solid against it.
    return c


TERRAIN = [
    # (name, canvas builder, solid, ground)
    ("ground_top_left", lambda: ground_tile(True, False, True, False), True, "plain"),
    ("ground_top", lambda: ground_tile(True, False, False, False), True, "plain"),
    ("ground_top_right", lambda: ground_tile(True, False, False, True), True, "plain"),
    ("ground_pillar_top", lambda: ground_tile(True, False, True, True), True, "plain"),
    ("ground_left", lambda: ground_tile(False, False, True, False), True, "plain"),
    ("ground_fill", lambda: ground_tile(False, False, False, False), True, "plain"),
    ("ground_right", lambda: ground_tile(False, False, False, True), True, "plain"),
    ("ground_pillar", lambda: ground_tile(False, False, True, True), True, "plain"),
    ("ground_bottom_left", lambda: ground_tile(False, True, True, False), True, "plain"),
    ("ground_bottom", lambda: ground_tile(False, True, False, False), True, "plain"),
    ("ground_bottom_right", lambda: ground_tile(False, True, False, True), True, "plain"),
    ("ground_pillar_bottom", lambda: ground_tile(False, True, True, True), True, "plain"),
    ("ground_inner_left", lambda: ground_inner("left"), True, "plain"),
    ("ground_inner_right", lambda: ground_inner("right"), True, "plain"),
    ("ground_block", lambda: ground_tile(True, True, True, True), True, "plain"),
    ("stone_mossy", lambda: stone_block("mossy"), True, "wall"),
    ("stone_block", lambda: stone_block("block"), True, "wall"),
    ("stone_bricks", lambda: stone_block("bricks"), True, "wall"),
    ("platform_left", lambda: platform("left"), True, "one_way"),
    ("platform_mid", lambda: platform("mid"), True, "one_way"),
    ("platform_right", lambda: platform("right"), True, "one_way"),
    ("ice_top", lambda: ice_tile(True), True, "ice"),
    ("ice_fill", lambda: ice_tile(False), True, "ice"),
    ("sand_top", lambda: sand_tile(True), True, "sand"),
    ("sand_fill", lambda: sand_tile(False), True, "sand"),
    ("mud_top", lambda: mud_tile(True), True, "mud"),
    ("mud_fill", lambda: mud_tile(False), True, "mud"),
    ("bush", lambda: decoration("bush"), False, None),
    ("flower", lambda: decoration("flower"), False, None),
    ("rock", lambda: decoration("rock"), False, None),
    ("sign", lambda: decoration("sign"), False, None),
    ("grass_tuft", lambda: decoration("tuft"), False, None),
]
TERRAIN_COLUMNS = 8


def make_terrain():
    sheet = Sheet(16, 16, TERRAIN_COLUMNS)
    for i, (name, build, _solid, _ground) in enumerate(TERRAIN):
        sheet.add("tile_%d" % i, build())
    sheet.save(os.path.join(SPRITES, "terrain.png"))


# ------------------------------------------------------------------------------------------ backgrounds

W, H = 320, 180


def save_single(canvas, path):
    """A background is one frame, but still gets an atlas so every sheet loads the same way."""
    sheet = Sheet(canvas.w, canvas.h, 1)
    sheet.add(os.path.splitext(os.path.basename(path))[0], canvas)
    sheet.save(path)


def periodic(x, terms):
    """Sum of sines whose periods divide the layer width, so the layer tiles seamlessly."""
    return sum(a * math.sin(2 * math.pi * k * x / W + ph) for k, a, ph in terms)


def make_backgrounds():
    out = os.path.join(SPRITES, "backgrounds")
    # Far: banded sky with a light dither between bands, and wrap-around clouds.
    far = Canvas(W, H)
    bands = [(88, 156, 226), (104, 172, 234), (124, 188, 240), (148, 204, 244), (174, 220, 248), (200, 234, 250)]
    band_h = H / len(bands)
    for y in range(H):
        b = min(int(y / band_h), len(bands) - 1)
        frac = y / band_h - b
        for x in range(W):
            col = bands[b]
            if b + 1 < len(bands) and frac > 0.75 and (x + y) % 2 == 0:
                col = bands[b + 1]
            far.set(x, y, col)
    rng = random.Random(42)
    cloud_light, cloud_shade = (255, 255, 255, 255), (214, 232, 248, 255)
    for _ in range(7):
        cx, cy = rng.randrange(W), rng.randrange(18, 110)
        puffs = [(cx + dx, cy + rng.randrange(-4, 3), rng.randrange(7, 13)) for dx in range(-22, 23, 11)]
        for x, y, r in puffs:
            far.circle(x, y + 2, r, cloud_shade, wrap=True)
        for x, y, r in puffs:
            far.circle(x, y, r - 1, cloud_light, wrap=True)
        far.rect(cx - 28, cy + 6, 56, 6, cloud_shade, wrap=True)
    save_single(far, os.path.join(out, "bg_far.png"))

    # Mid: two ranges of soft far hills.
    mid = Canvas(W, H)
    for base, terms, cols in (
            (104, [(1, 14, 0.3), (2, 8, 1.9), (5, 3, 0.7)], [(120, 170, 200), (150, 196, 214)]),
            (122, [(1, 10, 2.2), (3, 7, 0.1), (7, 2, 1.3)], [(96, 150, 160), (124, 176, 176)])):
        for x in range(W):
            top = int(base + periodic(x, terms))
            for y in range(top, H):
                c = cols[0]
                if y < top + 2:
                    c = cols[1]
                elif (x * 7 + y * 3) % 23 == 0:
                    c = cols[1]
                mid.set(x, y, c)
    save_single(mid, os.path.join(out, "bg_mid.png"))

    # Near: rolling hills with round trees, all drawn with horizontal wrap. They show through every pit, so they
    # are hazy blue-green, well apart from the grass the hero walks on, and sink into shadow towards the bottom:
    # a gap reads as a drop, not as a dip in the lawn.
    near = Canvas(W, H)
    HAZE = [(40, 84, 86, 255), (52, 102, 98, 255), (70, 124, 112, 255), (96, 150, 128, 255)]
    DEPTH = (26, 40, 58, 255)
    terms = [(1, 9, 1.0), (2, 6, 0.2), (4, 3, 2.5)]
    rng = random.Random(7)
    trees = sorted(rng.sample(range(0, W, 8), 9))
    hill = lambda x: int(146 + periodic(x, terms))  # noqa: E731
    for tx in trees:
        ty = hill(tx)
        size = rng.randrange(9, 15)
        near.rect(tx - 1, ty - size, 3, size + 2, mix(WOOD[0], HAZE[1], 0.5), wrap=True)
        near.vline(tx - 1, ty - size, ty, mix(WOOD[1], HAZE[1], 0.5))
        near.circle(tx + 0.5, ty - size - 3, size * 0.75 + 1, HAZE[0], wrap=True)
        near.circle(tx + 0.5, ty - size - 3, size * 0.75, HAZE[1], wrap=True)
        near.circle(tx - 1.5, ty - size - 5, size * 0.4, HAZE[2], wrap=True)
    for x in range(W):
        top = hill(x)
        for y in range(top, H):
            c = HAZE[1]
            if y == top:
                c = HAZE[3]
            elif y < top + 3:
                c = HAZE[2]
            elif (x * 5 + y * 11) % 31 == 0:
                c = HAZE[0]
            shade = (y - (H - 44)) / 44.0
            if shade > 0:
                c = mix(c, DEPTH, min(0.8, shade * 0.8))
            near.set(x, y, c)
    save_single(near, os.path.join(out, "bg_near.png"))

    # Patterned 64x64 tiles; every motif repeats with a period dividing 64.
    def tile(name, base, accent, motif):
        c = Canvas(64, 64, base)
        for y in range(64):
            for x in range(64):
                if motif(x, y):
                    c.set(x, y, accent)
        save_single(c, os.path.join(out, "bg_tile_%s.png" % name))

    tile("blue", (92, 150, 214, 255), (112, 170, 228, 255), lambda x, y: (x + y) % 16 < 6)
    tile("green", (92, 176, 112, 255), (112, 194, 128, 255),
         lambda x, y: (abs((x % 16) - 7.5) < 1.5 and abs((y % 16) - 7.5) < 5.5)
         or (abs((y % 16) - 7.5) < 1.5 and abs((x % 16) - 7.5) < 5.5))
    tile("pink", (226, 140, 178, 255), (238, 164, 196, 255),
         lambda x, y: ((x % 32) - 15.5) ** 2 + ((y % 32) - 15.5) ** 2 < 36
         or (((x + 16) % 32) - 15.5) ** 2 + (((y + 16) % 32) - 15.5) ** 2 < 12)
    tile("yellow", (232, 192, 88, 255), (244, 210, 118, 255),
         lambda x, y: abs((x % 16) - 7.5) + abs((y % 16) - 7.5) < 5 or (y % 16 == 15 and x % 4 < 2))


# ----------------------------------------------------------------------------------------------- heroes

HEROES = {
    "mask_dude": {"body": [(150, 88, 40, 255), (214, 142, 62, 255), (244, 188, 98, 255)],
                  "belly": (250, 214, 150, 255), "feet": (90, 52, 40, 255), "extra": "mask"},
    "ninja_frog": {"body": [(40, 110, 64, 255), (76, 168, 80, 255), (136, 214, 104, 255)],
                   "belly": (214, 236, 164, 255), "feet": (30, 80, 50, 255), "extra": "frog"},
    "pink_man": {"body": [(188, 70, 120, 255), (238, 120, 164, 255), (255, 180, 206, 255)],
                 "belly": (255, 214, 226, 255), "feet": (120, 40, 80, 255), "extra": "tuft"},
    "virtual_guy": {"body": [(46, 72, 150, 255), (76, 116, 210, 255), (128, 170, 240, 255)],
                    "belly": (190, 210, 250, 255), "feet": (36, 40, 90, 255), "extra": "visor"},
}


class Pose:
    def __init__(self, **kw):
        self.dx, self.dy = 0, 0            # body offset
        self.rx, self.ry = 6.5, 7.0        # body radii (squash and stretch)
        self.feet = [(-4, 0), (3, 0)]      # (x offset, lift) of back and front foot
        self.hands = [(-5, 1), (5, 2)]     # back and front hand relative to body centre
        self.eyes = "open"                 # open, blink, hurt
        self.look = 1                      # pupil column inside the eye (0..1, 1 looks ahead)
        self.flash = False
        self.__dict__.update(kw)


def draw_hero(style, pose):
    s = HEROES[style]
    dark, mid_c, light = s["body"]
    c = Canvas(32, 32)
    cx, cy = 16 + pose.dx, 16 + pose.dy
    ground = 16 + pose.dy * 0.5 + pose.ry + 1.5  # feet tuck under the body so no gap shows
    # Back foot and hand sit behind the body, a shade darker.
    fx, lift = pose.feet[0]
    c.ellipse(cx + fx, ground - lift, 2.6, 1.8, mix(s["feet"], OUT, 0.3))
    hx, hy = pose.hands[0]
    c.circle(cx + hx, cy + hy, 1.7, dark)
    # Body: round, lit from the top left.
    c.ellipse(cx, cy, pose.rx, pose.ry, mid_c)
    for y in range(32):
        for x in range(32):
            if c.get(x, y) == mid_c:
                u, v = (x + 0.5 - cx) / pose.rx, (y + 0.5 - cy) / pose.ry
                if u * 0.6 + v > 0.78:
                    c.set(x, y, dark)
                elif u * 0.7 + v < -0.72:
                    c.set(x, y, light)
    c.ellipse(cx + 1.5, cy + pose.ry * 0.45, pose.rx * 0.55, pose.ry * 0.38, s["belly"])
    if s["extra"] == "frog":
        # Eyes bulge on top of the head.
        for ex in (-3, 3):
            c.circle(cx + ex + 1, cy - pose.ry + 0.5, 2.8, mid_c)
            c.set(int(cx + ex), int(cy - pose.ry - 1), light)
    if s["extra"] == "mask":
        for ex in (-5, 4):  # small pointed ears
            c.set(int(cx + ex), int(cy - pose.ry), mid_c)
            c.set(int(cx + ex), int(cy - pose.ry - 1), mid_c)
            c.set(int(cx + ex + (1 if ex < 0 else -1)), int(cy - pose.ry), mid_c)
    if s["extra"] == "tuft":
        for x, y in ((0, -1), (1, -2), (2, -2), (3, -1), (1, -1)):
            c.set(int(cx + x), int(cy - pose.ry + y), light)
    if s["extra"] == "visor":
        ay = int(cy - pose.ry) - 1
        c.vline(int(cx), ay - 3, ay, STONE[1])
        c.circle(cx + 0.5, ay - 4.5, 1.5, (255, 90, 110, 255))
    # Front foot and hand.
    fx, lift = pose.feet[1]
    c.ellipse(cx + fx, ground - lift, 2.6, 1.8, s["feet"])
    hx, hy = pose.hands[1]
    c.circle(cx + hx, cy + hy, 1.7, light)
    # Face: eyes look right (the renderer flips for left).
    ey = int(cy - 2)
    e1, e2 = int(cx), int(cx + 4)
    if s["extra"] == "frog":
        ey = int(cy - pose.ry)
        e1, e2 = int(cx - 2), int(cx + 4)
    if s["extra"] == "mask":
        c.rect(int(cx - pose.rx) + 1, ey - 2, int(pose.rx * 2) - 1, 5, (54, 36, 70, 255))
        c.set(int(cx - pose.rx), ey - 1, RED[1])  # bandana tails behind
        c.set(int(cx - pose.rx) - 1, ey, RED[1])
        c.set(int(cx - pose.rx), ey + 1, RED[0])
    if s["extra"] == "visor":
        c.rect(int(cx - 2), ey - 2, 9, 5, (40, 40, 70, 255))
        c.rect(int(cx - 1), ey - 1, 7, 3, (96, 232, 240, 255))
        c.set(int(cx), ey - 1, WHITE)
        c.set(int(cx + 1), ey - 1, WHITE)
    if s["extra"] == "frog":
        c.rect(int(cx - pose.rx) + 1, int(cy - 1), int(pose.rx * 2) - 1, 2, RED[1])
        c.set(int(cx - pose.rx), int(cy - 1), RED[1])
        c.set(int(cx - pose.rx), int(cy), RED[1])
        c.set(int(cx - pose.rx) - 1, int(cy + 1), RED[0])
    if s["extra"] != "visor" or pose.eyes == "hurt":
        for ex in (e1, e2):
            if pose.eyes == "blink":
                c.hline(ex - 1, ex + 1, ey + 1, OUT)
            elif pose.eyes == "hurt":
                c.set(ex - 1, ey - 1, OUT)
                c.set(ex + 1, ey - 1, OUT)
                c.set(ex, ey, OUT)
                c.set(ex - 1, ey + 1, OUT)
                c.set(ex + 1, ey + 1, OUT)
            else:
                c.rect(ex - 1, ey - 2, 3, 4, WHITE)
                c.rect(ex + pose.look, ey - 1, 1, 2, OUT)
    elif pose.eyes == "blink":
        c.rect(int(cx - 1), ey - 1, 7, 3, (56, 150, 170, 255))
    # Cheeks and mouth.
    if s["extra"] == "tuft":
        c.set(int(cx + 6), ey + 2, PINKS[0])
        c.set(int(cx - 1), ey + 2, PINKS[0])
    mouth_y = ey + 4 if s["extra"] != "frog" else int(cy + 2)
    if pose.eyes == "hurt":
        c.rect(int(cx + 3), mouth_y, 2, 2, OUT)
    else:
        c.hline(int(cx + 2), int(cx + 4), mouth_y, mix(dark, OUT, 0.5))
    c = c.outlined(OUT)
    if pose.flash:
        c = c.map(lambda p: mix(p, (255, 255, 255, p[3]), 0.75))
    return c


def hero_frames(style):
    frames = {}
    # Idle: slow breathing and one blink.
    idle = []
    for i in range(11):
        breathe = [0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0][i]
        idle.append(Pose(dy=breathe, ry=7.0 - 0.5 * breathe, rx=6.5 + 0.5 * breathe,
                         hands=[(-5, 1 - breathe), (5, 2 - breathe)], eyes="blink" if i in (8, 9) else "open"))
    frames["idle"] = idle
    # Run: the feet circle, the body bobs and leans into the run.
    run = []
    for i in range(12):
        ph = 2 * math.pi * i / 12
        back = (round(-1 + 3 * math.cos(ph)), max(0, round(3 * math.sin(ph))))
        front = (round(1 - 3 * math.cos(ph)), max(0, round(-3 * math.sin(ph))))
        bob = -round(abs(math.sin(ph)) * 1.5)
        run.append(Pose(dx=0, dy=bob, feet=[back, front],
                        hands=[(round(-4 - math.cos(ph)), 1), (round(4 + math.cos(ph)), 2)]))
    frames["run"] = run
    frames["jump"] = [Pose(dy=-1, rx=6.0, ry=7.8, feet=[(-2, 1), (2, 1)], hands=[(-5, -4), (5, -5)], look=1)]
    frames["fall"] = [Pose(dy=0, rx=6.5, ry=6.6, feet=[(-4, -1), (3, -1)], hands=[(-5, -3), (5, -4)])]
    # Double jump: tucked into a ball and flipping once.
    dj = []
    for i in range(6):
        dj.append(("rot", i * 60, Pose(dy=0, rx=6.4, ry=6.4, feet=[(-2, 2), (2, 2)], hands=[(-4, 4), (4, 4)],
                                       eyes="blink" if i in (2, 3) else "open")))
    frames["double_jump"] = dj
    # Wall slide: pressed to a wall on the right, hands up on it, sliding with a little judder.
    ws = []
    for i in range(5):
        ws.append(Pose(dx=0, dy=i % 2, feet=[(1, 2), (4, 4)], hands=[(5, -5), (5, -2)], look=1,
                       eyes="blink" if i == 3 else "open"))
    frames["wall_slide"] = ws
    # Hit: knocked back, hurt face, flashing white.
    hit = []
    for i in range(7):
        hit.append(Pose(dx=-[0, 1, 2, 2, 2, 1, 1][i], dy=[0, -1, -1, 0, 0, 0, 0][i],
                        rx=[8.5, 8.0, 7.5, 7.5, 7.5, 7.5, 7.5][i], ry=[6.2, 6.8, 7.2, 7.0, 7.0, 7.0, 7.0][i],
                        hands=[(-9, -4), (8, -4)], feet=[(-5, 1), (3, 2)], eyes="hurt", flash=i in (0, 2, 4)))
    frames["hit"] = hit
    return frames


HERO_CLIPS = [("idle", 20, True), ("run", 20, True), ("jump", 20, False), ("fall", 20, False),
              ("double_jump", 20, True), ("wall_slide", 20, True), ("hit", 20, False)]


def make_heroes():
    for style in HEROES:
        sheet = Sheet(32, 32, 12)
        clips = hero_frames(style)
        for clip, fps, loop in HERO_CLIPS:
            names = []
            for i, pose in enumerate(clips[clip]):
                if isinstance(pose, tuple):
                    _, angle, p = pose
                    raw = draw_hero(style, p)
                    img = raw.rotated(angle) if angle else raw
                else:
                    img = draw_hero(style, pose)
                names.append(sheet.add("%s_%d" % (clip, i), img))
            sheet.clip(clip, names, fps, loop)
        sheet.save(os.path.join(SPRITES, "heroes", style + ".png"))


# ---------------------------------------------------------------------------------------------- effects

def feather(c, x, y, angle, length, col, edge):
    dx, dy = math.cos(angle), math.sin(angle)
    for i in range(length):
        c.set(round(x + dx * i), round(y + dy * i), col)
    c.set(round(x - dy), round(y + dx), edge)
    c.set(round(x + dx * (length - 1) + dy), round(y + dy * (length - 1) - dx), edge)


def make_effects():
    out = os.path.join(SPRITES, "effects")
    rng = random.Random(3)
    bits = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.7, 1.0), rng.randrange(3, 6)) for _ in range(14)]
    glow = [(255, 255, 255), (255, 244, 176), (250, 210, 80)]

    def burst(p, gather):
        c = Canvas(96, 96)
        core = (1 - p) * 16 + 2 if not gather else 4 + 14 * math.sin(p * math.pi)
        alpha = int(255 * (1 - p * 0.85))
        c.circle(48, 48, core + 4, glow[2] + (alpha // 2,))
        c.circle(48, 48, core, glow[1] + (alpha,))
        c.circle(48, 48, core * 0.6, glow[0] + (alpha,))
        ray = 10 + p * 34
        for k in range(8):
            a = k * math.pi / 4 + (0.3 if gather else 0)
            r0 = core + 2
            for r in range(int(r0), int(r0 + ray * (1 - p * 0.4))):
                if r % 3 != 2:
                    c.set(round(48 + math.cos(a) * r), round(48 + math.sin(a) * r), glow[1] + (alpha,))
        ring = 6 + p * 40
        for i in range(96):
            a = 2 * math.pi * i / 96
            c.set(round(48 + math.cos(a) * ring), round(48 + math.sin(a) * ring), glow[0] + (alpha,))
        for a, sp, length in bits:
            r = (8 + sp * 38 * p) if not gather else (8 + sp * 38 * (1 - p))
            feather(c, 48 + math.cos(a) * r, 48 + math.sin(a) * r, a + p * 2.5, length,
                    (255, 255, 255, max(40, alpha)), (250, 210, 80, max(40, alpha)))
        return c

    for name, gather in (("appear", False), ("disappear", True)):
        sheet = Sheet(96, 96, 7)
        names = [sheet.add("%s_%d" % (name, i), burst(i / 6, gather)) for i in range(7)]
        sheet.clip(name, names, 20, False)
        sheet.save(os.path.join(out, name + ".png"))

    sheet = Sheet(8, 8, 5)
    names = []
    for i in range(5):
        c = Canvas(8, 8)
        r = 1.5 + i * 0.55
        a = int(255 * (1 - i / 5))
        c.circle(4, 4.5, r, (214, 200, 180, a))
        c.circle(3.5, 4, r * 0.6, (246, 240, 228, a))
        names.append(sheet.add("dust_%d" % i, c))
    sheet.clip("dust", names, 15, False)
    sheet.save(os.path.join(out, "dust.png"))

    sheet = Sheet(4, 4, 8)
    cols = [RED[1], GOLD[2], GRASS[2], ICE[1], PINKS[1], (246, 140, 60, 255), (160, 96, 220, 255), (96, 232, 240, 255)]
    names = []
    for i, col in enumerate(cols):
        c = Canvas(4, 4)
        if i % 3 == 0:
            c.rect(0, 0, 4, 4, col)
            c.set(0, 0, WHITE)
        elif i % 3 == 1:
            c.rect(0, 1, 4, 2, col)
        else:
            for k in range(4):
                c.set(k, 3 - k, col)
                c.set(k, max(0, 2 - k), col)
        names.append(sheet.add("confetti_%d" % i, c))
    sheet.clip("confetti", names, 10, True)
    sheet.save(os.path.join(out, "confetti.png"))


# ---------------------------------------------------------------------------------------------- markers

def make_markers():
    out = os.path.join(SPRITES, "ui")

    def base(c):
        c.rect(14, 56, 20, 6, STONE[2])
        c.hline(14, 33, 56, STONE[3])
        c.hline(14, 33, 61, STONE[1])
        c.rect(19, 10, 3, 47, WOOD[2])
        c.vline(19, 10, 56, WOOD[3])
        c.vline(21, 10, 56, WOOD[1])
        c.circle(20.5, 9, 2.2, GOLD[2])

    def flag(t, limp):
        c = Canvas(64, 64)
        base(c)
        for u in range(26):
            if limp:
                x, y0 = 22 + u // 7, 12 + u
                for v in range(5):
                    col = GRASS[2] if v < 3 else GRASS[1]
                    c.set(x + v, y0, col if (u // 6) % 2 == 0 else WHITE)
                continue
            amp = 3.0 * u / 25
            off = round(amp * math.sin(2 * math.pi * (u / 18 - t)))
            for v in range(16):
                col = GRASS[2] if (v // 4 + u // 6) % 2 == 0 else WHITE
                if v == 0:
                    col = GRASS[3] if col != WHITE else col
                c.set(22 + u, 11 + v + off, col)
            shade = math.cos(2 * math.pi * (u / 18 - t))
            if shade < -0.5:
                for v in range(16):
                    c.set(22 + u, 11 + v + off, mix(c.get(22 + u, 11 + v + off), OUT, 0.25))
        return c.outlined(OUT)

    sheet = Sheet(64, 64, 9)
    moving = [sheet.add("moving_%d" % i, flag(i / 17, False)) for i in range(17)]
    idle = [sheet.add("idle_0", flag(0, True))]
    sheet.clip("Moving", moving, 20, True)
    sheet.clip("Idle", idle, 20, False)
    sheet.save(os.path.join(out, "start_marker.png"))

    def trophy(shine, lift, sparkle):
        c = Canvas(64, 64)
        y0 = 14 - lift
        c.rect(22, 52, 20, 6, WOOD[1])
        c.hline(22, 41, 52, WOOD[2])
        c.rect(28, y0 + 24, 8, 14 + lift, GOLD[1])
        c.rect(24, y0 + 36 + lift, 16, 4, GOLD[1])
        for y in range(y0, y0 + 22):  # cup narrowing to the stem
            half = 14 - (y - y0) ** 2 // 48
            c.hline(32 - half, 31 + half, y, GOLD[2])
            c.set(32 - half, y, GOLD[1])
            c.set(31 + half, y, GOLD[0])
        for side in (-1, 1):
            hx = 32 + side * 16
            c.ellipse(hx, y0 + 8, 4, 6, GOLD[1])
            c.ellipse(hx, y0 + 8, 2, 3.5, CLEAR)
        c.hline(18, 45, y0, GOLD[3])
        for dx, dy in ((0, -3), (1, -1), (3, -1), (1, 1), (2, 3), (0, 1), (-2, 3), (-1, 1), (-3, -1), (-1, -1)):
            c.set(32 + dx, y0 + 10 + dy, GOLD[3])
        c.circle(32, y0 + 10, 1.6, GOLD[3])
        for k in range(3):  # a bright sweep across the gold
            for y in range(y0, y0 + 40):
                x = shine - (y - y0) // 2 + k
                if c.get(x, y) in (GOLD[1], GOLD[2]):
                    c.set(x, y, GOLD[3])
        c = c.outlined(OUT)
        for sx, sy in sparkle:
            c.set(sx, sy, WHITE)
            for d in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                c.set(sx + d[0], sy + d[1], GOLD[3])
        return c

    sheet = Sheet(64, 64, 8)
    idle = [sheet.add("idle_%d" % i, trophy(8 + i * 7, 0, [])) for i in range(8)]
    pressed = []
    for i in range(6):
        lift = [0, 3, 5, 4, 2, 0][i]
        sp = [(12 + i * 2, 12 - i), (50 - i * 2, 16 - i), (8 + i, 40), (55 - i, 36)] if i else []
        pressed.append(sheet.add("pressed_%d" % i, trophy(60, lift, sp)))
    sheet.clip("Idle", idle, 10, True)
    sheet.clip("Pressed", pressed, 15, False)
    sheet.save(os.path.join(out, "end_marker.png"))


def make_icons():
    """HUD icons: the level clock, the heart."""
    out = os.path.join(SPRITES, "ui")

    def clock():
        c = Canvas(16, 16)
        c.rect(6, 0, 4, 2, GOLD[1])  # the winder
        c.circle(7.5, 9, 6.4, GOLD[1])
        c.circle(7.5, 9, 5.2, WHITE)
        for dx, dy in ((0, -4), (4, 0), (0, 4), (-4, 0)):  # hour marks
            c.set(7 + (dx > 0) + dx, 9 + dy, STONE[1])
        c.vline(7, 5, 9, OUT)  # minute hand at twelve
        c.hline(7, 10, 9, OUT)  # hour hand at three
        return c.outlined(OUT)

    def heart():
        c = Canvas(16, 16)
        # Two lobes and a point: each row's span, from the top of the lobes down.
        rows = [(3, 6, 9, 12), (2, 7, 8, 13), (2, 13), (2, 13), (3, 12), (4, 11), (5, 10), (6, 9), (7, 8)]
        for i, spans in enumerate(rows):
            for a, b in zip(spans[::2], spans[1::2]):
                c.hline(a, b, 3 + i, RED[1])
        for x, y in ((4, 4), (5, 4), (4, 5), (3, 5), (3, 6)):  # the shine on the left lobe
            c.set(x, y, RED[2])
        c.set(4, 5, WHITE)
        for x in range(6, 10):  # the shade along the bottom
            c.set(x, 10 + (x > 7), RED[0])
        return c.outlined(OUT)

    sheet = Sheet(16, 16, 1)
    sheet.add("clock", clock())
    sheet.add("heart", heart())
    sheet.save(os.path.join(out, "icons.png"))

# ---------------------------------------------------------------------------------------------- enemies

MUSHROOM_CAP = [(128, 30, 48, 255), (196, 52, 60, 255), (236, 96, 88, 255)]
MUSHROOM_STEM = [(176, 136, 112, 255), (226, 196, 160, 255), (248, 232, 204, 255)]


def draw_mushroom(squash=0.0, bob=0, step=0, flash=False, eyes="open"):
    """A walking mushroom facing left, standing on the frame's bottom row. `squash` flattens it (0..1), `bob`
    lifts the body, `step` swings the feet (-1, 0, 1)."""
    c = Canvas(32, 32)
    ground = 31
    k = 1 - squash
    stem_h = max(2, round(10 * k))
    stem_top = ground - 2 - stem_h - bob
    # Feet: two small dark ovals under the stem, swinging as it walks.
    for fx, lift in ((12 - 2 * step, max(0, step)), (20 + 2 * step, max(0, -step))):
        c.ellipse(fx, ground - 1 - lift, 2.8, 1.5, mix(MUSHROOM_STEM[0], OUT, 0.45))
    # Stem, the mushroom's face, a rounded block lit from the left.
    w = 12 + round(4 * squash)
    x0 = 16 - w // 2
    c.rect(x0, stem_top, w, stem_h + 1, MUSHROOM_STEM[1])
    c.vline(x0, stem_top, stem_top + stem_h, MUSHROOM_STEM[2])
    c.vline(x0 + w - 1, stem_top, stem_top + stem_h, MUSHROOM_STEM[0])
    c.hline(x0, x0 + w - 1, stem_top + stem_h, MUSHROOM_STEM[0])
    # Cap: a wide dome over the stem with light spots.
    cap_rx, cap_ry = 11 + 3 * squash, max(2.5, 7 * k)
    cap_cy = stem_top + 1
    for y in range(int(cap_cy - cap_ry) - 1, int(cap_cy) + 2):
        for x in range(0, 32):
            dx, dy = (x + 0.5 - 16) / cap_rx, (y + 0.5 - cap_cy) / cap_ry
            if dx * dx + dy * dy <= 1 and y <= cap_cy + 1:
                shade = MUSHROOM_CAP[2] if dx < -0.25 and dy < -0.35 else MUSHROOM_CAP[1]
                c.set(x, y, MUSHROOM_CAP[0] if y >= cap_cy else shade)
    for sx, sy, r in ((-5, -0.55, 1.6), (3, -0.7, 1.9), (8, -0.25, 1.2), (-9, -0.1, 1.0)):
        if sy * cap_ry > -cap_ry + 1:
            c.circle(16 + sx * (cap_rx / 11), cap_cy + sy * cap_ry, r * min(1, k + 0.3), MUSHROOM_STEM[2])
    # Eyes on the left side, the way it walks.
    ey = stem_top + max(1, stem_h // 2 - 1)
    for ex in (x0 + 2, x0 + 6):
        if eyes == "open":
            c.rect(ex, ey, 2, 3, OUT)
            c.set(ex, ey, WHITE)
        elif eyes == "hurt":
            c.line(ex - 1, ey, ex + 1, ey + 2, OUT)
            c.line(ex + 1, ey, ex - 1, ey + 2, OUT)
        else:
            c.hline(ex - 1, ex + 1, ey + 1, OUT)
    img = c.outlined(OUT)
    if flash:
        img = img.map(lambda p: (255, 255, 255, p[3]))
    return img


def make_enemies():
    out = os.path.join(SPRITES, "enemies")
    sheet = Sheet(32, 32, 8)
    idle = [sheet.add("idle_%d" % i, draw_mushroom(squash=0.06 * (1 - math.cos(i * math.pi / 4)) / 2,
                                                   eyes="blink" if i == 5 else "open")) for i in range(8)]
    run = [sheet.add("run_%d" % i, draw_mushroom(bob=(0, 1, 1, 0)[i % 4], step=(-1, 0, 1, 0)[i % 4]))
           for i in range(8)]
    hit = [sheet.add("hit_%d" % i, draw_mushroom(squash=(0.25, 0.15, 0.2, 0.1, 0.0)[i], flash=i in (0, 2),
                                                 eyes="hurt")) for i in range(5)]
    death = []
    for i in range(6):
        img = draw_mushroom(squash=min(0.75, 0.3 + 0.15 * i), eyes="hurt")
        death.append(sheet.add("death_%d" % i, img.faded(1 - i / 6) if i >= 3 else img))
    sheet.clip("idle", idle, 10, True)
    sheet.clip("run", run, 14, True)
    sheet.clip("hit", hit, 20, False)
    sheet.clip("death", death, 12, False)
    # Pivot at the feet: an enemy's position is the ground it stands on.
    sheet.save(os.path.join(out, "mushroom.png"), pivot=(0.5, 0.0))


def make_counter_icons():
    """HUD counters: the coin, the diamond, the star and the empty star slot."""
    out = os.path.join(SPRITES, "ui")

    def coin():
        c = Canvas(16, 16)
        c.circle(7.5, 7.5, 6.4, GOLD[0])
        c.circle(7.5, 7.5, 5.4, GOLD[1])
        c.circle(7.0, 7.0, 4.0, GOLD[2])
        c.vline(8, 4, 11, GOLD[1])  # the stamped bar in the middle
        c.set(5, 4, GOLD[3])
        c.set(4, 5, GOLD[3])
        return c.outlined(OUT)

    def diamond():
        c = Canvas(16, 16)
        # A cut gem: a flat crown over a point, each row's span from the top.
        rows = [(5, 10), (3, 12), (2, 13), (3, 12), (4, 11), (5, 10), (6, 9), (7, 8)]
        for i, (a, b) in enumerate(rows):
            c.hline(a, b, 3 + i, ICE[1])
        c.hline(5, 10, 3, ICE[3])
        c.hline(3, 12, 5, ICE[2])  # the girdle
        for x, y in ((4, 6), (5, 7), (6, 8), (7, 9)):  # the facet edge on the left
            c.set(x, y, ICE[3])
        for x, y in ((11, 6), (10, 7), (9, 8), (8, 9)):  # the shade on the right
            c.set(x, y, ICE[0])
        return c.outlined(OUT)

    def star_shape(fill, light, shade):
        c = Canvas(16, 16)
        # Five points: a wide band across the arms, then the legs.
        rows = [(7, 8), (7, 8), (6, 9), (1, 14), (2, 13), (3, 12), (4, 11), (4, 11), (3, 12), (3, 6, 9, 12),
                (2, 4, 11, 13)]
        for i, spans in enumerate(rows):
            for a, b in zip(spans[::2], spans[1::2]):
                c.hline(a, b, 2 + i, fill)
        if light:
            for x, y in ((7, 3), (6, 5), (5, 6), (6, 6)):
                c.set(x, y, light)
        if shade:
            for x in range(8, 11):
                c.set(x, 9, shade)
        return c.outlined(OUT)

    sheet = Sheet(16, 16, 4)
    sheet.add("coin", coin())
    sheet.add("diamond", diamond())
    sheet.add("star", star_shape(GOLD[2], GOLD[3], GOLD[1]))
    sheet.add("star_empty", star_shape((40, 46, 66, 200), None, None))
    sheet.save(os.path.join(out, "counters.png"))


# ------------------------------------------------------------------------------------------- interface

UI_BORDER = 5  # nine-slice border of the 16x16 frames, in sprite pixels


def rounded_frame(size, outline, rim_light, rim_dark, fill, lip=None):
    """A square with its corners knocked off, a dark outline, a lit rim on the top and left, a shaded rim on the
    bottom and right, and an optional thicker lip under it (a button's edge)."""
    c = Canvas(size, size)
    c.rect(0, 0, size, size, outline)
    c.rect(1, 1, size - 2, size - 2, fill)
    c.hline(1, size - 2, 1, rim_light)
    c.vline(1, 1, size - 2, rim_light)
    c.hline(1, size - 2, size - 2, rim_dark)
    c.vline(size - 2, 2, size - 2, rim_dark)
    if lip is not None:
        c.hline(1, size - 2, size - 3, lip)
        c.hline(1, size - 2, size - 2, lip)
        c.set(1, size - 3, rim_dark)
    for x, y in ((0, 0), (size - 1, 0), (0, size - 1), (size - 1, size - 1)):
        c.p[y][x] = CLEAR
    return c


def make_ui_frames():
    """Nine-slice frames for the interface. Buttons are grey so that each button's colour tints them; panels
    carry the HUD's own navy and steel, and the content gives them only their alpha."""
    out = os.path.join(SPRITES, "ui")
    sheet = Sheet(16, 16, 4)
    grey = lambda v: (v, v, v, 255)  # noqa: E731
    sheet.add("button", rounded_frame(16, grey(34), grey(255), grey(150), grey(214), lip=grey(120)))
    sheet.add("button_pressed", rounded_frame(16, grey(34), grey(150), grey(190), grey(176)))
    sheet.add("panel", rounded_frame(16, OUT, STONE[2], STONE[0], (29, 36, 51, 255)))
    sheet.add("panel_dark", rounded_frame(16, OUT, STONE[1], (20, 24, 36, 255), (17, 24, 39, 255)))
    # the upgrade screens' price buttons: brown for coins, blue for diamonds (not tinted: text sits on them)
    sheet.add("button_brown", rounded_frame(16, OUT, (196, 140, 82, 255), (112, 68, 36, 255), (150, 96, 52, 255),
                                            lip=(88, 52, 28, 255)))
    sheet.add("button_blue", rounded_frame(16, OUT, (112, 172, 236, 255), (36, 84, 150, 255), (54, 122, 202, 255),
                                           lip=(28, 64, 120, 255)))
    sheet.save(os.path.join(out, "frames.png"))

    # Touch buttons: a glassy rounded key with a chunky glyph, and its pressed look (brighter, glyph sunk).
    def glyph(c, kind, dy):
        ink, edge = WHITE, OUT
        pts = []
        if kind == "left":
            pts = [(x, y) for y in range(9, 23) for x in range(10, 22) if x - 10 >= abs(y - 15.5) * 0.85 and x < 17]
            pts += [(x, y) for y in range(14, 18) for x in range(16, 22)]
        elif kind == "right":
            pts = [(31 - x, y) for y in range(9, 23) for x in range(10, 22) if x - 10 >= abs(y - 15.5) * 0.85 and x < 17]
            pts += [(31 - x, y) for y in range(14, 18) for x in range(16, 22)]
        elif kind == "jump":
            pts = [(x, y) for y in range(8, 17) for x in range(8, 24) if y - 8 >= abs(x - 15.5) * 0.6]
            pts += [(x, y) for y in range(16, 24) for x in range(14, 18)]
        else:  # fire: a bow-shot dot with a spark
            pts = [(x, y) for y in range(10, 22) for x in range(10, 22) if (x - 15.5) ** 2 + (y - 15.5) ** 2 < 26]
        g = Canvas(32, 32)
        for x, y in pts:
            g.set(x, y + dy, ink)
        g = g.outlined(edge)
        for y in range(32):
            for x in range(32):
                if g.p[y][x][3]:
                    c.p[y][x] = g.p[y][x]

    sheet = Sheet(32, 32, 4)
    for kind in ("left", "right", "jump", "fire"):
        for pressed in (False, True):
            c = rounded_frame(32, (38, 26, 44, 200), (255, 255, 255, 200 if pressed else 150),
                              (255, 255, 255, 90 if pressed else 60), (255, 255, 255, 120 if pressed else 56))
            glyph(c, kind, 1 if pressed else 0)
            sheet.add("%s%s" % (kind, "_pressed" if pressed else ""), c)
    sheet.save(os.path.join(out, "touch_buttons.png"))


CHEST_TIERS = [  # bronze, silver, gold, platinum, diamond: body ramp dark to light
    ("bronze", [(92, 52, 30, 255), (150, 90, 48, 255), (198, 130, 72, 255), (232, 176, 116, 255)]),
    ("silver", [(88, 94, 112, 255), (146, 154, 172, 255), (198, 204, 218, 255), (240, 244, 250, 255)]),
    ("gold", GOLD),
    ("platinum", [(70, 110, 120, 255), (120, 176, 184, 255), (176, 226, 226, 255), (236, 255, 252, 255)]),
    ("diamond", ICE),
]


def make_end_panel_art():
    """The end panel's five lootbox chests and the video mark on the coins-x2 button."""
    out = os.path.join(SPRITES, "ui")

    def chest(ramp):
        c = Canvas(32, 32)
        c.rect(4, 12, 24, 16, WOOD[1])       # the box
        c.rect(4, 6, 24, 7, WOOD[2])         # the lid
        c.hline(5, 26, 6, WOOD[3])
        for x in (4, 27):                    # metal corners in the tier's colour
            c.vline(x, 6, 27, ramp[1])
        c.rect(4, 12, 24, 2, ramp[1])        # the band under the lid
        c.hline(4, 27, 12, ramp[2])
        c.hline(4, 27, 26, ramp[0])
        c.rect(13, 10, 6, 8, ramp[2])        # the lock plate
        c.rect(14, 11, 4, 2, ramp[3])
        c.rect(15, 14, 2, 3, OUT)            # the key hole
        for y in range(16, 27, 3):
            c.hline(6, 11, y, WOOD[0])       # planks
            c.hline(20, 25, y, WOOD[0])
        return c.outlined(OUT)

    def video_mark():
        c = Canvas(32, 32)
        c.rect(3, 8, 22, 16, RED[1])
        c.hline(4, 23, 8, RED[2])
        for i in range(8):                   # the play triangle
            c.vline(11 + i, 12 + i // 2, 19 - i // 2, WHITE)
        c.rect(25, 12, 4, 8, RED[0])         # the camera's lens box
        return c.outlined(OUT)

    sheet = Sheet(32, 32, 3)
    for name, ramp in CHEST_TIERS:
        sheet.add("chest_" + name, chest(ramp))
    sheet.add("video", video_mark())
    sheet.save(os.path.join(out, "end_panel.png"))


# ---------------------------------------------------------------------------------------- weapon and pickups

LEAF = [(40, 96, 52, 255), (72, 150, 64, 255), (128, 200, 84, 255)]


def make_pickups():
    """The arrow, the spinning coin and the pickups: star, arrow bundle, heart, clock, coin rain, snowflake, fruit."""
    out = os.path.join(SPRITES, "items")

    def arrow():
        c = Canvas(16, 8)
        c.hline(2, 12, 4, WOOD[2])  # the shaft
        c.hline(3, 11, 3, WOOD[3])
        for i in range(3):  # the green head, pointing right
            c.vline(12 + i, 2 + i, 6 - i, LEAF[1 if i else 2])
        c.line(0, 2, 3, 4, LEAF[0])  # the fletching
        c.line(0, 6, 3, 4, LEAF[0])
        return c.outlined(OUT)

    def coin(phase):
        c = Canvas(16, 16)
        half = max(0.8, 6.4 * abs(math.cos(phase * math.pi / 4)))  # the width shrinks as it turns
        for y in range(16):
            for x in range(16):
                dx, dy = (x - 7.5) / half, (y - 7.5) / 6.4
                d = dx * dx + dy * dy
                if d <= 1:
                    c.set(x, y, GOLD[0] if d > 0.7 else GOLD[2] if dx < -0.1 else GOLD[1])
        if half > 3:
            c.vline(8, 4, 11, GOLD[1])
            c.set(int(7.5 - half * 0.5), 5, GOLD[3])
        return c.outlined(OUT)

    def star():
        c = Canvas(16, 16)
        rows = [(7, 8), (7, 8), (6, 9), (1, 14), (2, 13), (3, 12), (4, 11), (4, 11), (3, 12), (3, 6, 9, 12),
                (2, 4, 11, 13)]
        for i, spans in enumerate(rows):
            for a, b in zip(spans[::2], spans[1::2]):
                c.hline(a, b, 2 + i, GOLD[2])
        for x, y in ((7, 3), (6, 5), (5, 6), (6, 6), (5, 7)):
            c.set(x, y, GOLD[3])
        for x in range(8, 11):
            c.set(x, 9, GOLD[1])
        return c.outlined(OUT)

    def bundle():
        c = Canvas(16, 16)
        for k, x in enumerate((5, 8, 11)):  # three arrows standing in a band
            c.vline(x, 4, 14, WOOD[2])
            c.vline(x - 1, 2, 4, LEAF[2 if k == 1 else 1])
            c.vline(x + 1, 2, 4, LEAF[2 if k == 1 else 1])
            c.vline(x, 1, 4, LEAF[0])
        c.hline(3, 13, 10, RED[1])  # the strap
        c.hline(3, 13, 11, RED[0])
        return c.outlined(OUT)

    def heart():
        c = Canvas(16, 16)
        rows = [(3, 6, 9, 12), (2, 7, 8, 13), (2, 13), (2, 13), (3, 12), (4, 11), (5, 10), (6, 9), (7, 8)]
        for i, spans in enumerate(rows):
            for a, b in zip(spans[::2], spans[1::2]):
                c.hline(a, b, 3 + i, PINKS[1])
        for x, y in ((4, 4), (5, 4), (4, 5), (3, 5), (3, 6)):
            c.set(x, y, PINKS[2])
        c.set(4, 5, WHITE)
        c.hline(6, 9, 10, PINKS[0])
        c.rect(10, 1, 1, 3, GOLD[2])  # a little plus: one heart more
        c.hline(9, 11, 2, GOLD[2])
        return c.outlined(OUT)

    def clock():
        c = Canvas(16, 16)
        c.rect(6, 0, 4, 2, STONE[2])
        c.circle(7.5, 9, 6.4, ICE[0])
        c.circle(7.5, 9, 5.2, WHITE)
        c.vline(7, 5, 9, OUT)
        c.hline(7, 10, 9, OUT)
        c.rect(11, 2, 1, 5, LEAF[2])  # the plus of more time
        c.hline(9, 13, 4, LEAF[2])
        return c.outlined(OUT)

    def coin_rain():
        c = Canvas(16, 16)
        c.circle(7.5, 5, 4.5, STONE[3])  # a small cloud
        c.circle(4, 6, 3, STONE[3])
        c.circle(11, 6, 3, STONE[3])
        c.hline(2, 13, 8, STONE[2])
        for x, y in ((4, 11), (8, 13), (12, 11)):  # coins falling from it
            c.circle(x, y, 1.6, GOLD[1])
            c.set(x, y, GOLD[3])
        return c.outlined(OUT)

    def snowflake():
        c = Canvas(16, 16)
        for a in range(6):
            ang = a * math.pi / 3
            ex, ey = 7.5 + 6 * math.cos(ang), 7.5 + 6 * math.sin(ang)
            c.line(7.5, 7.5, ex, ey, ICE[2])
            mx, my = 7.5 + 4 * math.cos(ang), 7.5 + 4 * math.sin(ang)
            for side in (-1, 1):
                b = ang + side * math.pi / 4
                c.line(mx, my, mx + 1.8 * math.cos(b), my + 1.8 * math.sin(b), ICE[3])
        c.set(7, 7, WHITE)
        c.set(8, 8, WHITE)
        return c.outlined(OUT)

    def fruit():
        c = Canvas(16, 16)
        c.circle(7.5, 9.5, 5.4, RED[1])  # an apple
        c.circle(6, 8, 2.2, RED[2])
        c.set(5, 7, WHITE)
        c.vline(8, 2, 4, WOOD[1])
        c.line(9, 3, 12, 2, LEAF[1])
        c.line(9, 4, 12, 3, LEAF[2])
        c.hline(6, 10, 14, RED[0])
        return c.outlined(OUT)

    arrows = Sheet(16, 8, 1)
    arrows.add("arrow", arrow())
    arrows.save(os.path.join(out, "arrow.png"))
    sheet = Sheet(16, 16, 8)
    spin = [sheet.add("coin_%d" % i, coin(i)) for i in range(8)]
    for name, draw in (("star", star), ("arrow_bundle", bundle), ("heart", heart), ("clock", clock),
                       ("coin_rain", coin_rain), ("snowflake", snowflake), ("fruit", fruit)):
        sheet.add(name, draw())
    sheet.clip("coin_spin", spin, 12, True)
    sheet.save(os.path.join(out, "pickups.png"))


# ------------------------------------------------------------------------ patrolling enemies and trap heads

SNAIL_SHELL = [(92, 52, 110, 255), (146, 86, 160, 255), (196, 136, 206, 255)]
SNAIL_BODY = [(120, 150, 70, 255), (170, 200, 96, 255), (214, 236, 150, 255)]
BIRD = [(36, 78, 150, 255), (64, 128, 214, 255), (132, 190, 246, 255)]
GHOST = [(150, 160, 196, 255), (214, 220, 240, 255), (248, 250, 255, 255)]
HEAD_GREY = [(70, 74, 96, 255), (118, 124, 150, 255), (168, 174, 196, 255)]
HEAD_SPIKE = [(110, 40, 50, 255), (170, 70, 70, 255), (220, 130, 110, 255)]


def draw_shell(c, cx, cy, r, squash=0.0):
    c.ellipse(cx, cy, r, r * (1 - squash), SNAIL_SHELL[1])
    c.ellipse(cx - 1, cy - 1, r * 0.6, r * 0.6 * (1 - squash), SNAIL_SHELL[2])
    c.ellipse(cx, cy, r * 0.3, r * 0.3 * (1 - squash), SNAIL_SHELL[0])


def draw_snail(bob=0, stretch=0, flash=False, eyes="open", squash=0.0):
    """A snail facing left: a soft body along the ground and a spiral shell on its back."""
    c = Canvas(32, 32)
    ground = 31
    c.rect(4 - stretch, ground - 5, 22 + stretch, 5, SNAIL_BODY[1])
    c.hline(4 - stretch, 25, ground - 5, SNAIL_BODY[2])
    c.rect(4 - stretch, ground - 11 - bob, 5, 7 + bob, SNAIL_BODY[1])
    for ex in (4 - stretch, 8 - stretch):
        c.vline(ex, ground - 15 - bob, ground - 11 - bob, SNAIL_BODY[0])
        if eyes == "open":
            c.rect(ex - 1, ground - 17 - bob, 2, 2, OUT)
        else:
            c.line(ex - 2, ground - 18 - bob, ex, ground - 16 - bob, OUT)
    draw_shell(c, 18, ground - 11 - bob // 2, 8, squash)
    img = c.outlined(OUT)
    if flash:
        img = img.map(lambda p: (255, 255, 255, p[3]))
    return img


def draw_empty_shell():
    c = Canvas(32, 32)
    draw_shell(c, 16, 31 - 8, 8)
    return c.outlined(OUT)


def draw_bird(wing=0, flash=False, eyes="open", tilt=0):
    """A round blue bird facing left, flapping (`wing` -1 up .. 1 down)."""
    c = Canvas(32, 32)
    cx, cy = 16, 16 + tilt
    c.ellipse(cx, cy, 8, 7, BIRD[1])
    c.ellipse(cx - 1, cy + 3, 5, 3, BIRD[2])
    c.rect(cx - 11, cy - 1, 3, 2, GOLD[2])  # beak
    wy = cy - 4 + 5 * wing
    for i in range(7):
        c.hline(cx + 1 + i // 2, cx + 8, wy + i // 2, BIRD[0] if i > 4 else BIRD[1])
    ex, ey = cx - 5, cy - 3
    if eyes == "open":
        c.rect(ex, ey, 2, 2, OUT)
        c.set(ex, ey, WHITE)
    else:
        c.line(ex - 1, ey - 1, ex + 1, ey + 1, OUT)
        c.line(ex + 1, ey - 1, ex - 1, ey + 1, OUT)
    img = c.outlined(OUT)
    if flash:
        img = img.map(lambda p: (255, 255, 255, p[3]))
    return img


def draw_ghost(bob=0, flash=False, eyes="open"):
    """A floating sheet ghost facing left, its hem waving."""
    c = Canvas(32, 32)
    cx, top = 16, 6 + bob
    c.ellipse(cx, top + 8, 9, 8, GHOST[1])
    c.rect(cx - 9, top + 8, 19, 11, GHOST[1])
    for i in range(5):
        x = cx - 9 + i * 4
        c.ellipse(x + 2, top + 19 + (i + bob) % 2, 2, 2, GHOST[1])
    c.ellipse(cx - 3, top + 5, 4, 3, GHOST[2])
    for ex in (cx - 6, cx - 1):
        if eyes == "open":
            c.rect(ex, top + 7, 2, 4, OUT)
        else:
            c.line(ex - 1, top + 7, ex + 2, top + 10, OUT)
            c.line(ex + 2, top + 7, ex - 1, top + 10, OUT)
    c.rect(cx - 5, top + 13, 3, 2, OUT)  # mouth
    img = c.outlined(OUT)
    if flash:
        img = img.map(lambda p: (255, 255, 255, p[3]))
    return img


def draw_head(pal, size, eyes="open", hit=None, spikes=False):
    """A square stone face; `hit` squashes it against that side ("left", "right", "top", "bottom")."""
    n = 32
    c = Canvas(n, n)
    x0 = y0 = (n - size) // 2
    w = h = size
    if hit == "left":
        w -= 3
    elif hit == "right":
        x0 += 3
        w -= 3
    elif hit == "top":
        h -= 3
    elif hit == "bottom":
        y0 += 3
        h -= 3
    if spikes:
        for i in range(0, size, 4):
            for (sx, sy, dx, dy) in ((x0 + i + 1, y0 - 1, 0, -1), (x0 + i + 1, y0 + h, 0, 1),
                                     (x0 - 1, y0 + i + 1, -1, 0), (x0 + w, y0 + i + 1, 1, 0)):
                for k in range(4):
                    px, py = sx + dx * k, sy + dy * k
                    if dx == 0:
                        c.hline(px - (1 - k // 2), px + (1 - k // 2), py, STONE[3] if k < 3 else STONE[2])
                    else:
                        c.vline(px, py - (1 - k // 2), py + (1 - k // 2), STONE[3] if k < 3 else STONE[2])
    c.rect(x0, y0, w, h, pal[1])
    c.hline(x0, x0 + w - 1, y0, pal[2])
    c.vline(x0, y0, y0 + h - 1, pal[2])
    c.hline(x0, x0 + w - 1, y0 + h - 1, pal[0])
    c.vline(x0 + w - 1, y0, y0 + h - 1, pal[0])
    for bx, by in ((x0 + 2, y0 + 2), (x0 + w - 4, y0 + 2), (x0 + 2, y0 + h - 4), (x0 + w - 4, y0 + h - 4)):
        c.rect(bx, by, 2, 2, pal[0])  # rivets
    cx, cy = x0 + w // 2, y0 + h // 2
    for ex in (cx - 5, cx + 2):
        if eyes == "open":
            c.rect(ex, cy - 4, 4, 4, WHITE)
            c.rect(ex + 1, cy - 3, 2, 2, OUT)
        else:
            c.hline(ex, ex + 3, cy - 2, OUT)
    c.hline(cx - 4, cx + 3, cy + 4, OUT)
    return c.outlined(OUT)


def draw_block(shine=0):
    c = Canvas(32, 16)
    c.rect(0, 1, 32, 14, WOOD[1])
    c.hline(0, 31, 1, WOOD[3])
    c.hline(0, 31, 14, WOOD[0])
    for x in (7, 15, 23):
        c.vline(x, 2, 13, WOOD[0])
    c.rect(2, 4, 3, 3, STONE[2])
    c.rect(27, 4, 3, 3, STONE[2])
    if shine:
        c.hline(2 + shine, 6 + shine, 2, WHITE)
    return c.outlined(OUT)


def make_patrol_enemies():
    out = os.path.join(SPRITES, "enemies")
    # Snail: pivot at the feet, like the mushroom.
    sheet = Sheet(32, 32, 8)
    idle = [sheet.add("idle_%d" % i, draw_snail(bob=(0, 0, 1, 1)[i % 4], eyes="blink" if i == 3 else "open"))
            for i in range(6)]
    run = [sheet.add("run_%d" % i, draw_snail(stretch=(0, 1, 2, 1)[i % 4], bob=(0, 1, 0, 1)[i % 4]))
           for i in range(8)]
    hit = [sheet.add("hit_%d" % i, draw_snail(flash=i in (0, 2), eyes="hurt", squash=0.1 * (i % 2))) for i in range(5)]
    death = []
    for i in range(6):
        img = draw_snail(eyes="hurt", squash=0.15)
        death.append(sheet.add("death_%d" % i, img.faded(1 - i / 6) if i >= 2 else img))
    sheet.clip("idle", idle, 8, True)
    sheet.clip("run", run, 12, True)
    sheet.clip("hit", hit, 20, False)
    sheet.clip("death", death, 12, False)
    sheet.save(os.path.join(out, "snail.png"), pivot=(0.5, 0.0))
    shell = Sheet(32, 32, 1)
    shell.add("shell_0", draw_empty_shell())
    shell.save(os.path.join(out, "snail_shell_empty.png"), pivot=(0.5, 0.0))
    # Blue bird: pivot at its middle, it flies.
    sheet = Sheet(32, 32, 8)
    fly = [sheet.add("fly_%d" % i, draw_bird(wing=(-1, -0.4, 0.3, 1, 0.3, -0.4)[i])) for i in range(6)]
    hit = [sheet.add("hit_%d" % i, draw_bird(wing=0, flash=i in (0, 2), eyes="hurt")) for i in range(5)]
    death = []
    for i in range(6):
        img = draw_bird(wing=1, eyes="hurt", tilt=i)
        death.append(sheet.add("death_%d" % i, img.faded(1 - i / 6) if i >= 2 else img))
    sheet.clip("fly", fly, 14, True)
    sheet.clip("hit", hit, 20, False)
    sheet.clip("death", death, 12, False)
    sheet.save(os.path.join(out, "blue_bird.png"), pivot=(0.5, 0.5))
    # Ghost: pivot at its middle; it fades out and in.
    sheet = Sheet(32, 32, 8)
    idle = [sheet.add("idle_%d" % i, draw_ghost(bob=(0, 1, 1, 0)[i % 4])) for i in range(8)]
    gone = [sheet.add("desappear_%d" % i, draw_ghost().faded(1 - (i + 1) / 6)) for i in range(6)]
    back = [sheet.add("appear_%d" % i, draw_ghost().faded((i + 1) / 6)) for i in range(6)]
    hit = [sheet.add("hit_%d" % i, draw_ghost(flash=i in (0, 2), eyes="hurt")) for i in range(5)]
    death = []
    for i in range(6):
        img = draw_ghost(eyes="hurt", bob=i)
        death.append(sheet.add("death_%d" % i, img.faded(1 - i / 6) if i >= 2 else img))
    sheet.clip("idle", idle, 10, True)
    sheet.clip("desappear", gone, 12, False)
    sheet.clip("appear", back, 12, False)
    sheet.clip("hit", hit, 20, False)
    sheet.clip("death", death, 12, False)
    sheet.save(os.path.join(out, "ghost.png"), pivot=(0.5, 0.5))


PIG = [(176, 92, 108, 255), (232, 146, 156, 255), (252, 198, 200, 255)]
RADISH = [(140, 26, 70, 255), (206, 52, 104, 255), (246, 120, 160, 255)]


def flashed(img, flash):
    return img.map(lambda p: (255, 255, 255, p[3])) if flash else img


def draw_live_shell(spin=0, squash_x=0.0, squash_y=0.0, flash=False, eyes=True):
    """The snail's shell on the ground, facing left: it slides with its spiral turning (`spin` 0..3) and peeks
    out with two eyes while it lies still."""
    c = Canvas(32, 32)
    rx, ry = 8 * (1 - squash_x), 8 * (1 - squash_y)
    cy = 31 - ry
    c.ellipse(16, cy, rx, ry, SNAIL_SHELL[1])
    ox, oy = ((-1, -1), (1, -1), (1, 1), (-1, 1))[spin % 4]
    c.ellipse(16 + ox, cy + oy, rx * 0.6, ry * 0.6, SNAIL_SHELL[2])
    c.ellipse(16 + 2 * ox, cy + 2 * oy, rx * 0.3, ry * 0.3, SNAIL_SHELL[0])
    if eyes:
        for ex in (9, 12):
            c.rect(ex, int(cy) - 1, 2, 2, OUT)
    return flashed(c.outlined(OUT), flash)


def draw_pig(step=0, bob=0, flash=False, eyes="open", angry=False):
    """A round pink pig facing left on four short legs; `angry` reddens it and knits its brows."""
    c = Canvas(32, 32)
    ground = 31
    pal = [mix(p, RED[1], 0.35) for p in PIG] if angry else PIG
    for lx, lift in ((9, max(0, step)), (13, max(0, -step)), (19, max(0, step)), (23, max(0, -step))):
        c.rect(lx, ground - 3 - lift, 3, 3, pal[0])
    cy = ground - 10 - bob
    c.ellipse(16, cy, 11, 8, pal[1])
    c.ellipse(14, cy - 3, 6, 3, pal[2])
    c.ellipse(5, cy + 1, 3, 2.5, pal[2])  # snout
    c.set(4, cy + 1, OUT)
    c.set(6, cy + 1, OUT)
    c.rect(12, cy - 9, 3, 3, pal[0])  # ears
    c.rect(19, cy - 9, 3, 3, pal[0])
    ex, ey = 9, cy - 3
    if eyes == "open":
        c.rect(ex, ey, 2, 2, OUT)
        if angry:
            c.line(ex - 1, ey - 3, ex + 2, ey - 1, OUT)
    else:
        c.line(ex - 1, ey - 1, ex + 1, ey + 1, OUT)
        c.line(ex + 1, ey - 1, ex - 1, ey + 1, OUT)
    return flashed(c.outlined(OUT), flash)


def draw_radish(leaves=0, legs=False, step=0, flash=False, eyes="open", squash=0.0):
    """A red radish facing left with a tuft of leaves; floating it beats its leaves (`leaves` -1..1), grounded it
    stands on two small legs."""
    c = Canvas(32, 32)
    ground = 31
    k = 1 - squash
    bottom = ground - (4 if legs else 6)
    ry = 7 * k
    cy = bottom - ry
    if legs:
        for lx, lift in ((13, max(0, step)), (18, max(0, -step))):
            c.rect(lx, ground - 4 - lift, 2, 4 - (1 if lift else 0), OUT)
    c.ellipse(16, cy, 8, ry, RADISH[1])
    c.ellipse(14, cy - 2 * k, 4, 3 * k, RADISH[2])
    c.vline(16, int(bottom), int(bottom) + 1, RADISH[0])  # root tip
    top = int(cy - ry)
    for dx, lean in ((-3, -2), (0, 0), (3, 2)):
        tip = lean + int(3 * leaves) * (1 if dx else 0)
        c.line(16 + dx, top, 16 + dx + tip, top - 6, LEAF[1])
        c.ellipse(16 + dx + tip, top - 6, 2, 1.5, LEAF[2])
    ex = 11
    ey = int(cy) - 1
    if eyes == "open":
        c.rect(ex, ey, 2, 2, OUT)
        c.rect(ex + 4, ey, 2, 2, OUT)
    else:
        for x in (ex, ex + 4):
            c.line(x - 1, ey - 1, x + 1, ey + 1, OUT)
            c.line(x + 1, ey - 1, x - 1, ey + 1, OUT)
    return flashed(c.outlined(OUT), flash)


def fading(frames_of, n=6, start=2):
    return [(img.faded(1 - i / n) if i >= start else img) for i, img in enumerate(frames_of)]


def make_shell_pig_radish():
    out = os.path.join(SPRITES, "enemies")
    # The live shell: pivot at the feet, like the snail.
    sheet = Sheet(32, 32, 8)
    idle = [sheet.add("idle_%d" % i, draw_live_shell(eyes=i != 3)) for i in range(4)]
    slide = [sheet.add("slide_%d" % i, draw_live_shell(spin=i, eyes=False)) for i in range(4)]
    wall = [sheet.add("wall_hit_%d" % i, draw_live_shell(squash_x=(0.25, 0.15, 0.05, 0)[i], eyes=False))
            for i in range(4)]
    hit = [sheet.add("hit_%d" % i, draw_live_shell(flash=i in (0, 2), eyes=False)) for i in range(5)]
    top = fading([draw_live_shell(squash_y=min(0.5, 0.12 * (i + 1)), eyes=False) for i in range(6)])
    top = [sheet.add("top_hit_%d" % i, img) for i, img in enumerate(top)]
    sheet.clip("idle", idle, 6, True)
    sheet.clip("slide", slide, 16, True)
    sheet.clip("wall_hit", wall, 20, False)
    sheet.clip("hit", hit, 20, False)
    sheet.clip("top_hit", top, 12, False)
    sheet.save(os.path.join(out, "snail_shell.png"), pivot=(0.5, 0.0))
    # The pig: pivot at the feet.
    sheet = Sheet(32, 32, 8)
    idle = [sheet.add("idle_%d" % i, draw_pig(bob=(0, 0, 1, 1)[i % 4], eyes="open")) for i in range(6)]
    walk = [sheet.add("walk_%d" % i, draw_pig(step=(-1, 0, 1, 0)[i % 4], bob=i % 2)) for i in range(8)]
    run = [sheet.add("run_%d" % i, draw_pig(step=(-1, 1)[i % 2], bob=(i + 1) % 2, angry=True)) for i in range(6)]
    hit = [sheet.add("hit_%d" % i, draw_pig(flash=i in (0, 2), eyes="hurt", angry=True)) for i in range(5)]
    death = [sheet.add("death_%d" % i, img) for i, img in enumerate(fading([draw_pig(eyes="hurt", angry=True)] * 6))]
    sheet.clip("idle", idle, 8, True)
    sheet.clip("walk", walk, 10, True)
    sheet.clip("run", run, 16, True)
    sheet.clip("hit", hit, 20, False)
    sheet.clip("death", death, 12, False)
    sheet.save(os.path.join(out, "angry_pig.png"), pivot=(0.5, 0.0))
    # The radish: pivot at the feet (floating, its feet are where it hangs).
    sheet = Sheet(32, 32, 8)
    idle1 = [sheet.add("idle1_%d" % i, draw_radish(leaves=(-1, 0, 1, 0)[i % 4])) for i in range(8)]
    idle2 = [sheet.add("idle2_%d" % i, draw_radish(legs=True, squash=(0, 0.05)[i % 2])) for i in range(6)]
    run = [sheet.add("run_%d" % i, draw_radish(legs=True, step=(-1, 1)[i % 2])) for i in range(6)]
    hit = [sheet.add("hit_%d" % i, draw_radish(legs=True, flash=i in (0, 2), eyes="hurt")) for i in range(5)]
    death = fading([draw_radish(legs=True, eyes="hurt", squash=min(0.4, 0.08 * (i + 1))) for i in range(6)])
    death = [sheet.add("death_%d" % i, img) for i, img in enumerate(death)]
    sheet.clip("idle1", idle1, 14, True)
    sheet.clip("idle2", idle2, 8, True)
    sheet.clip("run", run, 14, True)
    sheet.clip("hit", hit, 20, False)
    sheet.clip("death", death, 12, False)
    sheet.save(os.path.join(out, "radish.png"), pivot=(0.5, 0.0))


def make_trap_heads():
    out = os.path.join(SPRITES, "traps")
    os.makedirs(out, exist_ok=True)
    for name, pal, size, spikes in (("rock_head", HEAD_GREY, 30, False), ("spike_head", HEAD_SPIKE, 22, True)):
        sheet = Sheet(32, 32, 8)
        idle = [sheet.add("idle_0", draw_head(pal, size, spikes=spikes))]
        blink = [sheet.add("blink_%d" % i, draw_head(pal, size, eyes="shut" if i in (1, 2) else "open", spikes=spikes))
                 for i in range(4)]
        sheet.clip("idle", idle, 1, True)
        sheet.clip("blink", blink, 12, False)
        for side in ("left", "right", "top", "bottom"):
            frames = [sheet.add("hit_%s_%d" % (side, i), draw_head(pal, size, eyes="shut", hit=side if i < 2 else None,
                                                                    spikes=spikes)) for i in range(4)]
            sheet.clip("hit_" + side, frames, 14, False)
        sheet.save(os.path.join(out, name + ".png"), pivot=(0.5, 0.5))
    sheet = Sheet(32, 16, 4)
    frames = [sheet.add("block_%d" % i, draw_block(shine=i * 6)) for i in range(4)]
    sheet.clip("idle", frames, 6, True)
    sheet.save(os.path.join(out, "waypoint_block.png"), pivot=(0.5, 0.5))


# ------------------------------------------------------------------------------ saws, spikes, fire, launchers

FLAME = [(170, 40, 40, 255), (236, 96, 40, 255), (252, 170, 60, 255), (255, 236, 150, 255)]
SPRING = [(70, 74, 96, 255), (150, 156, 180, 255), (214, 220, 236, 255)]
PORTAL = [(60, 40, 120, 255), (110, 70, 200, 255), (170, 130, 246, 255), (228, 210, 255, 255)]


def draw_saw(turn):
    """A steel blade with eight teeth, turned by `turn` eighths of a tooth."""
    c = Canvas(32, 32)
    cx = cy = 15.5
    for y in range(32):
        for x in range(32):
            dx, dy = x - cx, y - cy
            r = math.hypot(dx, dy)
            a = (math.atan2(dy, dx) / (2 * math.pi) * 8 + turn / 4.0) % 1.0
            edge = 11.5 + 3.5 * (1 - a)  # each tooth rises along the turn and drops at its tip
            if r <= edge:
                shade = STONE[3] if r < 4 else STONE[2] if (dx - dy) < 0 else STONE[1]
                c.set(x, y, shade)
    c.circle(15, 15, 3, STONE[0])
    c.circle(15, 15, 1, STONE[3])
    return c.outlined(OUT)


def draw_spikes():
    """A one-tile strip of three steel spikes on a plate, each lit on its left face."""
    c = Canvas(16, 16)
    for i in range(3):
        cx = 2 + i * 5 + 0.5
        for y in range(5, 13):
            half = (y - 4) * 2.5 / 8
            for x in range(16):
                if abs(x + 0.5 - cx - 0.5) <= half:
                    c.set(x, y, STONE[3] if x + 0.5 <= cx + 0.5 else STONE[1])
    c.rect(0, 13, 16, 3, STONE[1])
    c.hline(0, 15, 13, STONE[2])
    return c.outlined(OUT)


def draw_spiked_ball():
    c = Canvas(32, 32)
    for k in range(8):
        a = k * math.pi / 4
        for r in range(9, 15):
            x, y = int(round(15.5 + math.cos(a) * r)), int(round(15.5 + math.sin(a) * r))
            c.set(x, y, STONE[3] if r < 13 else STONE[2])
            if r < 12:
                c.set(x + 1, y, STONE[3])
    c.circle(15, 15, 9, STONE[1])
    c.circle(13, 13, 4, STONE[2])
    c.circle(12, 12, 1, WHITE)
    return c.outlined(OUT)


def draw_chain_link():
    c = Canvas(8, 8)
    c.ellipse(3, 3, 2, 3, STONE[2])
    c.ellipse(3, 3, 1, 2, CLEAR)
    c.set(3, 3, CLEAR)
    return c.outlined(OUT)


def draw_fire(height, flicker, lit):
    """A metal vent (the bottom tile) and a flame `height` pixels tall above it (0: none)."""
    c = Canvas(16, 32)
    c.rect(0, 26, 16, 6, STONE[1])
    c.hline(0, 15, 26, STONE[2])
    for x in (3, 7, 11):
        c.rect(x, 28, 2, 2, STONE[0])
    if lit:
        c.rect(2, 25, 12, 1, FLAME[1])
    rng = random.Random(flicker)
    for layer, pal in ((0, FLAME[0]), (1, FLAME[1]), (2, FLAME[2]), (3, FLAME[3])):
        h = height - layer * 3
        if h <= 0:
            continue
        half = 7 - layer * 2
        for y in range(h):
            w = max(1, int(half * (1 - (y / h) ** 1.5)) + rng.randrange(-1, 2))
            cx = 8 + (rng.randrange(-1, 2) if y > h // 2 else 0)
            c.hline(cx - w, cx + w - 1, 25 - y, pal)
    return c.outlined(OUT)


def draw_trampoline(squash):
    """A spring pad: `squash` pixels pressed (negative: stretched up)."""
    c = Canvas(32, 32)
    c.rect(3, 28, 26, 4, WOOD[1])
    c.hline(3, 28, 28, WOOD[3])
    top = 20 + squash
    for y in range(top + 2, 28):
        if (y - top) % 3 == 0:
            c.hline(8, 23, y, SPRING[2])
        elif (y - top) % 3 == 1:
            c.hline(9, 22, y, SPRING[1])
    c.vline(8, top + 2, 27, SPRING[0])
    c.vline(23, top + 2, 27, SPRING[0])
    c.rect(2, top, 28, 3, RED[1])
    c.hline(2, 29, top, RED[2])
    return c.outlined(OUT)


def draw_boost_arrow(bob, burst=0):
    """A glowing arrow pointing up; `burst` fades it out as it bursts."""
    c = Canvas(16, 16)
    y0 = 3 + bob
    for k in range(5):
        c.hline(7 - k, 8 + k, y0 + k, GOLD[3] if k < 2 else GOLD[2])
    c.rect(6, y0 + 5, 4, 6, GOLD[1])
    c.vline(6, y0 + 5, y0 + 10, GOLD[2])
    c = c.outlined(OUT)
    if burst:
        c = c.faded(max(0.0, 1.0 - burst / 4.0))
    return c


def draw_portal(phase):
    """A swirling oval gate; `phase` turns the swirl."""
    c = Canvas(32, 32)
    for y in range(32):
        for x in range(32):
            dx, dy = (x - 15.5) / 11.0, (y - 15.5) / 15.0
            r = math.hypot(dx, dy)
            if r > 1.0:
                continue
            a = math.atan2(dy, dx)
            band = int((a / (2 * math.pi) * 3 + r * 2.5 + phase / 6.0) * 2) % 3
            c.set(x, y, PORTAL[3] if r < 0.25 else PORTAL[band])
    return c.outlined(OUT)


def make_traps_and_launchers():
    out = os.path.join(SPRITES, "traps")
    os.makedirs(out, exist_ok=True)
    sheet = Sheet(32, 32, 4)
    off = sheet.add("saw_off", draw_saw(0))
    spin = [off] + [sheet.add("saw_on_%d" % i, draw_saw(i)) for i in range(1, 4)]
    sheet.clip("off", [off], 1, True)
    sheet.clip("on", spin, 20, True)
    sheet.save(os.path.join(out, "saw.png"), pivot=(0.5, 0.5))

    sheet = Sheet(16, 16, 1)
    sheet.clip("idle", [sheet.add("spikes_0", draw_spikes())], 1, True)
    sheet.save(os.path.join(out, "spikes.png"), pivot=(0.5, 0.5))

    sheet = Sheet(32, 32, 1)
    sheet.clip("idle", [sheet.add("ball_0", draw_spiked_ball())], 1, True)
    sheet.save(os.path.join(out, "spiked_ball.png"), pivot=(0.5, 0.5))
    sheet = Sheet(8, 8, 1)
    sheet.clip("idle", [sheet.add("link_0", draw_chain_link())], 1, True)
    sheet.save(os.path.join(out, "chain_link.png"), pivot=(0.5, 0.5))

    # The vent's pivot is the top of its plate: placed on the ground, the plate sinks into it and the flame rises
    # from the surface the hero walks on.
    sheet = Sheet(16, 32, 8)
    sheet.clip("off", [sheet.add("fire_off", draw_fire(0, 0, False))], 1, True)
    sheet.clip("hit", [sheet.add("fire_hit_%d" % i, draw_fire(3 + 4 * i, i, True)) for i in range(4)], 12, False)
    sheet.clip("on", [sheet.add("fire_on_%d" % i, draw_fire(17 + (i % 3), 10 + i, True)) for i in range(12)], 10,
               False)
    sheet.save(os.path.join(out, "fire.png"), pivot=(0.5, 6 / 32))

    sheet = Sheet(32, 32, 8)
    idle = sheet.add("trampoline_idle", draw_trampoline(0))
    squashes = [2, 4, 5, -3, -5, -3, -1, 0]
    jump = [sheet.add("trampoline_jump_%d" % i, draw_trampoline(d)) for i, d in enumerate(squashes)]
    sheet.clip("idle", [idle], 1, True)
    sheet.clip("jump", jump, 20, False)
    sheet.save(os.path.join(out, "trampoline.png"), pivot=(0.5, 0.0))

    sheet = Sheet(16, 16, 8)
    sheet.clip("idle", [sheet.add("arrow_idle_%d" % i, draw_boost_arrow(b)) for i, b in enumerate((0, 1, 1, 0))],
               6, True)
    sheet.clip("hit", [sheet.add("arrow_hit_%d" % i, draw_boost_arrow(-i, i)) for i in range(4)], 16, False)
    sheet.save(os.path.join(out, "boost_arrow.png"), pivot=(0.5, 0.5))

    sheet = Sheet(32, 32, 6)
    sheet.clip("idle", [sheet.add("portal_%d" % i, draw_portal(i)) for i in range(6)], 10, True)
    sheet.save(os.path.join(out, "portal.png"), pivot=(0.5, 0.5))
PLANT_LEAF = [(34, 96, 48, 255), (64, 150, 70, 255), (132, 206, 104, 255)]
PLANT_POT = [(120, 62, 40, 255), (176, 96, 58, 255), (214, 140, 90, 255)]
BEE_BODY = [(170, 120, 20, 255), (240, 190, 40, 255), (255, 232, 120, 255)]
BEE_WING = (220, 236, 255, 170)
TRUNK_BARK = [(86, 54, 34, 255), (132, 86, 52, 255), (176, 124, 80, 255)]
TRUNK_LEAF = [(46, 110, 50, 255), (86, 164, 70, 255)]


def draw_plant(open_mouth=0.0, sway=0, flash=False, eyes="open", squash=0.0):
    """A plant in a pot facing left, its round head ending in a snout it spits seeds from; `open_mouth` 0..1
    puffs the snout, `sway` tips the head, `squash` shrinks it into the pot."""
    c = Canvas(32, 32)
    ground = 31
    # The pot.
    c.rect(10, ground - 6, 12, 7, PLANT_POT[1])
    c.rect(9, ground - 7, 14, 2, PLANT_POT[2])
    c.vline(21, ground - 5, ground, PLANT_POT[0])
    k = 1 - squash
    # Stem and two leaves.
    top = ground - 7 - round(6 * k)
    c.vline(16, top, ground - 7, PLANT_LEAF[0])
    c.vline(17, top, ground - 7, PLANT_LEAF[1])
    c.ellipse(21, ground - 9, 4, 1.6, PLANT_LEAF[1])
    c.ellipse(11, ground - 10, 3.5, 1.4, PLANT_LEAF[2])
    # The head and its snout, pointing left.
    hx, hy = 17 + sway, top - round(5 * k)
    r = 6 * k + 1
    c.ellipse(hx, hy, r, r * 0.9, PLANT_LEAF[1])
    c.ellipse(hx - 1, hy - 2, r * 0.5, r * 0.4, PLANT_LEAF[2])
    sy = round(hy)
    mouth = 1.6 + 1.4 * open_mouth
    c.rect(round(hx - r - 4), sy - 1, 5, 3, PLANT_LEAF[1])
    c.ellipse(hx - r - 4, sy + 0.5, 1.2, mouth, PLANT_LEAF[2])
    c.ellipse(hx - r - 4, sy + 0.5, 0.6, mouth * 0.6, OUT)
    ex, ey = round(hx - 2), sy - 2
    if eyes == "open":
        c.rect(ex, ey, 2, 2, OUT)
        c.set(ex, ey, WHITE)
    elif eyes == "blink":
        c.hline(ex - 1, ex + 1, ey + 1, OUT)
    else:
        c.line(ex - 1, ey - 1, ex + 1, ey + 1, OUT)
        c.line(ex + 1, ey - 1, ex - 1, ey + 1, OUT)
    img = c.outlined(OUT)
    if flash:
        img = img.map(lambda p: (255, 255, 255, p[3]))
    return img


def draw_bee(wing=0, flash=False, eyes="open", sting=0, tilt=0):
    """A round bee facing left, wings beating (`wing` -1 up .. 1 down), its sting pushed down by `sting`."""
    c = Canvas(32, 32)
    cx, cy = 16, 15 + tilt
    # The sting under the tail.
    c.line(cx + 3, cy + 6, cx + 3, cy + 8 + sting, OUT)
    c.ellipse(cx, cy, 8, 6.5, BEE_BODY[1])
    for bx in (cx - 1, cx + 4):
        c.rect(bx, cy - 6, 2, 13, OUT)
    c.ellipse(cx - 4, cy - 2, 2.5, 2, BEE_BODY[2])
    # Wings over the back, see-through.
    wy = cy - 8 + 3 * wing
    c.ellipse(cx + 1, wy, 4, 2.5, BEE_WING)
    c.ellipse(cx + 5, wy + 1, 3, 2, BEE_WING)
    ex, ey = cx - 6, cy - 2
    if eyes == "open":
        c.rect(ex, ey, 2, 2, OUT)
        c.set(ex, ey, WHITE)
    elif eyes == "blink":
        c.hline(ex - 1, ex + 1, ey + 1, OUT)
    else:
        c.line(ex - 1, ey - 1, ex + 1, ey + 1, OUT)
        c.line(ex + 1, ey - 1, ex - 1, ey + 1, OUT)
    c.line(cx - 6, cy - 6, cx - 8, cy - 9, OUT)  # feeler
    img = c.outlined(OUT)
    if flash:
        img = img.map(lambda p: (255, 255, 255, p[3]))
    return img


def draw_trunk(step=0, bob=0, flash=False, eyes="open", spit=0.0, squash=0.0):
    """A walking tree stump facing left, a knot-hole mouth on its face that it fires bark from; `spit` 0..1 opens
    it, `step` swings its root feet."""
    c = Canvas(32, 32)
    ground = 31
    k = 1 - squash
    for fx, lift in ((11 - 2 * step, max(0, step)), (20 + 2 * step, max(0, -step))):
        c.ellipse(fx, ground - 1 - lift, 3, 1.5, TRUNK_BARK[0])
    h = round(18 * k)
    top = ground - 2 - h - bob
    c.rect(9, top, 15, h + 1, TRUNK_BARK[1])
    c.vline(9, top, top + h, TRUNK_BARK[2])
    c.vline(23, top, top + h, TRUNK_BARK[0])
    for gx in (13, 18, 21):
        c.vline(gx, top + 3, top + h - 2, TRUNK_BARK[0])
    # Rings on the cut top and a sprout.
    c.ellipse(16, top, 7.5, 1.8, TRUNK_BARK[2])
    c.ellipse(16, top, 4, 1, TRUNK_BARK[1])
    c.ellipse(20, top - 3, 2.5, 1.3, TRUNK_LEAF[1])
    c.vline(19, top - 2, top, TRUNK_LEAF[0])
    ey = top + max(2, h // 3)
    for ex in (11, 15):
        if eyes == "open":
            c.rect(ex, ey, 2, 3, OUT)
            c.set(ex, ey, WHITE)
        elif eyes == "blink":
            c.hline(ex - 1, ex + 1, ey + 1, OUT)
        else:
            c.line(ex - 1, ey, ex + 1, ey + 2, OUT)
            c.line(ex + 1, ey, ex - 1, ey + 2, OUT)
    my = ey + 5
    c.ellipse(9, my, 1.5 + 1.5 * spit, 1.5 + spit, OUT)
    img = c.outlined(OUT)
    if flash:
        img = img.map(lambda p: (255, 255, 255, p[3]))
    return img


def draw_seed():
    c = Canvas(16, 16)
    c.ellipse(8, 8, 3, 2.5, PLANT_LEAF[1])
    c.ellipse(7, 7, 1.2, 1, PLANT_LEAF[2])
    return c.outlined(OUT)


def draw_stinger():
    c = Canvas(16, 16)
    c.rect(7, 4, 2, 6, BEE_BODY[0])
    c.line(7, 10, 8, 13, OUT)
    c.line(8, 10, 8, 13, OUT)
    c.set(7, 4, BEE_BODY[2])
    return c.outlined(OUT)


def draw_bark_chip():
    """A chip of bark flying right (the side its template flies unturned)."""
    c = Canvas(16, 16)
    c.rect(4, 7, 6, 3, TRUNK_BARK[1])
    c.line(10, 7, 12, 8, TRUNK_BARK[1])
    c.line(10, 9, 12, 8, TRUNK_BARK[0])
    c.hline(4, 9, 7, TRUNK_BARK[2])
    return c.outlined(OUT)


def make_shooters():
    out = os.path.join(SPRITES, "enemies")
    # Plant, trunk and bee: pivot in the middle, so the sight ray runs at the height of the hero's body.
    sheet = Sheet(32, 32, 8)
    idle = [sheet.add("idle_%d" % i, draw_plant(sway=(0, 0, 1, 1, 0, 0, -1, -1)[i], eyes="blink" if i == 5 else "open"))
            for i in range(8)]
    attack = [sheet.add("attack_%d" % i, draw_plant(open_mouth=(0.3, 1, 1, 0.5, 0)[i], sway=(-1, -2, -1, 0, 0)[i]))
              for i in range(5)]
    hit = [sheet.add("hit_%d" % i, draw_plant(flash=i in (0, 2), eyes="hurt", squash=0.1 * (i % 2))) for i in range(5)]
    death = []
    for i in range(6):
        img = draw_plant(eyes="hurt", squash=min(0.8, 0.2 + 0.12 * i))
        death.append(sheet.add("death_%d" % i, img.faded(1 - i / 6) if i >= 2 else img))
    sheet.clip("idle", idle, 10, True)
    sheet.clip("attack", attack, 16, False)
    sheet.clip("hit", hit, 20, False)
    sheet.clip("death", death, 12, False)
    sheet.save(os.path.join(out, "plant.png"), pivot=(0.5, 0.5))
    sheet = Sheet(32, 32, 8)
    fly = [sheet.add("fly_%d" % i, draw_bee(wing=(-1, 0, 1, 0)[i % 4], tilt=(0, 0, 1, 1, 0, 0)[i])) for i in range(6)]
    attack = [sheet.add("attack_%d" % i, draw_bee(wing=(-1, 0, 1, 0)[i % 4], sting=(1, 3, 3, 1)[i])) for i in range(4)]
    hit = [sheet.add("hit_%d" % i, draw_bee(flash=i in (0, 2), eyes="hurt")) for i in range(5)]
    death = []
    for i in range(6):
        img = draw_bee(wing=1, eyes="hurt", tilt=i)
        death.append(sheet.add("death_%d" % i, img.faded(1 - i / 6) if i >= 2 else img))
    sheet.clip("fly", fly, 20, True)
    sheet.clip("attack", attack, 16, False)
    sheet.clip("hit", hit, 20, False)
    sheet.clip("death", death, 12, False)
    sheet.save(os.path.join(out, "bee.png"), pivot=(0.5, 0.5))
    sheet = Sheet(32, 32, 8)
    idle = [sheet.add("idle_%d" % i, draw_trunk(bob=(0, 0, 1, 1)[i % 4], eyes="blink" if i == 3 else "open"))
            for i in range(6)]
    run = [sheet.add("run_%d" % i, draw_trunk(bob=(0, 1, 1, 0)[i % 4], step=(-1, 0, 1, 0)[i % 4])) for i in range(8)]
    attack = [sheet.add("attack_%d" % i, draw_trunk(spit=(0.4, 1, 1, 0.3)[i], bob=(0, 0, 1, 0)[i])) for i in range(4)]
    hit = [sheet.add("hit_%d" % i, draw_trunk(flash=i in (0, 2), eyes="hurt", squash=0.08 * (i % 2)))
           for i in range(5)]
    death = []
    for i in range(6):
        img = draw_trunk(eyes="hurt", squash=min(0.6, 0.15 * i))
        death.append(sheet.add("death_%d" % i, img.faded(1 - i / 6) if i >= 3 else img))
    sheet.clip("idle", idle, 8, True)
    sheet.clip("run", run, 14, True)
    sheet.clip("attack", attack, 16, False)
    sheet.clip("hit", hit, 20, False)
    sheet.clip("death", death, 12, False)
    sheet.save(os.path.join(out, "trunk.png"), pivot=(0.5, 0.5))
    sheet = Sheet(16, 16, 4)
    sheet.add("seed", draw_seed())
    sheet.add("stinger", draw_stinger())
    sheet.add("bark_chip", draw_bark_chip())
    sheet.save(os.path.join(out, "projectiles.png"), pivot=(0.5, 0.5))
# ------------------------------------------------------------------------------------------- platforms

def draw_plate(w, h, pal, rivets=True):
    """A metal or stone plate w x h, lit from above, with rivets near its ends."""
    c = Canvas(w, h)
    c.rect(0, 0, w, h, pal[1])
    c.hline(0, w - 1, 0, pal[2])
    c.hline(0, w - 1, h - 1, pal[0])
    if rivets:
        for x in (2, w - 3):
            c.set(x, h // 2, pal[2])
    return c.outlined(OUT)


def draw_crumble(crack=0):
    """A brown earth slab with cracks that spread as it creaks."""
    c = Canvas(32, 8)
    c.rect(0, 0, 32, 8, DIRT[2])
    c.hline(0, 31, 0, GRASS[2])
    c.hline(0, 31, 7, DIRT[0])
    for x, y in ((6, 2), (7, 3), (7, 4), (8, 5), (19, 2), (20, 3), (21, 4), (20, 5), (27, 3), (26, 4))[:6 + crack * 2]:
        c.set(x, y, DIRT[0])
    return c.outlined(OUT)


def draw_cloud(puff=0):
    c = Canvas(32, 10)
    for cx, cy, r in ((7, 5, 4), (15, 4 - puff, 5), (24, 5, 4)):
        c.circle(cx, cy, r, GHOST[1])
    c.rect(4, 5, 24, 4, GHOST[1])
    c.hline(5, 26, 9, GHOST[0])
    c.hline(10, 20, 1 - puff if puff else 0, GHOST[2])
    return c.outlined(OUT)


def draw_propeller(blade=0):
    """A plate carried by a propeller below it: the blades turn through four frames."""
    c = Canvas(32, 14)
    c.blit(draw_plate(30, 6, STONE), 1, 0)
    c.rect(15, 7, 2, 3, STONE[0])
    half = (9, 5, 1, 5)[blade]
    c.hline(16 - half, 15 + half, 10, RED[1])
    c.hline(16 - half, 15 + half, 11, RED[0])
    return c


def draw_plank():
    c = Canvas(48, 6)
    c.rect(0, 0, 48, 5, WOOD[2])
    c.hline(0, 47, 0, WOOD[3])
    c.hline(0, 47, 4, WOOD[0])
    for x in (11, 23, 35):
        c.vline(x, 1, 3, WOOD[1])
    for x in (3, 44):
        c.vline(x, 5, 5, WOOD[0])
    return c.outlined(OUT)


def make_platforms():
    out = os.path.join(SPRITES, "platforms")
    os.makedirs(out, exist_ok=True)
    sheet = Sheet(48, 8, 1)
    sheet.add("shuttle_0", draw_plate(48, 8, STONE))
    sheet.save(os.path.join(out, "shuttle.png"), pivot=(0.5, 0.5))
    sheet = Sheet(32, 8, 1)
    sheet.add("slab_0", draw_plate(32, 8, HEAD_GREY, rivets=False))
    sheet.save(os.path.join(out, "slab.png"), pivot=(0.5, 0.5))
    sheet = Sheet(48, 6, 1)
    sheet.add("plank_0", draw_plank())
    sheet.save(os.path.join(out, "plank.png"), pivot=(0.5, 0.5))
    sheet = Sheet(32, 8, 3)
    frames = [sheet.add("crumble_%d" % i, draw_crumble(i)) for i in range(3)]
    sheet.clip("idle", frames, 4, True)
    sheet.save(os.path.join(out, "crumble.png"), pivot=(0.5, 0.5))
    sheet = Sheet(32, 10, 2)
    frames = [sheet.add("cloud_%d" % i, draw_cloud(i)) for i in range(2)]
    sheet.clip("idle", frames, 3, True)
    sheet.save(os.path.join(out, "cloud.png"), pivot=(0.5, 0.5))
    sheet = Sheet(32, 14, 4)
    frames = [sheet.add("propeller_%d" % i, draw_propeller(i)) for i in range(4)]
    sheet.clip("idle", frames, 16, True)
    sheet.save(os.path.join(out, "propeller.png"), pivot=(0.5, 0.79))


def draw_crate(kind, squash=0):
    """A 16 px crate; `squash` pixels pressed flat and widened by the hit. Kinds: plain, banded, gilded."""
    c = Canvas(16, 16)
    top, h = 1 + squash, 15 - squash
    wide = 1 if squash > 1 else 0
    x0, w = 1 - wide, 14 + 2 * wide
    body = {"one": WOOD, "two": WOOD, "three": SAND}[kind]
    c.rect(x0, top, w, h, body[1])
    c.hline(x0, x0 + w - 1, top, body[3])
    c.hline(x0, x0 + w - 1, top + h - 1, body[0])
    c.vline(x0, top, top + h - 1, body[2])
    c.vline(x0 + w - 1, top, top + h - 1, body[0])
    inner_top, inner_bottom = top + 2, top + h - 3
    if kind == "one":
        # a cross brace on the planks
        c.line(x0 + 2, inner_top, x0 + w - 3, inner_bottom, body[0])
        c.line(x0 + 2, inner_bottom, x0 + w - 3, inner_top, body[0])
    elif kind == "two":
        # two iron bands: the crate you bounce on
        for y in (inner_top, inner_bottom):
            c.hline(x0 + 1, x0 + w - 2, y, STONE[2])
        c.rect(x0 + w // 2 - 1, inner_top + 2, 2, max(1, inner_bottom - inner_top - 3), STONE[1])
    else:
        # gilded corners and a star mark
        for cx, cy in ((x0 + 1, top + 1), (x0 + w - 2, top + 1), (x0 + 1, top + h - 2), (x0 + w - 2, top + h - 2)):
            c.set(cx, cy, GOLD[2])
        mid_y = top + h // 2
        c.hline(x0 + w // 2 - 2, x0 + w // 2 + 1, mid_y, GOLD[2])
        c.vline(x0 + w // 2 - 1, mid_y - 2, mid_y + 1, GOLD[2])
        c.vline(x0 + w // 2, mid_y - 2, mid_y + 1, GOLD[3])
    return c.outlined(OUT)


def draw_brick(squash=0):
    """A 16 px brick block; `squash` pixels jolted by a hit."""
    c = Canvas(16, 16)
    top = 0 + squash
    c.rect(0, top, 16, 16 - top, RED[0])
    for row, y in enumerate(range(top, 16, 4)):
        c.hline(0, 15, y, mix(RED[0], OUT, 0.5) if y else RED[0])
        for x in range(0, 16):
            if y + 1 < 16:
                c.set(x, y + 1, RED[2] if (x + row * 4) % 8 else mix(RED[0], OUT, 0.5))
            for yy in (y + 2, y + 3):
                if yy < 16:
                    c.set(x, yy, RED[1] if (x + row * 4) % 8 else mix(RED[0], OUT, 0.5))
    return c


def make_boxes():
    out = os.path.join(SPRITES, "boxes")
    os.makedirs(out, exist_ok=True)
    for kind in ("one", "two", "three"):
        sheet = Sheet(16, 16, 4)
        idle = sheet.add("box_%s_idle" % kind, draw_crate(kind))
        hit = [sheet.add("box_%s_hit_%d" % (kind, i), draw_crate(kind, d)) for i, d in enumerate((2, 3, 1))]
        sheet.clip("idle", [idle], 1, True)
        sheet.clip("hit", hit + [idle], 16, False)
        sheet.save(os.path.join(out, "box_%s.png" % kind), pivot=(0.5, 0.5))
    sheet = Sheet(16, 16, 4)
    idle = sheet.add("brick_idle", draw_brick())
    sheet.clip("idle", [idle], 1, True)
    sheet.clip("hit", [sheet.add("brick_hit_%d" % i, draw_brick(d)) for i, d in enumerate((2, 1))] + [idle], 16, False)
    sheet.save(os.path.join(out, "brick.png"), pivot=(0.5, 0.5))

# -------------------------------------------------------------------------------------------------- power-ups

def make_power_ups():
    """The five timed power-up pickups (also the item bar's icons) and the looks they give the hero: the shield's
    bubble and the super glow."""
    out = os.path.join(SPRITES, "items")
    steel = [(40, 70, 130, 255), (70, 120, 200, 255), (130, 180, 240, 255), (220, 240, 255, 255)]

    def shield():
        c = Canvas(16, 16)
        for y in range(2, 15):  # a heater shield: straight top, sides curving to a point
            half = 6 if y < 8 else max(0, 6 - (y - 7))
            c.hline(8 - half, 7 + half, y, steel[1])
        for y in range(3, 13):
            half = 4 if y < 8 else max(0, 4 - (y - 7))
            c.hline(8 - half, 7 + half, y, steel[2])
        c.vline(7, 3, 12, GOLD[2])  # a golden cross
        c.vline(8, 3, 12, GOLD[1])
        c.hline(4, 11, 6, GOLD[2])
        c.set(4, 4, steel[3])
        c.set(5, 3, steel[3])
        return c.outlined(OUT)

    def speed():
        c = Canvas(16, 16)
        bolt = [(9, 1), (8, 2), (7, 3), (6, 4), (5, 5), (4, 6), (4, 7), (7, 7), (6, 8), (5, 9), (4, 10), (3, 11),
                (2, 12), (2, 13)]
        for x, y in bolt:  # a lightning bolt, thick
            c.rect(x, y, 3, 1, GOLD[2])
        for x, y in ((10, 2), (9, 3), (8, 4), (7, 5), (6, 6), (9, 7), (8, 8), (7, 9), (6, 10), (5, 11)):
            c.set(x, y, GOLD[1])
        c.rect(4, 7, 6, 1, GOLD[3])
        for y, x0 in ((4, 12), (8, 12), (12, 10)):  # speed streaks behind it
            c.hline(x0, 15, y, WHITE)
        return c.outlined(OUT)

    def super_():
        c = Canvas(16, 16)
        for a in range(8):  # a burst of rays round a hot core
            ang = a * math.pi / 4 + math.pi / 8
            c.line(7.5, 7.5, 7.5 + 7 * math.cos(ang), 7.5 + 7 * math.sin(ang), RED[1])
        c.circle(7.5, 7.5, 4.6, RED[1])
        c.circle(7.5, 7.5, 3.4, (250, 150, 60, 255))
        c.circle(7.5, 7.5, 2.0, GOLD[3])
        c.set(6, 6, WHITE)
        return c.outlined(OUT)

    def feather():
        c = Canvas(16, 16)
        ax, ay, bx, by = 2.0, 14.0, 13.5, 1.5  # the quill, from its bare end up to the tip
        lx, ly = bx - ax, by - ay
        length = math.hypot(lx, ly)
        for y in range(16):
            for x in range(16):
                px, py = x + 0.5 - ax, y + 0.5 - ay
                t = (px * lx + py * ly) / (length * length)
                side = (px * ly - py * lx) / length  # signed distance from the quill
                if 0.18 < t < 1.0 and abs(side) < 3.4 * math.sin(math.pi * (t - 0.18) / 0.82) ** 0.7:
                    c.set(x, y, WHITE if side < 0 else ICE[2])
        c.line(ax, ay, bx, by, STONE[1])
        for t in (0.45, 0.7):  # two notches in the vane
            c.set(ax + lx * t + 2, ay + ly * t + 2, ICE[1])
        return c.outlined(OUT)

    def magnet():
        c = Canvas(16, 16)
        c.circle(7.5, 6.5, 6, RED[1])  # a horseshoe magnet, open downwards
        c.circle(7.5, 6.5, 2.6, CLEAR)
        c.rect(3, 6, 9, 4, CLEAR)
        c.rect(2, 6, 3, 6, RED[1])
        c.rect(11, 6, 3, 6, RED[1])
        c.rect(2, 11, 3, 3, STONE[3])  # the bare steel tips
        c.rect(11, 11, 3, 3, STONE[3])
        c.vline(3, 2, 9, RED[2])
        c.set(5, 1, RED[2])
        return c.outlined(OUT)

    def bubble():
        c = Canvas(32, 32)
        for y in range(32):
            for x in range(32):
                d = math.hypot(x + 0.5 - 16, y + 0.5 - 16) / 15
                if d <= 1:  # see-through inside, a brighter rim
                    a = 40 if d < 0.8 else 70 + int(140 * (d - 0.8) / 0.2)
                    c.set(x, y, (150, 220, 255, min(a, 210)))
        for x, y in ((8, 8), (9, 7), (10, 6), (7, 9), (7, 10)):  # a glint up left
            c.set(x, y, (255, 255, 255, 230))
        return c

    def glow():
        c = Canvas(32, 32)
        for y in range(32):
            for x in range(32):
                d = math.hypot(x + 0.5 - 16, y + 0.5 - 16) / 15.5
                if d <= 1:  # a warm aura, strongest in a ring
                    a = int(150 * max(0.0, 1 - abs(d - 0.72) / 0.3))
                    if a > 0:
                        c.set(x, y, (255, 170, 60, a))
        for a in range(6):  # sparks on the ring
            ang = a * math.pi / 3
            c.set(16 + 13 * math.cos(ang), 16 + 13 * math.sin(ang), (255, 240, 160, 255))
        return c

    icons = Sheet(16, 16, 5)
    for name, draw in (("shield", shield), ("speed", speed), ("super", super_), ("feather", feather),
                       ("magnet", magnet)):
        icons.add(name, draw())
    icons.save(os.path.join(out, "power_ups.png"))
    looks = Sheet(32, 32, 2)
    looks.add("shield_bubble", bubble())
    looks.add("super_glow", glow())
    looks.save(os.path.join(out, "power_up_looks.png"))


def main():
    make_terrain()
    make_backgrounds()
    make_heroes()
    make_effects()
    make_markers()
    make_icons()
    make_enemies()
    make_counter_icons()
    make_ui_frames()
    make_end_panel_art()
    make_pickups()
    make_power_ups()
    make_patrol_enemies()
    make_trap_heads()
    make_traps_and_launchers()
    make_boxes()
    make_shooters()
    from art_ground_enemies import make_ground_enemies
    make_ground_enemies()
    make_platforms()
    make_shell_pig_radish()
    from art_lootbox import make_lootbox_art
    make_lootbox_art()


if __name__ == "__main__":
    main()
