#!/usr/bin/env python3
"""Writes damaged-solid-record.dxf: an R2000 DXF holding one 3DSOLID whose SAT data has its
first vertex record written twice on its line, so that every later record number points one
record too far (a vertex's point becomes a record of another kind).

Usage: damaged_solid_record.py SKELETON.dxf SOLID.sat OUT.dxf
SKELETON is an R2000 DXF with an empty ENTITIES section and model space record 1D (kitresave
of ../shared/drawings/dxf/Minimal_DXF_AC1009.dxf); SOLID the SAT text of a sound solid (the
torus-filleted solid A6 of ../shared/drawings/dxf/3dsolids.dxf as its R2000 copy keeps it).
"""
import sys


def encoded(line):
    # R2000 DXF keeps each SAT character c (but the blank) as 159 - c.
    return ''.join(' ' if c == ' ' else chr(159 - ord(c)) for c in line)


def main(skeleton, solid, out):
    lines = open(solid).read().rstrip('\n').split('\n')
    first = next(i for i, line in enumerate(lines) if line.startswith('vertex '))
    lines[first] = lines[first] + ' ' + lines[first]
    entity = ['  0', '3DSOLID', '  5', '28', '330', '1D', '100', 'AcDbEntity', '  8', '0',
              '100', 'AcDbModelerGeometry', ' 70', '     1']
    for line in lines:
        entity += ['  1', encoded(line)]
    text = open(skeleton).read().split('\n')
    at = text.index('ENTITIES') + 1
    text[at:at] = entity
    handseed = text.index('$HANDSEED') + 2
    text[handseed] = '29'
    open(out, 'w').write('\n'.join(text))


if __name__ == '__main__':
    main(*sys.argv[1:])
