#!/usr/bin/python3
"""Prints a DXF file as the canonical text of hctdump (toolkit/dump/dump.h), read by an
independent reader (Debian's python3-ezdxf), so that our readers can be compared with it
line by line.

Usage: /usr/bin/python3 ezdxf_dump.py [--variables FILE] DRAWING.dxf

--variables FILE takes the output of `hctdump --header-variables` ("name code kind" per
line): the header section then holds only those variables, spelled with their kinds
(2D/3D points, dates, angles, code pages). Without it every header variable of the file is
printed and its kind is guessed from its group code and value.

Things the toolkit does not keep are printed as the toolkit holds them, so that they do
not show as differences: names that refer to layers, linetypes, text styles, blocks and
dimension and multiline styles take the spelling of the record they name; a hatch's
pattern scale and angle are printed for pattern fills only.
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


def vec(entity, key, dimensions=3, default=(0, 0, 0)):
    return point(get(entity, key, default), dimensions)


def angle_after(start, end):
    """An end angle (radians) moved up by whole turns until it is not below the start."""
    if end < start:
        end += math.ceil((start - end) / (2 * math.pi)) * 2 * math.pi
    return end


def text_placement(e, lines):
    halign, valign = int(get(e, "halign", 0)), int(get(e, "valign", 0))
    lines += [(10, vec(e, "insert")), (40, real(get(e, "height", 0.0))), (41, real(get(e, "width", 1.0))),
              (50, real(radians(get(e, "rotation", 0.0)))), (51, real(radians(get(e, "oblique", 0.0)))),
              (72, str(halign)), (73, str(valign))]
    if halign or valign:
        lines.append((11, vec(e, "align_point", 2)))


def describe_line(e, ctx, lines):
    lines += [(10, vec(e, "start")), (11, vec(e, "end"))]


def describe_point(e, ctx, lines):
    lines.append((10, vec(e, "location")))


def describe_circle(e, ctx, lines):
    lines += [(10, vec(e, "center")), (40, real(max(0.0, get(e, "radius", 0.0))))]


def describe_arc(e, ctx, lines):
    start, end = radians(get(e, "start_angle", 0.0)), radians(get(e, "end_angle", 360.0))
    describe_circle(e, ctx, lines)
    lines += [(50, real(start)), (51, real(angle_after(start, end)))]


def describe_ellipse(e, ctx, lines):
    start, end = float(get(e, "start_param", 0.0)), float(get(e, "end_param", 2 * math.pi))
    lines += [(10, vec(e, "center")), (11, vec(e, "major_axis")), (40, real(get(e, "ratio", 1.0))),
              (41, real(start)), (42, real(angle_after(start, end)))]


def describe_shape(e, ctx, lines):
    lines += [(10, vec(e, "insert")), (40, real(get(e, "size", 1.0))),
              (50, real(radians(get(e, "rotation", 0.0))))]


def describe_spline(e, ctx, lines):
    knots, controls, fits, weights = list(e.knots), list(e.control_points), list(e.fit_points), list(e.weights)
    flags = int(get(e, "flags", 0))
    lines += [(70, str(flags)), (71, str(get(e, "degree", 3))), (72, str(len(knots))), (73, str(len(controls))),
              (74, str(len(fits)))]
    lines += [(40, real(k)) for k in knots]
    for i, control in enumerate(controls):
        lines.append((10, point(control, 3)))
        if flags & 4:
            lines.append((41, real(weights[i] if i < len(weights) else 1.0)))
    lines += [(11, point(f, 3)) for f in fits]


def describe_text(e, ctx, lines):
    lines += [(1, text(get(e, "text", ""), ctx.encoding)), (7, ctx.style(get(e, "style", "STANDARD")))]
    text_placement(e, lines)


def describe_attdef(e, ctx, lines):
    lines += [(1, text(get(e, "text", ""), ctx.encoding)), (2, text(get(e, "tag", ""), ctx.encoding)),
              (3, text(get(e, "prompt", ""), ctx.encoding))]
    describe_attribute_base(e, ctx, lines)


def describe_attrib(e, ctx, lines):
    lines += [(1, text(get(e, "text", ""), ctx.encoding)), (2, text(get(e, "tag", ""), ctx.encoding))]
    describe_attribute_base(e, ctx, lines)


def describe_attribute_base(e, ctx, lines):
    lines += [(7, ctx.style(get(e, "style", "STANDARD"))), (70, str(get(e, "flags", 0)))]
    text_placement(e, lines)


def describe_corners(e, ctx, lines):
    lines += [(10 + i, vec(e, f"vtx{i}")) for i in range(4)]


def describe_face(e, ctx, lines):
    describe_corners(e, ctx, lines)
    lines.append((70, str(get(e, "invisible", 0))))


def describe_insert(e, ctx, lines):
    lines += [(2, ctx.block(get(e, "name", ""))), (10, vec(e, "insert"))]
    for code, key in ((41, "xscale"), (42, "yscale"), (43, "zscale")):
        scale = float(get(e, key, 1.0))
        lines.append((code, real(1.0 if abs(scale) < 1e-12 else scale)))
    lines += [(44, real(get(e, "column_spacing", 0.0))), (45, real(get(e, "row_spacing", 0.0))),
              (50, real(radians(get(e, "rotation", 0.0)))), (66, str(1 if len(e.attribs) else 0)),
              (70, str(get(e, "column_count", 1) or 1)), (71, str(get(e, "row_count", 1) or 1))]


def describe_polyline(e, ctx, lines):
    lines += [(40, real(get(e, "default_start_width", 0.0))), (41, real(get(e, "default_end_width", 0.0))),
              (70, str(get(e, "flags", 0))), (71, str(get(e, "m_count", 0))), (72, str(get(e, "n_count", 0))),
              (75, str(get(e, "smooth_type", 0)))]


def describe_vertex(e, ctx, lines):
    flags = int(get(e, "flags", 0))
    lines += [(10, vec(e, "location")), (70, str(flags))]
    if flags & 0xC0 == 0x80:
        lines += [(71 + i, str(get(e, f"vtx{i}", 0))) for i in range(4)]
    else:
        lines.append((42, real(get(e, "bulge", 0.0))))


def describe_dimension(e, ctx, lines):
    lines += [(1, text(get(e, "text", ""), ctx.encoding)), (2, ctx.block(get(e, "geometry", ""))),
              (3, ctx.dimstyle(get(e, "dimstyle", "STANDARD"))), (10, vec(e, "defpoint")),
              (13, vec(e, "defpoint2")), (14, vec(e, "defpoint3")), (70, str(get(e, "dimtype", 0)))]


def describe_viewport(e, ctx, lines):
    lines += [(10, vec(e, "center")), (12, vec(e, "view_center_point", 2)), (40, real(get(e, "width", 0.0))),
              (41, real(get(e, "height", 0.0))), (45, real(get(e, "view_height", 0.0))), (69, str(get(e, "id", 0)))]
    lines += [(331, text(name, ctx.encoding)) for name in e.frozen_layers]


def describe_ray(e, ctx, lines):
    lines += [(10, vec(e, "start")), (11, vec(e, "unit_vector"))]


def describe_mtext(e, ctx, lines):
    lines += [(1, text(e.text, ctx.encoding)), (7, ctx.style(get(e, "style", "STANDARD"))), (10, vec(e, "insert")),
              (40, real(get(e, "char_height", 0.0))), (41, real(get(e, "width", 0.0))),
              (71, str(get(e, "attachment_point", 1)))]


def describe_leader(e, ctx, lines):
    vertices = list(e.vertices)
    lines += [(71, str(get(e, "has_arrowhead", 1))), (72, str(get(e, "path_type", 0))), (76, str(len(vertices)))]
    lines += [(10, point(v, 3)) for v in vertices]


def describe_tolerance(e, ctx, lines):
    lines += [(1, text(get(e, "content", ""), ctx.encoding)), (3, ctx.dimstyle(get(e, "dimstyle", "STANDARD"))),
              (10, vec(e, "insert")), (11, vec(e, "x_axis_vector", 3, (1, 0, 0)))]


def describe_mline(e, ctx, lines):
    vertices = list(e.vertices)
    lines += [(2, ctx.mlinestyle(get(e, "style_name", "STANDARD"))), (40, real(get(e, "scale_factor", 1.0))),
              (70, str(get(e, "justification", 0))), (72, str(len(vertices))), (73, str(get(e, "style_element_count", 0))),
              (10, vec(e, "start_location"))]
    lines += [(11, point(v.location, 3)) for v in vertices]


def describe_lwpolyline(e, ctx, lines):
    points = list(e.get_points("xyseb"))
    lines += [(70, str(int(get(e, "flags", 0)) & 129)), (38, real(get(e, "elevation", 0.0))),
              (43, real(get(e, "const_width", 0.0))), (90, str(len(points)))]
    lines += [(10, reals(p)) for p in points]


def describe_hatch(e, ctx, lines):
    paths = list(e.paths)
    solid = int(get(e, "solid_fill", 0))
    lines.append((2, text(get(e, "pattern_name", ""), ctx.encoding)))
    if not solid:
        lines += [(41, real(get(e, "pattern_scale", 1.0))), (52, real(radians(get(e, "pattern_angle", 0.0))))]
    lines += [(70, str(solid)),
              (71, str(get(e, "associative", 0))), (75, str(get(e, "hatch_style", 0))),
              (76, str(get(e, "pattern_type", 1))),
              (78, str(len(e.pattern.lines) if e.pattern is not None else 0)), (91, str(len(paths)))]
    for path in paths:
        items = path.vertices if hasattr(path, "vertices") else path.edges
        lines += [(92, str(path.path_type_flags)), (93, str(len(items)))]


def describe_image(e, ctx, lines):
    lines += [(10, vec(e, "insert")), (11, vec(e, "u_pixel")), (12, vec(e, "v_pixel")),
              (13, vec(e, "image_size", 2, (0, 0)))]
    if e.dxftype() == "IMAGE":
        lines.append((340, handle(get(e, "image_def_handle", None))))


def describe_ole2frame(e, ctx, lines):
    lines += [(10, vec(e, "upper_left_corner")), (11, vec(e, "lower_right_corner"))]


ENTITY_DESCRIBERS = {
    "LINE": describe_line, "3DLINE": describe_line, "POINT": describe_point, "CIRCLE": describe_circle,
    "ARC": describe_arc, "ELLIPSE": describe_ellipse, "SHAPE": describe_shape, "SPLINE": describe_spline,
    "TEXT": describe_text, "ATTDEF": describe_attdef, "ATTRIB": describe_attrib, "SOLID": describe_corners,
    "TRACE": describe_corners, "3DFACE": describe_face, "INSERT": describe_insert, "POLYLINE": describe_polyline,
    "VERTEX": describe_vertex, "DIMENSION": describe_dimension, "VIEWPORT": describe_viewport, "RAY": describe_ray,
    "XLINE": describe_ray, "MTEXT": describe_mtext, "LEADER": describe_leader, "TOLERANCE": describe_tolerance,
    "MLINE": describe_mline, "LWPOLYLINE": describe_lwpolyline, "HATCH": describe_hatch, "IMAGE": describe_image,
    "WIPEOUT": describe_image, "OLE2FRAME": describe_ole2frame,
}


class Context:
    """Spellings of the records entities name (styles, blocks, dimension and multiline styles)."""

    def __init__(self, doc, names):
        self.encoding = doc.encoding
        self.names = names
        self.styles = {s.dxf.name.upper(): s.dxf.name for s in doc.styles}
        self.dimstyles = {s.dxf.name.upper(): s.dxf.name for s in doc.dimstyles}
        self.blocks = {b.name.upper(): b.name for b in doc.blocks}
        self.mlinestyles = {}
        if doc.dxfversion > "AC1009":
            self.mlinestyles = {str(k).upper(): str(k) for k, _ in doc.mline_styles}

    def quoted(self, table, name):
        if name is None or name == "":
            return '""'
        return text(table.get(str(name).upper(), name), self.encoding)

    def style(self, name):
        return self.quoted(self.styles, name)

    def dimstyle(self, name):
        return self.quoted(self.dimstyles, name)

    def block(self, name):
        return self.quoted(self.blocks, name)

    def mlinestyle(self, name):
        return self.quoted(self.mlinestyles, name)


def entity_text(entity, names, encoding, ctx=None):
    lines = [(6, text(Names.spelled(names.linetypes, get(entity, "linetype", "BYLAYER")), encoding)),
             (8, text(Names.spelled(names.layers, get(entity, "layer", "0")), encoding)),
             (62, str(get(entity, "color", 256))), (370, str(get(entity, "lineweight", -1)))]
    describer = ENTITY_DESCRIBERS.get(entity.dxftype())
    if describer is not None and ctx is not None:
        describer(entity, ctx, lines)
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
    ctx = Context(doc, names)
    records = []
    for block in doc.blocks:
        body = []
        for entity in block:
            body.append(entity_text(entity, names, doc.encoding, ctx))
            for child in sub_entities(entity):
                body.append(entity_text(child, names, doc.encoding, ctx))
        record = block.block_record
        records.append((sort_key(block.name, record.dxf.handle if record is not None else None),
                        f"BLOCK {text(block.name, doc.encoding)}\n" + "".join(body)))
    write_records(out, "BLOCKS", records)


# --- Objects -----------------------------------------------------------------------------


def describe_mlinestyle(obj, doc, lines):
    enc = doc.encoding
    elements = list(obj.elements)
    lines += [(2, text(get(obj, "name", ""), enc)), (3, text(get(obj, "description", ""), enc)),
              (51, real(radians(get(obj, "start_angle", 90.0)))), (52, real(radians(get(obj, "end_angle", 90.0)))),
              (62, str(get(obj, "fill_color", 256))), (70, str(get(obj, "flags", 0))), (71, str(len(elements)))]
    for element in elements:
        lines += [(49, real(element.offset)), (62, str(element.color))]


def describe_group(obj, doc, lines):
    lines += [(70, str(get(obj, "unnamed", 0))), (71, str(get(obj, "selectable", 1)))]
    members = sorted(int(handle(entity.dxf.handle), 16) for entity in obj)  # order carries no meaning
    lines += [(340, f"{member:X}") for member in members]


def group_value(code, value, enc):
    """A group value of an xrecord as the dump spells it."""
    if 10 <= code <= 19 or 1010 <= code <= 1019:
        return point(value, 3)
    if code == 5 or 105 <= code <= 105 or 320 <= code <= 369 or 390 <= code <= 399 or 480 <= code <= 481 or code == 1005:
        return handle(value)
    if 310 <= code <= 319 or code == 1004:
        data = value if isinstance(value, (bytes, bytearray)) else bytes.fromhex(str(value))
        return data.hex().upper()
    if isinstance(value, float):
        return real(value)
    if isinstance(value, int):
        return str(value)
    return text(value, enc)


def describe_xrecord(obj, doc, lines):
    lines.append((280, str(get(obj, "cloning", 1))))
    lines += [(tag.code, group_value(tag.code, tag.value, doc.encoding)) for tag in obj.tags]


def describe_imagedef(obj, doc, lines):
    lines += [(1, text(get(obj, "filename", ""), doc.encoding)), (10, vec(obj, "image_size", 2, (0, 0))),
              (11, vec(obj, "pixel_size", 2, (0, 0))), (280, str(get(obj, "loaded", 1))),
              (281, str(get(obj, "resolution_units", 0)))]


def plot_settings_lines(obj, doc, lines):
    enc = doc.encoding
    lines += [(1, text(get(obj, "page_setup_name", ""), enc)), (2, text(get(obj, "plot_configuration_file", ""), enc)),
              (4, text(get(obj, "paper_size", ""), enc)), (6, text(get(obj, "plot_view_name", ""), enc)),
              (7, text(get(obj, "current_style_sheet", ""), enc))]
    for code, key in ((40, "left_margin"), (41, "bottom_margin"), (42, "right_margin"), (43, "top_margin"),
                      (44, "paper_width"), (45, "paper_height"), (46, "plot_origin_x_offset"),
                      (47, "plot_origin_y_offset"), (142, "scale_numerator"), (143, "scale_denominator")):
        lines.append((code, real(get(obj, key, 0.0))))
    for code, key in ((70, "plot_layout_flags"), (72, "plot_paper_units"), (73, "plot_rotation"),
                      (74, "plot_type"), (75, "standard_scale_type")):
        lines.append((code, str(get(obj, key, 0))))


def describe_layout(obj, doc, lines):
    plot_settings_lines(obj, doc, lines)
    record = doc.entitydb.get(get(obj, "block_record_handle", None))
    block = text(record.dxf.name, doc.encoding) if record is not None else '""'
    lines += [(1, text(get(obj, "name", ""), doc.encoding)), (70, str(get(obj, "layout_flags", 0))),
              (71, str(get(obj, "taborder", 0))), (10, vec(obj, "limmin", 2, (0, 0))),
              (11, vec(obj, "limmax", 2, (0, 0))), (2, block)]


def describe_spatial_filter(obj, doc, lines):
    vertices = list(getattr(obj, "boundary_vertices", []))
    lines.append((70, str(len(vertices))))
    lines += [(10, point(v, 2)) for v in vertices]
    lines += [(71, str(get(obj, "is_clipping_enabled", 1))), (72, str(get(obj, "has_front_clipping_plane", 0))),
              (73, str(get(obj, "has_back_clipping_plane", 0)))]


def describe_sortentstable(obj, doc, lines):
    for entity, sort in obj.table.items():
        lines += [(331, handle(entity)), (5, handle(sort))]


def describe_dictionaryvar(obj, doc, lines):
    lines += [(1, text(get(obj, "value", ""), doc.encoding)), (280, str(get(obj, "schema", 0)))]


def describe_idbuffer(obj, doc, lines):
    lines += [(330, handle(h)) for h in getattr(obj, "handles", [])]


def describe_rastervariables(obj, doc, lines):
    lines += [(70, str(get(obj, "frame", 0))), (71, str(get(obj, "quality", 1))), (72, str(get(obj, "units", 0)))]


def describe_wipeoutvariables(obj, doc, lines):
    lines.append((70, str(get(obj, "frame", 0))))


OBJECT_DESCRIBERS = {
    "MLINESTYLE": describe_mlinestyle, "GROUP": describe_group, "XRECORD": describe_xrecord,
    "IMAGEDEF": describe_imagedef, "PLOTSETTINGS": plot_settings_lines, "LAYOUT": describe_layout,
    "SPATIAL_FILTER": describe_spatial_filter, "SORTENTSTABLE": describe_sortentstable,
    "DICTIONARYVAR": describe_dictionaryvar, "IDBUFFER": describe_idbuffer,
    "RASTERVARIABLES": describe_rastervariables, "WIPEOUTVARIABLES": describe_wipeoutvariables,
}


def dump_objects(doc, out):
    records = []
    enc = doc.encoding
    for obj in doc.objects:
        kind = obj.dxftype()
        owner = handle(get(obj, "owner", None))
        xdict = "0"
        if obj.has_extension_dict:
            xdict = handle(obj.get_extension_dict().dictionary.dxf.handle)
        lines = [(330, owner), (360, xdict)]
        if kind in ("DICTIONARY", "ACDBDICTIONARYWDFLT"):
            entries = []
            for key, value in obj.items():
                target = value.dxf.handle if hasattr(value, "dxf") else value
                entries.append((str(key), handle(target)))
            for key, target in sorted(entries, key=lambda e: e[0].encode(enc, errors="replace")):
                lines += [(3, text(key, enc)), (350, target)]
            if kind == "ACDBDICTIONARYWDFLT":
                lines.append((340, handle(get(obj, "default", None))))
        describer = OBJECT_DESCRIBERS.get(kind)
        if describer is not None:
            describer(obj, doc, lines)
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
