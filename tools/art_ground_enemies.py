"""Sheets of the rock, duck, turtle, chicken and rino: 32x32 frames, facing left, pivot at the feet (the chicken
and the rino half a unit above them, where they look for the hero).

Called by gen_art.py; deterministic like the rest of it.
"""
import math
import os

from pixel import Canvas, Sheet, mix  # noqa: E402
from gen_art import OUT, WHITE, GOLD, RED, SPRITES  # noqa: E402

ROCK = [(70, 66, 80, 255), (112, 106, 120, 255), (156, 150, 160, 255), (196, 192, 198, 255)]
DUCK = [(196, 150, 40, 255), (240, 204, 72, 255), (252, 236, 150, 255)]
BEAK = [(196, 96, 30, 255), (240, 142, 50, 255)]
SHELL = [(40, 92, 52, 255), (70, 140, 70, 255), (122, 186, 96, 255)]
SKIN = [(120, 150, 80, 255), (170, 196, 110, 255)]
SPIKE = [(190, 190, 200, 255), (236, 236, 244, 255)]
FEATHER = [(196, 186, 176, 255), (236, 230, 222, 255), (255, 252, 246, 255)]
HIDE = [(84, 88, 104, 255), (132, 138, 156, 255), (178, 184, 198, 255)]
HORN = [(206, 196, 170, 255), (244, 236, 214, 255)]


def flashed(img, flash):
    return img.map(lambda p: (255, 255, 255, p[3])) if flash else img


def eye(c, x, y, kind):
    if kind == "open":
        c.rect(x, y, 2, 2, OUT)
        c.set(x, y, WHITE)
    elif kind == "hurt":
        c.line(x - 1, y - 1, x + 1, y + 1, OUT)
        c.line(x + 1, y - 1, x - 1, y + 1, OUT)
    elif kind == "angry":
        c.rect(x, y, 2, 2, OUT)
        c.line(x - 1, y - 2, x + 2, y - 1, OUT)
    else:
        c.hline(x - 1, x + 1, y + 1, OUT)


# ------------------------------------------------------------------------------------------------ rock

ROCK_SIZES = {"big": 11, "mid": 7, "small": 4.5}


def draw_rock(r, roll=0, squash=0.0, eyes="open", cracks=0, flash=False):
    """A boulder with a face, rolling (`roll` turns its speckles), on the frame's bottom row."""
    c = Canvas(32, 32)
    ry = r * (1 - squash)
    cx, cy = 16, 31 - ry
    c.ellipse(cx, cy, r, ry, ROCK[1])
    c.ellipse(cx - r * 0.3, cy - ry * 0.3, r * 0.55, ry * 0.5, ROCK[2])
    c.ellipse(cx - r * 0.4, cy - ry * 0.45, r * 0.2, ry * 0.18, ROCK[3])
    for k in range(3):
        a = roll * math.pi / 4 + k * 2.1
        sx, sy = cx + math.cos(a) * r * 0.6, cy + math.sin(a) * ry * 0.6
        c.set(int(sx), int(sy), ROCK[0])
    for k in range(cracks):
        x0 = cx - r * 0.2 + k * r * 0.4
        c.line(int(x0), int(cy - ry * 0.8), int(x0 + 2), int(cy), ROCK[0])
    ex, ey = int(cx - r * 0.55), int(cy - ry * 0.2)
    eye(c, ex, ey, eyes)
    if r > 6:
        eye(c, ex + 4, ey, eyes)
    return flashed(c.outlined(OUT), flash)


