"""The lootbox view's art, for tools/gen_art.py: each tier's chest idling and opening (with the animation
controllers that play them), and one reward picture per lootbox item kind."""
import json
import math
import os

from pixel import Canvas, Sheet, CLEAR  # noqa: F401

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
UI = os.path.join(ROOT, "content", "sprites", "ui")
ANIMATIONS = os.path.join(ROOT, "content", "animations")

OUT = (38, 26, 44, 255)
WHITE = (255, 255, 255, 255)
WOOD = [(88, 50, 38, 255), (142, 86, 52, 255), (192, 126, 70, 255), (228, 172, 104, 255)]
GOLD = [(150, 92, 30, 255), (222, 156, 44, 255), (250, 210, 80, 255), (255, 244, 176, 255)]
ICE = [(58, 108, 172, 255), (108, 168, 222, 255), (168, 218, 246, 255), (236, 250, 255, 255)]
RED = [(132, 34, 52, 255), (202, 58, 66, 255), (240, 104, 96, 255)]
GREEN = [(30, 98, 50, 255), (62, 160, 70, 255), (140, 220, 110, 255)]
STONE = [(58, 60, 82, 255), (92, 96, 122, 255), (134, 140, 162, 255), (184, 190, 206, 255)]
PURPLE = [(76, 40, 130, 255), (128, 80, 200, 255), (190, 150, 246, 255)]

TIERS = [  # name, metal ramp dark to light
    ("Bronze", [(92, 52, 30, 255), (150, 90, 48, 255), (198, 130, 72, 255), (232, 176, 116, 255)]),
    ("Silver", [(88, 94, 112, 255), (146, 154, 172, 255), (198, 204, 218, 255), (240, 244, 250, 255)]),
    ("Gold", GOLD),
    ("Platinum", [(70, 110, 120, 255), (120, 176, 184, 255), (176, 226, 226, 255), (236, 255, 252, 255)]),
    ("Diamond", ICE),
]

CHEST = 48  # chest frame size in sprite pixels
IDLE_FRAMES = 6
OPEN_FRAMES = 8


def sparkle(c, x, y, size, col=WHITE):
    for i in range(-size, size + 1):
        c.set(x + i, y, col)
        c.set(x, y + i, col)


def chest_body(c, ramp, dx, dy):
    """The box below the lid line: planks, metal corners and band in the tier's colour, the lock plate."""
    x0, y0 = 8 + dx, 24 + dy
    c.rect(x0, y0, 32, 18, WOOD[1])
    for y in range(y0 + 4, y0 + 17, 4):
        c.hline(x0 + 2, x0 + 29, y, WOOD[0])
    c.hline(x0, x0 + 31, y0 + 1, WOOD[2])
    for x in (x0, x0 + 1, x0 + 30, x0 + 31):
        c.vline(x, y0, y0 + 17, ramp[1])
    c.vline(x0, y0, y0 + 17, ramp[2])
    c.rect(x0, y0 + 15, 32, 3, ramp[0])
    c.hline(x0, x0 + 31, y0 + 15, ramp[1])


def closed_lid(c, ramp, dx, dy, lift=0):
    x0, y0 = 8 + dx, 13 + dy - lift
    c.rect(x0, y0 + 2, 32, 10, WOOD[2])
    c.rect(x0 + 2, y0, 28, 2, WOOD[2])  # the rounded top
    c.hline(x0 + 2, x0 + 29, y0, WOOD[3])
    c.hline(x0 + 1, x0 + 30, y0 + 1, WOOD[3])
    for x in (x0, x0 + 1, x0 + 30, x0 + 31):
        c.vline(x, y0 + 2, y0 + 11, ramp[1])
    c.rect(x0, y0 + 9, 32, 3, ramp[1])  # the band along the lid's edge
    c.hline(x0, x0 + 31, y0 + 9, ramp[2])
    c.rect(x0 + 13, y0 + 7, 6, 8, ramp[2])  # the lock plate over the seam
    c.rect(x0 + 14, y0 + 8, 4, 2, ramp[3])
    c.rect(x0 + 15, y0 + 11, 2, 3, OUT)


