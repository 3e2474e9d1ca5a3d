#!/usr/bin/python3
"""Draws the multileaders, tables and meshes of a DXF drawing's model space with ezdxf's
drawing add-on showing their proxy graphics. Prints "R radius", the largest radius of a
circle or arc in those graphics, then one segment per line: "HANDLE x0 y0 x1 y1" in world
coordinates, HANDLE the entity's (lines, flattened paths and the outlines of filled polygons;
texts are left out).

Usage: ezdxf_proxy_segments.py IN.dxf
"""
import sys

import ezdxf
from ezdxf.addons.drawing.config import Configuration, ProxyGraphicPolicy
from ezdxf.addons.drawing.frontend import Frontend
from ezdxf.addons.drawing.properties import RenderContext
from ezdxf.proxygraphic import ProxyGraphic

from ezdxf_segments import SegmentRecorder

KINDS = ("MULTILEADER", "ACAD_TABLE", "MESH")


def main(path):
    ezdxf.options.load_proxy_graphics = True
    doc = ezdxf.readfile(path)
    entities = [e for e in doc.modelspace() if e.dxftype() in KINDS and e.proxy_graphic]
    radii = [0.0]
    for entity in entities:
        for v in ProxyGraphic(entity.proxy_graphic, doc).virtual_entities():
            if v.dxftype() in ("CIRCLE", "ARC"):
                radii.append(v.dxf.radius)
    print("R %r" % max(radii))
    config = Configuration.defaults().with_changes(
        max_flattening_distance=0.001, proxy_graphic_policy=ProxyGraphicPolicy.PREFER)
    backend = SegmentRecorder()
    frontend = Frontend(RenderContext(doc), backend, config=config)
    for entity in entities:
        backend.segments = []
        frontend.draw_entities([entity])
        for start, end in backend.segments:
            print(f"{entity.dxf.handle} {start.x!r} {start.y!r} {end.x!r} {end.y!r}")


if __name__ == "__main__":
    main(sys.argv[1])
