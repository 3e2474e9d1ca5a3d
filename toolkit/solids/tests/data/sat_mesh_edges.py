#!/usr/bin/python3
"""Prints the edges of ezdxf's mesh of every 3DSOLID, REGION and BODY of a DXF drawing: one
line per edge of a face loop, "HANDLE x0 y0 z0 x1 y1 z1", each edge once (as an unordered
pair of mesh vertices), with numbers in full precision.

    sat_mesh_edges.py DRAWING.dxf
"""
import sys

import ezdxf
from ezdxf.acis import api as acis


def main(path):
    doc = ezdxf.readfile(path)
    for entity in doc.modelspace().query("3DSOLID REGION BODY"):
        seen = set()
        for body in acis.load_dxf(entity):
            for mesh in acis.mesh_from_body(body):
                for face in mesh.faces:
                    for i, first in enumerate(face):
                        a = tuple(mesh.vertices[first])
                        b = tuple(mesh.vertices[face[(i + 1) % len(face)]])
                        key = frozenset((a, b))
                        if a == b or key in seen:
                            continue
                        seen.add(key)
                        print(entity.dxf.handle, *(repr(v) for v in a + b))


if __name__ == "__main__":
    main(sys.argv[1])
