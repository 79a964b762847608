#!/usr/bin/env python3
"""Draws the pictures and icons of the status display into resources/art/ (and the
window icon resources/detail.ico), then the contact sheet docs/resources.png of
every picture of the library (the ink meter's marks are make-ink-marks.py's).

Run by hand after changing a drawing: python3 resources/make-art.py
The generated files are committed; the build only compiles them into PWRES.DLL.
The contact sheet needs ImageMagick's montage; without it only the art is written.
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import (Canvas, bmp_bytes, circle, clip_below, dashes, drop, ellipse, ico_bytes,  # noqa: E402
                    png_bytes, poly, read_bmp24, rect, rgb, rounded_triangle, rrect, stroke, vgrad)

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "art")
DOCS = os.path.join(HERE, "..", "docs")

# ---------------------------------------------------------------- palette
# One palette for every picture: slate outlines, cool light greys for the printer,
# and four state colours (green ready, amber attention, red error, blue information).
OUTLINE = rgb(60, 72, 88)
SOFT_OUTLINE = rgb(112, 124, 140)
BODY_TOP, BODY_BOTTOM = rgb(247, 249, 251), rgb(203, 211, 220)
FACE_TOP, FACE_BOTTOM = rgb(232, 236, 241), rgb(196, 204, 214)
SLOT = rgb(50, 59, 72)
PAPER, PAPER_EDGE, PAPER_SHADE = rgb(255, 255, 255), rgb(140, 152, 166), rgb(228, 233, 239)
TEXT_LINE, ACCENT = rgb(170, 180, 192), rgb(47, 123, 216)
WHITE = rgb(255, 255, 255)
BACK_TOP, BACK_BOTTOM, BACK_EDGE = rgb(253, 254, 255), rgb(228, 234, 241), rgb(190, 199, 210)
SHADOW = rgb(20, 30, 45)

STATE = {
    "green": (rgb(100, 200, 116), rgb(38, 148, 68), rgb(28, 116, 52)),
    "amber": (rgb(255, 208, 88), rgb(243, 160, 22), rgb(186, 116, 8)),
    "red": (rgb(238, 98, 92), rgb(206, 44, 44), rgb(156, 28, 28)),
    "blue": (rgb(96, 160, 238), rgb(40, 110, 208), rgb(28, 82, 164)),
}
INK_TOP, INK_BOTTOM = rgb(76, 90, 116), rgb(24, 29, 40)
BULB = (rgb(255, 238, 150), rgb(252, 196, 40), rgb(200, 142, 0))
DIM = rgb(200, 207, 215)

# 16, 32 and 48 at 96 DPI; 24, 48 and 64 are the small and large icons at 144
# and 192 DPI, which the system picks from the same file.
ICON_SIZES = (16, 24, 32, 48, 64)
# The resolutions the pictures are drawn for, with the offset of their bitmap
# IDs (resources/ArtDpiIds.h) and the suffix of their files.
ART_DPIS = ((96, 0, ""), (144, 20000, "-144"), (192, 40000, "-192"))


def scaled(n, dpi):
    """A size given for 96 DPI at dpi, rounded as MulDiv rounds it."""
    return (n * dpi + 48) // 96


def dpi_canvas(w, h, dpi):
    """A picture of w x h design units (pixels at 96 DPI) drawn for dpi."""
    return Canvas(scaled(w, dpi), scaled(h, dpi), dpi / 96.0)


def icon_canvas(size):
    return Canvas(size, size, size / 32.0)


def snap(c, v):
    """Rounds a design coordinate to a device pixel edge."""
    return round(v * c.scale) / c.scale


def framed(c, shape_outer, shape_inner, fill, edge):
    c.fill(shape_outer, edge)
    c.fill(shape_inner, fill)


def disc(c, cx, cy, r, colours):
    top, bottom, edge = colours
    c.fill(circle(cx, cy, r), edge)
    c.fill(circle(cx, cy, r - c.px), vgrad(cy - r, cy + r, top, bottom))
    # a soft highlight on the upper half
    c.fill(ellipse(cx, cy - r * 0.45, r * 0.62, r * 0.38), rgb(255, 255, 255, 46))


def exclamation(c, cx, top, bottom, width, colour):
    c.fill(stroke([(cx, top), (cx, bottom)], width), colour)
    c.fill(circle(cx, bottom + width * 1.45, width * 0.58), colour)


def cross(c, cx, cy, half, width, colour):
    c.fill(stroke([(cx - half, cy - half), (cx + half, cy + half)], width) +
           stroke([(cx + half, cy - half), (cx - half, cy + half)], width), colour)


# ---------------------------------------------------------------- symbol icons

def icon_ready(c):
    disc(c, 16, 16, 15, STATE["green"])
    w = max(3.6, 2 * c.px)
    c.fill(stroke([(9, 16.5), (14, 21.5), (23.5, 11)], w), WHITE)


def icon_error(c):
    disc(c, 16, 16, 15, STATE["red"])
    cross(c, 16, 16, 5.5, max(3.6, 2 * c.px), WHITE)


def warning_triangle(c, colours, scale=1.0, ox=0.0, oy=0.0):
    top, bottom, edge = colours
    a, b, d = (ox + 16 * scale, oy + 3.5 * scale), (ox + 29.5 * scale, oy + 27.5 * scale), (ox + 2.5 * scale, oy + 27.5 * scale)
    r = 2.2 * scale
    c.fill(rounded_triangle(a, b, d, r), edge)
    c.fill(rounded_triangle(a, b, d, r - c.px), vgrad(oy, oy + 29 * scale, top, bottom))
    exclamation(c, ox + 16 * scale, oy + 11 * scale, oy + 19.5 * scale, max(3.2 * scale, 2 * c.px), OUTLINE)


def icon_warning(c):
    warning_triangle(c, STATE["amber"])


def icon_ink(c):
    outer, theta = drop(16, 20, 10, 1.5)
    inner, _ = drop(16, 20, 10 - c.px, 1.5 + c.px / math.sin(theta))
    c.fill([outer], OUTLINE)
    c.fill([inner], vgrad(2, 30, rgb(250, 252, 254), rgb(226, 232, 239)))
    level = snap(c, 19)
    c.fill([clip_below(inner, level)], vgrad(level, 30, INK_TOP, INK_BOTTOM))
    # the ink's surface and a highlight on the drop
    c.fill(rect(8, level, 24, level + c.px), rgb(120, 136, 160))
    c.fill(stroke([(11, 22.5), (11.6, 25.4), (13.4, 27.2)], max(1.6, 1.3 * c.px)), rgb(255, 255, 255, 120))


def icon_paper_jam(c):
    px = c.px
    rows = [2.5, 10, 17.5, 25]
    lefts = [4, 11, 4, 11]
    width = 16
    shades = [(PAPER, PAPER_SHADE), (rgb(206, 213, 222), rgb(234, 238, 243)), (PAPER, PAPER_SHADE)]
    for i in range(3):
        p = [(lefts[i], rows[i]), (lefts[i] + width, rows[i]),
             (lefts[i + 1] + width, rows[i + 1]), (lefts[i + 1], rows[i + 1])]
        c.fill(poly(p), vgrad(rows[i], rows[i + 1], *shades[i]))
        c.fill(stroke(p, px, closed=True), OUTLINE)
    # print on the outer folds
    c.fill(rect(snap(c, 8), snap(c, 5), snap(c, 18), snap(c, 5) + px), ACCENT)
    c.fill(rect(snap(c, 9), snap(c, 7.5), snap(c, 17), snap(c, 7.5) + px), TEXT_LINE)
    disc(c, 24, 24.5, 7.5, STATE["red"])
    exclamation(c, 24, 20.3, 25.5, max(2.4, 2 * px), WHITE)


def icon_communication(c):
    px = c.px
    # the plug, its two pins pointing at the socket
    body = vgrad(8, 20, rgb(168, 179, 192), rgb(104, 117, 134))
    framed(c, rrect(1.5, 8, 11.5, 20, 2), rrect(1.5 + px, 8 + px, 11.5 - px, 20 - px, 2 - px), body, OUTLINE)
    for y in (10, 15):
        c.fill(rrect(11, y, 16, y + 3, 0.8), OUTLINE)
    # the socket, with its two holes
    framed(c, rrect(20.5, 8, 30.5, 20, 2), rrect(20.5 + px, 8 + px, 30.5 - px, 20 - px, 2 - px), body, OUTLINE)
    for y in (10, 15):
        c.fill(rect(20.5, y, 23, y + 3), rgb(30, 36, 46))
    disc(c, 16, 25, 6.5, STATE["red"])
    cross(c, 16, 25, 2.3, max(2.2, 2 * px), WHITE)


def icon_blink_off(c):
    """The dark phase of the status icon's blinking: an empty icon."""


