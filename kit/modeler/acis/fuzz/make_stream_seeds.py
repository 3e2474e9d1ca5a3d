#!/usr/bin/env python3
"""Writes the seeds of acis_stream_fuzzer: small SAT texts of the versions that change the
format and the same models as SAB. Run from this folder: python3 make_stream_seeds.py"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'stream_seeds')

# (name, version, records): each record a type name and its tokens; a token is
# ('ptr', n), ('long', n), ('double', x), ('str', text), ('lit', word), ('log', bool),
# ('pos', (x, y, z)), ('vec', (x, y, z)), ('word', keyword, value) (a logical written as its
# keyword in SAT), ('open',), ('close',), ('id', keyword), ('lost',) (a tag's true logical),
# ('enum', keyword, value) (an enumeration: its keyword in SAT, its value in SAB).
HEAD = [('ptr', -1)]
# Pieces of intersection curves: a straight approximation over 0 to 10 at the level "full"
# with its fit tolerance, a plane, a straight parameter-space curve, no curve, no surfaces, the
# stored range and three empty discontinuity lists, an unbounded range.
UNBOUNDED = [('word', 'I', False), ('word', 'I', False)]
NULLBS = [('id', 'nullbs')]
LINE = [('id', 'nubs'), ('long', 1), ('enum', 'open', 0), ('long', 2), ('double', 0), ('long', 1), ('double', 10),
        ('long', 1), ('double', 0), ('double', 0), ('double', 0), ('double', 10), ('double', 0), ('double', 0)]
FULL_LINE = [('enum', 'full', 0)] + LINE + [('double', 0.001)]
PLANE = [('id', 'plane'), ('pos', (0, 0, 0)), ('vec', (0, 0, 1)), ('vec', (1, 0, 0)),
         ('word', 'forward_v', False)] + UNBOUNDED + UNBOUNDED
PCURVE = [('id', 'nubs'), ('long', 1), ('enum', 'open', 0), ('long', 2), ('double', 0), ('long', 1), ('double', 10),
          ('long', 1), ('double', 0), ('double', 0), ('double', 10), ('double', 0)]
NO_SURFACES = [('id', 'null_surface'), ('id', 'null_surface')] + NULLBS + NULLBS
COMMON_TAIL = UNBOUNDED + [('long', 0), ('long', 0), ('long', 0)]
MODELS = [
    ('plain_106', 106, [
        ('body', HEAD + [('ptr', 1), ('ptr', -1), ('ptr', -1)]),
        ('lump', HEAD + [('ptr', -1), ('ptr', -1), ('ptr', 0)]),
    ]),
    ('attributes_400', 400, [
        ('body', [('ptr', 2), ('ptr', 1), ('ptr', -1), ('ptr', -1)]),
        ('lump', HEAD + [('ptr', -1), ('ptr', -1), ('ptr', 0)]),
        ('color-adesk-attrib', HEAD + [('ptr', 3), ('ptr', -1), ('ptr', 0), ('long', 1)]),
        ('tag-sys-attrib', HEAD + [('ptr', -1), ('ptr', 2), ('ptr', 0), ('lost',), ('long', 7)]),
        ('point', HEAD + [('pos', (1.0, 0.5, -2.25))]),
    ]),
    ('vertedge_21200', 21200, [
        ('asmheader', HEAD + [('long', -1), ('str', '212.0.0.0')]),
        ('vertex', [('ptr', 2), ('long', -1), ('ptr', -1), ('ptr', -1), ('long', 2), ('ptr', 4)]),
        ('vertedge-sys-attrib', HEAD + [('long', -1), ('ptr', -1), ('ptr', -1), ('ptr', 1),
                                        ('long', 1), ('ptr', -1), ('long', 2)]),
        ('spline-surface', HEAD + [('long', -1), ('ptr', -1), ('word', 'forward', False), ('open',),
                                   ('id', 'exactsur'), ('double', 0.25), ('close',)] + [('word', 'I', False)] * 4),
        ('point', HEAD + [('long', -1), ('ptr', -1), ('pos', (0.0, 0.0, 0.0))]),
    ]),
    # One face on each analytic surface, edges on a line and a circle.
    ('analytic_700', 700, [
        ('body', HEAD + [('long', -1), ('ptr', -1), ('ptr', -1), ('ptr', -1), ('ptr', -1)]),
        ('edge', HEAD + [('long', -1), ('ptr', -1), ('ptr', 3), ('double', 0), ('ptr', 4), ('double', 2),
                         ('ptr', -1), ('ptr', 5), ('word', 'forward', False), ('str', 'unknown')]),
        ('edge', HEAD + [('long', -1), ('ptr', -1), ('ptr', 3), ('double', 0), ('ptr', 3), ('double', 6.25),
                         ('ptr', -1), ('ptr', 6), ('word', 'reversed', True), ('str', 'unknown')]),
        ('vertex', HEAD + [('long', -1), ('ptr', -1), ('ptr', 1), ('ptr', 11)]),
        ('vertex', HEAD + [('long', -1), ('ptr', -1), ('ptr', 1), ('ptr', 12)]),
        ('straight-curve', HEAD + [('long', -1), ('ptr', -1), ('pos', (0.0, 0.0, 0.0)), ('vec', (1.0, 0.0, 0.0)),
                                   ('word', 'I', False), ('word', 'I', False)]),
        ('ellipse-curve', HEAD + [('long', -1), ('ptr', -1), ('pos', (0.0, 0.0, 0.0)), ('vec', (0.0, 0.0, 1.0)),
                                  ('vec', (1.0, 0.0, 0.0)), ('double', 0.5), ('word', 'F', True), ('double', 0),
                                  ('word', 'F', True), ('double', 6.25)]),
        ('plane-surface', HEAD + [('long', -1), ('ptr', -1), ('pos', (0.0, 0.0, 0.0)), ('vec', (0.0, 0.0, 1.0)),
                                  ('vec', (1.0, 0.0, 0.0)), ('word', 'forward_v', False)] + [('word', 'I', False)] * 4),
        ('cone-surface', HEAD + [('long', -1), ('ptr', -1), ('pos', (0.0, 0.0, 0.0)), ('vec', (0.0, 0.0, 1.0)),
                                 ('vec', (2.0, 0.0, 0.0)), ('double', 1), ('word', 'I', False), ('word', 'I', False),
                                 ('double', 0.6), ('double', 0.8), ('double', 2), ('word', 'forward', False)]
                                + [('word', 'I', False)] * 4),
        ('sphere-surface', HEAD + [('long', -1), ('ptr', -1), ('pos', (1.0, 1.0, 1.0)), ('double', 2),
                                   ('vec', (1.0, 0.0, 0.0)), ('vec', (0.0, 0.0, 1.0)), ('word', 'forward_v', False)]
                                  + [('word', 'I', False)] * 4),
        ('torus-surface', HEAD + [('long', -1), ('ptr', -1), ('pos', (0.0, 0.0, 0.0)), ('vec', (0.0, 0.0, 1.0)),
                                  ('double', 2), ('double', 3), ('vec', (1.0, 0.0, 0.0)), ('word', 'forward_v', False)]
                                 + [('word', 'I', False)] * 4),
        ('point', HEAD + [('long', -1), ('ptr', -1), ('pos', (0.5, 0.0, 0.0))]),
        ('point', HEAD + [('long', -1), ('ptr', -1), ('pos', (1.0, 0.0, 0.0))]),
    ]),
    # Pcurves owning a subtype no class reads (with a subtype and a pointer inside), sharing it,
    # and naming an intersection curve's second curve; a refinement and a vertex template.
    ('pcurves_700', 700, [
        ('body', HEAD + [('long', -1), ('ptr', -1), ('ptr', -1), ('ptr', -1), ('ptr', -1)]),
        ('pcurve', HEAD + [('long', -1), ('ptr', -1), ('long', 0), ('word', 'forward', False), ('open',),
                           ('id', 'oddpc'), ('long', 2), ('ptr', 4), ('open',), ('id', 'nested'), ('double', 1.5),
                           ('close',), ('close',), ('double', 0.5), ('double', 0)]),
        ('pcurve', HEAD + [('long', -1), ('ptr', -1), ('long', 0), ('word', 'reversed', True), ('open',),
                           ('id', 'ref'), ('long', 0), ('close',), ('double', 0), ('double', 0)]),
        ('pcurve', HEAD + [('long', -1), ('ptr', -1), ('long', -2), ('ptr', -1), ('double', 0.5), ('double', 1.5)]),
        ('eye_refinement', HEAD + [('long', -1), ('str', 'grid '), ('long', 1), ('str', 'ntol'), ('double', 15),
                                   ('str', 'gridar'), ('double', 0.5), ('str', 'end_fields')]),
        ('vertex_template', HEAD + [('long', -1), ('long', 3), ('long', 7), ('long', 8), ('long', 9)]),
    ]),
    # Intersection curves of several members: a full approximation between two planes with a
    # parameter-space curve, a summary, a helix and a law curve; pcurves holding explicit and
    # implicit parameter curves.
    ('intcurves_700', 700, [
        ('body', HEAD + [('long', -1), ('ptr', -1), ('ptr', -1), ('ptr', -1), ('ptr', -1)]),
        ('intcurve-curve', HEAD + [('long', -1), ('ptr', -1), ('word', 'forward', False), ('open',),
                                   ('id', 'surfintcur')] + FULL_LINE + PLANE + PLANE + PCURVE + NULLBS + COMMON_TAIL
         + [('close',)] + UNBOUNDED),
        ('intcurve-curve', HEAD + [('long', -1), ('ptr', -1), ('word', 'reversed', True), ('open',),
                                   ('id', 'exactcur'), ('enum', 'summary', 1), ('long', 3), ('double', 0),
                                   ('double', 0.5), ('double', 1), ('double', 0.01), ('enum', 'OPEN', 0)]
         + NO_SURFACES + COMMON_TAIL + UNBOUNDED + [('close',)] + UNBOUNDED),
        ('intcurve-curve', HEAD + [('long', -1), ('ptr', -1), ('word', 'forward', False), ('open',),
                                   ('id', 'helixintcur'), ('word', 'F', True), ('double', 0), ('word', 'F', True),
                                   ('double', 12.5), ('pos', (0, 0, 0)), ('vec', (2, 0, 0)), ('vec', (0, 2, 0)),
                                   ('vec', (0, 0, 1)), ('double', 0), ('close',)] + UNBOUNDED),
        ('intcurve-curve', HEAD + [('long', -1), ('ptr', -1), ('word', 'forward', False), ('open',),
                                   ('id', 'lawintcur'), ('enum', 'none', 2), ('word', 'F', True), ('double', 0),
                                   ('word', 'F', True), ('double', 1), ('enum', 'OPEN', 0)] + NO_SURFACES
         + COMMON_TAIL + [('str', 'VEC(X,0,0)'), ('long', 1), ('str', 'EDGE'), ('id', 'straight'),
                          ('pos', (0, 0, 0)), ('vec', (1, 0, 0))] + UNBOUNDED
         + [('double', 0), ('double', 1), ('long', 0), ('close',)] + UNBOUNDED),
        ('pcurve', HEAD + [('long', -1), ('ptr', -1), ('long', 0), ('word', 'forward', False), ('open',),
                           ('id', 'exppc')] + PCURVE + [('double', 0)] + PLANE
         + [('close',), ('double', 0), ('double', 0)]),
        ('pcurve', HEAD + [('long', -1), ('ptr', -1), ('long', 0), ('word', 'forward', False), ('open',),
                           ('id', 'imppc'), ('word', 'forward', False), ('open',), ('id', 'ref'), ('long', 0),
                           ('close',)] + UNBOUNDED + [('word', 'surf1', True), ('close',), ('double', 0),
                                                       ('double', 0)]),
    ]),
]


def sat_token(token, version):
    kind = token[0]
    if kind == 'ptr':
        return '$%d' % token[1]
    if kind == 'long':
        return '%d' % token[1]
    if kind == 'double':
        return '%.17g' % token[1]
    if kind == 'str':
        return ('@' if version >= 700 else '') + '%d %s' % (len(token[1]), token[1])
    if kind in ('lit', 'id'):
        return token[1]
    if kind == 'log':
        return 'T' if token[1] else 'F'
    if kind == 'lost':
        return 'origin_lost'
    if kind in ('pos', 'vec'):
        return ' '.join('%.17g' % v for v in token[1])
    if kind in ('word', 'enum'):
        return token[1]
    return '{' if kind == 'open' else '}'


def sat(version, records):
    lines = ['%d %d 1 %d ' % (version, len(records), 26 if version >= 21200 else 0)]
    if version >= 200:
        strings = ['seed', 'ACIS %d.%02d NT' % (version // 100, version % 100), 'Wed Dec 16 12:00:00 2026']
        lines.append(' '.join(('@' if version >= 700 else '') + '%d %s' % (len(s), s) for s in strings) + ' ')
        lines.append('1 9.9999999999999995e-007 1e-010 ')
    for name, tokens in records:
        lines.append(name + ' ' + ' '.join(sat_token(t, version) for t in tokens) + ' #')
    lines.append('End-of-ACIS-data ')
    return ('\n'.join(lines) + '\n').encode()


def sab_ident(name):
    parts = name.split('-')
    out = b''
    for i, part in enumerate(parts):
        out += bytes([13 if i == len(parts) - 1 else 14, len(part)]) + part.encode()
    return out


def sab_token(token):
    kind = token[0]
    if kind == 'ptr':
        return b'\x0c' + struct.pack('<i', token[1])
    if kind == 'long':
        return b'\x04' + struct.pack('<i', token[1])
    if kind == 'double':
        return b'\x06' + struct.pack('<d', token[1])
    if kind == 'str':
        return bytes([7, len(token[1])]) + token[1].encode()
    if kind == 'lit':
        return b'\x12' + struct.pack('<i', len(token[1])) + token[1].encode()
    if kind == 'id':
        return sab_ident(token[1])
    if kind == 'log':
        return b'\x0a' if token[1] else b'\x0b'
    if kind == 'lost':
        return b'\x0a'
    if kind == 'pos':
        return b'\x13' + struct.pack('<ddd', *token[1])
    if kind == 'vec':
        return b'\x14' + struct.pack('<ddd', *token[1])
    if kind == 'word':
        return b'\x0a' if token[2] else b'\x0b'
    if kind == 'enum':
        return b'\x15' + struct.pack('<i', token[2])
    return b'\x0f' if kind == 'open' else b'\x10'


def after_asmheader(records, version):
    """The records after an asmheader of the version: each pointer to a record one more, and
    each vertex with its long after its edge."""
    def moved(token):
        return ('ptr', token[1] + 1) if token[0] == 'ptr' and token[1] >= 0 else token
    out = [('asmheader', HEAD + [('long', -1), ('str', '%d.0.0.0' % (version // 100))])]
    for name, tokens in records:
        tokens = [moved(t) for t in tokens]
        if name == 'vertex':
            tokens = tokens[:4] + [('long', 2)] + tokens[4:]
        out.append((name, tokens))
    return out


# The analytic body as a version with an asmheader writes it.
MODELS.append(('analytic_21500', 21500, after_asmheader(dict((m[0], m[2]) for m in MODELS)['analytic_700'], 21500)))


def sab(version, records):
    out = b'ACIS BinaryFile' + struct.pack('<iiii', version, 0, 1, 26 if version >= 21200 else 0)
    if version >= 200:
        for s in ['seed', 'ACIS %d.%02d NT' % (version // 100, version % 100), 'Wed Dec 16 12:00:00 2026']:
            out += bytes([7, len(s)]) + s.encode()
        out += b''.join(b'\x06' + struct.pack('<d', v) for v in (1.0, 1e-6, 1e-10))
    for name, tokens in records:
        out += sab_ident(name) + b''.join(sab_token(t) for t in tokens) + b'\x11'
    return out + sab_ident('End-of-ACIS-data')


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, version, records in MODELS:
        with open(os.path.join(OUT, name + '.sat'), 'wb') as f:
            f.write(sat(version, records))
        with open(os.path.join(OUT, name + '.sab'), 'wb') as f:
            f.write(sab(version, records))


if __name__ == '__main__':
    main()
