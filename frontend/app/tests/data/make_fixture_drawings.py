#!/usr/bin/python3
"""Writes small fixture drawings into a folder and describes them on stdout.

Framing: small drawings whose stored EXTMIN / EXTMAX disagree with what they draw, as
programs often leave them. Each holds one outline (a closed polyline, or a circle) and, in
"xline", infinite lines through it.
White fills: "white-fills" holds a SOLID, a TRACE and a wide polyline, all in colour 7.
Damage: "dup-handles" has three entities with one handle; "layout-lost" two paper layouts,
"Kept" and "Lost", of which "Lost" lost its BLOCK_RECORD (its BLOCK stays).
Masks: "masks" holds a gradient hatch from red to blue and, beside it, a colour-7 solid hatch
partly covered by a WIPEOUT drawn after it.
Region clip: "region-clip" fills model space from (0, 0) to (300, 100); its layout "Clipped"
shows all of it in a 30 by 10 viewport clipped by a REGION, the 10 by 10 square in the
middle of the viewport.
Hostile work: "hatch-storm" one hatch over a 10 x 10 square whose one pattern line family is
0.001 apart with dashes and gaps of 1e-9.
Long text: "long-text" one TEXT of 65,530 letters, then a character code page 1252 lacks (stored as
a 7-byte escape across the 65,535th byte) and 10 more letters. "long-attributes" a TEXT of 3,000
letters and one of 2,047, and two references of a block with an attribute definition whose
attributes hold 3,000 and 2,048 letters: each first one past what this program draws of it,
each second one at that length.

Printed, one line per drawing, then one per point to sample:
    drawing NAME FILE X0 Y0 X1 Y1   (world box of model space, infinite lines aside)
    probe NAME WHAT X Y             (a world point on what WHAT draws)

Run: /usr/bin/python3 make_fixture_drawings.py FOLDER   (needs python3-ezdxf)
"""
import os
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(3)

UNDEFINED = None  # leave ezdxf's 1e20 marks

# name, outline ("rect" x0 y0 x1 y1 or "circle" cx cy r), stored extents or UNDEFINED
FRAMING = (
    ("stale-large", ("rect", 0, 0, 10, 24), ((-100, -100), (100, 100))),
    ("stale-small", ("rect", 0, 0, 10, 24), ((2, 2), (5, 5))),
    ("cutting", ("rect", 0, 0, 100, 10), ((0, 0), (50, 10))),
    ("undefined", ("rect", -30, 5, 0, 25), UNDEFINED),
    ("xline", ("circle", 50, 50, 5), ((45, 45), (55, 55))),
)

WHITE = {"color": 7}


def add_outline(msp, outline):
    kind, *v = outline
    if kind == "rect":
        x0, y0, x1, y1 = v
        msp.add_lwpolyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], close=True)
        return x0, y0, x1, y1
    cx, cy, r = v
    msp.add_circle((cx, cy), r)
    return cx - r, cy - r, cx + r, cy + r


def framing(folder):
    for name, outline, extents in FRAMING:
        doc = ezdxf.new("R2000")
        msp = doc.modelspace()
        box = add_outline(msp, outline)
        if name == "xline":
            cy = (box[1] + box[3]) / 2
            msp.add_xline((0, cy), (1, 0))
            msp.add_ray((box[0], cy), (-1, 0))
        if extents is not UNDEFINED:
            # ezdxf writes $EXTMIN / $EXTMAX from the model layout's extents.
            msp.dxf.extmin = (*extents[0], 0)
            msp.dxf.extmax = (*extents[1], 0)
        path = os.path.join(folder, name + ".dxf")
        doc.saveas(path)
        print("drawing", name, path, *box)


def white_fills(folder):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    # SOLID and TRACE corners in the order 1, 2, 4, 3 of the outline.
    msp.add_solid([(0, 0), (10, 0), (0, 10), (10, 10)], dxfattribs=WHITE)
    msp.add_trace([(20, 0), (30, 0), (20, 10), (30, 10)], dxfattribs=WHITE)
    msp.add_lwpolyline([(40, 5), (50, 5)], dxfattribs={**WHITE, "const_width": 10})
    path = os.path.join(folder, "white-fills.dxf")
    doc.saveas(path)
    print("drawing white-fills", path, 0, 0, 50, 10)
    for what, x in (("SOLID", 5), ("TRACE", 25), ("wide LWPOLYLINE", 45)):
        print("probe white-fills", what.replace(" ", "_"), x, 5)


