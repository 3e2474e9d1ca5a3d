#!/usr/bin/env python3
"""Writes the seeds of record_dxf_reader_fuzzer: byte 0 the pick (record in bits 0-2: layer,
linetype, text style, UCS, application, dimension style, view, viewport; version index in bits
3-5 of 16, 19, 21, 23, 25, 27, 29, 29; copy filer in bit 6; writing default values in bit 7),
then the groups of one record as its writer files them: a 16-bit code and a value by the
code's value kind (texts a length byte and Latin-1 bytes, integers their width, reals 8 bytes,
points 24 (a reader taking a point's code as a real gets x), references the low byte of a handle)."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "record_dxf_reader_seeds")
VERSIONS = [16, 19, 21, 23, 25, 27, 29]
RECORDS = ["LAYER", "LTYPE", "STYLE", "UCS", "APPID", "DIMSTYLE", "VIEW", "VPORT"]
CLASSES = ["AcDbLayerTableRecord", "AcDbLinetypeTableRecord", "AcDbTextStyleTableRecord",
           "AcDbUCSTableRecord", "AcDbRegAppTableRecord", "AcDbDimStyleTableRecord",
           "AcDbViewTableRecord", "AcDbViewportTableRecord"]

# The value kinds of the codes the seeds use, as (first, last, packer) rows.
def text(value):
    data = value.encode("latin-1")
    return bytes([len(data)]) + data


KINDS = [
    (0, 9, text), (10, 19, lambda p: struct.pack("<ddd", *p)), (20, 59, lambda v: struct.pack("<d", v)),
    (60, 79, lambda v: struct.pack("<h", v)), (90, 99, lambda v: struct.pack("<i", v)),
    (100, 105, text), (110, 119, lambda p: struct.pack("<ddd", *p)),
    (120, 149, lambda v: struct.pack("<d", v)), (170, 179, lambda v: struct.pack("<h", v)),
    (270, 279, lambda v: struct.pack("<h", v)), (280, 289, lambda v: struct.pack("<b", v)),
    (290, 299, lambda v: struct.pack("<b", v)), (300, 309, text),
    (330, 369, lambda h: bytes([h])), (370, 389, lambda v: struct.pack("<h", v)),
    (390, 399, lambda h: bytes([h])), (420, 429, lambda v: struct.pack("<i", v)),
    (1000, 1002, text), (1040, 1040, lambda v: struct.pack("<d", v)),
    (1070, 1070, lambda v: struct.pack("<h", v)),
]


def group(code, value):
    for first, last, pack in KINDS:
        if first <= code <= last:
            return struct.pack("<h", code) + pack(value)
    raise ValueError(code)


def record(kind, version, body, copy=False, defaults=False, xdata=()):
    pick = kind | VERSIONS.index(version) << 3 | int(copy) << 6 | int(defaults) << 7
    groups = []
    if version > 16:
        groups += [(5, "2F"), (102, "{ACAD_REACTORS"), (330, 3), (102, "}"),
                   (102, "{ACAD_XDICTIONARY"), (360, 7), (102, "}"), (330, 3),
                   (100, "AcDbSymbolTableRecord"), (100, CLASSES[kind])]
    groups += body + list(xdata)
    return bytes([pick]) + b"".join(group(c, v) for c, v in groups)


LAYER = [(2, "WALLS"), (70, 4), (62, -5), (420, 0x102030), (6, "DASHED"), (290, 0), (370, 25),
         (390, 9), (347, 11)]
LTYPE = [(2, "DASHDOT"), (70, 0), (3, "__ . __"), (72, 65), (73, 3), (40, 1.5),
         (49, 1.0), (74, 0), (49, -0.25), (74, 2), (75, 0), (340, 5), (46, 0.1), (50, 0.0),
         (44, 0.0), (45, -0.05), (9, "X"), (49, -0.25), (74, 0)]
STYLE = [(2, "NOTES"), (70, 0), (40, 0.0), (41, 0.8), (50, 0.2), (71, 2), (42, 2.5),
         (3, "romans.shx"), (4, "bigfont.shx")]
UCS = [(2, "FRONT"), (70, 0), (10, (1, 2, 3)), (11, (1, 0, 0)), (12, (0, 0, 1)), (79, 1),
       (146, 4.5), (346, 9), (71, 1), (13, (0, 0, 0)), (71, 2), (13, (1, 1, 1))]
APPID = [(2, "MIREVAL"), (70, 0)]
DIMSTYLE = [(2, "ARCH"), (70, 0), (3, "<> mm"), (40, 2.0), (41, 0.18), (42, 0.0625),
            (140, 0.18), (141, 0.09), (71, 1), (77, 1), (176, 3), (178, 2), (271, 2),
            (278, 44), (280, 0), (289, 3), (340, 5), (342, 7), (371, -2)]
VIEW = [(2, "TOP"), (70, 0), (40, 9.0), (10, (10.4, 4.5, 0)), (41, 17.75), (11, (0, 0, 1)),
        (12, (0, 0, 0)), (42, 50.0), (43, 0.0), (44, 0.0), (50, 0.0), (71, 0), (281, 3),
        (72, 1), (73, 0), (332, 11), (348, 13), (110, (1, 2, 0)), (111, (1, 0, 0)),
        (112, (0, 1, 0)), (79, 0), (146, 0.0), (345, 15)]
VPORT = [(2, "*ACTIVE"), (70, 0), (10, (0, 0, 0)), (11, (1, 1, 0)), (12, (5, 4, 0)),
         (13, (0, 0, 0)), (14, (0.5, 0.5, 0)), (15, (1, 1, 0)), (16, (0, 0, 1)),
         (17, (0, 0, 0)), (40, 9.0), (41, 1.9), (42, 50.0), (43, 0.0), (44, 0.0), (50, 0.0),
         (51, 0.0), (71, 0), (72, 1000), (73, 1), (74, 3), (75, 0), (76, 1), (77, 0),
         (78, 0), (281, 0), (65, 1), (110, (0, 0, 0)), (111, (1, 0, 0)), (112, (0, 1, 0)),
         (79, 0), (146, 0.0), (348, 13), (60, 3), (61, 5), (292, 1), (282, 1), (141, 0.0),
         (142, 0.0), (63, 250)]
R12_LAYER = [(2, "0"), (70, 0), (62, 7), (6, "CONTINUOUS")]
R12_UCS = [(2, "OLD"), (70, 0), (10, (1, 0, 0)), (20, 2.0), (30, 3.0), (11, (1, 0, 0)),
           (21, 0.0), (31, 0.0), (12, (0, 0, 0)), (22, 1.0), (32, 0.0)]
XDATA = [(1001, "MIREVAL"), (1000, "note"), (1002, "{"), (1070, 3), (1040, 2.5), (1002, "}")]

SEEDS = {
    "layer_29": record(0, 29, LAYER, xdata=XDATA),
    "layer_23_copy": record(0, 23, LAYER, copy=True, defaults=True),
    "layer_r12": record(0, 16, R12_LAYER),
    "linetype_25": record(1, 25, LTYPE),
    "linetype_r12": record(1, 16, [(2, "DASHED"), (70, 0), (3, "__ __"), (72, 65), (73, 2),
                                   (40, 0.75), (49, 0.5), (49, -0.25)]),
    "text_style_29": record(2, 29, STYLE),
    "text_style_r12": record(2, 16, STYLE),
    "ucs_21": record(3, 21, UCS),
    "ucs_r12": record(3, 16, R12_UCS),
    "application_29": record(4, 29, APPID, xdata=XDATA),
    "dim_style_29": record(5, 29, DIMSTYLE, defaults=True),
    "dim_style_r12": record(5, 16, [(2, "STANDARD"), (70, 0), (3, ""), (40, 1.0), (71, 0),
                                    (176, 0), (5, "OPEN")]),
    "view_27": record(6, 27, VIEW),
    "view_r12": record(6, 16, VIEW[:12]),
    "viewport_29": record(7, 29, VPORT, xdata=XDATA),
    "viewport_r12": record(7, 16, VPORT[:25]),
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
