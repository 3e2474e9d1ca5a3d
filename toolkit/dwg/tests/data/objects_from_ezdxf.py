#!/usr/bin/python3
# Writes the non-graphical objects of a DXF file, as ezdxf reads them, in the line form the
# object reader tests compare against (one object per line, fields separated by "|").
# Usage: /usr/bin/python3 objects_from_ezdxf.py drawing.dxf > expected.txt
import math
import sys

import ezdxf


def fixed(value):
    text = f"{value:.6f}"
    return "0.000000" if text == "-0.000000" else text


def tags_of(entity):
    """(code, value) of every subclass tag after the common ones."""
    out = []
    for subclass in entity.xtags.subclasses[1:]:
        for tag in subclass:
            if tag.code != 100:
                out.append((tag.code, tag.value))
    return out


def entries_of(dictionary):
    """name=handle of each entry, in file order."""
    return ["%s=%s" % (k, (v if isinstance(v, str) else v.dxf.handle).upper()) for k, v in dictionary.items()]


# Codes the toolkit's group-code items decode (toolkit/core/group_item.cpp), binary ones
# left out: an XRECORD is compared up to its first other code.
COMPARED = [(0, 9), (10, 19), (39, 59), (60, 79), (90, 99), (100, 100), (102, 102), (140, 147),
            (170, 175), (280, 289), (300, 309), (320, 369), (999, 1003), (1005, 1008),
            (1010, 1019), (1039, 1059), (1060, 1071)]


def compared(code):
    return any(first <= code <= last for first, last in COMPARED)


def xrecord_items(tags):
    out = []
    for tag in tags:
        if not compared(tag.code):
            out.append("cut")
            break
        out.append(item(tag.code, tag.value))
    return ";".join(out)


def item(code, value):
    if 10 <= code <= 19:
        return "%d=%s" % (code, ",".join(fixed(v) for v in value))
    if (40 <= code <= 59) or (140 <= code <= 147):
        return "%d=%s" % (code, fixed(value))
    if 320 <= code <= 369:
        return "%d=%s" % (code, value.upper())
    return "%d=%s" % (code, value)


def plot_settings(o):
    d = o.dxf
    return [d.page_setup_name, d.plot_configuration_file, d.paper_size, d.plot_view_name,
            d.current_style_sheet, str(d.plot_layout_flags), str(d.plot_paper_units),
            str(d.plot_rotation), str(d.plot_type),
            ",".join(fixed(v) for v in (d.left_margin, d.bottom_margin, d.right_margin, d.top_margin)),
            fixed(d.paper_width), fixed(d.paper_height), fixed(d.scale_numerator), fixed(d.scale_denominator),
            str(d.standard_scale_type), fixed(d.unit_factor)]


lines = []
doc = ezdxf.readfile(sys.argv[1])
for o in doc.objects:
    kind = o.dxftype()
    h = o.dxf.handle.upper()
    owner = o.dxf.get("owner", "0").upper()
    if kind == "DICTIONARY":
        entries = ",".join(entries_of(o))
        lines.append("DICTIONARY|%s|%s|%d|%d|%s" % (h, owner, o.dxf.hard_owned, o.dxf.cloning, entries))
    elif kind == "LAYOUT":
        d = o.dxf
        lines.append("|".join(["LAYOUT", h, d.name, str(d.taborder), str(d.layout_flags)] + plot_settings(o) +
                              [d.block_record_handle.upper(), d.viewport_handle.upper()]))
    elif kind == "PLOTSETTINGS":
        lines.append("|".join(["PLOTSETTINGS", h] + plot_settings(o)))
    elif kind == "GROUP":
        members = sorted(e.dxf.handle.upper() for e in o)  # ezdxf keeps no order
        lines.append("GROUP|%s|%s|%d|%d|%s" % (h, o.dxf.description, o.dxf.unnamed, o.dxf.selectable,
                                             ",".join(members)))
    elif kind == "MLINESTYLE":
        d = o.dxf
        elements = ",".join("%s:%d" % (fixed(e.offset), e.color) for e in o.elements)
        lines.append("MLINESTYLE|%s|%s|%d|%s|%d|%s|%s|%s" % (h, d.name, d.flags, d.description, d.fill_color,
                                                          fixed(d.start_angle), fixed(d.end_angle), elements))
    elif kind == "XRECORD":
        lines.append("XRECORD|%s|%s|%s" % (h, owner, xrecord_items(o.tags)))
    elif kind == "SORTENTSTABLE":
        pairs = ",".join("%s=%s" % (e.upper(), s.upper()) for e, s in o.table.items())
        lines.append("SORTENTSTABLE|%s|%s|%s" % (h, o.dxf.block_record_handle.upper(), pairs))
    elif kind == "DICTIONARYVAR":
        lines.append("DICTIONARYVAR|%s|%d|%s" % (h, o.dxf.schema, o.dxf.value))
    elif kind == "IMAGEDEF":
        d = o.dxf
        lines.append("IMAGEDEF|%s|%s|%s,%s|%d|%d" % (h, d.filename, fixed(d.image_size[0]), fixed(d.image_size[1]),
                                                  d.loaded, d.resolution_units))
    elif kind == "RASTERVARIABLES":
        d = o.dxf
        lines.append("RASTERVARIABLES|%s|%d|%d|%d" % (h, d.frame, d.quality, d.units))
    elif kind == "WIPEOUTVARIABLES":
        lines.append("WIPEOUTVARIABLES|%s|%d" % (h, o.dxf.frame))
    elif kind == "ACDBPLACEHOLDER":
        lines.append("ACDBPLACEHOLDER|%s|%s" % (h, owner))
    elif kind == "ACDBDICTIONARYWDFLT":
        entries = ",".join(entries_of(o))
        lines.append("ACDBDICTIONARYWDFLT|%s|%s|%s" % (h, entries, o.dxf.default.upper()))
    elif kind == "SPATIAL_FILTER":
        tags = tags_of(o)
        points = ["%s,%s" % (fixed(v[0]), fixed(v[1])) for c, v in tags if c == 10]
        lines.append("SPATIAL_FILTER|%s|%s" % (h, ";".join(points)))
    elif kind == "DIMASSOC":
        tags = dict((c, v) for c, v in tags_of(o) if c in (90, 70, 71))
        lines.append("DIMASSOC|%s|%d|%d|%d" % (h, tags.get(90, 0), tags.get(70, 0), tags.get(71, 0)))
print("\n".join(sorted(lines)))
