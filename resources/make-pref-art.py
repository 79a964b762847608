#!/usr/bin/env python3
"""Draws the pictures and icons of the preferences dialog into resources/art/:
the three tray icons the user chooses from (700 to 702), the tray area and sound
pictograms beside the check boxes (611, 612), the previews of the taskbar's
notification area with each icon and with none (500 to 503), and the strip of
the notification list's two state images (400).

Run by hand after changing a drawing: python3 resources/make-pref-art.py
The generated files are committed; the build only compiles them into PWRES.DLL
(the icons through art.rc, the bitmaps through preferences.rc).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from raster import Canvas, bmp_bytes, circle, ico_bytes, poly, rect, rgb, rrect, stroke, vgrad  # noqa: E402

ART = os.path.join(HERE, "art")

OUTLINE = rgb(60, 72, 88)
BODY_TOP, BODY_BOTTOM = rgb(247, 249, 251), rgb(190, 199, 210)
PAPER = rgb(255, 255, 255)
SLOT = rgb(50, 59, 72)
GREEN = (rgb(110, 206, 124), rgb(32, 140, 62))
BLUE = (rgb(110, 170, 240), rgb(36, 100, 196))
AMBER = (rgb(255, 212, 96), rgb(214, 136, 10))
WHITE = rgb(255, 255, 255)
# The state strip's background: the list's image list takes it as transparent.
MASK = (0, 0, 128)


def printer(c, top=6.0):
    """A small printer seen from the front, in the 32-unit design box."""
    c.fill(rrect(9, top, 23, top + 9, 1.2), OUTLINE)
    c.fill(rect(10.2, top + 1.2, 21.8, top + 9), PAPER)
    c.fill(rrect(3, top + 7, 29, top + 20, 2.5), OUTLINE)
    c.fill(rrect(4.3, top + 8.3, 27.7, top + 18.7, 1.8), vgrad(top + 8, top + 19, BODY_TOP, BODY_BOTTOM))
    c.fill(rect(8, top + 14.5, 24, top + 16.3), SLOT)


def badge(c, cx, cy, r, colours):
    top, bottom = colours
    c.fill(circle(cx, cy, r + 1.1), WHITE)
    c.fill(circle(cx, cy, r), vgrad(cy - r, cy + r, top, bottom))


def tray_printer(c):
    """Icon 0: the printer with a green light."""
    printer(c)
    badge(c, 24, 24, 5.5, GREEN)
    c.fill(stroke([(21.3, 24.2), (23.3, 26.2), (26.8, 22.0)], 1.7), WHITE)


def tray_watch(c):
    """Icon 1: the printer under a blue magnifier: the printer is watched."""
    printer(c, 8)
    c.fill(circle(20, 13, 8.2), OUTLINE)
    c.fill(circle(20, 13, 6.6), rgb(190, 220, 250, 220))
    c.fill(stroke([(25.5, 18.5), (30, 23)], 3.4), BLUE[1])


def tray_drop(c):
    """Icon 2: a round amber badge with an ink drop."""
    c.fill(circle(16, 16, 14), OUTLINE)
    c.fill(circle(16, 16, 12.7), vgrad(3, 29, AMBER[0], AMBER[1]))
    c.fill(poly([(16, 6), (22, 16.5), (19.5, 22.5), (12.5, 22.5), (10, 16.5)]), WHITE)
    c.fill(circle(16, 18.2, 5.6), WHITE)


def tray_area(c):
    """Icon 611: the taskbar's corner with an icon in it."""
    c.fill(rrect(1, 17, 31, 30, 1.5), OUTLINE)
    c.fill(rect(2.5, 18.5, 29.5, 28.5), vgrad(18, 29, rgb(214, 222, 232), rgb(170, 182, 198)))
    c.fill(rect(15, 20, 29, 27), rgb(244, 247, 250))
    badge(c, 19, 23.5, 2.6, GREEN)
    c.fill(rect(23.5, 22.5, 27.5, 24.5), OUTLINE)
    c.fill(poly([(10, 4), (22, 4), (22, 12), (18, 12), (16, 15), (14, 12), (10, 12)]), BLUE[1])


def sound(c):
    """Icon 612: a loudspeaker with two sound waves."""
    c.fill(poly([(3, 12), (9, 12), (17, 5), (17, 27), (9, 20), (3, 20)]), OUTLINE)
    c.fill(poly([(4.5, 13.5), (9.6, 13.5), (15.5, 8.4), (15.5, 23.6), (9.6, 18.5), (4.5, 18.5)]),
           vgrad(8, 24, BODY_TOP, BODY_BOTTOM))
    for r in (6.0, 10.5):
        points = [(17 + r * 0.5, 16 - r * 0.87), (17 + r * 0.87, 16 - r * 0.5), (17 + r, 16),
                  (17 + r * 0.87, 16 + r * 0.5), (17 + r * 0.5, 16 + r * 0.87)]
        c.fill(stroke(points, 2.0), BLUE[1])


