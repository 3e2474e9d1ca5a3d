"""Prints the MTexts of a DXF file as ezdxf's MTextParser reads them, one event a line:

  MTEXT <hex of the raw text>
  C <character code> <colour> <relative height> <font family> <line alignment>
  S <upper>|<lower>|<kind> <colour> <relative height> <font family> <line alignment>
  P

A character is every byte of a word in UTF-8 (the encoding of the file, whose bytes our reader
takes one by one in the drawing's code page), a blank for a space or a non-breaking space, and
"^" "I" for a tabulator (the caret code it was written as). The font family is "-" while it
is the parser's default. Blanks right before a paragraph break or at the end of the text are
left out (our reader folds them into the break or the end).
"""
import sys

import ezdxf
from ezdxf.tools.text import MTextContext, MTextParser, TokenType

DEFAULT_FAMILY = MTextContext().font_face.family


def attributes(ctx):
    family = ctx.font_face.family if ctx.font_face.family != DEFAULT_FAMILY else "-"
    return f"{ctx.aci} {ctx.cap_height:.4f} {family.replace(' ', '_')} {int(ctx.align)}"


def events(text):
    out = []
    for token in MTextParser(text):
        kind = token.type
        if kind == TokenType.WORD:
            out += [f"C {byte} {attributes(token.ctx)}" for byte in token.data.encode("utf-8")]
        elif kind in (TokenType.SPACE, TokenType.NBSP):
            out.append(f"C 32 {attributes(token.ctx)}")
        elif kind == TokenType.TABULATOR:
            out += [f"C {ord(c)} {attributes(token.ctx)}" for c in "^I"]
        elif kind == TokenType.NEW_PARAGRAPH:
            while out and out[-1].startswith("C 32 "):
                out.pop()
            out.append("P")
        elif kind == TokenType.STACK:
            upper, lower, sign = token.data
            out.append(f"S {upper}|{lower}|{sign} {attributes(token.ctx)}")
    while out and out[-1].startswith("C 32 "):
        out.pop()
    return out


def main():
    doc = ezdxf.readfile(sys.argv[1])
    for mtext in doc.modelspace().query("MTEXT"):
        raw = mtext.text.encode(doc.output_encoding, errors="replace")
        print("MTEXT", raw.hex())
        for line in events(mtext.text):
            print(line)


main()
