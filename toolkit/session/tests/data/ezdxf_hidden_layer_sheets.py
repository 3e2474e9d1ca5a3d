"""Writes sheets.dxf into FOLDER: model space holds one line on layer HID, set not to plot;
three paper layouts show it: "Bare" through no viewport but its sheet viewport, "Hidden"
through a viewport on layer VPHID (set not to plot), "Framed" through one on layer VP."""
import os
import sys

import ezdxf

doc = ezdxf.new("R2000")
doc.layers.add("HID").dxf.plot = 0
doc.layers.add("VPHID").dxf.plot = 0
doc.layers.add("VP")
doc.modelspace().add_line((0, 0), (100, 50), dxfattribs={"layer": "HID"})
for name, layer in (("Bare", None), ("Hidden", "VPHID"), ("Framed", "VP")):
    sheet = doc.layouts.new(name)
    sheet.page_setup(size=(297, 210), margins=(0, 0, 0, 0), units="mm")
    if layer:
        sheet.add_viewport(center=(100, 100), size=(150, 100), view_center_point=(50, 25), view_height=60,
                           dxfattribs={"layer": layer})
doc.saveas(os.path.join(sys.argv[1], "sheets.dxf"))
