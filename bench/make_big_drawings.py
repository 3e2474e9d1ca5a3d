#!/usr/bin/python3
"""Writes the big drawings big_drawing_bench times into FOLDER: for each kind of item and
each count (1,000, 10,000 and 100,000 by default) one R2000 DXF file KIND-COUNT.dxf whose
model space holds that many items of the kind, laid out in a square grid:

  lines    LINE entities
  texts    TEXT entities of eight characters in the standard style
  inserts  INSERT entities of one block holding a square and a circle
  splines  cubic SPLINE entities of six control points
  hatch    one solid HATCH: an outer square and COUNT - 1 square island loops in it

A file already there is kept (the drawings are the same for the same counts).
Usage: make_big_drawings.py FOLDER [COUNT ...]
"""
import math
import os
import sys

import ezdxf

KINDS = ("lines", "texts", "inserts", "splines", "hatch")
COUNTS = (1000, 10000, 100000)
PITCH = 10.0  # distance between grid cells


def grid(count):
    side = math.ceil(math.sqrt(count))
    for i in range(count):
        yield (i % side) * PITCH, (i // side) * PITCH


def add_lines(doc, msp, count):
    for x, y in grid(count):
        msp.add_line((x, y), (x + 7, y + 5))


def add_texts(doc, msp, count):
    for i, (x, y) in enumerate(grid(count)):
        msp.add_text("Item%04d" % (i % 10000), dxfattribs={"insert": (x, y), "height": 1.5})


def add_inserts(doc, msp, count):
    block = doc.blocks.new(name="CELL")
    block.add_lwpolyline([(0, 0), (6, 0), (6, 6), (0, 6)], close=True)
    block.add_circle((3, 3), 2)
    for x, y in grid(count):
        msp.add_blockref("CELL", (x, y))


def add_splines(doc, msp, count):
    for x, y in grid(count):
        points = [(x + i * 1.4, y + 3 * math.sin(i), 0) for i in range(6)]
        msp.add_spline(fit_points=None).set_open_uniform(points)


def add_hatch(doc, msp, count):
    hatch = msp.add_hatch(color=1)
    hatch.set_solid_fill()
    islands = count - 1
    side = math.ceil(math.sqrt(max(islands, 1)))
    extent = side * PITCH + PITCH
    hatch.paths.add_polyline_path([(-PITCH, -PITCH), (extent, -PITCH), (extent, extent), (-PITCH, extent)],
                                  is_closed=True, flags=ezdxf.const.BOUNDARY_PATH_EXTERNAL)
    for x, y in grid(islands):
        hatch.paths.add_polyline_path([(x, y), (x + 6, y), (x + 6, y + 6), (x, y + 6)], is_closed=True,
                                      flags=ezdxf.const.BOUNDARY_PATH_DEFAULT)


FILLS = {"lines": add_lines, "texts": add_texts, "inserts": add_inserts, "splines": add_splines,
         "hatch": add_hatch}


def write(folder, kind, count):
    path = os.path.join(folder, "%s-%d.dxf" % (kind, count))
    if os.path.exists(path):
        return
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    FILLS[kind](doc, msp, count)
    side = math.ceil(math.sqrt(count)) * PITCH + 2 * PITCH
    doc.header["$EXTMIN"] = (-PITCH, -PITCH, 0)
    doc.header["$EXTMAX"] = (side, side, 0)
    doc.saveas(path + ".part")
    os.replace(path + ".part", path)


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    folder = argv[1]
    counts = [int(c) for c in argv[2:]] or COUNTS
    os.makedirs(folder, exist_ok=True)
    for kind in KINDS:
        for count in counts:
            write(folder, kind, count)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
