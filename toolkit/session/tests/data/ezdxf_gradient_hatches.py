#!/usr/bin/python3
"""Writes a drawing of three hatches side by side: two filled with a colour gradient (the first
from red to blue, the second from yellow to green) and one solid in cyan.

Run: /usr/bin/python3 ezdxf_gradient_hatches.py OUT.dxf   (needs python3-ezdxf)
"""
import sys

import ezdxf


def square(msp, x):
    hatch = msp.add_hatch(color=4)
    hatch.paths.add_polyline_path([(x, 0), (x + 10, 0), (x + 10, 10), (x, 10)])
    return hatch


def main(out):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    square(msp, 0).set_gradient((255, 0, 0), (0, 0, 255))
    square(msp, 20).set_gradient((255, 255, 0), (0, 255, 0))
    square(msp, 40)
    doc.saveas(out)


if __name__ == "__main__":
    main(sys.argv[1])
