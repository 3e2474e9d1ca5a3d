#!/usr/bin/python3
"""Writes the model-space framing fixtures into a folder: small drawings whose stored
EXTMIN / EXTMAX disagree with what they draw, as programs often leave them.

Each drawing holds one outline (a closed polyline, or a circle) and, in "xline", infinite
lines through it. Printed on stdout, one line per drawing:
    NAME FILE X0 Y0 X1 Y1
with the world box of what the drawing draws apart from its infinite lines.

Run: /usr/bin/python3 make_framing_fixtures.py FOLDER   (needs python3-ezdxf)
"""
import os
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(3)

UNDEFINED = None  # leave ezdxf's 1e20 marks

# name, outline ("rect" x0 y0 x1 y1 or "circle" cx cy r), stored extents or UNDEFINED
CASES = (
    ("stale-large", ("rect", 0, 0, 10, 24), ((-100, -100), (100, 100))),
    ("stale-small", ("rect", 0, 0, 10, 24), ((2, 2), (5, 5))),
    ("cutting", ("rect", 0, 0, 100, 10), ((0, 0), (50, 10))),
    ("undefined", ("rect", -30, 5, 0, 25), UNDEFINED),
    ("xline", ("circle", 50, 50, 5), ((45, 45), (55, 55))),
)


def add_outline(msp, outline):
    kind, *v = outline
    if kind == "rect":
        x0, y0, x1, y1 = v
        msp.add_lwpolyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], close=True)
        return x0, y0, x1, y1
    cx, cy, r = v
    msp.add_circle((cx, cy), r)
    return cx - r, cy - r, cx + r, cy + r


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, outline, extents in CASES:
        doc = ezdxf.new("R2000")
        msp = doc.modelspace()
        box = add_outline(msp, outline)
        if name == "xline":
            cy = (box[1] + box[3]) / 2
            msp.add_xline((0, cy), (1, 0))
            msp.add_ray((box[0], cy), (-1, 0))
        if extents is not UNDEFINED:
            # ezdxf writes $EXTMIN / $EXTMAX from the model layout's extents.
            msp.dxf.extmin = (*extents[0], 0)
            msp.dxf.extmax = (*extents[1], 0)
        path = os.path.join(folder, name + ".dxf")
        doc.saveas(path)
        print(name, path, *box)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_framing_fixtures.py FOLDER")
    main(sys.argv[1])
