#!/usr/bin/python3
"""Prints a DXF file as the canonical text of hctdump (toolkit/core/dump.h), read by an
independent reader (Debian's python3-ezdxf), so that our readers can be compared with it
line by line.

Usage: /usr/bin/python3 ezdxf_dump.py [--variables FILE] DRAWING.dxf

--variables FILE takes the output of `hctdump --header-variables` ("name code kind" per
line): the header section then holds only those variables, spelled with their kinds
(2D/3D points, dates, angles, code pages). Without it every header variable of the file is
printed and its kind is guessed from its group code and value.

Things the toolkit does not keep are printed as the toolkit holds them, so that they do
not show as differences: dictionary owners (0), and names that refer to layers and
linetypes, which take the spelling of the table record they name.
"""

import math
import sys

import ezdxf

DATE_NAMES = {"$TDCREATE", "$TDUPDATE", "$TDINDWG", "$TDUSRTIMER", "$TDUCREATE", "$TDUUPDATE"}
HEX = "0123456789ABCDEF"


# --- Values ------------------------------------------------------------------------------


def real(value):
    """A real with nine places; a value that rounds to zero has no sign."""
    value = float(value)
    if math.isnan(value):
        return "nan"
    if math.isinf(value):
        return "-inf" if value < 0 else "inf"
    text = f"{value:.9f}"
    if text.startswith("-") and text.strip("-0.") == "":
        text = text[1:]
    return text


def reals(values):
    return " ".join(real(v) for v in values)


def text(value, encoding):
    """Quoted bytes of the drawing's code page; control bytes, bytes from 0x7F, '"' and '\\'
    as \\xNN."""
    if value is None:
        value = ""
    data = value if isinstance(value, bytes) else str(value).encode(encoding, errors="replace")
    out = ['"']
    for byte in data:
        if byte < 0x20 or byte >= 0x7F or byte in (0x22, 0x5C):
            out.append("\\x" + HEX[byte >> 4] + HEX[byte & 15])
        else:
            out.append(chr(byte))
    out.append('"')
    return "".join(out)


def handle(value):
    """Upper-case hexadecimal without leading zeros; a missing handle is "0"."""
    if value is None or value == "":
        return "0"
    try:
        return f"{int(str(value), 16):X}"
    except ValueError:
        return "0"


def radians(degrees):
    return float(degrees) * math.pi / 180.0


def julian(value):
    day = int(float(value))
    milliseconds = int((float(value) - day) * 86400000.0)
    return f"{day} {milliseconds}"


def point(value, dimensions=None):
    values = [float(v) for v in value]
    if dimensions is not None:
        values = (values + [0.0, 0.0, 0.0])[:dimensions]
    return reals(values)


def is_handle_code(code):
    return code in (5, 105) or 320 <= code <= 369 or 390 <= code <= 399


# --- Header ------------------------------------------------------------------------------


def header_value(name, code, kind, value, encoding):
    if kind == "date" or (kind is None and name in DATE_NAMES):
        return julian(value)
    if kind == "codepage" or (kind is None and name == "$DWGCODEPAGE"):
        return str(value).lower()
    if kind in ("point2d", "point3d") or isinstance(value, (tuple, list)) or hasattr(value, "x"):
        dimensions = {"point2d": 2, "point3d": 3}.get(kind)
        if not hasattr(value, "__iter__"):
            value = (value,)
        return point(value, dimensions)
    if kind == "handle" or (kind is None and is_handle_code(code)):
        return handle(value)
    if kind == "angle" or (kind is None and 50 <= code <= 59):
        return real(radians(value))
    if kind in ("real",) or (kind is None and isinstance(value, float)):
        return real(value)
    if kind in ("byte", "int16", "int32") or isinstance(value, int):
        return str(int(value))
    return text(value, encoding)


def read_variables(path):
    variables = {}
    with open(path, encoding="ascii") as lines:
        for line in lines:
            parts = line.split()
            if len(parts) == 3:
                variables[parts[0].upper()] = (int(parts[1]), parts[2])
    return variables