def icon_paused(c):
    disc(c, 16, 16, 15, STATE["blue"])
    for x in (10.5, 17.5):
        c.fill(rrect(x, 9, x + 4, 23, 1.2), WHITE)


def icon_tips(c):
    top, bottom, edge = BULB
    glass = circle(16, 12, 9.5) + poly([(9.6, 17), (22.4, 17), (19.6, 23.5), (12.4, 23.5)])
    inner = circle(16, 12, 9.5 - c.px) + poly([(9.6 + c.px, 17), (22.4 - c.px, 17), (19.6 - c.px, 23.5), (12.4 + c.px, 23.5)])
    c.fill(glass, edge)
    c.fill(inner, vgrad(2, 24, top, bottom))
    c.fill(stroke([(11.5, 10.5), (12.6, 7.6), (15, 5.9)], max(1.8, 1.4 * c.px)), rgb(255, 255, 255, 190))
    framed(c, rrect(12, 23, 20, 29, 1.6), rrect(12 + c.px, 23 + c.px, 20 - c.px, 29 - c.px, 1.6 - c.px),
           vgrad(23, 29, rgb(214, 220, 228), rgb(150, 162, 176)), OUTLINE)
    c.fill(rect(12, snap(c, 26), 20, snap(c, 26) + c.px), OUTLINE)
    c.fill(rrect(14, 28.6, 18, 31, 1.2), OUTLINE)


