"""Prints ezdxf's boundary_path_wcs() of every IMAGE in a drawing, one line per image:
the handle, then x y z of each vertex (the closing repeat left out).

With "write" first, writes a drawing of clipped and unclipped images to the path instead.
"""
import sys

import ezdxf


def write(path):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    definition = doc.add_image_def("picture.bmp", size_in_pixel=(100, 50))
    msp.add_image(definition, insert=(0, 0), size_in_units=(10, 5))
    msp.add_image(definition, insert=(1, 2), size_in_units=(10, 5), rotation=30)
    rectangle = msp.add_image(definition, insert=(-3, 4), size_in_units=(20, 7), rotation=-70)
    rectangle.set_boundary_path([(10, 5), (60, 40)])
    polygon = msp.add_image(definition, insert=(5, 5), size_in_units=(4, 9), rotation=12)
    polygon.set_boundary_path([(10, 5), (60, 40), (20, 45), (3, 30)])
    doc.saveas(path)


def main():
    if sys.argv[1] == "write":
        write(sys.argv[2])
        return
    doc = ezdxf.readfile(sys.argv[1])
    for entity in doc.modelspace().query("IMAGE"):
        points = entity.boundary_path_wcs()[:-1]
        values = " ".join(f"{c!r}" for p in points for c in (p.x, p.y, p.z))
        print(entity.dxf.handle, values)


main()
