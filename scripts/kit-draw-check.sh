#!/usr/bin/env bash
# Draws model space of each drawing with the toolkit (hctdraw) and with the kit (kitdraw),
# both restricted to the same entity kinds, and compares the device calls, one line per file:
#   NAME: same                     every call matches, points within 2 device units
#   NAME: same (K resampled)       the same, K of the polylines being curves that the two
#                                  sides cut into different chords (each vertex of either
#                                  lies within 2 device units of the other's polyline)
#   NAME: differs (N)              N calls differ; both traces are kept in the work folder
#   NAME: not drawn: REASON        kitdraw failed (its line)
# A polygon matches in any starting corner and either direction, a repeated corner aside; a
# polyPolygon ring by ring in order, each ring as a polygon.
# Exits 0 when every file is the same, else 1.
# Usage: kit-draw-check.sh BUILD_DIR [--kinds K1,K2,...] [FILE...]
#   --kinds  the DXF record names drawn by both (default: the kinds the kit draws so far)
#   FILE     default: the drawings the kit draws so far, under $MIREVAL_DRAWINGS_DIR, else
#            the build's MIREVAL_DRAWINGS_DIR, else ../shared/drawings
set -uo pipefail
build=$1
shift
kinds=LINE,ARC,CIRCLE,ELLIPSE,SPLINE,POINT,SOLID,TRACE,3DFACE,LEADER
if [ "${1:-}" = "--kinds" ]; then
  kinds=$2
  shift 2
fi
configured=$(sed -n 's/^MIREVAL_DRAWINGS_DIR:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)
drawings=${MIREVAL_DRAWINGS_DIR:-${configured:-$(cd "$(dirname "$0")/../.." && pwd)/shared/drawings}}
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  files=("$drawings/dwg/r2000-entities-2d.dwg" "$drawings/dwg/r2000-entities-3d.dwg"
         "$drawings/dwg/r2000-ellipse.dwg" "$drawings/dwg/r2000-spline.dwg"
         "$drawings/dxf/AC1003_LINE_Example.dxf" "$drawings/dxf/3dface.dxf"
         "$drawings/dxf/valid_lineweights.dxf")
fi
source "$(dirname "$0")/kit-compare.sh"
kit_compare_start "$build" "kit draw check"
echo "kinds drawn: $kinds"
for drawing in "${files[@]}"; do
  name=$(basename "$drawing")
  if ! reason=$("$bin/kitdraw" --kinds "$kinds" "$drawing" 2>&1 >"$work/$name.kit"); then
    echo "$name: not drawn: ${reason#kitdraw: }"
    status=1
    continue
  fi
  "$bin/hctdraw" --kinds "$kinds" "$drawing" >"$work/$name.toolkit" 2>/dev/null
  # Calls in order, a polyline (moveTo and its lineTo calls) being one call. Each call that
  # differs gives one "<" and one ">" line of the diff; the last line counts the resampled.
  python3 - "$work/$name.toolkit" "$work/$name.kit" >"$work/$name.diff" <<'COMPARE'
import math, sys

NEAR = 2.0

def calls(path):
    out = []
    for line in open(path):
        words = line.split()
        if not words:
            continue
        if words[0] == "lineTo" and out and out[-1][0] == "polyline":
            out[-1][1].append((int(words[1]), int(words[2])))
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
    return out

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

def compare(a, b):
    """'same', 'resampled' or None."""
    if a is None or b is None or a[0] != b[0]:
        return None
    kind, x, y = a[0], a[1], b[1]
    if kind == "polyline":
        if len(x) == len(y) and all(near(p, q) for p, q in zip(x, y)):
            return "same"
        ends = near(x[0], y[0]) and near(x[-1], y[-1])
        return "resampled" if ends and lies_on(x, y) and lies_on(y, x) else None
    if kind == "polygon":
        return "same" if same_cycle(corners(x), corners(y)) else None
    if kind == "polyPolygon":
        same = len(x) == len(y) and all(same_cycle(corners(p), corners(q)) for p, q in zip(x, y))
        return "same" if same else None
    return "same" if len(x) == len(y) and all(abs(p - q) <= NEAR for p, q in zip(x, y)) else None

def show(call):
    if call is None:
        return ""
    kind, values = call
    if kind in ("polyline", "polygon"):
        return kind + " " + " ".join("%d,%d" % p for p in values)
    if kind == "polyPolygon":
        return kind + " " + " | ".join(" ".join("%d,%d" % p for p in ring) for ring in values)
    return kind + " " + " ".join(str(v) for v in values)

toolkit, kit = calls(sys.argv[1]), calls(sys.argv[2])
resampled = 0
for i in range(max(len(toolkit), len(kit))):
    a = toolkit[i] if i < len(toolkit) else None
    b = kit[i] if i < len(kit) else None
    verdict = compare(a, b)
    if verdict is None:
        print("< " + show(a))
        print("> " + show(b))
    elif verdict == "resampled":
        resampled += 1
print("resampled %d" % resampled)
COMPARE
  changed=$(grep -c '^<' "$work/$name.diff")
  resampled=$(sed -n 's/^resampled //p' "$work/$name.diff")
  if [ "$changed" -eq 0 ]; then
    if [ "${resampled:-0}" -eq 0 ]; then echo "$name: same"; else echo "$name: same ($resampled resampled)"; fi
    rm -f "$work/$name.diff" "$work/$name.kit" "$work/$name.toolkit"
  else
    echo "$name: differs ($changed)"
    status=1
  fi
done
exit $status