# The resolutions the bitmaps are drawn for, with the offset of their IDs
# (ArtDpiIds.h) and the suffix of their files. The icons hold every size:
# 16 and 32 at 96 DPI, 24 and 48 at 144, 32 and 64 at 192.
ART_DPIS = ((96, 0, ""), (144, 20000, "-144"), (192, 40000, "-192"))


def scaled(n, dpi):
    """A size given for 96 DPI at dpi, rounded as MulDiv rounds it."""
    return (n * dpi + 48) // 96


def icon(draw, sizes=(16, 24, 32, 48, 64)):
    images = []
    for size in sizes:
        c = Canvas(size, size, size / 32.0)
        draw(c)
        images.append(c.rgba8())
    return ico_bytes(images)


PREVIEW_W, PREVIEW_H = 110, 26


def preview(draw, dpi=96):
    """The right end of a taskbar: a generic program icon, the notification area
    with the chosen icon at 16 pixels (or none) and the clock's digits."""
    k = dpi / 96.0
    c = Canvas(scaled(PREVIEW_W, dpi), scaled(PREVIEW_H, dpi), k)
    c.fill(rect(0, 0, PREVIEW_W, PREVIEW_H), vgrad(0, PREVIEW_H, rgb(222, 228, 236), rgb(184, 194, 208)))
    c.fill(rect(0, 0, PREVIEW_W, 1), WHITE)
    c.fill(rrect(3, 4, 33, 22, 2), rgb(160, 172, 188))
    c.fill(rrect(4, 5, 32, 21, 1.5), vgrad(5, 21, rgb(236, 240, 245), rgb(206, 214, 224)))
    c.fill(rect(42, 3, PREVIEW_W - 3, 23), rgb(140, 152, 168))
    c.fill(rect(43, 4, PREVIEW_W - 3, 23), rgb(236, 240, 245))
    # a speaker-like system icon that every notification area has
    c.fill(poly([(48, 11), (51, 11), (55, 7), (55, 19), (51, 15), (48, 15)]), rgb(120, 132, 148))
    if draw:
        icon_canvas = Canvas(c.w, c.h, 0.5 * k, 61 * k, 5 * k)
        draw(icon_canvas)
        c.over(icon_canvas)
    # the clock: two digit blocks and a colon
    for x in (82, 88, 96, 102):
        c.fill(rect(x, 9, x + 4, 17), rgb(70, 82, 98))
        c.fill(rect(x + 1, 10, x + 3, 12.5), rgb(236, 240, 245))
        c.fill(rect(x + 1, 13.5, x + 3, 16), rgb(236, 240, 245))
    c.fill(rect(93, 10, 94, 11), rgb(70, 82, 98))
    c.fill(rect(93, 14, 94, 15), rgb(70, 82, 98))
    return c.rgba8()


def state_image(c, on):
    """One 16 x 16 state image (in design units): a box, ticked when the item is on."""
    c.fill(rrect(1.5, 1.5, 14.5, 14.5, 2), OUTLINE)
    c.fill(rrect(2.5, 2.5, 13.5, 13.5, 1.5), WHITE if not on else rgb(236, 248, 238))
    if on:
        c.fill(stroke([(4.2, 8.2), (7, 11), (12, 4.8)], 2.2), GREEN[1])


def state_strip(dpi=96):
    """Bitmap 400: image 0 (off) and image 1 (on), 16 pixels each at 96 DPI. The
    mask colour must be exact, so every pixel is either the mask or opaque."""
    n = scaled(16, dpi)
    rows = [[MASK + (255,)] * (2 * n) for _ in range(n)]
    for index in (0, 1):
        c = Canvas(n, n, dpi / 96.0)
        state_image(c, index == 1)
        for y, row in enumerate(c.rgba8()):
            for x, (r, g, b, a) in enumerate(row):
                if a >= 128:
                    k = a / 255.0
                    rows[y][n * index + x] = (int(r * k + 255 * (1 - k)), int(g * k + 255 * (1 - k)),
                                              int(b * k + 255 * (1 - k)), 255)
    return rows


def write(name, data):
    with open(os.path.join(ART, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(ART, exist_ok=True)
    write("tray-icon-0.ico", icon(tray_printer))
    write("tray-icon-1.ico", icon(tray_watch))
    write("tray-icon-2.ico", icon(tray_drop))
    write("pref-tray-area.ico", icon(tray_area))
    write("pref-sound.ico", icon(sound))
    for dpi, _, suffix in ART_DPIS:
        write("tray-preview-off%s.bmp" % suffix, bmp_bytes(preview(None, dpi)))
        for index, draw in enumerate((tray_printer, tray_watch, tray_drop)):
            write("tray-preview-%d%s.bmp" % (index, suffix), bmp_bytes(preview(draw, dpi)))
        write("pref-states%s.bmp" % suffix, bmp_bytes(state_strip(dpi)))


if __name__ == "__main__":
    main()
