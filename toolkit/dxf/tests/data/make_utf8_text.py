#!/usr/bin/python3
"""Writes utf8_text_r2007.dxf and utf8_text_r2013.dxf: drawings of releases that store
every string as UTF-8, with characters beyond ASCII in a text, a layer name, an attribute
value and a layout name (a paper layout with one viewport).

The text "15° Ä αβ Ж 中文" is written twice: in style "DEJAVU" (DejaVuSans.ttf) and in
style "NOFONT", whose shape file no system has, so it draws in the built-in stroke font and
the characters that font lacks come from the fallback.
EXTMIN / EXTMAX stay undefined, so the model page zooms to what is drawn.

Run: /usr/bin/python3 make_utf8_text.py [FOLDER]   (needs python3-ezdxf)
"""
import os
import sys

import ezdxf

TEXT = "15° Ä αβ Ж 中文"
LAYER = "Ebene-Äß"
ATTRIBUTE = "Größe ≥ 5"
LAYOUT = "Blatt-Ä"


def write(version, out):
    doc = ezdxf.new(version)
    doc.styles.new("DEJAVU", dxfattribs={"font": "DejaVuSans.ttf"})
    doc.styles.new("NOFONT", dxfattribs={"font": "no_such_font_anywhere.shx"})
    doc.layers.add(LAYER)
    block = doc.blocks.new("TAG")
    block.add_attdef("SIZE", (0, 0), dxfattribs={"height": 2})
    msp = doc.modelspace()
    msp.add_text(TEXT, dxfattribs={"style": "DEJAVU", "height": 10, "layer": LAYER, "insert": (0, 30)})
    msp.add_text(TEXT, dxfattribs={"style": "NOFONT", "height": 10, "insert": (0, 0)})
    msp.add_blockref("TAG", (0, -20)).add_attrib("SIZE", ATTRIBUTE, (0, -20), dxfattribs={"height": 2})
    doc.layouts.rename("Layout1", LAYOUT)
    # A viewport makes the paper layout one that converts (its name becomes a bookmark).
    doc.layouts.get(LAYOUT).add_viewport(center=(100, 100), size=(180, 120), view_center_point=(70, 10),
                                         view_height=90)
    doc.saveas(out)


def main(folder):
    write("R2007", os.path.join(folder, "utf8_text_r2007.dxf"))
    write("R2013", os.path.join(folder, "utf8_text_r2013.dxf"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
