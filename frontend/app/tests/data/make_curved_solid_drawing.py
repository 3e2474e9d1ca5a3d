#!/usr/bin/python3
"""Writes an R2000 DXF drawing of 3DSOLIDs with curved faces: the cylinder, sphere and torus
fixtures of the solid library (the cylinder tilted by its transform record),
and the five solids of ../shared/drawings/dxf/3dsolids.dxf turned into version 400 texts.
Then prints, seen from above, the curves the solid renderer is expected to draw for the
three fixtures with four isolines per surface and silhouettes for the view (1, 1, 1):

  - cylinder (radius 5, height 10): its two circles, four rulings at 0.2162 + k pi / 2 from
    its x axis and the two silhouettes where its normal is square to the view;
  - sphere (radius 10): the circles in the planes x, y, z = -6.28, -2.28, 1.72, 5.72 (through
    its centre) and the silhouette circle square to the view;
  - torus (radii 10 and 2): four parallels at tube angles 0.21784 + k pi / 2 and four
    meridians at 0.38714 + k pi / 2.

The converted solids' curves are read from their records (converted_solid_curves.py): the
edges of the four without an apex ("converted-edges"), the small cone's edges, rulings and
silhouettes ("cone", moved with it) and the torus bend's parallels and meridians
("bend-isolines").

Output records (those of layout_geometry.py):
  extents X0 Y0 X1 Y1            the header's EXTMIN / EXTMAX (x and y)
  seg KIND X0 Y0 X1 Y1           a piece of an expected curve (KIND names the curves)

Run: /usr/bin/python3 make_curved_solid_drawing.py DRAWINGS_DIR OUT.dxf (exits with 3
without python3-ezdxf)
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
from make_solid_drawing import FIXTURES, IDENTITY, placed  # noqa: E402
sys.path.insert(0, FIXTURES)
from sat_downconvert import convert  # noqa: E402
import converted_solid_curves as converted  # noqa: E402
from converted_solid_curves import add, cross, dot, scaled, unit  # noqa: E402

VIEW = (1 / math.sqrt(3),) * 3
# The cylinder turned by 60 degrees about x: (x, y, z) goes to (x, y c - z s, y s + z c). Its
# silhouettes then differ, seen from above, from those for the view not turned with it.
TILT = math.radians(60)
TILTED = ((1.0, 0.0, 0.0), (0.0, math.cos(TILT), math.sin(TILT)), (0.0, -math.sin(TILT), math.cos(TILT)))
# Fixture, rows of the rotation and translation of its transform.
PRIMITIVES = {"cylinder": ("cylinder_400.sat", TILTED, (10.0, 45.0, 0.0)),
              "sphere": ("sphere_400.sat", IDENTITY, (60.0, 40.0, 0.0)),
              "torus": ("torus_400.sat", IDENTITY, (110.0, 40.0, 0.0))}
# The converted solids keep their places (x 0 .. 70, y 0 .. 10) but the small cone's.
CONE_MOVE = (81.0, 5.0, 0.0)
EXTENTS = (0.0, 0.0, 122.0, 52.0)
STEPS = 256


def circle(centre, normal, radius):
    """Points around the circle, the first repeated at the end."""
    n = unit(normal)
    a = unit(cross(n, (1.0, 0.0, 0.0)) if abs(n[0]) < 0.9 else cross(n, (0.0, 1.0, 0.0)))
    b = cross(n, a)
    return [add(centre, add(scaled(radius * math.cos(t), a), scaled(radius * math.sin(t), b)))
            for t in (2 * math.pi * k / STEPS for k in range(STEPS + 1))]


def cylinder_curves(view):
    """Circles, rulings and silhouettes of the fixture (axis z, radius 5, z 0 .. 10) for a
    view given in the body's own coordinates."""
    circles = [circle((0.0, 0.0, z), (0.0, 0.0, 1.0), 5.0) for z in (0.0, 10.0)]
    rulings = []
    for k in range(4):
        angle = 0.2162 + k * math.pi / 2
        rulings.append([(5 * math.cos(angle), 5 * math.sin(angle), z) for z in (0.0, 10.0)])
    side = unit(cross(view, (0.0, 0.0, 1.0)))
    silhouettes = [[add(scaled(s * 5, side), (0.0, 0.0, z)) for z in (0.0, 10.0)] for s in (1, -1)]
    return {"cylinder-circles": circles, "cylinder-rulings": rulings,
            "cylinder-silhouettes": silhouettes}


