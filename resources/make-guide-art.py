#!/usr/bin/env python3
"""Draws the pictures of the built-in guides into resources/art/guide-*.bmp:
160 x 120 pictures (the guide dialog's picture area), two or three frames per
page that the dialog steps through every 500 ms. The printer is make-art.py's,
drawn at twice its size, so that the guide shows the printer of the status window.

Run by hand after changing a drawing: python3 resources/make-guide-art.py
The generated files are committed; the build only compiles them into PWRES.DLL
(guide.rc).
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from raster import Canvas, bmp_bytes, circle, poly, rect, rgb, rrect, stroke, vgrad  # noqa: E402

_spec = importlib.util.spec_from_file_location("make_art", os.path.join(HERE, "make-art.py"))
art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(art)

ART = os.path.join(HERE, "art")
GUIDE_W, GUIDE_H = 160, 120
# The printer's 75 x 60 design box at twice its size, centred horizontally.
SCALE, OFFSET_X = 2.0, 5.0

RED = art.STATE["red"][1]
GREEN = art.STATE["green"]
BLUE = art.STATE["blue"][1]
HAND = rgb(238, 196, 160)
HAND_EDGE = rgb(150, 104, 72)


def canvas():
    c = Canvas(GUIDE_W, GUIDE_H, SCALE, OFFSET_X, 0)
    # the background over the whole picture, in design units
    c.fill(rect(-OFFSET_X / SCALE, 0, (GUIDE_W - OFFSET_X) / SCALE, GUIDE_H / SCALE), art.BACK_EDGE)
    c.fill(rect(-OFFSET_X / SCALE + 0.5, 0.5, (GUIDE_W - OFFSET_X) / SCALE - 0.5, GUIDE_H / SCALE - 0.5),
           vgrad(0, GUIDE_H / SCALE, art.BACK_TOP, art.BACK_BOTTOM))
    return c


def arrow(c, points, colour, width=2.2, head=4.0):
    """A line through the points with a head at the last one."""
    c.fill(stroke(points, width), colour)
    (x0, y0), (x1, y1) = points[-2], points[-1]
    dx, dy = x1 - x0, y1 - y0
    n = (dx * dx + dy * dy) ** 0.5 or 1.0
    ux, uy = dx / n, dy / n
    tip = (x1 + ux * head * 0.6, y1 + uy * head * 0.6)
    left = (x1 - ux * head * 0.6 - uy * head * 0.7, y1 - uy * head * 0.6 + ux * head * 0.7)
    right = (x1 - ux * head * 0.6 + uy * head * 0.7, y1 - uy * head * 0.6 - ux * head * 0.7)
    c.fill(poly([tip, left, right]), colour)


def ring(c, cx, cy, r, colour, width=1.2):
    outer, inner = circle(cx, cy, r + width / 2)[0], list(reversed(circle(cx, cy, r - width / 2)[0]))
    c.fill([outer, inner], colour, rule="evenodd")


def open_lid(c):
    """The top cover lifted on its hinge at the back, the paper path below it."""
    c.fill(poly([(9, 18), (66, 18), (69.5, 25.5), (5.5, 25.5)]), art.SLOT)
    c.fill(poly([(11, 3), (64, 3), (66, 18), (9, 18)]), art.OUTLINE)
    c.fill(poly([(11.7, 3.8), (63.3, 3.8), (65.1, 17.4), (9.9, 17.4)]),
           vgrad(3, 18, art.BODY_TOP, rgb(214, 220, 228)))
    c.fill(rrect(30, 6, 45, 8, 0.8), art.SOFT_OUTLINE)  # the lid's grip


def jammed_sheet(c, out):
    """A creased sheet caught in the paper path; `out` (0 to 1) is how far it has
    been pulled out towards the viewer."""
    top = 21 + 13 * out
    bottom = top + 6 + 10 * out
    sheet = [(20, top), (36, top + 2.5), (52, top), (54, bottom), (38, bottom - 2.5), (18, bottom)]
    c.fill(poly(sheet), art.PAPER_EDGE)
    inner = [(20.8, top + 0.8), (36, top + 3.2), (51.2, top + 0.8), (53.1, bottom - 0.7), (38, bottom - 3.2),
             (18.9, bottom - 0.7)]
    c.fill(poly(inner), vgrad(top, bottom, art.PAPER, art.PAPER_SHADE))
    c.fill(stroke([(36, top + 3), (38, bottom - 3)], 0.6), art.PAPER_EDGE)


def hand(c, x, y):
    """Two fingertips holding an edge."""
    for dx in (0, 4.2):
        c.fill(rrect(x + dx - 0.6, y - 0.6, x + dx + 3.6, y + 6.6, 1.8), HAND_EDGE)
        c.fill(rrect(x + dx, y, x + dx + 3, y + 6, 1.5), HAND)


def check_mark(c, cx, cy):
    art.disc(c, cx, cy, 6.5, GREEN)
    c.fill(stroke([(cx - 3.2, cy + 0.3), (cx - 0.9, cy + 2.6), (cx + 3.4, cy - 2.4)], 1.6), art.WHITE)


# ---------------------------------------------------------------- the paper jam guide

def page_power_off(step):
    c = canvas()
    art.printer_scene(c, 0, 0, 1.0, art.STATE["red"], led_on=step == 0)
    ring(c, 65.5, 31, 4.2, BLUE)
    if step == 1:
        arrow(c, [(71, 16), (67.5, 26)], BLUE, 1.6, 3.2)
    return c


def page_open_cover(step):
    c = canvas()
    art.printer_scene(c, 0, 0, 1.0, art.STATE["red"], rear_sheet=False, led_on=False)
    if step == 0:
        arrow(c, [(37.5, 16), (37.5, 6)], BLUE)
    else:
        open_lid(c)
        jammed_sheet(c, 0)
        arrow(c, [(70, 12), (70, 3)], BLUE, 1.8, 3.4)
    return c


def page_pull_paper(step):
    c = canvas()
    art.printer_scene(c, 0, 0, 1.0, art.STATE["red"], rear_sheet=False, led_on=False)
    open_lid(c)
    out = (0.0, 0.45, 0.9)[step]
    jammed_sheet(c, out)
    top = 21 + 13 * out
    hand(c, 21, top + 1)
    hand(c, 45, top + 1)
    arrow(c, [(37.5, top + 10 + 10 * out), (37.5, min(57, top + 18 + 10 * out))], BLUE, 1.8, 3.4)
    return c


def page_close_cover(step):
    c = canvas()
    if step == 0:
        art.printer_scene(c, 0, 0, 1.0, art.STATE["red"], rear_sheet=False, led_on=False)
        open_lid(c)
        arrow(c, [(70, 3), (70, 12)], BLUE, 1.8, 3.4)
    else:
        art.printer_scene(c, 0, 0, 1.0, art.STATE["red"], led_on=False)
        arrow(c, [(37.5, 6), (37.5, 15)], BLUE)
    return c


def page_power_on(step):
    c = canvas()
    art.printer_scene(c, 0, 0, 1.0, GREEN, led_on=step == 1)
    ring(c, 65.5, 31, 4.2, BLUE)
    if step == 1:
        check_mark(c, 10, 8)
    return c


# (first resource ID, file stem, drawing, frames); the IDs are guide.rc's.
PAGES = [
    (4100, "guide-jam-1", page_power_off, 2),
    (4102, "guide-jam-2", page_open_cover, 2),
    (4104, "guide-jam-3", page_pull_paper, 3),
    (4107, "guide-jam-4", page_close_cover, 2),
    (4109, "guide-jam-5", page_power_on, 2),
]


def main():
    os.makedirs(ART, exist_ok=True)
    for _, stem, draw, frames in PAGES:
        for step in range(frames):
            rows = draw(step).rgba8()
            with open(os.path.join(ART, "%s%c.bmp" % (stem, "abc"[step])), "wb") as f:
                f.write(bmp_bytes(rows))


if __name__ == "__main__":
    main()
