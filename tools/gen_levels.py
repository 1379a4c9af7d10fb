#!/usr/bin/env python3
"""Writes the terrain tileset (Tiled .tsj) and the hand-laid first level (Tiled .tmj).

The level is described below as solid regions; edges, corners and inner corners are picked
automatically, so changing the layout here keeps the ground looking right. After generating, the map
can be opened and edited in the Tiled editor like any other map.
"""
import base64
import json
import os
import struct
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_art import TERRAIN, TERRAIN_COLUMNS  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = os.path.join(ROOT, "content", "levels")
TILE = 16
TILED_VERSION, FORMAT_VERSION = "1.10.2", "1.10"

TILE_ID = {name: i for i, (name, _b, _s, _g) in enumerate(TERRAIN)}


def write_json(path, data):
    """Indented JSON, but CSV tile data is written one map row per line the way Tiled itself does."""
    rows = {}

    def stash(node):
        if isinstance(node, dict):
            for k, v in node.items():
                if k == "data" and isinstance(v, list):
                    key = "@@rows%d@@" % len(rows)
                    w = node["width"]
                    rows[key] = ",\n".join(", ".join(str(g) for g in v[i:i + w]) for i in range(0, len(v), w))
                    node[k] = key
                else:
                    stash(v)
        elif isinstance(node, list):
            for v in node:
                stash(v)

    stash(data)
    text = json.dumps(data, indent=1)
    for key, body in rows.items():
        text = text.replace('"%s"' % key, "[\n" + body + "]")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text + "\n")


def make_tileset():
    tiles = []
    for i, (name, _build, solid, ground) in enumerate(TERRAIN):
        props = [{"name": "solid", "type": "bool", "value": solid}]
        if ground is not None:
            props.insert(0, {"name": "ground", "type": "string", "value": ground})
        tiles.append({"id": i, "type": name, "properties": props})
    rows = (len(TERRAIN) + TERRAIN_COLUMNS - 1) // TERRAIN_COLUMNS
    write_json(os.path.join(LEVELS, "tilesets", "terrain.tsj"), {
        "type": "tileset", "version": FORMAT_VERSION, "tiledversion": TILED_VERSION, "name": "terrain",
        "image": "../../sprites/terrain.png", "imagewidth": TERRAIN_COLUMNS * TILE, "imageheight": rows * TILE,
        "tilewidth": TILE, "tileheight": TILE, "columns": TERRAIN_COLUMNS, "tilecount": len(TERRAIN),
        "margin": 0, "spacing": 0, "tiles": tiles,
    })


# --------------------------------------------------------------------------------------------- level 1-1

W, H = 64, 18
SURFACE = 14          # top row of the main ground
PLATEAU = 12          # top row of the raised finish
GAPS = [(12, 3), (43, 4)]            # (first column, width): fall in and the kill zone catches you
ICE = (17, 6)                        # (first column, width) of slippery ground before the walls
HANGING_WALL = (28, 3, 10)           # column, top row, bottom row: walk under it into the shaft
TALL_WALL = (31, 32, 5)              # columns and top row: climb the shaft by wall-jumping to get over
PLATFORM = (35, 38, 11)              # one-way planks: first column, last column, row
STEP_UP = 51                         # plateau starts here
MUSHROOMS = [(5, 9), (23, 27)]       # (first, last column) each mushroom walks over
RESPAWNS = [11, 41]                  # columns on the ground just before each gap: a hero that fell comes back here
COIN_CLOUD = (51, 58, 7, 9)          # first and last column, top and bottom row of the floating coins over the finish
COIN_LINES = [(17, 22, 11), (15, 24, 9), (35, 38, 10), (29, 30, 5), (29, 30, 7), (29, 30, 9), (29, 30, 11), (43, 46, 10)]  # (first, last column, row)
STARS = [(13, 10), (34, 9), (60, 10)]  # (column, row): over the first gap, past the wall-jump shaft, over the finish
PICKUPS = [  # (name, prefab, column + fraction, row of the pickup's centre)
    ("ArrowBundle1", "ArrowBundle", 10.5, 13), ("ArrowBundle2", "ArrowBundle", 39.5, 13),
    ("Fruit", "Fruit", 1.5, 13), ("Heart", "Heart", 28.5, 2), ("Clock", "Clock", 20.5, 11),
    ("CoinRain", "CoinRain", 53.5, 11), ("Snowflake", "Snowflake", 27.5, 13),
]


