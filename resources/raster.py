# A small anti-aliased rasteriser and the image file writers of make-art.py.
# Pure Python 3 (no imaging library): shapes are polygons in design units,
# filled scanline by scanline with 16 sub-rows per pixel and the exact
# horizontal coverage, then composited (premultiplied "over").
import math
import struct
import zlib

SUBROWS = 16


# ---------------------------------------------------------------- shapes

def area(points):
    a = 0.0
    for i in range(len(points)):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % len(points)]
        a += x0 * y1 - x1 * y0
    return a / 2


def oriented(points):
    """The polygon with a positive signed area, so that unions fill under the
    non-zero rule."""
    return points if area(points) >= 0 else list(reversed(points))


def rect(x0, y0, x1, y1):
    return [oriented([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])]


def arc_points(cx, cy, rx, ry, a0, a1, steps):
    return [(cx + rx * math.cos(a0 + (a1 - a0) * i / steps),
             cy + ry * math.sin(a0 + (a1 - a0) * i / steps)) for i in range(steps + 1)]


def ellipse(cx, cy, rx, ry, steps=None):
    steps = steps or max(24, int(4 * (rx + ry)))
    return [oriented(arc_points(cx, cy, rx, ry, 0, 2 * math.pi, steps)[:-1])]


def circle(cx, cy, r, steps=None):
    return ellipse(cx, cy, r, r, steps)


