#!/usr/bin/python3
# Writes the DXF loader seed holding multileaders (kit/db/module/fuzz/dxf_seeds/
# r2010-multileaders.dxf): one with a text and two leaders, one with a block content.
# Usage: make_mleader_seed.py OUT.dxf
import sys
import ezdxf
from ezdxf.math import Vec2
from ezdxf.render import mleader

doc = ezdxf.new("R2010", setup=False)
msp = doc.modelspace()
text = msp.add_multileader_mtext("Standard")
text.set_content("NOTE", char_height=2.5, alignment=mleader.TextAlignment.left)
text.add_leader_line(mleader.ConnectionSide.left, [Vec2(-20, -10)])
text.add_leader_line(mleader.ConnectionSide.left, [Vec2(-20, 10), Vec2(-25, 15)])
text.build(insert=Vec2(0, 0))
block = doc.blocks.new("MARK")
block.add_circle((0, 0), 1)
content = msp.add_multileader_block("Standard")
content.set_content("MARK")
content.add_leader_line(mleader.ConnectionSide.right, [Vec2(40, -5)])
content.build(insert=Vec2(30, 0))
doc.saveas(sys.argv[1])
