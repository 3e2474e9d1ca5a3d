#!/usr/bin/python3
"""Prints where ezdxf places the single-line texts of a drawing's model space, and writes a
copy of the drawing framed by four lines, so that a page zoomed to what is drawn shows the
frame at its edges and the texts at known places inside.

Run: /usr/bin/python3 text_boxes.py IN.dxf FRAMED_OUT.dxf [--mtext]   (needs python3-ezdxf)

With --mtext the records are the model space's MTEXT boxes instead, and the framed copy keeps
only the MTEXTs of model space and the block references whose block holds MTEXTs alone
(every other model-space entity is deleted), so that all ink on its page but the frame
belongs to them.

Output, one record per line, model coordinates:
  frame X0 Y0 X1 Y1                       the frame added around everything
  text HEIGHT TRUETYPE X0 Y0 X1 Y1 X2 Y2 X3 Y3 TEXT
                                          a TEXT entity's box: bottom left, bottom right,
                                          top right, top left (descender to cap height);
                                          TRUETYPE 1 when its style names a .ttf file found
                                          on this system
  line X0 Y0 X1 Y1                        every LINE
  circle X Y R                            every CIRCLE
  mtext HEIGHT X0 Y0 X1 Y1 X2 Y2 X3 Y3 TEXT
                                          (--mtext) an MTEXT's box in the same corner
                                          order; TEXT is its plain text's first line
  block_mtext HEIGHT X0 Y0 ... TEXT       (--mtext) the same for an MTEXT inside a block,
                                          placed by its block reference
Exits with 3 when ezdxf is missing.

ezdxf places the box (alignment, fit, aligned, rotation, mirroring); its widths come from a
monospaced estimate unless Matplotlib is installed. For TrueType styles this script measures
the real advance widths from the font file itself (cmap, hmtx, glyf tables), with the text
height taken as the height of the capital "A", as CAD programs scale TrueType text.
"""
import math
import os
import struct
import sys

try:
    import ezdxf
    from ezdxf import disassemble
    from ezdxf.tools import fonts
except ImportError:
    sys.exit(3)

FONT_FOLDERS = ("/usr/share/fonts", "/usr/local/share/fonts")
MARGIN = 0.05  # frame distance from everything, as a share of the larger side


def find_font_file(name):
    """The path of the font file with that base name (case ignored), or None."""
    wanted = os.path.basename(name.replace("\\", "/")).lower()
    for top in FONT_FOLDERS:
        for folder, _, files in os.walk(top):
            for file in files:
                if file.lower() == wanted:
                    return os.path.join(folder, file)
    return None


class TrueTypeMetrics:
    """Advance widths, capital height and descender of a TrueType file (font units)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        count = struct.unpack_from(">H", self.data, 4)[0]
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack_from(">4sIII", self.data, 12 + 16 * i)
            self.tables[tag.decode("latin-1")] = (offset, length)
        head = self.tables["head"][0]
        self.long_loca = struct.unpack_from(">h", self.data, head + 50)[0] == 1
        hhea = self.tables["hhea"][0]
        self.descender = -struct.unpack_from(">h", self.data, hhea + 6)[0]
        self.metric_count = struct.unpack_from(">H", self.data, hhea + 34)[0]
        self.cmap = self._read_cmap()
        self.cap_height = self._glyph_top(self.glyph("A"))

    def _read_cmap(self):
        base = self.tables["cmap"][0]
        count = struct.unpack_from(">H", self.data, base + 2)[0]
        for i in range(count):
            platform, encoding, offset = struct.unpack_from(">HHI", self.data, base + 4 + 8 * i)
            at = base + offset
            if (platform, encoding) == (3, 1) and struct.unpack_from(">H", self.data, at)[0] == 4:
                return self._format4(at)
        raise ValueError("no Unicode cmap of format 4")

    def _format4(self, at):
        segments = struct.unpack_from(">H", self.data, at + 6)[0] // 2
        ends = at + 14
        starts = ends + 2 * segments + 2
        deltas = starts + 2 * segments
        offsets = deltas + 2 * segments
        mapping = {}
        for s in range(segments):
            end, start = (struct.unpack_from(">H", self.data, a + 2 * s)[0] for a in (ends, starts))
            delta = struct.unpack_from(">h", self.data, deltas + 2 * s)[0]
            range_offset = struct.unpack_from(">H", self.data, offsets + 2 * s)[0]
            for code in range(start, min(end, 0xFFFE) + 1):
                if range_offset == 0:
                    glyph = (code + delta) & 0xFFFF
                else:
                    where = offsets + 2 * s + range_offset + 2 * (code - start)
                    glyph = struct.unpack_from(">H", self.data, where)[0]
                    glyph = (glyph + delta) & 0xFFFF if glyph else 0
                mapping[code] = glyph
        return mapping

    def glyph(self, char):
        return self.cmap.get(ord(char), 0)

    def advance(self, glyph):
        hmtx = self.tables["hmtx"][0]
        index = min(glyph, self.metric_count - 1)
        return struct.unpack_from(">H", self.data, hmtx + 4 * index)[0]

    def _glyph_top(self, glyph):
        loca = self.tables["loca"][0]
        if self.long_loca:
            start = struct.unpack_from(">I", self.data, loca + 4 * glyph)[0]
        else:
            start = 2 * struct.unpack_from(">H", self.data, loca + 2 * glyph)[0]
        return struct.unpack_from(">h", self.data, self.tables["glyf"][0] + start + 8)[0]


class TrueTypeFont(fonts.AbstractFont):
    """ezdxf's font abstraction over measured TrueType metrics."""

    def __init__(self, metrics, cap_height, width_factor):
        scale = cap_height / metrics.cap_height
        super().__init__(fonts.FontMeasurements(
            baseline=0, cap_height=cap_height, x_height=cap_height / 2,
            descender_height=metrics.descender * scale))
        self.metrics = metrics
        self.scale = scale * abs(width_factor)

    def text_width(self, text):
        return sum(self.metrics.advance(self.metrics.glyph(c)) for c in text) * self.scale

    def space_width(self):
        return self.text_width(" ")


