#!/usr/bin/python3
"""Writes a DXF drawing holding the model-space MTEXTs of a drawing dump (hctdump's text), with
the text styles they name, so that ezdxf can place them: ezdxf cannot read DWG files.

The MTEXTs of each block (dimension, table and other anonymous blocks included; layouts
apart) go into a block of their own, inserted once into model space where the block's
origin is the model's: the dump does not tell which reference uses an anonymous block (they
share their name), and dimension blocks are drawn so.

Run: /usr/bin/python3 dumped_mtexts.py DUMP.txt OUT.dxf   (needs python3-ezdxf)

Exits with 3 when ezdxf is missing, with 4 when the dump holds no model-space MTEXT.
"""
import re
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(3)

ESCAPE = re.compile(r"\\x([0-9A-Fa-f]{2})")


def unquote(value):
    """A dumped text value: quotes removed, \\xNN escapes decoded."""
    value = value.strip()
    if value.startswith('"') and value.endswith('"'):
        value = value[1:-1]
    return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), value)


def records(lines):
    """(kind, name, block, {code: value text}) for every record of the dump; block is the
    (serial number, name) of the BLOCK section the record is in."""
    block = None
    serial = 0
    current = None
    for line in lines:
        if line.startswith(" ") and current is not None:
            code, _, value = line.strip().partition(" ")
            current[3].setdefault(int(code), value)
            continue
        if current is not None:
            yield current
            current = None
        kind, _, name = line.rstrip("\n").partition(" ")
        if kind == "BLOCK":
            serial += 1
            block = (serial, unquote(name))
        current = (kind, name, block, {})
    if current is not None:
        yield current


def point(value):
    return tuple(float(v) for v in value.split())


def is_layout(block_name):
    name = block_name.upper()
    return name.startswith("*MODEL_SPACE") or name.startswith("*PAPER_SPACE")


def add_mtext(doc, layout, groups, fonts):
    style = unquote(groups.get(7, '"Standard"'))
    if style not in doc.styles:
        doc.styles.new(style, dxfattribs={"font": fonts.get(style, "txt")})
    elif style in fonts:
        doc.styles.get(style).dxf.font = fonts[style]
    attributes = {"insert": point(groups[10]), "char_height": float(groups.get(40, "1")),
                  "width": float(groups.get(41, "0")), "style": style,
                  "attachment_point": int(groups.get(71, "1")),
                  "line_spacing_factor": float(groups.get(44, "1")),
                  "line_spacing_style": int(groups.get(73, "1"))}
    if 11 in groups:
        attributes["text_direction"] = point(groups[11])
    layout.add_mtext(unquote(groups.get(1, '""')), dxfattribs=attributes)


def main(dump, out):
    with open(dump, encoding="utf-8", errors="replace") as f:
        dumped = list(records(f))
    fonts = {unquote(name): unquote(groups.get(3, '""'))
             for kind, name, _, groups in dumped if kind == "STYLE"}
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    blocks = {}  # BLOCK section serial -> the block holding its MTEXTs
    count = 0
    for kind, name, block, groups in dumped:
        if kind != "ENTITY" or not name.startswith("MTEXT ") or block is None:
            continue
        if block[1].upper() == "*MODEL_SPACE":
            layout = msp
        elif is_layout(block[1]):
            continue
        else:
            if block[0] not in blocks:
                blocks[block[0]] = doc.blocks.new_anonymous_block("U")
                msp.add_blockref(blocks[block[0]].name, (0, 0))
            layout = blocks[block[0]]
        add_mtext(doc, layout, groups, fonts)
        count += 1
    if count == 0:
        sys.exit(4)
    doc.saveas(out)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: dumped_mtexts.py DUMP.txt OUT.dxf")
    main(sys.argv[1], sys.argv[2])
