"""Writes three drawings of one TEXT and one MTEXT "A", U+1F600, "B" in a TrueType style, into
the folder given: escapes.dxf, a DXF R2000 holding the character as the escapes of its two
surrogates ("\\U+D83D\\U+DE00"), eight_digits.dxf, a DXF R2000 holding it as ezdxf writes
it there (one escape of eight digits, "\\U+0001f600"), and utf8.dxf, a DXF 2018 holding it
as four UTF-8 bytes.
"""
import sys

import ezdxf


def write(path, version, text):
    doc = ezdxf.new(version)
    doc.styles.new("TT", dxfattribs={"font": "DejaVuSans.ttf"})
    msp = doc.modelspace()
    msp.add_text(text, dxfattribs={"style": "TT", "height": 1, "insert": (0, 0)})
    msp.add_mtext(text, dxfattribs={"style": "TT", "char_height": 1, "insert": (0, 3)})
    doc.saveas(path)


def main():
    folder = sys.argv[1]
    write(folder + "/escapes.dxf", "R2000", "A\\U+D83D\\U+DE00B")
    write(folder + "/eight_digits.dxf", "R2000", "A\U0001F600B")
    write(folder + "/utf8.dxf", "R2018", "A\U0001F600B")


if __name__ == "__main__":
    main()
