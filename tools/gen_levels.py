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
    # The power-up corner behind the start, under the HUD's panels: a hop or a jump for each.
    ("ShieldPickup", "ShieldPickup", 1.5, 12), ("SuperPickup", "SuperPickup", 2.5, 12),
    ("FeatherPickup", "FeatherPickup", 2.0, 11), ("SpeedPickup", "SpeedPickup", 1.5, 10),
    ("MagnetPickup", "MagnetPickup", 2.5, 10),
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


# ------------------------------------------------------------------------------- levels 1-2 and 1-3

EDGE_TILES = {
    (True, False, True, False): "ground_top_left", (True, False, False, False): "ground_top",
    (True, False, False, True): "ground_top_right", (True, False, True, True): "ground_pillar_top",
    (False, False, True, False): "ground_left", (False, False, False, False): "ground_fill",
    (False, False, False, True): "ground_right", (False, False, True, True): "ground_pillar",
    (False, True, True, False): "ground_bottom_left", (False, True, False, False): "ground_bottom",
    (False, True, False, True): "ground_bottom_right", (False, True, True, True): "ground_pillar_bottom",
    (True, True, True, True): "ground_block", (True, True, False, False): "ground_top",
    (True, True, True, False): "ground_top_left", (True, True, False, True): "ground_top_right",
}


class Layout:
    """A level drawn as dirt and stone cells; tiles, edges and objects are worked out from them."""

    def __init__(self, w, h, surface):
        self.w, self.h, self.surface = w, h, surface
        self.dirt = [[False] * w for _ in range(h)]
        self.stone = [[False] * w for _ in range(h)]
        self.objects = []
        self.props = {}
        self.kinds = {}  # (x, y) -> "sand" or "mud": dirt cells drawn as that ground
        self.coin_count = 0

    def ground(self, first, last, top=None):
        for x in range(first, last + 1):
            for y in range(self.surface if top is None else top, self.h):
                self.dirt[y][x] = True

    def stones(self, x0, x1, y0, y1):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.stone[y][x] = True

    def solid(self, x, y):
        if x < 0 or x >= self.w or y >= self.h:
            return True
        if y < 0:
            return False
        return self.dirt[y][x] or self.stone[y][x]

    def obj(self, name, cls, x, y, w=0, h=0, props=None, **extra):
        o = {"id": len(self.objects) + 1, "name": name, "type": cls, "class": cls, "x": x, "y": y,
             "width": w, "height": h, "rotation": 0, "visible": True}
        if w == 0 and h == 0 and "polyline" not in extra:
            o["point"] = True
        o.update(extra)
        if props:
            o["properties"] = props
        self.objects.append(o)
        return o["id"]

    def layers(self):
        w, h = self.w, self.h
        ground = [[0] * w for _ in range(h)]
        for y in range(h):
            for x in range(w):
                if self.dirt[y][x]:
                    key = (not self.solid(x, y - 1), not self.solid(x, y + 1), not self.solid(x - 1, y),
                           not self.solid(x + 1, y))
                    name = EDGE_TILES[key]
                    if name == "ground_fill" and not self.solid(x - 1, y - 1):
                        name = "ground_inner_left"
                    elif name == "ground_fill" and not self.solid(x + 1, y - 1):
                        name = "ground_inner_right"
                    if (x, y) in self.kinds:
                        name = self.kinds[(x, y)] + ("_top" if not self.solid(x, y - 1) else "_fill")
                    ground[y][x] = TILE_ID[name] + 1
                elif self.stone[y][x]:
                    ground[y][x] = TILE_ID["stone_mossy" if not self.solid(x, y - 1) else "stone_block"] + 1
        decoration = [[0] * w for _ in range(h)]
        for x, name in self.props.items():
            y = self.surface - 1
            assert self.solid(x, y + 1) and not self.solid(x, y), "decoration %s at %d floats or is buried" % (name, x)
            decoration[y][x] = TILE_ID[name] + 1

        def layer(lid, name, grid):
            return {"id": lid, "name": name, "type": "tilelayer", "x": 0, "y": 0, "width": w, "height": h,
                    "opacity": 1, "visible": True, "encoding": "csv", "data": [v for row in grid for v in row]}
        return [layer(1, "Ground", ground), layer(2, "Decoration", decoration),
                {"id": 3, "name": "Objects", "type": "objectgroup", "x": 0, "y": 0, "opacity": 1, "visible": True,
                 "draworder": "topdown", "objects": self.objects}]

    def special_grounds(self):
        """A SpecialGround rectangle one tile over each stretch of sand or mud along its top."""
        prefab = {"sand": "SandGround", "mud": "MudGround"}
        for y in range(self.h):
            x = 0
            while x < self.w:
                kind = self.kinds.get((x, y))
                if kind in prefab and not self.solid(x, y - 1):
                    first = x
                    while self.kinds.get((x, y)) == kind and not self.solid(x, y - 1):
                        x += 1
                    self.obj("%s%d" % (prefab[kind], len(self.objects) + 1), prefab[kind], first * TILE,
                             (y - 1) * TILE, (x - first) * TILE, TILE)
                else:
                    x += 1

    def write(self, name, world, level):
        self.special_grounds()
        pickups_for_early_levels(self, name)
        layers = self.layers()
        write_json(os.path.join(LEVELS, name + ".tmj"), {
            "type": "map", "version": FORMAT_VERSION, "tiledversion": TILED_VERSION, "orientation": "orthogonal",
            "renderorder": "right-down", "infinite": False, "width": self.w, "height": self.h, "tilewidth": TILE,
            "tileheight": TILE, "compressionlevel": -1, "nextlayerid": len(layers) + 1,
            "nextobjectid": len(self.objects) + 1, "layers": layers,
            "tilesets": [{"firstgid": 1, "source": "tilesets/terrain.tsj"}],
            "properties": [{"name": "frame", "type": "string", "value": "LevelFrame"},
                           {"name": "level", "type": "int", "value": level},
                           {"name": "world", "type": "int", "value": world}] + frame_settings(name),
        })


def fprop(name, value):
    return {"name": name, "type": "float", "value": value}


def walker(lv, name, cls, first, last, y=None, extra=None):
    """An enemy standing (or floating at row `y`) mid-range, its body kept inside the columns."""
    reach = (last - first + 1) / 2 - 0.75
    py = (lv.surface if y is None else y) * TILE
    return lv.obj(name, cls, (first + last + 1) * TILE // 2, py,
                  props=[fprop("minX", reach), fprop("maxX", reach)] + (extra or []))


L12_W, L12_H, L12_SURFACE = 72, 18, 14
L12_GAP = (40, 5)                  # (first column, width) of the gap the blue birds fly over
L12_MUSHROOM = (8, 12)             # (first, last column) of each walker
L12_SNAILS = [(17, 22), (50, 55)]
L12_GHOSTS = [(27, 33)]
L12_BIRDS = [(37, 47, 7), (39, 45, 8)]  # first, last column, row each flies along, over the jump's top


