#!/usr/bin/python3
"""Writes two drawings of hatches side by side: one of pattern hatches (ANSI31, the dashed
ANSI33 scaled and rotated, the many-family AR-PARQ1, a boundary of every edge kind with
clockwise arcs, an ellipse and a spline, three nested squares) and one of solid hatches
(a square, two nested squares, a boundary of every edge kind, a text box loop).

Usage: make_hatch_fixtures.py PATTERNS.dxf SOLIDS.dxf
"""
import sys

import ezdxf


def square(x, y, size):
    return [(x, y), (x + size, y), (x + size, y + size), (x, y + size)]


def every_edge_kind(hatch, x):
    """Line, arc, line, clockwise arc; and an ellipse closed by a spline."""
    path = hatch.paths.add_edge_path()
    path.add_line((x, 0), (x + 10, 0))
    path.add_arc((x + 10, 5), 5, -90, 90, ccw=True)
    path.add_line((x + 10, 10), (x, 10))
    # Clockwise from (x, 10) through (x + 5, 5) to (x, 0): angles stored mirrored.
    path.add_arc((x, 5), 5, 270, 90, ccw=False)
    path = hatch.paths.add_edge_path()
    path.add_ellipse((x + 5, -8), (5, 0), 0.5, 180, 360, ccw=True)
    path.add_spline(control_points=[(x + 10, -8), (x + 10, -2), (x, -2), (x, -8)],
                    knot_values=[0, 0, 0, 0, 1, 1, 1, 1], degree=3)


def patterns(path):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    hatch = msp.add_hatch()
    hatch.set_pattern_fill("ANSI31", scale=0.1)
    hatch.paths.add_polyline_path(square(0, 0, 10), is_closed=True)
    hatch = msp.add_hatch()
    hatch.set_pattern_fill("ANSI33", scale=0.15, angle=30)
    hatch.paths.add_polyline_path([(20, 0, 0), (30, 0, 0.5), (30, 10, 0), (20, 10, 0)], is_closed=True)
    hatch = msp.add_hatch()
    hatch.set_pattern_fill("AR-PARQ1", scale=0.05, angle=15)
    hatch.paths.add_polyline_path(square(40, 0, 10), is_closed=True)
    hatch = msp.add_hatch()
    hatch.set_pattern_fill("ANSI31", scale=0.1, angle=10)
    every_edge_kind(hatch, 60)
    hatch = msp.add_hatch()
    hatch.set_pattern_fill("ANSI31", scale=0.1)
    hatch.dxf.hatch_style = 0
    for x, size in ((85, 12), (87, 8), (89, 4)):
        hatch.paths.add_polyline_path(square(x, x - 85, size), is_closed=True)
    doc.saveas(path)


def solids(path):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_hatch(color=1).paths.add_polyline_path(square(0, 0, 10), is_closed=True)
    hatch = msp.add_hatch(color=2)
    hatch.paths.add_polyline_path(square(20, 0, 10), is_closed=True, flags=1)
    hatch.paths.add_polyline_path(square(23, 3, 4), is_closed=True, flags=16)
    every_edge_kind(msp.add_hatch(color=3), 40)
    hatch = msp.add_hatch(color=4)
    hatch.paths.add_polyline_path(square(70, 0, 10), is_closed=True, flags=1)
    hatch.paths.add_polyline_path(square(73, 3, 4), is_closed=True, flags=8)  # a text box
    doc.saveas(path)


if __name__ == "__main__":
    patterns(sys.argv[1])
    solids(sys.argv[2])
