#!/usr/bin/python3
"""The tables of a DXF file as ezdxf reads them: per ACAD_TABLE record, in file order, a line
"TABLE rows columns" and then one line per cell with its text (groups 1 and 3 of the cell,
joined). Exits 3 when ezdxf is missing."""
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(3)


def main(path):
    doc = ezdxf.readfile(path)
    for entity in doc.modelspace().query("ACAD_TABLE"):
        tags = entity.xtags.get_subclass("AcDbTable")
        print("TABLE", tags.get_first_value(91), tags.get_first_value(92))
        texts = None
        for tag in tags:
            if tag.code == 171:
                if texts is not None:
                    print(texts)
                texts = ""
            elif tag.code in (1, 3) and texts is not None:
                texts += tag.value
        if texts is not None:
            print(texts)


if __name__ == "__main__":
    main(sys.argv[1])