_metrics = {}


def truetype_metrics(font_name):
    """Measured metrics of a style's TrueType file, or None for other fonts."""
    if not font_name.lower().endswith(".ttf"):
        return None
    if font_name not in _metrics:
        path = find_font_file(font_name)
        _metrics[font_name] = TrueTypeMetrics(path) if path else None
    return _metrics[font_name]


def make_font(font_name, cap_height, width_factor=1.0):
    metrics = truetype_metrics(font_name)
    if metrics is None:
        return fonts.MonospaceFont(cap_height, width_factor)
    return TrueTypeFont(metrics, cap_height, width_factor)


def mtext_record(kind, entity, xs, ys):
    """One MTEXT's box record; its corners are added to xs and ys."""
    top_left, top_right, bottom_right, bottom_left = \
        list(disassemble.make_primitive(entity).vertices())[:4]
    corners = (bottom_left, bottom_right, top_right, top_left)
    values = [entity.dxf.char_height] + [c for v in corners for c in (v.x, v.y)]
    first_line = (entity.plain_text(split=True) or [""])[0]
    xs += [v.x for v in corners]
    ys += [v.y for v in corners]
    return kind + " " + " ".join(repr(float(v)) for v in values) + " " + first_line


def mtext_records(msp, xs, ys):
    """The MTEXT boxes of model space and of the block references whose block holds MTEXTs
    alone; every other entity of model space is deleted."""
    records = []
    for entity in list(msp):
        if entity.dxftype() == "MTEXT":
            records.append(mtext_record("mtext", entity, xs, ys))
        elif entity.dxftype() == "INSERT" and only_mtexts(entity.block()):
            records += [mtext_record("block_mtext", e, xs, ys) for e in entity.virtual_entities()]
        else:
            msp.delete_entity(entity)
    return records


def only_mtexts(block):
    return block is not None and len(block) > 0 and all(e.dxftype() == "MTEXT" for e in block)


def main(source, framed, mtext=False):
    disassemble.fonts.make_font = make_font  # ezdxf places, the font file measures
    doc = ezdxf.readfile(source)
    msp = doc.modelspace()
    records = []
    xs, ys = [], []
    if mtext:
        records = mtext_records(msp, xs, ys)
    for entity in msp if not mtext else ():
        kind = entity.dxftype()
        if kind == "TEXT":
            corners = list(disassemble.make_primitive(entity).vertices())[:4]
            style = doc.styles.get(entity.dxf.style)
            truetype = int(style is not None and truetype_metrics(style.dxf.font) is not None)
            values = [entity.dxf.height, truetype] + [c for v in corners for c in (v.x, v.y)]
            records.append("text " + " ".join(repr(float(v)) for v in values)
                           + " " + entity.dxf.text)
            xs += [v.x for v in corners]
            ys += [v.y for v in corners]
        elif kind == "LINE":
            a, b = entity.dxf.start, entity.dxf.end
            records.append("line %r %r %r %r" % (a.x, a.y, b.x, b.y))
            xs += [a.x, b.x]
            ys += [a.y, b.y]
        elif kind == "CIRCLE":
            c, r = entity.dxf.center, entity.dxf.radius
            records.append("circle %r %r %r" % (c.x, c.y, r))
            xs += [c.x - r, c.x + r]
            ys += [c.y - r, c.y + r]
    margin = MARGIN * max(max(xs) - min(xs), max(ys) - min(ys))
    x0, y0, x1, y1 = min(xs) - margin, min(ys) - margin, max(xs) + margin, max(ys) + margin
    corners = ((x0, y0), (x1, y0), (x1, y1), (x0, y1))
    for i, corner in enumerate(corners):
        msp.add_line(corner, corners[(i + 1) % 4])
    doc.saveas(framed)
    print("frame %r %r %r %r" % (x0, y0, x1, y1))
    for record in records:
        print(record)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ["--mtext"]):
        sys.exit("usage: text_boxes.py IN.dxf FRAMED_OUT.dxf [--mtext]")
    main(sys.argv[1], sys.argv[2], sys.argv[3:] == ["--mtext"])
