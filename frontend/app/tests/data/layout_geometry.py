#!/usr/bin/python3
"""Prints what ezdxf's drawing add-on draws of a drawing's model space, in world coordinates,
each record tagged with the DXF type of the top-level entity it belongs to (the parts of an
INSERT, a DIMENSION or a MULTILEADER count for that entity; a POLYLINE that is a polyface
mesh is a POLYFACE, one that is a polygon mesh a POLYMESH).

Run: /usr/bin/python3 layout_geometry.py IN.dxf   (needs python3-ezdxf)

Output, one record per line:
  extents X0 Y0 X1 Y1              the header's EXTMIN / EXTMAX (x and y)
  entity KIND                      a kind of entity in model space, drawn by ezdxf or not
  dot KIND X Y X Y                 a dot the converter draws and ezdxf does not
  seg KIND X0 Y0 X1 Y1             a stroke (a point is a stroke of length 0)
  fill KIND X0 Y0 X1 Y1 ...        the outline of a filled area
  text KIND X0 Y0 X1 Y1 X2 Y2 X3 Y3
                                   a generous box around a line of text (bottom left, bottom
                                   right, top right, top left): ezdxf's glyphs are not
                                   recorded, fonts differ between renderers
Exits with 3 when ezdxf is missing.

The recorder is the one of the toolkit's ezdxf acceptance test (ezdxf_segments.py), which
also brings the point figures to this converter's size.
"""
import os
import sys

try:
    import ezdxf
    from ezdxf.addons.drawing.config import Configuration
    from ezdxf.addons.drawing.frontend import Frontend
    from ezdxf.addons.drawing.properties import RenderContext
    from ezdxf.acis import api as acis
    from ezdxf.math import Vec3
except ImportError:
    sys.exit(3)

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "hctdraw", "tests",
                                "data"))
from ezdxf_segments import SegmentRecorder  # noqa: E402

# A text box reaches this far around the cap height (below for descenders, above for accents)
# and is this wide per character, in cap heights: more than any font here needs.
TEXT_BELOW, TEXT_ABOVE, TEXT_ADVANCE = 0.5, 1.5, 1.2


def kind_of(entity):
    if entity.dxftype() == "POLYLINE" and entity.is_poly_face_mesh:
        return "POLYFACE"
    if entity.dxftype() == "POLYLINE" and entity.is_polygon_mesh:
        return "POLYMESH"
    return entity.dxftype()


class KindRecorder(SegmentRecorder):
    def __init__(self):
        super().__init__()
        self.records = []

    def kind(self):
        return kind_of(self.entity_stack[0][0]) if self.entity_stack else "?"

    def draw_point(self, pos, properties):
        self.add_seg(pos, pos)

    def draw_line(self, start, end, properties):
        before = len(self.segments)
        super().draw_line(start, end, properties)
        for a, b in self.segments[before:]:
            self.add_seg(a, b)

    def add_seg(self, a, b):
        self.records.append(f"seg {self.kind()} {a.x!r} {a.y!r} {b.x!r} {b.y!r}")

    def draw_filled_polygon(self, points, properties):
        ring = " ".join(f"{p.x!r} {p.y!r}" for p in points)
        self.records.append(f"fill {self.kind()} {ring}")

    def draw_text(self, text, transform, properties, cap_height):
        width = max(len(text), 1) * cap_height * TEXT_ADVANCE
        corners = [(0, -TEXT_BELOW * cap_height), (width, -TEXT_BELOW * cap_height),
                   (width, TEXT_ABOVE * cap_height), (0, TEXT_ABOVE * cap_height)]
        placed = [transform.transform(Vec3(x, y, 0)) for x, y in corners]
        self.records.append(f"text {self.kind()} " + " ".join(f"{p.x!r} {p.y!r}" for p in placed))

    def get_text_line_width(self, text, cap_height, font=None):
        return len(text) * cap_height * 0.9


