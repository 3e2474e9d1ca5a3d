"""Prints the clipped INSERT with the given handle of a drawing in world coordinates:
"CIRCLE cx cy r" for each circle of its block (placed by the INSERT's matrix) and
"BOUNDARY x y ..." for its SPATIAL_FILTER's boundary, read from the filter's group codes
(boundary points 10/20, two points spanning a rectangle; the inverse block transform and the
clip transform, 12 reals each as 40 groups, three rows of four): each point p maps to world as
p * inverse(clip) * inverse-block * (INSERT matrix less the block's base point).
Arguments: DRAWING HANDLE."""
import sys

import ezdxf
from ezdxf.math import Matrix44, Vec3

doc = ezdxf.readfile(sys.argv[1])
insert = doc.entitydb[sys.argv[2]]
placement = insert.matrix44()
for e in doc.blocks.get(insert.dxf.name).query("CIRCLE"):
    c = placement.transform(e.dxf.center)
    r = e.dxf.radius * abs(insert.dxf.xscale)
    print("CIRCLE %.9f %.9f %.9f" % (c.x, c.y, r))

dictionary = insert.get_extension_dict()
filters = doc.entitydb[dictionary["ACAD_FILTER"].dxf.handle]
spatial = filters["SPATIAL"]
tags = [t for t in spatial.xtags.subclasses[2] if t.code in (10, 20, 40)]
points, reals = [], []
for t in tags:
    if t.code == 10:  # a point tag holds x and y together
        points.append(list(t.value[:2]) if isinstance(t.value, tuple) else [t.value])
    elif t.code == 20 and len(points[-1]) == 1:
        points[-1].append(t.value)
    else:
        reals.append(t.value)


def matrix(values):
    rows = [values[0:4], values[4:8], values[8:12]]
    return Matrix44([rows[0][0], rows[1][0], rows[2][0], 0,
                     rows[0][1], rows[1][1], rows[2][1], 0,
                     rows[0][2], rows[1][2], rows[2][2], 0,
                     rows[0][3], rows[1][3], rows[2][3], 1])


inverse_block, clip = matrix(reals[0:12]), matrix(reals[12:24])
clip.inverse()
base = doc.blocks.get(insert.dxf.name).block.dxf.base_point
to_world = Matrix44.translate(-base.x, -base.y, -base.z) @ placement
m = clip @ inverse_block @ to_world
if len(points) == 2:
    (x0, y0), (x1, y1) = points
    points = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
print("BOUNDARY " + " ".join("%.9f %.9f" % (q.x, q.y) for q in (m.transform(Vec3(x, y, 0)) for x, y in points)))
