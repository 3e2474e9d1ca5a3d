#!/usr/bin/python3
"""Writes a drawing of two horizontal lines in complex linetypes of the same dashes: a 0.5
dash, a 0.2 gap carrying an element, a 0.25 gap (period 0.95). GASLINE's element is the
text "GAS" set above the line; TIES's is shape 132 of ltshapes.shx.

Usage: make_complex_linetypes.py OUT.dxf
"""
import sys

import ezdxf


def main(path):
    doc = ezdxf.new("R2000")
    doc.linetypes.add("GASLINE", 'A,.5,-.2,["GAS",STANDARD,S=.1,U=0.0,X=-0.1,Y=.05],-.25',
                      length=0.95)
    doc.styles.add_shx("ltshapes.shx")
    doc.linetypes.add("TIES", "A,.5,-.2,[132,ltshapes.shx,S=.1],-.25", length=0.95)
    msp = doc.modelspace()
    msp.add_line((0, 0), (9.6, 0), dxfattribs={"linetype": "GASLINE"})
    msp.add_line((0, 2), (9.6, 2), dxfattribs={"linetype": "TIES"})
    doc.saveas(path)


if __name__ == "__main__":
    main(sys.argv[1])