def sphere_curves(view):
    isocircles = []
    for offset in (-6.28, -2.28, 1.72, 5.72):
        for axis in ((1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0)):
            isocircles.append(circle(scaled(offset, axis), axis, math.sqrt(100 - offset * offset)))
    return {"sphere-isocircles": isocircles, "sphere-silhouette": [circle((0.0, 0.0, 0.0), view, 10.0)]}


def torus_curves(view):
    curves = []
    for k in range(4):
        theta = 0.21784 + k * math.pi / 2
        curves.append(circle((0.0, 0.0, 2 * math.sin(theta)), (0.0, 0.0, 1.0), 10 + 2 * math.cos(theta)))
        phi = 0.38714 + k * math.pi / 2
        e = (math.cos(phi), math.sin(phi), 0.0)
        curves.append(circle(scaled(10, e), cross(e, (0.0, 0.0, 1.0)), 2.0))
    return {"torus-circles": curves}


CURVES = {"cylinder": cylinder_curves, "sphere": sphere_curves, "torus": torus_curves}


def to_world(point, rows, move):
    return add(move, add(add(scaled(point[0], rows[0]), scaled(point[1], rows[1])), scaled(point[2], rows[2])))


def converted_texts(drawings):
    """The SAT texts of 3dsolids.dxf's solids as version 400 texts, in handle order."""
    source = ezdxf.readfile(os.path.join(drawings, "dxf", "3dsolids.dxf"))
    solids = sorted((e for e in source.entitydb.values() if e.dxftype() == "3DSOLID"),
                    key=lambda e: int(e.dxf.handle, 16))
    return [convert("\n".join(e.acis_data), 400) for e in solids]


def is_small_cone(text):
    return "cone-surface" in text and "torus-surface" not in text and text.count("plane-surface") == 1


def converted_curves(texts):
    """Per kind, the converted solids' expected curves in world coordinates."""
    kinds = {"converted-edges": [], "cone": [], "bend-isolines": []}
    for text in texts:
        model = converted.Model(text)
        if is_small_cone(text):
            curves = converted.edge_curves(model) + converted.cone_curves(model, VIEW)
            kinds["cone"] += [[add(p, CONE_MOVE) for p in c] for c in curves]
            continue
        kinds["converted-edges"] += converted.edge_curves(model)
        kinds["bend-isolines"] += converted.torus_curves(model)
    return kinds


def print_segments(kind, curves):
    for points in curves:
        for a, b in zip(points, points[1:]):
            print(f"seg {kind} {a[0]!r} {a[1]!r} {b[0]!r} {b[1]!r}")


def main(drawings, out):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for name, (fixture, rows, move) in PRIMITIVES.items():
        with open(os.path.join(FIXTURES, fixture)) as f:
            msp.add_3dsolid().sat = placed(f.read(), 1.0, move, rows)
    texts = converted_texts(drawings)
    for text in texts:
        msp.add_3dsolid().sat = placed(text, 1.0, CONE_MOVE) if is_small_cone(text) else text.splitlines()
    doc.header["$EXTMIN"] = (EXTENTS[0], EXTENTS[1], 0)
    doc.header["$EXTMAX"] = (EXTENTS[2], EXTENTS[3], 10)
    doc.saveas(out)

    print("extents " + " ".join(repr(v) for v in EXTENTS))
    for name, (fixture, rows, move) in PRIMITIVES.items():
        # The view in the body's coordinates: the rotation's rows against the view.
        body_view = tuple(dot(row, VIEW) for row in rows)
        for kind, curves in CURVES[name](body_view).items():
            print_segments(kind, [[to_world(p, rows, move) for p in points] for points in curves])
    for kind, curves in converted_curves(texts).items():
        print_segments(kind, curves)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