def main(path):
    doc = ezdxf.readfile(path)
    lo, hi = doc.header.get("$EXTMIN"), doc.header.get("$EXTMAX")
    recorder = KindRecorder()
    # Curves flattened to a two-thousandth of the drawing's size: well below a pixel.
    size = max(hi[0] - lo[0], hi[1] - lo[1])
    config = Configuration.defaults().with_changes(
        max_flattening_distance=size / 2000.0 if 0 < size < 1e19 else 0.01,
        pdmode=doc.header.get("$PDMODE", 0),
        pdsize=doc.header.get("$PDSIZE", 0.0))
    Frontend(RenderContext(doc), recorder, config=config).draw_layout(doc.modelspace(),
                                                                      finalize=True)
    print(f"extents {lo[0]!r} {lo[1]!r} {hi[0]!r} {hi[1]!r}")
    for kind in sorted({kind_of(e) for e in doc.modelspace()}):
        print(f"entity {kind}")
    # The converter marks a dimension's definition points (layer DEFPOINTS) with a dot.
    for dimension in doc.modelspace().query("DIMENSION"):
        for e in dimension.virtual_entities():
            if e.dxftype() == "POINT" and e.dxf.layer.upper() == "DEFPOINTS":
                p = e.dxf.location
                print(f"dot DIMENSION {p.x!r} {p.y!r} {p.x!r} {p.y!r}")
    # The converter draws an image as its outline (the picture's frame or its shown clip
    # boundary); ezdxf would draw the picture, whose file is not there.
    for image in doc.modelspace().query("IMAGE"):
        path = image.boundary_path_wcs()
        for a, b in zip(path, path[1:]):
            print(f"seg IMAGE {a.x!r} {a.y!r} {b.x!r} {b.y!r}")
    # ezdxf draws no tolerance frame: its first row's left border and the starts of its top
    # and bottom lines, where every frame has them (a field's text is at least its gap clear
    # of the borders), for a tolerance placed along the x axis.
    for tolerance in doc.modelspace().query("TOLERANCE"):
        style = doc.dimstyles.get(tolerance.dxf.dimstyle)
        # A style that stores no value has the drawing defaults' (ezdxf assumes metric ones).
        scale = style.dxf.get("dimscale", 1.0) or 1.0
        h = style.dxf.get("dimtxt", 0.18) * scale
        stub = 2 * style.dxf.get("dimgap", 0.09) * scale
        x, y = tolerance.dxf.insert.x, tolerance.dxf.insert.y
        for a, b in (((x, y + h), (x, y - h)), ((x, y + h), (x + stub, y + h)),
                     ((x, y - h), (x + stub, y - h))):
            print(f"seg TOLERANCE {a[0]!r} {a[1]!r} {b[0]!r} {b[1]!r}")
    # ezdxf's drawing leaves solids, regions and bodies out: the edges of the face loops of
    # its mesh of each, seen from above (edges seen end-on are left out).
    for solid in doc.modelspace().query("3DSOLID REGION BODY"):
        for a, b in solid_edges(solid):
            if abs(a.x - b.x) + abs(a.y - b.y) > 1e-9:
                print(f"seg {solid.dxftype()} {a.x!r} {a.y!r} {b.x!r} {b.y!r}")
    print("\n".join(recorder.records))


def solid_edges(entity):
    """The edges of ezdxf's mesh of the entity's bodies; none when it cannot read them."""
    try:
        bodies = acis.load_dxf(entity)
    except Exception:  # a SAT or SAB version ezdxf does not read
        return []
    edges = []
    for body in bodies:
        for mesh in acis.mesh_from_body(body):
            for face in mesh.faces:
                for i, first in enumerate(face):
                    edges.append((Vec3(mesh.vertices[first]), Vec3(mesh.vertices[face[(i + 1) % len(face)]])))
    return edges


if __name__ == "__main__":
    main(sys.argv[1])
