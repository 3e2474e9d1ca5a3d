#!/usr/bin/python3
"""Writes the two small TrueType fonts of the font tests: a capital "A" that lies wholly
below the baseline (a box from y = -200 to 0, so it has no height above it), one with an
ascender of 800 and one with no ascender at all. Run from this folder."""
import struct


def table_directory(tables):
    tags = sorted(tables)
    count = len(tags)
    power = 1
    while power * 2 <= count:
        power *= 2
    entry_selector = power.bit_length() - 1
    header = struct.pack(">IHHHH", 0x00010000, count, power * 16, entry_selector, count * 16 - power * 16)
    offset = 12 + 16 * count
    records, data = b"", b""
    for tag in tags:
        body = tables[tag]
        records += struct.pack(">4sIII", tag.encode(), 0, offset + len(data), len(body))
        data += body + b"\0" * (-len(body) % 4)
    return header + records + data


def font(ascender):
    # Glyph 1 ("A"): one contour of four points on the curve, all at y <= 0.
    points = [(0, -200), (500, -200), (500, 0), (0, 0)]
    glyph = struct.pack(">hhhhh", 1, 0, -200, 500, 0) + struct.pack(">HH", 3, 0) + bytes([1] * 4)
    previous = (0, 0)
    xs, ys = b"", b""
    for x, y in points:
        xs += struct.pack(">h", x - previous[0])
        ys += struct.pack(">h", y - previous[1])
        previous = (x, y)
    glyph += xs + ys
    glyph += b"\0" * (len(glyph) % 2)
    tables = {
        "head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, 1000,
                            0, 0, 0, -200, 500, 0, 0, 8, 2, 0, 0),
        "hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, ascender, -200 if ascender else 0, 0,
                            600, 0, 0, 500, 1, 0, 0, 0, 0, 0, 0, 0, 2),
        "maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, 2, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        "hmtx": struct.pack(">HhHh", 600, 0, 600, 0),
        "cmap": struct.pack(">HHHHI", 0, 1, 3, 1, 12) +
                struct.pack(">HHHHHHH", 4, 32, 0, 4, 4, 1, 0) +
                struct.pack(">HHHHHhhHH", 0x41, 0xFFFF, 0, 0x41, 0xFFFF, 1 - 0x41, 1, 0, 0),
        "loca": struct.pack(">HHH", 0, 0, len(glyph) // 2),
        "glyf": glyph,
    }
    return table_directory(tables)


with open("flat-a.ttf", "wb") as out:
    out.write(font(800))
with open("flat-a-no-ascender.ttf", "wb") as out:
    out.write(font(0))
