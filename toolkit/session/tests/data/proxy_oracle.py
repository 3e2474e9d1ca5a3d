"""Prints what ezdxf makes of the proxy graphics of a drawing's multileaders, tables and
meshes, one item a line: "S x0 y0 z0 x1 y1 z1" per straight segment (3D polylines, the
boundary paths of hatches and the rings of polyface faces, closed ones with their closing
segment), "C x y z r" per circle, "T x y z height text" per text. Points are left out."""
import sys

import ezdxf
from ezdxf.proxygraphic import ProxyGraphic

KINDS = ("MULTILEADER", "ACAD_TABLE", "MESH")


def segments(points, closed):
    pts = [tuple(p) for p in points]
    if closed and len(pts) > 2:
        pts.append(pts[0])
    for a, b in zip(pts, pts[1:]):
        print("S %.17g %.17g %.17g %.17g %.17g %.17g" % (a + b))


def main(path):
    doc = ezdxf.readfile(path)
    for layout in doc.layouts:
        for entity in layout:
            data = getattr(entity, "proxy_graphic", None)
            if not data or entity.dxftype() not in KINDS:
                continue
            for v in ProxyGraphic(data, doc).virtual_entities():
                kind = v.dxftype()
                if kind == "POLYLINE" and v.get_mode() == "AcDb3dPolyline":
                    segments([x.dxf.location for x in v.vertices], v.is_closed)
                elif kind == "POLYLINE" and v.is_poly_face_mesh:
                    for face in v.faces():
                        segments([x.dxf.location for x in face if x.is_poly_face_mesh_vertex], True)
                elif kind == "HATCH":
                    for p in v.paths:
                        segments([(x[0], x[1], v.dxf.elevation.z) for x in p.vertices], True)
                elif kind == "CIRCLE":
                    c = v.dxf.center
                    print("C %.17g %.17g %.17g %.17g" % (c.x, c.y, c.z, v.dxf.radius))
                elif kind == "TEXT":
                    i = v.dxf.insert
                    print("T %.17g %.17g %.17g %.17g %s" % (i.x, i.y, i.z, v.dxf.height, v.dxf.text))


main(sys.argv[1])
