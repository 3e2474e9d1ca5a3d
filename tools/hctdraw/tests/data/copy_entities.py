#!/usr/bin/python3
"""Copies the entities of the given kinds (SPLINE, POLYLINE, ...; POLYFACE: polyface meshes) of a DXF drawing's model
space into a new drawing, and prints the largest sagitta (world units) of its splines cut
into CHORDS chords per knot span (0.0 without splines). With polyface meshes, SPLFRAME is
set: ezdxf draws the invisible face edges as well, and SPLFRAME shows them here too.

Usage: copy_entities.py IN.dxf OUT.dxf CHORDS KIND...
"""
import sys

import ezdxf
from ezdxf.math import Vec3


def span_sagitta(curve, t0, t1, chords):
    worst = 0.0
    for k in range(chords):
        a, b = t0 + (t1 - t0) * k / chords, t0 + (t1 - t0) * (k + 1) / chords
        pa, pb = curve.point(a), curve.point(b)
        for j in range(1, 16):
            p = curve.point(a + (b - a) * j / 16)
            d = pb - pa
            t = 0.0 if d.magnitude == 0 else max(0.0, min(1.0, (p - pa).dot(d) / d.magnitude_square))
            worst = max(worst, (p - (pa + d * t)).magnitude)
    return worst


def main(source, target, chords, kinds):
    doc = ezdxf.readfile(source)
    out = ezdxf.new("R2000")
    msp = out.modelspace()
    worst = 0.0
    if "POLYFACE" in kinds:
        out.header["$SPLFRAME"] = 1
    for entity in doc.modelspace():
        polyface = entity.dxftype() == "POLYLINE" and entity.is_poly_face_mesh
        if entity.dxftype() in kinds or (polyface and "POLYFACE" in kinds):
            msp.add_foreign_entity(entity.copy())
    for spline in doc.modelspace().query("SPLINE"):
        if "SPLINE" not in kinds:
            break
        curve = spline.construction_tool()
        knots, order = curve.knots(), curve.order
        for i in range(order - 1, curve.count):
            if knots[i + 1] > knots[i]:
                worst = max(worst, span_sagitta(curve, knots[i], knots[i + 1], chords))
    out.saveas(target)
    print(repr(worst))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:])