def make_rocks(out):
    for size, r in ROCK_SIZES.items():
        sheet = Sheet(32, 32, 8)
        idle = [sheet.add("idle_%d" % i, draw_rock(r, eyes="blink" if i == 3 else "open")) for i in range(4)]
        run = [sheet.add("run_%d" % i, draw_rock(r, roll=i, squash=0.04 * (i % 2))) for i in range(8)]
        # The hit: flashes, cracks open and crumbles away; its last frame calls Die.
        hit = []
        for i in range(6):
            img = draw_rock(r, squash=0.1 + 0.05 * i, eyes="hurt", cracks=min(3, i + 1), flash=i in (0, 2))
            hit.append(sheet.add("hit_%d" % i, img.faded(1 - (i - 2) / 4) if i >= 3 else img))
        sheet.clip("idle", idle, 6, True)
        sheet.clip("run", run, 14, True)
        sheet.clip("hit", hit, 14, False)
        sheet.save(os.path.join(out, "rock_%s.png" % size), pivot=(0.5, 0.0))


# ------------------------------------------------------------------------------------------------ duck

def draw_duck(crouch=0, lift=0, wing=0, eyes="open", flash=False, tilt=0):
    """A round duck facing left; `crouch` squats before a hop, `wing` raises its wing (0..2)."""
    c = Canvas(32, 32)
    ground = 31 - lift
    body_ry = 6 - crouch
    cy = ground - 2 - body_ry + tilt
    for fx in (13, 19):
        c.rect(fx - 2, ground - 1, 4, 2, BEAK[0])
    c.ellipse(16, cy, 9, body_ry, DUCK[1])
    c.ellipse(18, cy + 1, 5, max(2, body_ry - 3), DUCK[2])
    c.ellipse(21, cy - wing, 4, 3, DUCK[0])  # wing
    hy = cy - body_ry - 2 + crouch
    c.ellipse(10, hy, 5, 4.5, DUCK[1])
    c.rect(3, hy, 4, 2, BEAK[1])
    c.hline(3, 6, hy + 2, BEAK[0])
    c.rect(22, cy - 3, 4, 2, DUCK[1])  # tail
    eye(c, 8, hy - 2, eyes)
    return flashed(c.outlined(OUT), flash)


def make_duck(out):
    sheet = Sheet(32, 32, 8)
    idle = [sheet.add("idle_%d" % i, draw_duck(crouch=(0, 0, 1, 0)[i], eyes="blink" if i == 3 else "open"))
            for i in range(4)]
    # The hop: two crouching frames, the leap (where Jump is called), then up in the air with the wings out.
    jump = [sheet.add("jump_%d" % i, draw_duck(crouch=(1, 2, 0, 0, 0, 0)[i], lift=(0, 0, 2, 4, 4, 2)[i],
                                               wing=(0, 0, 2, 2, 1, 0)[i])) for i in range(6)]
    hit = [sheet.add("hit_%d" % i, draw_duck(eyes="hurt", flash=i in (0, 2), crouch=i % 2)) for i in range(5)]
    death = []
    for i in range(6):
        img = draw_duck(eyes="hurt", tilt=i, wing=2)
        death.append(sheet.add("death_%d" % i, img.faded(1 - i / 6) if i >= 2 else img))
    sheet.clip("idle", idle, 8, True)
    sheet.clip("jump", jump, 12, False)
    sheet.clip("hit", hit, 20, False)
    sheet.clip("death", death, 12, False)
    sheet.save(os.path.join(out, "duck.png"), pivot=(0.5, 0.0))


# ---------------------------------------------------------------------------------------------- turtle

def draw_turtle(spikes=1.0, eyes="open", flash=False, squash=0.0, head=1.0):
    """A turtle facing left; `spikes` 0 (in) .. 1 (out) grows the spikes on its shell."""
    c = Canvas(32, 32)
    ground = 31
    k = 1 - squash
    for fx in (10, 21):
        c.rect(fx - 2, ground - 2, 4, 3, SKIN[0])
    top = ground - 2 - round(9 * k)
    c.ellipse(16, ground - 2, 10, (ground - 2 - top), SHELL[1])
    c.rect(5, ground - 3, 23, 2, SHELL[0])
    c.ellipse(13, top + 3, 4, 2, SHELL[2])
    hx = 5 - round(2 * head)
    c.ellipse(hx, ground - 5, 3.5, 3, SKIN[1])
    eye(c, hx - 2, ground - 7, eyes)
    if spikes > 0:
        n = max(1, round(4 * spikes))
        for sx in (9, 14, 19, 24):
            base = top + 2 + abs(sx - 16) // 3
            c.line(sx - 1, base, sx, base - n, SPIKE[1])
            c.line(sx + 1, base, sx, base - n, SPIKE[0])
    return flashed(c.outlined(OUT), flash)


