#!/usr/bin/python3
"""Copies the HATCH entities of a DXF drawing's model space into a new drawing and prints
what ezdxf makes of them: the pattern lines its drawing add-on draws ("seg x0 y0 x1 y1"),
the boundaries of the pattern hatches ("edge x0 y0 x1 y1") and, for each solid hatch, its boundary paths as flattened rings ("ring x y x y ...", the
rings of one hatch between "solid" lines, text boxes left out; their inside is even-odd).

Usage: ezdxf_hatches.py IN.dxf OUT.dxf
"""
import sys

import ezdxf
from ezdxf.addons.drawing.frontend import Frontend
from ezdxf.addons.drawing.properties import RenderContext
from ezdxf.addons.drawing.config import Configuration
from ezdxf.path import from_hatch_boundary_path

from ezdxf_segments import SegmentRecorder


def main(source, target):
    doc = ezdxf.readfile(source)
    out = ezdxf.new("R2000")
    msp = out.modelspace()
    for entity in doc.modelspace().query("HATCH"):
        msp.add_foreign_entity(entity.copy())
    out.saveas(target)
    pattern = ezdxf.new("R2000")
    for hatch in msp.query("HATCH"):
        if hatch.dxf.solid_fill:
            print("solid")
            for boundary in hatch.paths:
                if boundary.path_type_flags & 8:
                    continue
                points = list(from_hatch_boundary_path(boundary, hatch.ocs(), hatch.dxf.elevation.z).flattening(0.0001))
                print("ring " + " ".join(f"{p.x!r} {p.y!r}" for p in points))
        else:
            pattern.modelspace().add_foreign_entity(hatch.copy())
            for boundary in hatch.paths:
                points = list(from_hatch_boundary_path(boundary, hatch.ocs(), hatch.dxf.elevation.z).flattening(0.0001))
                for a, b in zip(points, points[1:]):
                    print(f"edge {a.x!r} {a.y!r} {b.x!r} {b.y!r}")
    backend = SegmentRecorder()
    config = Configuration.defaults().with_changes(max_flattening_distance=0.0001)
    Frontend(RenderContext(pattern), backend, config=config).draw_layout(pattern.modelspace(), finalize=True)
    for start, end in backend.segments:
        print(f"seg {start.x!r} {start.y!r} {end.x!r} {end.y!r}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
