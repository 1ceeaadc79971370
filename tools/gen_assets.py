#!/usr/bin/env python3
"""Edgewave asset generator.

Draws every picture (PNG, RGBA 8-bit) into content/art/ and synthesises every sound
(WAV, 16-bit mono, 22050 Hz) into content/sounds/, then writes content/art/ASSETS.md.
Python 3 standard library only; fixed seeds, so a re-run writes identical bytes.

    python3 tools/gen_assets.py                  # everything
    python3 tools/gen_assets.py --art            # pictures only
    python3 tools/gen_assets.py --sounds         # sounds only
    python3 tools/gen_assets.py --icons          # the game's icon only (content and dist/icons)
    python3 tools/gen_assets.py --sheet out.png  # also a contact sheet of all pictures

Drawing model: shapes are signed distance functions in the sprite's own pixel coordinates
(x right, y down, origin at the top-left). A canvas renders at SS x resolution with an
analytic one-pixel edge and is box-filtered down, so every edge is anti-aliased.
Style: chunky cartoon shapes with a dark outline, flat fills, a rim shadow on the lower
right and a rim light on the upper left, meant to sit on the dark arena floor.
"""

import math
import os
import random
import struct
import sys
import wave
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ART = os.path.join(ROOT, "content", "art")
SND = os.path.join(ROOT, "content", "sounds")
ICONS = os.path.join(ROOT, "dist", "icons")  # the desktop's icons (hicolor sizes), installed with the game

SS = 3  # supersampling factor

# --------------------------------------------------------------------------------------
# Files
# --------------------------------------------------------------------------------------


def png_bytes(w, h, rgba):
    """rgba: bytes of w*h*4. Each row uses the Sub or Up filter, whichever packs smaller."""
    raw = bytearray()
    stride = w * 4
    prev = bytes(stride)
    for y in range(h):
        row = rgba[y * stride:(y + 1) * stride]
        sub = bytearray(stride)
        up = bytearray(stride)
        for i in range(stride):
            left = row[i - 4] if i >= 4 else 0
            sub[i] = (row[i] - left) & 255
            up[i] = (row[i] - prev[i]) & 255
        # pick the filter with the smaller sum of absolute (signed) residuals
        def cost(b):
            return sum(v if v < 128 else 256 - v for v in b)
        cands = [(cost(row), 0, row), (cost(sub), 1, sub), (cost(up), 2, up)]
        cands.sort(key=lambda c: (c[0], c[1]))
        raw.append(cands[0][1])
        raw += cands[0][2]
        prev = row

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


# --------------------------------------------------------------------------------------
# Colour
# --------------------------------------------------------------------------------------


def C(hexstr, a=1.0):
    h = hexstr.lstrip("#")
    if len(h) == 3:
        h = "".join(ch * 2 for ch in h)
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def mix(c0, c1, t):
    return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))


def shade(c, k):
    """k < 0 darkens toward black (with a little blue), k > 0 lightens toward white."""
    if k < 0:
        k = -k
        return (c[0] * (1 - k), c[1] * (1 - k), c[2] * (1 - k * 0.8), c[3])
    return (c[0] + (1 - c[0]) * k, c[1] + (1 - c[1]) * k, c[2] + (1 - c[2]) * k, c[3])


def alpha(c, a):
    return (c[0], c[1], c[2], a)


INK = C("#10121c")        # outline ink
WHITE = C("#ffffff")
BLACK = C("#000000")

# --------------------------------------------------------------------------------------
# Shapes (signed distance functions with a bounding box)
# --------------------------------------------------------------------------------------


class Shape:
    __slots__ = ("f", "bb", "parts")

    def __init__(self, f, bb):
        self.f = f
        self.bb = bb
        self.parts = None

    def grow(self, k):
        f = self.f
        x0, y0, x1, y1 = self.bb
        return Shape(lambda x, y: f(x, y) - k, (x0 - k, y0 - k, x1 + k, y1 + k))

    def move(self, dx, dy):
        f = self.f
        x0, y0, x1, y1 = self.bb
        return Shape(lambda x, y: f(x - dx, y - dy), (x0 + dx, y0 + dy, x1 + dx, y1 + dy))

    def __or__(self, o):
        return union([self, o])

    def __and__(self, o):
        f, g = self.f, o.f
        return Shape(lambda x, y: max(f(x, y), g(x, y)), bb_inter(self.bb, o.bb))

    def __sub__(self, o):
        f, g = self.f, o.f
        return Shape(lambda x, y: max(f(x, y), -g(x, y)), self.bb)

    def rot(self, deg, cx, cy):
        """Rotate the shape by deg (clockwise on screen, as y is down) about (cx, cy)."""
        a = math.radians(deg)
        ca, sa = math.cos(a), math.sin(a)
        f = self.f

        def g(x, y):
            dx, dy = x - cx, y - cy
            return f(cx + dx * ca + dy * sa, cy - dx * sa + dy * ca)
        x0, y0, x1, y1 = self.bb
        pts = [(x0, y0), (x1, y0), (x0, y1), (x1, y1)]
        xs, ys = [], []
        for px, py in pts:
            dx, dy = px - cx, py - cy
            xs.append(cx + dx * ca - dy * sa)
            ys.append(cy + dx * sa + dy * ca)
        return Shape(g, (min(xs), min(ys), max(xs), max(ys)))

    def rim(self, dx, dy):
        """The crescent of this shape left uncovered by itself moved by (dx, dy)."""
        return self - self.move(dx, dy)


def bb_union(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def bb_inter(a, b):
    return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))