def build_level():
    dirt = [[False] * W for _ in range(H)]
    stone = [[False] * W for _ in range(H)]
    gap_cols = {c for start, width in GAPS for c in range(start, start + width)}
    for x in range(W):
        top = PLATEAU if x >= STEP_UP else SURFACE
        if x in gap_cols:
            continue
        for y in range(top, H):
            dirt[y][x] = True
    for y in range(0, SURFACE):          # the left edge of the world
        stone[y][0] = True
    for y in range(0, PLATEAU):          # the right edge of the world
        stone[y][W - 1] = True
    col, top, bottom = HANGING_WALL
    for y in range(top, bottom + 1):
        stone[y][col] = True
    for x in TALL_WALL[:2]:
        for y in range(TALL_WALL[2], SURFACE):
            stone[y][x] = True

    def solid(x, y):
        if x < 0 or x >= W or y >= H:
            return True  # the map border counts as ground so no edge is drawn against it
        if y < 0:
            return False
        return dirt[y][x] or stone[y][x]

    ground = [[0] * W for _ in range(H)]
    edge_tiles = {
        (True, False, True, False): "ground_top_left", (True, False, False, False): "ground_top",
        (True, False, False, True): "ground_top_right", (True, False, True, True): "ground_pillar_top",
        (False, False, True, False): "ground_left", (False, False, False, False): "ground_fill",
        (False, False, False, True): "ground_right", (False, False, True, True): "ground_pillar",
        (False, True, True, False): "ground_bottom_left", (False, True, False, False): "ground_bottom",
        (False, True, False, True): "ground_bottom_right", (False, True, True, True): "ground_pillar_bottom",
        (True, True, True, True): "ground_block", (True, True, False, False): "ground_top",
        (True, True, True, False): "ground_top_left", (True, True, False, True): "ground_top_right",
    }
    for y in range(H):
        for x in range(W):
            if dirt[y][x]:
                key = (not solid(x, y - 1), not solid(x, y + 1), not solid(x - 1, y), not solid(x + 1, y))
                name = edge_tiles[key]
                if name == "ground_fill" and not solid(x - 1, y - 1):
                    name = "ground_inner_left"
                elif name == "ground_fill" and not solid(x + 1, y - 1):
                    name = "ground_inner_right"
                ground[y][x] = TILE_ID[name] + 1
            elif stone[y][x]:
                ground[y][x] = TILE_ID["stone_mossy" if not solid(x, y - 1) else "stone_block"] + 1
    first, width = ICE
    for x in range(first, first + width):
        ground[SURFACE][x] = TILE_ID["ice_top"] + 1
        ground[SURFACE + 1][x] = TILE_ID["ice_fill"] + 1
    x0, x1, row = PLATFORM
    for x in range(x0, x1 + 1):
        part = "platform_left" if x == x0 else "platform_right" if x == x1 else "platform_mid"
        ground[row][x] = TILE_ID[part] + 1

    def surface_row(x):
        return PLATEAU if x >= STEP_UP else SURFACE

    decoration = [[0] * W for _ in range(H)]
    props = {3: "sign", 6: "flower", 9: "bush", 16: "rock", 24: "sign", 26: "grass_tuft", 34: "flower",
             40: "bush", 48: "grass_tuft", 53: "flower", 55: "rock", 57: "bush", 61: "grass_tuft"}
    for x, name in props.items():
        y = surface_row(x) - 1
        assert solid(x, y + 1) and not solid(x, y), "decoration %s at %d floats or is buried" % (name, x)
        decoration[y][x] = TILE_ID[name] + 1
    background = [[0] * W for _ in range(H)]
    for x in (5, 20, 37, 47, 59):  # bushes set back behind the path
        y = surface_row(x) - 1
        if not decoration[y][x]:
            background[y][x] = TILE_ID["bush" if x % 2 else "grass_tuft"] + 1

    objects = []

    def obj(name, cls, x, y, w=0, h=0):
        o = {"id": len(objects) + 1, "name": name, "type": cls, "class": cls, "x": x, "y": y,
             "width": w, "height": h, "rotation": 0, "visible": True}
        if w == 0 and h == 0:
            o["point"] = True
        objects.append(o)

    obj("Start", "StartPoint", 3 * TILE + TILE // 2, SURFACE * TILE)
    obj("End", "EndPoint", 59 * TILE + TILE // 2, PLATEAU * TILE)
    obj("Hero", "Hero", 3 * TILE + TILE // 2, SURFACE * TILE)
    for i, (start, width) in enumerate(GAPS):
        obj("KillZone%d" % (i + 1), "KillZone", start * TILE, (H - 2) * TILE, width * TILE, 2 * TILE)
    for i, (first, last) in enumerate(MUSHROOMS):
        # Standing mid-range on the ground, patrolling so that its body stays inside the columns.
        reach = (last - first + 1) / 2 - 0.75
        obj("Mushroom%d" % (i + 1), "MushroomEnemy", (first + last + 1) * TILE // 2, SURFACE * TILE)
        objects[-1]["properties"] = [{"name": "minX", "type": "float", "value": reach},
                                     {"name": "maxX", "type": "float", "value": reach}]
    for i, x in enumerate(RESPAWNS):
        assert solid(x, surface_row(x)) and not solid(x, surface_row(x) - 1), "respawn point %d is not on the ground" % x
        obj("RespawnPoint%d" % (i + 1), "RespawnPoint", x * TILE + TILE // 2, surface_row(x) * TILE)
    # A coin over every column of ground (every third one before the first gap, where the first steps are
    # learned; on the tall wall, not in it), lines over the ice, the plank, up the shaft and over the second gap,
    # and a cloud over the finish.
    n = 0
    for x in range(1, W - 1):
        if x in gap_cols or (x < GAPS[0][0] and (x < 8 or x % 3 != 2)):
            continue
        top = TALL_WALL[2] if x in TALL_WALL[:2] else surface_row(x)
        n += 1
        obj("Coin%d" % n, "Coin", x * TILE + TILE // 2, top * TILE - 10)
    for first, last, y in COIN_LINES:
        for x in range(first, last + 1):
            assert not solid(x, y), "coin at %d, %d is inside the ground" % (x, y)
            n += 1
            obj("Coin%d" % n, "Coin", x * TILE + TILE // 2, y * TILE + TILE // 2)
    x0, x1, y0, y1 = COIN_CLOUD
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            n += 1
            obj("Coin%d" % n, "Coin", x * TILE + TILE // 2, y * TILE + TILE // 2)
    for i, (x, y) in enumerate(STARS):
        assert not solid(x, y), "star %d is inside the ground" % i
        obj("Star%d" % i, "Star", x * TILE + TILE // 2, y * TILE + TILE // 2)
        objects[-1]["properties"] = [{"name": "starId", "type": "int", "value": i}]
    for name, cls, x, y in PICKUPS:
        assert not solid(int(x), y), "%s is inside the ground" % name
        obj(name, cls, int(x * TILE), y * TILE + TILE // 2)
    return background, ground, decoration, objects


def flat(grid):
    return [v for row in grid for v in row]


def csv_layer(lid, name, grid):
    return {"id": lid, "name": name, "type": "tilelayer", "x": 0, "y": 0, "width": W, "height": H,
            "opacity": 1, "visible": True, "encoding": "csv", "data": flat(grid)}


def base64_layer(lid, name, grid):
    raw = b"".join(struct.pack("<I", g) for g in flat(grid))
    return {"id": lid, "name": name, "type": "tilelayer", "x": 0, "y": 0, "width": W, "height": H,
            "opacity": 1, "visible": True, "encoding": "base64", "data": base64.b64encode(raw).decode("ascii")}


def make_level_1_1():
    background, ground, decoration, objects = build_level()
    layers = [
        csv_layer(1, "Background", background),
        csv_layer(2, "Ground", ground),
        base64_layer(3, "Decoration", decoration),
        {"id": 4, "name": "Objects", "type": "objectgroup", "x": 0, "y": 0, "opacity": 1, "visible": True,
         "draworder": "topdown", "objects": objects},
    ]
    write_json(os.path.join(LEVELS, "Level_1_1.tmj"), {
        "type": "map", "version": FORMAT_VERSION, "tiledversion": TILED_VERSION, "orientation": "orthogonal",
        "renderorder": "right-down", "infinite": False, "width": W, "height": H, "tilewidth": TILE,
        "tileheight": TILE, "compressionlevel": -1, "nextlayerid": len(layers) + 1,
        "nextobjectid": len(objects) + 1, "layers": layers,
        "tilesets": [{"firstgid": 1, "source": "tilesets/terrain.tsj"}],
        "properties": [{"name": "frame", "type": "string", "value": "LevelFrame"},
                       {"name": "level", "type": "int", "value": 0},
                       {"name": "world", "type": "int", "value": 0}],
    })


def main():
    make_tileset()
    make_level_1_1()


if __name__ == "__main__":
    main()
