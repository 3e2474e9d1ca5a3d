#!/usr/bin/python3
"""Writes a drawing for measuring the converter's measuring pass on MTexts of model space seen
through viewports, with Debian's python3-ezdxf: a dozen MTexts of two lines (in a TrueType
style and in the shape font of Standard, some coloured, stacked or underlined, some on a layer
of their own) and a line, and one paper layout ("Layout1", the active one) with three
viewports on the model: scaled alike, closer, and farther and turned, the last with the
MTexts' own layer frozen. The paper layout's extents are left undefined, so that the converter
measures them.

Usage: /usr/bin/python3 scripts/make_viewport_mtexts.py OUT.dxf   (the file is not committed:
make it where it is measured).
"""

import sys

import ezdxf


def model_space(doc):
    doc.styles.new("TTF", dxfattribs={"font": "DejaVuSans.ttf"})
    doc.layers.add("NOTES", color=5)
    msp = doc.modelspace()
    for i in range(12):
        text = "Model text %d\\Pwith a second line" % i
        if i % 3 == 1:
            text = "{\\C1;Stacked} \\S1/2; text %d\\P\\Lunderlined\\l" % i
        attribs = {"style": "TTF" if i % 2 else "Standard", "char_height": 2.5, "insert": (10 + 5 * i, 10 + 7 * i)}
        if i % 4 == 3:
            attribs["layer"] = "NOTES"
        msp.add_mtext(text, dxfattribs=attribs)
    msp.add_line((0, 0), (100, 100))


def paper_space(doc):
    psp = doc.layout("Layout1")
    psp.add_viewport(center=(60, 60), size=(100, 100), view_center_point=(40, 50), view_height=120)
    psp.add_viewport(center=(200, 60), size=(80, 80), view_center_point=(40, 50), view_height=60)
    turned = psp.add_viewport(center=(130, 180), size=(60, 60), view_center_point=(30, 30), view_height=200)
    turned.dxf.view_twist_angle = 30
    turned.frozen_layers = ["NOTES"]
    doc.layouts.set_active_layout("Layout1")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    doc = ezdxf.new("R2000", setup=True)
    model_space(doc)
    paper_space(doc)
    doc.set_modelspace_vport(height=150, center=(50, 50))
    doc.saveas(sys.argv[1])


if __name__ == "__main__":
    main()
