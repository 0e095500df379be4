#!/usr/bin/python3
"""Draws the login window's picture (45 x 87): a person on an ID-photo blue ground, framed by
the red selection outline the capture window uses. Writes resources/login_picture.png."""
import pathlib
import struct
import zlib

WIDTH, HEIGHT = 45, 87
SKY, SHIRT, SKIN, HAIR, RED, WHITE = (
    (96, 160, 220), (40, 56, 90), (246, 214, 186), (44, 36, 32), (214, 40, 40), (255, 255, 255))


def colour_at(x, y):
    cx = WIDTH / 2
    if x in (2, WIDTH - 3) and 8 <= y <= 70 or y in (8, 70) and 2 <= x <= WIDTH - 3:
        return RED
    if y > 74:  # a white card under the photo, as on a badge
        return WHITE if 4 <= x <= WIDTH - 5 and y < 84 else SKY
    head = ((x - cx) / 11) ** 2 + ((y - 30) / 14) ** 2
    if head <= 1:
        return HAIR if y < 22 or (y < 28 and abs(x - cx) > 8) else SKIN
    if 42 <= y <= 48 and abs(x - cx) <= 4:
        return SKIN  # neck
    shoulders = y >= 48 and abs(x - cx) <= 6 + (y - 48) * 1.2
    return SHIRT if shoulders and y < 70 and 2 < x < WIDTH - 3 else SKY


def png(pixels):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    pixels = [[colour_at(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]
    target = pathlib.Path(__file__).resolve().parent.parent / "resources" / "login_picture.png"
    target.write_bytes(png(pixels))
