#!/usr/bin/env python3
"""Writes the seeds of style_record_reader_fuzzer: byte 0 the pick (record in bit 0, filer kind
in bits 1-2, version in bits 3-4), then a copy filer's bytes: the object part (reactor count,
no-extension-dictionary flag from version 24), the record part (name, flags byte, xref handle)
and the record's own fields."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "style_record_seeds")


def text(s):
    data = s.encode("utf-16-le")
    return struct.pack("<h", len(s)) + data


def head(name):
    # copy filer (kind 1), version 29: no reactors, no extension dictionary, then the record
    return struct.pack("<i", 0) + b"\x01" + text(name) + b"\x40" + struct.pack("<q", 0)


def style():
    body = b"\x01\x00" + struct.pack("<ddd", 2.5, 0.8, 0.2) + b"\x02" + struct.pack("<d", 3.5)
    body += text("romans.shx") + text("big.shx") + struct.pack("<i", 34) + text("Arial")
    return bytes([0x1A]) + head("Notes") + body


def ucs(count):
    body = struct.pack("<ddd", 1, 2, 3) + struct.pack("<ddd", 1, 0, 0) + struct.pack("<ddd", 0, 1, 0)
    body += struct.pack("<d", 4.5) + struct.pack("<qq", 2, 0) + struct.pack("<hh", 3, count)
    body += struct.pack("<h", 1) + struct.pack("<ddd", 7, 8, 9)
    return bytes([0x1B]) + head("Front") + body


SEEDS = {"style_full": style(), "ucs_one_origin": ucs(1), "ucs_count_past_end": ucs(400)}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
