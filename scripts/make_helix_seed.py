#!/usr/bin/python3
# Writes the DXF loader seed holding helices (kit/db/module/fuzz/dxf_seeds/r2010-helices.dxf):
# a counterclockwise helix of 2.5 turns about the z axis (radius 3, rising 4 a turn) and a
# clockwise flat spiral of one turn (radius 2).
# Usage: make_helix_seed.py OUT.dxf
import sys
import ezdxf

doc = ezdxf.new("R2010", setup=False)
msp = doc.modelspace()
msp.add_helix(radius=3, pitch=4, turns=2.5, ccw=True)
msp.add_helix(radius=2, pitch=0, turns=1, ccw=False)
doc.saveas(sys.argv[1])
