#!/usr/bin/env bash
# Re-saves each drawing with every dimension block rebuilt by the kit (kitresave
# --recompute-dimensions) and draws the dimensions of the copy and of the drawing itself with
# the toolkit (hctdraw --kinds DIMENSION), comparing the device calls as kit-draw-check.sh
# does (points within 2 device units) once the copy's trace is carried onto the original's view
# (each view is fitted to the extents of what it draws, which the rebuilt blocks move a little;
# draw_compare.py --fit) and the calls are paired in their common order (--align: a call only
# one side draws counts once), one line per file:
#   NAME: same (N calls)            every call matches
#   NAME: same (N calls, K resampled) the same, K polylines being curves cut into other chords
#   NAME: differs (D of N calls: L of S strokes, G glyph fills)
#                                   D calls differ; both traces and the diff stay in the work folder
#   NAME: not saved: REASON         kitresave failed (its last line)
# The texts of a rebuilt block are laid out by the kit's font metrics, which need not match the
# ones the drawing's blocks were made with: glyph strokes of a text that moved count as differing.
# Exits 0 when every file is the same, else 1.
# Usage: dimension-draw-check.sh BUILD_DIR [FILE...]
#   FILE  default: the R2000 sample drawings holding dimensions of every kind, under
#         $MIREVAL_DRAWINGS_DIR, else the build's MIREVAL_DRAWINGS_DIR, else ../shared/drawings
set -uo pipefail
build=$1
shift
configured=$(sed -n 's/^MIREVAL_DRAWINGS_DIR:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)
drawings=${MIREVAL_DRAWINGS_DIR:-${configured:-$(cd "$(dirname "$0")/../.." && pwd)/shared/drawings}}
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  files=("$drawings/dwg/r2000-sample.dwg" "$drawings/dwg/r2000-entities-2d.dwg")
fi
source "$(dirname "$0")/kit-compare.sh"
kit_compare_start "$build" "dimension draw check"
for drawing in "${files[@]}"; do
  name=$(basename "$drawing")
  if ! reason=$("$bin/kitresave" --recompute-dimensions "$drawing" "$work/$name.copy.dwg" 2>&1 >/dev/null); then
    echo "$name: not saved: $(printf '%s\n' "$reason" | tail -1)"
    status=1
    continue
  fi
  "$bin/hctdraw" --kinds DIMENSION "$drawing" >"$work/$name.original" 2>/dev/null
  "$bin/hctdraw" --kinds DIMENSION "$work/$name.copy.dwg" >"$work/$name.rebuilt" 2>/dev/null
  python3 "$(dirname "$0")/draw_compare.py" --fit --align "$work/$name.original" "$work/$name.rebuilt" >"$work/$name.diff"
  total=$(grep -c '^\(moveTo\|polygon\|polyPolygon\|triangleStrip\|color\|lineweight\)' "$work/$name.original")
  drawnStrokes=$(grep -c '^\(moveTo\|polygon \)' "$work/$name.original")
  changed=$(grep -c '^<' "$work/$name.diff")
  strokes=$(grep -c '^< \(polyline\|polygon \)' "$work/$name.diff")
  fills=$(grep -c '^< polyPolygon' "$work/$name.diff")
  resampled=$(sed -n 's/^resampled //p' "$work/$name.diff")
  if [ "$changed" -eq 0 ]; then
    if [ "${resampled:-0}" -eq 0 ]; then
      echo "$name: same ($total calls)"
    else
      echo "$name: same ($total calls, $resampled resampled)"
    fi
    rm -f "$work/$name".*
  else
    echo "$name: differs ($changed of $total calls: $strokes of $drawnStrokes strokes, $fills glyph fills)"
    status=1
  fi
done
exit $status
