"""Prints the path ezdxf's shape-file renderer makes of each shape of a .shp file.

usage: ezdxf_points.py FONT.shp|FONT.shx NUMBER...
Per shape: "shape N", then one line per path command: "start x y", then "line x y",
"curve x y" or "move x y" with the command's end point; numbers in repr form.
"""
import sys

from ezdxf import shapefile


def main():
    font = shapefile.readfile(sys.argv[1])
    for number in sys.argv[2:]:
        path = font.render_shape(int(number))
        print("shape", number)
        print("start", repr(path.start.x), repr(path.start.y))
        for command in path.commands():
            kind = {"LINE_TO": "line", "CURVE4_TO": "curve", "CURVE3_TO": "curve", "MOVE_TO": "move"}[command.type.name]
            print(kind, repr(command.end.x), repr(command.end.y))


if __name__ == "__main__":
    main()
