#!/usr/bin/python3
"""Writes missing_truetype.dxf: one TEXT in each of three text styles that name TrueType
fonts this system does not have (the end-to-end test of fontconfig's substitutes):

  ARIAL     font file "arial.ttf"                              -> DejaVu Sans
  TIMES     font file "times.ttf"                              -> DejaVu Serif
  ARIALBOLD no font file; face "Arial" and style word 0x2000022 (bit 25: bold) in its ACAD
            extended data                                      -> DejaVu Sans Bold

Run: /usr/bin/python3 make_missing_truetype.py [OUT.dxf]   (needs python3-ezdxf)
"""
import os
import sys

import ezdxf

TEXTS = (("ARIAL", "Sans"), ("TIMES", "Serif"), ("ARIALBOLD", "Bold"))


def main(out):
    doc = ezdxf.new("R2000")
    doc.styles.new("ARIAL", dxfattribs={"font": "arial.ttf"})
    doc.styles.new("TIMES", dxfattribs={"font": "times.ttf"})
    bold = doc.styles.new("ARIALBOLD", dxfattribs={"font": ""})
    bold.set_xdata("ACAD", [(1000, "Arial"), (1071, 0x2000022)])
    msp = doc.modelspace()
    for row, (style, text) in enumerate(TEXTS):
        msp.add_text(text, dxfattribs={"style": style, "height": 10, "insert": (0, -20 * row)})
    doc.saveas(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else
         os.path.join(os.path.dirname(os.path.abspath(__file__)), "missing_truetype.dxf"))
