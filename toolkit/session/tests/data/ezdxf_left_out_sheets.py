"""Writes into FOLDER two drawings whose entities this program does not read (LIGHTs, written as
POINTs and renamed) lie in model space, on the drawing's own paper layout and in a block, each
page showing nothing else but lines on layer NOPLOT, set not to plot:
spaces.dxf: model space holds the line; "Layout1", the drawing's own paper layout, the line, a
LIGHT on layer SHOWN (group 67 puts it there) and one on layer SHEETLESS, which its sheet's
viewport freezes.
views.dxf: model space holds the line, a LIGHT on layer WALL and an INSERT on WALL of the block
PART, which holds a LIGHT on layer STUFF; "Freezes" shows model space through a viewport that
freezes WALL, "Shows" through one that freezes nothing, "Bare" through no viewport but its
sheet's. The viewports lie on layer VPHID, set not to plot."""
import os
import sys

import ezdxf


def sheet(doc, name):
    layout = doc.layouts.get(name) if name in doc.layouts else doc.layouts.new(name)
    layout.page_setup(size=(297, 210), margins=(0, 0, 0, 0), units="mm")
    return layout


def save(doc, name):
    path = os.path.join(sys.argv[1], name)
    doc.saveas(path)
    with open(path, encoding="utf-8") as file:
        text = file.read()
    with open(path, "w", encoding="utf-8") as file:
        file.write(text.replace("  0\nPOINT\n", "  0\nLIGHT\n"))


doc = ezdxf.new("R2000")
doc.layers.add("NOPLOT").dxf.plot = 0
doc.layers.add("SHOWN")
doc.layers.add("SHEETLESS")
doc.modelspace().add_line((0, 0), (100, 50), dxfattribs={"layer": "NOPLOT"})
paper = sheet(doc, "Layout1")
paper.add_line((10, 10), (100, 50), dxfattribs={"layer": "NOPLOT"})
paper.add_point((20, 20), dxfattribs={"layer": "SHOWN"})
paper.add_point((30, 20), dxfattribs={"layer": "SHEETLESS"})
paper.main_viewport().frozen_layers = ["SHEETLESS"]
save(doc, "spaces.dxf")

doc = ezdxf.new("R2000")
for name in ("NOPLOT", "VPHID"):
    doc.layers.add(name).dxf.plot = 0
doc.layers.add("WALL")
doc.layers.add("STUFF")
doc.blocks.new("PART").add_point((1, 1), dxfattribs={"layer": "STUFF"})
msp = doc.modelspace()
msp.add_line((0, 0), (100, 50), dxfattribs={"layer": "NOPLOT"})
msp.add_point((5, 5), dxfattribs={"layer": "WALL"})
msp.add_blockref("PART", (10, 10), dxfattribs={"layer": "WALL"})
for name, frozen in (("Freezes", ["WALL"]), ("Shows", []), ("Bare", None)):
    layout = sheet(doc, name)
    if frozen is not None:
        viewport = layout.add_viewport(center=(100, 100), size=(150, 100), view_center_point=(50, 25),
                                       view_height=60, dxfattribs={"layer": "VPHID"})
        viewport.frozen_layers = frozen
if "Layout1" in doc.layouts:
    doc.layouts.delete("Layout1")
save(doc, "views.dxf")
