#!/usr/bin/python3
"""Writes text_transforms.dxf: one TEXT for each row of a table of TrueType styles, heights,
rotations, slants, width factors and mirroring, each holding letters, a digit, an accented
letter and a Chinese character that DejaVu lacks (drawn from a fallback font). The glyph cache
test draws it with cached glyphs and with glyphs read afresh.

  SANS   font file "DejaVuSans.ttf"
  SERIF  font file "DejaVuSerif-Bold.ttf", 15 degrees oblique
  MONO   font file "DejaVuSansMono.ttf", width factor 0.7

Run: /usr/bin/python3 make_text_transforms.py [OUT.dxf]   (needs python3-ezdxf)
"""
import os
import sys

import ezdxf

# style, height, rotation, oblique, text generation flags (2 backward, 4 upside down)
ROWS = (
    ("SANS", 2.5, 0, 0, 0),
    ("SANS", 10, 30, 0, 0),
    ("SERIF", 5, 0, 0, 0),
    ("SERIF", 5, 270, -20, 0),
    ("MONO", 4, 0, 0, 2),
    ("SANS", 6, 45, 10, 4),
    ("MONO", 3, 180, 0, 6),
)
TEXT = "Ag@9\u00e9\u4e2dgA"


def main(out):
    doc = ezdxf.new("R2000")
    doc.styles.new("SANS", dxfattribs={"font": "DejaVuSans.ttf"})
    doc.styles.new("SERIF", dxfattribs={"font": "DejaVuSerif-Bold.ttf", "oblique": 15})
    doc.styles.new("MONO", dxfattribs={"font": "DejaVuSansMono.ttf", "width": 0.7})
    msp = doc.modelspace()
    for row, (style, height, rotation, oblique, flags) in enumerate(ROWS):
        msp.add_text(TEXT, dxfattribs={"style": style, "height": height, "rotation": rotation,
                                       "oblique": oblique, "text_generation_flag": flags,
                                       "insert": (20 * (row % 3), -25 * (row // 3))})
    doc.saveas(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else
         os.path.join(os.path.dirname(os.path.abspath(__file__)), "text_transforms.dxf"))
