#!/usr/bin/env bash
# Draws each TEXT and MTEXT of model space alone with the toolkit (hctdraw) and with the kit
# (kitdraw) and compares what the two draw for it, one line per text. By default the boxes
# around the text are compared (for texts whose font neither side has, each side drawing its
# own stroke font); with --strokes the strokes themselves (for texts in a TrueType face both
# sides find):
#   NAME #N KIND "TEXT" h=H: same box      every edge of the kit's box lies within one character
#                                          height (device units) of the toolkit's
#   NAME #N KIND "TEXT" h=H: differs (...)  the edges that stray, in device units
#   NAME #N KIND "TEXT" h=H: same strokes   every point either side draws for the text lies
#                                          within 2 device units of a stroke or outline edge
#                                          the other side draws for it
#   NAME #N KIND "TEXT" h=H: strokes differ (...)  how many points of each side stray, and the
#                                          farthest
#   NAME #N ...: not drawn (SIDE)          one side drew nothing for the text
# Each copy (an R2000 DXF written by ezdxf) holds the text and two short marker lines far
# apart around it, so both programs fit the page to the same extents. A DWG is first saved as
# DXF by kitresave. Exits 0 when every text agrees, else 1.
# Usage: kit-text-boxes.sh BUILD_DIR [--strokes] FILE...
set -uo pipefail
build=$1
shift
mode=boxes
if [ "${1:-}" = "--strokes" ]; then
  mode=strokes
  shift
fi
source "$(dirname "$0")/kit-compare.sh"
kit_compare_start "$build" "kit text boxes"
if [ $mode = strokes ]; then
  echo "rule: every point of the strokes and outline rings drawn for one text, in device units on"
  echo "      the same page fit, within 2 units of a segment the other side draws for it, both ways"
else
  echo "rule: the bounding boxes of all strokes and fills drawn for one text, in device units on"
  echo "      the same page fit; each edge within one character height (text height x scale)"
fi
for drawing in "$@"; do
  name=$(basename "$drawing")
  source_dxf=$drawing
  case "${drawing,,}" in
    *.dwg)
      source_dxf="$work/$name.dxf"
      if ! reason=$("$bin/kitresave" "$drawing" "$source_dxf" 2>&1 >/dev/null); then
        echo "$name: not read: $reason"
        status=1
        continue
      fi ;;
  esac
  mkdir -p "$work/$name.texts"
  # One copy per text: NAME.texts/N.dxf, and a line "N KIND HEIGHT MARKER_SPAN TEXT" for each.
  if ! /usr/bin/python3 - "$source_dxf" "$work/$name.texts" >"$work/$name.list" <<'SPLIT'
import sys, ezdxf
from ezdxf import bbox

source, folder = sys.argv[1], sys.argv[2]
handles = [e.dxf.handle for e in ezdxf.readfile(source).modelspace()
           if e.dxftype() in ("TEXT", "MTEXT")]
for n, handle in enumerate(handles, 1):
    doc = ezdxf.readfile(source)
    msp = doc.modelspace()
    text = doc.entitydb[handle]
    for e in list(msp):
        if e is not text:
            msp.delete_entity(e)
    height = text.dxf.char_height if text.dxftype() == "MTEXT" else text.dxf.height
    if height <= 0:
        height = 1.0
    box = bbox.extents([text])
    lo, hi = (box.extmin, box.extmax) if box.has_data else (text.dxf.insert, text.dxf.insert)
    # A side that places the text elsewhere or sets it at its full length must still fall
    # inside the markers.
    size = max(hi.x - lo.x, hi.y - lo.y, height * (len(text.plain_text()) + 2))
    margin = 2 * size + 10 * height
    low = (lo.x - margin, lo.y - margin)
    high = (hi.x + margin, hi.y + margin)
    tick = size / 1000
    msp.add_line(low, (low[0] + tick, low[1]))
    msp.add_line(high, (high[0] - tick, high[1]))
    doc.dxfversion = "AC1015"
    doc.saveas("%s/%d.dxf" % (folder, n))
    words = text.plain_text().replace("\n", " ") if text.dxftype() == "MTEXT" else text.dxf.text
    print(n, text.dxftype(), "%g" % height, "%r" % (high[0] - low[0]), words[:24])
