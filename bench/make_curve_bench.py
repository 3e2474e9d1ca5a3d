#!/usr/bin/python3
"""Writes the drawings of the curve and complex-linetype timings into FOLDER:
spline.dxf (one cubic spline of 2,000 control points), spline_lines.dxf (as many LINE
entities as the spline draws chords at 20 per span), text_linetype.dxf (one line carrying
10,000 repetitions of a "GAS" text element) and texts.dxf (10,000 TEXT entities "GAS").
Time them with: draw_bench --width 1000000 FOLDER/*.dxf (wide enough for the text
elements, 0.1 drawing units high, to be drawn at all)

Usage: make_curve_bench.py FOLDER
"""
import math
import os
import sys

import ezdxf
import ezdxf.bbox

CONTROLS = 2000
CHORDS_PER_SPAN = 20  # the converter's setting
REPETITIONS = 10000


def spline_points():
    return [(i * 1.0, 10.0 * math.sin(i * 0.3), 0.0) for i in range(CONTROLS)]


def write(folder, name, fill):
    doc = ezdxf.new("R2000")
    fill(doc)
    # The timing zooms to the header's extents, which ezdxf writes from the layout's.
    msp = doc.modelspace()
    box = ezdxf.bbox.extents(msp)
    msp.dxf.extmin, msp.dxf.extmax = box.extmin, box.extmax
    doc.saveas(os.path.join(folder, name))


def spline(doc):
    doc.modelspace().add_open_spline(spline_points(), degree=3)


def spline_lines(doc):
    msp = doc.modelspace()
    chords = (CONTROLS - 3) * CHORDS_PER_SPAN
    for k in range(chords):
        x = k * CONTROLS / chords
        msp.add_line((x, 0), (x + CONTROLS / chords, 1))


def text_linetype(doc):
    doc.linetypes.add("GAS", pattern='A,.5,-.2,["GAS",STANDARD,S=.1,U=0.0,X=-0.1,Y=-.05],-.25',
                      description="Gas ----GAS----", length=0.95)
    msp = doc.modelspace()
    msp.add_line((0, 0), (0.95 * REPETITIONS, 0), dxfattribs={"linetype": "GAS"})
    # A point above the line gives the drawing a height to zoom to (a lone horizontal line
    # has none).
    msp.add_point((0, 0.6 * REPETITIONS))


def texts(doc):
    msp = doc.modelspace()
    for k in range(REPETITIONS):
        msp.add_text("GAS", dxfattribs={"height": 0.1, "insert": (0.95 * k, 0)})


def main(folder):
    os.makedirs(folder, exist_ok=True)
    write(folder, "spline.dxf", spline)
    write(folder, "spline_lines.dxf", spline_lines)
    write(folder, "text_linetype.dxf", text_linetype)
    write(folder, "texts.dxf", texts)


if __name__ == "__main__":
    main(sys.argv[1])