# ---------------------------------------------------------------- the printer

def printer_icon(c, rear_sheet=True):
    """The printer pictogram of the icons: a sheet at the back, the body, the
    output slot and a printed sheet coming out."""
    px = c.px
    if rear_sheet:
        framed(c, rect(9, 2, 23, 13), rect(9 + px, 2 + px, 23 - px, 13), PAPER, PAPER_EDGE)
    framed(c, rrect(2, 10, 30, 25, 3), rrect(2 + px, 10 + px, 30 - px, 25 - px, 3 - px),
           vgrad(10, 25, BODY_TOP, BODY_BOTTOM), OUTLINE)
    c.fill(rrect(6, snap(c, 17), 26, snap(c, 17) + 3, 1), SLOT)
    c.fill(circle(25.5, 13.5, 1.5), STATE["green"][1])
    framed(c, rect(8, 19, 24, 30), rect(8 + px, 19, 24 - px, 30 - px), PAPER, PAPER_EDGE)
    c.fill(rect(11, snap(c, 22.5), 21, snap(c, 22.5) + max(px, 1)), ACCENT)
    c.fill(rect(11, snap(c, 25.5), 18, snap(c, 25.5) + max(px, 1)), TEXT_LINE)


def icon_detail(c):
    printer_icon(c)


