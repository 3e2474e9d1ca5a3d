#!/usr/bin/python3
"""Writes vertical-text.dxf: the text "ABC" 10 high at the origin in a style with the vertical
flag (text style flags 4) and the font file vtxt.shx, a shape font that draws vertical text
(the test that reads the drawing compiles it beside the copy it draws)."""
import sys

import ezdxf


def main(path):
    doc = ezdxf.new("R2000")
    style = doc.styles.new("VERTICAL", dxfattribs={"font": "vtxt.shx", "height": 0.0})
    style.dxf.flags = 4
    doc.modelspace().add_text("ABC", dxfattribs={"style": "VERTICAL", "height": 10.0,
                                                 "insert": (0.0, 0.0)})
    doc.saveas(path)


if __name__ == "__main__":
    main(sys.argv[1])
