#!/usr/bin/env python3
# Writes detail.ico, the status window's icon (16x16 and 32x32, 32-bit): a white
# sheet over a brown printer body. Run once; the .ico is checked in.
import struct


def image(n):
    px = []
    for y in range(n - 1, -1, -1):  # bottom-up rows
        for x in range(n):
            page = n // 4 <= x < 3 * n // 4 and y < n // 2
            body = n // 8 <= y < 7 * n // 8 and 1 <= x < n - 1 and y >= n // 2 - n // 8
            if page:
                c = (255, 255, 255, 255)
            elif body:
                c = (160, 90, 30, 255)  # BGRA
            else:
                c = (0, 0, 0, 0)
            px.append(bytes(c))
    xor = b"".join(px)
    and_mask = b"\0" * (((n + 31) // 32) * 4) * n
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    return header + xor + and_mask


images = [image(16), image(32)]
out = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
for n, im in zip((16, 32), images):
    out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(im), offset)
    offset += len(im)
out += b"".join(images)
with open("detail.ico", "wb") as f:
    f.write(out)