def icon_paper_out_small(c):
    px = c.px
    for d in dashes([(9, 13), (9, 2), (23, 2), (23, 13)], 2.2, 1.6):
        c.fill(stroke(d, max(1.2, px), caps=False), STATE["red"][1])
    printer_icon(c, rear_sheet=False)


def icon_check_printer_small(c):
    printer_icon(c)
    warning_triangle(c, STATE["amber"], 0.55, 14.5, 15)


# ---------------------------------------------------------------- status pictures (75 x 60)

PICTURE_W, PICTURE_H = 75, 60


def background(c):
    w, h = c.w / c.scale, c.h / c.scale  # in design units
    c.fill(rect(0, 0, w, h), BACK_EDGE)
    c.fill(rect(1, 1, w - 1, h - 1), vgrad(0, h, BACK_TOP, BACK_BOTTOM))


def printer_scene(c, x, y, s, led, rear_sheet=True, out_sheet=0.0, led_on=True, lid_gap=False):
    """The printer of the pictures, drawn in a 75 x 60 box at (x, y), scaled by s.
    out_sheet is how far a printed sheet has come out (0 to 1)."""
    def P(px_, py_):
        return (x + px_ * s, y + py_ * s)

    def R(x0, y0, x1, y1, r=0):
        a, b = P(x0, y0), P(x1, y1)
        return rrect(a[0], a[1], b[0], b[1], r * s)

    def Q(*pts):
        return poly([P(*p) for p in pts])

    # shadow on the ground
    c.shadow(ellipse(*P(37.5, 53.5), 31 * s, 3.2 * s), SHADOW, 2 * s, 0.30)
    # the paper support at the back and its sheet
    c.fill(Q((21, 6), (54, 6), (56, 21), (19, 21)), SOFT_OUTLINE)
    c.fill(Q((22, 7), (53, 7), (54.8, 21), (20.2, 21)), vgrad(y + 6 * s, y + 21 * s, rgb(214, 220, 228), rgb(186, 195, 206)))
    if rear_sheet:
        c.fill(Q((25, 2), (50, 2), (51.5, 20), (23.5, 20)), PAPER_EDGE)
        c.fill(Q((25.8, 2.8), (49.2, 2.8), (50.6, 20), (24.4, 20)), vgrad(y, y + 20 * s, PAPER, rgb(238, 242, 246)))
    # top face
    c.fill(Q((9, 18), (66, 18), (70.5, 26.5), (4.5, 26.5)), OUTLINE)
    c.fill(Q((9.6, 18.8), (65.4, 18.8), (69.4, 26), (5.6, 26)), vgrad(y + 18 * s, y + 26 * s, BODY_TOP, rgb(226, 231, 237)))
    # paper entry slot on the top face
    c.fill(Q((21.5, 20.2), (53.5, 20.2), (54.5, 22.4), (20.5, 22.4)), SLOT)
    if lid_gap:
        c.fill(Q((8, 25.2), (67, 25.2), (67.6, 26.4), (7.4, 26.4)), SLOT)
    # front
    c.fill(R(4.5, 25.5, 70.5, 48, 3), OUTLINE)
    c.fill(R(5.3, 26.3, 69.7, 47.2, 2.4), vgrad(y + 26 * s, y + 47 * s, FACE_TOP, FACE_BOTTOM))
    c.fill(R(5.3, 26.3, 69.7, 27.3), rgb(255, 255, 255, 150))
    # output slot
    c.fill(R(12, 33, 50, 36.5, 1.5), SLOT)
    c.fill(R(13, 36.5, 49, 37.3), rgb(255, 255, 255, 160))
    # control panel: power button and status light
    c.fill(circle(*P(65.5, 31), 1.9 * s), SOFT_OUTLINE)
    c.fill(circle(*P(65.5, 31), 1.1 * s), rgb(235, 239, 243))
    top, mid, edge = led
    if led_on:
        c.fill(circle(*P(57.5, 31), 6 * s), (mid[0], mid[1], mid[2], 0.20))
        c.fill(R(53, 29.4, 62, 32.6, 1.5), edge)
        c.fill(R(53.6, 29.9, 61.4, 32.1, 1.1), vgrad(y + 29.5 * s, y + 32.5 * s, top, mid))
    else:
        c.fill(R(53, 29.4, 62, 32.6, 1.5), SOFT_OUTLINE)
        c.fill(R(53.6, 29.9, 61.4, 32.1, 1.1), DIM)
    # maker's badge
    c.fill(R(9, 42, 19, 43.6, 0.8), ACCENT)
    # output tray
    c.fill(Q((13, 47.5), (62, 47.5), (66.5, 52), (8.5, 52)), OUTLINE)
    c.fill(Q((13.5, 48.2), (61.5, 48.2), (65.2, 51.3), (9.8, 51.3)), vgrad(y + 48 * s, y + 52 * s, rgb(222, 227, 234), rgb(200, 208, 217)))
    if out_sheet > 0:
        # a printed sheet coming out of the slot, its top edge first
        length = 4 + 17 * out_sheet
        top_y, bottom_y = 35.5, 35.5 + length
        c.fill(Q((15.5, top_y), (46.5, top_y), (48, bottom_y), (14, bottom_y)), PAPER_EDGE)
        c.fill(Q((16.2, top_y), (45.8, top_y), (47.1, bottom_y - 0.7), (14.9, bottom_y - 0.7)),
               vgrad(y + top_y * s, y + bottom_y * s, rgb(238, 242, 246), PAPER))
        # the page's top (heading, picture) is at the sheet's leading edge
        lines = [(bottom_y - 3.2, 19.5, 33, ACCENT), (bottom_y - 6.2, 19.5, 42.5, TEXT_LINE),
                 (bottom_y - 8.8, 19.5, 40, TEXT_LINE), (bottom_y - 11.4, 19.5, 42.5, TEXT_LINE),
                 (bottom_y - 14.0, 19.5, 37, TEXT_LINE), (bottom_y - 16.6, 19.5, 42.5, TEXT_LINE)]
        for ly, lx0, lx1, colour in lines:
            if ly > top_y + 1.5:
                c.fill(R(lx0, ly - 0.6, lx1, ly + 0.6, 0.5), colour)
        if bottom_y - 6 > top_y + 1.5:
            c.fill(R(35.5, bottom_y - 4.4, 42.5, bottom_y - 1.6, 0.6), rgb(252, 196, 40))


