"""Writes the external-reference drawings of the xref tests into FOLDER and prints, for
root.dxf, where ezdxf places the child's lines: "LINE colour x0 y0 x1 y1" in root world
coordinates (the INSERT's matrix applied to the child's points less its INSBASE).

Drawings: child.dxf (INSBASE 5,5; a line on its layer WALL, one on layer 0 BYLAYER, and an
overlay of over.dxf); over.dxf; root.dxf and root_plain.dxf (VISRETAIN on and off; layers
WALL, CHILD|WALL and XREFS of their own, the child inserted rotated and scaled on XREFS, the
overlay at level 0, a reference to a missing file); root_noplot.dxf (root_plain.dxf with
XREFS set not to plot); many.dxf (the child 100 times); a.dxf and
b.dxf referring to each other, top.dxf referring to a.dxf; DATA.dxf referring to "A.dxf"
by a name relative to FOLDER/names, A.dxf beside it (both in names/); long_host.dxf holding a
TEXT of 2,048 letters and long_child.dxf (holding one of 2,049 letters and a short one)
inserted twice."""
import math
import os
import sys

import ezdxf
from ezdxf.math import Vec3

XREF, OVERLAY = 4, 8
folder = sys.argv[1]


def path(name):
    return os.path.join(folder, name)


def reference(doc, block, file_name, overlay=False):
    flags = XREF | (OVERLAY if overlay else 0)
    doc.add_xref_def(file_name, block, flags=flags)


def write_child():
    doc = ezdxf.new("R2000")
    doc.header["$INSBASE"] = (5, 5, 0)
    doc.layers.add("WALL", color=1)
    msp = doc.modelspace()
    msp.add_line((5, 5), (15, 5), dxfattribs={"layer": "WALL", "color": 256})
    msp.add_line((5, 5), (5, 15), dxfattribs={"layer": "0", "color": 256})
    reference(doc, "OVER", path("over.dxf"), overlay=True)
    msp.add_blockref("OVER", (0, 0))
    doc.saveas(path("child.dxf"))
    return doc


def write_simple(name, colour, refs=()):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0), dxfattribs={"color": colour})
    for block, file_name, overlay in refs:
        reference(doc, block, file_name, overlay)
        msp.add_blockref(block, (0, 0))
    doc.saveas(path(name))


def write_root(name, visretain, child, xrefs_plot=1):
    doc = ezdxf.new("R2000")
    doc.header["$VISRETAIN"] = visretain
    doc.layers.add("WALL", color=3)
    doc.layers.add("CHILD|WALL", color=5)
    doc.layers.add("XREFS", color=4).dxf.plot = xrefs_plot
    reference(doc, "CHILD", path("child.dxf"))
    reference(doc, "OVER", path("over.dxf"), overlay=True)
    reference(doc, "GONE", path("missing.dxf"))
    msp = doc.modelspace()
    insert = msp.add_blockref("CHILD", (100, 50), dxfattribs={
        "layer": "XREFS", "xscale": 2, "yscale": 2, "rotation": 30})
    msp.add_blockref("OVER", (300, 300))
    msp.add_blockref("GONE", (0, 0))
    msp.add_line((0, 0), (400, 400), dxfattribs={"color": 2})
    doc.saveas(path(name))
    if visretain:
        m = insert.matrix44()
        base = Vec3(child.header["$INSBASE"])
        for line in child.modelspace().query("LINE"):
            a = m.transform(Vec3(line.dxf.start) - base)
            b = m.transform(Vec3(line.dxf.end) - base)
            print("LINE %s %.9f %.9f %.9f %.9f" % (line.dxf.layer, a.x, a.y, b.x, b.y))


def write_long_texts():
    child = ezdxf.new("R2000")
    child.modelspace().add_text("c" * 2049, dxfattribs={"height": 1})
    child.modelspace().add_text("short", dxfattribs={"height": 1, "insert": (0, 5)})
    child.saveas(path("long_child.dxf"))
    doc = ezdxf.new("R2000")
    reference(doc, "LONG", path("long_child.dxf"))
    msp = doc.modelspace()
    msp.add_text("h" * 2048, dxfattribs={"height": 1, "insert": (0, 20)})
    msp.add_blockref("LONG", (0, 0))
    msp.add_blockref("LONG", (50, 0))
    doc.saveas(path("long_host.dxf"))


def write_many():
    doc = ezdxf.new("R2000")
    reference(doc, "CHILD", path("child.dxf"))
    msp = doc.modelspace()
    for k in range(100):
        msp.add_blockref("CHILD", (k * 20, 0))
    doc.saveas(path("many.dxf"))


child = write_child()
write_simple("over.dxf", 6)
write_root("root.dxf", 1, child)
write_root("root_plain.dxf", 0, child)
write_root("root_noplot.dxf", 0, child, xrefs_plot=0)
write_many()
write_long_texts()
write_simple("a.dxf", 1, [("B", path("b.dxf"), False)])
write_simple("b.dxf", 2, [("A", path("a.dxf"), False)])
write_simple("top.dxf", 3, [("A", path("a.dxf"), False)])
os.makedirs(path("names"), exist_ok=True)
write_simple("names/A.dxf", 4)
write_simple("names/DATA.dxf", 5, [("A", "A.dxf", False)])
