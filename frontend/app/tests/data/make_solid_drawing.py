#!/usr/bin/python3
"""Writes an R2000 DXF drawing with a REGION holding a 10 by 10 square, a 3DSOLID holding a
unit box and a BODY holding a cylinder of radius 5 and height 10, each placed by the transform
record of its SAT text (scale 1: ezdxf's mesh leaves a transform's scale out), and prints what the drawing looks like from above in
the records of layout_geometry.py: the extents, the kinds, and a "seg" per edge. The square's
and the box's edges are those of ezdxf's mesh of the written entities; the cylinder's circles
(which ezdxf does not mesh) are sampled from their placement.

Run: /usr/bin/python3 make_solid_drawing.py OUT.dxf   (needs python3-ezdxf; exits with 3
without it)
"""
import math
import os
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(3)

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from layout_geometry import solid_edges  # noqa: E402
FIXTURES = os.path.join(HERE, "..", "..", "..", "..", "toolkit", "solids", "tests", "data")

# Entity, fixture, scale and translation of its transform.
SOLIDS = [("REGION", "square_400.sat", 1.0, (0.0, 0.0, 0.0)),
          ("3DSOLID", "box_400.sat", 1.0, (30.0, 5.0, 0.0)),
          ("BODY", "cylinder_400.sat", 1.0, (50.0, 5.0, 0.0))]
CYLINDER_RADIUS = 5.0


IDENTITY = ((1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0))


def placed(text, scale, move, rows=IDENTITY):
    """The fixture's text with a transform record on its body: a body point p goes to
    p0 * rows[0] + p1 * rows[1] + p2 * rows[2] + move (a rotation when rows is not the
    identity)."""
    lines = text.splitlines()
    records = sum(1 for line in lines[3:] if line.rstrip().endswith("#"))
    body = lines[3].split()
    body[4] = f"${records}"
    lines[3] = " ".join(body)
    end = next(i for i, line in enumerate(lines) if line.startswith("End-of-ACIS-data"))
    matrix = " ".join(repr(v) for row in rows for v in row)
    rotate = "no_rotate" if rows == IDENTITY else "rotate"
    lines.insert(end, f"transform $-1 {matrix} {move[0]!r} {move[1]!r} {move[2]!r} "
                      f"{scale!r} {rotate} no_reflect no_shear #")
    return lines


def main(out):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for kind, name, scale, move in SOLIDS:
        with open(os.path.join(FIXTURES, name)) as f:
            text = f.read()
        entity = {"REGION": msp.add_region, "3DSOLID": msp.add_3dsolid, "BODY": msp.add_body}[kind]()
        entity.sat = placed(text, scale, move)
    doc.header["$EXTMIN"] = (0, 0, 0)
    doc.header["$EXTMAX"] = (55, 10, 10)
    doc.saveas(out)

    written = ezdxf.readfile(out)
    print("extents 0.0 0.0 55.0 10.0")
    for entity in written.modelspace():
        print(f"entity {entity.dxftype()}")
        if entity.dxftype() == "BODY":
            cx, cy = SOLIDS[2][3][0], SOLIDS[2][3][1]
            steps = 64
            for k in range(steps):
                a0, a1 = 2 * math.pi * k / steps, 2 * math.pi * (k + 1) / steps
                print(f"seg BODY {cx + CYLINDER_RADIUS * math.cos(a0)!r} {cy + CYLINDER_RADIUS * math.sin(a0)!r} "
                      f"{cx + CYLINDER_RADIUS * math.cos(a1)!r} {cy + CYLINDER_RADIUS * math.sin(a1)!r}")
            continue
        for a, b in solid_edges(entity):
            if abs(a.x - b.x) + abs(a.y - b.y) > 1e-9:
                print(f"seg {entity.dxftype()} {a.x!r} {a.y!r} {b.x!r} {b.y!r}")


if __name__ == "__main__":
    main(sys.argv[1])