def make_level_1_2():
    lv = Layout(L12_W, L12_H, L12_SURFACE)
    start, width = L12_GAP
    lv.ground(0, start - 1)
    lv.ground(start + width, L12_W - 1)
    lv.stones(0, 0, 0, L12_SURFACE - 1)
    lv.stones(L12_W - 1, L12_W - 1, 0, L12_SURFACE - 1)
    lv.props = {4: "sign", 14: "flower", 25: "bush", 36: "grass_tuft", 47: "rock", 58: "bush", 66: "sign"}
    lv.obj("Start", "StartPoint", 3 * TILE + TILE // 2, L12_SURFACE * TILE)
    lv.obj("End", "EndPoint", (L12_W - 5) * TILE + TILE // 2, L12_SURFACE * TILE)
    lv.obj("Hero", "Hero", 3 * TILE + TILE // 2, L12_SURFACE * TILE)
    lv.obj("KillZone1", "KillZone", start * TILE, (L12_H - 2) * TILE, width * TILE, 2 * TILE)
    lv.obj("RespawnPoint1", "RespawnPoint", (start - 3) * TILE + TILE // 2, L12_SURFACE * TILE)
    walker(lv, "Mushroom1", "MushroomEnemy", *L12_MUSHROOM)
    for i, (first, last) in enumerate(L12_SNAILS):
        # The shells wait, hidden, where a level designer can find them.
        snail_with_shells(lv, "Snail%d" % (i + 1), first, last, L12_SURFACE)
    for i, (first, last) in enumerate(L12_GHOSTS):
        walker(lv, "Ghost%d" % (i + 1), "GhostEnemy", first, last, y=L12_SURFACE - 1.2)
    for i, (first, last, row) in enumerate(L12_BIRDS):
        walker(lv, "BlueBird%d" % (i + 1), "BlueBirdEnemy", first, last, y=row)
    lv.write("Level_1_2", 0, 1)


L13_W, L13_H, L13_SURFACE = 76, 18, 14
L13_ROCK = (14, 6)                 # column of the head's left half, row of the ceiling block it rises to
L13_CORRIDOR = (20, 31, 8, 11)     # stone box: first, last column, top, bottom row; the spiked head runs inside
L13_ROOM = (36, 45, 4, 11)         # the four-way head runs round inside this box
L13_PIT = (52, 10)                 # (first column, width) of the pit the waypoint block crosses


def make_level_1_3():
    lv = Layout(L13_W, L13_H, L13_SURFACE)
    pit, width = L13_PIT
    lv.ground(0, pit - 1)
    lv.ground(pit + width, L13_W - 1)
    lv.stones(0, 0, 0, L13_SURFACE - 1)
    lv.stones(L13_W - 1, L13_W - 1, 0, L13_SURFACE - 1)
    col, ceiling = L13_ROCK
    lv.stones(col - 1, col + 2, ceiling - 1, ceiling)
    for x0, x1, y0, y1 in (L13_CORRIDOR, L13_ROOM):
        lv.stones(x0, x1, y0, y0)
        lv.stones(x0, x1, y1, y1)
        lv.stones(x0, x0, y0, y1)
        lv.stones(x1, x1, y0, y1)
    lv.props = {4: "sign", 10: "flower", 26: "grass_tuft", 34: "bush", 48: "rock", 66: "flower", 70: "sign"}
    lv.obj("Start", "StartPoint", 3 * TILE + TILE // 2, L13_SURFACE * TILE)
    lv.obj("End", "EndPoint", (L13_W - 5) * TILE + TILE // 2, L13_SURFACE * TILE)
    lv.obj("Hero", "Hero", 3 * TILE + TILE // 2, L13_SURFACE * TILE)
    lv.obj("KillZone1", "KillZone", pit * TILE, (L13_H - 2) * TILE, width * TILE, 2 * TILE)
    lv.obj("RespawnPoint1", "RespawnPoint", (pit - 2) * TILE + TILE // 2, L13_SURFACE * TILE)
    # Head positions are their centres; a head is 2 tiles across.
    lv.obj("RockHead1", "RockHead", (col + 1) * TILE, (L13_SURFACE - 1) * TILE,
           props=[{"name": "rockHeadMovement", "type": "int", "value": 1}])
    x0, x1, y0, y1 = L13_CORRIDOR
    lv.obj("SpikeHead1", "SpikeHead", (x0 + 2) * TILE, (y0 + 1 + (y1 - y0 - 1) / 2) * TILE,
           props=[{"name": "rockHeadMovement", "type": "int", "value": 0}])
    x0, x1, y0, y1 = L13_ROOM
    lv.obj("SpikeHead2", "SpikeHead", (x0 + 2) * TILE, (y0 + 2) * TILE,
           props=[{"name": "rockHeadMovement", "type": "int", "value": 2}])
    # The block's top is level with the ground; it runs from one edge of the pit to the other and back. It takes
    # the next waypoint about 5 px short of each, so the waypoints lie 5 px beyond: it ends flush with the edge.
    y = L13_SURFACE * TILE + TILE // 2
    left, right = (pit + 1) * TILE - 5, (pit + width - 1) * TILE + 5
    lv.obj("WaypointBlock1", "WaypointBlock", left, y, polyline=[{"x": 0, "y": 0}, {"x": right - left, "y": 0}],
           props=[{"name": "routeField", "type": "string", "value": "points"}, fprop("speed", 4.0)])
    lv.write("Level_1_3", 0, 2)


def iprop(name, value):
    return {"name": name, "type": "int", "value": value}


def sprop(name, value):
    return {"name": name, "type": "string", "value": value}


L17_W, L17_H, L17_SURFACE = 100, 20, 14
L17_TRENCH = (8, 33, 2)            # first, last column and depth of the walled trench the snails' shells bounce in
L17_SNAILS = [(14, 25)]
L17_PIGS = [(36, 52)]
L17_DIP = (66, 81, 1)              # first, last column and depth of the low ground under the radishes
L17_RADISHES = [(67, 74, 3), (75, 80, 3)]  # first, last column, height over the low ground
L17_STARS = [(13, 10), (43, 9), (70, 7)]   # over the jump into the trench, the bounce off the pig, the radish's


def make_level_1_7():
    """Shells, pigs and radishes: a snail in a walled trench whose kicked shell slides between the walls, an angry
    pig on open ground and radishes floating over low ground."""
    lv = Layout(L17_W, L17_H, L17_SURFACE)
    t0, t1, depth = L17_TRENCH
    d0, d1, dip = L17_DIP
    lv.ground(0, t0 - 1)
    lv.ground(t0, t1, top=L17_SURFACE + depth)
    lv.ground(t1 + 1, d0 - 1)
    lv.ground(d0, d1, top=L17_SURFACE + dip)
    lv.ground(d1 + 1, L17_W - 1)
    lv.stones(0, 0, 0, L17_SURFACE - 1)
    lv.stones(L17_W - 1, L17_W - 1, 0, L17_SURFACE - 1)
    lv.props = {4: "sign", 35: "flower", 44: "bush", 60: "grass_tuft", 86: "rock", 94: "sign"}
    lv.obj("Start", "StartPoint", 3 * TILE + TILE // 2, L17_SURFACE * TILE)
    lv.obj("End", "EndPoint", (L17_W - 5) * TILE + TILE // 2, L17_SURFACE * TILE)
    lv.obj("Hero", "Hero", 3 * TILE + TILE // 2, L17_SURFACE * TILE)
    for i, (first, last) in enumerate(L17_SNAILS):
        snail_with_shells(lv, "Snail%d" % (i + 1), first, last, L17_SURFACE + depth)
    for i, (first, last) in enumerate(L17_PIGS):
        walker(lv, "AngryPig%d" % (i + 1), "AngryPigEnemy", first, last)
    for i, (first, last, height) in enumerate(L17_RADISHES):
        walker(lv, "Radish%d" % (i + 1), "RadishEnemy", first, last, y=L17_SURFACE + dip - height)
    stars(lv, L17_STARS)
    coins_on_ground(lv, 5, L17_W - 7)
    coin_line(lv, 41, 45, 11, step=2)
    pickups(lv, [("ArrowBundle", 30, L17_SURFACE + depth - 1), ("Fruit", 88, L17_SURFACE - 1)])
    lv.write("Level_1_7", 0, 6)


L18_W, L18_H, L18_SURFACE = 118, 18, 14
L18_SPIKE = 10                     # a lone spike strip on open ground, then a pair to jump
L18_SPIKE_PAIR = (22, 23)
L18_BALL = (32, 8.4)               # column and height of the chain's anchor: low enough to catch a walking hero
L18_SPIN = (18, 9.4)               # a ball spinning round this anchor clears a walking hero, not a jumping one
L18_SAW = (41, 4.9, 9.2)           # column the saw runs up and down, its lowest and highest centre
L18_PIT = (48, 4)                  # (first column, width) of the pit between the lone hazards and the mix
L18_MIX_SPIKES = (61, 62)          # spikes under a high ball: a jump over them is timed to its swing
L18_MIX_BALL = (61.5, 10.9)        # high: it clears a walking hero and catches a jumping one
L18_SPIKE_BED = (69, 74)           # first, last column of the spike bed a saw runs along over
L18_BED_SAW = 7.4                  # height of that saw's centre over the map's bottom
L18_CLIFF = (83, 8)                # first column and height of the cliff the trampoline throws the hero onto
L18_CLIFF_SPIKES = (99, 100)


def bprop(name, value):
    return {"name": name, "type": "bool", "value": value}


def oprop(name, target):
    return {"name": name, "type": "object", "value": target}


def saw_across(lv, name, first, last, height):
    """A saw running to and fro along a row, its centre `height` over the map's bottom, from column `first` to
    `last` (cell centres)."""
    y = (lv.h - height) * TILE
    x0, x1 = first * TILE + TILE // 2, last * TILE + TILE // 2
    lv.obj(name, "Saw", x0, y, polyline=[{"x": 0, "y": 0}, {"x": x1 - x0, "y": 0}],
           props=[sprop("routeField", "points")])


def make_level_1_8():
    """Spikes, a swinging spiked ball and a saw, each met alone on flat ground, then a pit and all three together:
    spikes under a ball, a saw over a spike bed; a trampoline up a cliff, a boost arrow and spikes to the end."""
    lv = Layout(L18_W, L18_H, L18_SURFACE)
    s = L18_SURFACE
    cliff, rise = L18_CLIFF
    top = s - rise
    pit, width = L18_PIT
    lv.ground(0, pit - 1)
    lv.ground(pit + width, cliff - 1)
    lv.ground(cliff, L18_W - 1, top=top)
    edge_walls(lv)
    lv.props = {4: "sign", 13: "flower", 28: "grass_tuft", 36: "bush", 45: "rock", 54: "flower", 65: "grass_tuft",
                78: "bush"}
    start_and_end(lv, 3, L18_W - 5, end_row=top)
    pits(lv, [L18_PIT])
    spikes(lv, [L18_SPIKE, *L18_SPIKE_PAIR])
    col, anchor = L18_BALL
    lv.obj("SpikedBall1", "SpikedBall", *centre(col, lv.h - anchor - 0.5))
    col, anchor = L18_SPIN
    lv.obj("SpinningBall1", "SpikedBall", col * TILE + TILE // 2, (lv.h - anchor) * TILE,
           props=[bprop("infinitiveRotation", True)])
    saw(lv, "Saw1", *L18_SAW)
    spikes(lv, L18_MIX_SPIKES)
    col, anchor = L18_MIX_BALL
    lv.obj("SpikedBall2", "SpikedBall", *centre(col, lv.h - anchor - 0.5))
    b0, b1 = L18_SPIKE_BED
    spikes(lv, range(b0, b1 + 1))
    saw_across(lv, "Saw2", b0, b1, L18_BED_SAW)
    # The trampoline stands at the foot of the cliff, too high for a jump and an air jump.
    lv.obj("Trampoline1", "Trampoline", (cliff - 1) * TILE, s * TILE)
    # Arrows float at the hero's middle, to be walked into; this one comes back for another try.
    lv.obj("BoostArrow1", "BoostArrow", (cliff + 6) * TILE + TILE // 2, top * TILE - 12,
           props=[bprop("shouldRespawn", True)])
    spikes(lv, L18_CLIFF_SPIKES, row=top)
    stars(lv, [((L18_SPIKE_PAIR[0] + L18_SPIKE_PAIR[1]) / 2, s - 3), (pit + width / 2 - 0.5, s - 4),
               (cliff + 8, top - 4)])
    bed = set(range(b0, b1 + 1))
    coins_on_ground(lv, 5, L18_W - 7, skip={L18_SPIKE, *L18_SPIKE_PAIR, *L18_MIX_SPIKES, *L18_CLIFF_SPIKES,
                                            cliff - 1, cliff - 2} | bed)
    coin_line(lv, pit, pit + width - 1, s - 2)
    coin_line(lv, b0, b1, s - 1, step=2)
    coin_line(lv, L18_CLIFF_SPIKES[0] - 1, L18_CLIFF_SPIKES[1] + 1, top - 3)
    pickups(lv, [("Fruit", L18_SAW[0] + 4, s - 4), ("ArrowBundle", 53, s - 1), ("CoinRain", cliff + 20, top - 1)])
    lv.write("Level_1_8", 0, 7)
L112_W, L112_H, L112_SURFACE = 112, 18, 14
L112_ARENAS = [(14, 33, 16), (87, 104, 16)]  # walled pits: left wall, right wall (columns) and floor row
L112_RINOS = [25, 97]                       # the column each rino waits in, one a pit
L112_PIT = (8, 3)                           # (first column, width) of the open pit on the way to the first rino
L112_HILLS = [(44, 53, 11), (74, 80, 11)]   # plateaus: first, last column, top row; steps up, a slope down after
L112_CHICKENS = [51.5, 78.5]                # the column each chicken waits on, one a plateau, looking back


def make_level_1_12():
    """A rino in a walled pit charging the hero until it slams into a wall, a chicken on a hill chasing the hero
    down its slope, each met alone; then a chicken chasing the hero down into a second rino's pit."""
    lv = Layout(L112_W, L112_H, L112_SURFACE)
    s = L112_SURFACE
    pit, width = L112_PIT
    gap_ground(lv, [L112_PIT] + [(left + 1, right - left - 1) for left, right, _f in L112_ARENAS])
    for left, right, floor in L112_ARENAS:
        lv.ground(left + 1, right - 1, floor)
    for first, last, top in L112_HILLS:
        # Steps up to the plateau, one row a column, and a slope down from it, one row every two columns.
        for i, x in enumerate(range(first - (s - top), first)):
            lv.ground(x, x, s - 1 - i)
        lv.ground(first, last, top)
        for i in range(2 * (s - top)):
            lv.ground(last + 1 + i, last + 1 + i, top + 1 + i // 2)
    edge_walls(lv)
    lv.props = {4: "sign", 12: "flower", 36: "grass_tuft", 62: "bush", 68: "rock", 107: "sign"}
    start_and_end(lv, 3, L112_W - 6)
    pits(lv, [L112_PIT])
    # The rinos and the chickens stand with their middle half a unit above the ground: their look's height.
    for i, ((_l, _r, floor), col) in enumerate(zip(L112_ARENAS, L112_RINOS)):
        lv.obj("Rino%d" % (i + 1), "RinoEnemy", col * TILE + TILE // 2, floor * TILE - TILE // 2)
    for i, ((_f, _l, top), col) in enumerate(zip(L112_HILLS, L112_CHICKENS)):
        lv.obj("Chicken%d" % (i + 1), "ChickenEnemy", int(col * TILE), top * TILE - TILE // 2)
    (a0, a1, floor), (b0, b1, _f) = L112_ARENAS
    h0, h1, htop = L112_HILLS[0]
    stars(lv, [(a0 + 2, floor - 4), (h0 + 3, htop - 3), (b1 - 2, floor - 4)])
    coins_on_ground(lv, 5, L112_W - 8, skip={L112_RINOS[0], L112_RINOS[1], 51, 78})
    coin_line(lv, pit, pit + width - 1, s - 3)
    pickups(lv, [("Fruit", 65, s - 1), ("ArrowBundle", 40, s - 1)])
    lv.write("Level_1_12", 0, 11)
L19_W, L19_H, L19_SURFACE = 112, 18, 14
L19_PLANK = (7, 3)          # column of the one-way plank by the start and its height over the ground
L19_PIT = (10, 10)          # (first column, width) the shuttle crosses
L19_SAND = (22, 27)         # first, last column of sand
L19_LIFT_PIT = (30, 3)      # the lift rises out of it, flush with both edges when down
L19_ORBIT = (39, 9)         # column and row of the orbit's centre, over flat ground; star 1 over its top
L19_CLOUD_DIP = (46, 4, 2)  # first column, width, depth of the dip the first cloud sinks into
L19_CRUMBLE_DIP = (53, 6, 2)     # crumbling platforms alone over a dip the hero climbs out of
L19_PROPELLER_DIP = (62, 6, 2)   # propeller platforms alone, the same
L19_LONG_PIT = (71, 12)     # all three falling kinds mixed, edge to edge
L19_MUD = (86, 92)
L19_BRIDGE = (96, 103)      # a stone bridge over a pit


def make_level_1_9():
    """Platforms and special ground: the one-way plank, a shuttle, sand, a lift, an orbiting slab, then each falling
    kind alone over a shallow dip (a cloud, crumbling, propellers), all three over a long pit, mud and a bridge."""
    lv = Layout(L19_W, L19_H, L19_SURFACE)
    s = L19_SURFACE
    b0, b1 = L19_BRIDGE
    gap_ground(lv, [L19_PIT, L19_LIFT_PIT, L19_LONG_PIT, (b0, b1 - b0 + 1)])
    dips = [L19_CLOUD_DIP, L19_CRUMBLE_DIP, L19_PROPELLER_DIP]
    for first, width, depth in dips:
        for x in range(first, first + width):
            for y in range(s, s + depth):
                lv.dirt[y][x] = False
    lv.stones(b0, b1, s, s)
    ground_kind(lv, *L19_SAND, "sand")
    ground_kind(lv, *L19_MUD, "mud")
    # A mud wall beside the start: a column of mud the hero can slide down.
    for y in range(5, s):
        lv.dirt[y][1] = True
        lv.kinds[(1, y)] = "mud"
    edge_walls(lv)
    lv.props = {4: "sign", 21: "grass_tuft", 35: "rock", 51: "flower", 84: "bush", 94: "grass_tuft", 106: "sign"}
    start_and_end(lv, 4, L19_W - 5)
    pits(lv, [L19_PIT, L19_LIFT_PIT, L19_LONG_PIT, (b0, b1 - b0 + 1)])
    lv.obj("MudWall1", "MudWall", 2 * TILE, 5 * TILE, TILE, (s - 5) * TILE)
    # Platform positions are their centres; each top is level with the ground it joins (tops 0.5 or 0.375 thick).
    pit, pw = L19_PIT
    lift, lw = L19_LIFT_PIT
    lv.obj("Shuttle1", "MovingPlatform", (pit + pw / 2) * TILE, s * TILE + 4)
    lv.obj("Lift1", "MovingPlatform", (lift + lw / 2) * TILE, s * TILE + 4,
           props=[iprop("movingPlatformMovementDirection", 1), fprop("minPos", 0.0), fprop("maxPos", 3.0)])
    ocol, orow = L19_ORBIT
    lv.obj("Orbit1", "OrbitingPlatform", ocol * TILE + TILE // 2, orow * TILE)
    plank(lv, "OneWayPlank1", L19_PLANK[0], s - L19_PLANK[1])
    cloud, _w, _d = L19_CLOUD_DIP
    lv.obj("Cloud1", "RespawnFallingPlatform", (cloud + 1) * TILE, s * TILE + 4)  # flush with the left edge
    crumbling_bridge(lv, L19_CRUMBLE_DIP[0], L19_CRUMBLE_DIP[1])
    crumbling_bridge(lv, L19_PROPELLER_DIP[0], L19_PROPELLER_DIP[1], kinds=("MovingUpFallingPlatform",))
    long_pit, long_w = L19_LONG_PIT
    crumbling_bridge(lv, long_pit, long_w,
                     kinds=("FallingPlatform", "RespawnFallingPlatform", "MovingUpFallingPlatform"))
    # Star 0 over the plank, star 1 over the orbit's top (for a jump from the slab up there), star 2 over the long
    # pit.
    stars(lv, [(L19_PLANK[0], s - L19_PLANK[1] - 3), (ocol, orow - 5), (long_pit + 6, s - 4)])
    coins_on_ground(lv, 5, L19_W - 7, skip={L19_PLANK[0]})
    coin_line(lv, L19_PLANK[0] - 1, L19_PLANK[0] + 1, s - L19_PLANK[1] - 1)
    coin_line(lv, pit + 1, pit + pw - 2, s - 2, step=2)
    coin_line(lv, lift, lift + lw - 1, s - 4)
    for first, width, _depth in dips:
        coin_line(lv, first, first + width - 1, s - 2, step=2)
    coin_line(lv, long_pit, long_pit + long_w - 1, s - 2, step=2)
    coin_line(lv, b0, b1, s - 2, step=2)
    pickups(lv, [("Fruit", 43, s - 1), ("ArrowBundle", 33, s - 1), ("Heart", 60, s - 1)])
    lv.write("Level_1_9", 0, 8)


L111_W, L111_H, L111_SURFACE = 104, 18, 14
L111_ROCK_PEN = (9, 23)            # low walls (columns) round the rock
L111_ROCK = (16, 3.5)              # the whole rock's column and its big rock's reach either way
L111_DUCK_PEN = (28, 39)           # low walls round the ducks
L111_DUCKS = [(29, 33), (34, 38)]
L111_LEDGES = [(44, 46, 13), (51, 54, 10)]  # first, last column and top row of each turtle's ledge
L111_PITS = [(59, 4), (90, 5)]     # (first column, width): one before the mix, one after it
L111_MIX_PEN = (64, 71)            # low walls round the duck of the mix
L111_MIX_LEDGE = (75, 77, 13)      # the mix's turtle, on a ledge on the path
L111_MIX_ROCK = (84, 2.5)          # the mix's rock: column and reach


def make_level_1_11():
    """Rocks, ducks and turtles, each alone first: a rock to break down to the small ones in a pen, ducks hopping
    between low walls, a turtle on a ledge on the path and one on a ledge over it; then, past a pit, a duck, a
    turtle and a rock one after another, and a last pit before the trophy."""
    lv = Layout(L111_W, L111_H, L111_SURFACE)
    s = L111_SURFACE
    gap_ground(lv, L111_PITS)
    for x in L111_ROCK_PEN + L111_DUCK_PEN + L111_MIX_PEN:
        lv.stones(x, x, s - 1, s - 1)
    for first, last, top in L111_LEDGES + [L111_MIX_LEDGE]:
        lv.stones(first, last, top, top)  # the first and the mix's stand on the path, the second floats over it
    edge_walls(lv)
    lv.props = {4: "sign", 7: "flower", 25: "grass_tuft", 41: "bush", 49: "rock", 55: "grass_tuft", 81: "flower",
                98: "sign"}
    start_and_end(lv, 3, L111_W - 6)
    pits(lv, L111_PITS)
    for name, (col, reach) in (("Rock1", L111_ROCK), ("Rock2", L111_MIX_ROCK)):
        lv.obj(name, "RockEnemy", col * TILE, s * TILE,
               props=[fprop("Big:RockEnemy.minX", reach), fprop("Big:RockEnemy.maxX", reach)])
    m0, m1 = L111_MIX_PEN
    for i, (first, last) in enumerate(L111_DUCKS + [(m0 + 1, m1 - 1)]):
        walker(lv, "Duck%d" % (i + 1), "DuckEnemy", first, last)
    for i, (first, last, top) in enumerate(L111_LEDGES + [L111_MIX_LEDGE]):
        assert lv.solid(first, top) and not lv.solid(first, top - 1), "ledge %d has no free top" % i
        lv.obj("Turtle%d" % (i + 1), "TurtleEnemy", (first + last + 1) * TILE // 2, top * TILE)
    p = L111_PITS
    # Star 0 over the big rock's bounce, 1 over the first pit, 2 over the last, on the bounce off the mix's rock.
    stars(lv, [(L111_ROCK[0], s - 5), (p[0][0] + 2, s - 4), (p[1][0] + 1, s - 6)])
    on_ledges = {x for first, last, _top in L111_LEDGES + [L111_MIX_LEDGE] for x in range(first, last + 1)}
    coins_on_ground(lv, 5, L111_W - 7, skip=set(L111_ROCK_PEN + L111_DUCK_PEN + L111_MIX_PEN) | on_ledges | {57})
    for first, width in L111_PITS:
        coin_line(lv, first, first + width - 1, s - 3)
    pickups(lv, [("Fruit", 57, s - 1), ("ArrowBundle", 26, s - 1)])
    lv.write("Level_1_11", 0, 10)


def snail_with_shells(lv, name, first, last, floor):
    """A snail naming its hidden empty shell, which names the hidden live shell it wakes."""
    x = (first + last + 1) * TILE // 2
    live = lv.obj(name + "LiveShell", "SnailsShellEnemy", x, floor * TILE, visible=False)
    empty = lv.obj(name + "Shell", "SnailShellEmpty", x, floor * TILE, visible=False,
                   props=[{"name": "snailsShellEnemy", "type": "object", "value": live}])
    walker(lv, name, "SnailEnemy", first, last, y=floor,
           extra=[{"name": "snailsShellEnemyEmptyObject", "type": "object", "value": empty}])


L110_W, L110_H, L110_SURFACE = 88, 18, 14
L110_FIRES = [12, 20, 22, 64, 73]  # vents: walked onto, the pair jumped, two jumped on the way to the last portal
L110_PITS = [(31, 4), (51, 5)]
L110_WALLS = [(42, 43), (76, 77)]  # stone from the top of the map to the ground: only the portals cross them
L110_PORTALS = [(39, 46, 1), (75, 80, 2.5)]  # near, far column of the pair through each wall, the near one's height


def make_level_1_10():
    """Fire and portals, each alone on flat ground first: a vent walked onto (it lights under the hero and burns it
    once a flame), a pair of vents jumped over, a pair of portals through a wall nothing crosses; then two vents on
    the way to the second pair, the last jumped into its near portal."""
    lv = Layout(L110_W, L110_H, L110_SURFACE)
    s = L110_SURFACE
    gap_ground(lv, L110_PITS)
    for w0, w1 in L110_WALLS:
        lv.stones(w0, w1, 0, s - 1)
    edge_walls(lv)
    lv.props = {4: "sign", 16: "flower", 35: "grass_tuft", 49: "bush", 59: "rock", 85: "sign"}
    start_and_end(lv, 3, L110_W - 6)
    pits(lv, L110_PITS)
    ground = s * TILE
    for i, col in enumerate(L110_FIRES):
        lv.obj("Fire%d" % (i + 1), "Fire", col * TILE + TILE // 2, ground)
    for i, (near_col, far_col, height) in enumerate(L110_PORTALS):
        # Each portal sends the hero to the middle of its partner, inside the partner's trigger (the far one a tile
        # over the ground); the pair shares its manager's pause, so the hero is not sent straight back. The last
        # near portal hangs in front of the wall where the jump over the vent before it comes down.
        manager = lv.obj("PortalManager%d" % (i + 1), "PortalManager", (near_col + 2) * TILE, ground - 4 * TILE)
        near = lv.obj("PortalNear%d" % (i + 1), "Portal", near_col * TILE + TILE // 2, int(ground - height * TILE))
        far = lv.obj("PortalFar%d" % (i + 1), "Portal", far_col * TILE + TILE // 2, ground - TILE)
        for own, partner in ((near, far), (far, near)):
            lv.objects[own - 1]["properties"] = [oprop("portalManager", manager), oprop("destination", partner)]
    f = L110_FIRES
    stars(lv, [((f[1] + f[2]) / 2, s - 4), (L110_PITS[1][0] + 2, s - 4), (f[3], s - 4)])
    coins_on_ground(lv, 5, L110_W - 8, skip=set(f) | {c for p in L110_PORTALS for c in p[:2]})
    for first, width in L110_PITS:
        coin_line(lv, first, first + width - 1, s - 3)
    pickups(lv, [("ArrowBundle", 37, s - 1), ("Fruit", 48, s - 1)])
    lv.write("Level_1_10", 0, 9)


# ------------------------------------------------------------------------------------- the world-0 plan
# Every level of world 0 in map order: 1-3 the basics, then one or two new kinds a group, each met first alone on
# safe ground, then mixed, denser and on a tighter clock towards the finale.

BACKDROPS = ["blue", "green", "pink", "yellow"]  # the backdrop tile by group of five map levels
CLOCKS = {  # seconds on the level clock: about twice a good run early on, about 1.4 times at the finale
    "Level_1_4": 28,
    "Level_1_5": 42,
    "Level_1_6": 26,
    "Level_1_7": 37,
    "Level_1_8": 34,
    "Level_1_9": 37,
    "Level_1_10": 16,
    "Level_1_11": 26,
    "Level_1_12": 29,
    "Level_1_13": 18,
    "Level_1_14": 19,
    "Level_1_15": 17,
    "Level_1_16": 23,
    "Level_1_17": 22,
    "Level_1_18": 21,
    "Level_1_19": 26,
}


def frame_settings(name):
    """Map properties that set this level's clock and backdrop in the shared level frame."""
    n = int(name.rsplit("_", 1)[1])
    out = []
    if name in CLOCKS:
        out.append({"name": "LevelManager:TimeManager.time", "type": "int", "value": CLOCKS[name]})
    tile = BACKDROPS[min((n - 1) // 5, len(BACKDROPS) - 1)]
    if tile != "blue":  # the frame's own tile
        for side in ("Background1Left", "Background1Right", "Background2Left", "Background2Right"):
            out.append({"name": "Scenery/Backdrop/%s:SpriteGrid.sprite" % side, "type": "string",
                        "value": "sprites/backgrounds/bg_tile_%s.json#bg_tile_%s" % (tile, tile)})
    return out


def pickups_for_early_levels(lv, name):
    """Stars 0-2 a jump over the open ground nearest a quarter, half and three quarters of the way, and a coin
    over every third column of ground, for a level laid out without them."""
    kinds = {o["type"] for o in lv.objects}
    has_star = any(p["name"] == "starId" for o in lv.objects for p in o.get("properties", []))
    if not has_star:
        for i, share in enumerate((0.25, 0.5, 0.75)):
            for dx in range(lv.w):
                x = int(lv.w * share) + (dx // 2 if dx % 2 == 0 else -(dx // 2 + 1))
                top = next((y for y in range(lv.h) if lv.solid(x, y)), None)
                # Over open ground only: not over a pit, nor on stone (walls, ledges and roofs).
                if 0 < x < lv.w - 1 and top is not None and top < lv.h - 2 and top >= 4 and lv.dirt[top][x]:
                    lv.obj("Star%d" % i, "Star", *centre(x, top - 3), props=[iprop("starId", i)])
                    break
    if "Coin" in kinds:
        return
    coins_on_ground(lv, 5, lv.w - 7, step=3)


def centre(col, row):
    return int(col * TILE + TILE // 2), int(row * TILE + TILE // 2)


def coin(lv, col, row):
    assert not lv.solid(int(col), row), "coin at %s, %d is inside the ground" % (col, row)
    lv.coin_count += 1
    lv.obj("Coin%d" % lv.coin_count, "Coin", *centre(col, row))


def coin_line(lv, first, last, row, step=1):
    for x in range(first, last + 1, step):
        coin(lv, x, row)


def coins_on_ground(lv, first, last, step=2, skip=()):
    """A coin just over the ground of every `step`-th column that has ground, none over pits or in `skip`."""
    for x in range(first, last + 1, step):
        if x in skip:
            continue
        top = next((y for y in range(lv.h) if lv.solid(x, y)), None)
        if top is None or top >= lv.h - 2 or top == 0:
            continue
        lv.coin_count += 1
        lv.obj("Coin%d" % lv.coin_count, "Coin", x * TILE + TILE // 2, top * TILE - 10)


def stars(lv, spots):
    """Stars 0, 1 and 2, once each, at (column, row) cell centres clear of the ground."""
    for i, (col, row) in enumerate(spots):
        assert not lv.solid(int(col), row), "star %d is inside the ground" % i
        lv.obj("Star%d" % i, "Star", *centre(col, row), props=[iprop("starId", i)])


def pickups(lv, items):
    """(prefab, column, row) of each pickup's centre; names count up per prefab."""
    seen = {}
    for cls, col, row in items:
        assert not lv.solid(int(col), row), "%s at %s, %d is inside the ground" % (cls, col, row)
        seen[cls] = seen.get(cls, 0) + 1
        lv.obj("%s%d" % (cls, seen[cls]), cls, *centre(col, row))


def start_and_end(lv, start_col, end_col, start_row=None, end_row=None):
    sy = (lv.surface if start_row is None else start_row) * TILE
    ey = (lv.surface if end_row is None else end_row) * TILE
    lv.obj("Start", "StartPoint", start_col * TILE + TILE // 2, sy)
    lv.obj("End", "EndPoint", end_col * TILE + TILE // 2, ey)
    lv.obj("Hero", "Hero", start_col * TILE + TILE // 2, sy)


def pits(lv, spans, respawn_back=2):
    """A kill zone under each (first column, width) pit and a respawn point on the ground before it."""
    for i, (first, width) in enumerate(spans):
        lv.obj("KillZone%d" % (i + 1), "KillZone", first * TILE, (lv.h - 2) * TILE, width * TILE, 2 * TILE)
        x = first - respawn_back
        top = next(y for y in range(lv.h) if lv.solid(x, y))
        lv.obj("RespawnPoint%d" % (i + 1), "RespawnPoint", x * TILE + TILE // 2, top * TILE)


def edge_walls(lv):
    """Stone at both edges from the top of the map down to the ground."""
    for x in (0, lv.w - 1):
        top = next(y for y in range(lv.h) if lv.dirt[y][x])
        lv.stones(x, x, 0, top - 1)


L14_W, L14_H, L14_SURFACE = 76, 18, 14
L14_COIN_BOXES = [(9, 1), (12, 3)]  # (column, hits needed) of the coin crates hanging a jump over the path
L14_STAR_BOX = 18                   # column of the crate holding star 0, hanging like the coin crates
L14_BOUNCER = 26                    # column of the bouncy crate on the ground; star 1 waits over its throw
L14_DIP = (36, 41, 2)               # first, last column and depth of the dip under the brick floor
L14_CAP = (47, 48, 10)              # columns and row of the bricks hanging over the path, broken from below
L14_PILLAR = (62, 63, 9)            # stone pillar: columns and top row; star 2 over it, for a double jump


def make_level_1_4():
    """Crates and bricks, one at a time on flat ground: coin crates and a star crate from below, a bouncy crate
    from above, a brick floor over a shallow dip and bricks hanging over the path."""
    lv = Layout(L14_W, L14_H, L14_SURFACE)
    s = L14_SURFACE
    d0, d1, depth = L14_DIP
    lv.ground(0, d0 - 1)
    lv.ground(d0, d1, top=s + depth)
    lv.ground(d1 + 1, L14_W - 1)
    p0, p1, ptop = L14_PILLAR
    lv.stones(p0, p1, ptop, s - 1)
    edge_walls(lv)
    lv.props = {4: "sign", 15: "flower", 31: "grass_tuft", 44: "bush", 55: "rock", 70: "sign"}
    start_and_end(lv, 3, L14_W - 5)
    for i, (col, hits) in enumerate(L14_COIN_BOXES):
        lv.obj("CoinBox%d" % (i + 1), "BoxOne", *centre(col, s - 3), props=[iprop("breaksNeeded", hits)])
    lv.obj("StarBox", "BoxThree", *centre(L14_STAR_BOX, s - 3),
           props=[iprop("starId", 0), sprop("gameObjectToSpawn", "BoxStar")])
    lv.obj("Bouncer1", "BoxTwo", *centre(L14_BOUNCER, s - 1), props=[sprop("gameObjectToSpawn", "BoxHeart")])
    for i, col in enumerate(range(d0, d1 + 1)):
        lv.obj("Floor%d" % (i + 1), "Brick", *centre(col, s))
    c0, c1, crow = L14_CAP
    for i, col in enumerate(range(c0, c1 + 1)):
        lv.obj("Cap%d" % (i + 1), "Brick", *centre(col, crow))
    # Star 0 is in its crate; 1 over the bouncy crate's throw, 2 over the pillar.
    lv.obj("Star1", "Star", *centre(L14_BOUNCER + 2, 9), props=[iprop("starId", 1)])
    lv.obj("Star2", "Star", *centre(p0, ptop - 3), props=[iprop("starId", 2)])
    coins_on_ground(lv, 5, L14_W - 7, skip=set(range(d0, d1 + 1)) | {L14_BOUNCER, p0, p1})
    coin_line(lv, c0, c1, crow - 1)
    coin_line(lv, d0, d1, s - 3)
    pickups(lv, [("Fruit", 22, s - 1), ("Fruit", 52, s - 1), ("ArrowBundle", 57, s - 1), ("CoinRain", 67, s - 1),
                 ("Heart", 44, s - 5)])
    lv.write("Level_1_4", 0, 3)


L15_W, L15_H, L15_SURFACE = 84, 18, 14
L15_SAND = (8, 15)                  # first, last column of sand on the path
L15_PLANK = (21, 3)                 # middle column of the one-way plank and its height over the ground
L15_MUD = (28, 34)
L15_DIP = (40, 10, 2)               # first column, width and depth of the dip the shuttle crosses, edge to edge
L15_POCKET = (55, 3, 1)             # the lift's pocket: first column, width, depth; the lift is flush when down
L15_SHELF = (58, 9)                 # the shelf the lift rises to: first column and top row
L15_HIGH_PLANK = (67, 3)            # a plank over the shelf, star 2 over it


def plank(lv, name, col, top_row):
    """A one-way plank whose top is at the top of row `top_row` (its top is 3 px over its centre)."""
    lv.obj(name, "OneWayPlatform", col * TILE + TILE // 2, top_row * TILE + 3)


def make_level_1_5():
    """Special ground and platforms, each alone: sand, a one-way plank, mud, a shuttle over a shallow dip and a
    lift up to a shelf."""
    lv = Layout(L15_W, L15_H, L15_SURFACE)
    s = L15_SURFACE
    dip, dw, depth = L15_DIP
    pocket, pw, pdepth = L15_POCKET
    shelf, stop = L15_SHELF
    lv.ground(0, dip - 1)
    lv.ground(dip, dip + dw - 1, top=s + depth)
    lv.ground(dip + dw, pocket - 1)
    lv.ground(pocket, pocket + pw - 1, top=s + pdepth)
    lv.ground(pocket + pw, shelf - 1)
    lv.ground(shelf, L15_W - 1, top=stop)
    edge_walls(lv)
    for first, last, kind in ((L15_SAND[0], L15_SAND[1], "sand"), (L15_MUD[0], L15_MUD[1], "mud")):
        for x in range(first, last + 1):
            for y in range(s, lv.h):
                lv.kinds[(x, y)] = kind
    lv.props = {4: "sign", 18: "flower", 25: "grass_tuft", 37: "bush", 52: "rock"}
    start_and_end(lv, 3, L15_W - 5, end_row=stop)
    col, height = L15_PLANK
    plank(lv, "OneWayPlank1", col, s - height)
    # Platform positions are their centres; each top is level with the ground it joins (tops 0.5 thick).
    lv.obj("Shuttle1", "MovingPlatform", (dip + dw / 2) * TILE, s * TILE + 4)
    lv.obj("Lift1", "MovingPlatform", (pocket + pw / 2) * TILE, s * TILE + 4,
           props=[iprop("movingPlatformMovementDirection", 1), fprop("minPos", 0.0), fprop("maxPos", float(s - stop))])
    col, height = L15_HIGH_PLANK
    plank(lv, "OneWayPlank2", col, stop - height)
    stars(lv, [(L15_PLANK[0], s - L15_PLANK[1] - 3), (dip + dw, s - 3), (col, stop - height - 3)])
    coins_on_ground(lv, 5, L15_W - 7, skip={L15_PLANK[0]} | set(range(pocket, pocket + pw)))
    coin_line(lv, L15_PLANK[0] - 1, L15_PLANK[0] + 1, s - L15_PLANK[1] - 1)
    coin_line(lv, dip + 1, dip + dw - 2, s - 3, step=2)
    coin_line(lv, pocket, pocket + pw - 1, stop - 1)
    pickups(lv, [("Fruit", 24, s - 1), ("ArrowBundle", 36, s - 1), ("Heart", 61, stop - 4), ("CoinRain", 73, stop - 1)])
    lv.write("Level_1_5", 0, 4)


L16_W, L16_H, L16_SURFACE = 80, 18, 14
L16_TRAMPOLINE = 12                 # column of the trampoline at the foot of the high ledge
L16_LEDGE = (14, 19, 6)             # first, last column and row of the stone ledge only a throw reaches
L16_ARROW = 27                      # column of the arrow that goes once taken
L16_WALL = (52, 53, 5)              # columns and top row of the wall a kept arrow helps over
L16_KEPT_ARROW = 49                 # column of the arrow that comes back


def make_level_1_6():
    """Launchers alone on flat ground: a trampoline up to a ledge no jump reaches, an arrow that goes once taken
    and one in front of a high wall that comes back for another try."""
    lv = Layout(L16_W, L16_H, L16_SURFACE)
    s = L16_SURFACE
    lv.ground(0, L16_W - 1)
    edge_walls(lv)
    x0, x1, row = L16_LEDGE
    lv.stones(x0, x1, row, row)
    w0, w1, wtop = L16_WALL
    lv.stones(w0, w1, wtop, s - 1)
    lv.props = {4: "sign", 21: "flower", 33: "grass_tuft", 44: "bush", 60: "rock", 68: "flower", 74: "sign"}
    start_and_end(lv, 3, L16_W - 5)
    lv.obj("Trampoline1", "Trampoline", L16_TRAMPOLINE * TILE, s * TILE)
    # Arrows float at the hero's middle, to be walked into.
    lv.obj("BoostArrow1", "BoostArrow", L16_ARROW * TILE + TILE // 2, s * TILE - 12)
    lv.obj("BoostArrow2", "BoostArrow", L16_KEPT_ARROW * TILE + TILE // 2, s * TILE - 12,
           props=[bprop("shouldRespawn", True)])
    stars(lv, [(x0 + 3, row - 1), (L16_ARROW + 6, s - 7), ((w0 + w1) / 2, wtop - 2)])
    coins_on_ground(lv, 5, L16_W - 7, skip={L16_TRAMPOLINE, L16_TRAMPOLINE - 1, L16_ARROW, L16_KEPT_ARROW, w0, w1})
    coin_line(lv, x0, x0 + 2, row - 1)
    coin_line(lv, x0 + 4, x1, row - 1)
    coin_line(lv, L16_ARROW, L16_ARROW + 1, s - 5)
    coin_line(lv, w0 - 1, w1 + 1, wtop - 1)
    pickups(lv, [("Fruit", 36, s - 1), ("ArrowBundle", 42, s - 1), ("CoinRain", 62, s - 1)])
    lv.write("Level_1_6", 0, 5)


def shooter(lv, name, cls, col, row):
    """A plant or a trunk-like enemy standing on the ground of `row`, its middle a tile over it."""
    assert lv.solid(col, row) and not lv.solid(col, row - 1), "%s does not stand on ground" % name
    lv.obj(name, cls, col * TILE + TILE // 2, (row - 1) * TILE)


def trunk(lv, name, first, last, row):
    reach = (last - first + 1) / 2 - 0.75
    lv.obj(name, "TrunkEnemy", (first + last + 1) * TILE // 2, (row - 1) * TILE,
           props=[fprop("minX", reach), fprop("maxX", reach)])


def bee(lv, name, points):
    """A bee flying a closed polyline of 3k + 1 points (column, height over the map's bottom), k chained routes."""
    ox, oy = points[0]
    line = [{"x": (x - ox) * TILE, "y": -(y - oy) * TILE} for x, y in points]
    lv.obj(name, "BeeEnemy", ox * TILE, (lv.h - oy) * TILE, polyline=line,
           props=[sprop("routeField", "routePoints")])


def loop(cx, cy, rx, ry):
    """A closed bee loop round (cx, cy): right end, under, left end, over, back."""
    return [(cx + rx, cy), (cx + rx * 0.7, cy - ry), (cx - rx * 0.7, cy - ry), (cx - rx, cy),
            (cx - rx * 0.7, cy + ry), (cx + rx * 0.7, cy + ry), (cx + rx, cy)]


def gap_ground(lv, spans, top=None):
    """Ground everywhere but the (first column, width) pits."""
    cut = {c for first, width in spans for c in range(first, first + width)}
    for x in range(lv.w):
        if x not in cut:
            lv.ground(x, x, top)


L113_W, L113_H, L113_SURFACE = 92, 18, 14
L113_PITS = [(18, 4), (47, 4), (72, 5)]
L113_BLOCK = (36, 44, 11)           # first, last column and top row of the raised ground a plant guards
L113_PLANTS = [(23, "PlantEnemy", 14), (43, "PlantEnemy", 11), (53, "PlantEnemyRight", 14), (84, "PlantEnemy", 14)]
L113_TRUNKS = [(27, 35), (57, 67)]  # (first, last column) each trunk walks over


def make_level_1_13():
    """Plants spitting seeds down the path and trunks patrolling between pits."""
    lv = Layout(L113_W, L113_H, L113_SURFACE)
    s = L113_SURFACE
    gap_ground(lv, L113_PITS)
    b0, b1, btop = L113_BLOCK
    lv.ground(b0, b1, top=btop)
    edge_walls(lv)
    lv.props = {4: "sign", 9: "flower", 23: "grass_tuft", 35: "bush", 62: "rock", 78: "grass_tuft", 88: "sign"}
    start_and_end(lv, 3, L113_W - 5)
    pits(lv, L113_PITS)
    for i, (col, cls, row) in enumerate(L113_PLANTS):
        shooter(lv, "Plant%d" % (i + 1), cls, col, row)
    for i, (first, last) in enumerate(L113_TRUNKS):
        trunk(lv, "Trunk%d" % (i + 1), first, last, s)
    p = L113_PITS
    stars(lv, [(p[0][0] + 2, s - 4), (b0 + 3, btop - 3), (p[2][0] + 2, s - 4)])
    coins_on_ground(lv, 5, L113_W - 7, skip={23, 43, 53, 84})
    for first, width in L113_PITS:
        coin_line(lv, first, first + width - 1, s - 3)
    pickups(lv, [("Fruit", 34, s - 1), ("ArrowBundle", 45, btop - 1), ("Snowflake", 70, s - 1)])
    lv.write("Level_1_13", 0, 12)


L114_W, L114_H, L114_SURFACE = 96, 18, 14
L114_BRIDGES = [(20, 31), (66, 77)]  # first, last column of each frosted stone bridge over a pit
L114_PIT = (46, 5)                   # the pit a bee loops over
L114_BEES = [loop(12.5, 8.0, 3.0, 1.5), loop(48.5, 8.5, 3.5, 2.5), loop(71.5, 8.0, 4.0, 1.5)]


def make_level_1_14():
    """Bees looping over the path and a pit, dropping stingers, and two icy stone bridges over pits."""
    lv = Layout(L114_W, L114_H, L114_SURFACE)
    s = L114_SURFACE
    spans = [(b0, b1 - b0 + 1) for b0, b1 in L114_BRIDGES] + [L114_PIT]
    gap_ground(lv, spans)
    for b0, b1 in L114_BRIDGES:
        lv.stones(b0, b1, s, s)
    edge_walls(lv)
    lv.props = {4: "sign", 16: "flower", 36: "grass_tuft", 41: "bush", 58: "rock", 84: "bush", 90: "sign"}
    start_and_end(lv, 3, L114_W - 5)
    pits(lv, sorted(spans))
    for i, (b0, b1) in enumerate(L114_BRIDGES):
        lv.obj("FrostGround%d" % (i + 1), "FrostGround", b0 * TILE, (s - 1) * TILE, (b1 - b0 + 1) * TILE, TILE)
    for i, points in enumerate(L114_BEES):
        bee(lv, "Bee%d" % (i + 1), points)
    pit, pw = L114_PIT
    stars(lv, [(25, s - 4), (pit + 2, s - 4), (85, s - 3)])
    coins_on_ground(lv, 5, L114_W - 7)
    coin_line(lv, pit, pit + pw - 1, s - 3)
    pickups(lv, [("Fruit", 38, s - 1), ("CoinRain", 60, s - 1), ("ArrowBundle", 82, s - 1)])
    lv.write("Level_1_14", 0, 13)


def spikes(lv, cols, row=None):
    """A spike strip on the ground of `row` (the surface) in each column."""
    top = lv.surface if row is None else row
    n = sum(1 for o in lv.objects if o["type"] == "Spike")
    for i, col in enumerate(cols):
        lv.obj("Spike%d" % (n + i + 1), "Spike", col * TILE + TILE // 2, top * TILE - TILE // 2)


def crumbling_bridge(lv, first, width, kinds=("FallingPlatform",)):
    """Falling platforms every other column over the pit at `first`, their tops level with the ground."""
    n = sum(1 for o in lv.objects if "FallingPlatform" in o["type"])
    for i in range(width // 2):
        cls = kinds[i % len(kinds)]
        thick = 3 if cls == "MovingUpFallingPlatform" else 4
        lv.obj("%s%d" % (cls, n + i + 1), cls, (first + 1 + 2 * i) * TILE, lv.surface * TILE + thick)


L115_W, L115_H, L115_SURFACE = 100, 18, 14
L115_PITS = [(42, 8)]
L115_MUSHROOMS = [(11, 17), (76, 84)]
L115_SNAIL = (54, 62)
L115_SPIKES = [25, 26, 70, 71]
L115_FIRE = 66
L115_BALL = (33, 9.4)               # column and height of the chain's anchor; the ball clears a walking hero


def make_level_1_15():
    """A first mix: mushrooms, spikes, a swinging ball, crates, crumbling platforms over a pit, a snail and fire."""
    lv = Layout(L115_W, L115_H, L115_SURFACE)
    s = L115_SURFACE
    gap_ground(lv, L115_PITS)
    edge_walls(lv)
    lv.props = {4: "sign", 10: "flower", 29: "grass_tuft", 51: "bush", 64: "rock", 88: "grass_tuft", 94: "sign"}
    start_and_end(lv, 3, L115_W - 5)
    pits(lv, L115_PITS)
    for i, (first, last) in enumerate(L115_MUSHROOMS):
        walker(lv, "Mushroom%d" % (i + 1), "MushroomEnemy", first, last)
    snail_with_shells(lv, "Snail1", *L115_SNAIL, s)
    spikes(lv, L115_SPIKES)
    lv.obj("Fire1", "Fire", L115_FIRE * TILE + TILE // 2, s * TILE)
    col, anchor = L115_BALL
    lv.obj("SpikedBall1", "SpikedBall", col * TILE + TILE // 2, (lv.h - anchor) * TILE)
    lv.obj("CoinBox1", "BoxOne", *centre(37, s - 3), props=[iprop("breaksNeeded", 2)])
    pit, width = L115_PITS[0]
    crumbling_bridge(lv, pit, width)
    stars(lv, [(25, s - 3), (pit + 4, s - 4), (L115_FIRE, s - 4)])
    coins_on_ground(lv, 5, L115_W - 7, skip=set(L115_SPIKES) | {L115_FIRE})
    coin_line(lv, pit, pit + width - 1, s - 2, step=2)
    pickups(lv, [("Fruit", 50, s - 1), ("ArrowBundle", 30, s - 1), ("Snowflake", 73, s - 1)])
    lv.write("Level_1_15", 0, 14)


def ground_kind(lv, first, last, kind):
    """Sand, mud or ice tiles on the columns' ground (sand and mud get their grounds when written)."""
    for x in range(first, last + 1):
        for y in range(lv.h):
            if lv.dirt[y][x]:
                lv.kinds[(x, y)] = kind


def saw(lv, name, col, low, high):
    """A saw running up and down column `col` between the heights (over the map's bottom) of its centre."""
    x, y0, y1 = col * TILE + TILE // 2, (lv.h - low) * TILE, (lv.h - high) * TILE
    lv.obj(name, "Saw", x, y0, polyline=[{"x": 0, "y": 0}, {"x": 0, "y": y1 - y0}],
           props=[sprop("routeField", "points")])


L116_W, L116_H, L116_SURFACE = 120, 18, 14
L116_PITS = [(19, 4), (41, 10), (71, 5)]
L116_SAND = (52, 58)
L116_SPIKES = [62, 63, 104]


def make_level_1_16():
    """A longer mix: a snail, a ghost, fire, a crumbling bridge of both falling kinds, sand and spikes, blue birds
    over a pit, a mushroom and a radish."""
    lv = Layout(L116_W, L116_H, L116_SURFACE)
    s = L116_SURFACE
    gap_ground(lv, L116_PITS)
    ground_kind(lv, *L116_SAND, "sand")
    edge_walls(lv)
    lv.props = {4: "sign", 24: "flower", 33: "grass_tuft", 66: "bush", 83: "rock", 100: "grass_tuft", 114: "sign"}
    start_and_end(lv, 3, L116_W - 5)
    pits(lv, L116_PITS)
    snail_with_shells(lv, "Snail1", 10, 17, s)
    walker(lv, "Ghost1", "GhostEnemy", 27, 34, y=s - 1.2)
    lv.obj("Fire1", "Fire", 38 * TILE + TILE // 2, s * TILE)
    pit, width = L116_PITS[1]
    crumbling_bridge(lv, pit, width, kinds=("FallingPlatform", "MovingUpFallingPlatform"))
    spikes(lv, L116_SPIKES)
    bird_pit, bird_w = L116_PITS[2]
    walker(lv, "BlueBird1", "BlueBirdEnemy", bird_pit - 2, bird_pit + bird_w + 1, y=7)
    walker(lv, "Mushroom1", "MushroomEnemy", 80, 88)
    walker(lv, "Radish1", "RadishEnemy", 93, 100, y=s - 3)
    stars(lv, [(L116_PITS[0][0] + 1, s - 4), (pit + 5, s - 3), (bird_pit + 2, s - 4)])
    coins_on_ground(lv, 5, L116_W - 7, skip=set(L116_SPIKES) | {38})
    coin_line(lv, pit, pit + width - 1, s - 2, step=2)
    pickups(lv, [("Fruit", 60, s - 1), ("ArrowBundle", 24, s - 1), ("Snowflake", 90, s - 1)])
    lv.write("Level_1_16", 0, 15)


L117_W, L117_H, L117_SURFACE = 124, 18, 14
L117_PITS = [(30, 5), (84, 6)]
L117_MUD = (12, 17)
L117_CLIFF = (50, 62, 7)            # first, last column and height of the raised ground a trampoline throws onto
L117_SPIKES = [44, 45, 75, 76, 77]


def make_level_1_17():
    """Mud, an angry pig, a saw over the path, a trampoline up onto raised ground with radishes and a one-way
    plank, spikes, a pit with a boost arrow over it and mushrooms to the end."""
    lv = Layout(L117_W, L117_H, L117_SURFACE)
    s = L117_SURFACE
    c0, c1, rise = L117_CLIFF
    gap_ground(lv, L117_PITS)
    lv.ground(c0, c1, top=s - rise)
    ground_kind(lv, *L117_MUD, "mud")
    edge_walls(lv)
    lv.props = {4: "sign", 9: "flower", 24: "grass_tuft", 40: "bush", 70: "rock", 95: "bush", 118: "sign"}
    start_and_end(lv, 3, L117_W - 5)
    pits(lv, L117_PITS)
    walker(lv, "AngryPig1", "AngryPigEnemy", 19, 28)
    saw(lv, "Saw1", 37, 4.9, 9.2)
    lv.obj("Trampoline1", "Trampoline", (c0 - 1) * TILE, s * TILE)
    top = s - rise
    walker(lv, "Radish1", "RadishEnemy", c0 + 2, c1 - 2, y=top - 3)
    plank(lv, "OneWayPlank1", c0 + 6, top - 3)
    spikes(lv, L117_SPIKES)
    pit, width = L117_PITS[1]
    lv.obj("BoostArrow1", "BoostArrow", (pit - 1) * TILE + TILE // 2, s * TILE - 12, props=[bprop("shouldRespawn", True)])
    walker(lv, "Mushroom1", "MushroomEnemy", 94, 101)
    walker(lv, "Mushroom2", "MushroomEnemy", 106, 113)
    stars(lv, [(L117_PITS[0][0] + 2, s - 4), (c0 + 6, top - 5), (pit + 3, s - 6)])
    coins_on_ground(lv, 5, L117_W - 7, skip=set(L117_SPIKES) | {c0 - 1, c0 - 2})
    coin_line(lv, c0 + 5, c0 + 7, top - 4)
    pickups(lv, [("Fruit", 66, s - 1), ("ArrowBundle", 10, s - 1)])
    lv.write("Level_1_17", 0, 16)


L118_W, L118_H, L118_SURFACE = 128, 18, 14
L118_PITS = [(24, 5), (58, 10), (96, 5)]
L118_ICE = (34, 41)
L118_WALL = (76, 77)                # a stone wall up to the top of the map: the portals cross it


def make_level_1_18():
    """Ducks, a chicken, ice, bees over a pit, a crumbling bridge, portals through a wall, a spiked ball and a
    turtle on a ledge over the last stretch."""
    lv = Layout(L118_W, L118_H, L118_SURFACE)
    s = L118_SURFACE
    gap_ground(lv, L118_PITS)
    ground_kind(lv, *L118_ICE, "ice")
    w0, w1 = L118_WALL
    lv.stones(w0, w1, 0, s - 1)
    lv.stones(108, 112, 10, 10)
    edge_walls(lv)
    lv.props = {4: "sign", 30: "flower", 47: "grass_tuft", 70: "bush", 88: "rock", 104: "bush", 122: "sign"}
    start_and_end(lv, 3, L118_W - 5)
    pits(lv, L118_PITS)
    walker(lv, "Duck1", "DuckEnemy", 10, 15)
    walker(lv, "Duck2", "DuckEnemy", 16, 21)
    lv.obj("Chicken1", "ChickenEnemy", 50 * TILE + TILE // 2, s * TILE - TILE // 2)
    pit, width = L118_PITS[0]
    bee(lv, "Bee1", loop(pit + 2.5, 8.5, 3.0, 2.0))
    pit2, width2 = L118_PITS[1]
    crumbling_bridge(lv, pit2, width2, kinds=("FallingPlatform", "RespawnFallingPlatform"))
    bee(lv, "Bee2", loop(pit2 + 5, 9.5, 4.0, 1.5))
    manager = lv.obj("PortalManager1", "PortalManager", 72 * TILE, (s - 4) * TILE)
    near = lv.obj("PortalNear", "Portal", (w0 - 2) * TILE + TILE // 2, (s - 1) * TILE)
    far = lv.obj("PortalFar", "Portal", (w1 + 3) * TILE + TILE // 2, (s - 1) * TILE)
    for own, partner in ((near, far), (far, near)):
        lv.objects[own - 1]["properties"] = [oprop("portalManager", manager), oprop("destination", partner)]
    lv.obj("SpikedBall1", "SpikedBall", 88 * TILE + TILE // 2, (lv.h - 9.4) * TILE)
    lv.obj("Turtle1", "TurtleEnemy", 110 * TILE + TILE // 2, 10 * TILE)
    # A ball spinning round its anchor over the last stretch: it clears a walking hero, not a jumping one.
    lv.obj("SpikedBall2", "SpikedBall", 118 * TILE + TILE // 2, (lv.h - 9.4) * TILE,
           props=[bprop("infinitiveRotation", True)])
    stars(lv, [(pit + 2, s - 4), (pit2 + 5, s - 3), (L118_PITS[2][0] + 2, s - 4)])
    coins_on_ground(lv, 5, L118_W - 7, skip={w0, w1})
    coin_line(lv, 109, 111, 9)
    pickups(lv, [("Fruit", 86, s - 1), ("ArrowBundle", 46, s - 1), ("CoinRain", 116, s - 1)])
    lv.write("Level_1_18", 0, 17)


L119_W, L119_H, L119_SURFACE = 150, 18, 14
L119_PITS = [(20, 4), (46, 8), (78, 5), (110, 10)]
L119_SPIKES = [30, 31, 68, 69, 100]
L119_ICE_BRIDGE = (56, 63)
L119_SAND = (86, 92)


def make_level_1_19():
    """The finale: most kinds one after another, walkers, flyers and shooters, traps, crates and bricks, falling and
    frosted ground, launchers, to the trophy."""
    lv = Layout(L119_W, L119_H, L119_SURFACE)
    s = L119_SURFACE
    gap_ground(lv, L119_PITS)
    b0, b1 = L119_ICE_BRIDGE
    for x in range(b0, b1 + 1):
        for y in range(s, lv.h):
            lv.dirt[y][x] = False
    lv.stones(b0, b1, s, s)
    ground_kind(lv, *L119_SAND, "sand")
    edge_walls(lv)
    lv.props = {4: "sign", 17: "flower", 38: "grass_tuft", 66: "bush", 95: "rock", 125: "grass_tuft", 144: "sign"}
    start_and_end(lv, 3, L119_W - 5)
    pits(lv, sorted(L119_PITS + [(b0, b1 - b0 + 1)]))
    walker(lv, "Mushroom1", "MushroomEnemy", 9, 16)
    lv.obj("CoinBox1", "BoxOne", *centre(25, s - 3))
    lv.obj("Bouncer1", "BoxTwo", *centre(28, s - 1), props=[sprop("gameObjectToSpawn", "Coin")])
    spikes(lv, L119_SPIKES)
    walker(lv, "Ghost1", "GhostEnemy", 34, 41, y=s - 1.2)
    pit, width = L119_PITS[1]
    crumbling_bridge(lv, pit, width, kinds=("FallingPlatform", "MovingUpFallingPlatform"))
    lv.obj("FrostGround1", "FrostGround", b0 * TILE, (s - 1) * TILE, (b1 - b0 + 1) * TILE, TILE)
    bee(lv, "Bee1", loop((b0 + b1) / 2 + 0.5, 9.0, 3.5, 1.5))
    shooter(lv, "Plant1", "PlantEnemy", 75, s)
    bird_pit, bird_w = L119_PITS[2]
    walker(lv, "BlueBird1", "BlueBirdEnemy", bird_pit - 2, bird_pit + bird_w + 1, y=7)
    walker(lv, "AngryPig1", "AngryPigEnemy", 87, 96)
    lv.obj("Fire1", "Fire", 104 * TILE + TILE // 2, s * TILE)
    saw(lv, "Saw1", 107, 4.9, 9.2)
    pit4, width4 = L119_PITS[3]
    crumbling_bridge(lv, pit4, width4, kinds=("FallingPlatform", "RespawnFallingPlatform"))
    trunk(lv, "Trunk1", 124, 131, s)
    lv.obj("SpikedBall1", "SpikedBall", 136 * TILE + TILE // 2, (lv.h - 9.4) * TILE)
    walker(lv, "Snail1", "SnailEnemy", 139, 144)
    stars(lv, [(L119_PITS[0][0] + 1, s - 4), (pit + 4, s - 2), (pit4 + 5, s - 4)])
    coins_on_ground(lv, 5, L119_W - 7, skip=set(L119_SPIKES) | {75, 104})
    coin_line(lv, pit4, pit4 + width4 - 1, s - 2, step=2)
    pickups(lv, [("Fruit", 72, s - 1), ("ArrowBundle", 43, s - 1)])
    lv.write("Level_1_19", 0, 18)


def main():
    make_tileset()
    make_level_1_1()
    make_level_1_2()
    make_level_1_3()
    make_level_1_4()
    make_level_1_5()
    make_level_1_6()
    make_level_1_7()
    make_level_1_8()
    make_level_1_9()
    make_level_1_10()
    make_level_1_11()
    make_level_1_12()
    make_level_1_13()
    make_level_1_14()
    make_level_1_15()
    make_level_1_16()
    make_level_1_17()
    make_level_1_18()
    make_level_1_19()


if __name__ == "__main__":
    main()
