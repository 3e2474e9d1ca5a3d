"""The curves the solid renderer is expected to draw for a version 400 SAT text of planes,
cones (circular cylinders among them) and tori, read from its records alone, with four
isolines per surface and silhouettes for a view:

  - every edge: a straight curve's segment between its vertices, an ellipse's arc from its
    start vertex to its end vertex (against the curve's sense when the edge is reversed;
    the whole ellipse when both vertices are the same);
  - a cone with an apex (an edge without a curve there): its rulings at 0.21678 + k pi / 2
    from its major axis and its two silhouettes, from the apex to its base ellipse;
  - a torus: its parallels at tube angles 0.21784 + k pi / 2 and its meridians at 0.38714 +
    k pi / 2, kept to the arc of major angles between the two meridian circles that bound the
    face (the shorter one).

The rulings and silhouettes of a cylinder run along its axis and are not given: seen along
that axis they fall on its edges' arcs.

Every curve is a list of 3D points; consecutive points are joined by straight pieces.
"""
import math

STEPS = 256
CONE_ISOLINES = 0.21678
TORUS_PARALLELS = 0.21784
TORUS_MERIDIANS = 0.38714


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def scaled(k, a):
    return tuple(k * x for x in a)


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def unit(a):
    return scaled(1 / math.sqrt(dot(a, a)), a)


def records(text):
    """The records of a version 400 text (after its three header lines) as lists of words,
    the closing "#" left out, in their index order."""
    out, words = [], []
    for line in text.splitlines()[3:]:
        if line.startswith("End-of-ACIS-data"):
            break
        words += line.split()
        if words and words[-1] == "#":
            out.append(words[:-1])
            words = []
    return out


def numbers(words, first, count):
    return tuple(float(w) for w in words[first:first + count])


def ref(word):
    return int(word[1:])


class Ellipse:
    """centre, normal, major axis (its length the major radius) and radius ratio."""

    def __init__(self, words):
        self.centre = numbers(words, 2, 3)
        self.normal = unit(numbers(words, 5, 3))
        self.major = numbers(words, 8, 3)
        self.minor = scaled(float(words[11]), cross(self.normal, self.major))

    def at(self, t):
        return add(self.centre, add(scaled(math.cos(t), self.major), scaled(math.sin(t), self.minor)))

    def parameter(self, p):
        d = sub(p, self.centre)
        return math.atan2(dot(d, self.minor) / dot(self.minor, self.minor), dot(d, self.major) / dot(self.major, self.major))

    def arc(self, t0, t1):
        if t1 <= t0:
            t1 += 2 * math.pi
        n = max(2, int(STEPS * (t1 - t0) / (2 * math.pi)))
        return [self.at(t0 + (t1 - t0) * k / n) for k in range(n + 1)]


class Model:
    def __init__(self, text):
        self.records = records(text)

    def of_kind(self, word):
        return [r for r in self.records if r[0] == word]

    def vertex_point(self, vertex_ref):
        return numbers(self.records[ref(self.records[vertex_ref][3])], 2, 3)

    def edges(self):
        """Per edge: start point, end point, its curve's record (None without one), reversed."""
        for e in self.of_kind("edge"):
            curve = self.records[ref(e[5])] if ref(e[5]) >= 0 else None
            yield self.vertex_point(ref(e[2])), self.vertex_point(ref(e[3])), curve, e[6] == "reversed"


def edge_curves(model):
    curves = []
    for start, end, curve, reversed_ in model.edges():
        if curve is None:
            continue
        if curve[0] == "straight-curve":
            curves.append([start, end])
        elif curve[0] == "ellipse-curve":
            ellipse = Ellipse(curve)
            if start == end:
                curves.append(ellipse.arc(0.0, 2 * math.pi))
                continue
            if reversed_:
                start, end = end, start
            curves.append(ellipse.arc(ellipse.parameter(start), ellipse.parameter(end)))
    return curves


def silhouette_angles(normal_at, view):
    """The angles in [0, 2 pi) where normal_at(angle) is square to the view, by bisection."""
    f = lambda a: dot(normal_at(a), view)  # noqa: E731
    angles, n = [], 3600
    for k in range(n):
        a, b = 2 * math.pi * k / n, 2 * math.pi * (k + 1) / n
        if (f(a) > 0) == (f(b) > 0):
            continue
        for _ in range(60):
            m = (a + b) / 2
            a, b = (m, b) if (f(a) > 0) == (f(m) > 0) else (a, m)
        angles.append((a + b) / 2)
    return angles


def cone_curves(model, view):
    """Rulings and silhouettes of the cones with an apex: from the apex to the base ellipse."""
    apexes = [start for start, end, curve, _ in model.edges() if curve is None and start == end]
    bases = [Ellipse(r) for r in model.of_kind("ellipse-curve")]
    curves = []
    for cone, apex, base in zip(model.of_kind("cone-surface"), apexes, bases):
        axis = unit(numbers(cone, 5, 3))
        u = unit(numbers(cone, 8, 3))
        v = cross(axis, u)
        radius = math.sqrt(dot(base.major, base.major))
        rim = lambda a: add(base.centre, scaled(radius, add(scaled(math.cos(a), u), scaled(math.sin(a), v))))  # noqa: E731
        tangent = lambda a: add(scaled(-math.sin(a), u), scaled(math.cos(a), v))  # noqa: E731
        normal = lambda a: cross(sub(rim(a), apex), tangent(a))  # noqa: E731
        angles = [CONE_ISOLINES + k * math.pi / 2 for k in range(4)] + silhouette_angles(normal, view)
        curves += [[apex, rim(a)] for a in angles]
    return curves


def torus_curves(model):
    """Parallels and meridians of each torus over the arc between its bounding meridians."""
    curves = []
    for torus in model.of_kind("torus-surface"):
        centre, axis = numbers(torus, 2, 3), unit(numbers(torus, 5, 3))
        major, minor = float(torus[8]), float(torus[9])
        u = unit(numbers(torus, 10, 3))
        v = cross(axis, u)
        # The meridian circles among the edges: centres on the major circle.
        ends = []
        for r in model.of_kind("ellipse-curve"):
            d = sub(Ellipse(r).centre, centre)
            if abs(math.hypot(dot(d, u), dot(d, v)) - major) < 1e-6 * major and abs(dot(d, axis)) < 1e-6 * major:
                ends.append(math.atan2(dot(d, v), dot(d, u)) % (2 * math.pi))
        a0, a1 = sorted(ends)[:2]
        if a1 - a0 > math.pi:
            a0, a1 = a1, a0 + 2 * math.pi
        radial = lambda a: add(scaled(math.cos(a), u), scaled(math.sin(a), v))  # noqa: E731
        for k in range(4):
            theta = TORUS_PARALLELS + k * math.pi / 2
            ring = add(centre, scaled(minor * math.sin(theta), axis))
            r = major + minor * math.cos(theta)
            n = max(2, int(STEPS * (a1 - a0) / (2 * math.pi)))
            curves.append([add(ring, scaled(r, radial(a0 + (a1 - a0) * i / n))) for i in range(n + 1)])
            phi = (TORUS_MERIDIANS + k * math.pi / 2) % (2 * math.pi)
            if phi < a0:
                phi += 2 * math.pi
            if phi <= a1:
                e = radial(phi)
                middle = add(centre, scaled(major, e))
                curves.append([add(middle, add(scaled(minor * math.cos(t), e), scaled(minor * math.sin(t), axis)))
                               for t in (2 * math.pi * i / STEPS for i in range(STEPS + 1))])
    return curves
