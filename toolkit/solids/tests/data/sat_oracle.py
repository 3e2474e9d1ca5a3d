#!/usr/bin/python3
"""Reads SAT texts with ezdxf and prints, per text, what the solid tests compare: the number
of faces, loops, coedges, edges and vertices reached from the bodies, then each vertex
position (rounded to 1e-6) in sorted order.

    sat_oracle.py FILE.sat...
"""
import sys

from ezdxf.acis import api as acis


def walk(next_of, first):
    seen = []
    item = first
    while not item.is_none and item not in seen:
        seen.append(item)
        item = next_of(item)
    return seen


def summary(text):
    faces, loops, coedges, edges, vertices = [], [], [], set(), set()
    for body in acis.load(text):
        for lump in walk(lambda x: x.next_lump, body.lump):
            for shell in walk(lambda x: x.next_shell, lump.shell):
                for face in walk(lambda x: x.next_face, shell.face):
                    faces.append(face)
                    for loop in walk(lambda x: x.next_loop, face.loop):
                        loops.append(loop)
                        for coedge in walk(lambda x: x.next_coedge, loop.coedge):
                            coedges.append(coedge)
                            edge = coedge.edge
                            if edge.is_none:
                                continue
                            edges.add(id(edge))
                            for vertex in (edge.start_vertex, edge.end_vertex):
                                if not vertex.is_none:
                                    vertices.add((id(vertex), tuple(vertex.point.location)))
    lines = [f"faces {len(faces)} loops {len(loops)} coedges {len(coedges)} edges {len(edges)} "
             f"vertices {len(vertices)}"]
    positions = sorted("%.6f %.6f %.6f" % tuple(v + 0.0 for v in p) for _, p in vertices)
    return "\n".join(lines + positions) + "\n"


if __name__ == "__main__":
    for path in sys.argv[1:]:
        with open(path) as f:
            sys.stdout.write(summary(f.read()))
