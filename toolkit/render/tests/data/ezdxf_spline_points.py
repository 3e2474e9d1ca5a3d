#!/usr/bin/python3
"""Evaluates B-splines with ezdxf. Reads cases from standard input, one per five lines:
degree; knots; control points (x y z ...); weights (empty: not rational); parameters.
Prints, per case, one line per parameter: "x y z".
"""
import sys

from ezdxf.math import BSpline


def numbers(line):
    return [float(v) for v in line.split()]


def main():
    lines = sys.stdin.read().split("\n")
    for at in range(0, len(lines) - 4, 5):
        degree = int(lines[at])
        knots = numbers(lines[at + 1])
        flat = numbers(lines[at + 2])
        points = [tuple(flat[i:i + 3]) for i in range(0, len(flat), 3)]
        weights = numbers(lines[at + 3]) or None
        spline = BSpline(points, order=degree + 1, knots=knots, weights=weights)
        for t in numbers(lines[at + 4]):
            p = spline.point(t)
            print(f"{p.x!r} {p.y!r} {p.z!r}")


if __name__ == "__main__":
    main()