def rrect(x0, y0, x1, y1, r):
    r = max(0.0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
    if r == 0:
        return rect(x0, y0, x1, y1)
    n = 8
    pts = []
    pts += arc_points(x1 - r, y0 + r, r, r, -math.pi / 2, 0, n)
    pts += arc_points(x1 - r, y1 - r, r, r, 0, math.pi / 2, n)
    pts += arc_points(x0 + r, y1 - r, r, r, math.pi / 2, math.pi, n)
    pts += arc_points(x0 + r, y0 + r, r, r, math.pi, 3 * math.pi / 2, n)
    return [oriented(pts)]


def poly(points):
    return [oriented(list(points))]


def stroke(points, width, closed=False, caps=True):
    """A polyline of the given width with round joins (and round caps), as a
    union of quads and discs."""
    h = width / 2
    out = []
    pts = list(points) + ([points[0]] if closed else [])
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        if length == 0:
            continue
        nx, ny = -dy / length * h, dx / length * h
        out.append(oriented([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]))
    joints = pts if caps or closed else pts[1:-1]
    for x, y in joints:
        out += circle(x, y, h, max(12, int(8 * h)))
    return out


def dashes(points, on, off):
    """Splits a polyline into dash polylines."""
    out, current, drawing, left = [], [points[0]], True, on
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        length = math.hypot(x1 - x0, y1 - y0)
        pos = 0.0
        while length - pos > left:
            pos += left
            p = (x0 + (x1 - x0) * pos / length, y0 + (y1 - y0) * pos / length)
            if drawing:
                current.append(p)
                out.append(current)
            current = [p]
            drawing = not drawing
            left = on if drawing else off
        left -= length - pos
        if drawing:
            current.append((x1, y1))
    if drawing and len(current) > 1:
        out.append(current)
    return out


def clip_below(points, y):
    """The part of a polygon at or below the line y (Sutherland-Hodgman)."""
    out = []
    for i in range(len(points)):
        a, b = points[i], points[(i + 1) % len(points)]
        ina, inb = a[1] >= y, b[1] >= y
        if ina:
            out.append(a)
        if ina != inb:
            t = (y - a[1]) / (b[1] - a[1])
            out.append((a[0] + (b[0] - a[0]) * t, y))
    return out


def drop(cx, cy, r, apex_y):
    """An ink drop: a disc and the two tangents up to its apex."""
    d = cy - apex_y
    theta = math.asin(min(1.0, r / d))
    # The tangent points lie at the angle (90 - theta) from the vertical.
    a0 = -math.pi / 2 + (math.pi / 2 - theta)
    a1 = -math.pi / 2 - (math.pi / 2 - theta) + 2 * math.pi
    pts = [(cx, apex_y)] + arc_points(cx, cy, r, r, a0, a1, 40)
    return oriented(pts), theta


def rounded_triangle(a, b, c, r, grow=0.0):
    """A triangle whose corners are rounded by r and which is grown by grow."""
    return poly([a, b, c]) + stroke([a, b, c], 2 * (r + grow), closed=True)


# ---------------------------------------------------------------- paints

def rgb(r, g, b, a=255):
    return (r / 255, g / 255, b / 255, a / 255)


class Linear:
    """A linear gradient between two points in design units."""

    def __init__(self, x0, y0, x1, y1, stops):
        self.x0, self.y0, self.dx, self.dy = x0, y0, x1 - x0, y1 - y0
        self.len2 = self.dx * self.dx + self.dy * self.dy or 1.0
        self.stops = [(t, c if len(c) == 4 else c + (1.0,)) for t, c in stops]

    def at(self, x, y):
        t = ((x - self.x0) * self.dx + (y - self.y0) * self.dy) / self.len2
        stops = self.stops
        if t <= stops[0][0]:
            return stops[0][1]
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t <= t1:
                f = (t - t0) / (t1 - t0) if t1 > t0 else 0
                return tuple(a + (b - a) * f for a, b in zip(c0, c1))
        return stops[-1][1]


def vgrad(y0, y1, top, bottom):
    return Linear(0, y0, 0, y1, [(0, top), (1, bottom)])


# ---------------------------------------------------------------- canvas

class Canvas:
    """Premultiplied RGBA pixels; design units map to pixels by scale."""

    def __init__(self, width, height, scale=1.0, ox=0.0, oy=0.0):
        self.w, self.h = width, height
        self.scale, self.ox, self.oy = scale, ox, oy
        n = width * height
        self.r, self.g, self.b, self.a = [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n

    @property
    def px(self):
        """One device pixel in design units."""
        return 1.0 / self.scale

    def copy(self):
        c = Canvas(self.w, self.h, self.scale, self.ox, self.oy)
        c.r, c.g, c.b, c.a = self.r[:], self.g[:], self.b[:], self.a[:]
        return c

    def coverage(self, shapes, rule="nonzero"):
        """Per-pixel coverage (0..1) of the union of the polygons."""
        s, ox, oy = self.scale, self.ox, self.oy
        edges = []
        ymin, ymax = float("inf"), -float("inf")
        for points in shapes:
            pts = [(x * s + ox, y * s + oy) for x, y in points]
            for i in range(len(pts)):
                x0, y0 = pts[i]
                x1, y1 = pts[(i + 1) % len(pts)]
                if y0 == y1:
                    continue
                wind = 1 if y1 > y0 else -1
                if y0 > y1:
                    x0, y0, x1, y1 = x1, y1, x0, y0
                edges.append((y0, y1, x0, (x1 - x0) / (y1 - y0), wind))
                ymin, ymax = min(ymin, y0), max(ymax, y1)
        cov = {}
        if not edges:
            return cov
        w = self.w
        for py in range(max(0, int(math.floor(ymin))), min(self.h, int(math.ceil(ymax)))):
            row = None
            for j in range(SUBROWS):
                y = py + (j + 0.5) / SUBROWS
                xs = [(x0 + (y - y0) * k, wind) for y0, y1, x0, k, wind in edges if y0 <= y < y1]
                if not xs:
                    continue
                xs.sort()
                winding = 0
                for i in range(len(xs) - 1):
                    winding += xs[i][1]
                    inside = (winding % 2 == 1) if rule == "evenodd" else winding != 0
                    if not inside:
                        continue
                    xa, xb = max(0.0, xs[i][0]), min(float(w), xs[i + 1][0])
                    if xb <= xa:
                        continue
                    if row is None:
                        row = [0.0] * (w + 1)
                    ia, ib = int(xa), int(xb)
                    if ia == ib:
                        row[ia] += (xb - xa) / SUBROWS
                    else:
                        row[ia] += (ia + 1 - xa) / SUBROWS
                        for i2 in range(ia + 1, ib):
                            row[i2] += 1.0 / SUBROWS
                        if ib < w:
                            row[ib] += (xb - ib) / SUBROWS
            if row is not None:
                for px in range(w):
                    if row[px] > 0:
                        cov[py * w + px] = min(1.0, row[px])
        return cov

    def paint_coverage(self, cov, paint, opacity=1.0):
        s, ox, oy, w = self.scale, self.ox, self.oy, self.w
        solid = paint if isinstance(paint, tuple) else None
        for idx, c in cov.items():
            if solid:
                pr, pg, pb, pa = solid
            else:
                px, py = idx % w, idx // w
                pr, pg, pb, pa = paint.at((px + 0.5 - ox) / s, (py + 0.5 - oy) / s)
            alpha = pa * c * opacity
            if alpha <= 0:
                continue
            keep = 1 - alpha
            self.r[idx] = pr * alpha + self.r[idx] * keep
            self.g[idx] = pg * alpha + self.g[idx] * keep
            self.b[idx] = pb * alpha + self.b[idx] * keep
            self.a[idx] = alpha + self.a[idx] * keep

    def fill(self, shapes, paint, rule="nonzero", opacity=1.0):
        self.paint_coverage(self.coverage(shapes, rule), paint, opacity)

    def shadow(self, shapes, colour, radius_px, opacity, dx=0.0, dy=0.0):
        """A soft shadow: the shapes' coverage, box-blurred three times."""
        cov = self.coverage(shapes)
        w, h = self.w, self.h
        buf = [0.0] * (w * h)
        sx, sy = int(round(dx * self.scale)), int(round(dy * self.scale))
        for idx, c in cov.items():
            x, y = idx % w + sx, idx // w + sy
            if 0 <= x < w and 0 <= y < h:
                buf[y * w + x] = c
        r = max(1, int(radius_px))
        for _ in range(3):
            buf = _box(buf, w, h, r, True)
            buf = _box(buf, w, h, r, False)
        self.paint_coverage({i: v for i, v in enumerate(buf) if v > 1e-4}, colour, opacity)

    def over(self, other):
        """Composites another canvas of the same size over this one."""
        for i in range(self.w * self.h):
            a = other.a[i]
            if a <= 0:
                continue
            keep = 1 - a
            self.r[i] = other.r[i] + self.r[i] * keep
            self.g[i] = other.g[i] + self.g[i] * keep
            self.b[i] = other.b[i] + self.b[i] * keep
            self.a[i] = a + self.a[i] * keep

    def rgba8(self):
        """Straight (not premultiplied) 8-bit RGBA rows, top row first."""
        out = []
        for i in range(self.w * self.h):
            a = self.a[i]
            if a <= 0:
                out.append((0, 0, 0, 0))
                continue
            out.append((_byte(self.r[i] / a), _byte(self.g[i] / a), _byte(self.b[i] / a), _byte(a)))
        return [out[y * self.w:(y + 1) * self.w] for y in range(self.h)]


def _byte(v):
    return max(0, min(255, int(round(v * 255))))


def _box(buf, w, h, r, horizontal):
    out = [0.0] * (w * h)
    n = 2 * r + 1
    if horizontal:
        for y in range(h):
            base = y * w
            acc = sum(buf[base + min(max(x, 0), w - 1)] for x in range(-r, r + 1))
            for x in range(w):
                out[base + x] = acc / n
                acc += buf[base + min(x + r + 1, w - 1)] - buf[base + max(x - r, 0)]
    else:
        for x in range(w):
            acc = sum(buf[min(max(y, 0), h - 1) * w + x] for y in range(-r, r + 1))
            for y in range(h):
                out[y * w + x] = acc / n
                acc += buf[min(y + r + 1, h - 1) * w + x] - buf[max(y - r, 0) * w + x]
    return out


# ---------------------------------------------------------------- writers

def ico_bytes(images):
    """An .ico of 32-bit BGRA images (with their AND masks) from rgba8 rows."""
    entries = []
    for rows in images:
        h, w = len(rows), len(rows[0])
        xor = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
        stride = ((w + 31) // 32) * 4
        mask = bytearray()
        for row in reversed(rows):
            bits = bytearray(stride)
            for x, (_, _, _, a) in enumerate(row):
                if a == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        entries.append((w, h, header + xor + bytes(mask)))
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for w, h, data in entries:
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, _, data in entries)


def bmp_bytes(rows):
    """A 24-bit bottom-up .bmp of opaque rgba8 rows."""
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    bits = bytearray()
    for row in reversed(rows):
        line = b"".join(bytes((b, g, r)) for r, g, b, _ in row)
        bits += line + b"\0" * (stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info))
    return head + info + bytes(bits)


def read_bmp24(path):
    """The rgba8 rows of a 24-bit bottom-up .bmp."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    w, h, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24 or h <= 0:
        raise ValueError("%s: not a 24-bit bottom-up bitmap" % path)
    stride = (w * 3 + 3) & ~3
    rows = []
    for y in range(h - 1, -1, -1):
        line = data[offset + y * stride:offset + y * stride + w * 3]
        rows.append([(line[3 * x + 2], line[3 * x + 1], line[3 * x], 255) for x in range(w)])
    return rows


def png_bytes(rows):
    """An RGBA .png of rgba8 rows (for the previews and the contact sheet)."""
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
