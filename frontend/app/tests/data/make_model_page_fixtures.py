#!/usr/bin/python3
"""Writes the model-page fixtures into a folder and describes them on stdout.

Framing: small drawings whose stored EXTMIN / EXTMAX disagree with what they draw, as
programs often leave them. Each holds one outline (a closed polyline, or a circle) and, in
"xline", infinite lines through it.
White fills: "white-fills" holds a SOLID, a TRACE and a wide polyline, all in colour 7.

Printed, one line per drawing, then one per point to sample:
    drawing NAME FILE X0 Y0 X1 Y1   (world box of what is drawn, infinite lines aside)
    probe NAME WHAT X Y             (a world point inside a fill)

Run: /usr/bin/python3 make_model_page_fixtures.py FOLDER   (needs python3-ezdxf)
"""
import os
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(3)

UNDEFINED = None  # leave ezdxf's 1e20 marks

# name, outline ("rect" x0 y0 x1 y1 or "circle" cx cy r), stored extents or UNDEFINED
FRAMING = (
    ("stale-large", ("rect", 0, 0, 10, 24), ((-100, -100), (100, 100))),
    ("stale-small", ("rect", 0, 0, 10, 24), ((2, 2), (5, 5))),
    ("cutting", ("rect", 0, 0, 100, 10), ((0, 0), (50, 10))),
    ("undefined", ("rect", -30, 5, 0, 25), UNDEFINED),
    ("xline", ("circle", 50, 50, 5), ((45, 45), (55, 55))),
)

WHITE = {"color": 7}


def add_outline(msp, outline):
    kind, *v = outline
    if kind == "rect":
        x0, y0, x1, y1 = v
        msp.add_lwpolyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], close=True)
        return x0, y0, x1, y1
    cx, cy, r = v
    msp.add_circle((cx, cy), r)
    return cx - r, cy - r, cx + r, cy + r


def framing(folder):
    for name, outline, extents in FRAMING:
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
        print("drawing", name, path, *box)


def white_fills(folder):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    # SOLID and TRACE corners in the order 1, 2, 4, 3 of the outline.
    msp.add_solid([(0, 0), (10, 0), (0, 10), (10, 10)], dxfattribs=WHITE)
    msp.add_trace([(20, 0), (30, 0), (20, 10), (30, 10)], dxfattribs=WHITE)
    msp.add_lwpolyline([(40, 5), (50, 5)], dxfattribs={**WHITE, "const_width": 10})
    path = os.path.join(folder, "white-fills.dxf")
    doc.saveas(path)
    print("drawing white-fills", path, 0, 0, 50, 10)
    for what, x in (("SOLID", 5), ("TRACE", 25), ("wide LWPOLYLINE", 45)):
        print("probe white-fills", what.replace(" ", "_"), x, 5)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    framing(folder)
    white_fills(folder)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_model_page_fixtures.py FOLDER")
    main(sys.argv[1])
