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
  python3 "$(dirname "$0")/draw_compare.py" "$work/$name.toolkit" "$work/$name.kit" >"$work/$name.diff"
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
