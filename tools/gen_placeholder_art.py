#!/usr/bin/env python3
"""Writes the placeholder sprite sheets (simple shapes) used by the demo scene and the render tests.

Run from the repository root: python3 tools/gen_placeholder_art.py
Stand-in art only, until the real sheets land; everything here is drawn by this script.
"""
import json
import os
import struct
import zlib


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a)."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def canvas(w, h, fill=(0, 0, 0, 0)):
    return [[fill for _ in range(w)] for _ in range(h)]


def rect(img, x0, y0, w, h, c):
    for y in range(max(0, y0), min(len(img), y0 + h)):
        for x in range(max(0, x0), min(len(img[0]), x0 + w)):
            img[y][x] = c


def write_json(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def blob_sheet():
    """A round green blob with eyes: 2 idle frames (breathing) and 4 walk frames (bounce and lean)."""
    fw, fh = 16, 16
    frames = [("idle_0", 0, 0), ("idle_1", 0, 1), ("walk_0", 0, 0), ("walk_1", -1, 2), ("walk_2", 0, 0), ("walk_3", 1, 2)]
    img = canvas(fw * len(frames), fh)
    body, dark, eye, pupil = (92, 196, 108, 255), (40, 120, 60, 255), (250, 250, 250, 255), (20, 24, 40, 255)
    for i, (_, lean, squash) in enumerate(frames):
        ox = i * fw
        top = 3 + squash
        for y in range(top, 15):
            inset = 2 if y in (top, 14) else (1 if y in (top + 1, 13) else 0)
            rect(img, ox + 1 + inset + lean, y, 14 - 2 * inset, 1, body)
        rect(img, ox + 2 + lean, 14, 12, 1, dark)
        rect(img, ox + 8 + lean, top + 3, 3, 3, eye)
        rect(img, ox + 11 + lean, top + 3, 2, 3, eye)
        rect(img, ox + 10 + lean, top + 4, 1, 2, pupil)
        rect(img, ox + 12 + lean, top + 4, 1, 2, pupil)
        if i >= 2:  # feet
            step = [0, 1, 0, -1][i - 2]
            rect(img, ox + 3 + step, 15, 3, 1, dark)
            rect(img, ox + 10 - step, 15, 3, 1, dark)
    write_png("content/sprites/demo/blob.png", fw * len(frames), fh, img)
    write_json("content/sprites/demo/blob.json", {
        "image": "blob.png", "pixelsPerUnit": 16,
        "frames": {name: {"x": i * fw, "y": 0, "w": fw, "h": fh, "pivot": [0.5, 0]} for i, (name, _, _) in enumerate(frames)},
        "clips": {
            "idle": {"frames": ["idle_0", "idle_1"], "fps": 3, "loop": True},
            "walk": {"frames": ["walk_0", "walk_1", "walk_2", "walk_3"], "fps": 10, "loop": True},
        },
    })


def tile_sheet():
    """Eight 16 px tiles: grass top, dirt, stone, brick, wood plank, water, grass left edge, sky cloud."""
    t = 16
    img = canvas(4 * t, 2 * t)
    grass, grass_dark = (112, 200, 80, 255), (70, 150, 60, 255)
    dirt, dirt_dark = (150, 100, 60, 255), (120, 78, 46, 255)
    stone, stone_dark = (130, 134, 150, 255), (96, 100, 118, 255)
    brick, mortar = (178, 82, 64, 255), (210, 190, 170, 255)
    wood, wood_dark = (196, 150, 90, 255), (150, 108, 60, 255)
    water, foam = (60, 120, 210, 255), (150, 200, 250, 255)
    cloud = (250, 250, 255, 255)

    def tile(i):
        return (i % 4) * t, (i // 4) * t

    x, y = tile(0)  # grass top over dirt
    rect(img, x, y, t, t, dirt)
    rect(img, x, y, t, 5, grass)
    for k in range(0, t, 3):
        rect(img, x + k, y + 5, 2, 1, grass_dark)
    for k in (3, 9, 13):
        rect(img, x + k, y + 10, 1, 1, dirt_dark)
    x, y = tile(1)  # dirt
    rect(img, x, y, t, t, dirt)
    for k, j in ((2, 3), (9, 5), (5, 11), (13, 12), (11, 1)):
        rect(img, x + k, y + j, 2, 1, dirt_dark)
    x, y = tile(2)  # stone
    rect(img, x, y, t, t, stone)
    rect(img, x, y + 7, t, 1, stone_dark)
    rect(img, x + 7, y, 1, 7, stone_dark)
    rect(img, x + 3, y + 8, 1, 8, stone_dark)
    rect(img, x + 12, y + 8, 1, 8, stone_dark)
    x, y = tile(3)  # brick
    rect(img, x, y, t, t, mortar)
    for row in range(4):
        off = 0 if row % 2 == 0 else 4
        for col in range(-1, 2):
            left = max(x, x + off + col * 8 + 1)
            right = min(x + t, x + off + col * 8 + 8)
            if right > left:
                rect(img, left, y + row * 4 + 1, right - left, 3, brick)
    x, y = tile(4)  # plank
    rect(img, x, y, t, t, wood)
    rect(img, x, y + 7, t, 1, wood_dark)
    rect(img, x, y + 15, t, 1, wood_dark)
    rect(img, x + 4, y + 3, 1, 1, wood_dark)
    rect(img, x + 11, y + 11, 1, 1, wood_dark)
    x, y = tile(5)  # water
    rect(img, x, y, t, t, water)
    for k in range(0, t, 4):
        rect(img, x + k, y + 2 + (k // 4) % 2, 2, 1, foam)
    x, y = tile(6)  # grass edge (left side grass cap; flipped in maps for the right)
    rect(img, x + 4, y, 12, t, dirt)
    rect(img, x + 2, y, 14, 5, grass)
    x, y = tile(7)  # cloud puff
    for j, (a, b) in enumerate([(6, 4), (3, 10), (1, 14), (1, 14), (2, 12)]):
        rect(img, x + a, y + 5 + j, b, 1, cloud)
    write_png("content/sprites/demo/tiles.png", 4 * t, 2 * t, img)


def test_sheet():
    """Four 8 px frames of solid, distinct colours: the render tests read them back as pixels."""
    colors = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 0, 255)]
    img = canvas(32, 8)
    for i, c in enumerate(colors):
        rect(img, i * 8, 0, 8, 8, c)
    write_png("tests/fixtures/render/sprites/sheet.png", 32, 8, img)
    write_json("tests/fixtures/render/sprites/sheet.json", {
        "image": "sheet.png", "pixelsPerUnit": 8,
        "frames": {f"f{i}": {"x": i * 8, "y": 0, "w": 8, "h": 8} for i in range(4)},
        "clips": {
            "run": {"frames": ["f0", "f1", "f2", "f3"], "fps": 10, "loop": True},
            "once": {"frames": ["f0", "f1"], "fps": 10, "loop": False},
            "still": {"frames": ["f3"], "fps": 10, "loop": True},
        },
    })


if __name__ == "__main__":
    blob_sheet()
    tile_sheet()
    test_sheet()
