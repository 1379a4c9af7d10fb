"""Tiny pixel canvas, PNG writer and atlas packer shared by the art generators.

Standard library only, so the content can be rebuilt on any machine with Python 3.
"""
import json
import math
import os
import struct
import zlib

CLEAR = (0, 0, 0, 0)


def write_png(path, width, height, rgba):
    """Writes 8-bit RGBA pixels (a bytes-like of width*height*4) as a PNG; output is byte-stable."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    stride = width * 4
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw += rgba[y * stride:(y + 1) * stride]
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) \
        + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def mix(a, b, t):
    """Blends colour a towards b by t (0..1), alpha included."""
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def rgba(c, alpha=255):
    return (c[0], c[1], c[2], alpha) if len(c) == 3 else c


class Canvas:
    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.p = [[rgba(fill)] * w for _ in range(h)]

    def copy(self):
        c = Canvas(self.w, self.h)
        c.p = [row[:] for row in self.p]
        return c

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def get(self, x, y):
        return self.p[y][x] if self.inside(x, y) else CLEAR

    def set(self, x, y, c, wrap=False):
        x, y = int(x), int(y)
        if wrap:
            x %= self.w
        if not self.inside(x, y):
            return
        c = rgba(c)
        if c == CLEAR:  # drawing with CLEAR cuts holes
            self.p[y][x] = CLEAR
        elif c[3] == 255:
            self.p[y][x] = c
        elif c[3] > 0:
            self.p[y][x] = over(self.p[y][x], c)

    def opaque(self, x, y):
        return self.get(x, y)[3] > 0

    def rect(self, x, y, w, h, c, wrap=False):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, c, wrap)

    def hline(self, x0, x1, y, c):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.set(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c, wrap=False):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(steps + 1):
            t = i / steps
            self.set(round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t), c, wrap)

    def ellipse(self, cx, cy, rx, ry, c, wrap=False):
        if rx <= 0 or ry <= 0:
            return
        for y in range(int(math.floor(cy - ry)) - 1, int(math.ceil(cy + ry)) + 2):
            for x in range(int(math.floor(cx - rx)) - 1, int(math.ceil(cx + rx)) + 2):
                dx = (x + 0.5 - cx) / rx
                dy = (y + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.set(x, y, c, wrap)

    def circle(self, cx, cy, r, c, wrap=False):
        self.ellipse(cx, cy, r, r, c, wrap)

    def blit(self, src, dx, dy):
        for y in range(src.h):
            for x in range(src.w):
                c = src.p[y][x]
                if c[3]:
                    self.set(dx + x, dy + y, c)

    def outlined(self, color, diagonal=False):
        """Returns a copy with a one-pixel border drawn around every opaque shape."""
        out = self.copy()
        n4 = [(1, 0), (-1, 0), (0, 1), (0, -1)]
        n8 = n4 + [(1, 1), (-1, -1), (1, -1), (-1, 1)]
        for y in range(self.h):
            for x in range(self.w):
                if self.p[y][x][3] == 0 and any(self.get(x + a, y + b)[3] >= 128 for a, b in (n8 if diagonal else n4)):
                    out.p[y][x] = rgba(color)
        return out

    def flipped(self):
        c = Canvas(self.w, self.h)
        c.p = [row[::-1] for row in self.p]
        return c

    def rotated(self, degrees):
        """Nearest-neighbour rotation about the centre, same size; keeps hard pixel edges."""
        a = math.radians(degrees)
        ca, sa = math.cos(a), math.sin(a)
        cx, cy = self.w / 2, self.h / 2
        c = Canvas(self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                px, py = x + 0.5 - cx, y + 0.5 - cy
                sx = ca * px + sa * py + cx
                sy = -sa * px + ca * py + cy
                c.p[y][x] = self.get(int(math.floor(sx)), int(math.floor(sy)))
        return c

    def map(self, fn):
        c = self.copy()
        for y in range(self.h):
            for x in range(self.w):
                if c.p[y][x][3]:
                    c.p[y][x] = fn(c.p[y][x])
        return c

    def faded(self, alpha):
        return self.map(lambda p: (p[0], p[1], p[2], int(p[3] * alpha)))

    def to_bytes(self):
        b = bytearray()
        for row in self.p:
            for c in row:
                b += bytes(c)
        return b

    def save(self, path):
        write_png(path, self.w, self.h, self.to_bytes())

    def scaled(self, k):
        c = Canvas(self.w * k, self.h * k)
        for y in range(c.h):
            for x in range(c.w):
                c.p[y][x] = self.p[y // k][x // k]
        return c


def over(dst, src):
    sa = src[3] / 255.0
    da = dst[3] / 255.0
    oa = sa + da * (1 - sa)
    if oa <= 0:
        return CLEAR
    col = [int(round((src[i] * sa + dst[i] * da * (1 - sa)) / oa)) for i in range(3)]
    return (col[0], col[1], col[2], int(round(oa * 255)))


class Sheet:
    """Packs equal-sized frames in a grid and writes the PNG with its JSON atlas."""

    def __init__(self, frame_w, frame_h, columns):
        self.fw, self.fh, self.columns = frame_w, frame_h, columns
        self.frames = []  # (name, canvas)
        self.clips = {}

    def add(self, name, canvas):
        assert canvas.w == self.fw and canvas.h == self.fh, name
        self.frames.append((name, canvas))
        return name

    def clip(self, name, frame_names, fps, loop):
        self.clips[name] = {"frames": list(frame_names), "fps": fps, "loop": loop}

    def save(self, png_path, pivot=(0.5, 0.5)):
        rows = (len(self.frames) + self.columns - 1) // self.columns
        cols = min(self.columns, len(self.frames))
        sheet = Canvas(cols * self.fw, rows * self.fh)
        frames = {}
        for i, (name, c) in enumerate(self.frames):
            x, y = (i % self.columns) * self.fw, (i // self.columns) * self.fh
            sheet.blit(c, x, y)
            frames[name] = {"x": x, "y": y, "w": self.fw, "h": self.fh, "pivot": list(pivot)}
        sheet.save(png_path)
        atlas = {"image": os.path.basename(png_path), "pixelsPerUnit": 16, "frames": frames, "clips": self.clips}
        with open(os.path.splitext(png_path)[0] + ".json", "w") as f:
            f.write(atlas_text(atlas))
        return sheet


def atlas_text(atlas):
    """JSON with one frame or clip per line: small diffs, easy to read."""
    def block(d):
        if not d:
            return "{}"
        rows = ["    %s: %s" % (json.dumps(k), json.dumps(v, separators=(", ", ": "))) for k, v in d.items()]
        return "{\n" + ",\n".join(rows) + "\n  }"
    return ('{\n  "image": %s,\n  "pixelsPerUnit": %d,\n  "frames": %s,\n  "clips": %s\n}\n'
            % (json.dumps(atlas["image"]), atlas["pixelsPerUnit"], block(atlas["frames"]), block(atlas["clips"])))
