#!/usr/bin/python3
"""Writes long_record_names.dxf: an R2000 drawing whose layers, blocks and text styles have
names of more than 600 bytes that are alike in their first 600, so that only what comes after
tells them apart; and long_application_names.dxf, whose applications have long names.

Each name begins with PREFIX: 500 "L" and 20 "Ж" (each written as the escape "\\U+0416", so
the name is alike up to byte 640), then its own ending.
- Layers PREFIX+"A" (colour 1), PREFIX+"B" (colour 3), PREFIX+"C" (colour 5, off), each with one
  LINE on it, in that order, at y = 0, 1, 2.
- Blocks PREFIX+"X" (a LINE of colour 2) and PREFIX+"Y" (a LINE of colour 4), inserted in that
  order on layer "0" at y = 10 and 20.
- Text styles PREFIX+"S1" (font "txt.shx") and PREFIX+"S2" (font "romans.shx"), one TEXT in
  each, in that order, on layer "0".

long_application_names.dxf: applications "A" * 300, "B" * 600 + "1" and "B" * 600 + "2", and
three LINEs on layer "0", each with extended data of one application in that order: the item
1070 holding 1, 2 and 3.

Run: /usr/bin/python3 make_long_record_names.py [FOLDER]   (needs python3-ezdxf)
"""
import os
import sys

import ezdxf

PREFIX = "L" * 500 + "Ж" * 20


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    doc = ezdxf.new("R2000")
    model = doc.modelspace()
    for y, (ending, colour) in enumerate((("A", 1), ("B", 3), ("C", 5))):
        layer = doc.layers.add(PREFIX + ending, color=colour)
        if ending == "C":
            layer.off()
        model.add_line((0, y), (10, y), dxfattribs={"layer": PREFIX + ending})
    for y, (ending, colour) in ((10, ("X", 2)), (20, ("Y", 4))):
        block = doc.blocks.new(PREFIX + ending)
        block.add_line((0, 0), (5, 0), dxfattribs={"color": colour})
        model.add_blockref(PREFIX + ending, (0, y))
    for y, (ending, font) in ((30, ("S1", "txt.shx")), (40, ("S2", "romans.shx"))):
        doc.styles.new(PREFIX + ending, dxfattribs={"font": font})
        model.add_text(ending, dxfattribs={"style": PREFIX + ending, "height": 1, "insert": (0, y)})
    doc.saveas(os.path.join(folder, "long_record_names.dxf"))

    doc = ezdxf.new("R2000")
    model = doc.modelspace()
    for value, name in enumerate(("A" * 300, "B" * 600 + "1", "B" * 600 + "2"), start=1):
        doc.appids.new(name)
        line = model.add_line((0, value), (10, value))
        line.set_xdata(name, [(1070, value)])
    doc.saveas(os.path.join(folder, "long_application_names.dxf"))


if __name__ == "__main__":
    main()
