#!/usr/bin/env bash
# Draws model space of each drawing with the toolkit (hctdraw) and with the kit (kitdraw) and
# compares the device calls, one line per file:
#   NAME: same               every call matches, points within 2 device units
#   NAME: differs (N)        N calls differ; both traces are kept in the work folder
#   NAME: not drawn: REASON  kitdraw failed (its line)
# Exits 0 when every file is the same, else 1.
# Usage: kit-draw-check.sh BUILD_DIR [FILE...]   (default: the drawings the kit draws so far,
# under $MIREVAL_DRAWINGS_DIR or ../shared/drawings)
set -uo pipefail
build=$1
shift
drawings=${MIREVAL_DRAWINGS_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/shared/drawings}
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  files=("$drawings/dwg/r2000-entities-2d.dwg" "$drawings/dwg/r2000-entities-3d.dwg"
         "$drawings/dwg/r2000-ellipse.dwg" "$drawings/dwg/r2000-spline.dwg"
         "$drawings/dxf/AC1003_LINE_Example.dxf" "$drawings/dxf/3dface.dxf"
         "$drawings/dxf/valid_lineweights.dxf")
fi
source "$(dirname "$0")/kit-compare.sh"
kit_compare_start "$build" "kit draw check"
for drawing in "${files[@]}"; do
  name=$(basename "$drawing")
  if ! reason=$("$bin/kitdraw" "$drawing" 2>&1 >"$work/$name.kit"); then
    echo "$name: not drawn: ${reason#kitdraw: }"
    status=1
    continue
  fi
  "$bin/hctdraw" "$drawing" >"$work/$name.toolkit" 2>/dev/null
  # The calls in order; a call matches when its name and count agree and every number lies
  # within 2 device units. Each call that differs gives one line of the diff.
  python3 - "$work/$name.toolkit" "$work/$name.kit" >"$work/$name.diff" <<'COMPARE'
import sys
def calls(path):
    return [line.split() for line in open(path) if line.strip()]
toolkit, kit = calls(sys.argv[1]), calls(sys.argv[2])
for i in range(max(len(toolkit), len(kit))):
    a = toolkit[i] if i < len(toolkit) else None
    b = kit[i] if i < len(kit) else None
    same = a is not None and b is not None and a[0] == b[0] and len(a) == len(b) and all(
        abs(int(x) - int(y)) <= 2 for x, y in zip(a[1:], b[1:]))
    if not same:
        print("< " + " ".join(a or []))
        print("> " + " ".join(b or []))
COMPARE
  changed=$(grep -c '^<' "$work/$name.diff")
  if [ "$changed" -eq 0 ]; then
    echo "$name: same"
    rm -f "$work/$name.diff" "$work/$name.kit" "$work/$name.toolkit"
  else
    echo "$name: differs ($changed)"
    status=1
  fi
done
exit $status
