"""Prints where ezdxf's text layout helpers place single-line texts of a shape font.

usage: ezdxf_text_placement.py FONT.shp ABOVE BELOW < cases
Each input line: text halign valign height widthfactor rotation ix iy ax ay (text without
blanks; angles in radians). Each output line: insertion x, insertion y, height, width
factor and rotation after the placement, numbers in repr form. The text width is the sum
of the glyph advances of ezdxf's shape-file renderer; the font's cap height is the text
height and its descender below / above of it.
"""
import math
import sys

from ezdxf import shapefile
from ezdxf.math import Vec3
from ezdxf.tools import text as textlayout
from ezdxf.tools.fonts import AbstractFont, FontMeasurements


class ShapeFont(AbstractFont):
    def __init__(self, font, above, below, height, width_factor):
        super().__init__(FontMeasurements(0.0, height, height / 2, height * below / above))
        self.font = font
        self.scale = height / above * width_factor

    def text_width(self, text):
        return sum(self.font.render_shape(ord(c)).end.x for c in text) * self.scale

    def space_width(self):
        return self.text_width(" ")


def place(font, above, below, fields):
    text = fields[0]
    halign, valign = int(fields[1]), int(fields[2])
    height, width_factor, rotation, ix, iy, ax, ay = map(float, fields[3:])
    line = textlayout.TextLine(text, ShapeFont(font, above, below, height, width_factor))
    if halign in (3, 5):  # aligned, fit: stretched between the two points
        p1, p2 = Vec3(ix, iy), Vec3(ax, ay)
        align = textlayout.TextEntityAlignment.ALIGNED if halign == 3 else textlayout.TextEntityAlignment.FIT
        line.stretch(align, p1, p2)
        sx = line.width / line._text_width
        sy = line.height / ShapeFont(font, above, below, height, width_factor).measurements.total_height
        return ix, iy, height * sy, width_factor * (sx / sy), (p2 - p1).angle
    if halign == 4:  # middle: centre of the whole font height
        halign, valign = textlayout.CENTER, textlayout.X_MIDDLE
    start = line.baseline_vertices(Vec3(ax, ay), halign, valign, rotation)[0]
    return start.x, start.y, height, width_factor, rotation


def main():
    font = shapefile.readfile(sys.argv[1])
    above, below = float(sys.argv[2]), float(sys.argv[3])
    for raw in sys.stdin:
        fields = raw.split()
        if fields:
            print(" ".join(repr(v) for v in place(font, above, below, fields)))


if __name__ == "__main__":
    main()
