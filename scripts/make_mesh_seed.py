#!/usr/bin/python3
# Writes the DXF loader seed holding sub-division meshes (kit/db/module/fuzz/dxf_seeds/
# r2010-meshes.dxf): a cube of six quadrilaterals at smoothness level 0 with one creased edge,
# and a pyramid of four triangles and a square at level 2.
# Usage: make_mesh_seed.py OUT.dxf
import sys
import ezdxf

doc = ezdxf.new("R2010", setup=False)
msp = doc.modelspace()
cube = msp.add_mesh()
with cube.edit_data() as data:
    data.vertices = [(x, y, z) for z in (0, 1) for y in (0, 1) for x in (0, 1)]
    data.faces = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
    data.edges = [(0, 1), (1, 3), (3, 2), (2, 0), (4, 5), (5, 7), (7, 6), (6, 4), (0, 4), (1, 5), (2, 6), (3, 7)]
    data.edge_crease_values = [-1.0] + [0.0] * 11
pyramid = msp.add_mesh(dxfattribs={"subdivision_levels": 2, "blend_crease": 1})
with pyramid.edit_data() as data:
    data.vertices = [(10, 0, 0), (12, 0, 0), (12, 2, 0), (10, 2, 0), (11, 1, 2)]
    data.faces = [(0, 1, 4), (1, 2, 4), (2, 3, 4), (3, 0, 4), (3, 2, 1, 0)]
    data.edges = [(0, 1), (1, 2), (2, 3), (3, 0), (0, 4), (1, 4), (2, 4), (3, 4)]
    data.edge_crease_values = [0.0] * 8
doc.saveas(sys.argv[1])
