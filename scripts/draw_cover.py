# Compares two traces of hctdraw-style device calls regardless of their order: what their
# polygons cover on a grid of 2 device units (cells whose centre lies inside a polygon of one
# trace and of none of the other; a polyPolygon by the even-odd rule), and their polylines as
# unordered sets of segments, each matched once with one whose ends lie within 2 device units
# (either direction). For fills drawn as other pieces (trapezoids against triangles) and
# strokes drawn in another order, where draw_compare.py counts every call.
# Prints "polygons A / B; cells A / B; only first N, only second M" and
# "segments A / B; unmatched first N, second M".
# Usage: draw_cover.py FIRST SECOND
import sys
STEP = 2.0

def parse(path):
    polys, lines, cur = [], [], None
    for line in open(path):
        w = line.split()
        if not w: continue
        if w[0] == 'polygon':
            v = list(map(int, w[1:])); polys.append(list(zip(v[0::2], v[1::2])))
        elif w[0] == 'polyPolygon':
            v = list(map(int, w[1:])); at = 1; rings = []
            for _ in range(v[0]):
                n = v[at]; rings.append(list(zip(v[at+1:at+1+2*n:2], v[at+2:at+2+2*n:2]))); at += 1 + 2*n
            polys.append(rings)  # list of rings: even-odd
        elif w[0] == 'moveTo':
            cur = [(int(w[1]), int(w[2]))]; lines.append(cur)
        elif w[0] == 'lineTo' and cur is not None:
            cur.append((int(w[1]), int(w[2])))
        else:
            cur = None
    return polys, lines

def cells(polys):
    out = set()
    for p in polys:
        rings = p if isinstance(p[0], list) else [p]
        ys = [y for r in rings for _, y in r]
        y0, y1 = min(ys), max(ys)
        j = int(y0 // STEP)
        while j * STEP <= y1 + STEP:
            yc = (j + 0.5) * STEP
            xs = []
            for r in rings:
                n = len(r)
                for i in range(n):
                    (ax, ay), (bx, by) = r[i], r[(i + 1) % n]
                    if (ay <= yc) != (by <= yc):
                        xs.append(ax + (yc - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                i0 = int(-(-(a / STEP - 0.5) // 1)); x = i0
                while (x + 0.5) * STEP <= b:
                    out.add((x, j)); x += 1
            j += 1
    return out

def segments(lines):
    segs = []
    for l in lines:
        if len(l) == 1: segs.append((l[0], l[0]))
        for a, b in zip(l, l[1:]): segs.append((a, b))
    return segs

def near(s, t):
    d = lambda p, q: abs(p[0]-q[0]) <= 2 and abs(p[1]-q[1]) <= 2
    return (d(s[0], t[0]) and d(s[1], t[1])) or (d(s[0], t[1]) and d(s[1], t[0]))

def unmatched(a, b):
    index = {}
    for k, t in enumerate(b):
        index.setdefault((t[0][0] // 8, t[0][1] // 8), []).append(k)
        index.setdefault((t[1][0] // 8, t[1][1] // 8), []).append(k)
    used, miss = set(), 0
    for s in a:
        found = False
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                for k in index.get((s[0][0] // 8 + dx, s[0][1] // 8 + dy), []):
                    if k not in used and near(s, b[k]):
                        used.add(k); found = True; break
                if found: break
            if found: break
        miss += not found
    return miss, len(b) - len(used)

pa, la = parse(sys.argv[1]); pb, lb = parse(sys.argv[2])
ca, cb = cells(pa), cells(pb)
sa, sb = segments(la), segments(lb)
ma, mb = unmatched(sa, sb)
print(f"polygons {len(pa)} / {len(pb)}; cells {len(ca)} / {len(cb)}; only first {len(ca - cb)}, only second {len(cb - ca)}")
print(f"segments {len(sa)} / {len(sb)}; unmatched first {ma}, second {mb}")
