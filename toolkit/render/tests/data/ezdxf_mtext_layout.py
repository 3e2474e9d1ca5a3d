"""Prints where ezdxf's rich-text layout puts the lines of MTexts of a shape font.

usage: ezdxf_mtext_layout.py FONT.shp ABOVE < cases
Each input line: attachment width height spacing words..., a word "|" a paragraph break
(width 0: no wrapping). Each output line: "case" alone, then per line of the layout
"x y": the line's left end and its baseline, numbers in repr form. Word widths are the sums
of the glyph advances of ezdxf's shape-file renderer at height / ABOVE; the cap height is the
text height; the line spacing factor is the spacing.
"""
import sys

from ezdxf import shapefile
from ezdxf.tools import text_layout as tl

ALIGN = {1: tl.ParagraphAlignment.LEFT, 2: tl.ParagraphAlignment.CENTER, 0: tl.ParagraphAlignment.RIGHT}


class Recorder(tl.DoNothingRenderer):
    def __init__(self, found, height):
        self.found = found
        self.height = height

    def render(self, left, bottom, right, top, m=None):
        self.found.append((left, top - self.height))


def lay_out(font, above, fields):
    attachment, width, height, spacing = int(fields[0]), float(fields[1]), float(fields[2]), float(fields[3])
    scale = height / above
    advance = lambda text: sum(font.render_shape(ord(c)).end.x for c in text) * scale
    found = []
    words = []
    paragraphs = [words]
    for word in fields[4:]:
        if word == "|":
            words = []
            paragraphs.append(words)
        else:
            words.append(word)
    layout = tl.Layout(width=width if width > 0 else 1e9)
    column = layout.append_column()
    cells_of = []
    for paragraph_words in paragraphs:
        paragraph = tl.Paragraph(align=ALIGN[attachment % 3], line_spacing=spacing)
        cells = []
        for i, word in enumerate(paragraph_words):
            if i:
                cells.append(tl.Space(advance(" ")))
            cells.append(tl.Text(advance(word), height, renderer=Recorder(found, height)))
        if not cells:  # an empty paragraph still takes its line
            cells.append(tl.Text(0, height, renderer=Recorder([], height)))
        paragraph.append_content(cells)
        cells_of.append(paragraph)
    layout.append_paragraphs(cells_of)
    layout.place(0, 0, tl.LayoutAlignment(attachment))
    layout.render()
    lines = {}
    for x, y in found:
        key = round(y, 6)
        lines[key] = min(lines.get(key, x), x)
    return sorted(lines.items(), key=lambda item: -item[0])


def main():
    font = shapefile.readfile(sys.argv[1])
    above = float(sys.argv[2])
    for raw in sys.stdin:
        fields = raw.split()
        if not fields:
            continue
        print("case")
        for y, x in lay_out(font, above, fields):
            print(repr(x), repr(y))


if __name__ == "__main__":
    main()
