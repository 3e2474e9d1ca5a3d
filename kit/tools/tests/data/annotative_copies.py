#!/usr/bin/python3
"""The annotative copies of a DXF file as ezdxf reads them: per model-space INSERT carrying
"AcadAnnotativeDecomposition" data, in file order, a line "INSERT handle" and then one line per
entity of its block, sorted: its type, its layer, and for a multiline text its height, for a
dimension or frame its DIMSCALE override, for a multiline text or frame its place, for a leader
its last vertex. Then each layer carrying the same data: "LAYER name".
Exits 3 when ezdxf is missing."""
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(3)

MARKER = "AcadAnnotativeDecomposition"


def dimscale(entity):
    """The DIMSCALE (group 40) of the entity's "DSTYLE" override list, or None."""
    if not entity.has_xdata("ACAD"):
        return None
    tags = list(entity.get_xdata("ACAD"))
    for at, tag in enumerate(tags[:-1]):
        if tag.code == 1070 and tag.value == 40 and tags[at + 1].code == 1040:
            return tags[at + 1].value
    return None


def describe(entity):
    line = "%s on %s" % (entity.dxftype(), entity.dxf.layer)
    if entity.dxftype() == "MTEXT":
        line += " height %g" % entity.dxf.char_height
    if entity.dxftype() in ("DIMENSION", "TOLERANCE"):
        scale = dimscale(entity)
        line += " dimscale %s" % ("none" if scale is None else "%g" % scale)
    if entity.dxftype() in ("MTEXT", "TOLERANCE"):
        line += " at %g,%g" % (entity.dxf.insert.x, entity.dxf.insert.y)
    if entity.dxftype() == "LEADER":
        last = entity.vertices[-1]
        line += " to %g,%g" % (last[0], last[1])
    return line


def main(path):
    doc = ezdxf.readfile(path)
    for insert in doc.modelspace().query("INSERT"):
        if not insert.has_xdata(MARKER):
            continue
        print("INSERT", insert.dxf.handle)
        for line in sorted(describe(entity) for entity in doc.blocks.get(insert.dxf.name)):
            print(" ", line)
    for layer in doc.layers:
        if layer.has_xdata(MARKER):
            print("LAYER", layer.dxf.name)


if __name__ == "__main__":
    main(sys.argv[1])