def read_tags(path):
    """The file's group code and value pairs, as text."""
    with open(path) as f:
        lines = f.read().split("\n")
    return [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def write_tags(tags, path):
    with open(path, "w") as f:
        f.write("".join(f"{code:>3}\n{value}\n" for code, value in tags))


def records(tags):
    """The pairs cut into records, each starting at a group 0."""
    out = []
    for tag in tags:
        if tag[0] == "0" or not out:
            out.append([])
        out[-1].append(tag)
    return out


def handle_of(record):
    return next((v.strip() for c, v in record if c == "5"), None)


def dup_handles(folder):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    first = msp.add_line((0, 0), (10, 0))
    others = {msp.add_line((0, 10), (10, 10)).dxf.handle, msp.add_circle((5, 5), 3).dxf.handle}
    path = os.path.join(folder, "dup-handles.dxf")
    doc.saveas(path)
    tags = [(c, first.dxf.handle if c == "5" and v.strip() in others else v)
            for c, v in read_tags(path)]
    write_tags(tags, path)
    print("drawing dup-handles", path, 0, 0, 10, 10)
    for what, x, y in (("first_LINE", 5, 0), ("second_LINE", 5, 10), ("CIRCLE", 5, 8)):
        print("probe dup-handles", what, x, y)


def layout_lost(folder):
    doc = ezdxf.new("R2000")
    doc.modelspace().add_line((0, 0), (10, 10))
    lost = None
    for name in ("Kept", "Lost"):
        layout = doc.layouts.new(name)
        layout.add_viewport(center=(100, 100), size=(150, 100), view_center_point=(5, 5),
                            view_height=20)
        lost = layout.block_record_handle
    path = os.path.join(folder, "layout-lost.dxf")
    doc.saveas(path)
    kept = [r for r in records(read_tags(path))
            if not (r[0][1].strip() == "BLOCK_RECORD" and handle_of(r) == lost)]
    write_tags([tag for r in kept for tag in r], path)
    print("drawing layout-lost", path, 0, 0, 10, 10)


def masks(folder):
    doc = ezdxf.new("R2004")
    msp = doc.modelspace()
    gradient = msp.add_hatch()
    gradient.set_gradient((255, 0, 0), (0, 0, 255))
    gradient.paths.add_polyline_path([(0, 0), (10, 0), (10, 10), (0, 10)], is_closed=True)
    covered = msp.add_hatch(color=7)
    covered.paths.add_polyline_path([(20, 0), (40, 0), (40, 10), (20, 10)], is_closed=True)
    msp.add_wipeout([(25, 2), (35, 8)])
    path = os.path.join(folder, "masks.dxf")
    doc.saveas(path)
    print("drawing masks", path, 0, 0, 40, 10)
    for what, x, y in (("gradient", 5, 5), ("under_wipeout", 30, 5), ("beside_wipeout", 22, 5)):
        print("probe masks", what, x, y)


def region_clip(folder):
    from make_solid_drawing import FIXTURES, placed

    doc = ezdxf.new("R2000")
    fill = doc.modelspace().add_hatch(color=7)
    fill.paths.add_polyline_path([(0, 0), (300, 0), (300, 100), (0, 100)], is_closed=True)
    layout = doc.layouts.new("Clipped")
    layout.page_setup(size=(297, 210), margins=(0, 0, 0, 0), units="mm")  # makes its own viewport
    viewport = layout.add_viewport(center=(15, 5), size=(30, 10), view_center_point=(150, 50),
                                   view_height=100)
    with open(os.path.join(FIXTURES, "square_400.sat")) as f:
        region = layout.add_region()
        region.sat = placed(f.read(), 1.0, (10.0, 0.0, 0.0))
    viewport.dxf.clipping_boundary_handle = region.dxf.handle
    viewport.dxf.flags |= 0x10000  # non-rectangular clipping
    path = os.path.join(folder, "region-clip.dxf")
    doc.saveas(path)
    print("drawing region-clip", path, 0, 0, 300, 100)
def hatch_storm(folder):
    doc = ezdxf.new("R2000")
    hatch = doc.modelspace().add_hatch()
    hatch.paths.add_polyline_path([(0, 0), (10, 0), (10, 10), (0, 10)], is_closed=True)
    # One family of lines 0.001 apart, each of dashes and gaps of 1e-9.
    hatch.set_pattern_fill("STORM", definition=[[0, (0, 0), (0, 0.001), [1e-9, -1e-9]]])
    path = os.path.join(folder, "hatch-storm.dxf")
    doc.saveas(path)
    print("drawing hatch-storm", path, 0, 0, 10, 10)
    print("probe hatch-storm HATCH", 5, 5)


def long_text(folder):
    doc = ezdxf.new("R2000")
    doc.modelspace().add_text("a" * 65530 + "\u4e00" + "b" * 10, dxfattribs={"height": 1})
    path = os.path.join(folder, "long-text.dxf")
    doc.saveas(path)
    print("drawing long-text", path, 0, 0, 10, 1)


def long_attributes(folder):
    doc = ezdxf.new("R2000")
    block = doc.blocks.new("LABEL")
    block.add_attdef("VALUE", (0, 0), dxfattribs={"height": 1})
    msp = doc.modelspace()
    msp.add_text("a" * 3000, dxfattribs={"height": 1})
    msp.add_text("b" * 2047, dxfattribs={"height": 1, "insert": (0, 2)})
    for y, value in ((4, "c" * 3000), (6, "d" * 2048)):
        msp.add_blockref("LABEL", (0, y)).add_attrib("VALUE", value, (0, y), dxfattribs={"height": 1})
    path = os.path.join(folder, "long-attributes.dxf")
    doc.saveas(path)
    print("drawing long-attributes", path, 0, 0, 10, 7)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    framing(folder)
    white_fills(folder)
    dup_handles(folder)
    layout_lost(folder)
    masks(folder)
    region_clip(folder)
    hatch_storm(folder)
    long_text(folder)
    long_attributes(folder)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_fixture_drawings.py FOLDER")
    main(sys.argv[1])
