#!/usr/bin/python3
"""Copies the SPLINE entities of a DXF drawing's model space into a new drawing, and prints
the largest sagitta (world units) of those splines cut into CHORDS chords per knot span.

Usage: copy_splines.py IN.dxf OUT.dxf CHORDS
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


def main(source, target, chords):
    doc = ezdxf.readfile(source)
    out = ezdxf.new("R2000")
    msp = out.modelspace()
    worst = 0.0
    for spline in doc.modelspace().query("SPLINE"):
        msp.add_foreign_entity(spline.copy())
        curve = spline.construction_tool()
        knots, order = curve.knots(), curve.order
        for i in range(order - 1, curve.count):
            if knots[i + 1] > knots[i]:
                worst = max(worst, span_sagitta(curve, knots[i], knots[i + 1], chords))
    out.saveas(target)
    print(repr(worst))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