def dump_header(doc, variables, out):
    from ezdxf.sections.headervars import HEADER_VAR_MAP

    lines = []
    for name in doc.header.varnames():
        value = doc.header[name]
        if variables is not None:
            if name.upper() not in variables:
                continue
            code, kind = variables[name.upper()]
        else:
            definition = HEADER_VAR_MAP.get(name)
            code, kind = (definition.code if definition else 0), None
        lines.append(f"{name} {code} {header_value(name, code, kind, value, doc.encoding)}")
    out.write("SECTION HEADER\n")
    for line in sorted(lines):
        out.write(line + "\n")
    out.write("ENDSEC\n")


# --- Records -----------------------------------------------------------------------------


def get(entity, key, default):
    """The entity's attribute, or default when it is missing or not defined for its type."""
    try:
        value = entity.dxf.get(key, None)
    except ezdxf.DXFAttributeError:
        value = None
    return default if value is None else value


class Names:
    """Spellings of the layer and linetype records, found without regard to case."""

    def __init__(self, doc):
        self.layers = {layer.dxf.name.upper(): layer.dxf.name for layer in doc.layers}
        self.linetypes = {lt.dxf.name.upper(): lt.dxf.name for lt in doc.linetypes}
        self.appids = {app.dxf.name.upper(): app.dxf.name for app in doc.appids}

    @staticmethod
    def spelled(table, name):
        return table.get(str(name).upper(), name)


def xdata_lines(entity, names, encoding):
    lines = []
    xdata = getattr(entity, "xdata", None)
    if xdata is None:
        return lines
    for tags in xdata.data.values():
        for tag in tags:
            code, value = tag.code, tag.value
            if code == 1001:
                lines.append((code, text(Names.spelled(names.appids, value), encoding)))
            elif code == 1003:
                lines.append((code, text(Names.spelled(names.layers, value), encoding)))
            elif code in (1000, 1002):
                lines.append((code, text(value, encoding)))
            elif code == 1004:
                data = value if isinstance(value, (bytes, bytearray)) else bytes.fromhex(str(value))
                lines.append((code, data.hex().upper()))
            elif code == 1005:
                lines.append((code, handle(value)))
            elif 1010 <= code <= 1013:
                lines.append((code, point(value, 3)))
            elif 1040 <= code <= 1042:
                lines.append((code, real(value)))
            else:
                lines.append((code, str(int(value))))
    return lines


def attribute_text(lines):
    return "".join(f" {code} {value}\n" for code, value in lines)


def sort_key(name, entity_handle):
    key = str(name).upper()
    return key + "\0" + f"{int(handle(entity_handle), 16):016X}"


def write_records(out, section, records):
    out.write(f"SECTION {section}\n")
    for _, record in sorted(records, key=lambda r: r[0]):
        out.write(record)
    out.write("ENDSEC\n")


def linetype_pattern(linetype):
    """Alignment, dash count, pattern length and dash lengths of an LTYPE entry."""
    alignment, count, length, dashes = 65, 0, 0.0, []
    tags = getattr(linetype, "pattern_tags", None)
    for tag in (tags.tags if tags is not None and tags.tags is not None else []):
        if tag.code == 72:
            alignment = int(tag.value)
        elif tag.code == 73:
            count = int(tag.value)
        elif tag.code == 40:
            length = float(tag.value)
        elif tag.code == 49:
            dashes.append(float(tag.value))
    return alignment, count, length, dashes


