#!/usr/bin/python3
"""Writes extruded_surface.dxf: an R2010 drawing whose model space holds one EXTRUDEDSURFACE
(the model of a 100-unit cube, no graphics besides) and nothing else: the toolkit leaves it
out, a copy the kit re-saves draws it.

Run: /usr/bin/python3 make_extruded_surface.py [OUT.dxf]   (needs python3-ezdxf)
"""
import os
import sys

import ezdxf
from ezdxf.acis import api as acis
from ezdxf.render import forms


def main(out):
    doc = ezdxf.new("R2010")
    body = acis.body_from_mesh(forms.cube().scale_uniform(100).translate(100, 100, 0))
    surface = doc.modelspace().add_extruded_surface(dxfattribs={"color": 4})
    acis.export_dxf(surface, [body])
    doc.saveas(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "extruded_surface.dxf"))
