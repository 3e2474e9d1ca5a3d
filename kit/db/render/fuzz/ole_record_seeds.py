#!/usr/bin/env python3
"""Writes the seeds of ole_record_reader_fuzzer: byte 0 the form (bit 0 DXF, bits 1-6 the
length of each group 310 less one), bytes 1-4 the announced size, then an OLE data record:
two bytes, four corners, two words, the model-space flag and a handler part."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ole_record_seeds")


def record(data, flag=1):
    corners = [(0.0, 5.0, 0.0), (8.0, 5.0, 0.0), (8.0, 1.0, 0.0), (0.0, 1.0, 0.0)]
    body = bytes([0x80, 0x55])
    for corner in corners:
        body += struct.pack("<3d", *corner)
    body += struct.pack("<hhI", 7, 9, flag)
    body += struct.pack("<IIIHII", 256, 1, 1, 0, 4, len(data)) + data
    return body


def seed(name, dxf, group, body, announced=None):
    head = bytes([(1 if dxf else 0) | ((group - 1) << 1)])
    head += struct.pack("<I", len(body) if announced is None else announced)
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(head + body)


if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    seed("dwg-record", False, 1, record(bytes(range(40))))
    seed("dwg-empty-item", False, 1, record(b""))
    seed("dxf-record", True, 32, record(bytes(range(70))))
    seed("dxf-short-groups", True, 5, record(bytes(range(9)), flag=0))