def open_lid(c, ramp, dx, dy, glow):
    """The lid thrown back behind the box, the inside lit by what lies in it."""
    x0, y0 = 8 + dx, 24 + dy
    c.rect(x0 + 1, y0 - 12, 30, 11, WOOD[0])  # the lid's inner face, seen from the front
    c.rect(x0 + 1, y0 - 13, 30, 2, ramp[1])
    c.hline(x0 + 1, x0 + 30, y0 - 13, ramp[2])
    for x in (x0 + 1, x0 + 30):
        c.vline(x, y0 - 13, y0 - 2, ramp[1])
    c.rect(x0 + 2, y0 - 2, 28, 3, GOLD[3] if glow else GOLD[2])  # the glowing opening
    c.hline(x0 + 4, x0 + 27, y0 - 1, WHITE)


def rays(c, cx, cy, length, n, col):
    for a in range(n):
        ang = math.pi + (a + 0.5) * math.pi / n
        c.line(cx, cy, cx + length * math.cos(ang), cy + length * math.sin(ang), col)


def chest_frames(ramp):
    idle = []
    bobs = [0, 0, -1, -1, -1, 0]
    for i in range(IDLE_FRAMES):
        c = Canvas(CHEST, CHEST)
        dy = bobs[i]
        chest_body(c, ramp, 0, dy)
        closed_lid(c, ramp, 0, dy)
        c = c.outlined(OUT)
        if i in (2, 3):  # a glint runs over the lock
            sparkle(c, 26 + (i - 2) * 5, 18 + dy, 2 if i == 2 else 1, ramp[3])
        idle.append(c)
    opening = []
    shakes = [-1, 1, -1, 1]
    for i in range(OPEN_FRAMES):
        c = Canvas(CHEST, CHEST)
        if i < 4:  # it shakes, the lid jumping a little higher each time
            chest_body(c, ramp, shakes[i], 0)
            closed_lid(c, ramp, shakes[i], 0, lift=i // 2)
            c = c.outlined(OUT)
        else:
            chest_body(c, ramp, 0, 0)
            open_lid(c, ramp, 0, 0, i >= 5)
            c = c.outlined(OUT)
            if i >= 5:  # light pours out of the opening over the lid
                rays(c, 24, 23, 14 + 4 * (i - 5), 7, (255, 240, 160, 170 if i < 7 else 130))
            if i >= 6:
                sparkle(c, 12, 8 + (i - 6), 1, GOLD[3])
                sparkle(c, 37, 6 + (i - 6), 2, WHITE)
        opening.append(c)
    return idle, opening


# ---------------------------------------------------------------------------------------- reward pictures

ITEM = 24


def coins():
    c = Canvas(ITEM, ITEM)
    for i, (x, y) in enumerate(((4, 15), (10, 11), (4, 11), (12, 16), (7, 7))):  # a heap of coins
        c.ellipse(x + 5, y + 3, 5, 3.2, GOLD[0])
        c.ellipse(x + 5, y + 2.4, 5, 3, GOLD[2])
        c.ellipse(x + 5, y + 2.4, 3, 1.6, GOLD[1])
        c.set(x + 3, y + 1, GOLD[3])
    return c.outlined(OUT)


def diamonds():
    c = Canvas(ITEM, ITEM)
    for y in range(4, 21):  # a cut gem: a crown over a point
        if y < 9:
            half = 5 + (y - 4)
        else:
            half = max(0, 10 - int((y - 9) * 10 / 11))
        for x in range(12 - half, 12 + half):
            facet = (x - 12) // 3
            col = [ICE[0], ICE[1], ICE[2], ICE[3]][(facet + (0 if y < 9 else 1)) % 4]
            c.set(x, y, col)
    c.hline(4, 19, 8, ICE[3])
    c.set(8, 5, WHITE)
    c.set(9, 5, WHITE)
    return c.outlined(OUT)


def hearts():
    c = Canvas(ITEM, ITEM)
    c.circle(8, 9, 5, RED[1])
    c.circle(16, 9, 5, RED[1])
    for y in range(9, 22):
        half = max(0, round(10.5 - (y - 9) * 10.5 / 12))
        c.hline(12 - half, 11 + half, y, RED[1])
    c.circle(7.5, 8, 2, RED[2])
    c.set(6, 7, WHITE)
    for y in range(12, 19):  # the shaded right side
        c.set(11 + max(0, round(10.5 - (y - 9) * 10.5 / 12)), y, RED[0])
    return c.outlined(OUT)


def arrows():
    c = Canvas(ITEM, ITEM)
    for k in (-3, 0, 3):  # three arrows side by side in a bundle, tied in the middle
        x0, y0, x1, y1 = 4 + k, 19 + k, 17 + k, 6 + k
        c.line(x0, y0, x1, y1, WOOD[2])
        c.rect(x1, y1 - 1, 2, 2, STONE[3])  # the head
        c.set(x1 + 2, y1 - 2, STONE[3])
        c.set(x1 - 1, y1 - 1, STONE[2])
        c.set(x1 + 1, y1 + 1, STONE[2])
        for d in (1, 2):  # the fletching
            c.set(x0 - d, y0 - d + 1, GREEN[2])
            c.set(x0 + d - 1, y0 + d, GREEN[1])
    c.line(7, 8, 14, 15, RED[1])  # the cord round the bundle
    c.line(8, 8, 15, 15, RED[2])
    return c.outlined(OUT)


def coin_gravity():
    c = Canvas(ITEM, ITEM)
    for x, y in ((5, 3), (14, 6), (9, 11)):  # coins pulled down into a pile
        c.ellipse(x + 2.5, y + 2.5, 2.6, 2.6, GOLD[2])
        c.set(x + 2, y + 2, GOLD[3])
        c.vline(x + 2, y - 2, y - 1, ICE[2])
    c.ellipse(12, 20, 9, 2.6, GOLD[1])
    c.ellipse(12, 19, 7, 1.8, GOLD[2])
    for x in (4, 20):  # the pull, as two down arrows
        c.vline(x, 9, 14, PURPLE[2])
        c.hline(x - 1, x + 1, 13, PURPLE[2])
    return c.outlined(OUT)


def feather():
    c = Canvas(ITEM, ITEM)
    ax, ay, bx, by = 4.0, 21.0, 20.0, 3.0
    lx, ly = bx - ax, by - ay
    length = math.hypot(lx, ly)
    for y in range(ITEM):
        for x in range(ITEM):
            px, py = x + 0.5 - ax, y + 0.5 - ay
            t = (px * lx + py * ly) / (length * length)
            side = (px * ly - py * lx) / length
            if 0.15 < t < 1.0 and abs(side) < 5.0 * math.sin(math.pi * (t - 0.15) / 0.85) ** 0.7:
                c.set(x, y, WHITE if side < 0 else ICE[2])
    c.line(ax, ay, bx, by, STONE[1])
    return c.outlined(OUT)


def freeze():
    c = Canvas(ITEM, ITEM)
    for a in range(6):  # a six-armed snowflake with twigs
        ang = a * math.pi / 3
        ex, ey = 12 + 9 * math.cos(ang), 12 + 9 * math.sin(ang)
        c.line(12, 12, ex, ey, ICE[2])
        mx, my = 12 + 5.5 * math.cos(ang), 12 + 5.5 * math.sin(ang)
        for s in (-1, 1):
            c.line(mx, my, mx + 3 * math.cos(ang + s * 0.9), my + 3 * math.sin(ang + s * 0.9), ICE[1])
    c.circle(12, 12, 2, ICE[3])
    return c.outlined(OUT)


def magnet():
    c = Canvas(ITEM, ITEM)
    c.circle(12, 10, 9, RED[1])
    c.circle(12, 10, 4, CLEAR)
    c.rect(3, 10, 19, 12, CLEAR)
    c.rect(3, 10, 5, 8, RED[1])
    c.rect(16, 10, 5, 8, RED[1])
    c.rect(3, 17, 5, 4, STONE[3])
    c.rect(16, 17, 5, 4, STONE[3])
    c.vline(5, 4, 14, RED[2])
    return c.outlined(OUT)


def shield():
    c = Canvas(ITEM, ITEM)
    for y in range(3, 22):
        half = 9 if y < 13 else max(0, 9 - (y - 12))
        c.hline(12 - half, 11 + half, y, STONE[2])
        c.hline(12 - max(0, half - 2), 11 + max(0, half - 2), y, STONE[3] if y < 5 else ICE[1])
    c.rect(11, 5, 2, 14, GOLD[2])
    c.rect(6, 9, 12, 2, GOLD[2])
    return c.outlined(OUT)


def fill_polygon(c, pts, col):
    for y in range(c.h):
        for x in range(c.w):
            px, py = x + 0.5, y + 0.5
            inside = False
            for i in range(len(pts)):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
                if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
                    inside = not inside
            if inside:
                c.set(x, y, col)


def speed():
    c = Canvas(ITEM, ITEM)
    fill_polygon(c, [(12, 1), (4, 13), (10, 13), (7, 23), (18, 9), (12, 9), (17, 1)], GOLD[2])  # a lightning bolt
    c.line(12, 2, 6, 12, GOLD[3])
    for y, x0 in ((5, 18), (12, 19), (17, 15)):  # speed streaks behind it
        c.hline(x0, 23, y, WHITE)
    return c.outlined(OUT)


def plus_time():
    c = Canvas(ITEM, ITEM)
    c.circle(11, 13, 9, STONE[3])
    c.circle(11, 13, 7.4, WHITE)
    c.vline(11, 8, 13, OUT)
    c.hline(11, 15, 13, OUT)
    c.rect(9, 2, 5, 2, RED[1])
    c.rect(17, 1, 6, 2, GREEN[1])  # a plus: time added
    c.rect(19, -1, 2, 6, GREEN[1])
    return c.outlined(OUT)


def super_():
    c = Canvas(ITEM, ITEM)
    pts = []
    for k in range(10):  # a five-pointed star with a hot core
        r = 11 if k % 2 == 0 else 4.6
        ang = -math.pi / 2 + k * math.pi / 5
        pts.append((12 + r * math.cos(ang), 12.5 + r * math.sin(ang)))
    fill_polygon(c, pts, RED[1])
    c.circle(12, 12.5, 4.2, GOLD[2])
    c.set(11, 11, WHITE)
    return c.outlined(OUT)


# In LootboxItemType order: COINS, DIAMONDS, HEARTS, GREEN_ARROW, COIN_GRAVITY, FEATHER, FREEZE, MAGNET, SHIELD,
# SPEED, TIME, SUPER.
ITEM_ART = [("coins", coins), ("diamonds", diamonds), ("hearts", hearts), ("green_arrow", arrows),
            ("coin_gravity", coin_gravity), ("feather", feather), ("freeze", freeze), ("magnet", magnet),
            ("shield", shield), ("speed", speed), ("time", plus_time), ("super", super_)]


def slot_glow():
    c = Canvas(ITEM, ITEM)
    for y in range(ITEM):
        for x in range(ITEM):
            d = math.hypot(x + 0.5 - 12, y + 0.5 - 12) / 12
            if d <= 1:
                c.set(x, y, (255, 226, 120, int(150 * (1 - d) ** 1.5)))
    return c


def controller(tier):
    sheet = "sprites/ui/lootbox.json#"
    return {
        "parameters": {"open": "trigger"},
        "defaultState": "LootboxIdleAnimation",
        "states": [
            {"name": "LootboxIdleAnimation", "clip": sheet + tier.lower() + "_idle",
             "transitions": [{"to": "LootboxOpenAnimation", "conditions": [{"param": "open", "mode": "if"}]}]},
            {"name": "LootboxOpenAnimation", "clip": sheet + tier.lower() + "_open",
             "events": [{"frame": OPEN_FRAMES - 1, "method": "OpenItems"}]},
        ],
    }


def make_lootbox_art():
    chests = Sheet(CHEST, CHEST, OPEN_FRAMES + IDLE_FRAMES)
    for tier, ramp in TIERS:
        idle, opening = chest_frames(ramp)
        key = tier.lower()
        names = [chests.add("%s_idle_%d" % (key, i), c) for i, c in enumerate(idle)]
        chests.clip(key + "_idle", names, 6, True)
        names = [chests.add("%s_open_%d" % (key, i), c) for i, c in enumerate(opening)]
        chests.clip(key + "_open", names, 10, False)
    chests.save(os.path.join(UI, "lootbox.png"))
    items = Sheet(ITEM, ITEM, 7)
    for name, draw in ITEM_ART:
        items.add(name, draw())
    items.add("glow", slot_glow())
    items.save(os.path.join(UI, "lootbox_items.png"))
    for tier, _ in TIERS:
        with open(os.path.join(ANIMATIONS, "Lootbox%s.controller.json" % tier), "w") as f:
            json.dump(controller(tier), f, indent=1)
            f.write("\n")
