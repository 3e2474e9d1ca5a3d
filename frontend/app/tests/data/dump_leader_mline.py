#!/usr/bin/python3
"""Prints what ezdxf draws of the leaders and multilines of a DWG drawing's model space, read
from the drawing's text dump (hctdump FILE > DUMP): ezdxf reads no DWG, so the entities are
built again in an ezdxf drawing from their dumped points and styles, and ezdxf draws them.

Run: /usr/bin/python3 dump_leader_mline.py DUMP [OUT.dxf]   (needs python3-ezdxf)

With OUT.dxf the rebuilt entities are also written there, alone in model space, with
ezdxf's box around them as the drawing's extents (and as the extents printed).

Output, one record per line, in world units:
  extents X0 Y0 X1 Y1     the header's EXTMIN / EXTMAX, or ezdxf's box around the rebuilt
                          entities when the header holds no extents or OUT.dxf is given
  seg KIND X0 Y0 X1 Y1    a stroke of a LEADER or MLINE (curves as chords)
  skip ARROW X Y R        no comparison within R of (X, Y): an arrowhead
Exits with 3 when ezdxf is missing.
"""
import sys

try:
    import ezdxf
    from ezdxf import bbox
    from ezdxf.math import Vec3
except ImportError:
    sys.exit(3)

SAGITTA = 0.001


def records(path):
    """The header's variables, and (kind, [(code, value)]) per entity of model space and
    per object."""
    header, current, out, in_model = {}, None, [], False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("BLOCK "):
                in_model = line.strip().upper() == 'BLOCK "*MODEL_SPACE"'
            if line.startswith("$"):
                name, _, rest = line.split(" ", 2)
                header[name] = rest.split()
            elif line.startswith("OBJECT ") or (line.startswith("ENTITY ") and in_model):
                current = (line.split()[1], [])
                out.append(current)
            elif line.startswith(" ") and current is not None:
                code, _, value = line.strip().partition(" ")
                current[1].append((int(code), value))
            else:
                current = None
    return header, out


def point(value):
    return Vec3(*(float(v) for v in value.split()[:3]))


def values(tags, code):
    return [v for c, v in tags if c == code]


def first(tags, code, default):
    found = values(tags, code)
    return found[0] if found else default


def add_styles(doc, objects):
    for kind, tags in objects:
        if kind != "MLINESTYLE":
            continue
        name = first(tags, 2, "").strip('"')
        style = doc.mline_styles.get(name) or doc.mline_styles.new(name)
        style.dxf.flags = int(first(tags, 70, "0"))
        style.elements.elements.clear()
        for offset in values(tags, 49):
            style.elements.append(float(offset), 256)


def dimasz(tags):
    """The arrow size of the entity's DSTYLE override (group 41), if it has one."""
    pairs = [v for c, v in tags if c in (1070, 1040)]
    for key, value in zip(pairs, pairs[1:]):
        if key == "41":
            return float(value)
    return None


def rebuild(entities):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    add_styles(doc, entities)
    skips = []
    for kind, tags in entities:
        if kind not in ("LEADER", "MLINE"):
            continue
        if kind == "LEADER":
            vertices = [point(v) for v in values(tags, 10)]
            leader = msp.add_leader(vertices)
            # A spline path needs four points; fewer are drawn straight.
            leader.dxf.path_type = int(first(tags, 72, "0")) if len(vertices) >= 4 else 0
            leader.dxf.has_arrowhead = int(first(tags, 71, "1"))
            size = dimasz(tags) or doc.header.get("$DIMASZ", 0.18)
            leader.set_xdata("ACAD", [(1000, "DSTYLE"), (1002, "{"), (1070, 41), (1040, size),
                                      (1002, "}")])
            skips.append((vertices[0], 2 * size))
        else:
            vertices = [point(v) for v in values(tags, 11)]
            flags = int(first(tags, 71, "0"))
            msp.add_mline(vertices, close=bool(flags & 2), dxfattribs={
                "style_name": first(tags, 2, '"STANDARD"').strip('"'),
                "scale_factor": float(first(tags, 40, "1")),
                "justification": int(first(tags, 70, "0"))})
    return doc, skips


def segments(entity):
    kind = entity.dxftype()
    if kind == "LINE":
        yield entity.dxf.start, entity.dxf.end
    elif kind in ("ARC", "SPLINE"):
        points = list(entity.flattening(SAGITTA))
        yield from zip(points, points[1:])


def main(path, out=None):
    header, entities = records(path)
    doc, skips = rebuild(entities)
    msp = doc.modelspace()
    lo = [float(v) for v in header.get("$EXTMIN", ["1e20"] * 3)[:2]]
    hi = [float(v) for v in header.get("$EXTMAX", ["-1e20"] * 3)[:2]]
    if lo[0] > hi[0] or out:
        box = bbox.extents(msp)
        lo, hi = [box.extmin.x, box.extmin.y], [box.extmax.x, box.extmax.y]
        doc.header["$EXTMIN"], doc.header["$EXTMAX"] = box.extmin, box.extmax
    if out:
        doc.saveas(out)
    print(f"extents {lo[0]!r} {lo[1]!r} {hi[0]!r} {hi[1]!r}")
    for tip, r in skips:
        print(f"skip ARROW {tip.x!r} {tip.y!r} {r!r}")
    for entity in msp.query("LEADER MLINE"):
        for part in entity.virtual_entities():
            for a, b in segments(part):
                print(f"seg {entity.dxftype()} {a[0]!r} {a[1]!r} {b[0]!r} {b[1]!r}")


if __name__ == "__main__":
    main(*sys.argv[1:3])
