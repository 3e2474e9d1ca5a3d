#!/usr/bin/env python3
"""Writes the seeds of linetype_reader_fuzzer: byte 0 the filer pick (kind in bits 0-1: file,
copy, undo; version in bits 2-3: 21, 23, 25, 29), then the copy filer's bytes of a linetype
record: the object part, the record part (name, flags, xref block) and the linetype part
(description, pattern length, alignment, element count, elements, the file's text area)."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "linetype_reader_seeds")
FILE, COPY = 0, 1
V25, V29 = 2, 3


def text(s):
    return struct.pack("<h", len(s)) + s.encode("utf-16-le")


def record(kind, version, dashes, count=None, area=None):
    body = b""
    if kind == FILE:
        body += struct.pack("<q", 0)  # owner
    body += struct.pack("<i", 0) + b"\x01"  # no reactors, no extension dictionary
    body += text("DASHED")
    if kind != FILE:
        body += b"\x40"
    elif version == V25:
        body += b"\x01" + struct.pack("<h", 0) + b"\x00"
    else:
        body += struct.pack("<h", 0)
    body += struct.pack("<q", 0)  # xref block
    body += text("seed") + struct.pack("<d", 0.75) + b"A"
    body += bytes([len(dashes) if count is None else count])
    for length, kind_bits, number, txt in dashes:
        if kind == FILE:
            body += struct.pack("<dh2dddh", length, number, 0.1, 0.2, 1.0, 0.0, kind_bits)
            body += struct.pack("<q", 3)  # style
        else:
            body += struct.pack("<dB", length, kind_bits)
            if kind_bits & 6:
                body += struct.pack("<2dddq", 0.1, 0.2, 1.0, 0.0, 3)
                body += struct.pack("<h", number) if kind_bits & 4 else text(txt)
    if area is not None:
        body += area
    return bytes([kind | (version << 2)]) + body


def narrow(*texts):
    data = b"".join(t.encode() + b"\0" for t in texts)
    return data + b"\0" * (256 - len(data))


def wide(*texts):
    data = b"".join(t.encode("utf-16-le") + b"\0\0" for t in texts)
    return data + b"\0" * (512 - len(data))


SEEDS = {
    "file_2004_text_and_shape": record(FILE, V25, [(0.5, 0, 0, ""), (0.0, 2, 0, "GAS"), (-0.25, 4, 132, "")],
                                       area=narrow("GAS")),
    "file_2010_two_texts": record(FILE, V29, [(0.5, 2, 0, "XY"), (0.5, 2, 3, "Z")], area=wide("XY", "Z")),
    "file_2004_unterminated_text": record(FILE, V25, [(0.5, 2, 250, "")], area=b"T" * 256),
    "copy_every_kind": record(COPY, V29, [(0.5, 0, 0, ""), (0.0, 2, 0, "T"), (-0.1, 5, 7, "")]),
    "count_past_end": record(COPY, V29, [(0.5, 0, 0, "")], count=200),
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
