#!/usr/bin/python3
"""Draws model space of a DXF file with ezdxf's drawing add-on into a backend that records
every line, flattened path and filled polygon outline in world coordinates, and prints one
segment per line: "x0 y0 x1 y1" (a point is a segment of length 0).

ezdxf draws a complex linetype (one with text or shape elements) solid; with
--complex-dashes it draws the linetype's dashes and gaps instead, compiled by ezdxf's own
pattern compiler, the elements left out.

Usage: ezdxf_segments.py IN.dxf [--complex-dashes]
"""
import sys

import ezdxf
from ezdxf.addons.drawing.backend import Backend
from ezdxf.addons.drawing.frontend import Frontend
from ezdxf.addons.drawing.properties import RenderContext
from ezdxf.addons.drawing.config import Configuration
from ezdxf.entities.ltype import compile_line_pattern
from ezdxf.tools.fonts import FontMeasurements


class SegmentRecorder(Backend):
    def __init__(self):
        super().__init__()
        self.segments = []

    def set_background(self, color):
        pass

    def draw_point(self, pos, properties):
        self.segments.append((pos, pos))

    def draw_line(self, start, end, properties):
        entity = self.current_entity
        if entity is not None and entity.dxftype() == "POINT":
            start, end = self.point_figure_line(entity.dxf.location, start, end)
        self.segments.append((start, end))

    @staticmethod
    def point_figure_line(location, start, end):
        """ezdxf ends the X of PDMODE 3 at the corners (x +- PDSIZE, y +- PDSIZE); this
        converter draws it as the + turned by 45 degrees, its ends PDSIZE from the point.
        Diagonals are brought to that size; every other stroke is kept."""
        d0, d1 = start - location, end - location
        diagonal = (abs(abs(d0.x) - abs(d0.y)) < 1e-9 and abs(abs(d1.x) - abs(d1.y)) < 1e-9
                    and d0.magnitude > 1e-9 and d1.magnitude > 1e-9)
        if not diagonal:
            return start, end
        factor = 0.5 ** 0.5
        return location + d0 * factor, location + d1 * factor

    def draw_filled_polygon(self, points, properties):
        ring = list(points)
        for i, point in enumerate(ring):
            self.segments.append((point, ring[(i + 1) % len(ring)]))

    def draw_text(self, text, transform, properties, cap_height):
        pass

    def get_font_measurements(self, cap_height, font=None):
        # Text is not recorded; plain proportions keep the layout code going.
        return FontMeasurements(baseline=0.0, cap_height=cap_height, x_height=cap_height * 0.666,
                                descender_height=cap_height * 0.333)

    def get_text_line_width(self, text, cap_height, font=None):
        return 0.0

    def clear(self):
        pass

    def finalize(self):
        pass


def complex_dashes(doc, context):
    """The dash pattern of every complex linetype, its elements left out."""
    for linetype in doc.linetypes:
        tags = linetype.pattern_tags
        if tags is None or not tags.is_complex_type():
            continue
        period = next((tag.value for tag in tags.tags if tag.code == 40), None)
        lengths = [tag.value for tag in tags.tags if tag.code == 49]
        context.line_pattern[linetype.dxf.name.upper()] = compile_line_pattern(period, lengths)


def main(path, dashes):
    doc = ezdxf.readfile(path)
    backend = SegmentRecorder()
    context = RenderContext(doc)
    if dashes:
        complex_dashes(doc, context)
    # The point figure as the drawing's header asks for it.
    config = Configuration.defaults().with_changes(
        max_flattening_distance=0.001,
        pdmode=doc.header.get("$PDMODE", 0),
        pdsize=doc.header.get("$PDSIZE", 0.0))
    Frontend(context, backend, config=config).draw_layout(doc.modelspace(), finalize=True)
    for start, end in backend.segments:
        print(f"{start.x!r} {start.y!r} {end.x!r} {end.y!r}")


if __name__ == "__main__":
    main(sys.argv[1], "--complex-dashes" in sys.argv[2:])
