#!/usr/bin/python3
"""Writes the end-to-end fixture of the drawing tool: one entity of each basic kind.

Usage: make_fixture.py OUT.dxf
"""
import sys

import ezdxf


def main(path):
    doc = ezdxf.new("R2000")
    doc.header["$PDMODE"] = 35  # circle and X
    doc.header["$PDSIZE"] = 6.0
    msp = doc.modelspace()
    msp.add_line((0, 0), (60, 20))
    msp.add_circle((100, 50), radius=10)
    msp.add_arc((150, 50), radius=15, start_angle=0, end_angle=135)
    msp.add_ellipse((40, 80), major_axis=(25, 0), ratio=0.4)
    polyline = msp.add_lwpolyline(
        [(80, 80, 0, 0, 1), (100, 80, 0, 0, 0), (100, 100, 0, 0, 0), (80, 100, 0, 0, 0)],
        format="xyseb")
    polyline.closed = True
    msp.add_solid([(120, 80), (140, 80), (120, 100), (140, 100)])
    msp.add_point((170, 90))
    doc.saveas(path)


if __name__ == "__main__":
    main(sys.argv[1])
