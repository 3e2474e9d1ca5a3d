"""Writes drawings of hatches whose one pattern line has no spacing, each a 1 x 1 square, to
the path given; the toolkit leaves that line out of each and warns of each hatch.

Arguments: the output path, the kind and the number of hatches:
  distinct N    N hatches in model space;
  block N       a block of one such hatch inserted N times in model space, and 3 more hatches;
  font N        N hatches and a TEXT whose style names a font no search finds;
  layouts N     two paper layouts of N hatches each, each with a viewport.
"""
import sys

import ezdxf


def unspaced_hatch(layout, x, y):
    hatch = layout.add_hatch(color=1)
    hatch.paths.add_polyline_path([(x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1)], is_closed=True)
    hatch.set_pattern_fill("UNSPACED", definition=[[45, (0, 0), (0, 0), []]], scale=1)


def hatches(layout, count, x0=0):
    for i in range(count):
        unspaced_hatch(layout, x0 + (i % 50) * 2, (i // 50) * 2)


def main():
    path, kind, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    if kind == "distinct":
        hatches(msp, count)
    elif kind == "block":
        block = doc.blocks.new("UNSPACED")
        unspaced_hatch(block, 0, 0)
        for i in range(count):
            msp.add_blockref("UNSPACED", (i * 2, 0))
        hatches(msp, 3, 0)
    elif kind == "font":
        hatches(msp, count)
        doc.styles.new("NOFONT", dxfattribs={"font": "nosuchfont.shx"})
        msp.add_text("hello", dxfattribs={"style": "NOFONT", "insert": (0, -5), "height": 1})
    elif kind == "layouts":
        for k, name in enumerate(("L1", "L2")):
            layout = doc.layouts.new(name)
            layout.add_viewport(center=(150, 100), size=(50, 50), view_center_point=(0, 0), view_height=10)
            hatches(layout, count, 1000 * k)
    doc.saveas(path)


main()
