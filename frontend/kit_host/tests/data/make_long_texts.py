#!/usr/bin/python3
"""Writes long_texts.dxf: an R2000 drawing whose TEXT holds 3,000 characters (a line the
toolkit's DXF reader refuses), beside an MTEXT, an attribute and an xrecord text of 3,000
characters each and a short TEXT. The kit's re-save of it is read by the toolkit and by ezdxf.

Run: /usr/bin/python3 make_long_texts.py [OUT.dxf]   (needs python3-ezdxf)
"""
import os
import sys

import ezdxf

LONG = "".join(chr(ord("A") + i % 26) for i in range(3000))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "long_texts.dxf")
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_text(LONG, dxfattribs={"height": 2.5, "insert": (0, 0)})
    msp.add_text("short", dxfattribs={"height": 2.5, "insert": (0, 10)})
    msp.add_mtext(LONG, dxfattribs={"char_height": 2.5, "insert": (0, 20), "width": 200})
    block = doc.blocks.new("TAGGED")
    block.add_attdef("NOTE", (0, 0), dxfattribs={"height": 2.5})
    reference = msp.add_blockref("TAGGED", (0, 40))
    reference.add_attrib("NOTE", LONG, (0, 40), dxfattribs={"height": 2.5})
    xrecord = doc.rootdict.add_xrecord("LONG_TEXTS")
    xrecord.reset([(1, LONG)])
    doc.saveas(out)


if __name__ == "__main__":
    main()