def make_turtle(out):
    sheet = Sheet(32, 32, 8)
    # Idle1: spikes out; Idle2: spikes in (the head tucked a little); the two changes between them.
    out_idle = [sheet.add("idle1_%d" % i, draw_turtle(spikes=1, eyes="blink" if i == 3 else "open")) for i in range(4)]
    going_in = [sheet.add("spikes_in_%d" % i, draw_turtle(spikes=1 - (i + 1) / 4, head=1 - (i + 1) / 8))
                for i in range(4)]
    in_idle = [sheet.add("idle2_%d" % i, draw_turtle(spikes=0, head=0.5, eyes="blink" if i == 3 else "open"))
               for i in range(4)]
    coming_out = [sheet.add("spikes_out_%d" % i, draw_turtle(spikes=(i + 1) / 4, head=0.5 + (i + 1) / 8))
                  for i in range(4)]
    hit_out = [sheet.add("hit_out_%d" % i, draw_turtle(spikes=1, eyes="hurt", flash=i in (0, 2))) for i in range(5)]
    hit_in = [sheet.add("hit_in_%d" % i, draw_turtle(spikes=0, head=0.5, eyes="hurt", flash=i in (0, 2)))
              for i in range(5)]
    death = []
    for i in range(6):
        img = draw_turtle(spikes=0, eyes="hurt", squash=min(0.5, 0.1 * i), head=0.3)
        death.append(sheet.add("death_%d" % i, img.faded(1 - i / 6) if i >= 2 else img))
    sheet.clip("idle1", out_idle, 8, True)
    sheet.clip("spikes_in", going_in, 12, False)
    sheet.clip("idle2", in_idle, 8, True)
    sheet.clip("spikes_out", coming_out, 12, False)
    sheet.clip("hit_out", hit_out, 20, False)
    sheet.clip("hit_in", hit_in, 20, False)
    sheet.clip("death", death, 12, False)
    sheet.save(os.path.join(out, "turtle.png"), pivot=(0.5, 0.0))


# --------------------------------------------------------------------------------------------- chicken

def draw_chicken(step=0, bob=0, eyes="open", flash=False, lean=0, tilt=0):
    """A white chicken facing left with a red comb; `step` swings its legs (-1, 0, 1)."""
    c = Canvas(32, 32)
    ground = 31
    for fx, lift in ((14 - 2 * step, max(0, step)), (18 + 2 * step, max(0, -step))):
        c.vline(fx, ground - 4 - lift, ground - lift, BEAK[0])
        c.hline(fx - 2, fx + 1, ground - lift, BEAK[0])
    cy = ground - 10 - bob + tilt
    c.ellipse(17, cy, 8, 6, FEATHER[1])
    c.ellipse(19, cy + 1, 4, 3, FEATHER[0])
    c.rect(23, cy - 6, 3, 5, FEATHER[1])  # tail
    hx = 11 - lean
    c.ellipse(hx, cy - 7, 4, 4, FEATHER[2])
    c.rect(hx - 1, cy - 13, 3, 3, RED[1])  # comb
    c.set(hx + 2, cy - 12, RED[1])
    c.rect(hx - 6, cy - 7, 3, 2, GOLD[2])  # beak
    c.rect(hx - 4, cy - 5, 2, 2, RED[0])   # wattle
    eye(c, hx - 2, cy - 9, eyes)
    return flashed(c.outlined(OUT), flash)


