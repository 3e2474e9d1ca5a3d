#!/usr/bin/env python3
"""Writes the drawings that once broke kitdraw's pictures or drew nothing without a word, each an
R2000 DXF of one entity and a line in model space:
  dense-hatch.dxf  a hatch of one pattern family 0.00001 apart over a 100 x 100 square
  huge-text.dxf    a text 1e300 high (its extents once left the graphics-system view with no
                   inverse: "Degenerate geometry" for the whole --gs and --bitmap picture)

Usage: hostile_draws.py SKELETON.dxf FOLDER
SKELETON is an R2000 DXF with an empty ENTITIES section and model space record 1D (kitresave
of ../shared/drawings/dxf/Minimal_DXF_AC1009.dxf, line ends made LF).
"""
import os
import sys

LINE = ['  0', 'LINE', '  5', '2A', '330', '1D', '100', 'AcDbEntity', '  8', '0', '100', 'AcDbLine',
        ' 10', '0.0', ' 20', '0.0', ' 30', '0.0', ' 11', '200.0', ' 21', '200.0', ' 31', '0.0']

DENSE_HATCH = ['  0', 'HATCH', '  5', '28', '330', '1D', '100', 'AcDbEntity', '  8', '0', '100', 'AcDbHatch',
               ' 10', '0.0', ' 20', '0.0', ' 30', '0.0', '210', '0.0', '220', '0.0', '230', '1.0',
               '  2', 'ANSI31', ' 70', '0', ' 71', '0', ' 91', '1', ' 92', '3', ' 72', '0', ' 73', '1',
               ' 93', '4', ' 10', '0.0', ' 20', '0.0', ' 10', '100.0', ' 20', '0.0', ' 10', '100.0',
               ' 20', '100.0', ' 10', '0.0', ' 20', '100.0', ' 97', '0', ' 75', '1', ' 76', '1',
               ' 52', '0.0', ' 41', '1e-05', ' 77', '0', ' 78', '1', ' 53', '45.0', ' 43', '0.0',
               ' 44', '0.0', ' 45', '-7.07107e-06', ' 46', '7.07107e-06', ' 79', '0', ' 98', '0']

HUGE_TEXT = ['  0', 'TEXT', '  5', '28', '330', '1D', '100', 'AcDbEntity', '  8', '0', '100', 'AcDbText',
             ' 10', '0.0', ' 20', '0.0', ' 30', '0.0', ' 40', '1e300', '  1', 'HUGE', '100', 'AcDbText']


def write(skeleton, out, entity):
    text = open(skeleton).read().split('\n')
    at = text.index('ENTITIES') + 1
    text[at:at] = entity + LINE
    handseed = text.index('$HANDSEED') + 2
    text[handseed] = '2B'
    open(out, 'w').write('\n'.join(text))


def main(skeleton, folder):
    write(skeleton, os.path.join(folder, 'dense-hatch.dxf'), DENSE_HATCH)
    write(skeleton, os.path.join(folder, 'huge-text.dxf'), HUGE_TEXT)


if __name__ == '__main__':
    main(*sys.argv[1:])
