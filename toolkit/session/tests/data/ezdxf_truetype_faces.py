"""Writes faces.dxf into the folder given: a TEXT "AB" in each of three TrueType styles, two
naming the file Missing.ttf (in upper and in lower case of the style name, one with a bold
flag) and one naming DejaVuSans.ttf.
"""
import sys

import ezdxf


def main():
    doc = ezdxf.new("R2000")
    doc.styles.new("GONE", dxfattribs={"font": "Missing.ttf"})
    doc.styles.new("GONE_BOLD", dxfattribs={"font": "Missing.ttf"}).set_extended_font_data("", bold=True)
    doc.styles.new("FOUND", dxfattribs={"font": "DejaVuSans.ttf"})
    msp = doc.modelspace()
    for row, style in enumerate(["GONE", "GONE_BOLD", "FOUND"]):
        msp.add_text("AB", dxfattribs={"style": style, "height": 1, "insert": (0, 2 * row)})
    doc.saveas(sys.argv[1] + "/faces.dxf")


if __name__ == "__main__":
    main()
