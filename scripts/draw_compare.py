# Compares two traces of hctdraw-style device calls (one line per call; a polyline is its
# moveTo and the lineTo calls that follow), call by call in order, points within 2 device
# units. A polygon matches in any starting corner and either direction, a repeated corner
# aside (also when each of its points lies within 2 units of the other's outline and the other
# way round); a polyPolygon ring by ring in any order, each ring as a polygon, and a
# polyPolygon of one ring is that polygon (the same area is filled); a polyline in either
# direction, and one whose ends agree and whose vertices each lie within 2 units of the other's
# line counts as the same curve cut into other chords. A color or lineweight call that another
# of its kind replaces before anything is drawn, or after which nothing is drawn, changes
# nothing on the page and is left out (a device is told the colour of an entity the viewport
# cuts away whole), as is one that sets the value already in force, and a polyline whose
# points all lie within 2 units of its first (no stroke, at most a dot). A lineTo that follows a
# state call goes on from where the pen stands (a new polyline from that point). The rings of
# a polyPolygon that lie apart (neither inside the other) fill what separate polygons fill:
# each outer ring with the rings inside it is a call of its own, so that a glyph drawn as one
# polyPolygon matches the same glyph drawn as a call per separate piece.
# Prints one "<" line (first trace) and one ">" line (second) per call that differs, then
# "resampled K".
# With --fit the second trace is first carried onto the first by the uniform scale and offset
# that fit the points of their calls best (two views fitted to extents that differ a little);
# the fit's scale and offset are printed first ("fit S DX DY"). With --align the calls are
# paired by kind and size in their longest common order before they are compared, so that a
# call one side draws and the other does not counts once instead of shifting every later pair.
# Usage: draw_compare.py [--fit] [--align] FIRST SECOND
import math, sys

NEAR = 2.0

def calls(path):
    out, pen = [], None
    for line in open(path):
        words = line.split()
        if not words:
            continue
        if words[0] == "lineTo" and out and out[-1][0] == "polyline":
            out[-1][1].append((int(words[1]), int(words[2])))
        elif words[0] == "lineTo" and pen is not None:
            out.append(("polyline", [pen, (int(words[1]), int(words[2]))]))
        elif words[0] == "moveTo":
            out.append(("polyline", [(int(words[1]), int(words[2]))]))
        elif words[0] == "polygon":
            v = [int(x) for x in words[1:]]
            out.append(("polygon", list(zip(v[0::2], v[1::2]))))
        elif words[0] == "polyPolygon":
            v, rings, at = [int(x) for x in words[1:]], [], 1
            for _ in range(v[0]):
                n = v[at]
                rings.append(list(zip(v[at + 1:at + 1 + 2 * n:2], v[at + 2:at + 2 + 2 * n:2])))
                at += 1 + 2 * n
            out.append(("polyPolygon", rings))
        else:
            out.append((words[0], [int(x) for x in words[1:]]))
        if out[-1][0] == "polyline":
            pen = out[-1][1][-1]
        elif words[0] not in STATES:
            pen = None
    pieces = [piece for call in out if not dot(call) for piece in apart(call)]
    return [("polygon", call[1][0]) if call[0] == "polyPolygon" and len(call[1]) == 1 else call
            for call in effective(pieces)]

def dot(call):
    """A polyline that never leaves its first point: at most a dot one side draws."""
    return call[0] == "polyline" and all(near(p, call[1][0]) for p in call[1])

