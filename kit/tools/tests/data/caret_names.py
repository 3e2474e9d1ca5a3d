# With "make" and a path: writes there a DXF whose names and texts hold carets, as ezdxf writes
# them (as they are). With a path alone: prints what ezdxf reads from that file: its layers, its
# named blocks, then each TEXT's text and each INSERT's block, with their layers.
import sys

import ezdxf

if sys.argv[1] == "make":
    doc = ezdxf.new("R2000")
    doc.layers.add("A^B")
    doc.layers.add("C^ D")
    doc.blocks.new("K^L").add_line((0, 0), (1, 1), dxfattribs={"layer": "A^B"})
    model = doc.modelspace()
    model.add_text("x^Jy", dxfattribs={"layer": "A^B"})
    model.add_text("^@", dxfattribs={"layer": "C^ D"})
    model.add_blockref("K^L", (0, 0), dxfattribs={"layer": "C^ D"})
    doc.saveas(sys.argv[2])
else:
    doc = ezdxf.readfile(sys.argv[1])
    print(sorted(layer.dxf.name for layer in doc.layers))
    print(sorted(block.name for block in doc.blocks if not block.name.startswith("*")))
    for entity in doc.modelspace():
        if entity.dxftype() == "TEXT":
            print("TEXT", repr(entity.dxf.text), repr(entity.dxf.layer))
        if entity.dxftype() == "INSERT":
            print("INSERT", repr(entity.dxf.name), repr(entity.dxf.layer))
