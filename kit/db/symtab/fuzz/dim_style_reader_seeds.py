#!/usr/bin/env python3
"""Writes the seeds of dim_style_reader_fuzzer: byte 0 the filer pick (bit 0 file kind, bits 1-3
the version index of 21, 23, 25, 27, 29), then the copy filer's bytes of a dimension style
record: the object part (no reactors, no extension dictionary), the record part (name, flags
byte, null xref block) and the variables in the DWG order of kit/db/core/header/dim_vars.def."""
import os
import re
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "dim_style_reader_seeds")
ROWS = re.findall(r"^(QV_DIM_DWG\w*)\(([^)]*)\)$",
                  open(os.path.join(HERE, "..", "..", "core", "header", "dim_vars.def")).read(), re.M)
VERSIONS = [21, 23, 25, 27, 29]


def text(value):
    return struct.pack("<h", len(value)) + value.encode("utf-16-le")


def item(kind, version, n):
    if kind in ("B", "RC"):
        return bytes([n % 2 if kind == "B" else n % 200])
    if kind == "BS":
        return struct.pack("<h", n % 9)
    if kind == "BD":
        return struct.pack("<d", 0.25 * n)
    if kind == "T":
        return text("t%d" % n)
    if kind == "CMC":
        return struct.pack("<hIB", 0, 0xC3000000 | (n % 250 + 1), 0) if version > 23 else struct.pack("<h", n % 250 + 1)
    if kind == "H":
        return struct.pack("<q", [0, 1, 3, 4][n % 4])
    raise ValueError(kind)


def record(version):
    body = struct.pack("<i", 0) + (b"\x01" if version >= 24 else struct.pack("<q", 0))
    body += text("Standard") + b"\x40" + struct.pack("<q", 0)
    flag_byte_done = False
    for n, (macro, args) in enumerate(ROWS):
        args = [a.strip() for a in args.split(",")]
        if version <= 21:
            if macro == "QV_DIM_DWG_OLD_BIT" and not flag_byte_done:
                body += b"\xA5"
                flag_byte_done = True
            elif macro == "QV_DIM_DWG_OLD":
                body += item(args[1], version, n)
            elif macro == "QV_DIM_DWG_OLD_COMPOSITE":
                body += item("RC" if args[0] == "Fit" else "BS", version, n)
            elif macro == "QV_DIM_DWG_OLD_ARROW":
                body += text("_DOT" if args[0] == "dimblk" else "")
            elif macro == "QV_DIM_DWG_OLD_COLOR":
                body += item("BS", version, n)
        elif macro == "QV_DIM_DWG" and version > int(args[2]):
            body += item(args[1], version, n)
        if macro == "QV_DIM_DWG_REF" and args[0] == "dimtxsty":
            body += b"\x00"  # the unused flag before the references
        if macro == "QV_DIM_DWG_REF" and version > int(args[1]):
            body += item("H", version, n)
    return bytes([VERSIONS.index(version) << 1]) + body


def main():
    os.makedirs(OUT, exist_ok=True)
    for version in VERSIONS:
        with open(os.path.join(OUT, "copy_%d" % version), "wb") as f:
            f.write(record(version))
    with open(os.path.join(OUT, "file_29_cut"), "wb") as f:
        f.write(bytes([1 | (4 << 1)]) + record(29)[1:60])


if __name__ == "__main__":
    main()