def inside(p, ring):
    """Whether p lies inside the ring (even-odd)."""
    hit = False
    for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]):
        if (y1 > p[1]) != (y2 > p[1]) and p[0] < x1 + (p[1] - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit

def box(ring):
    xs, ys = [p[0] for p in ring], [p[1] for p in ring]
    return min(xs), min(ys), max(xs), max(ys)

def holds(outer, ring):
    """Whether ring lies inside outer: its box within outer's and smaller, and a corner of it
    inside outer."""
    a, b = box(outer), box(ring)
    within = a[0] <= b[0] and a[1] <= b[1] and b[2] <= a[2] and b[3] <= a[3]
    smaller = (b[2] - b[0]) * (b[3] - b[1]) < (a[2] - a[0]) * (a[3] - a[1])
    return within and smaller and any(inside(p, outer) for p in ring)

def apart(call):
    """A polyPolygon as one call per outer ring with the rings nested in it, in ring order."""
    if call[0] != "polyPolygon" or len(call[1]) < 2:
        return [call]
    rings = call[1]
    # The rings each ring lies inside; an outer ring lies inside an even number of them and
    # holds the rings of the next depth that lie inside it.
    within = [[j for j, other in enumerate(rings) if j != i and holds(other, ring)]
              for i, ring in enumerate(rings)]
    owner = list(range(len(rings)))
    for i, holders in enumerate(within):
        if len(holders) % 2 == 1:
            owner[i] = next(j for j in holders if len(within[j]) == len(holders) - 1)
    groups = {}
    for i in range(len(rings)):
        groups.setdefault(owner[i], []).append(rings[i])
    return [("polyPolygon", groups[k]) for k in sorted(groups)]

STATES = ("lineweight", "color")

def effective(calls):
    """The calls without the state calls that change nothing drawn; the ones in force before a
    drawing call come in one order (lineweight first, as both sides print them)."""
    kept, pending, current = [], {}, {}
    for call in calls:
        if call[0] in STATES:
            pending[call[0]] = call
            continue
        for state in STATES:
            if state in pending and current.get(state) != pending[state]:
                kept.append(pending[state])
                current[state] = pending[state]
        pending.clear()
        kept.append(call)
    return kept

def near(p, q):
    return math.dist(p, q) <= NEAR

def to_segment(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length))
    return math.dist(p, (a[0] + t * dx, a[1] + t * dy))

def lies_on(points, line):
    if len(line) == 1:
        return all(near(p, line[0]) for p in points)
    return all(min(to_segment(p, line[i], line[i + 1]) for i in range(len(line) - 1)) <= NEAR
               for p in points)

def corners(points):
    kept = []
    for p in points:
        if not kept or not near(p, kept[-1]):
            kept.append(p)
    if len(kept) > 1 and near(kept[0], kept[-1]):
        kept.pop()
    return kept

def same_cycle(a, b):
    if len(a) != len(b):
        return False
    n = len(a)
    for order in (b, b[::-1]):
        for shift in range(n):
            if all(near(a[i], order[(i + shift) % n]) for i in range(n)):
                return True
    return False

def same_ring(a, b):
    """Rings alike corner by corner, or each lying within NEAR of the other's outline (a glyph's
    outline moved by a unit: its rounded corners need not drop out alike)."""
    if same_cycle(corners(a), corners(b)):
        return True
    return lies_on(a, b + b[:1]) and lies_on(b, a + a[:1])

def same_rings(x, y):
    """Each ring of x alike to its own ring of y: the rings of an area may come in any order."""
    if len(x) != len(y):
        return False
    left = list(y)
    for ring in x:
        match = next((k for k, other in enumerate(left) if same_ring(ring, other)), None)
        if match is None:
            return False
        left.pop(match)
    return True

def compare(a, b):
    """'same', 'resampled' or None."""
    if a is None or b is None or a[0] != b[0]:
        return None
    kind, x, y = a[0], a[1], b[1]
    if kind == "polyline":
        for z in (y, y[::-1]):  # a stroke drawn from its other end leaves the same ink
            if len(x) == len(z) and all(near(p, q) for p, q in zip(x, z)):
                return "same"
        for z in (y, y[::-1]):
            if near(x[0], z[0]) and near(x[-1], z[-1]) and lies_on(x, z) and lies_on(z, x):
                return "resampled"
        return None
    if kind == "polygon":
        return "same" if same_ring(x, y) else None
    if kind == "polyPolygon":
        return "same" if same_rings(x, y) else None
    return "same" if len(x) == len(y) and all(abs(p - q) <= NEAR for p, q in zip(x, y)) else None

