"""Prints the clipped floating viewports of a layout: per viewport one line
"VIEWPORT cx cy width height" (paper units) and one "BOUNDARY x y x y ..." with its
clipping entity's outline flattened by ezdxf to 0.001 paper units.
Arguments: DRAWING LAYOUT."""
import sys

import ezdxf
from ezdxf import path

doc = ezdxf.readfile(sys.argv[1])
layout = doc.layouts.get(sys.argv[2])
for viewport in layout.query("VIEWPORT"):
    handle = viewport.dxf.get("clipping_boundary_handle")
    entity = doc.entitydb.get(handle) if handle and handle != "0" else None
    if entity is None:
        continue
    c = viewport.dxf.center
    print("VIEWPORT %.9f %.9f %.9f %.9f" % (c.x, c.y, viewport.dxf.width, viewport.dxf.height))
    points = list(path.make_path(entity).flattening(0.001))
    print("BOUNDARY " + " ".join("%.9f %.9f" % (p.x, p.y) for p in points))