def status_picture(led, dpi=96, **kw):
    c = dpi_canvas(PICTURE_W, PICTURE_H, dpi)
    background(c)
    printer_scene(c, 0, 0, 1.0, led, **kw)
    return c


def overlay_from(base, changed):
    """An overlay icon image: the pixels where the changed picture differs from
    the base picture, opaque; every other pixel transparent."""
    out = Canvas(base.w, base.h, base.scale)
    for i in range(base.w * base.h):
        if (abs(base.r[i] - changed.r[i]) + abs(base.g[i] - changed.g[i]) + abs(base.b[i] - changed.b[i])) > 1.5 / 255:
            out.r[i], out.g[i], out.b[i], out.a[i] = changed.r[i], changed.g[i], changed.b[i], 1.0
    return out


def paper_out_picture(dpi=96):
    c = status_picture(STATE["red"], dpi, rear_sheet=False)
    red = STATE["red"][1]
    for d in dashes([(24.2, 19), (25, 2.5), (50, 2.5), (50.8, 19)], 3.0, 2.0):
        c.fill(stroke(d, 1.4, caps=False), red)
    # an arrow: load paper here
    c.fill(stroke([(37.5, 5.5), (37.5, 14)], 2.6), red)
    c.fill(poly([(32.5, 12.5), (42.5, 12.5), (37.5, 18)]), red)
    return c


