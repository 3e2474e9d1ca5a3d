"""Writes small drawings that ask for far more drawing work than they hold, into the folder
given:

- minsert.dxf: one multiple insert of 30,000 by 30,000 cells of a block of two lines and a
  circle, one unit apart;
- hatch_layouts.dxf: a model space of 40 hatches of a fine dashed pattern over one 10 x 10
  square frame (each within the bound of one hatch, together far past the drawing's), and
  ten paper layouts whose viewports each view all of it;
- doubling.dxf: blocks that double 30 levels deep, each level two references of the next at
  the same size one unit apart, the last a line: 2^30 lines.
"""
import os
import sys

import ezdxf


def minsert(path):
    doc = ezdxf.new("R2000")
    block = doc.blocks.new("CELL")
    block.add_line((0, 0), (0.8, 0))
    block.add_line((0, 0), (0, 0.8))
    block.add_circle((0.4, 0.4), 0.3)
    msp = doc.modelspace()
    ref = msp.add_blockref("CELL", (0, 0))
    ref.grid(size=(30000, 30000), spacing=(1.0, 1.0))
    doc.header["$EXTMIN"] = (0, 0, 0)
    doc.header["$EXTMAX"] = (30000, 30000, 0)
    doc.saveas(path)


def hatch_layouts(path):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    outer = [(0, 0), (10, 0), (10, 10), (0, 10)]
    island = [(0.01, 0.01), (9.99, 0.01), (9.99, 9.99), (0.01, 9.99)]
    for _ in range(40):
        hatch = msp.add_hatch()
        hatch.set_pattern_fill("FINE", definition=[[0.0, (0.0, 0.0), (0.0, 0.002), [0.01, -0.01]]])
        hatch.paths.add_polyline_path(outer, is_closed=True, flags=1)
        hatch.paths.add_polyline_path(island, is_closed=True, flags=0)
    doc.header["$EXTMIN"] = (0, 0, 0)
    doc.header["$EXTMAX"] = (10, 10, 0)
    given = [name for name in doc.layouts.names_in_taborder() if name != "Model"]
    for k in range(10):
        layout = doc.layouts.new("VIEW%d" % (k + 1))
        layout.add_viewport(center=(5, 5), size=(10, 10), view_center_point=(5, 5), view_height=10)
    for name in given:
        doc.layouts.delete(name)
    doc.saveas(path)


def doubling(path):
    doc = ezdxf.new("R2000")
    levels = 30
    for k in range(levels, -1, -1):
        block = doc.blocks.new("LEVEL%d" % k)
        if k == levels:
            block.add_line((0, 0), (1, 0))
        else:
            block.add_blockref("LEVEL%d" % (k + 1), (0, 0))
            block.add_blockref("LEVEL%d" % (k + 1), (0, 1))
    doc.modelspace().add_blockref("LEVEL0", (0, 0))
    doc.header["$EXTMIN"] = (0, 0, 0)
    doc.header["$EXTMAX"] = (1, 1, 0)
    doc.saveas(path)


def main():
    folder = sys.argv[1]
    minsert(os.path.join(folder, "minsert.dxf"))
    hatch_layouts(os.path.join(folder, "hatch_layouts.dxf"))
    doubling(os.path.join(folder, "doubling.dxf"))


main()