def union(shapes):
    """The union of many shapes (nested unions are flattened). Parts whose box is farther
    than the best distance so far are skipped; big unions also bucket their parts in a grid
    and report at most UNION_FAR for points far from every part (enough for any outline,
    edge or glow drawn here)."""
    flat = []
    for s in shapes:
        flat.extend(getattr(s, "parts", None) or [s])
    items = [(s.f,) + tuple(s.bb) for s in flat]
    bb = flat[0].bb
    for s in flat[1:]:
        bb = bb_union(bb, s.bb)

    def scan(lst, x, y, best):
        for g, x0, y0, x1, y1 in lst:
            dx = x0 - x if x < x0 else (x - x1 if x > x1 else 0.0)
            dy = y0 - y if y < y0 else (y - y1 if y > y1 else 0.0)
            if dx > best or dy > best:
                continue
            if (dx or dy) and best > 0 and dx * dx + dy * dy > best * best:
                continue
            d = g(x, y)
            if d < best:
                best = d
        return best

    if len(items) <= 6:
        def f(x, y):
            return scan(items, x, y, 1e18)
    else:
        cell, far = 16.0, UNION_FAR
        cache = {}

        def f(x, y):
            key = (int(x // cell), int(y // cell))
            lst = cache.get(key)
            if lst is None:
                cx0, cy0 = key[0] * cell - far, key[1] * cell - far
                cx1, cy1 = cx0 + cell + 2 * far, cy0 + cell + 2 * far
                lst = [it for it in items if it[1] < cx1 and it[3] > cx0 and it[2] < cy1 and it[4] > cy0]
                cache[key] = lst
            return scan(lst, x, y, far)
    out = Shape(f, bb)
    out.parts = flat
    return out


UNION_FAR = 24.0


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry):
    irx2, iry2 = 1.0 / (rx * rx), 1.0 / (ry * ry)

    def f(x, y):
        dx, dy = x - cx, y - cy
        k0 = math.sqrt(dx * dx * irx2 + dy * dy * iry2)
        k1 = math.sqrt(dx * dx * irx2 * irx2 + dy * dy * iry2 * iry2)
        if k1 < 1e-9:
            return -min(rx, ry)
        return k0 * (k0 - 1.0) / k1
    return Shape(f, (cx - rx, cy - ry, cx + rx, cy + ry))


def box(cx, cy, hw, hh, r=0.0):
    r = min(r, hw, hh)

    def f(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        ox, oy = max(qx, 0.0), max(qy, 0.0)
        return math.hypot(ox, oy) + min(max(qx, qy), 0.0) - r
    return Shape(f, (cx - hw, cy - hh, cx + hw, cy + hh))


def rect(x0, y0, x1, y1, r=0.0):
    return box((x0 + x1) * 0.5, (y0 + y1) * 0.5, (x1 - x0) * 0.5, (y1 - y0) * 0.5, r)


def capsule(ax, ay, bx, by, r, r2=None):
    """A segment with round ends; r2 makes it taper (a cone with round ends)."""
    ex, ey = bx - ax, by - ay
    ll = ex * ex + ey * ey or 1e-9
    if r2 is None:
        def f(x, y):
            wx, wy = x - ax, y - ay
            t = (wx * ex + wy * ey) / ll
            t = 0.0 if t < 0 else (1.0 if t > 1 else t)
            return math.hypot(wx - ex * t, wy - ey * t) - r
        rr = r
    else:
        def f(x, y):
            wx, wy = x - ax, y - ay
            t = (wx * ex + wy * ey) / ll
            t = 0.0 if t < 0 else (1.0 if t > 1 else t)
            return math.hypot(wx - ex * t, wy - ey * t) - (r + (r2 - r) * t)
        rr = max(r, r2)
    return Shape(f, (min(ax, bx) - rr, min(ay, by) - rr, max(ax, bx) + rr, max(ay, by) + rr))


def poly(pts, r=0.0):
    """A polygon (any winding, may be concave); r rounds it outward."""
    n = len(pts)
    edges = []
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        ex, ey = x1 - x0, y1 - y0
        edges.append((x0, y0, x1, y1, ex, ey, (ex * ex + ey * ey) or 1e-9))

    def f(x, y):
        d = 1e18
        s = 1.0
        for x0, y0, x1, y1, ex, ey, ll in edges:
            wx, wy = x - x0, y - y0
            t = (wx * ex + wy * ey) / ll
            t = 0.0 if t < 0 else (1.0 if t > 1 else t)
            bx, by = wx - ex * t, wy - ey * t
            dd = bx * bx + by * by
            if dd < d:
                d = dd
            c1 = y >= y0
            c2 = y < y1
            c3 = ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                s = -s
        return s * math.sqrt(d) - r
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(f, (min(xs) - r, min(ys) - r, max(xs) + r, max(ys) + r))


def ring(cx, cy, r, w):
    return Shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w * 0.5,
                 (cx - r - w, cy - r - w, cx + r + w, cy + r + w))


def arc(cx, cy, r, w, a0, a1):
    """A stroke along a circle from angle a0 to a1 (degrees, 0 = right, clockwise as y is
    down), with round caps."""
    m = math.radians((a0 + a1) * 0.5)
    half = math.radians(abs(a1 - a0) * 0.5)
    ca, sa = math.cos(m), math.sin(m)
    hw = w * 0.5

    def f(x, y):
        dx, dy = x - cx, y - cy
        # rotate so the arc's middle is on +x
        px = dx * ca + dy * sa
        py = -dx * sa + dy * ca
        ang = math.atan2(py, px)
        if abs(ang) <= half:
            return abs(math.hypot(px, py) - r) - hw
        ex = r * math.cos(half)
        ey = r * math.sin(half) * (1 if py > 0 else -1)
        return math.hypot(px - ex, py - ey) - hw
    return Shape(f, (cx - r - w, cy - r - w, cx + r + w, cy + r + w))


def star(cx, cy, r0, r1, n=5, rot=-90.0, rr=0.0):
    pts = []
    for i in range(n * 2):
        a = math.radians(rot + i * 180.0 / n)
        rad = r0 if i % 2 == 0 else r1
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return poly(pts, rr)


def stroke(points, w):
    """A polyline of capsules."""
    return union(capsule(points[i][0], points[i][1], points[i + 1][0], points[i + 1][1], w * 0.5)
                 for i in range(len(points) - 1))


# --------------------------------------------------------------------------------------
# Paints
# --------------------------------------------------------------------------------------


def linear(c0, c1, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy or 1e-9

    def p(x, y):
        t = ((x - x0) * dx + (y - y0) * dy) / ll
        t = 0.0 if t < 0 else (1.0 if t > 1 else t)
        return (c0[0] + (c1[0] - c0[0]) * t, c0[1] + (c1[1] - c0[1]) * t,
                c0[2] + (c1[2] - c0[2]) * t, c0[3] + (c1[3] - c0[3]) * t)
    return p


def radial(c0, c1, cx, cy, r, power=1.0):
    def p(x, y):
        t = math.hypot(x - cx, y - cy) / r
        t = 1.0 if t > 1 else t
        if power != 1.0:
            t = t ** power
        return (c0[0] + (c1[0] - c0[0]) * t, c0[1] + (c1[1] - c0[1]) * t,
                c0[2] + (c1[2] - c0[2]) * t, c0[3] + (c1[3] - c0[3]) * t)
    return p


# --------------------------------------------------------------------------------------
# Canvas
# --------------------------------------------------------------------------------------


class Canvas:
    def __init__(self, w, h, ss=SS):
        self.w, self.h, self.ss = w, h, ss
        self.W, self.H = w * ss, h * ss
        n = self.W * self.H
        self.R = [0.0] * n
        self.G = [0.0] * n
        self.B = [0.0] * n
        self.A = [0.0] * n
        # affine map from local drawing coordinates to canvas pixels: (a, b, c, d, tx, ty)
        self.stack = [(1.0, 0.0, 0.0, 1.0, 0.0, 0.0)]

    # transforms ---------------------------------------------------------------------
    def push(self, tx=0.0, ty=0.0, deg=0.0, scale=1.0, flipx=False):
        """Local point p maps to T(p) = current(translate(tx,ty) * rotate(deg) * scale)."""
        a0, b0, c0, d0, x0, y0 = self.stack[-1]
        r = math.radians(deg)
        ca, sa = math.cos(r) * scale, math.sin(r) * scale
        fx = -1.0 if flipx else 1.0
        # local matrix: [ca*fx, -sa; sa*fx, ca]
        la, lb, lc, ld = ca * fx, -sa, sa * fx, ca
        na = a0 * la + b0 * lc
        nb = a0 * lb + b0 * ld
        nc = c0 * la + d0 * lc
        nd = c0 * lb + d0 * ld
        ntx = a0 * tx + b0 * ty + x0
        nty = c0 * tx + d0 * ty + y0
        self.stack.append((na, nb, nc, nd, ntx, nty))

    def pop(self):
        self.stack.pop()

    # drawing ------------------------------------------------------------------------
    def fill(self, shape, paint, soft=0.0, mode="over", clip=None):
        """Paint a shape. soft > 0 gives a glow that fades over `soft` pixels outside.
        mode: over | add | erase. clip: a shape the paint is limited to.

        Works per output pixel: the distance at the pixel centre decides whether the whole
        block of SS x SS samples is outside, inside, or on the edge (only edge blocks are
        sampled one by one). The paint is taken at the pixel centre."""
        a, b, c, d, tx, ty = self.stack[-1]
        det = a * d - b * c
        sc = math.sqrt(abs(det))
        ia, ib, ic, idd = d / det, -b / det, -c / det, a / det
        x0, y0, x1, y1 = shape.bb
        if clip is not None:
            x0, y0, x1, y1 = bb_inter((x0, y0, x1, y1), clip.bb)
        pad = soft / sc + 2.0 / sc
        x0 -= pad
        y0 -= pad
        x1 += pad
        y1 += pad
        if x1 <= x0 or y1 <= y0:
            return
        xs, ys = [], []
        for px, py in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
            xs.append(a * px + b * py + tx)
            ys.append(c * px + d * py + ty)
        ox0 = max(0, int(math.floor(min(xs))))
        ox1 = min(self.w, int(math.ceil(max(xs))))
        oy0 = max(0, int(math.floor(min(ys))))
        oy1 = min(self.h, int(math.ceil(max(ys))))
        if ox1 <= ox0 or oy1 <= oy0:
            return
        if clip is not None:
            f0, g0 = shape.f, clip.f

            def f(x, y):
                u = f0(x, y)
                v = g0(x, y)
                return u if u > v else v
        else:
            f = shape.f
        const = not callable(paint)
        if const:
            pr, pg, pb, pa = paint
        ss = self.ss
        W = self.W
        R, G, B, A = self.R, self.G, self.B, self.A
        inv_ss = 1.0 / ss
        half = 0.5 * inv_ss
        reach = 0.7072 + half   # farthest sample from a pixel centre, plus the edge half-width
        offs = [(k + 0.5) * inv_ss - 0.5 for k in range(ss)]
        over = mode == "over"
        add = mode == "add"
        for oy in range(oy0, oy1):
            cy = oy + 0.5 - ty
            for ox in range(ox0, ox1):
                cx = ox + 0.5 - tx
                lx = ia * cx + ib * cy
                ly = ic * cx + idd * cy
                dc = f(lx, ly) * sc      # distance in output pixels at the centre
                if soft > 0:
                    if dc >= soft + 0.7072:
                        continue
                elif dc >= reach:
                    continue
                if not const:
                    pr, pg, pb, pa = paint(lx, ly)
                if pa <= 0:
                    continue
                full = dc <= -reach
                for j in range(ss):
                    row = (oy * ss + j) * W + ox * ss
                    sy = cy + offs[j]
                    for i in range(ss):
                        if full:
                            cov = 1.0
                        else:
                            sx = cx + offs[i]
                            dist = f(ia * sx + ib * sy, ic * sx + idd * sy) * sc
                            if soft > 0:
                                if dist <= 0:
                                    cov = 1.0
                                else:
                                    t = 1.0 - dist / soft
                                    if t <= 0:
                                        continue
                                    cov = t * t
                            else:
                                dh = dist * ss
                                if dh >= 0.5:
                                    continue
                                cov = 1.0 if dh <= -0.5 else 0.5 - dh
                        al = pa * cov
                        k = row + i
                        if over:
                            inv = 1.0 - al
                            R[k] = pr * al + R[k] * inv
                            G[k] = pg * al + G[k] * inv
                            B[k] = pb * al + B[k] * inv
                            A[k] = al + A[k] * inv
                        elif add:
                            R[k] += pr * al
                            G[k] += pg * al
                            B[k] += pb * al
                            A[k] = min(1.0, A[k] + al * max(pr, pg, pb))
                        else:  # erase
                            inv = 1.0 - al
                            R[k] *= inv
                            G[k] *= inv
                            B[k] *= inv
                            A[k] *= inv

    def part(self, shape, col, ow=2.0, shadow=3.0, light=2.0, outline=True, ink=INK,
             shade_k=0.28, light_k=0.35):
        """One cartoon part: outline, flat fill, rim shadow (lower right), rim light (upper left)."""
        if outline and ow > 0:
            self.fill(shape.grow(ow), ink)
        self.part_fill(shape, col, shadow, light, shade_k, light_k)

    def part_fill(self, shape, col, shadow=3.0, light=2.0, shade_k=0.28, light_k=0.35):
        self.fill(shape, col)
        if shadow > 0:
            self.fill(shape.rim(-shadow * 0.7, -shadow), shade(col, -shade_k))
        if light > 0:
            self.fill(shape.rim(light * 0.8, light), shade(col, light_k))

    def figure(self, parts, ow=2.0, ink=INK):
        """Several parts sharing one silhouette outline: parts = [(shape, colour, opts)]."""
        for p in parts:
            o = p[2] if len(p) > 2 else {}
            if o.get("outline", True):
                self.fill(p[0].grow(o.get("ow", ow)), ink)
        for p in parts:
            o = p[2] if len(p) > 2 else {}
            if o.get("own", False):
                self.fill(p[0].grow(o.get("ow", ow)), ink)
            self.part_fill(p[0], p[1], o.get("shadow", 3.0), o.get("light", 2.0),
                           o.get("shade_k", 0.28), o.get("light_k", 0.35))

    def glow(self, shape, col, radius):
        self.fill(shape, col, soft=radius)

    def paste(self, other, x, y):
        """Composite another canvas of the same supersampling at integer pixel (x, y)."""
        assert other.ss == self.ss
        ss = self.ss
        for j in range(other.H):
            tj = j + y * ss
            if tj < 0 or tj >= self.H:
                continue
            for i in range(other.W):
                ti = i + x * ss
                if ti < 0 or ti >= self.W:
                    continue
                s = j * other.W + i
                al = other.A[s]
                if al <= 0:
                    continue
                k = tj * self.W + ti
                inv = 1.0 - al
                self.R[k] = other.R[s] + self.R[k] * inv
                self.G[k] = other.G[s] + self.G[k] * inv
                self.B[k] = other.B[s] + self.B[k] * inv
                self.A[k] = al + self.A[k] * inv

    # output -------------------------------------------------------------------------
    def rgba(self):
        ss, W = self.ss, self.W
        n = ss * ss
        out = bytearray(self.w * self.h * 4)
        R, G, B, A = self.R, self.G, self.B, self.A
        o = 0
        for y in range(self.h):
            for x in range(self.w):
                r = g = b = a = 0.0
                for j in range(ss):
                    k = (y * ss + j) * W + x * ss
                    for i in range(ss):
                        r += R[k + i]
                        g += G[k + i]
                        b += B[k + i]
                        a += A[k + i]
                a /= n
                if a > 1.0:
                    a = 1.0
                if a <= 1.0 / 512:
                    out[o:o + 4] = b"\x00\x00\x00\x00"
                else:
                    inv = 1.0 / (a * n)
                    out[o] = min(255, int(r * inv * 255 + 0.5))
                    out[o + 1] = min(255, int(g * inv * 255 + 0.5))
                    out[o + 2] = min(255, int(b * inv * 255 + 0.5))
                    out[o + 3] = int(a * 255 + 0.5)
                o += 4
        return bytes(out)


# --------------------------------------------------------------------------------------
# Registry of generated files (drives ASSETS.md and the contact sheet)
# --------------------------------------------------------------------------------------

ART_LOG = []    # (section, relpath, w, h, note)
SOUND_LOG = []  # (relpath, seconds, note)
SHEET = []      # (relpath, w, h, rgba)
SECTION = [""]


def section(name):
    SECTION[0] = name


def save(cv, rel, note=""):
    data = cv.rgba()
    write_file(os.path.join(ART, rel), png_bytes(cv.w, cv.h, data))
    ART_LOG.append((SECTION[0], rel, cv.w, cv.h, note))
    SHEET.append((rel, cv.w, cv.h, data))
    return data


# --------------------------------------------------------------------------------------
# Characters (player looks): 64x64, facing right, feet on y = 61
# --------------------------------------------------------------------------------------

GROUND = 61.0


def walk_pose(frame):
    """frame None = idle. Returns (foot A dx, lift A, foot B dx, lift B, bob, hand swing)."""
    if frame is None:
        return 0.0, 0.0, 0.0, 0.0, 0.0, 0.0
    p = frame * math.pi / 2
    s, c = math.sin(p), math.cos(p)
    return (6.0 * s, 3.0 * max(0.0, c), -6.0 * s, 3.0 * max(0.0, -c), -1.5 * abs(c), -3.5 * s)


def eyes(cv, x, y, h=2.8, gap=6.0, col=INK, glint=True, w=1.7):
    for ex in (x, x + gap):
        cv.fill(ellipse(ex, y, w, h), col)
        if glint:
            cv.fill(circle(ex + 0.5, y - h * 0.45, w * 0.45), WHITE)


def feet(cv, cx, ax, la, bx, lb, col, rx=6.5, ry=4.0, gap=5.0):
    """Returns (back foot shape, front foot shape)."""
    back = ellipse(cx - gap + bx + 1, GROUND - ry - lb, rx, ry)
    front = ellipse(cx + gap * 0.4 + ax + 1, GROUND - ry - la, rx, ry)
    return back, front


def draw_ranger(cv, frame):
    ax, la, bx, lb, bob, hs = walk_pose(frame)
    boot, tunic, hood, skin = C("#6b4428"), C("#43a047"), C("#2e7d32"), C("#f2c29b")
    fb, ff = feet(cv, 30, ax, la, bx, lb, boot)
    body = box(31, 45 + bob, 11, 10, 7)
    head = circle(32, 25 + bob, 13.5)
    tip = poly([(24, 13 + bob), (12, 33 + bob), (25, 30 + bob)], 1.5)
    quiver = capsule(19, 34 + bob, 25, 50 + bob, 3.2)
    cv.figure([(quiver, C("#8d5a34"), {}), (fb, shade(boot, -0.3), {}), (body, tunic, {}),
               (ff, boot, {}), (tip, hood, {}), (head, hood, {})])
    # arrows peeking from the quiver
    for k, dx in enumerate((-2.0, 1.0)):
        cv.fill(poly([(19 + dx, 28 + bob), (17 + dx, 33 + bob), (21 + dx, 33 + bob)]), C("#e8f0ff"))
    cv.fill(rect(20, 47 + bob, 43, 50 + bob, 1), C("#6b4428"))          # belt
    cv.fill(rect(30, 46.5 + bob, 34, 50.5 + bob, 1), C("#ffd54f"))      # buckle
    face = ellipse(37.5, 27 + bob, 8.5, 8.5) & head.grow(-2.0)
    cv.fill(face.grow(1.2), shade(hood, -0.45))
    cv.part_fill(face, skin, shadow=2, light=0)
    eyes(cv, 36, 27 + bob, gap=5.5)
    cv.fill(capsule(37, 33 + bob, 41, 32.5 + bob, 0.8), C("#b46b4a"))
    hand = circle(40 + hs, 46 + bob, 3.6)
    cv.part(hand, skin, ow=1.6, shadow=1.2, light=0)


def draw_scout(cv, frame):
    ax, la, bx, lb, bob, hs = walk_pose(frame)
    shoe, suit, cap, skin, hair = C("#eef3f8"), C("#29a8f0"), C("#1565c0"), C("#f5cfa8"), C("#ffd23f")
    fb, ff = feet(cv, 31, ax * 1.15, la, bx * 1.15, lb, shoe, rx=6.0, ry=3.6)
    sway = 0.0 if frame is None else 2.0 * math.sin(frame * math.pi / 2 + 1.0)
    scarf = poly([(28, 35 + bob), (17, 34 + bob + sway), (11, 36 + bob + sway), (15, 39 + bob + sway * 0.6),
                  (11, 43 + bob + sway * 0.4), (18, 43 + bob + sway * 0.4), (28, 40 + bob)], 1.0)
    body = box(32, 46 + bob, 9, 9, 6)
    head = circle(33, 26 + bob, 12.5)
    hairback = ellipse(24, 27 + bob, 6, 8)
    capdome = circle(32, 23 + bob, 12.5) & rect(10, 0, 60, 22 + bob)
    brim = capsule(36, 21 + bob, 50, 21.5 + bob, 2.4)
    cv.figure([(scarf, C("#ff8f3a"), {}), (fb, shade(shoe, -0.25), {}), (body, suit, {}),
               (ff, shoe, {}), (hairback, hair, {}), (head, skin, {}), (capdome, cap, {}),
               (brim, shade(cap, -0.15), {})])
    cv.fill(rect(23, 44 + bob, 41, 46.5 + bob), C("#e8f6ff"))           # stripe
    wrap = capsule(26, 37.5 + bob, 38, 37.5 + bob, 2.6)
    cv.part(wrap, C("#ff8f3a"), ow=1.4, shadow=1.2, light=0.8)
    cv.fill(circle(28, 17 + bob, 2.2), C("#ffd23f"))                   # cap badge
    eyes(cv, 37, 28 + bob, h=2.6, gap=5.5)
    cv.fill(ellipse(44.5, 32.5 + bob, 2.2, 1.3), C("#ff9aa2", 0.7))    # cheek
    cv.fill(arc(39, 31 + bob, 3.5, 1.3, 30, 110), C("#a0563c"))
    hand = circle(39 + hs, 48 + bob, 3.3)
    cv.part(hand, skin, ow=1.6, shadow=1.2, light=0)


def draw_tank(cv, frame):
    ax, la, bx, lb, bob, hs = walk_pose(frame)
    ax, bx, bob = ax * 0.75, bx * 0.75, bob * 0.6
    boot, steel, plate, visor = C("#3d4452"), C("#8e9bb0"), C("#ff8a1f"), C("#ffd84a")
    fb, ff = feet(cv, 31, ax, la, bx, lb, boot, rx=8.0, ry=4.5, gap=7.0)
    body = box(31, 43 + bob, 16, 12.5, 8)
    head = box(33, 23 + bob, 12, 11, 8)
    pad = circle(37, 39 + bob, 7.5)
    pack = box(14, 40 + bob, 5, 9, 3)
    cv.figure([(pack, shade(steel, -0.3), {}), (fb, shade(boot, -0.2), {}), (body, steel, {}),
               (ff, boot, {}), (head, shade(steel, -0.15), {})], ow=2.2)
    cv.fill(rect(16, 47 + bob, 46, 52 + bob, 2), plate)                 # chest band
    for x in (20.0, 28.0, 36.0):
        cv.fill(circle(x, 49.5 + bob, 1.2), shade(plate, -0.35))
    # visor
    vis = box(38, 24 + bob, 7.5, 3.6, 3)
    cv.fill(vis.grow(1.6), INK)
    cv.fill(vis, linear(shade(visor, 0.5), visor, 0, 20 + bob, 0, 28 + bob))
    cv.fill(rect(29, 11 + bob, 37, 14 + bob, 1.5), plate)               # helmet crest
    cv.part(pad, steel, ow=2.0, shadow=2.5, light=1.5)
    cv.fill(ring(37, 39 + bob, 4.0, 1.4), shade(steel, -0.3))
    hand = circle(45 + hs * 0.6, 50 + bob, 4.2)
    cv.part(hand, shade(boot, 0.15), ow=1.8, shadow=1.2, light=0)


def draw_ninja(cv, frame):
    ax, la, bx, lb, bob, hs = walk_pose(frame)
    ax, bx = ax * 1.1, bx * 1.1
    suit, band, skin, sash = C("#6a46d6"), C("#f3ecff"), C("#f0c49c"), C("#ffcf3f")
    fb, ff = feet(cv, 31, ax, la, bx, lb, suit, rx=5.5, ry=3.6)
    t = 0.0 if frame is None else frame * math.pi / 2
    w1, w2 = 2.5 * math.sin(t), 2.5 * math.sin(t + 1.3)
    tail1 = capsule(22, 20 + bob, 9, 16 + bob + w1, 2.0, 1.2)
    tail2 = capsule(22, 21 + bob, 10, 25 + bob + w2, 1.8, 1.0)
    body = box(31, 46 + bob, 10, 9.5, 6)
    head = circle(32, 26 + bob, 12.5)
    cv.figure([(tail1, band, {}), (tail2, shade(band, -0.15), {}), (fb, shade(suit, -0.3), {}),
               (body, suit, {}), (ff, shade(suit, -0.1), {}), (head, shade(suit, -0.12), {})])
    cv.fill(rect(21, 45 + bob, 41, 48 + bob, 1), sash)                 # sash
    bandshape = (rect(15, 17 + bob, 50, 21.5 + bob)) & head.grow(0.4)
    cv.fill(bandshape, band)
    cv.fill(circle(23, 19.5 + bob, 2.6), band)
    cv.fill(circle(23, 19.5 + bob, 2.6).grow(1.2) - circle(23, 19.5 + bob, 2.6), INK)
    slit = rect(30, 24 + bob, 48, 31 + bob, 3) & head.grow(-1.0)
    cv.fill(slit.grow(1.0), INK)
    cv.fill(slit, skin)
    # narrow determined eyes
    for ex in (37.0, 42.5):
        cv.fill(ellipse(ex, 27.8 + bob, 1.8, 2.0), INK)
        cv.fill(circle(ex + 0.5, 27.0 + bob, 0.6), WHITE)
    cv.fill(capsule(34, 25 + bob, 45, 24.3 + bob, 0.7), INK)
    hand = circle(40 + hs * 1.2, 48 + bob, 3.2)
    cv.part(hand, shade(suit, -0.2), ow=1.6, shadow=1.0, light=0)


def draw_medic(cv, frame):
    ax, la, bx, lb, bob, hs = walk_pose(frame)
    shoe, coat, trim, skin, hair = C("#2a9d8f"), C("#f4f7fb"), C("#2ec4b6"), C("#f6d0ae"), C("#8d4a2e")
    fb, ff = feet(cv, 31, ax, la, bx, lb, shoe, rx=6.0, ry=3.8)
    pack = box(17, 41 + bob, 6.5, 9.5, 3.5)
    body = box(32, 46 + bob, 10.5, 9.5, 6.5)
    head = circle(33, 26 + bob, 12.5)
    bun = circle(20, 20 + bob, 5.5)
    hairtop = (circle(33, 24 + bob, 13.2) & rect(10, 0, 60, 23 + bob)) | ellipse(24, 27 + bob, 7, 8.5)
    cv.figure([(pack, trim, {}), (fb, shade(shoe, -0.25), {}), (body, coat, {}),
               (ff, shoe, {}), (bun, hair, {}), (head, skin, {}), (hairtop, hair, {})])
    # cross on the pack
    cv.fill(rect(15.7, 36 + bob, 18.3, 44 + bob, 0.6), WHITE)
    cv.fill(rect(13, 38.7 + bob, 21, 41.3 + bob, 0.6), WHITE)
    # coat trim and a red cross on the chest
    cv.fill(rect(22, 52 + bob, 42.5, 55.5 + bob, 1), trim)
    cv.fill(rect(34.6, 40 + bob, 37.4, 48 + bob, 0.6), C("#ef3e4a"))
    cv.fill(rect(32, 42.6 + bob, 40, 45.4 + bob, 0.6), C("#ef3e4a"))
    # cap
    capb = rect(26, 10 + bob, 40, 16 + bob, 2)
    cv.part(capb, WHITE, ow=1.6, shadow=1.2, light=0)
    cv.fill(rect(32, 11 + bob, 34, 15 + bob), C("#ef3e4a"))
    cv.fill(rect(31, 12 + bob, 35, 14 + bob), C("#ef3e4a"))
    eyes(cv, 37, 28 + bob, h=2.7, gap=5.5)
    cv.fill(ellipse(44.5, 32.5 + bob, 2.2, 1.3), C("#ff8fa0", 0.7))
    cv.fill(arc(39.5, 31 + bob, 3.2, 1.3, 30, 120), C("#a0563c"))
    hand = circle(40 + hs, 48 + bob, 3.3)
    cv.part(hand, skin, ow=1.6, shadow=1.2, light=0)


CHARACTERS = [("Ranger", draw_ranger, "green hooded archer-scout, quiver on the back"),
              ("Scout", draw_scout, "light and quick: sky-blue suit, cap with a brim, orange scarf"),
              ("Tank", draw_tank, "wide armoured body, steel with orange band, yellow visor"),
              ("Ninja", draw_ninja, "purple suit, white headband with trailing tails"),
              ("Medic", draw_medic, "white coat with teal trim and pack, red cross")]


def gen_characters():
    section("characters")
    for name, fn, desc in CHARACTERS:
        low = name.lower()
        cv = Canvas(64, 64)
        fn(cv, None)
        save(cv, "characters/%s/idle.png" % low, "%s: %s. Idle." % (name, desc))
        for f in range(4):
            cv = Canvas(64, 64)
            fn(cv, f)
            save(cv, "characters/%s/walk_%d.png" % (low, f), "%s walk frame %d of 4" % (name, f))


# --------------------------------------------------------------------------------------
# Contact sheet (for looking at the art; not part of the content)
# --------------------------------------------------------------------------------------


def alpha_bbox(cv):
    """Bounding box (output pixels) of everything drawn on a canvas."""
    ss, W = cv.ss, cv.W
    xs, ys = [], []
    for j in range(cv.H):
        row = j * W
        for i in range(W):
            if cv.A[row + i] > 0.02:
                xs.append(i)
                ys.append(j)
    return (min(xs) / ss, min(ys) / ss, (max(xs) + 1) / ss, (max(ys) + 1) / ss)


def write_sheet(path, scale=2, width=1400, filt=None):
    items = [s for s in SHEET if filt is None or filt in s[0]]
    pad = 6
    x = y = pad
    rowh = 0
    places = []
    for rel, w, h, data in items:
        sw, sh = w * scale, h * scale
        if sw > width - 2 * pad:
            sc = max(1, (width - 2 * pad) // w)
        else:
            sc = scale
        sw, sh = w * sc, h * sc
        if x + sw + pad > width:
            x = pad
            y += rowh + pad
            rowh = 0
        places.append((x, y, sc, w, h, data))
        x += sw + pad
        rowh = max(rowh, sh)
    H = y + rowh + pad
    out = bytearray(width * H * 4)
    for j in range(H):
        for i in range(width):
            k = (j * width + i) * 4
            c = 34 if ((i // 16) + (j // 16)) % 2 else 40
            out[k:k + 4] = bytes((c, c + 4, c + 14, 255))
    for x0, y0, sc, w, h, data in places:
        for j in range(h * sc):
            for i in range(w * sc):
                s = ((j // sc) * w + (i // sc)) * 4
                a = data[s + 3] / 255.0
                if a <= 0:
                    continue
                k = ((y0 + j) * width + x0 + i) * 4
                for c in range(3):
                    out[k + c] = int(data[s + c] * a + out[k + c] * (1 - a) + 0.5)
    write_file(path, png_bytes(width, H, bytes(out)))


# --------------------------------------------------------------------------------------
# Enemies: red and hostile; facing right
# --------------------------------------------------------------------------------------


def angry_eye(cv, x, y, r=3.2, iris=C("#ffe14a"), brow=True, look=1.0, tilt=1.0):
    cv.fill(circle(x, y, r + 1.2), INK)
    cv.fill(circle(x, y, r), iris)
    cv.fill(circle(x + look * r * 0.35, y + 0.3, r * 0.48), INK)
    if brow:
        cv.fill(capsule(x - r - 1, y - r - 1.2 - tilt * 1.6, x + r + 1, y - r + 0.4 + tilt * 1.4, 1.3), INK)


def draw_grunt(cv, frame, attack=None):
    """A small horned red imp. frame: walk 0..3, or None; attack 0 (wind-up) / 1 (lunge)."""
    red, dark, belly, horn = C("#ea3340"), C("#9e1b2a"), C("#ff7a6b"), C("#fff1d6")
    lean = 0.0
    squash = 1.0
    bob = 0.0
    fa = fb = 0.0
    la = lb = 0.0
    if attack is None and frame is not None:
        p = frame * math.pi / 2
        bob = -3.0 * abs(math.cos(p))
        squash = 1.0 + 0.06 * abs(math.cos(p)) - 0.05 * abs(math.sin(p))
        fa, fb = 5.0 * math.sin(p), -5.0 * math.sin(p)
        la, lb = 2.5 * max(0.0, math.cos(p)), 2.5 * max(0.0, -math.cos(p))
    if attack == 0:
        lean, squash = -3.0, 0.92
    elif attack == 1:
        lean, squash, fa, fb = 5.0, 1.04, 5.0, -6.0
    cx, cy = 31 + lean, 46 + bob
    ry = 12.5 * squash
    rx = 14.0 / squash
    body = ellipse(cx, GROUND - 4 - ry + bob * 0.2 + (0 if attack is None else 0), rx, ry)
    by = GROUND - 4 - ry + bob * 0.2
    hornL = poly([(cx - 9, by - ry + 6), (cx - 13, by - ry - 5), (cx - 4, by - ry + 2)], 1.0)
    hornR = poly([(cx + 3, by - ry + 2), (cx + 6, by - ry - 7), (cx + 10, by - ry + 5)], 1.0)
    footB = ellipse(cx - 5 + fb, GROUND - 3 - lb, 5.0, 3.0)
    footF = ellipse(cx + 6 + fa, GROUND - 3 - la, 5.0, 3.0)
    tail = capsule(cx - rx + 2, by + 4, cx - rx - 6, by - 2 + bob * 0.5, 1.6)
    tailtip = poly([(cx - rx - 9, by - 5), (cx - rx - 3, by - 4), (cx - rx - 7, by + 1)], 0.6)
    cv.figure([(tail, dark, {}), (tailtip, dark, {}), (footB, dark, {}), (hornL, horn, {}),
               (hornR, horn, {}), (body, red, {"shadow": 3.5}), (footF, shade(dark, 0.1), {})])
    cv.fill(ellipse(cx + 2, by + ry * 0.45, rx * 0.55, ry * 0.38) & body.grow(-2), belly)
    # face
    look = 1.0
    angry_eye(cv, cx + 2.5, by - 3, r=3.0, look=look)
    angry_eye(cv, cx + 9.5, by - 3.5, r=2.6, look=look)
    if attack == 1:
        mouth = ellipse(cx + 7, by + 5, 5.5, 4.2)
        cv.fill(mouth.grow(1.2), INK)
        cv.fill(mouth, C("#5a0d1a"))
        cv.fill(ellipse(cx + 7, by + 8, 3, 1.5), C("#ff5b7a"))
        for tx in (cx + 3.5, cx + 7, cx + 10.5):
            cv.fill(poly([(tx - 1.4, by + 1.4), (tx + 1.4, by + 1.4), (tx, by + 4)]), horn)
    else:
        m = capsule(cx + 2, by + 5, cx + 11, by + 3.5, 1.3)
        cv.fill(m, INK)
        cv.fill(poly([(cx + 4, by + 4.2), (cx + 6, by + 4.0), (cx + 5, by + 7.0)]), horn)
        cv.fill(poly([(cx + 8, by + 3.8), (cx + 10, by + 3.6), (cx + 9, by + 6.6)]), horn)
    # claws
    if attack == 0:
        hand = circle(cx + 2, by - ry - 1, 3.4)
    elif attack == 1:
        hand = circle(cx + rx + 4, by + 1, 3.6)
    else:
        hand = circle(cx + rx - 1, by + 5 - bob * 0.5, 3.2)
    cv.part(hand, red, ow=1.6, shadow=1.2, light=0)
    if attack == 1:
        for k in range(3):
            cv.fill(arc(cx + rx - 2, by + 2, 12 + k * 2.6, 1.6 - k * 0.3, -60 + k * 6, 40 - k * 6),
                    C("#fff4e0", 0.9 - k * 0.25))


def draw_brute(cv, frame, attack=None):
    """A big slow maroon ogre in a 96x96 frame."""
    G = 92.0
    skin, dark, belly, horn = C("#b3243a"), C("#6e1225"), C("#e0606e"), C("#f6e6c8")
    p = 0.0 if frame is None else frame * math.pi / 2
    bob = 0.0 if frame is None else -2.0 * abs(math.cos(p))
    fa = 0.0 if frame is None else 7.0 * math.sin(p)
    la = 0.0 if frame is None else 3.0 * max(0.0, math.cos(p))
    lb = 0.0 if frame is None else 3.0 * max(0.0, -math.cos(p))
    lean = {None: 0.0, 0: -5.0, 1: 4.0}[attack]
    cx = 45 + lean
    cy = 58 + bob
    legB = ellipse(cx - 10 - fa, G - 6 - lb, 10, 6)
    legF = ellipse(cx + 10 + fa, G - 6 - la, 10, 6)
    body = ellipse(cx, cy, 27, 25)
    hump = ellipse(cx - 10, cy - 14, 17, 14)
    head = circle(cx + 12, cy - 24, 12)
    hornL = poly([(cx + 3, cy - 31), (cx - 2, cy - 44), (cx + 9, cy - 34)], 1.2)
    hornR = poly([(cx + 15, cy - 35), (cx + 21, cy - 47), (cx + 23, cy - 32)], 1.2)
    # arms
    if attack == 0:
        fist = circle(cx + 30, cy - 38, 11.5)
        arm = capsule(cx + 14, cy - 6, cx + 27, cy - 32, 7)
    elif attack == 1:
        fist = circle(cx + 27, cy + 17, 12.5)
        arm = capsule(cx + 12, cy - 2, cx + 24, cy + 13, 7.5)
    else:
        sw = 0.0 if frame is None else -4.0 * math.sin(p)
        fist = circle(cx + 24 + sw, cy + 14, 11)
        arm = capsule(cx + 14, cy - 4, cx + 22 + sw, cy + 10, 7)
    backfist = circle(cx - 24, cy + 12, 9)
    cv.figure([(legB, dark, {}), (backfist, dark, {}), (hornL, horn, {}), (hornR, horn, {}),
               (hump, shade(skin, -0.12), {"shadow": 4}), (body, skin, {"shadow": 5, "light": 3}),
               (head, skin, {"shadow": 3}), (legF, shade(dark, 0.15), {})], ow=2.6)
    cv.fill(ellipse(cx + 4, cy + 8, 15, 13) & body.grow(-3), belly)
    for k in range(3):
        cv.fill(arc(cx + 4, cy + 8, 4 + k * 4.5, 1.2, 20, 160) & body.grow(-4), shade(belly, -0.15))
    # face
    angry_eye(cv, cx + 13, cy - 26, r=2.8, look=1.0)
    angry_eye(cv, cx + 20, cy - 26.5, r=2.3, look=1.0)
    jaw = capsule(cx + 9, cy - 17, cx + 22, cy - 18, 2.2)
    cv.fill(jaw.grow(1.0), INK)
    cv.fill(jaw, C("#5a0d1a"))
    for tx in (cx + 11.5, cx + 19.5):
        cv.fill(poly([(tx - 1.8, cy - 17), (tx + 1.8, cy - 17), (tx, cy - 23)], 0.4), horn)
    # front arm and fist
    cv.fill(arm.grow(2.6), INK)
    cv.part_fill(arm, skin, shadow=3, light=2)
    cv.part(fist, shade(skin, 0.08), ow=2.6, shadow=3.5, light=2)
    fx, fy = fist.bb[0] + (fist.bb[2] - fist.bb[0]) / 2, fist.bb[1] + (fist.bb[3] - fist.bb[1]) / 2
    for k in range(3):
        cv.fill(capsule(fx + 4, fy - 6 + k * 4.5, fx + 8, fy - 6 + k * 4.5, 0.9), shade(skin, -0.35))
    if attack == 1:
        for k, a in enumerate((-50, -15, 20, 55)):
            r = math.radians(a)
            x0, y0 = fx + math.cos(r) * 15, fy + math.sin(r) * 15
            x1, y1 = fx + math.cos(r) * 20, fy + math.sin(r) * 20
            cv.fill(capsule(x0, y0, x1, y1, 1.8), C("#fff1c2"))


def draw_gunner_body(cv, frame):
    ax, la, bx, lb, bob, hs = walk_pose(frame)
    armor, suit, helm, visor = C("#e0452f"), C("#4a2230"), C("#8e1b2b"), C("#ffb02e")
    fb, ff = feet(cv, 31, ax, la, bx, lb, suit, rx=6.5, ry=4.0)
    body = box(31, 45 + bob, 12, 10, 6)
    pack = box(17, 42 + bob, 4.5, 8, 2.5)
    head = circle(32, 25 + bob, 12.5)
    ant = capsule(24, 16 + bob, 20, 6 + bob, 1.0)
    cv.figure([(ant, INK, {"shadow": 0, "light": 0}), (pack, shade(suit, 0.15), {}),
               (fb, shade(suit, -0.2), {}), (body, armor, {}), (ff, suit, {}),
               (head, helm, {"shadow": 3})])
    cv.fill(circle(20, 6 + bob, 2.6), C("#ff3040"), soft=3.0)
    cv.fill(circle(20, 6 + bob, 1.8), C("#ffd0d0"))
    cv.fill(rect(20, 48 + bob, 42.5, 51 + bob, 1), suit)               # belt
    cv.fill(rect(24, 38 + bob, 38, 41 + bob, 1), shade(armor, 0.3))     # chest plate
    vis = box(38.5, 25 + bob, 7.5, 4, 3.5) & head.grow(1.0)
    cv.fill(vis.grow(1.5), INK)
    cv.fill(vis, visor, soft=2.5)
    cv.fill(vis, linear(C("#fff3c4"), visor, 0, 21 + bob, 0, 29 + bob))
    cv.fill(capsule(35, 24 + bob, 43, 24 + bob, 0.9), C("#b3401c"))


def draw_sniper_body(cv, frame):
    p = 0.0 if frame is None else frame * math.pi / 2
    ax, la, bx, lb, bob, hs = walk_pose(frame)
    cloak, dark, eye = C("#b4235f"), C("#5c1236"), C("#ff4fd8")
    fb, ff = feet(cv, 31, ax * 0.8, la, bx * 0.8, lb, dark, rx=5.0, ry=3.2)
    sway = 0.0 if frame is None else 2.0 * math.sin(p)
    hem = GROUND - 5
    pts = [(26, 18 + bob), (41, 22 + bob), (44, hem - 2 + bob * 0.3), (39, hem + 1 + sway * 0.3),
           (35, hem - 2), (31, hem + 1), (27, hem - 2), (22, hem + 1 - sway * 0.3), (19.5 - sway, hem - 3)]
    robe = poly(pts, 1.5)
    hood = circle(32, 20 + bob, 11) | poly([(26, 10 + bob), (14, 6 + bob + sway * 0.5), (22, 20 + bob)], 1.2)
    cv.figure([(fb, shade(dark, -0.2), {}), (robe, cloak, {"shadow": 4}), (ff, dark, {}),
               (hood, shade(cloak, -0.1), {"shadow": 3})])
    face = ellipse(36.5, 22 + bob, 6.5, 7) & hood.grow(-1.5)
    cv.fill(face, C("#1a0814"))
    cv.fill(circle(38.5, 21.5 + bob, 2.4), eye, soft=4.0)
    cv.fill(circle(38.5, 21.5 + bob, 1.6), C("#ffe0f8"))
    cv.fill(rect(22, 38 + bob, 42, 41 + bob, 1), dark)                 # sash
    cv.fill(capsule(25, 24 + bob, 37, 44 + bob, 1.4), C("#3a0c22"))     # strap


def gen_enemies():
    section("enemies")
    for f in range(4):
        cv = Canvas(64, 64)
        draw_grunt(cv, f)
        save(cv, "enemies/grunt/walk_%d.png" % f, "Grunt (fast small melee chaser) walk frame %d of 4" % f)
    for a in range(2):
        cv = Canvas(64, 64)
        draw_grunt(cv, None, a)
        save(cv, "enemies/grunt/attack_%d.png" % a,
             "Grunt strike: " + ("wind-up" if a == 0 else "lunge with claw swipe (the hit frame)"))
    for f in range(4):
        cv = Canvas(96, 96)
        draw_brute(cv, f)
        save(cv, "enemies/brute/walk_%d.png" % f, "Brute (big slow melee chaser, 1.5 units) walk frame %d of 4" % f)
    for a in range(2):
        cv = Canvas(96, 96)
        draw_brute(cv, None, a)
        save(cv, "enemies/brute/attack_%d.png" % a,
             "Brute strike: " + ("fist raised" if a == 0 else "fist slammed forward (the hit frame)"))
    for name, fn, desc in (("gunner", draw_gunner_body, "Gunner (ranged shooter) body, red armour, amber visor"),
                           ("sniper", draw_sniper_body, "Sniper (ranged shooter) body, crimson hooded cloak, magenta eye")):
        cv = Canvas(64, 64)
        fn(cv, None)
        save(cv, "enemies/%s/idle.png" % name, desc + ". Idle; no arms: the weapon is a child sprite.")
        for f in range(4):
            cv = Canvas(64, 64)
            fn(cv, f)
            save(cv, "enemies/%s/walk_%d.png" % (name, f), "%s walk frame %d of 4" % (desc.split(" (")[0], f))


# --------------------------------------------------------------------------------------
# Weapons: drawn pointing up (+y), grip at the exact image centre (the sprite pivot)
# --------------------------------------------------------------------------------------
# Each drawer works in grip-local pixels (origin at the grip, up is -y on the image) and
# returns its muzzle points in those pixels.

STEEL = C("#3b4252")
STEEL_D = C("#262b36")
WOOD = C("#a0643a")


def gpart(cv, shape, col, ow=1.8, shadow=2.0, light=1.4):
    cv.part(shape, col, ow=ow, shadow=shadow, light=light)


def w_pistol(cv):
    sil = [rect(-5, -6, 5, 8, 2.5), rect(-4, -24, 4, 2, 1.5), rect(-2.6, -27, 2.6, -22, 1)]
    cv.fill(union(sil).grow(1.8), INK)
    cv.part_fill(sil[0], STEEL_D, 1.5, 1)
    cv.part_fill(sil[1], STEEL, 2, 1.4)
    cv.part_fill(sil[2], shade(STEEL, -0.3), 1, 0)
    cv.fill(rect(-1, -20, 1, -7, 0.8), C("#ffd23f"))
    cv.fill(circle(0, 4, 1.6), C("#ffd23f"))
    return [(0, -27)]


def w_shotgun(cv):
    barrel = rect(-3.6, -42, 3.6, -8, 1.2)
    pump = rect(-5.5, -31, 5.5, -17, 2)
    recv = rect(-5.5, -10, 5.5, 7, 2)
    stock = poly([(-4, 5), (4, 5), (7, 26), (-7, 26)], 1.5)
    cv.fill(union([barrel, pump, recv, stock]).grow(1.8), INK)
    cv.part_fill(barrel, STEEL, 2, 1.2)
    cv.part_fill(stock, WOOD, 2.5, 1.5)
    cv.part_fill(recv, STEEL_D, 1.5, 1)
    cv.part_fill(pump, shade(WOOD, -0.1), 2, 1.2)
    for y in (-28.0, -24.0, -20.0):
        cv.fill(rect(-5.5, y, 5.5, y + 1.2), shade(WOOD, -0.4))
    cv.fill(rect(-2, -44, 2, -40, 0.8), shade(STEEL, -0.4))
    cv.fill(rect(-1.2, -6, 1.2, 4), C("#ff6a3d"))
    return [(0, -44)]


def w_rifle(cv):
    olive = C("#66784a")
    barrel = rect(-2.2, -52, 2.2, -14)
    brake = rect(-3.4, -56, 3.4, -49, 1)
    guard = rect(-4.6, -32, 4.6, -12, 2)
    recv = rect(-5, -14, 5, 8, 2)
    stock = poly([(-4, 6), (4, 6), (6, 30), (-6, 30)], 1.5)
    cv.fill(union([barrel, brake, guard, recv, stock]).grow(1.8), INK)
    cv.part_fill(barrel, STEEL, 1.2, 0.8)
    cv.part_fill(brake, shade(STEEL, -0.3), 1, 0)
    cv.part_fill(stock, olive, 2.5, 1.5)
    cv.part_fill(guard, olive, 2, 1.2)
    cv.part_fill(recv, STEEL_D, 1.5, 1)
    for y in (-29.0, -25.0, -21.0, -17.0):
        cv.fill(rect(-3, y, 3, y + 1.4, 0.6), shade(olive, -0.35))
    scope = capsule(0, -22, 0, -2, 3.2)
    cv.fill(scope.grow(1.4), INK)
    cv.part_fill(scope, C("#20242e"), 1.2, 1)
    cv.fill(circle(0, -23.5, 2.2), C("#5fe3ff"))
    cv.fill(circle(-0.6, -24.2, 0.8), WHITE)
    return [(0, -56)]


def w_uzi(cv):
    body = rect(-6.5, -17, 6.5, 7, 2.5)
    barrel = rect(-2.4, -26, 2.4, -15, 1)
    wire = stroke([(-4, 7), (-4, 20), (4, 20), (4, 7)], 2.2)
    cv.fill(union([body, barrel, wire]).grow(1.6), INK)
    cv.part_fill(wire, STEEL, 1, 0)
    cv.part_fill(barrel, STEEL, 1.2, 0.8)
    cv.part_fill(body, C("#3c4763"), 2, 1.4)
    for y in (-23.0, -20.0, -17.5):
        cv.fill(circle(0, y, 0.9), INK)
    cv.fill(rect(-6.5, -6, 6.5, -3), C("#ff8a1f"))
    cv.fill(rect(-2.5, -14, 2.5, -9, 1), shade(C("#3c4763"), -0.4))
    return [(0, -27)]


def w_launcher(cv):
    olive = C("#587a3a")
    tube = rect(-7, -40, 7, 20, 3)
    flare = poly([(-7, 16), (7, 16), (9.5, 30), (-9.5, 30)], 1.5)
    sight = rect(-12.5, -14, -7, -4, 1.2)
    head = poly([(-5.5, -39), (5.5, -39), (0, -48)], 1.5)
    cv.fill(union([tube, flare, sight, head]).grow(1.8), INK)
    cv.part_fill(head, C("#e8413c"), 1.5, 1)
    cv.part_fill(flare, shade(olive, -0.35), 2, 1)
    cv.part_fill(sight, STEEL_D, 1, 0.6)
    cv.part_fill(tube, olive, 3, 2)
    for y in (-34.0, 8.0):
        cv.fill(rect(-7, y, 7, y + 3), shade(olive, -0.4))
    cv.fill(rect(-1.2, -28, 1.2, 4, 0.8), C("#ffd23f"))
    cv.fill(circle(-9.7, -9, 1.5), C("#ff4040"))
    return [(0, -47)]


def w_twin(cv):
    gold, teal = C("#f0b429"), C("#24b3a8")
    bl = rect(-7.4, -34, -2.6, -8, 1.2)
    br = rect(2.6, -34, 7.4, -8, 1.2)
    body = rect(-9.5, -12, 9.5, 8, 3)
    stock = poly([(-4, 6), (4, 6), (5, 20), (-5, 20)], 1.5)
    cv.fill(union([bl, br, body, stock]).grow(1.8), INK)
    cv.part_fill(bl, STEEL, 1.2, 0.8)
    cv.part_fill(br, STEEL, 1.2, 0.8)
    cv.part_fill(stock, STEEL_D, 1.5, 1)
    cv.part_fill(body, teal, 2.5, 1.5)
    for x in (-5.0, 5.0):
        cv.fill(rect(x - 3, -36, x + 3, -32, 1), gold)
        cv.fill(rect(x - 2.4, -22, x + 2.4, -19, 0.6), gold)
    cv.fill(circle(0, -2, 3.2), gold)
    cv.fill(circle(0, -2, 1.4), shade(gold, -0.4))
    return [(-5, -36), (5, -36)]


def w_laser(cv):
    white, cyan = C("#e8eef8"), C("#37e0ff")
    body = capsule(0, -6, 0, 14, 6.5)
    emit = rect(-3.4, -31, 3.4, -4, 1.5)
    fins = poly([(-6, -10), (6, -10), (9, -2), (-9, -2)], 1)
    cv.fill(union([body, emit, fins]).grow(1.8), INK)
    cv.part_fill(fins, C("#9aa6bb"), 1.5, 0.8)
    cv.part_fill(emit, C("#c4cede"), 1.2, 0.8)
    cv.part_fill(body, white, 2.5, 1.5)
    for y in (-26.0, -20.0, -14.0):
        cv.fill(rect(-3.4, y, 3.4, y + 2, 0.8), cyan, soft=2.5)
        cv.fill(rect(-3.4, y, 3.4, y + 2, 0.8), C("#c8f8ff"))
    cv.fill(circle(0, -33, 3.6), cyan, soft=5.0)
    cv.fill(circle(0, -33, 2.4), C("#e8fdff"))
    cv.fill(capsule(0, 2, 0, 10, 1.6), cyan)
    return [(0, -33)]


def w_enemy_gun(cv):
    red = C("#a8303c")
    body = rect(-6, -12, 6, 9, 2.5)
    barrel = rect(-3.4, -29, 3.4, -10, 1.2)
    cv.fill(union([body, barrel]).grow(1.8), INK)
    cv.part_fill(barrel, STEEL, 1.5, 1)
    cv.part_fill(body, red, 2.5, 1.5)
    cv.fill(rect(-4.2, -31, 4.2, -27, 1), STEEL_D)
    cv.fill(circle(0, -2, 2.0), C("#ff3040"), soft=3)
    cv.fill(circle(0, -2, 1.3), C("#ffd0d0"))
    return [(0, -31)]


def w_enemy_sniper(cv):
    dark = C("#4a1830")
    barrel = rect(-2, -54, 2, -12)
    body = rect(-4.6, -16, 4.6, 8, 2)
    stock = poly([(-3.5, 6), (3.5, 6), (5.5, 28), (-5.5, 28)], 1.5)
    cv.fill(union([barrel, body, stock]).grow(1.8), INK)
    cv.part_fill(barrel, STEEL, 1, 0.6)
    cv.part_fill(stock, dark, 2, 1)
    cv.part_fill(body, shade(dark, 0.15), 1.5, 1)
    scope = capsule(0, -26, 0, -6, 3.0)
    cv.fill(scope.grow(1.4), INK)
    cv.part_fill(scope, C("#1a1a22"), 1, 0.8)
    cv.fill(circle(0, -27, 2.0), C("#ff4fd8"))
    cv.fill(circle(0, -56, 2.2), C("#ff4fd8"), soft=4)
    cv.fill(circle(0, -56, 1.2), C("#ffe0f8"))
    return [(0, -56)]


WEAPONS = [("Pistol", w_pistol, 32, 64, "compact sidearm, steel with a yellow stripe"),
           ("Shotgun", w_shotgun, 32, 96, "thick barrel, wooden pump and stock"),
           ("Rifle", w_rifle, 32, 120, "long olive rifle with a scope"),
           ("Uzi", w_uzi, 32, 64, "short boxy machine pistol, folded wire stock"),
           ("Launcher", w_launcher, 32, 104, "fat olive tube with a red warhead"),
           ("Twin", w_twin, 32, 80, "two parallel barrels, teal and gold (two muzzles)"),
           ("Laser", w_laser, 32, 72, "white emitter with glowing cyan coils")]
ENEMY_WEAPONS = [("gunner", w_enemy_gun, 32, 72, "Gunner's carbine, red body"),
                 ("sniper", w_enemy_sniper, 32, 120, "Sniper's long rifle, magenta sight")]


def draw_weapon(cv, fn, x, y, deg=0.0, scale=1.0):
    cv.push(x, y, deg, scale)
    m = fn(cv)
    cv.pop()
    return m


def muzzle_note(muzzles, h):
    parts = []
    for mx, my in muzzles:
        parts.append("(%+d, %+d) px = (%+.3f, %+.3f) units" % (mx, -my, mx / 64.0, -my / 64.0))
    return "muzzle at " + ", ".join(parts) + " from the grip"


def draw_flash(cv, cx, cy, k, core, mid, rim):
    """A muzzle flash rooted at (cx, cy) shooting up; k in 0..1 is its size."""
    L = 10 + 16 * k
    cv.fill(circle(cx, cy - L * 0.45, 5 + 7 * k), alpha(rim, 0.5), soft=6)
    petals = union([poly([(cx - 4.5 * k - 2, cy), (cx, cy - L), (cx + 4.5 * k + 2, cy)], 1),
                    poly([(cx - 3, cy - 2), (cx - 9 * k - 3, cy - L * 0.55), (cx + 1, cy - 4)], 1),
                    poly([(cx + 3, cy - 2), (cx + 9 * k + 3, cy - L * 0.55), (cx - 1, cy - 4)], 1)])
    cv.fill(petals, mid)
    cv.fill(petals.grow(-2.2), core)


def gen_weapons():
    section("weapons")
    for name, fn, w, h, desc in WEAPONS:
        cv = Canvas(w, h)
        m = draw_weapon(cv, fn, w / 2.0, h / 2.0)
        save(cv, "weapons/%s.png" % name.lower(),
             "%s: %s. Points up; grip = image centre (pivot); %s." % (name, desc, muzzle_note(m, h)))
    section("enemies")
    for name, fn, w, h, desc in ENEMY_WEAPONS:
        cv = Canvas(w, h)
        m = draw_weapon(cv, fn, w / 2.0, h / 2.0)
        save(cv, "enemies/%s/weapon.png" % name,
             "%s. Points up; grip = image centre (pivot); %s." % (desc, muzzle_note(m, h)))
    section("weapons")
    for i, k in enumerate((0.55, 1.0, 0.7)):
        cv = Canvas(32, 64)
        draw_flash(cv, 16, 32, k, C("#fffbe6"), C("#ffd23f"), C("#ff9a1f"))
        save(cv, "weapons/muzzle_flash_%d.png" % i,
             "Muzzle flash frame %d of 3 (shared by the bullet weapons). Flame root = image centre: "
             "place at the muzzle, it points up with the weapon." % i)
    for i, k in enumerate((0.6, 1.0)):
        cv = Canvas(32, 64)
        cv.fill(circle(16, 32, 6 + 5 * k), C("#37e0ff", 0.6), soft=8)
        cv.fill(circle(16, 32, 3 + 3 * k), C("#e8fdff"))
        for a in (-90, -30, -150):
            r = math.radians(a)
            cv.fill(capsule(16, 32, 16 + math.cos(r) * (10 + 10 * k), 32 + math.sin(r) * (10 + 10 * k), 1.6, 0.4),
                    C("#c8f8ff"))
        save(cv, "weapons/laser_flash_%d.png" % i,
             "Laser muzzle flash frame %d of 2 (cyan). Centre = the muzzle." % i)


# --------------------------------------------------------------------------------------
# Projectiles and effects
# --------------------------------------------------------------------------------------

YELLOW = C("#ffe23a")
MAGENTA = C("#ff3fb4")


def blob(cx, cy, r, rng, n=7, var=0.35, spread=0.55):
    """A lumpy round shape: a union of circles around a centre."""
    cs = [circle(cx, cy, r * 0.8)]
    for i in range(n):
        a = (i + rng.random() * 0.6) * 2 * math.pi / n
        d = r * spread * (0.7 + rng.random() * 0.5)
        cs.append(circle(cx + math.cos(a) * d, cy + math.sin(a) * d, r * (0.5 + var * rng.random())))
    return union(cs)


def draw_bomb(cv, cx, cy, r, lit, spark=True):
    body = circle(cx, cy + 2, r)
    cap = rect(cx + r * 0.15, cy - r * 0.95, cx + r * 0.65, cy - r * 0.55, 1)
    cap = cap.rot(35, cx + r * 0.4, cy - r * 0.75)
    fuse = stroke([(cx + r * 0.55, cy - r * 0.85), (cx + r * 0.8, cy - r * 1.25), (cx + r * 1.05, cy - r * 1.35)],
                  max(1.6, r * 0.14))
    cv.fill(union([body, cap, fuse]).grow(1.8), INK)
    cv.part_fill(fuse, C("#d8b27a"), 0, 0)
    cv.part_fill(cap, C("#6a7488"), 1, 0.8)
    base = C("#ff4a4a") if lit else C("#2f3648")
    cv.fill(body, radial(shade(base, 0.25), shade(base, -0.35), cx - r * 0.35, cy - r * 0.3 + 2, r * 1.6))
    cv.fill(ellipse(cx - r * 0.38, cy - r * 0.3 + 2, r * 0.28, r * 0.18).rot(-35, cx - r * 0.38, cy - r * 0.3 + 2),
            C("#ffffff", 0.75))
    if lit:
        cv.fill(body, C("#ff5050", 0.45), soft=r * 0.6, mode="add")
    if spark:
        sx, sy = cx + r * 1.1, cy - r * 1.4
        cv.fill(circle(sx, sy, r * 0.35), C("#ffb02e", 0.8), soft=r * 0.5)
        cv.fill(star(sx, sy, r * 0.42, r * 0.16, 4, rot=-90 if not lit else -45), C("#fff6c8"))


def gen_projectiles():
    section("projectiles")
    # player bullet: bright yellow slug flying up
    cv = Canvas(16, 16)
    s = capsule(8, 3.5, 8, 12.5, 3.0)
    cv.fill(s, alpha(YELLOW, 0.7), soft=3.5)
    cv.fill(s, YELLOW)
    cv.fill(capsule(8, 4.5, 8, 10, 1.4), C("#fffbe6"))
    save(cv, "projectiles/bullet_player.png", "Player bullet (all bullet weapons): bright yellow, flies up (+y). Centre pivot.")
    # rocket, two flame frames
    for f in range(2):
        cv = Canvas(16, 40)
        fl = 5 + 4 * f
        flame = poly([(4.5, 27), (11.5, 27), (8, 27 + fl + 4)], 1.5)
        cv.fill(flame, C("#ff9a1f", 0.8), soft=4)
        cv.fill(flame, C("#ffd23f"))
        cv.fill(poly([(6.5, 27), (9.5, 27), (8, 27 + fl)], 0.8), C("#fffbe6"))
        fins = poly([(3, 27), (13, 27), (11, 20), (5, 20)], 0.8)
        body = capsule(8, 9, 8, 24, 3.6)
        nose = poly([(4.4, 10), (11.6, 10), (8, 2)], 1.2)
        cv.fill(union([fins, body, nose]).grow(1.4), INK)
        cv.part_fill(fins, C("#e8413c"), 1, 0)
        cv.part_fill(body, C("#e6ebf2"), 1.5, 1)
        cv.part_fill(nose, C("#e8413c"), 1, 0.6)
        cv.fill(rect(4.4, 15, 11.6, 17), C("#ffd23f"))
        save(cv, "projectiles/rocket_%d.png" % f,
             "Launcher rocket (explodes on contact), frame %d of 2 (flame flicker); flies up (+y). Centre pivot." % f)
    # laser bolt
    cv = Canvas(16, 40)
    s = capsule(8, 5, 8, 35, 2.6)
    cv.fill(s, C("#37e0ff", 0.8), soft=5)
    cv.fill(s, C("#37e0ff"))
    cv.fill(capsule(8, 7, 8, 33, 1.2), C("#f0feff"))
    save(cv, "projectiles/laser_bolt.png", "Laser bolt: cyan beam segment, flies up (+y). Centre pivot.")
    # enemy bullet: hostile magenta orb, round so its rotation never shows
    cv = Canvas(16, 16)
    cv.fill(circle(8, 8, 4.5), alpha(MAGENTA, 0.8), soft=3.5)
    cv.fill(circle(8, 8, 4.8), C("#c0124a"))
    cv.fill(circle(8, 8, 3.6), MAGENTA)
    cv.fill(circle(7.3, 7.3, 1.7), C("#ffe0f4"))
    save(cv, "projectiles/bullet_enemy.png", "Enemy bullet (Gunner and Sniper): magenta-red orb. Centre pivot.")

    section("effects")
    # explosion, 8 frames in 128x128. The blast hurts out to the frame's edge on every frame, so every
    # frame shows that reach: a hot haze over the whole circle and a bright shock front at its rim,
    # fading a little as the fire burns down inside it.
    for f in range(8):
        t = f / 7.0
        cv = Canvas(128, 128)
        rng = random.Random(1700)
        cx = cy = 64.0
        reach = 60.5
        cv.fill(circle(cx, cy, reach), C("#ffd27a", 0.26 - 0.12 * t), soft=5)
        cv.fill(ring(cx, cy, reach - 6.0, 8.0), C("#ff9a3c", 0.40 - 0.2 * t))
        cv.fill(ring(cx, cy, reach - 1.5, 3.0), C("#fff6d8", 0.95 - 0.35 * t))
        if f == 0:
            cv.fill(circle(cx, cy, 18), C("#fff3c4", 0.9), soft=14)
            cv.fill(star(cx, cy, 30, 9, 8, rot=-90), C("#fffbe6"))
            cv.fill(circle(cx, cy, 12), WHITE)
        else:
            grow = min(1.0, t * 2.2)
            fade = 1.0 if t < 0.45 else 1.0 - 0.85 * (t - 0.45) / 0.55
            r = 18 + 24 * grow
            smoke = blob(cx, cy - 4 * t, r * 0.8 * (0.9 + 0.25 * t), rng, n=8)
            sm = mix(C("#8a7f8c"), C("#5b5566"), t) if t > 0.3 else C("#ff6a1f")
            cv.fill(smoke.grow(2), alpha(INK, 0.6 * fade))
            cv.fill(smoke, alpha(sm, fade))
            cv.fill(smoke.rim(-4, -5), alpha(shade(sm, -0.3), fade))
            cv.fill(smoke.rim(3, 3), alpha(shade(sm, 0.25), fade))
            if t <= 0.75:
                k = 1.0 - max(0.0, (t - 0.3) / 0.45)
                fire = blob(cx, cy - 3 * t, r * 0.8 * (0.4 + 0.6 * k), random.Random(1701 + f), n=7)
                cv.fill(fire, C("#ff8a1f"))
                core = blob(cx, cy - 3 * t, r * 0.5 * k, random.Random(1800 + f), n=6)
                cv.fill(core, C("#ffd23f"))
                if k > 0.3:
                    cv.fill(circle(cx - 2, cy - 4, r * 0.25 * k), C("#fffbe6"))
            # embers
            erng = random.Random(1900)
            for e in range(10):
                a = erng.random() * 2 * math.pi
                d = (26 + erng.random() * 14) * (0.4 + 0.8 * t)
                er = (2.5 + erng.random() * 2.5) * (1 - t)
                if er > 0.4:
                    cv.fill(circle(cx + math.cos(a) * d, cy + math.sin(a) * d, er), C("#ffb02e", fade))
        save(cv, "effects/explosion_%d.png" % f,
             "Explosion frame %d of 8 (rocket and bomb), 2 units across; centre pivot. ~12 fps." % f)
    # smoke puff
    for f in range(4):
        t = f / 3.0
        cv = Canvas(32, 32)
        rng = random.Random(2100)
        s = blob(16, 17 - 3 * t, 6 + 6 * t, rng, n=6)
        a = 0.9 * (1 - t) + 0.15
        cv.fill(s, C("#c9ccd6", a))
        cv.fill(s.rim(-2, -2), C("#8a8fa0", a))
        cv.fill(s.rim(1.5, 1.5), C("#f2f4f8", a))
        save(cv, "effects/smoke_%d.png" % f, "Smoke puff frame %d of 4 (poof, rocket trail); centre pivot." % f)
    # blood / hit splat
    for f in range(4):
        t = f / 3.0
        cv = Canvas(32, 32)
        rng = random.Random(2200)
        a = 1.0 - 0.7 * max(0.0, t - 0.33)
        red, dark = C("#e0223a", a), C("#8e0f24", a)
        core = blob(16, 16, 4.5 + 2 * t, rng, n=5, var=0.3)
        cv.fill(core, dark)
        cv.fill(core.grow(-1.2), red)
        for d in range(7):
            ang = rng.random() * 2 * math.pi
            dist = (5 + rng.random() * 5) + 9 * t
            rr = (2.4 + rng.random() * 1.2) * (1 - 0.55 * t)
            x, y = 16 + math.cos(ang) * dist, 16 + math.sin(ang) * dist
            cv.fill(capsule(16 + math.cos(ang) * dist * 0.6, 16 + math.sin(ang) * dist * 0.6, x, y, rr * 0.45, rr), red)
        cv.fill(circle(14.5, 14.5, 1.5 * (1 - t) + 0.3), C("#ff8a9a", a))
        save(cv, "effects/blood_%d.png" % f, "Hit splat frame %d of 4 (bullet hits an enemy); centre pivot." % f)
    # muzzle flash: a hot star that shrinks and cools
    for f in range(2):
        cv = Canvas(32, 32)
        k = 1.0 - 0.45 * f
        cv.fill(star(16, 16, 5 * k, 14 * k, n=6, rot=-90 + 15 * f), C("#ffb02e", 0.9 - 0.3 * f))
        cv.fill(star(16, 16, 3 * k, 8 * k, n=6, rot=-60 + 15 * f), C("#fff2a8", 1.0 - 0.3 * f))
        cv.fill(circle(16, 16, 3.2 * k), C("#ffffff", 1.0 - 0.3 * f))
        save(cv, "effects/muzzle_%d.png" % f, "Muzzle flash frame %d of 2 (a weapon fires); centre pivot." % f)
    # sparks: where a shot meets a wall, a rock or a crate
    for f in range(3):
        t = f / 2.0
        cv = Canvas(32, 32)
        rng = random.Random(2300)
        a = 1.0 - 0.6 * t
        for d in range(6):
            ang = rng.random() * 2 * math.pi
            d0, d1 = 2 + 7 * t, 6 + 8 * t + rng.random() * 3
            cv.fill(capsule(16 + math.cos(ang) * d0, 16 + math.sin(ang) * d0, 16 + math.cos(ang) * d1,
                            16 + math.sin(ang) * d1, 0.9 * (1 - 0.4 * t)), C("#ffd76a", a))
        cv.fill(circle(16, 16, 3.5 * (1 - t) + 0.4), C("#fff8dc", a))
        save(cv, "effects/spark_%d.png" % f, "Sparks frame %d of 3 (a shot hits scenery); centre pivot." % f)
    # burst: an enemy's death, a ring thrown outwards with bright flecks
    for f in range(4):
        t = f / 3.0
        cv = Canvas(48, 48)
        rng = random.Random(2400)
        a = 1.0 - 0.75 * t
        cv.fill(ring(24, 24, 6 + 14 * t, 4 * (1 - 0.6 * t)), C("#ffe08a", a))
        if f == 0:
            cv.fill(circle(24, 24, 8), C("#ffffff", 0.9))
        for d in range(10):
            ang = rng.random() * 2 * math.pi
            dist = 8 + 14 * t + rng.random() * 3
            cv.fill(circle(24 + math.cos(ang) * dist, 24 + math.sin(ang) * dist, 2.2 * (1 - 0.5 * t)),
                    C("#ff9a3c", a))
        save(cv, "effects/burst_%d.png" % f, "Death burst frame %d of 4 (an enemy dies); centre pivot." % f)
    # shield bubble
    for f in range(2):
        cv = Canvas(96, 96)
        cx = cy = 48.0
        cv.fill(circle(cx, cy, 40), radial(C("#37e0ff", 0.05), C("#37e0ff", 0.32), cx, cy, 40, power=2.0))
        cv.fill(ring(cx, cy, 40, 3.0), C("#7ff0ff", 0.85))
        cv.fill(ring(cx, cy, 40, 3.0), C("#37e0ff", 0.35), soft=4)
        # hexagon hint
        for k in range(6):
            a = math.radians(60 * k + 30 * f)
            hx, hy = cx + math.cos(a) * 25, cy + math.sin(a) * 25
            cv.fill(ring(hx, hy, 6, 1.2), C("#b8f8ff", 0.18))
        cv.fill(arc(cx, cy, 33, 4, 200 + f * 8, 250 + f * 8), C("#ffffff", 0.7))
        cv.fill(circle(cx - 18, cy - 24, 2.5), C("#ffffff", 0.8))
        save(cv, "effects/shield_%d.png" % f,
             "Protection shield bubble around the player, frame %d of 2 (shimmer), translucent; 1.5 units." % f)
    # bomb
    for lit in (0, 1):
        cv = Canvas(40, 40)
        draw_bomb(cv, 18, 22, 12, bool(lit))
        save(cv, "effects/bomb%s.png" % ("_blink" if lit else ""),
             "Placed bomb with burning fuse" + (" - blink frame (red glow), alternate with bomb.png" if lit else "") +
             "; centre pivot.")


# --------------------------------------------------------------------------------------
# Icons shared by pickups and the UI (drawn around a centre, size = radius-ish k)
# --------------------------------------------------------------------------------------

GOLD = C("#ffc62e")
GOLD_D = C("#c77d12")


def icon_coin(cv, cx, cy, r):
    cv.fill(circle(cx, cy, r + 1.8), INK)
    cv.fill(circle(cx, cy, r), GOLD_D)
    face = circle(cx - r * 0.06, cy - r * 0.06, r * 0.86)
    cv.fill(face, radial(C("#fff0a0"), GOLD, cx - r * 0.4, cy - r * 0.4, r * 1.3))
    cv.fill(ring(cx - r * 0.06, cy - r * 0.06, r * 0.68, max(1.0, r * 0.08)), shade(GOLD, -0.2))
    st = star(cx - r * 0.06, cy - r * 0.04, r * 0.46, r * 0.2, 5, rr=0.3)
    cv.fill(st, shade(GOLD, -0.35))
    cv.fill(st.move(-0.6, -0.6), C("#fff6c8"))
    cv.fill(arc(cx, cy, r * 0.78, max(1.0, r * 0.12), 200, 245), C("#ffffff", 0.8))


def icon_gem(cv, cx, cy, r):
    top = [(cx - r, cy - r * 0.25), (cx - r * 0.55, cy - r * 0.8), (cx + r * 0.55, cy - r * 0.8), (cx + r, cy - r * 0.25)]
    shape = poly(top + [(cx, cy + r)], 0.5)
    cv.fill(shape.grow(1.8), INK)
    cv.fill(shape, C("#3fb6ff"))
    cv.fill(poly([(cx - r, cy - r * 0.25), (cx + r, cy - r * 0.25), (cx, cy + r)]), C("#2a7fe0"))
    cv.fill(poly([(cx - r * 0.45, cy - r * 0.25), (cx + r * 0.45, cy - r * 0.25), (cx, cy + r)]), C("#55c8ff"))
    cv.fill(poly([(cx - r * 0.55, cy - r * 0.8), (cx - r * 0.1, cy - r * 0.8), (cx - r * 0.45, cy - r * 0.25), (cx - r, cy - r * 0.25)]),
            C("#bfeaff"))
    cv.fill(poly([(cx - r * 0.1, cy - r * 0.8), (cx + r * 0.55, cy - r * 0.8), (cx + r * 0.45, cy - r * 0.25), (cx - r * 0.45, cy - r * 0.25)]),
            C("#8fdcff"))
    cv.fill(star(cx - r * 0.5, cy - r * 0.5, r * 0.3, r * 0.08, 4), WHITE)


def icon_medkit(cv, cx, cy, r):
    handle = rect(cx - r * 0.4, cy - r * 0.95, cx + r * 0.4, cy - r * 0.45, r * 0.15)
    body = rect(cx - r, cy - r * 0.6, cx + r, cy + r * 0.8, r * 0.25)
    cv.fill((handle | body).grow(1.8), INK)
    cv.fill(handle - rect(cx - r * 0.22, cy - r * 0.77, cx + r * 0.22, cy - r * 0.4), C("#c9d2de"))
    cv.part_fill(body, C("#f4f7fb"), shadow=r * 0.18, light=r * 0.1)
    red = C("#ef3e4a")
    cv.fill(rect(cx - r * 0.18, cy - r * 0.4, cx + r * 0.18, cy + r * 0.6, r * 0.06), red)
    cv.fill(rect(cx - r * 0.58, cy - r * 0.0, cx + r * 0.58, cy + r * 0.2 + 0.01, r * 0.06).move(0, -r * 0.0), red)


def heart_shape(cx, cy, r):
    k = r / 10.0
    return (circle(cx - 4.8 * k, cy - 2.6 * k, 5.6 * k) | circle(cx + 4.8 * k, cy - 2.6 * k, 5.6 * k) |
            poly([(cx - 10.0 * k, cy - 0.6 * k), (cx + 10.0 * k, cy - 0.6 * k), (cx, cy + 10 * k)], 0.6 * k))


def icon_heart(cv, cx, cy, r):
    h = heart_shape(cx, cy, r)
    cv.fill(h.grow(1.8), INK)
    cv.fill(h, radial(C("#ff8a9a"), C("#e0223a"), cx - r * 0.4, cy - r * 0.4, r * 1.6))
    cv.fill(h.rim(-r * 0.15, -r * 0.18), C("#b0122a"))
    cv.fill(ellipse(cx - r * 0.48, cy - r * 0.38, r * 0.22, r * 0.14).rot(-35, cx - r * 0.48, cy - r * 0.38), C("#ffffff", 0.85))


def shield_shape(cx, cy, r):
    k = r / 10.0
    pts = [(-9.5, -9), (0, -11.5), (9.5, -9), (9, 0), (6, 6.5), (0, 11), (-6, 6.5), (-9, 0)]
    return poly([(cx + x * k, cy + y * k) for x, y in pts], 1.0 * k)


def icon_shield(cv, cx, cy, r, col=C("#3d8bff")):
    s = shield_shape(cx, cy, r)
    cv.fill(s.grow(1.8), INK)
    cv.fill(s, shade(col, 0.55))
    inner = shield_shape(cx, cy + r * 0.05, r * 0.78)
    cv.fill(inner, linear(shade(col, 0.2), shade(col, -0.25), cx, cy - r, cx, cy + r))
    cv.fill(inner & rect(cx - r, cy - r * 1.2, cx, cy + r * 1.2), C("#ffffff", 0.18))
    st = star(cx, cy + r * 0.02, r * 0.45, r * 0.19, 5, rr=0.3)
    cv.fill(st, WHITE)


def icon_bomb(cv, cx, cy, r):
    draw_bomb(cv, cx - r * 0.12, cy + r * 0.12, r * 0.85, False)


def icon_speed(cv, cx, cy, r):
    green = C("#5dff7a")
    for k, dx in enumerate((-0.42, 0.22)):
        x = cx + dx * r
        ch = poly([(x - r * 0.35, cy - r * 0.8), (x + r * 0.05, cy - r * 0.8), (x + r * 0.6, cy),
                   (x + r * 0.05, cy + r * 0.8), (x - r * 0.35, cy + r * 0.8), (x + r * 0.2, cy)], r * 0.06)
        cv.fill(ch.grow(1.8), INK)
        cv.fill(ch, linear(C("#d8ffb0"), shade(green, -0.2 * k), x, cy - r, x, cy + r))


def icon_bubble(cv, cx, cy, r):
    cv.fill(circle(cx, cy, r + 1.6), INK)
    cv.fill(circle(cx, cy, r), radial(C("#dffcff"), C("#37c8ff"), cx - r * 0.35, cy - r * 0.35, r * 1.4))
    icon_shield(cv, cx, cy + r * 0.05, r * 0.55, C("#37a0ff"))
    cv.fill(arc(cx, cy, r * 0.78, r * 0.13, 200, 250), C("#ffffff", 0.9))


# --------------------------------------------------------------------------------------
# Pickups: 40x40 (weapon badges 48x48), each with a coloured glow
# --------------------------------------------------------------------------------------

PICKUPS = [("coin", icon_coin, 13, C("#ffd23f"), "Coin (adds coins)"),
           ("health", icon_medkit, 13, C("#ff5a6a"), "Stored health refill m_Health (medkit), goes to the item bar"),
           ("protection", icon_shield, 13, C("#4d9dff"), "Stored Protection item (shield badge)"),
           ("bomb", icon_bomb, 14, C("#ff9a3a"), "Stored Bomb item"),
           ("speed", icon_speed, 13, C("#5dff7a"), "Instant speed boost (green chevrons)"),
           ("heart", icon_heart, 13, C("#ff4a6a"), "Instant health (heart)"),
           ("shield", icon_bubble, 12.5, C("#37e0ff"), "Instant protection (shield bubble)")]


def gen_pickups():
    section("pickups")
    for name, fn, r, glow, desc in PICKUPS:
        cv = Canvas(40, 40)
        cv.fill(circle(20, 20, 12), alpha(glow, 0.55), soft=8)
        cv.fill(ring(20, 20, 17, 1.4), alpha(glow, 0.5))
        fn(cv, 20, 20, r)
        save(cv, "pickups/%s.png" % name, desc + "; centre pivot, 0.6 units.")
    for name, fn, w, h, desc in WEAPONS:
        cv = Canvas(48, 48)
        cv.fill(circle(24, 24, 15), C("#ffd23f", 0.45), soft=8)
        cv.fill(circle(24, 24, 19), INK)
        cv.fill(circle(24, 24, 17.5), radial(C("#56648a"), C("#283049"), 20, 18, 22))
        cv.fill(ring(24, 24, 17.5, 2.2), GOLD)
        # fit the drawn gun (not its padded frame) across the disc's diagonal
        probe = Canvas(w, h, 1)
        m = draw_weapon(probe, fn, w / 2.0, h / 2.0)
        x0, y0, x1, y1 = alpha_bbox(probe)
        length = y1 - y0
        sc = min(1.0, 34.0 / length)
        mid = (y0 + y1) / 2.0 - h / 2.0          # drawn middle relative to the grip
        a = math.radians(45.0)
        gx, gy = 24 + math.sin(a) * mid * sc, 24 - math.cos(a) * mid * sc
        draw_weapon(cv, fn, gx, gy, deg=45.0, scale=sc)
        save(cv, "pickups/weapon_%s.png" % name.lower(),
             "Weapon pickup for %s (its sprite on a gold-rimmed disc); centre pivot, 0.75 units." % name)


# --------------------------------------------------------------------------------------
# Scenery
# --------------------------------------------------------------------------------------


def periodic_noise(w, h, cell, seed):
    """Smooth value noise that wraps at w x h (cell divides both)."""
    rng = random.Random(seed)
    gw, gh = w // cell, h // cell
    grid = [[rng.random() for _ in range(gw)] for _ in range(gh)]
    out = []
    for y in range(h):
        gy = y / cell
        j0 = int(gy) % gh
        j1 = (j0 + 1) % gh
        fy = gy - int(gy)
        fy = fy * fy * (3 - 2 * fy)
        row = []
        for x in range(w):
            gx = x / cell
            i0 = int(gx) % gw
            i1 = (i0 + 1) % gw
            fx = gx - int(gx)
            fx = fx * fx * (3 - 2 * fx)
            a = grid[j0][i0] + (grid[j0][i1] - grid[j0][i0]) * fx
            b = grid[j1][i0] + (grid[j1][i1] - grid[j1][i0]) * fx
            row.append(a + (b - a) * fy)
        out.append(row)
    return out


def base_texture(cv, colour_at):
    """Fill the canvas from a per-output-pixel colour function (opaque)."""
    ss, W = cv.ss, cv.W
    for y in range(cv.h):
        for x in range(cv.w):
            r, g, b, a = colour_at(x, y)
            for j in range(ss):
                k = (y * ss + j) * W + x * ss
                for i in range(ss):
                    cv.R[k + i] = r * a
                    cv.G[k + i] = g * a
                    cv.B[k + i] = b * a
                    cv.A[k + i] = a


def wrapped(cv, shape_at, paint, size):
    """Draw a shape and its copies shifted by the tile size so it tiles seamlessly."""
    for dx in (-size, 0, size):
        for dy in (-size, 0, size):
            cv.fill(shape_at(dx, dy), paint)


def gen_scenery():
    section("scenery")
    # floor: 128x128 (2x2 units), four plates with seams on the tile edges and midlines
    N = 128
    n1 = periodic_noise(N, N, 32, 11)
    n2 = periodic_noise(N, N, 8, 12)
    grain = random.Random(13)
    gr = [[grain.random() for _ in range(N)] for _ in range(N)]
    base = C("#252b3b")

    def floor_at(x, y):
        v = (n1[y][x] - 0.5) * 0.05 + (n2[y][x] - 0.5) * 0.025 + (gr[y][x] - 0.5) * 0.018
        return (base[0] + v, base[1] + v, base[2] + v * 1.2, 1.0)
    cv = Canvas(N, N, 2)
    base_texture(cv, floor_at)
    seam_d, seam_l = C("#181c28"), C("#323a50")
    for p in (0, 64):
        cv.fill(rect(p - 0.75, -2, p + 0.75, N + 2), seam_d)
        cv.fill(rect(-2, p - 0.75, N + 2, p + 0.75), seam_d)
        cv.fill(rect(p + 0.75, -2, p + 1.75, N + 2), seam_l)
        cv.fill(rect(-2, p + 0.75, N + 2, p + 1.75), seam_l)
    cv.fill(rect(N - 0.75, -2, N + 2, N + 2), seam_d)
    cv.fill(rect(-2, N - 0.75, N + 2, N + 2), seam_d)
    for px in (0, 64):
        for py in (0, 64):
            for ox, oy in ((6, 6), (58, 6), (6, 58), (58, 58)):
                cv.fill(circle(px + ox, py + oy, 1.6), C("#1a1f2c"))
                cv.fill(circle(px + ox - 0.4, py + oy - 0.4, 1.0), C("#3a4358"))
    # a faint centre marking on one plate, scuffs on others
    cv.fill(ring(96, 96, 14, 1.5), C("#2f3649"))
    srng = random.Random(14)
    for k in range(5):
        x, y = srng.random() * N, srng.random() * N
        a = srng.random() * 180
        L = 6 + srng.random() * 10
        wrapped(cv, lambda dx, dy: capsule(x + dx, y + dy, x + dx + math.cos(math.radians(a)) * L,
                                           y + dy + math.sin(math.radians(a)) * L, 0.6), C("#2d3446"), N)
    save(cv, "scenery/floor.png", "Arena floor tile, 2x2 units, seamless in both directions; tile it across the arena.")

    # border wall block (tiles in both directions)
    cv = Canvas(64, 64)
    cv.fill(rect(0, 0, 64, 64), C("#141824"))
    top = rect(2, 2, 62, 62, 5)
    cv.fill(top, linear(C("#4a5470"), C("#363e55"), 0, 0, 0, 64))
    cv.fill(top.rim(-3, -4), C("#2a3044"))
    cv.fill(top.rim(2, 2), C("#5f6a8a"))
    inner = rect(12, 12, 52, 52, 3)
    cv.fill(inner.grow(1.5), C("#262c3e"))
    cv.fill(inner, C("#414a64"))
    for k in range(-3, 4):
        stripe = poly([(12 + k * 12, 52), (18 + k * 12, 52), (34 + k * 12, 12), (28 + k * 12, 12)]) & inner.grow(-3)
        cv.fill(stripe, C("#ffb02e", 0.85))
    for ox, oy in ((7, 7), (57, 7), (7, 57), (57, 57)):
        cv.fill(circle(ox, oy, 2.2), C("#1c2130"))
        cv.fill(circle(ox - 0.5, oy - 0.5, 1.3), C("#8a96b0"))
    save(cv, "scenery/wall.png", "Arena border block, 1x1 unit, solid; tiles along the arena edge (square, so any rotation).")

    # wall trim strip for the inner edge of the border
    cv = Canvas(64, 16)
    cv.fill(rect(0, 0, 64, 16), C("#1c2130"))
    for k in range(-1, 6):
        cv.fill(poly([(k * 16, 16), (k * 16 + 8, 16), (k * 16 + 16, 0), (k * 16 + 8, 0)]), C("#ffb02e"))
    cv.fill(rect(0, 0, 64, 1.5), C("#10121c"))
    cv.fill(rect(0, 14.5, 64, 16), C("#10121c"))
    save(cv, "scenery/wall_trim.png", "Hazard trim strip 1 x 0.25 units along the inside of the border; tiles horizontally.")

    # rocks
    for i, seed in enumerate((31, 32)):
        cv = Canvas(64, 64)
        rng = random.Random(seed)
        pts = []
        n = 9
        for k in range(n):
            a = (k + rng.random() * 0.4) * 2 * math.pi / n
            rr = 21 + rng.random() * 7
            pts.append((32 + math.cos(a) * rr, 33 + math.sin(a) * rr * 0.9))
        rock = poly(pts, 2.5)
        cv.fill(ellipse(34, 40, 26, 20), C("#000000", 0.3), soft=6)
        cv.fill(rock.grow(2.2), INK)
        stone = C("#7d879c") if i == 0 else C("#8c7f76")
        cv.fill(rock, stone)
        cv.fill(rock.rim(-5, -6), shade(stone, -0.3))
        cv.fill(rock.rim(3, 4), shade(stone, 0.25))
        facet = poly([(pts[1][0] * 0.5 + 16, pts[1][1] * 0.5 + 16), (pts[3][0] * 0.5 + 16, pts[3][1] * 0.5 + 16),
                      (pts[5][0] * 0.4 + 19, pts[5][1] * 0.4 + 19)], 1.5)
        cv.fill(facet, shade(stone, 0.12))
        for k in range(3):
            x, y = 24 + rng.random() * 18, 24 + rng.random() * 18
            cv.fill(capsule(x, y, x + 4 + rng.random() * 4, y + rng.random() * 4 - 2, 0.7), shade(stone, -0.4))
        save(cv, "scenery/rock_%d.png" % i, "Boulder %d, 1 unit, solid scenery (tag Object, stops bullets); circle collider r ~0.4." % i)

    # pillar seen from above
    cv = Canvas(64, 64)
    cv.fill(circle(34, 35, 26), C("#000000", 0.35), soft=6)
    cv.fill(circle(32, 32, 25.5), INK)
    cv.fill(circle(32, 32, 24), C("#5a6380"))
    cv.fill(circle(32, 32, 24).rim(-3, -4), C("#3c4360"))
    cv.fill(circle(31, 31, 18.5), C("#262c3e"))
    cv.fill(circle(31, 31, 17), radial(C("#9aa6c4"), C("#6a7494"), 26, 26, 22))
    cv.fill(ring(31, 31, 11, 1.4), C("#55607e"))
    cv.fill(circle(31, 31, 4), C("#37e0ff", 0.6), soft=4)
    cv.fill(circle(31, 31, 3), C("#bff6ff"))
    save(cv, "scenery/pillar.png", "Round pillar top, 1 unit, solid scenery; circle collider r ~0.4.")

    # crates
    for kind in ("crate", "coin_crate"):
        cv = Canvas(64, 64)
        cv.fill(rect(6, 8, 62, 62, 4), C("#000000", 0.35), soft=5)
        outer = rect(4, 4, 60, 60, 4)
        cv.fill(outer.grow(2), INK)
        wood, wood_d = C("#c58a4f"), C("#8a5a2e")
        metal = C("#7d879c") if kind == "crate" else GOLD
        cv.fill(outer, wood_d)
        inner = rect(11, 11, 53, 53, 1.5)
        cv.fill(inner, wood)
        for y in (24.0, 38.0):
            cv.fill(rect(11, y - 0.6, 53, y + 0.6), shade(wood, -0.3))
        brace = (capsule(13, 51, 51, 13, 4.0) & inner)
        cv.fill(brace.grow(1.2) & inner, shade(wood, -0.45))
        cv.fill(brace, shade(wood, 0.12))
        cv.fill(inner.rim(-2, -2), shade(wood, -0.25))
        cv.fill(outer.rim(2, 2), shade(wood_d, 0.3))
        for ox, oy in ((4, 4), (50, 4), (4, 50), (50, 50)):
            plate = rect(ox, oy, ox + 10, oy + 10, 2)
            cv.fill(plate, metal)
            cv.fill(plate.rim(-1.2, -1.2), shade(metal, -0.35))
            cv.fill(circle(ox + 5, oy + 5, 1.4), shade(metal, -0.45))
        if kind == "coin_crate":
            cv.fill(circle(32, 32, 12), C("#ffd23f", 0.5), soft=6)
            icon_coin(cv, 32, 32, 10)
        save(cv, "scenery/%s.png" % kind,
             ("Breakable crate" if kind == "crate" else "Breakable coin crate (gold corners and coin: drops coins)") +
             ", 1 unit, box collider 0.9 x 0.9.")


# --------------------------------------------------------------------------------------
# UI (pixel sizes for a 1280x720 reference screen)
# --------------------------------------------------------------------------------------


def glyph(cv, shape, col=WHITE, ow=3.0, drop=2.5):
    """A UI glyph: drop shadow, dark outline, light fill with a soft lower shade."""
    cv.fill(shape.grow(ow).move(0, drop), C("#000000", 0.35))
    cv.fill(shape.grow(ow), INK)
    x0, y0, x1, y1 = shape.bb
    cv.fill(shape, linear(col, shade(col, -0.16), 0, y0, 0, y1))


def speaker(cx, cy, s):
    body = rect(cx - s * 0.55, cy - s * 0.22, cx - s * 0.25, cy + s * 0.22, s * 0.05)
    cone = poly([(cx - s * 0.3, cy - s * 0.22), (cx + s * 0.08, cy - s * 0.55), (cx + s * 0.08, cy + s * 0.55),
                 (cx - s * 0.3, cy + s * 0.22)], s * 0.05)
    return body | cone


def medal(cv, cx, cy, metal, dark, ribbon):
    # ribbon straps
    for sgn, col in ((-1, ribbon), (1, shade(ribbon, -0.2))):
        strap = poly([(cx + sgn * 4, cy - 2), (cx + sgn * 22, cy - 44), (cx + sgn * 8, cy - 44), (cx - sgn * 8, cy - 4)], 1)
        cv.fill(strap.grow(2.5), INK)
        cv.fill(strap, col)
        cv.fill(strap & rect(cx - 40, cy - 44, cx + 40, cy - 38), shade(col, -0.3))
    cv.fill(circle(cx, cy + 10, 28), C("#000000", 0.3), soft=4)
    cv.fill(circle(cx, cy + 8, 27), INK)
    cv.fill(circle(cx, cy + 8, 24.5), dark)
    cv.fill(circle(cx - 1, cy + 7, 22), radial(shade(metal, 0.5), metal, cx - 9, cy - 2, 30))
    cv.fill(ring(cx - 1, cy + 7, 17, 1.6), shade(metal, -0.25))
    st = star(cx - 1, cy + 8, 13, 5.6, 5, rr=0.6)
    cv.fill(st.move(1, 1.2), shade(metal, -0.4))
    cv.fill(st, shade(metal, 0.25))
    cv.fill(arc(cx - 1, cy + 7, 19.5, 2.2, 200, 250), C("#ffffff", 0.75))


LETTERS = {
    "E": (0.68, [[(1, 0), (0, 0), (0, 1), (1, 1)], [(0, 0.5), (0.8, 0.5)]]),
    "D": (0.82, [[(0, 0), (0.5, 0), (1, 0.32), (1, 0.68), (0.5, 1), (0, 1), (0, 0)]]),
    "G": (0.82, [[(1, 0.12), (0.86, 0), (0.18, 0), (0, 0.18), (0, 0.82), (0.18, 1), (0.82, 1), (1, 0.82),
                  (1, 0.55), (0.55, 0.55)]]),
    "W": (1.2, [[(0, 0), (0.24, 1), (0.5, 0.38), (0.76, 1), (1, 0)]]),
    "A": (0.9, [[(0, 1), (0.5, 0), (1, 1)], [(0.24, 0.64), (0.76, 0.64)]]),
    "V": (0.88, [[(0, 0), (0.5, 1), (1, 0)]]),
}


def logo_shapes(text, x0, y0, hgt, sw, gap):
    shapes = []
    x = x0
    for ch in text:
        w, strokes = LETTERS[ch]
        ww = w * hgt
        for s in strokes:
            pts = [(x + px * ww, y0 + py * hgt) for px, py in s]
            shapes.append(stroke(pts, sw))
        x += ww + gap
    return shapes, x - gap


def gen_ui():
    section("ui")
    # panel, 9-slice with 24 px borders
    cv = Canvas(96, 96)
    p = rect(3, 3, 93, 93, 20)
    cv.fill(p, C("#000000", 0.35), soft=3)
    cv.fill(p, C("#0c0f18", 0.95))
    inner = rect(6, 6, 90, 90, 17)
    cv.fill(inner, linear(C("#283149", 0.96), C("#1a2033", 0.96), 0, 6, 0, 90))
    cv.fill(inner - rect(6, 9, 90, 94, 17), C("#4a5a82", 0.9))
    save(cv, "ui/panel.png", "Panel background, 9-slice: borders 24 px on every side; stretch the middle.")
    # buttons, 9-slice with 24 px borders
    for pressed in (0, 1):
        cv = Canvas(256, 80)
        lip = 2 if pressed else 7
        top = 4 + (7 - lip)
        base = rect(4, 6, 252, 76, 18)
        cv.fill(base.grow(2), INK)
        cv.fill(base, C("#174a9c"))
        face = rect(4, top, 252, 76 - lip, 18)
        c0, c1 = (C("#5cc2ff"), C("#2a86f0")) if not pressed else (C("#3c9cea"), C("#1f6fd0"))
        cv.fill(face, linear(c0, c1, 0, top, 0, 76 - lip))
        cv.fill(face - face.move(0, 3), C("#b8e6ff", 0.9 if not pressed else 0.5))
        cv.fill(rect(20, top + 6, 236, top + 14, 4), C("#ffffff", 0.16))
        save(cv, "ui/button_%s.png" % ("pressed" if pressed else "normal"),
             "Button, %s; 9-slice borders 24 px. Label sits on the face (a touch higher when not pressed)." %
             ("pressed (face lowered 5 px, darker)" if pressed else "normal (raised face, 7 px lip)"))
    # bars
    cv = Canvas(256, 28)
    bg = rect(1, 1, 255, 27, 13)
    cv.fill(bg, INK)
    cv.fill(rect(3, 3, 253, 25, 11), C("#2a3044"))
    cv.fill(rect(3, 3, 253, 25, 11) - rect(3, 6, 253, 28, 11), C("#141824"))
    save(cv, "ui/bar_bg.png", "Bar background 256x28; 9-slice borders 14 px. Put a fill inset by 4 px on each side.")
    for name, col, what in (("health", C("#ff4a5a"), "health"), ("ammo", C("#ffd23f"), "ammunition"),
                            ("level", C("#3d9dff"), "level progress"), ("tally", C("#ffb020"), "game-over tally"),
                            ("drain", C("#ffe4d6"), "health just lost, draining behind the health fill")):
        cv = Canvas(248, 20)
        f = rect(0, 0, 248, 20, 10)
        cv.fill(f, linear(shade(col, 0.3), shade(col, -0.15), 0, 0, 0, 20))
        cv.fill(rect(8, 3, 240, 7, 2), C("#ffffff", 0.35))
        cv.fill(f.rim(0, -2.5), shade(col, -0.35))
        save(cv, "ui/bar_fill_%s.png" % name, "Bar fill for %s, 248x20, fills horizontally from the left; "
             "9-slice borders 10 px; sits 4 px inside bar_bg." % what)
    # the red edges of a hit: white (tinted in content), opaque at the screen's edge, clear inwards
    for side, (w, h) in (("left", (32, 64)), ("right", (32, 64)), ("top", (64, 32)), ("bottom", (64, 32))):
        cv = Canvas(w, h)
        x0, y0, x1, y1 = {"left": (0, 0, w, 0), "right": (w, 0, 0, 0), "top": (0, 0, 0, h),
                          "bottom": (0, h, 0, 0)}[side]
        cv.fill(rect(0, 0, w, h), linear(C("#ffffff", 1.0), C("#ffffff", 0.0), x0, y0, x1, y1))
        save(cv, "ui/hit_edge_%s.png" % side, "Hit flash along the %s edge of the screen, stretched to it; "
             "white, tinted red by the HUD." % side)
    # joystick
    cv = Canvas(192, 192)
    cv.fill(circle(96, 96, 90), C("#0c0f18", 0.35))
    cv.fill(ring(96, 96, 88, 5), C("#ffffff", 0.45))
    cv.fill(ring(96, 96, 60, 2), C("#ffffff", 0.15))
    for a in (0, 90, 180, 270):
        r = math.radians(a)
        x, y = 96 + math.cos(r) * 74, 96 + math.sin(r) * 74
        tri = poly([(x + math.cos(r) * 6, y + math.sin(r) * 6),
                    (x + math.cos(r + 2.2) * 6, y + math.sin(r + 2.2) * 6),
                    (x + math.cos(r - 2.2) * 6, y + math.sin(r - 2.2) * 6)], 1)
        cv.fill(tri, C("#ffffff", 0.45))
    save(cv, "ui/joystick_base.png", "On-screen stick base (translucent), 192x192; centre pivot.")
    cv = Canvas(80, 80)
    cv.fill(circle(40, 43, 34), C("#000000", 0.3), soft=4)
    cv.fill(circle(40, 40, 34), C("#ffffff", 0.55))
    cv.fill(circle(40, 40, 29), radial(C("#ffffff", 0.85), C("#c8d4ec", 0.75), 32, 30, 36))
    cv.fill(ring(40, 40, 18, 2), C("#8a9ab8", 0.5))
    save(cv, "ui/joystick_knob.png", "On-screen stick knob, 80x80; centre pivot.")
    # currency and item icons
    cv = Canvas(48, 48)
    icon_coin(cv, 24, 24, 19)
    save(cv, "ui/icon_coin.png", "Coin icon for balances and prices.")
    cv = Canvas(48, 48)
    icon_gem(cv, 24, 25, 19)
    save(cv, "ui/icon_gem.png", "Gem icon for balances and prices.")
    for name, fn, r, what in (("health", icon_medkit, 24, "m_Health"), ("protection", icon_shield, 24, "Protection"),
                              ("bomb", icon_bomb, 21, "Bomb")):
        cv = Canvas(64, 64)
        fn(cv, 32, 32, r)
        save(cv, "ui/item_%s.png" % name, "Item bar icon for the stored %s item." % what)
    # medals
    for name, metal, dark, ribbon in (("bronze", C("#e0955a"), C("#8a4a22"), C("#3d8bff")),
                                      ("silver", C("#dfe6f0"), C("#7d879c"), C("#2ec4b6")),
                                      ("gold", C("#ffd23f"), C("#b8780f"), C("#ef3e4a"))):
        cv = Canvas(96, 112)
        medal(cv, 48, 56, metal, dark, ribbon)
        save(cv, "ui/medal_%s.png" % name, "Game-over tally medal, %s." % name)
    # icons, white glyphs with a dark outline
    cv = Canvas(64, 64)
    glyph(cv, speaker(30, 32, 40) | arc(30, 32, 10, 4.5, -45, 45) | arc(30, 32, 18, 4.5, -50, 50))
    save(cv, "ui/icon_sound_on.png", "Speaker with waves: sound is on (unmuted).")
    cv = Canvas(64, 64)
    glyph(cv, speaker(26, 32, 40) | capsule(40, 24, 54, 38, 2.6) | capsule(40, 38, 54, 24, 2.6))
    save(cv, "ui/icon_sound_off.png", "Speaker with a cross: sound is off (muted).")
    cv = Canvas(64, 64)
    glyph(cv, rect(17, 14, 28, 50, 3) | rect(36, 14, 47, 50, 3))
    save(cv, "ui/icon_pause.png", "Pause.")
    cv = Canvas(64, 64)
    glyph(cv, poly([(20, 12), (52, 32), (20, 52)], 3))
    save(cv, "ui/icon_play.png", "Play / resume.")
    cv = Canvas(64, 64)
    bag = poly([(12, 24), (52, 24), (49, 54), (15, 54)], 3)
    handle = arc(32, 24, 10, 4, 180, 360)
    glyph(cv, bag | handle)
    cv.fill(star(32, 39, 8, 3.4, 5, rr=0.3), GOLD)
    save(cv, "ui/icon_shop.png", "Shop (shopping bag with a star).")
    cv = Canvas(64, 64)
    glyph(cv, arc(32, 33, 16, 6, -40, 230) | poly([(36, 8), (52, 20), (34, 27)], 1.5))
    save(cv, "ui/icon_replay.png", "Replay (circular arrow).")
    cv = Canvas(56, 56)
    arrow = poly([(8, 10), (48, 28), (8, 46), (18, 28)], 2.5)
    cv.fill(arrow.grow(4.0), C("#000000", 0.55), soft=3)
    cv.fill(arrow.grow(3.0), INK)
    cv.fill(arrow, linear(WHITE, C("#d8dde6"), 0, 10, 0, 46))
    save(cv, "ui/edge_marker.png", "Arrow at the view's edge pointing (along +x) at an enemy out of view; "
         "white, tinted by the enemy's kind. Centre pivot.")
    cv = Canvas(64, 64)
    glyph(cv, poly([(32, 10), (55, 31), (49, 31), (49, 53), (15, 53), (15, 31), (9, 31)], 2.5) - rect(27, 38, 37, 53, 1.5))
    save(cv, "ui/icon_home.png", "Home / back to the menu.")
    cv = Canvas(64, 64)
    glyph(cv, capsule(18, 18, 46, 46, 5) | capsule(18, 46, 46, 18, 5))
    save(cv, "ui/icon_close.png", "Close.")
    cv = Canvas(64, 64)
    cv.fill(circle(32, 32, 26), C("#ffd23f", 0.5), soft=6)
    glyph(cv, poly([(20, 12), (52, 32), (20, 52)], 3).move(2, 0), col=C("#ffe9a0"))
    save(cv, "ui/icon_ad.png", "Watch-an-ad reward button glyph (glowing play).")
    # title logo
    hgt, sw, gap = 80.0, 16.0, 27.0
    shapes, x1 = logo_shapes("EDGEWAVE", 0, 0, hgt, sw, gap)
    W = int(x1 + sw + 48)
    H = 176
    cv = Canvas(W, H, 2)
    ox, oy = 24 + sw / 2, 26
    shapes, _ = logo_shapes("EDGEWAVE", ox, oy, hgt, sw, gap)
    word = union(shapes)
    wave_pts = [(ox + t * (x1 - 0), oy + hgt + 30 + 7 * math.sin(t * 4 * math.pi)) for t in [k / 28.0 for k in range(29)]]
    wave_line = stroke(wave_pts, 7)
    allshape = word | wave_line
    cv.fill(allshape.grow(5).move(5, 6), C("#3a0a3a"))
    cv.fill(allshape.grow(5), INK)
    cv.fill(wave_line, linear(C("#ff3fb4"), C("#37e0ff"), ox, 0, ox + x1, 0))
    cv.fill(word, linear(C("#8ff4ff"), C("#ff4fd8"), 0, oy, 0, oy + hgt))
    cv.fill(word - word.move(0, 3.5), C("#ffffff", 0.75))
    cv.fill(word - word.move(0, -3.5), C("#7a1a70", 0.6))
    save(cv, "ui/logo.png", "Title logo \"EDGEWAVE\", drawn as strokes (no font).")


ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def draw_icon(n):
    """The game's icon at n x n pixels: the logo's E over its wave on a tile of the arena floor.
    Drawn on a 256-unit grid scaled to n, so every size comes from the same shapes."""
    cv = Canvas(n, n, SS if n >= 64 else 4)
    cv.push(scale=n / 256.0)
    tile = rect(6, 6, 250, 250, 48)
    cv.fill(tile, linear(C("#323b56"), C("#1a1f2e"), 0, 6, 0, 250))
    cv.fill(tile - tile.grow(-9), linear(C("#8ff4ff"), C("#ff4fd8"), 0, 6, 0, 250))
    hgt, sw = 118.0, 30.0
    _, x1 = logo_shapes("E", 0, 0, hgt, sw, 0)
    ox, oy = 128 - x1 / 2, 44
    letter = union(logo_shapes("E", ox, oy, hgt, sw, 0)[0])
    wave = stroke([(52 + t * 152, 206 + 11 * math.sin(t * 2 * math.pi)) for t in [k / 16.0 for k in range(17)]], 14)
    both = letter | wave
    cv.fill(both.grow(7).move(4, 5), C("#3a0a3a"))
    cv.fill(both.grow(7), INK)
    cv.fill(wave, linear(C("#ff3fb4"), C("#37e0ff"), 52, 0, 204, 0))
    cv.fill(letter, linear(C("#8ff4ff"), C("#ff4fd8"), 0, oy, 0, oy + hgt))
    cv.fill(letter - letter.move(0, 5), C("#ffffff", 0.75))
    cv.fill(letter - letter.move(0, -5), C("#7a1a70", 0.6))
    cv.pop()
    return cv


def gen_icons():
    """The window's icon (content) and the desktop's (dist/icons), all drawn by draw_icon."""
    section("ui")
    save(draw_icon(256), "ui/icon.png", "The game's icon: the window's, and the desktop's at 256x256 "
         "(dist/icons holds every hicolor size). The logo's E over its wave.")
    for n in ICON_SIZES:
        write_file(os.path.join(ICONS, "edgewave-%d.png" % n), png_bytes(n, n, draw_icon(n).rgba()))


# --------------------------------------------------------------------------------------
# Sound synthesis: 22050 Hz mono, 16-bit; every sound is normalised to a -6 dBFS peak
# --------------------------------------------------------------------------------------

RATE = 22050
PEAK = 0.5  # -6 dBFS


def n_samples(sec):
    return int(round(sec * RATE))


def env_adsr(n, a, d, s, r, hold=None):
    """Attack, decay to sustain level s, hold, release; times in seconds."""
    A, D, R = n_samples(a), n_samples(d), n_samples(r)
    out = [0.0] * n
    H = n - A - D - R if hold is None else n_samples(hold)
    for i in range(n):
        if i < A:
            v = i / max(1, A)
        elif i < A + D:
            v = 1.0 - (1.0 - s) * (i - A) / max(1, D)
        elif i < A + D + H:
            v = s
        else:
            k = i - A - D - H
            v = s * max(0.0, 1.0 - k / max(1, R))
        out[i] = v
    return out


def env_exp(n, tau, attack=0.002):
    A = n_samples(attack)
    return [(i / max(1, A)) if i < A else math.exp(-(i - A) / (tau * RATE)) for i in range(n)]


def polyblep(t, dt):
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def osc(freqs, kind="sine", duty=0.5, phase=0.0):
    """freqs: a list of per-sample frequencies. Band-limited square and saw (PolyBLEP)."""
    out = [0.0] * len(freqs)
    ph = phase
    for i, f in enumerate(freqs):
        dt = f / RATE
        if kind == "sine":
            v = math.sin(2 * math.pi * ph)
        elif kind == "tri":
            v = 4.0 * abs(ph - 0.5) - 1.0
        elif kind == "saw":
            v = 2.0 * ph - 1.0 - polyblep(ph, dt)
        else:  # square / pulse
            v = 1.0 if ph < duty else -1.0
            v += polyblep(ph, dt)
            v -= polyblep((ph - duty) % 1.0, dt)
        out[i] = v
        ph += dt
        ph -= int(ph)
    return out


def sweep(n, f0, f1, curve="exp"):
    if curve == "exp":
        return [f0 * (f1 / f0) ** (i / max(1, n - 1)) for i in range(n)]
    return [f0 + (f1 - f0) * i / max(1, n - 1) for i in range(n)]


def noise(n, rng):
    return [rng.random() * 2.0 - 1.0 for _ in range(n)]


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff may be a number or a per-sample list (Hz)."""
    out = [0.0] * len(x)
    y = 0.0
    const = not isinstance(cutoff, list)
    if const:
        a = 1.0 - math.exp(-2 * math.pi * cutoff / RATE)
    for i, v in enumerate(x):
        if not const:
            a = 1.0 - math.exp(-2 * math.pi * cutoff[i] / RATE)
        y += a * (v - y)
        out[i] = y
    return out


def highpass(x, cutoff):
    lp = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, lp)]


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def add_into(dst, src, at=0, gain=1.0):
    for i, v in enumerate(src):
        j = at + i
        if j >= len(dst):
            break
        dst[j] += v * gain


def fm(n, fc, ratio, index, index_env=None, fc_list=None):
    """Two-operator FM: carrier fc (or list), modulator fc*ratio, index (optionally enveloped)."""
    out = [0.0] * n
    pc = pm = 0.0
    for i in range(n):
        f = fc_list[i] if fc_list else fc
        idx = index * (index_env[i] if index_env else 1.0)
        out[i] = math.sin(2 * math.pi * pc + idx * math.sin(2 * math.pi * pm))
        pc += f / RATE
        pm += f * ratio / RATE
        pc -= int(pc)
        pm -= int(pm)
    return out


def soft_clip(x, drive=1.0):
    return [math.tanh(v * drive) for v in x]


def finish(x, fade_in=0.001, fade_out=0.01, peak=PEAK):
    n = len(x)
    fi, fo = n_samples(fade_in), n_samples(fade_out)
    y = list(x)
    for i in range(min(fi, n)):
        y[i] *= i / fi
    for i in range(min(fo, n)):
        y[n - 1 - i] *= i / fo
    m = max(abs(v) for v in y) or 1.0
    return [v * peak / m for v in y]


def wav_bytes(x):
    import io
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in x))
    return buf.getvalue()


def save_sound(rel, x, note):
    write_file(os.path.join(SND, rel), wav_bytes(x))
    SOUND_LOG.append((rel, len(x) / RATE, note))


def note_hz(name):
    """'A4' -> 440 Hz; sharps as 'C#5'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    k = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        k += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        k -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((k + (octave - 4) * 12) / 12.0)


def tone(freq, sec, kind="tri", a=0.005, d=0.05, s=0.6, r=0.08, duty=0.5, vib=0.0):
    n = n_samples(sec)
    fr = [freq * (1 + vib * math.sin(2 * math.pi * 5.5 * i / RATE)) for i in range(n)] if vib else [freq] * n
    return mul(osc(fr, kind, duty), env_adsr(n, a, d, s, r))


# individual sounds -----------------------------------------------------------------------


def snd_gunshot(seed, dur, f0, f1, tone_gain, noise_lp, noise_tau, tone_tau, body=0.0, body_f=(140, 50)):
    rng = random.Random(seed)
    n = n_samples(dur)
    nz = lowpass(noise(n, rng), sweep(n, noise_lp, noise_lp * 0.25))
    x = mul(nz, env_exp(n, noise_tau, 0.0008))
    t = mul(osc(sweep(n, f0, f1), "square", 0.5), env_exp(n, tone_tau, 0.0008))
    t = lowpass(t, 3500)
    out = [a + b * tone_gain for a, b in zip(x, t)]
    if body:
        th = mul(osc(sweep(n, body_f[0], body_f[1]), "sine"), env_exp(n, dur * 0.3, 0.001))
        out = [a + b * body for a, b in zip(out, th)]
    return finish(soft_clip(out, 1.5), fade_out=0.02)


def gen_sounds():
    save_sound("shot_pistol.wav", snd_gunshot(101, 0.2, 900, 160, 0.35, 6000, 0.03, 0.04, 0.5),
               "Pistol shot (also Twin): short crack and a dropping blip")
    save_sound("shot_shotgun.wav", snd_gunshot(102, 0.42, 500, 90, 0.2, 4200, 0.08, 0.05, 1.0, (120, 40)),
               "Shotgun blast: wide noise burst with a low thump")
    save_sound("shot_rifle.wav", snd_gunshot(103, 0.3, 1400, 220, 0.3, 8000, 0.035, 0.06, 0.6, (180, 60)),
               "Rifle shot: sharp crack with a ringing tail")
    save_sound("shot_uzi.wav", snd_gunshot(104, 0.1, 700, 240, 0.35, 5500, 0.015, 0.02, 0.3),
               "Uzi shot: very short tick, fine for rapid fire")
    # launcher: a thunk and a rising whoosh
    rng = random.Random(105)
    n = n_samples(0.55)
    wh = mul(lowpass(noise(n, rng), sweep(n, 600, 2600)), env_adsr(n, 0.03, 0.1, 0.6, 0.3))
    th = mul(osc(sweep(n, 160, 45), "sine"), env_exp(n, 0.08))
    pop = mul(lowpass(noise(n, rng), 1500), env_exp(n, 0.02))
    save_sound("shot_launcher.wav", finish([a * 0.6 + b + c * 0.6 for a, b, c in zip(wh, th, pop)], fade_out=0.05),
               "Launcher: hollow thunk and a whoosh")
    # laser: FM zap sweeping down
    n = n_samples(0.28)
    e = env_exp(n, 0.08, 0.002)
    z = fm(n, 0, 1.5, 3.0, index_env=e, fc_list=sweep(n, 1800, 380))
    save_sound("shot_laser.wav", finish(lowpass(mul(z, e), 6000), fade_out=0.03), "Laser: soft FM zap")
    # enemy strike: a swish and a dull hit
    rng = random.Random(106)
    n = n_samples(0.25)
    sw = mul(lowpass(highpass(noise(n, rng), 800), sweep(n, 1500, 5000)), env_adsr(n, 0.04, 0.04, 0.3, 0.1, hold=0.0))
    hit = [0.0] * n
    hv = mul(osc(sweep(n, 180, 60), "sine"), env_exp(n, 0.05))
    add_into(hit, hv[:n - n_samples(0.07)], n_samples(0.07))
    save_sound("enemy_strike.wav", finish([a * 0.7 + b for a, b in zip(sw, hit)], fade_out=0.03),
               "Melee enemy strike: swish and thud")
    # enemy shot: nasal pulse 'pew', lower than the player's
    n = n_samples(0.2)
    p = lowpass(osc(sweep(n, 760, 200), "square", 0.25), 2500)
    save_sound("enemy_shot.wav", finish(mul(p, env_exp(n, 0.06)), fade_out=0.03), "Ranged enemy shot")
    # enemy death poof
    rng = random.Random(107)
    n = n_samples(0.4)
    pf = mul(lowpass(noise(n, rng), sweep(n, 3000, 250)), env_exp(n, 0.1, 0.005))
    bl = mul(osc(sweep(n, 520, 110), "tri"), env_exp(n, 0.07))
    save_sound("enemy_death.wav", finish([a + b * 0.5 for a, b in zip(pf, bl)], fade_out=0.05), "Enemy death poof")
    # pickup: quick rising two-note chime
    x = [0.0] * n_samples(0.3)
    add_into(x, tone(note_hz("C6"), 0.1, "tri", d=0.03, s=0.5, r=0.05))
    add_into(x, tone(note_hz("G6"), 0.2, "tri", d=0.05, s=0.4, r=0.12), n_samples(0.07))
    save_sound("pickup.wav", finish(x, fade_out=0.02), "Item pickup")
    # coin: classic two-step square ding
    x = [0.0] * n_samples(0.36)
    add_into(x, lowpass(tone(note_hz("B5"), 0.07, "square", d=0.02, s=0.7, r=0.01), 5000))
    add_into(x, lowpass(tone(note_hz("E6"), 0.29, "square", d=0.08, s=0.35, r=0.18), 5000), n_samples(0.065))
    save_sound("coin.wav", finish(x, fade_out=0.02), "Coin collected")
    # game over: slow descending minor line over a low pad
    x = [0.0] * n_samples(1.9)
    for k, nm in enumerate(("E5", "C5", "A4", "E4")):
        add_into(x, tone(note_hz(nm), 0.5 if k < 3 else 1.0, "tri", a=0.01, d=0.1, s=0.6, r=0.25, vib=0.004),
                 n_samples(0.28 * k))
    pad = mul(lowpass(osc([note_hz("A2")] * n_samples(1.9), "saw"), 700), env_adsr(n_samples(1.9), 0.2, 0.3, 0.6, 0.8))
    add_into(x, pad, 0, 0.35)
    save_sound("game_over.wav", finish(x, fade_out=0.1), "Game over sting")
    # congratulation fanfare
    N = n_samples(2.0)
    x = [0.0] * N
    seq = [("C5", 0.0, 0.14), ("E5", 0.12, 0.14), ("G5", 0.24, 0.14), ("C6", 0.36, 0.3), ("G5", 0.62, 0.12),
           ("C6", 0.74, 1.1)]
    for nm, at, du in seq:
        v = lowpass(tone(note_hz(nm), du, "saw", a=0.01, d=0.06, s=0.6, r=0.2, vib=0.003), 2800)
        v2 = tone(note_hz(nm) * 2, du, "tri", a=0.005, d=0.05, s=0.3, r=0.2)
        add_into(x, v, n_samples(at), 0.6)
        add_into(x, v2, n_samples(at), 0.25)
    for nm in ("C4", "E4", "G4"):
        add_into(x, lowpass(tone(note_hz(nm), 1.2, "saw", a=0.02, d=0.2, s=0.5, r=0.5), 1600), n_samples(0.74), 0.3)
    rng = random.Random(108)
    for k in range(10):
        at = 0.74 + k * 0.09
        add_into(x, tone(note_hz("C7") * (1 + 0.5 * rng.random()), 0.12, "sine", a=0.001, d=0.05, s=0.2, r=0.06),
                 n_samples(at), 0.12)
    save_sound("congrats.wav", finish(x, fade_out=0.1), "Congratulation fanfare (new best / medal)")
    # explosion
    rng = random.Random(109)
    n = n_samples(1.2)
    br = lowpass(noise(n, rng), sweep(n, 2400, 120))
    br = mul(br, env_exp(n, 0.32, 0.004))
    th = mul(osc(sweep(n, 90, 28), "sine"), env_exp(n, 0.25, 0.002))
    cr = mul(highpass(noise(n, rng), 2000), env_exp(n, 0.03))
    save_sound("explosion.wav", finish(soft_clip([a * 2.2 + b * 1.0 + c * 0.3 for a, b, c in zip(br, th, cr)], 1.2),
                                       fade_out=0.1), "Explosion (rocket and bomb)")
    # bomb fuse: crackling hiss (loopable: starts and ends quiet-free of clicks)
    rng = random.Random(110)
    n = n_samples(1.0)
    hs = lowpass(highpass(noise(n, rng), 3000), 7000)
    hs = [v * (0.35 + 0.15 * math.sin(2 * math.pi * 7 * i / RATE)) for i, v in enumerate(hs)]
    crack = [0.0] * n
    for k in range(26):
        at = int(rng.random() * (n - 400))
        ln = 60 + int(rng.random() * 200)
        for i in range(ln):
            crack[at + i] += (rng.random() * 2 - 1) * math.exp(-i / (ln * 0.3))
    save_sound("bomb_fuse.wav", finish([a + b * 0.8 for a, b in zip(hs, lowpass(crack, 5000))],
                                       fade_in=0.02, fade_out=0.02), "Bomb fuse hiss and crackle (can loop)")
    # button click
    n = n_samples(0.06)
    ck = mul(osc(sweep(n, 1500, 900), "sine"), env_exp(n, 0.012, 0.0005))
    rng = random.Random(111)
    tk = mul(highpass(noise(n, rng), 3000), env_exp(n, 0.003, 0.0002))
    save_sound("click.wav", finish([a + b * 0.3 for a, b in zip(ck, tk)], fade_out=0.01), "UI button click")
    # ad reward: rising sparkle arpeggio and a bell
    x = [0.0] * n_samples(1.1)
    for k, nm in enumerate(("G5", "C6", "E6", "G6", "C7")):
        add_into(x, tone(note_hz(nm), 0.16, "tri", a=0.003, d=0.05, s=0.4, r=0.1), n_samples(0.06 * k), 0.6)
    nb = n_samples(0.8)
    bell = mul(fm(nb, note_hz("C6"), 3.5, 2.2, index_env=env_exp(nb, 0.2)), env_exp(nb, 0.28))
    add_into(x, bell, n_samples(0.3), 0.7)
    save_sound("ad_reward.wav", finish(x, fade_out=0.08), "Rewarded ad finished: coins granted")
    gen_music()


# music ----------------------------------------------------------------------------------


def gen_music():
    """An 8-bar chiptune loop at 120 BPM (16 s). Notes that ring past the end wrap around
    to the start, so the loop is seamless."""
    bpm = 120.0
    beat = 60.0 / bpm
    bars = 8
    total = n_samples(bars * 4 * beat)
    mix_ = [0.0] * total

    def place(sig, at_sec, gain):
        s = n_samples(at_sec)
        for i, v in enumerate(sig):
            mix_[(s + i) % total] += v * gain

    # A minor: Am F C G | Am F G E
    chords = [("A2", ["A3", "C4", "E4"]), ("F2", ["F3", "A3", "C4"]), ("C3", ["C4", "E4", "G4"]),
              ("G2", ["G3", "B3", "D4"]), ("A2", ["A3", "C4", "E4"]), ("F2", ["F3", "A3", "C4"]),
              ("G2", ["G3", "B3", "D4"]), ("E2", ["E3", "G#3", "B3"])]
    eighth = beat / 2
    sixteenth = beat / 4
    # bass: pulse, root / octave eighths
    for b, (root, tri) in enumerate(chords):
        f = note_hz(root)
        for k in range(8):
            fr = f * (2 if k % 2 else 1)
            sig = lowpass(tone(fr, eighth * 0.9, "square", a=0.003, d=0.05, s=0.55, r=0.03, duty=0.25), 1400)
            place(sig, (b * 4) * beat + k * eighth, 0.33)
    # arpeggio: quiet sixteenth triangles
    for b, (root, tri) in enumerate(chords):
        notes = [note_hz(n) * 2 for n in tri]
        for k in range(16):
            fr = notes[[0, 1, 2, 1][k % 4]]
            sig = tone(fr, sixteenth * 0.8, "tri", a=0.002, d=0.04, s=0.3, r=0.02)
            place(sig, b * 4 * beat + k * sixteenth, 0.09)
    # lead: two phrases
    lead = [
        # (note, start beat, length in beats)
        ("E5", 0, 1), ("A5", 1, 1), ("G5", 2, 0.5), ("E5", 2.5, 1.5),
        ("F5", 4, 1), ("E5", 5, 0.5), ("D5", 5.5, 0.5), ("C5", 6, 2),
        ("E5", 8, 0.5), ("G5", 8.5, 0.5), ("C6", 9, 1), ("B5", 10, 0.5), ("G5", 10.5, 1.5),
        ("D5", 12, 1), ("G5", 13, 1), ("B5", 14, 1), ("A5", 15, 1),
        ("A5", 16, 1), ("C6", 17, 1), ("B5", 18, 0.5), ("A5", 18.5, 1.5),
        ("F5", 20, 1), ("A5", 21, 0.5), ("G5", 21.5, 0.5), ("F5", 22, 1), ("E5", 23, 1),
        ("D5", 24, 0.5), ("E5", 24.5, 0.5), ("G5", 25, 1), ("B5", 26, 1), ("D6", 27, 1),
        ("B5", 28, 1.5), ("G#5", 29.5, 0.5), ("B5", 30, 1), ("E5", 31, 1),
    ]
    for nm, st, ln in lead:
        sig = lowpass(tone(note_hz(nm), ln * beat * 0.92, "square", a=0.005, d=0.08, s=0.5, r=0.06,
                           duty=0.5, vib=0.004), 3200)
        place(sig, st * beat, 0.16)
        # soft echo an eighth later
        place(sig, st * beat + eighth * 1.5, 0.05)
    # drums
    rng = random.Random(120)
    nk = n_samples(0.18)
    kick = mul(osc(sweep(nk, 150, 42), "sine"), env_exp(nk, 0.06, 0.001))
    ns = n_samples(0.16)
    snare = [a * 0.7 + b * 0.4 for a, b in zip(mul(highpass(noise(ns, rng), 1200), env_exp(ns, 0.05)),
                                               mul(osc([190.0] * ns, "tri"), env_exp(ns, 0.03)))]
    nh = n_samples(0.04)
    hat = mul(highpass(noise(nh, rng), 6000), env_exp(nh, 0.012))
    for b in range(bars):
        for q in range(4):
            t = (b * 4 + q) * beat
            if q in (0, 2):
                place(kick, t, 0.5)
            else:
                place(snare, t, 0.28)
            if b % 2 == 1 and q == 3:
                place(kick, t + eighth, 0.4)
        for k in range(8):
            place(hat, (b * 4) * beat + k * eighth, 0.12 if k % 2 else 0.07)
    m = max(abs(v) for v in mix_) or 1.0
    out = [soft_clip([v / m * 1.1])[0] for v in mix_]
    m = max(abs(v) for v in out)
    out = [v * PEAK / m for v in out]
    save_sound("music/play_loop.wav", out, "Play music: 120 BPM chiptune in A minor (bass, arpeggio, lead, "
               "drums), 8 bars = 16 s, loops seamlessly")


# --------------------------------------------------------------------------------------
# ASSETS.md
# --------------------------------------------------------------------------------------

SECTION_TITLES = [
    ("characters", "Characters (player looks)",
     "64x64 frames, facing right (mirror for left), feet on pixel row 61, body centred on the image. "
     "Idle is one frame; walk is 4 frames, about 8-10 fps. Hands are left free: the held weapon is a "
     "child sprite drawn over the body."),
    ("enemies", "Enemies",
     "Hostile reds, facing right (mirror for left). Grunt 64x64 (feet on row 61), Brute 96x96 "
     "(1.5 units, feet on row 92), Gunner and Sniper 64x64 (feet on row 61). Walk 4 frames "
     "at ~8 fps (Grunt can run at 12); attack_0 is the wind-up and attack_1 the hit frame. Gunner and "
     "Sniper bodies have no arms: their weapon.png is a child that rotates toward the player, drawn "
     "pointing up (+y) with the grip at the image centre."),
    ("weapons", "Player weapons",
     "Drawn pointing UP (+y). The grip is the exact image centre, which is the sprite pivot, so the "
     "weapon object rotates about the grip. Muzzle offsets below are from the grip, +y up, in pixels "
     "and in world units (64 px = 1 unit): put the Muzzle child there. Muzzle flashes have their root at "
     "the image centre: place them at the muzzle."),
    ("projectiles", "Projectiles",
     "Drawn flying up (+y), centre pivot; rotate with the firing muzzle."),
    ("effects", "Effects", "Centre pivot. Suggested rates: explosion 12-14 fps, smoke and splats 12 fps, "
     "bomb blink alternating every 0.15-0.3 s (faster near the end of the fuse)."),
    ("pickups", "Pickups", "40x40 (0.6 units) with a coloured glow so each reads at a glance; weapon "
     "badges 48x48. Centre pivot."),
    ("scenery", "Scenery", "Centre pivot; the floor tile is seamless."),
    ("ui", "User interface", "Pixel sizes for the 1280x720 reference screen. 9-slice borders noted where "
     "the piece stretches. Glyph icons are white with a dark outline, readable on any button."),
]


def write_assets_md():
    lines = ["# Edgewave art and sound", "",
             "Generated by `tools/gen_assets.py` (Python 3 standard library only, fixed seeds: a re-run "
             "writes identical bytes). Do not edit these files by hand; change the script and run "
             "`python3 tools/gen_assets.py`.", "",
             "Conventions:", "",
             "- Pictures are PNG, RGBA 8-bit, drawn at **64 pixels per world unit**; the engine centres "
             "every sprite on its object (pivot = image centre).",
             "- Characters and enemies face **right**; mirror them (flipX) for left.",
             "- Weapons and projectiles point **up** (+y); weapons rotate about the grip, which is the "
             "image centre.",
             "- Paths below are relative to `content/art/` (so `art/<path>` in content files).",
             "- Sounds are WAV, 16-bit mono 22050 Hz, peaks at -6 dBFS.", ""]
    for key, title, intro in SECTION_TITLES:
        rows = [r for r in ART_LOG if r[0] == key]
        if not rows:
            continue
        if key == "ui":
            lines += ["## " + title, "", intro, "", "| file | pixels | what |", "|---|---|---|"]
            for _, rel, w, h, note in rows:
                lines.append("| `%s` | %dx%d | %s |" % (rel, w, h, note.replace("|", "/")))
        else:
            lines += ["## " + title, "", intro, "", "| file | pixels | units | what |", "|---|---|---|---|"]
            for _, rel, w, h, note in rows:
                lines.append("| `%s` | %dx%d | %.3g x %.3g | %s |" % (rel, w, h, w / 64.0, h / 64.0,
                                                                    note.replace("|", "/")))
        lines.append("")
    if SOUND_LOG:
        lines += ["## Sounds (`content/sounds/`)", "",
                  "Paths relative to `content/sounds/` (so `sounds/<path>` in content files).", "",
                  "| file | seconds | what |", "|---|---|---|"]
        for rel, sec, note in SOUND_LOG:
            lines.append("| `%s` | %.2f | %s |" % (rel, sec, note))
        lines.append("")
    total = 0
    for base in (ART, SND):
        for dp, dn, fn in os.walk(base):
            for f in fn:
                if f.endswith((".png", ".wav")):
                    total += os.path.getsize(os.path.join(dp, f))
    lines += ["%d pictures, %d sounds, %d KB in all." % (len(ART_LOG), len(SOUND_LOG), (total + 1023) // 1024), ""]
    write_file(os.path.join(ART, "ASSETS.md"), "\n".join(lines).encode("utf-8"))


def main(argv):
    if "--icons" in argv:
        gen_icons()
        print("drew the icon: content/art/ui/icon.png and dist/icons/")
        return
    art = "--sounds" not in argv or "--art" in argv
    sounds = "--art" not in argv or "--sounds" in argv
    sheet = None
    if "--sheet" in argv:
        sheet = argv[argv.index("--sheet") + 1]
    if art:
        for step in (gen_characters, gen_enemies, gen_weapons, gen_projectiles, gen_pickups, gen_scenery, gen_ui,
                     gen_icons):
            step()
            print("drew %-16s %3d pictures so far" % (step.__name__[4:], len(ART_LOG)))
    if sounds:
        gen_sounds()
        print("made %d sounds" % len(SOUND_LOG))
    if art and sounds:
        keep = set(os.path.join(ART, r[1]) for r in ART_LOG) | set(os.path.join(SND, r[0]) for r in SOUND_LOG)
        for base in (ART, SND):
            for dp, dn, fn in os.walk(base):
                for f in fn:
                    p = os.path.join(dp, f)
                    if f.endswith((".png", ".wav")) and p not in keep:
                        os.remove(p)
                        print("removed stale", os.path.relpath(p, ROOT))
        write_assets_md()
        print("wrote content/art/ASSETS.md")
    if sheet:
        write_sheet(sheet)
        print("wrote contact sheet", sheet)


if __name__ == "__main__":
    main(sys.argv[1:])
