#!/usr/bin/python3
"""Writes the MText control-code drawings of the end-to-end text tests.

mtext_carets.dxf: multi-line texts whose control characters the file writes in caret form,
as CAD programs write them in ASCII DXF: "^J" a line feed (a new line), "^I" a tab, "^ " a
caret. ezdxf reads them as the characters they stand for, so its boxes hold the lines.

mtext_columns.dxf: a multi-line text in two static columns as 2007 and later releases write
it in DXF: the first column's text ends in the column break "\\N", the second column is a text
of its own beside it.

mtext_vertical_code.dxf and mtext_vertical_style.dxf: one multi-line text of eight letters
each, drawn top to bottom: by its drawing direction (3), or by its text style's vertical flag.

Run: /usr/bin/python3 make_mtext_codes.py FOLDER   (needs python3-ezdxf)
"""
import os
import sys

import ezdxf

CARET = "@CARET@"  # written as "^" once ezdxf has saved the drawing

# text (CARET standing for "^"), insertion point, height
CARET_TEXTS = (
    ("FIRST LINE" + CARET + "JSECOND LINE" + CARET + "JTHIRD", (0, 60), 5),
    ("TAB" + CARET + "ISTOP", (0, 20), 5),
    ("A " + CARET + " B", (60, 20), 5),
)


def carets(folder):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for text, insert, height in CARET_TEXTS:
        msp.add_mtext(text, dxfattribs={"insert": insert, "char_height": height, "width": 200})
    path = os.path.join(folder, "mtext_carets.dxf")
    doc.saveas(path)
    with open(path) as f:
        written = f.read()
    with open(path, "w") as f:
        f.write(written.replace(CARET, "^"))


def columns(folder):
    doc = ezdxf.new("R2007")
    doc.modelspace().add_mtext_static_columns(
        ["FIRST COLUMN", "SECOND COLUMN"], width=60, gutter_width=5, height=20,
        dxfattribs={"insert": (0, 0), "char_height": 5})
    doc.saveas(os.path.join(folder, "mtext_columns.dxf"))


def vertical(folder, by_style):
    doc = ezdxf.new("R2000")
    attributes = {"insert": (0, 0), "char_height": 5}
    if by_style:
        doc.styles.new("UPRIGHT", dxfattribs={"font": "txt", "flags": 4})
        attributes["style"] = "UPRIGHT"
    else:
        attributes["flow_direction"] = 3
    doc.modelspace().add_mtext("ABCDEFGH", dxfattribs=attributes)
    doc.saveas(os.path.join(folder, "mtext_vertical_%s.dxf" % ("style" if by_style else "code")))


def main(folder):
    os.makedirs(folder, exist_ok=True)
    carets(folder)
    columns(folder)
    vertical(folder, False)
    vertical(folder, True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_mtext_codes.py FOLDER")
    main(sys.argv[1])