def describe_table_record(table, entry, doc, names):
    enc = doc.encoding
    h = entry.dxf.handle
    if table == "VPORT":
        return [(5, handle(h)), (10, point(get(entry, "lower_left", (0, 0)), 2)),
                (11, point(get(entry, "upper_right", (1, 1)), 2)), (12, point(get(entry, "center", (0, 0)), 2)),
                (40, real(get(entry, "height", 1.0))), (41, real(get(entry, "aspect_ratio", 1.0))),
                (70, str(get(entry, "flags", 0)))]
    if table == "LTYPE":
        alignment, count, length, dashes = linetype_pattern(entry)
        return ([(5, handle(h)), (3, text(get(entry, "description", ""), enc)), (40, real(length)),
                 (70, str(get(entry, "flags", 0))), (72, str(alignment)), (73, str(count))] +
                [(49, real(d)) for d in dashes])
    if table == "LAYER":
        return [(5, handle(h)), (6, text(Names.spelled(names.linetypes, get(entry, "linetype", "")), enc)),
                (62, str(get(entry, "color", 7))), (70, str(get(entry, "flags", 0))), (290, str(get(entry, "plot", 1))),
                (370, str(get(entry, "lineweight", -3))), (390, handle(get(entry, "plotstyle_handle", None)))]
    if table == "STYLE":
        return [(5, handle(h)), (3, text(get(entry, "font", ""), enc)), (4, text(get(entry, "bigfont", ""), enc)),
                (40, real(get(entry, "height", 0.0))), (41, real(get(entry, "width", 1.0))),
                (42, real(get(entry, "last_height", 0.0))), (50, real(radians(get(entry, "oblique", 0.0)))),
                (70, str(get(entry, "flags", 0))), (71, str(get(entry, "generation_flags", 0)))]
    if table == "VIEW":
        return [(5, handle(h)), (10, point(get(entry, "center", (0, 0)), 2)), (40, real(get(entry, "height", 1.0))),
                (41, real(get(entry, "width", 1.0))), (70, str(get(entry, "flags", 0)))]
    if table == "UCS":
        return [(5, handle(h)), (10, point(get(entry, "origin", (0, 0, 0)), 3)),
                (11, point(get(entry, "xaxis", (1, 0, 0)), 3)), (12, point(get(entry, "yaxis", (0, 1, 0)), 3)),
                (70, str(get(entry, "flags", 0)))]
    if table == "APPID":
        return [(5, handle(h)), (70, str(get(entry, "flags", 0)))]
    if table == "DIMSTYLE":
        return [(3, text(get(entry, "dimpost", ""), enc)), (4, text(get(entry, "dimapost", ""), enc)),
                (40, real(get(entry, "dimscale", 1.0))), (41, real(get(entry, "dimasz", 0.18))),
                (42, real(get(entry, "dimexo", 0.0625))), (43, real(get(entry, "dimdli", 0.38))),
                (44, real(get(entry, "dimexe", 0.18))), (70, str(get(entry, "flags", 0))),
                (77, str(get(entry, "dimtad", 0))), (78, str(get(entry, "dimzin", 0))), (105, handle(h)),
                (140, real(get(entry, "dimtxt", 0.18))), (141, real(get(entry, "dimcen", 0.09))),
                (147, real(get(entry, "dimgap", 0.09))), (271, str(get(entry, "dimdec", 4)))]
    if table == "BLOCK_RECORD":
        block = doc.blocks.get(entry.dxf.name)
        flags = block.block.dxf.get("flags", 0) if block is not None and block.block is not None else 0
        return [(5, handle(h)), (70, str(flags)), (340, handle(get(entry, "layout", None)))]
    return []


TABLES = [("VPORT", "viewports"), ("LTYPE", "linetypes"), ("LAYER", "layers"), ("STYLE", "styles"),
          ("VIEW", "views"), ("UCS", "ucs"), ("APPID", "appids"), ("DIMSTYLE", "dimstyles"),
          ("BLOCK_RECORD", "block_records")]


def dump_tables(doc, names, out):
    for table, attribute in TABLES:
        records = []
        for entry in getattr(doc, attribute):
            lines = describe_table_record(table, entry, doc, names) + xdata_lines(entry, names, doc.encoding)
            name = entry.dxf.name
            records.append((sort_key(name, entry.dxf.handle),
                            f"{table} {text(name, doc.encoding)}\n" + attribute_text(lines)))
        write_records(out, f"TABLE {table}", records)