def check_printer_picture(dpi=96):
    c = status_picture(STATE["red"], dpi, lid_gap=True)
    top, mid, edge = STATE["amber"]
    outline = [(9, 17), (66, 17), (71.5, 26), (71.5, 48.5), (67, 53), (8, 53), (3.5, 48.5), (3.5, 26)]
    c.fill(stroke(outline, 2.0, closed=True), mid)
    # a small attention tag at the top left
    tag = Canvas(c.w, c.h, c.scale)
    warning_triangle(tag, STATE["amber"], 0.5, 2.5, 1.5)
    c.over(tag)
    return c


# ---------------------------------------------------------------- progress pictures (100 x 85)

PROGRESS_W, PROGRESS_H = 100, 85


def progress_picture(step, dpi=96):
    c = dpi_canvas(PROGRESS_W, PROGRESS_H, dpi)
    background(c)
    # The paused icon is drawn at (32, 0) to (64, 32) over this picture: the
    # printer stands below that corner, its sheet at the back to the right.
    printer_scene(c, 2, 16, 1.28, STATE["green"], out_sheet=(0.15, 0.55, 0.95)[step], led_on=step != 1)
    return c


# ---------------------------------------------------------------- output

ICONS = [
    # (resource ID, file, drawing, sizes)
    (621, "../detail.ico", icon_detail, ICON_SIZES),
    (640, "progress-paused.ico", icon_paused, ICON_SIZES),
    (641, "tips.ico", icon_tips, (16, 18, 27, 32, 36, 48, 64)),  # the button's 18 at 96, 144, 192 DPI
    (750, "status-communication.ico", icon_communication, ICON_SIZES),
    (752, "status-paper-jam.ico", icon_paper_jam, ICON_SIZES),
    (758, "status-warning.ico", icon_warning, ICON_SIZES),
    (759, "status-ready.ico", icon_ready, ICON_SIZES),
    (760, "status-error.ico", icon_error, ICON_SIZES),
    (761, "status-ink.ico", icon_ink, ICON_SIZES),
    (765, "status-blink-off.ico", icon_blink_off, ICON_SIZES),
]


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def checker(w, h):
    return [[(255, 255, 255, 255) if ((x // 4) + (y // 4)) % 2 else (226, 230, 235, 255) for x in range(w)]
            for y in range(h)]


def on_checker(rows):
    h, w = len(rows), len(rows[0])
    back = checker(w, h)
    return [[tuple(int(round(p[i] * p[3] / 255 + q[i] * (1 - p[3] / 255))) for i in range(3)) + (255,)
             for p, q in zip(rp, rq)] for rp, rq in zip(rows, back)]


def strip(images, gap=6):
    """Images side by side on white, bottom-aligned (for the contact sheet)."""
    h = max(len(r) for r in images)
    w = sum(len(r[0]) for r in images) + gap * (len(images) - 1)
    out = [[(255, 255, 255, 255)] * w for _ in range(h)]
    x = 0
    for rows in images:
        top = h - len(rows)
        for y, row in enumerate(rows):
            out[top + y][x:x + len(row)] = row
        x += len(rows[0]) + gap
    return out


def zoom(rows, k):
    return [[p for p in row for _ in range(k)] for row in rows for _ in range(k)]


def main():
    os.makedirs(ART, exist_ok=True)
    previews = []   # (label, rgba rows)

    for rid, name, draw, sizes in ICONS:
        images = []
        for size in sizes:
            c = icon_canvas(size)
            draw(c)
            images.append(c.rgba8())
        write(os.path.join(ART, name), ico_bytes(images))
        big = images[sizes.index(32)]
        previews.append(("%d %s" % (rid, os.path.basename(name)[:-4]),
                         strip([on_checker(i) for i in images] + [zoom(on_checker(big), 2)], 8)))

    pictures = {510: ("status-warning", STATE["amber"]), 511: ("status-normal", STATE["green"]),
                512: ("status-error", STATE["red"])}
    for dpi, offset, suffix in ART_DPIS:
        for rid, (name, led) in sorted(pictures.items()):
            rows = status_picture(led, dpi).rgba8()
            write(os.path.join(ART, name + suffix + ".bmp"), bmp_bytes(rows))
            if dpi == 96:
                previews.append(("%d %s (x2)" % (rid, name), zoom(rows, 2)))
            elif dpi == 192:
                previews.append(("%d %s (192 DPI)" % (rid + offset, name), rows))

    base = status_picture(STATE["red"])
    overlays = [(770, "overlay-paper-out.ico", paper_out_picture, icon_paper_out_small),
                (776, "overlay-check-printer.ico", check_printer_picture, icon_check_printer_small)]
    for rid, name, picture, small in overlays:
        # The overlay at the picture's size for each resolution: the picture
        # control loads it at the size it draws the picture at.
        images = [overlay_from(status_picture(STATE["red"], dpi), picture(dpi)).rgba8() for dpi, _, _ in ART_DPIS]
        for size in (16, 24, 32, 48, 64):
            c = icon_canvas(size)
            small(c)
            images.append(c.rgba8())
        write(os.path.join(ART, name), ico_bytes(images))
        changed = picture()
        shown = base.copy()
        shown.over(overlay_from(base, changed))
        previews.append(("%d %s (over 512, x2)" % (rid, name[:-4]),
                         strip([zoom(shown.rgba8(), 2)] + [on_checker(i) for i in images[3:6]])))

    frames = []
    for dpi, offset, suffix in ART_DPIS:
        for step in range(3):
            rows = progress_picture(step, dpi).rgba8()
            write(os.path.join(ART, "progress-%d%s.bmp" % (step + 1, suffix)), bmp_bytes(rows))
            if dpi == 96:
                frames.append(rows)
    previews.append(("589-591 progress", strip(frames)))
    paused = progress_picture(2)
    pause = Canvas(PROGRESS_W, PROGRESS_H, 1.0, 32, 0)
    icon_paused(pause)
    paused.over(pause)
    previews.append(("591 with 640 (paused)", paused.rgba8()))

    # The ink meter's warning marks and their masks come from make-ink-marks.py;
    # they are shown here so that the sheet holds every picture of the library.
    marks = []
    for base in (15000, 15001):
        for k in range(4):
            for offset in (0, 2):
                path = os.path.join(HERE, "inkmarks", "mark%d.bmp" % (base + 4 * k + offset))
                if os.path.exists(path):
                    marks.append(read_bmp24(path))
    if marks:
        previews.append(("15000-15015 ink marks and masks", strip(marks, 4)))

    contact_sheet(previews)


def padded(rows, width):
    """Centres the rows in a white tile of the given width."""
    w = len(rows[0])
    if w >= width:
        return rows
    left = (width - w) // 2
    white = (255, 255, 255, 255)
    return [[white] * left + list(row) + [white] * (width - w - left) for row in rows]


def contact_sheet(previews):
    convert, montage = shutil.which("convert"), shutil.which("montage")
    if not convert or not montage:
        print("ImageMagick not found: docs/resources.png not written")
        return
    font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    font_args = ["-font", font] if os.path.exists(font) else []
    with tempfile.TemporaryDirectory() as tmp:
        tiles = []
        for i, (label, rows) in enumerate(previews):
            raw, tile = os.path.join(tmp, "%02d-raw.png" % i), os.path.join(tmp, "%02d.png" % i)
            write(raw, png_bytes(padded(rows, 300)))
            subprocess.run([convert, raw, "-background", "white", "-gravity", "south", "-splice", "0x20"] +
                           font_args + ["-pointsize", "12", "-annotate", "+0+3", label, tile], check=True)
            tiles.append(tile)
        subprocess.run([montage] + tiles + ["-tile", "3x", "-geometry", "+14+10", "-background", "white",
                                            os.path.join(DOCS, "resources.png")], check=True)


if __name__ == "__main__":
    main()
