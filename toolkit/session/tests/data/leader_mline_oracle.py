"""Leaders and multilines for the renderer's oracle test.

    leader_mline_oracle.py write OUT.dxf
    leader_mline_oracle.py read IN.dxf

write: writes a drawing of straight leaders (hook lines on both sides) and multilines (fill, miters, square and round caps, inner arcs, a closed one) to OUT.dxf and
prints what ezdxf draws of them; read: prints what ezdxf draws of the leaders and
multilines of model space of an existing drawing. In world units:

    X x y r          no comparison within r of (x, y) (an arrowhead)
    S x0 y0 x1 y1    a leader's segment
    M x0 y0 x1 y1    a multiline's segment (lines; arcs as chords)
"""
import sys

import ezdxf
from ezdxf.entities.dimstyleoverride import DimStyleOverride
from ezdxf.math import Vec3

ARROW = 0.5  # DIMASZ; the hook point lies this far from the last vertex
SAGITTA = 0.001


def hooked(points, on_x):
    # The hook point as the drawing stores it: the last vertex moved along the x direction.
    last = Vec3(points[-1])
    hook = last + Vec3(ARROW if on_x else -ARROW, 0, 0)
    return points[:-1] + [hook, last]


def add_leaders(msp):
    msp.add_leader([(0, 0), (10, 10), (20, 10)])
    for x, on_x in ((30, 1), (50, 0)):
        points = hooked([(x, 0), (x + 5, 12)], on_x)
        leader = msp.add_leader(points)
        leader.dxf.has_hookline = 1
        leader.dxf.hookline_direction = on_x


def add_style(doc, name, flags, offsets):
    style = doc.mline_styles.new(name)
    style.dxf.flags = flags
    style.dxf.fill_color = 3
    style.elements.elements.clear()
    for i, offset in enumerate(offsets):
        style.elements.append(offset, i + 1)
    return name


def add_mlines(doc, msp):
    filled = add_style(doc, "FILLED", 0x1 | 0x10 | 0x400, (1.0, 0.0, -1.0))
    mitred = add_style(doc, "MITRED", 0x2 | 0x20 | 0x40 | 0x200 | 0x400, (1.5, 0.5, -0.5, -1.5))
    closed = add_style(doc, "CLOSED", 0x2 | 0x10 | 0x100 | 0x40 | 0x400, (0.5, -0.5))
    msp.add_mline([(0, 60), (20, 60), (30, 70)], dxfattribs={"style_name": filled})
    msp.add_mline([(40, 60), (60, 65), (70, 80), (90, 75)], dxfattribs={"style_name": mitred})
    msp.add_mline([(0, 90), (20, 90), (20, 105), (0, 105)], dxfattribs={"style_name": closed}, close=True)


def segments(entity):
    kind = entity.dxftype()
    if kind == "LINE":
        yield entity.dxf.start, entity.dxf.end
    elif kind == "ARC":
        points = list(entity.flattening(SAGITTA))
        yield from zip(points, points[1:])


def print_drawing(msp):
    for entity in msp.query("LEADER MLINE"):
        if entity.dxftype() == "LEADER":
            tip = Vec3(entity.vertices[0])
            style = DimStyleOverride(entity)
            size = style.get("dimasz", ARROW) * (style.get("dimscale", 1) or 1)
            print(f"X {tip.x!r} {tip.y!r} {2 * size!r}")
        kind = "S" if entity.dxftype() == "LEADER" else "M"
        for part in entity.virtual_entities():
            for a, b in segments(part):
                print(f"{kind} {a[0]!r} {a[1]!r} {b[0]!r} {b[1]!r}")


def main(mode, path):
    if mode == "read":
        print_drawing(ezdxf.readfile(path).modelspace())
        return
    doc = ezdxf.new("R2000")
    doc.dimstyles.get("Standard").dxf.dimasz = ARROW
    msp = doc.modelspace()
    add_leaders(msp)
    add_mlines(doc, msp)
    doc.saveas(path)
    print_drawing(msp)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