def dump_classes(doc, out):
    records = []
    enc = doc.encoding
    for cls in doc.classes:
        lines = [(2, text(get(cls, "cpp_class_name", ""), enc)), (3, text(get(cls, "app_name", ""), enc)),
                 (90, str(get(cls, "flags", 0))), (280, str(get(cls, "was_a_proxy", 0))),
                 (281, str(1 if get(cls, "is_an_entity", 0) else 0))]
        name = cls.dxf.name
        records.append((sort_key(name, None), f"CLASS {text(name, enc)}\n" + attribute_text(lines)))
    write_records(out, "CLASSES", records)


# --- Blocks and entities -----------------------------------------------------------------


def entity_text(entity, names, encoding):
    lines = [(6, text(Names.spelled(names.linetypes, get(entity, "linetype", "BYLAYER")), encoding)),
             (8, text(Names.spelled(names.layers, get(entity, "layer", "0")), encoding)),
             (62, str(get(entity, "color", 256))), (370, str(get(entity, "lineweight", -1)))]
    lines += xdata_lines(entity, names, encoding)
    return f"ENTITY {entity.dxftype()} {handle(entity.dxf.handle)}\n" + attribute_text(lines)


def sub_entities(entity):
    """Vertices of a polyline and attributes of an insert, with their SEQEND, in file order."""
    children = []
    if entity.dxftype() == "POLYLINE":
        children = list(entity.vertices)
    elif entity.dxftype() == "INSERT":
        children = list(entity.attribs)
    seqend = getattr(entity, "seqend", None)
    if children or (entity.dxftype() == "POLYLINE" and seqend is not None):
        if seqend is not None:
            children.append(seqend)
    return children


def dump_blocks(doc, names, out):
    records = []
    for block in doc.blocks:
        body = []
        for entity in block:
            body.append(entity_text(entity, names, doc.encoding))
            for child in sub_entities(entity):
                body.append(entity_text(child, names, doc.encoding))
        record = block.block_record
        records.append((sort_key(block.name, record.dxf.handle if record is not None else None),
                        f"BLOCK {text(block.name, doc.encoding)}\n" + "".join(body)))
    write_records(out, "BLOCKS", records)


# --- Objects -----------------------------------------------------------------------------


def dump_objects(doc, out):
    records = []
    enc = doc.encoding
    for obj in doc.objects:
        kind = obj.dxftype()
        owner = "0" if kind == "DICTIONARY" else handle(get(obj, "owner", None))
        xdict = "0"
        if obj.has_extension_dict:
            xdict = handle(obj.get_extension_dict().dictionary.dxf.handle)
        lines = [(330, owner), (360, xdict)]
        if kind == "DICTIONARY":
            entries = []
            for key, value in obj.items():
                target = value.dxf.handle if hasattr(value, "dxf") else value
                entries.append((str(key), handle(target)))
            for key, target in sorted(entries, key=lambda e: e[0].encode(enc, errors="replace")):
                lines += [(3, text(key, enc)), (350, target)]
        elif kind == "MLINESTYLE":
            lines.append((2, text(get(obj, "name", ""), enc)))
        h = handle(obj.dxf.handle)
        records.append((f"{int(h, 16):016X}", f"OBJECT {kind} {h}\n" + attribute_text(lines)))
    write_records(out, "OBJECTS", records)


def main(argv):
    variables = None
    args = argv[1:]
    if len(args) == 3 and args[0] == "--variables":
        variables = read_variables(args[1])
        args = args[2:]
    if len(args) != 1 or args[0].startswith("-"):
        sys.stderr.write(__doc__)
        return 2
    try:
        doc = ezdxf.readfile(args[0])
    except Exception as error:  # ezdxf reports damaged files with assorted exceptions
        sys.stderr.write(f"ezdxf_dump: {args[0]}: ezdxf cannot read it: {error}\n")
        return 1
    names = Names(doc)
    out = sys.stdout
    dump_header(doc, variables, out)
    out.write("SECTION HEADER-INTERNAL\nENDSEC\n")
    dump_classes(doc, out)
    dump_tables(doc, names, out)
    dump_blocks(doc, names, out)
    dump_objects(doc, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
