#!/usr/bin/env python3
"""rtdiff.py ORIG COPY: the records of two kitdump texts that differ, after the expected
differences (version, maintenance release, handle seed, class list, numbered anonymous and
paper-space block names, the erased-records note) are taken out; records with the same first
line are paired and shown as their differing lines."""
import re, sys, collections, difflib
anon = re.compile(r'"\*(D|T|U|X|A|E|Paper_Space|PAPER_SPACE)\d+"')
def records(path):
    recs, cur = [], None
    for line in open(path, errors='replace'):
        line = line.rstrip('\n')
        if line.startswith('#'): continue
        line = anon.sub(lambda m: '"*%s"' % m.group(1), line)
        line = line.replace('"*MODEL_SPACE"', '"*Model_Space"').replace('"*PAPER_SPACE"', '"*Paper_Space"')
        if not line.startswith(' '):
            cur = [line]; recs.append(cur)
        elif cur is not None:
            cur.append(line)
    out = collections.Counter()
    for r in recs:
        if r[0].startswith('CLASS '): continue
        if r[0].split()[0] in ('$ACADVER', '$ACADMAINTVER', '$HANDSEED'): continue
        out['\n'.join(r)] += 1
    return out
a, b = records(sys.argv[1]), records(sys.argv[2])
onlya, onlyb = a - b, b - a
heads = lambda c: collections.defaultdict(list, {})
ha, hb = collections.defaultdict(list), collections.defaultdict(list)
for r in onlya: ha[r.split('\n')[0]].append(r)
for r in onlyb: hb[r.split('\n')[0]].append(r)
for h in sorted(set(ha) | set(hb)):
    ra, rb = ha.get(h, []), hb.get(h, [])
    if len(ra) == 1 and len(rb) == 1:
        d = [l for l in difflib.unified_diff(ra[0].split('\n'), rb[0].split('\n'), lineterm='', n=0)
             if not l.startswith(('---', '+++', '@@'))]
        print('~ ' + h + ' | ' + ' ; '.join(d))
    else:
        for r in ra: print('- ' + r.replace('\n', ' |'))
        for r in rb: print('+ ' + r.replace('\n', ' |'))