def make_chicken(out):
    sheet = Sheet(32, 32, 8)
    idle = [sheet.add("idle_%d" % i, draw_chicken(bob=(0, 0, 1, 1)[i % 4], eyes="blink" if i == 5 else "open"))
            for i in range(6)]
    run = [sheet.add("run_%d" % i, draw_chicken(step=(-1, 0, 1, 0)[i % 4], bob=(0, 1, 0, 1)[i % 4], lean=2,
                                                eyes="angry")) for i in range(8)]
    hit = [sheet.add("hit_%d" % i, draw_chicken(eyes="hurt", flash=i in (0, 2))) for i in range(5)]
    death = []
    for i in range(6):
        img = draw_chicken(eyes="hurt", tilt=i)
        death.append(sheet.add("death_%d" % i, img.faded(1 - i / 6) if i >= 2 else img))
    sheet.clip("idle", idle, 8, True)
    sheet.clip("run", run, 16, True)
    sheet.clip("hit", hit, 20, False)
    sheet.clip("death", death, 12, False)
    sheet.save(os.path.join(out, "chicken.png"), pivot=(0.5, 0.25))


# ------------------------------------------------------------------------------------------------ rino

def draw_rino(step=0, bob=0, eyes="open", flash=False, squash=0.0, stars=False, tilt=0):
    """A rhino facing left, horn first; `squash` presses it against a wall on its left."""
    c = Canvas(32, 32)
    ground = 31
    w = 22 - round(6 * squash)
    x0 = 28 - w
    for fx, lift in ((x0 + 4 - step, max(0, step)), (x0 + w - 5 + step, max(0, -step))):
        c.rect(fx - 2, ground - 4 - lift, 4, 5, HIDE[0])
    cy = ground - 9 - bob + tilt
    c.ellipse(x0 + w / 2, cy, w / 2, 6, HIDE[1])
    c.ellipse(x0 + w / 2 - 2, cy - 2, w / 3, 3, HIDE[2])
    hx = x0 - 1
    c.ellipse(hx + 3, cy + 1, 5, 4, HIDE[1])
    c.line(hx - 2, cy, hx + 1, cy - 5, HORN[1])  # horn
    c.line(hx - 1, cy, hx + 2, cy - 4, HORN[0])
    c.rect(x0 + 4, cy - 8, 2, 3, HIDE[0])  # ear
    eye(c, hx + 4, cy - 2, eyes)
    img = c.outlined(OUT)
    if stars:
        for sx, sy in ((8, 6), (16, 4), (24, 7)):
            img.set(sx, sy, GOLD[3])
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                img.set(sx + dx, sy + dy, GOLD[2])
    return flashed(img, flash)


def make_rino(out):
    sheet = Sheet(32, 32, 8)
    idle = [sheet.add("idle_%d" % i, draw_rino(bob=(0, 0, 1, 1)[i % 4], eyes="blink" if i == 5 else "open"))
            for i in range(6)]
    run = [sheet.add("run_%d" % i, draw_rino(step=(-1, 0, 1, 0)[i % 4], bob=(0, 1, 0, 1)[i % 4], eyes="angry"))
           for i in range(6)]
    wall = [sheet.add("hit_wall_%d" % i, draw_rino(squash=(0.4, 0.25, 0.1, 0, 0, 0)[i], eyes="hurt", stars=True))
            for i in range(6)]
    hit = [sheet.add("hit_%d" % i, draw_rino(eyes="hurt", flash=i in (0, 2))) for i in range(5)]
    death = []
    for i in range(6):
        img = draw_rino(eyes="hurt", tilt=i // 2, squash=0.05 * i)
        death.append(sheet.add("death_%d" % i, img.faded(1 - i / 6) if i >= 2 else img))
    sheet.clip("idle", idle, 8, True)
    sheet.clip("run", run, 16, True)
    sheet.clip("hit_wall", wall, 12, False)
    sheet.clip("hit", hit, 20, False)
    sheet.clip("death", death, 12, False)
    sheet.save(os.path.join(out, "rino.png"), pivot=(0.5, 0.25))


def make_ground_enemies():
    out = os.path.join(SPRITES, "enemies")
    make_rocks(out)
    make_duck(out)
    make_turtle(out)
    make_chicken(out)
    make_rino(out)