SPLIT
  then
    echo "$name: not split: ezdxf failed"
    status=1
    continue
  fi
  while read -r n kind height span words; do
    copy="$work/$name.texts/$n.dxf"
    "$bin/kitdraw" "$copy" >"$copy.kit" 2>/dev/null
    "$bin/hctdraw" "$copy" >"$copy.toolkit" 2>/dev/null
    verdict=$(/usr/bin/python3 - "$copy.toolkit" "$copy.kit" "$height" "$span" "$mode" <<'COMPARE'
import math, sys

def calls_of(path):
    """Point lists, one per drawn call: a polyline (moveTo and its lineTo calls) is open, a
    polygon or each ring of a polyPolygon closed, a triangle strip a closed list per triangle."""
    calls = []
    for line in open(path):
        w = line.split()
        if not w:
            continue
        if w[0] == "lineTo" and calls and not calls[-1][0]:
            calls[-1][1].append((int(w[1]), int(w[2])))
        elif w[0] == "moveTo":
            calls.append((False, [(int(w[1]), int(w[2]))]))
        elif w[0] == "polygon":
            v = [int(x) for x in w[1:]]
            calls.append((True, list(zip(v[0::2], v[1::2]))))
        elif w[0] == "polyPolygon":
            v, at = [int(x) for x in w[1:]], 1
            for _ in range(v[0]):
                n = v[at]
                calls.append((True, list(zip(v[at + 1:at + 1 + 2 * n:2], v[at + 2:at + 2 + 2 * n:2]))))
                at += 1 + 2 * n
        elif w[0] == "triangleStrip":
            v = [int(x) for x in w[1:]]
            pts = list(zip(v[0::2], v[1::2]))
            calls += [(True, pts[i:i + 3]) for i in range(len(pts) - 2)]
    return calls

def split(calls):
    """(the two marker corners, the text's calls) or None when nothing but markers is drawn."""
    every = [p for _, c in calls for p in c]
    if not every:
        return None, None
    low = (min(p[0] for p in every), min(p[1] for p in every))
    high = (max(p[0] for p in every), max(p[1] for p in every))
    near = lambda p, q: math.dist(p, q) <= 5
    text = [(closed, c) for closed, c in calls
            if not all(near(p, low) or near(p, high) or abs(p[1] - low[1]) <= 1 and p[0] - low[0] <= 5
                       or abs(p[1] - high[1]) <= 1 and high[0] - p[0] <= 5 for p in c)]
    return (low, high), text or None

def box(calls):
    every = [p for _, c in calls for p in c]
    return (min(p[0] for p in every), min(p[1] for p in every),
            max(p[0] for p in every), max(p[1] for p in every))

NEAR = 2.0

def segments(calls):
    """The segments of the calls, (a, b) each (a lone point a segment of length 0)."""
    out = []
    for closed, c in calls:
        ends = c + [c[0]] if closed and len(c) > 2 else c
        out += list(zip(ends, ends[1:])) or [(c[0], c[0])]
    return out

def to_segment(p, seg):
    (ax, ay), (bx, by) = seg
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0 if length == 0 else max(0, min(1, ((p[0] - ax) * dx + (p[1] - ay) * dy) / length))
    return math.hypot(p[0] - ax - t * dx, p[1] - ay - t * dy)

def strays(calls, other):
    """The distance from each point of calls to the nearest segment of other: exact for the
    points beyond NEAR, at most NEAR for the others."""
    segs, cells = segments(other), {}
    for seg in segs:
        (ax, ay), (bx, by) = seg
        for cx in range(int((min(ax, bx) - NEAR) // 8), int((max(ax, bx) + NEAR) // 8) + 1):
            for cy in range(int((min(ay, by) - NEAR) // 8), int((max(ay, by) + NEAR) // 8) + 1):
                cells.setdefault((cx, cy), []).append(seg)
    far = []
    for _, c in calls:
        for p in c:
            near = min((to_segment(p, s) for s in cells.get((p[0] // 8, p[1] // 8), ())), default=math.inf)
            far.append(near if near <= NEAR else min(to_segment(p, s) for s in segs))
    return far

toolkit_fit, toolkit = split(calls_of(sys.argv[1]))
kit_fit, kit = split(calls_of(sys.argv[2]))
if toolkit is None or kit is None:
    print("not drawn (%s)" % ("toolkit" if toolkit is None else "kit"))
    sys.exit()
if any(math.dist(p, q) > 2 for p, q in zip(toolkit_fit, kit_fit)):
    print("fits differ (%s vs %s)" % (toolkit_fit, kit_fit))
    sys.exit()
if sys.argv[5] == "strokes":
    kit_far, toolkit_far = strays(kit, toolkit), strays(toolkit, kit)
    off = ["%d of the %s's beyond %g" % (sum(d > NEAR for d in far), side, NEAR)
           for side, far in (("kit", kit_far), ("toolkit", toolkit_far)) if max(far) > NEAR]
    print("%s (points: kit %d, toolkit %d; farthest %.1f)" % (
        "strokes differ: " + ", ".join(off) if off else "same strokes", len(kit_far), len(toolkit_far),
        max(kit_far + toolkit_far)))
    sys.exit()
# One character height in device units: the text's height at the scale that maps the
# markers' model distance onto their device distance.
char = float(sys.argv[3]) * (toolkit_fit[1][0] - toolkit_fit[0][0]) / float(sys.argv[4])
toolkit, kit = box(toolkit), box(kit)
names = ("left", "bottom", "right", "top")
off = ["%s %+d" % (names[i], kit[i] - toolkit[i]) for i in range(4) if abs(kit[i] - toolkit[i]) > char]
print("%s (char %.0f; toolkit %s kit %s)" % ("differs: " + ", ".join(off) if off else "same box",
                                              char, toolkit, kit))
COMPARE
)
    echo "$name #$n $kind \"$words\" h=$height: $verdict"
    case "$verdict" in "same box"* | "same strokes"*) ;; *) status=1 ;; esac
  done <"$work/$name.list"
done
exit $status
