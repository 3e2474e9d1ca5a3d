#!/usr/bin/python3
"""Writes truetype_text.dxf: single-line texts in DejaVu Sans (Debian's fonts-dejavu-core)
inside a frame of lines, for the end-to-end text tests.

Two text styles name the font file "DejaVuSans.ttf": "DEJAVU" by file name alone (the
converter looks the face up in the system font list) and "DEJAVUFACE" with the face name
"DejaVu Sans" and style word 0 in its ACAD extended data, as CAD programs write them.
EXTMIN / EXTMAX stay undefined, so the page zooms to what is drawn: the frame.

Run: /usr/bin/python3 make_truetype_text.py [OUT.dxf]   (needs python3-ezdxf)
"""
import sys

import ezdxf
from ezdxf.enums import TextEntityAlignment

FRAME = ((0, 0), (200, 100))

# text, style, insertion or alignment point, height, rotation, width factor, alignment
TEXTS = (
    ("Mireval", "DEJAVU", (10, 70), 10, 0, 1.0, TextEntityAlignment.LEFT),
    ("HIH", "DEJAVUFACE", (10, 20), 20, 0, 1.0, TextEntityAlignment.LEFT),
    ("Center", "DEJAVU", (150, 80), 6, 0, 1.0, TextEntityAlignment.MIDDLE_CENTER),
    ("Wide", "DEJAVU", (110, 20), 6, 0, 1.5, TextEntityAlignment.LEFT),
    ("Up", "DEJAVUFACE", (190, 15), 8, 90, 1.0, TextEntityAlignment.LEFT),
)


def main(out):
    doc = ezdxf.new("R2000")
    doc.styles.new("DEJAVU", dxfattribs={"font": "DejaVuSans.ttf"})
    face = doc.styles.new("DEJAVUFACE", dxfattribs={"font": "DejaVuSans.ttf"})
    face.set_xdata("ACAD", [(1000, "DejaVu Sans"), (1071, 0)])
    msp = doc.modelspace()
    (x0, y0), (x1, y1) = FRAME
    corners = ((x0, y0), (x1, y0), (x1, y1), (x0, y1))
    for i, corner in enumerate(corners):
        msp.add_line(corner, corners[(i + 1) % 4])
    for text, style, point, height, rotation, width, align in TEXTS:
        entity = msp.add_text(text, dxfattribs={
            "style": style, "height": height, "rotation": rotation, "width": width})
        entity.set_placement(point, align=align)
    doc.saveas(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "truetype_text.dxf")
