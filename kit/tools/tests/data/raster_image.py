#!/usr/bin/python3
"""Writes raster-image.dxf and two-colours.png beside it: a picture of 2 x 1 pixels (red on the
left, blue on the right) placed 200 x 100 units at the origin by an IMAGE entity whose
definition names the PNG file by its bare name (found beside the drawing), and a line under
it."""
import os
import struct
import sys
import zlib

import ezdxf


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, rows):
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    out += chunk(b"IDAT", zlib.compress(b"".join(b"\x00" + row for row in rows)))
    return out + chunk(b"IEND", b"")


def main(path):
    with open(os.path.join(os.path.dirname(path) or ".", "two-colours.png"), "wb") as out:
        out.write(png(2, 1, [bytes([255, 0, 0, 0, 0, 255])]))
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    definition = doc.add_image_def(filename="two-colours.png", size_in_pixel=(2, 1))
    msp.add_image(insert=(0, 0), size_in_units=(200, 100), image_def=definition, rotation=0)
    msp.add_line((0, -10), (200, -10))
    doc.saveas(path)


if __name__ == "__main__":
    main(sys.argv[1])
