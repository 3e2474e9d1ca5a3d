"""Writes sheets.dxf into FOLDER: model space holds a line on layer HID, set not to plot, and
one on layer WALL; three paper layouts show them: "Bare" through no viewport but its sheet
viewport, "Hidden" through a viewport on layer VPHID (set not to plot) that freezes WALL,
"Framed" through one on layer VP that freezes WALL."""
import os
import sys

import ezdxf

doc = ezdxf.new("R2000")
doc.layers.add("HID").dxf.plot = 0
doc.layers.add("WALL")
doc.layers.add("VPHID").dxf.plot = 0
doc.layers.add("VP")
msp = doc.modelspace()
msp.add_line((0, 0), (100, 50), dxfattribs={"layer": "HID"})
msp.add_line((0, 50), (100, 0), dxfattribs={"layer": "WALL"})
for name, layer in (("Bare", None), ("Hidden", "VPHID"), ("Framed", "VP")):
    sheet = doc.layouts.new(name)
    sheet.page_setup(size=(297, 210), margins=(0, 0, 0, 0), units="mm")
    if layer:
        viewport = sheet.add_viewport(center=(100, 100), size=(150, 100), view_center_point=(50, 25),
                                      view_height=60, dxfattribs={"layer": layer})
        viewport.frozen_layers = ["WALL"]
doc.saveas(os.path.join(sys.argv[1], "sheets.dxf"))