def show(call):
    if call is None:
        return ""
    kind, values = call
    if kind in ("polyline", "polygon"):
        return kind + " " + " ".join("%d,%d" % (round(p[0]), round(p[1])) for p in values)
    if kind == "polyPolygon":
        return kind + " " + " | ".join(" ".join("%d,%d" % (round(p[0]), round(p[1])) for p in ring)
                                       for ring in values)
    return kind + " " + " ".join(str(v) for v in values)

def points_of(call):
    kind, values = call
    if kind in ("polyline", "polygon"):
        return values
    if kind == "polyPolygon":
        return [p for ring in values for p in ring]
    return []

def fit(pairs):
    """Scale s and offset (dx, dy) with first ~ s * second + (dx, dy), over the points of the
    paired calls alike in kind and size: from the median shift, refitted on the pairs that lie
    near."""
    alike = [(a, b) for a, b in pairs if a is not None and b is not None and a[0] == b[0]
             and len(points_of(a)) == len(points_of(b))]
    # Strokes where there are any: a text laid out anew moves its many glyph points together.
    strokes = [(a, b) for a, b in alike if a[0] != "polyPolygon"]
    every = [(p, q) for a, b in (strokes or alike) for p, q in zip(points_of(a), points_of(b))]
    if not every:
        return 1.0, 0.0, 0.0
    s = 1.0
    dx = sorted(p[0] - q[0] for p, q in every)[len(every) // 2]
    dy = sorted(p[1] - q[1] for p, q in every)[len(every) // 2]
    for _ in range(4):
        pairs = [(p, q) for p, q in every if math.dist(p, (s * q[0] + dx, s * q[1] + dy)) <= 3 * NEAR]
        if len(pairs) < 2:
            break
        n = len(pairs)
        mp = [sum(p[k] for p, _ in pairs) / n for k in (0, 1)]
        mq = [sum(q[k] for _, q in pairs) / n for k in (0, 1)]
        num = sum((p[0] - mp[0]) * (q[0] - mq[0]) + (p[1] - mp[1]) * (q[1] - mq[1]) for p, q in pairs)
        den = sum((q[0] - mq[0]) ** 2 + (q[1] - mq[1]) ** 2 for _, q in pairs)
        if den == 0:
            break
        s = num / den
        dx, dy = mp[0] - s * mq[0], mp[1] - s * mq[1]
    return s, dx, dy

def carried(call, s, dx, dy):
    def move(p):  # not rounded again: the traces' own rounding is all the error allowed for
        return (s * p[0] + dx, s * p[1] + dy)
    kind, values = call
    if kind in ("polyline", "polygon"):
        return (kind, [move(p) for p in values])
    if kind == "polyPolygon":
        return (kind, [[move(p) for p in ring] for ring in values])
    return call

def paired(first, second, align):
    """The calls of both sides in pairs, None for a call the other side lacks."""
    if not align:
        return [(first[i] if i < len(first) else None, second[i] if i < len(second) else None)
                for i in range(max(len(first), len(second)))]
    import difflib
    shape = lambda call: (call[0], len(points_of(call)) or len(call[1]))
    out = []
    matcher = difflib.SequenceMatcher(None, [shape(c) for c in first], [shape(c) for c in second], autojunk=False)
    for tag, i1, i2, j1, j2 in matcher.get_opcodes():
        for k in range(max(i2 - i1, j2 - j1)):
            out.append((first[i1 + k] if i1 + k < i2 else None, second[j1 + k] if j1 + k < j2 else None))
    return out

arguments = sys.argv[1:]
fitted = "--fit" in arguments
aligned = "--align" in arguments
arguments = [a for a in arguments if a not in ("--fit", "--align")]
toolkit, kit = calls(arguments[0]), calls(arguments[1])
pairs = paired(toolkit, kit, aligned)
if fitted:
    s, dx, dy = fit(pairs)
    print("fit %.6f %.2f %.2f" % (s, dx, dy))
    pairs = [(a, None if b is None else carried(b, s, dx, dy)) for a, b in pairs]
resampled = 0
for a, b in pairs:
    verdict = compare(a, b)
    if verdict is None:
        print("< " + show(a))
        print("> " + show(b))
    elif verdict == "resampled":
        resampled += 1
print("resampled %d" % resampled)
