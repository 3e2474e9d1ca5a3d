"""Writes unframed.dxf into FOLDER: model space holds a line and a LIGHT (7FFF, a kind this
program does not read); four paper layouts, none giving its extents, show model space through
viewports on hidden layers, which do not widen a page: "Off" through two on layer VPOFF (off)
and "Frozen" through two on layer VPFROZEN (frozen), all lying off the page the sheet's default
box gives; "Sliver" through one on VPFROZEN that lies in part on that page, looking at a place
far from the line; "Framed" and "FramedOff" through two like those of "Frozen" and of "Off"
beside a line on the sheet that frames them."""
import os
import sys

import ezdxf

doc = ezdxf.new("R2000")
doc.layers.add("VPOFF").off()
doc.layers.add("VPFROZEN").freeze()
doc.modelspace().add_line((0, 0), (10, 5))
for name, layer in (("Off", "VPOFF"), ("Frozen", "VPFROZEN"), ("Sliver", "VPFROZEN"), ("Framed", "VPFROZEN"),
                    ("FramedOff", "VPOFF")):
    sheet = doc.layouts.new(name)
    sheet.add_viewport(center=(50, 50), size=(100, 100), view_center_point=(50, 50), view_height=100).dxf.id = 1
    if name == "Sliver":
        sheet.add_viewport(center=(10, 8), size=(10, 10), view_center_point=(1000, 1000), view_height=10,
                           dxfattribs={"layer": layer}).dxf.id = 2
        continue
    for k, x in enumerate((30, 70)):
        sheet.add_viewport(center=(x, 50), size=(30, 30), view_center_point=(5, 2.5), view_height=10,
                           dxfattribs={"layer": layer}).dxf.id = 2 + k
    if name.startswith("Framed"):
        sheet.add_line((0, 0), (100, 100))
path = os.path.join(sys.argv[1], "unframed.dxf")
doc.saveas(path)
with open(path) as file:
    text = file.read()
entities = text.index("ENTITIES")
end = text.index("ENDSEC", entities)
end = text.rindex("0\n", 0, end)
end = text.rindex("\n", 0, end) + 1
text = text[:end] + "  0\nLIGHT\n  5\n7FFF\n  8\n0\n100\nAcDbEntity\n" + text[end:]
with open(path, "w") as file:
    file.write(text)
