#!/usr/bin/env python3
"""Writes the seeds of view_record_reader_fuzzer: byte 0 the pick (viewport in bit 0, filer kind
in bits 1-2, version index in bits 3-5 of 16, 19, 21, 23, 25, 26, 27, 29), then a copy filer's
bytes: the object part (reactor count, then the extension dictionary handle before version 24
or the no-extension-dictionary flag from 24), the record part (name, flags byte, xref handle),
view height and width, the view data and the record's own fields."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "view_record_seeds")
VERSIONS = [16, 19, 21, 23, 25, 26, 27, 29]
COPY_KIND = 1


def pick(viewport, version):
    return bytes([int(viewport) | COPY_KIND << 1 | VERSIONS.index(version) << 3])


def text(s):
    return struct.pack("<h", len(s)) + s.encode("utf-16-le")


def handle(h=0):
    return struct.pack("<q", h)


def head(name, version):
    obj = struct.pack("<i", 0) + (b"\x01" if version >= 24 else handle())
    return obj + text(name) + b"\x40" + handle()


def view_data(version):
    body = struct.pack("<dd", 9.0, 17.75)  # height, width
    body += struct.pack("<dd", 10.4, 4.5) + struct.pack("<ddd", 0, 0, 0) + struct.pack("<ddd", 0, 0, 1)
    body += struct.pack("<dddd", 0.1, 50.0, 0.0, 0.0) + b"\x00\x01\x00\x01"
    if version > 21:
        body += b"\x03"  # render mode
    if version > 25:
        body += handle(3) + handle(5) + b"\x01\x01" + struct.pack("<dd", 0.5, 0.25)
        body += struct.pack("<hIB", 0, 0xC3000007, 0) + handle(7)
    return body


def ucs():
    return (struct.pack("<ddd", 1, 2, 3) + struct.pack("<ddd", 1, 0, 0) + struct.pack("<ddd", 0, 1, 0)
            + struct.pack("<d", 4.5) + struct.pack("<h", 3) + handle(2) + handle(4))


def viewport(version, low=(0.0, 0.0), high=(1.0, 1.0)):
    body = struct.pack("<dd", *low) + struct.pack("<dd", *high) + b"\x00" + struct.pack("<h", 100)
    body += b"\x01\x01\x01\x00" + struct.pack("<dd", 0.5, 0.5) + b"\x00\x00" + struct.pack("<h", 0)
    if version != 26:
        body += struct.pack("<d", 0.0) + struct.pack("<dd", 0, 0)
    body += struct.pack("<dd", 0.5, 0.5)
    if version > 21:
        body += b"\x00\x01" + ucs()
    if version > 25:
        body += struct.pack("<hh", 3, 5)
    return pick(True, version) + head("*Active", version) + view_data(version) + body


def view(version, saved):
    body = b"\x00"
    if version > 21:
        body += b"\x01" + ucs() if saved else b"\x00"
    if version > 25:
        body += b"\x01" + handle(9)
    return pick(False, version) + head("Front", version) + view_data(version) + body


SEEDS = {
    "viewport_21": viewport(21),
    "viewport_23": viewport(23),
    "viewport_26": viewport(26),
    "viewport_29": viewport(29),
    "viewport_23_bad_corners": viewport(23, (0.5, 0.5), (0.4, 1.0)),
    "view_21": view(21, False),
    "view_23_ucs": view(23, True),
    "view_29_ucs": view(29, True),
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
