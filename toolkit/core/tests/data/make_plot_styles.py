#!/usr/bin/python3
"""Writes the small plot-style table fixtures of the core tests.

The table texts come from ezdxf's acadctb add-on. The files are packed here rather than
with the add-on's own save(), which writes its three header numbers as native C longs
(eight bytes each on 64-bit Linux). The file layout the readers expect is little-endian
32-bit: the text header up to offset 48, the Adler-32 of the compressed text at 48, the
inflated size at 52, the compressed size at 56 and the zlib stream from 60 on.

Run from anywhere: /usr/bin/python3 make_plot_styles.py
"""
import io
import os
import struct
import zlib

import ezdxf.addons.acadctb as acadctb

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = b"PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec"


def pack(table, name):
    text = io.StringIO()
    table.write_content(text)
    text.write(chr(0))
    body = text.getvalue().encode()
    compressed = zlib.compress(body)
    with open(os.path.join(HERE, name), "wb") as stream:
        stream.write(HEADER)
        stream.write(struct.pack("<LLL", zlib.adler32(compressed), len(body), len(compressed)))
        stream.write(compressed)


def make_ctb():
    ctb = acadctb.new_ctb()
    ctb.description = "Mireval colour table"
    ctb.scale_factor = 2.5
    ctb.apply_factor = True
    red = ctb[1]
    red.color = (255, 0, 0)
    red.lineweight = 5
    red.screen = 50
    blue = ctb[5]
    blue.color = (0, 0, 255)
    blue.lineweight = 12
    blue.screen = 75
    ctb.set_table_lineweight(26, 3.0)
    pack(ctb, "colours.ctb")


def make_stb():
    stb = acadctb.new_stb()
    stb.description = "Mireval named table"
    stb.scale_factor = 0.5
    thick = stb.new_style("Thick", data={"lineweight": 10, "screen": 80})
    thick.color = (0, 0, 255)
    grey = stb.new_style("Grey", data={"screen": 30})
    grey.description = "half tone"
    pack(stb, "named.stb")


if __name__ == "__main__":
    make_ctb()
    make_stb()
