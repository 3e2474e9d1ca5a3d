#!/usr/bin/python3
# Writes the symbol tables of a DXF file, as ezdxf reads them, in the line form the table
# reader tests compare against (one record per line, fields separated by "|").
# Usage: /usr/bin/python3 tables_from_ezdxf.py drawing.dxf > expected.txt
import sys

import ezdxf


def fixed(value):
    return f"{value:.6f}"


doc = ezdxf.readfile(sys.argv[1])
tables = doc.tables
lines = []
for layer in tables.layers:
    plot = layer.dxf.get("plot", 1)
    lines.append("LAYER|%s|%d|%d|%d|%d" % (layer.dxf.name, layer.dxf.color, layer.dxf.flags & 7,
                                           layer.dxf.get("lineweight", -3), plot))
for ltype in tables.linetypes:
    dashes = sum(1 for tag in ltype.pattern_tags.tags if tag.code == 49)
    lines.append("LTYPE|%s|%s|%d" % (ltype.dxf.name, ltype.dxf.get("description", ""), dashes))
for style in tables.styles:
    lines.append("STYLE|%s|%s|%s|%d" % (style.dxf.name, style.dxf.get("font", ""), style.dxf.get("bigfont", ""),
                                        style.dxf.flags & 5))
# A spread of dimension variables over the whole record (doubles, flags, shorts, texts).
DIMVARS = [("dimscale", 1.0), ("dimasz", 0.18), ("dimexo", 0.0625), ("dimtxt", 0.18), ("dimgap", 0.09),
           ("dimtfac", 1.0), ("dimaltf", 25.4), ("dimlfac", 1.0)]
DIMINTS = [("dimtih", 1), ("dimtoh", 1), ("dimtad", 0), ("dimzin", 0), ("dimdec", 4), ("dimclrd", 0),
           ("dimclrt", 0), ("dimlunit", 2), ("dimdsep", 46), ("dimtofl", 0), ("dimlwd", -2), ("dimlwe", -2),
           ("dimatfit", 3), ("dimtmove", 0), ("dimjust", 0), ("dimupt", 0), ("dimsah", 0), ("dimtix", 0)]
for dimstyle in tables.dimstyles:
    lines.append("DIMSTYLE|%s" % dimstyle.dxf.name)
    values = [fixed(dimstyle.dxf.get(name, default)) for name, default in DIMVARS]
    values += [str(dimstyle.dxf.get(name, default)) for name, default in DIMINTS]
    values.append(dimstyle.dxf.get("dimpost", ""))
    lines.append("DIMVARS|%s|%s" % (dimstyle.dxf.name, "|".join(values)))
for appid in tables.appids:
    lines.append("APPID|%s" % appid.dxf.name)
for record in tables.block_records:
    lines.append("BLOCKREC|%s" % record.dxf.name)
for vport in tables.viewports:
    if vport.dxf.name.upper() != "*ACTIVE":
        continue
    c = vport.dxf.center
    t = vport.dxf.target
    d = vport.dxf.direction
    lines.append("VPORT|%s|%s|%s|%s|%s|%s|%s" % (
        vport.dxf.name.upper(), fixed(c[0]), fixed(c[1]), fixed(vport.dxf.height), fixed(vport.dxf.aspect_ratio),
        ",".join(fixed(v) for v in t), ",".join(fixed(v) for v in d)))
for view in tables.views:
    lines.append("VIEW|%s" % view.dxf.name)
for ucs in tables.ucs:
    lines.append("UCS|%s" % ucs.dxf.name)
print("\n".join(lines))
