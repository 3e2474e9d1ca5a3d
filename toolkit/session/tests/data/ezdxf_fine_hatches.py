"""Writes a drawing of many hatches of a fine dashed pattern over one 10 x 10 square frame
(the square with a square island 0.01 inside its edges), to the path given.

Each hatch's pattern, estimated over its boundary box, asks for about 3.5 million dashes:
within the bound of one hatch, while the twenty together ask for 70 million. Only the
frame is filled, so the dashes actually laid stay few.

Arguments: the output path and the number of hatches.
"""
import sys

import ezdxf


def main():
    path, count = sys.argv[1], int(sys.argv[2])
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    outer = [(0, 0), (10, 0), (10, 10), (0, 10)]
    island = [(0.01, 0.01), (9.99, 0.01), (9.99, 9.99), (0.01, 9.99)]
    for _ in range(count):
        hatch = msp.add_hatch()
        hatch.set_pattern_fill("FINE", definition=[[0.0, (0.0, 0.0), (0.0, 0.002), [0.01, -0.01]]])
        hatch.paths.add_polyline_path(outer, is_closed=True, flags=1)
        hatch.paths.add_polyline_path(island, is_closed=True, flags=0)
    doc.saveas(path)


main()
