#!/usr/bin/python3
"""Writes xdata_texts.dxf: an R2000 drawing whose LINE carries extended data of the application
MIREVAL_TEST with texts of 255, 256 and 300 letters, one of 250 letters followed by two
characters code page 1252 lacks (each a 7-byte escape, the first across the 255th byte), each
followed by an integer, and a last short text. The kit's R2000 copy of it is read by the toolkit.

Run: /usr/bin/python3 make_xdata_texts.py [OUT.dxf]   (needs python3-ezdxf)
"""
import os
import sys

import ezdxf


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "xdata_texts.dxf")
    doc = ezdxf.new("R2000")
    doc.appids.new("MIREVAL_TEST")
    line = doc.modelspace().add_line((0, 0), (10, 0))
    texts = ["a" * 255, "b" * 256, "c" * 300, "d" * 250 + "\u03a9\u03a9"]
    items = []
    for number, text in enumerate(texts, 1):
        items += [(1000, text), (1070, number)]
    line.set_xdata("MIREVAL_TEST", items + [(1000, "end")])
    doc.saveas(out)


if __name__ == "__main__":
    main()
