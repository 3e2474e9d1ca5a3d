"""Writes attribute.dxf into the folder given: a DXF 2018 whose block reference has one
multiline attribute (an ATTRIB embedding a multiline text) of three lines, "AB", "CD" and
"EF", in a TrueType style; the attribute's own text holds the first line alone.
"""
import sys

import ezdxf
from ezdxf.entities import MText


def main():
    doc = ezdxf.new("R2018")
    doc.styles.new("TT", dxfattribs={"font": "DejaVuSans.ttf"})
    doc.blocks.new("B").add_line((0, 0), (10, 0))
    msp = doc.modelspace()
    reference = msp.add_blockref("B", (20, 50))
    attribute = reference.add_attrib("TAG", "AB", (20, 50), dxfattribs={"height": 5, "style": "TT"})
    text = MText.new(dxfattribs={"char_height": 5, "insert": (20, 50), "style": "TT"})
    text.text = "AB\\PCD\\PEF"
    attribute.embed_mtext(text)
    doc.saveas(sys.argv[1] + "/attribute.dxf")


if __name__ == "__main__":
    main()
