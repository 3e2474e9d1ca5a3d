#!/usr/bin/python3
"""Writes the project's sample drawing, samples/sample.dxf (R2000, ASCII), with Debian's
python3-ezdxf: a small part outline of lines and arcs, a circle, a closed polyline with a
bulge, a text, and one paper layout ("Sheet") whose viewport shows the model.

Usage: /usr/bin/python3 scripts/make_sample.py [OUTPUT]   (default: samples/sample.dxf
beside this script's folder). The file is committed; run this again only to change it.
"""

import os
import sys

import ezdxf


def model_space(doc):
    msp = doc.modelspace()
    doc.layers.add("OUTLINE", color=7)
    doc.layers.add("HOLES", color=1)
    doc.layers.add("NOTES", color=5)
    outline = {"layer": "OUTLINE"}
    # A plate 200 x 100 with rounded right corners.
    msp.add_line((0, 0), (180, 0), dxfattribs=outline)
    msp.add_arc((180, 20), 20, 270, 360, dxfattribs=outline)
    msp.add_line((200, 20), (200, 80), dxfattribs=outline)
    msp.add_arc((180, 80), 20, 0, 90, dxfattribs=outline)
    msp.add_line((180, 100), (0, 100), dxfattribs=outline)
    msp.add_line((0, 100), (0, 0), dxfattribs=outline)
    msp.add_circle((50, 50), 15, dxfattribs={"layer": "HOLES"})
    # A slot: closed polyline whose two ends are half circles (bulge 1).
    msp.add_lwpolyline([(110, 40, 0, 0, 0), (150, 40, 0, 0, 1), (150, 60, 0, 0, 0),
                        (110, 60, 0, 0, 1)], format="xyseb", close=True,
                       dxfattribs={"layer": "HOLES"})
    msp.add_text("MIREVAL SAMPLE", dxfattribs={"layer": "NOTES", "height": 8}) \
        .set_pos((20, 110))


def paper_layout(doc):
    # A4 landscape in millimetres, one viewport showing the whole plate.
    layout = doc.layouts.new("Sheet")
    layout.page_setup(size=(297, 210), margins=(10, 10, 10, 10), units="mm")
    layout.add_viewport(center=(148.5, 105), size=(250, 160), view_center_point=(100, 60),
                        view_height=140)
    layout.add_text("SHEET 1", dxfattribs={"height": 5}).set_pos((20, 20))
    doc.layouts.delete("Layout1")  # the empty layout of a new drawing


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "samples",
                                                                 "sample.dxf")
    doc = ezdxf.new("R2000", setup=True)
    model_space(doc)
    paper_layout(doc)
    doc.saveas(target)
    print(os.path.normpath(target))


if __name__ == "__main__":
    main()
