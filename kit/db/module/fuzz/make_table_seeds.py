#!/usr/bin/python3
"""Writes the loader fuzz targets' table seeds: an R2000 DXF drawing holding one ACAD_TABLE
(2 x 2 cells, a merged title, a cell override, a table override) whose block "*T1" holds its
lines and texts, made from a plain drawing by ezdxf with the table's record put in place of
an INSERT of that block. The DWG seed is this file re-saved by kitresave.

    make_table_seeds.py OUT.dxf
"""
import sys

import ezdxf


def table_groups(block_record_handle):
    cells = [
        # type, merged, width, override flags, own groups, text
        (1, 0, 2, 0, [], "Parts"),
        (1, 1, 1, 0, [], ""),
        (1, 0, 1, 1, [(170, 5)], "bolt"),
        (1, 0, 1, 0, [], "4"),
    ]
    groups = [(100, "AcDbTable"), (343, block_record_handle), (11, 1.0), (21, 0.0), (31, 0.0),
              (90, 22), (91, 2), (92, 2), (93, 1 << 20), (94, 0), (95, 0), (96, 0), (140, 3.5),
              (141, 8.0), (141, 6.0), (142, 30.0), (142, 20.0)]
    for kind, merged, width, flags, own, text in cells:
        groups += [(171, kind), (172, 0), (173, merged), (174, 0), (175, width), (176, 1), (177, flags),
                   (178, 0), (145, 0.0)] + own + [(1, text)]
    return "".join(f"{code:>3}\n{value}\n" for code, value in groups)


def main(out):
    doc = ezdxf.new("R2000")
    block = doc.blocks.new_anonymous_block("T")
    for y in (0.0, -8.0, -14.0):
        block.add_line((0.0, y), (50.0, y))
    for x in (0.0, 30.0, 50.0):
        block.add_line((x, -8.0 if x == 30.0 else 0.0), (x, -14.0))
    block.add_text("Parts", dxfattribs={"height": 3.5, "insert": (2.0, -5.0)})
    block.add_text("bolt", dxfattribs={"height": 2.5, "insert": (2.0, -12.0)})
    insert = doc.modelspace().add_blockref(block.name, (10.0, 40.0))
    handle = insert.dxf.handle
    doc.saveas(out)
    text = open(out, encoding="cp1252").read()
    start = text.index(f"  0\nINSERT\n  5\n{handle}\n")
    end = text.index("  0\n", start + 4)
    record = text[start:end].replace("  0\nINSERT\n", "  0\nACAD_TABLE\n", 1)
    record += table_groups(block.block_record_handle)
    open(out, "w", encoding="cp1252").write(text[:start] + record + text[end:])


if __name__ == "__main__":
    main(sys.argv[1])
