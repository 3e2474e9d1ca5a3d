#!/usr/bin/python3
"""Writes viewport-background.dxf: an R2010 drawing whose active viewport record names a solid
background of red 0x33, green 0x66, blue 0x99 (a SOLID_BACKGROUND object in the dictionary
ACAD_BACKGROUND, named by the record's group 332), and a cross of two lines in the middle of
model space that leaves the corners of its picture free."""
import io
import sys

import ezdxf

COLOR = 0xC2336699 - (1 << 32)  # a true colour word, filed as a signed 32-bit group


def pairs(text):
    lines = text.splitlines()
    return [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def dxf_text(doc):
    stream = io.StringIO()
    doc.write(stream)
    return stream.getvalue()


def main(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 100))
    msp.add_line((0, 100), (100, 0))
    root = doc.rootdict.dxf.handle
    seed = int(doc.header["$HANDSEED"], 16)
    background, dictionary = f"{seed:X}", f"{seed + 1:X}"
    items = pairs(dxf_text(doc))
    out = []
    section = None
    record = None  # the record being copied: its type and handle
    active_vport = False
    root_named = False
    for i, (code, value) in enumerate(items):
        if code == "2" and i > 0 and items[i - 1] == ("0", "SECTION"):
            section = value
        if code == "0":
            record = value
            active_vport = False
        if section == "CLASSES" and (code, value) == ("0", "ENDSEC"):
            out += [("0", "CLASS"), ("1", "SOLID_BACKGROUND"), ("2", "AcDbSolidBackground"), ("3", "SCENEOE"),
                    ("90", "1153"), ("91", "0"), ("280", "0"), ("281", "0")]
        if section == "OBJECTS" and (code, value) == ("0", "ENDSEC"):
            out += [("0", "DICTIONARY"), ("5", dictionary), ("330", root), ("100", "AcDbDictionary"),
                    ("281", "1"), ("3", "ACTIVE"), ("350", background)]
            out += [("0", "SOLID_BACKGROUND"), ("5", background), ("330", dictionary),
                    ("100", "AcDbSolidBackground"), ("90", str(COLOR))]
        # The root dictionary names the background dictionary first among its entries.
        if record == "DICTIONARY" and code == "3" and not root_named and in_root(items, i, root):
            out += [("3", "ACAD_BACKGROUND"), ("350", dictionary)]
            root_named = True
        if items[i - 1] == ("9", "$HANDSEED"):
            value = f"{seed + 2:X}"
        out.append((code, value))
        if record == "VPORT" and code == "2" and value == "*Active":
            active_vport = True
        if active_vport and code == "146":
            out.append(("332", background))
    with open(path, "w", newline="\r\n") as f:
        f.write("\n".join(f"{c}\n{v}" for c, v in out) + "\n")


def in_root(items, i, root):
    """Whether item i belongs to the record whose handle is root."""
    while items[i][0] != "0":
        i -= 1
    return ("5", root) in items[i + 1:i + 3]


if __name__ == "__main__":
    main(sys.argv[1])
