#!/usr/bin/env python3
"""Writes the seeds of table_reader_fuzzer: byte 0 the filer pick (kind in bits 0-1, version in
bits 2-3), then the copy filer's bytes of a table record: for in-memory kinds the reactor count
(int32) and, from version 24, the no-extension-dictionary flag (1 byte); the item count (int32)
and 8-byte handles (1-4 records, odd others empty stubs, even others null)."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "table_reader_seeds")


def record(pick, items, count=None, owner=None):
    kind = pick & 3
    body = b""
    if kind == 2:
        body += b"\x00"  # undo flags
    if kind in (0, 2):
        body += struct.pack("<q", owner or 0)  # owner
    body += struct.pack("<i", 0)  # no reactors
    body += b"\x01"  # no extension dictionary (version 29)
    body += struct.pack("<i", len(items) if count is None else count)
    body += b"".join(struct.pack("<q", h) for h in items)
    return bytes([pick]) + body


SEEDS = {
    "copy_records_hole_dangling": record(0x0D, [1, 0, 5, 2, 3]),
    "file_trailing_holes": record(0x0C, [3, 1, 0, 7]),
    "undo_record_twice": record(0x0E, [2, 2, 4]),
    "negative_count": record(0x0D, [1], count=-1),
    "count_past_end": record(0x0D, [1, 2], count=5),
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
