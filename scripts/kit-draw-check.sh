#!/usr/bin/env bash
# Draws model space of each drawing with the toolkit (hctdraw) and with the kit (kitdraw),
# both restricted to the same entity kinds, and compares the device calls, one line per file:
#   NAME: same                     every call matches, points within 2 device units
#   NAME: same (K resampled)       the same, K of the polylines being curves that the two
#                                  sides cut into different chords (each vertex of either
#                                  lies within 2 device units of the other's polyline)
#   NAME: differs (N)              N calls differ; both traces are kept in the work folder
#   NAME: not drawn: REASON        kitdraw failed (its line)
#   NAME: not drawn by the toolkit: REASON
#                                  hctdraw failed (its first line), e.g. without its init data
#   NAME: not saved: REASON        kitresave failed (--resaved)
# A polygon matches in any starting corner and either direction, a repeated corner aside; a
# polyPolygon ring by ring in order, each ring as a polygon.
# Exits 0 when every file is the same, else 1.
# Usage: kit-draw-check.sh BUILD_DIR [--kinds K1,K2,...] [--layouts L1,L2,...] [--align] [--resaved]
#                          [--gs] [FILE...]
#   --kinds    the DXF record names drawn by both (default: the kinds the kit draws so far)
#   --layouts  layout mode: each file's layouts of these names (as hctdraw takes them: the
#              layout's name, "LAYOUT i" or "LAYOUTi"; "Model" for model space) drawn by both,
#              one line per file and layout ("NAME LAYOUT: same"); the files default to the
#              drawings with paper layouts
#   --align  the calls of both sides paired in their longest common order before they are
#            compared (draw_compare.py --align): a call one side draws and the other does not
#            counts once instead of shifting every later pair
#   --resaved  the toolkit draws the R2000 copy the kit writes of each file (kitresave), as the
#              converter's road does with a drawing the toolkit cannot open; the kit still
#              draws the file itself
#   --gs     the kit draws model space through a view of the graphics system (kitdraw --gs)
#   FILE     default: the drawings the kit draws so far, under $MIREVAL_DRAWINGS_DIR, else
#            the build's MIREVAL_DRAWINGS_DIR, else ../shared/drawings
set -uo pipefail
build=$1
shift
kinds=LINE,ARC,CIRCLE,ELLIPSE,SPLINE,POINT,SOLID,TRACE,3DFACE,LEADER
layouts=
align=()
resaved=
through=()
while [ "${1:-}" = "--kinds" ] || [ "${1:-}" = "--layouts" ] || [ "${1:-}" = "--align" ] ||
      [ "${1:-}" = "--resaved" ] || [ "${1:-}" = "--gs" ]; do
  if [ "$1" = "--gs" ]; then through=(--gs); shift; continue; fi
  if [ "$1" = "--align" ]; then align=(--align); shift; continue; fi
  if [ "$1" = "--resaved" ]; then resaved=1; shift; continue; fi
  if [ "$1" = "--kinds" ]; then kinds=$2; else layouts=$2; fi
  shift 2
done
configured=$(sed -n 's/^MIREVAL_DRAWINGS_DIR:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)
drawings=${MIREVAL_DRAWINGS_DIR:-${configured:-$(cd "$(dirname "$0")/../.." && pwd)/shared/drawings}}
files=("$@")
if [ ${#files[@]} -eq 0 ] && [ -n "$layouts" ]; then
  files=("$drawings/dwg/r2000-sample.dwg" "$drawings/dxf/text_in_viewports.dxf"
         "$drawings/dxf/viewport_frozen_layers.dxf")
elif [ ${#files[@]} -eq 0 ]; then
  files=("$drawings/dwg/r2000-entities-2d.dwg" "$drawings/dwg/r2000-entities-3d.dwg"
         "$drawings/dwg/r2000-ellipse.dwg" "$drawings/dwg/r2000-spline.dwg"
         "$drawings/dxf/AC1003_LINE_Example.dxf" "$drawings/dxf/3dface.dxf"
         "$drawings/dxf/valid_lineweights.dxf")
fi
source "$(dirname "$0")/kit-compare.sh"
kit_compare_start "$build" "kit draw check"
echo "kinds drawn: $kinds"
# Each drawing once, or once per layout in layout mode.
jobs=()
for drawing in "${files[@]}"; do
  if [ -z "$layouts" ]; then
    jobs+=("$drawing|")
  else
    IFS=, read -ra names <<<"$layouts"
    for layout in "${names[@]}"; do jobs+=("$drawing|$layout"); done
  fi
done
for job in "${jobs[@]}"; do
  drawing=${job%%|*}
  layout=${job#*|}
  name=$(basename "$drawing")
  label=$name
  chosen=()
  if [ -n "$layout" ]; then
    label="$name $layout"
    name="$name.${layout// /_}"
    chosen=("$layout")
  fi
  if ! reason=$("$bin/kitdraw" "${through[@]}" --kinds "$kinds" "$drawing" "${chosen[@]}" 2>&1 >"$work/$name.kit"); then
    echo "$label: not drawn: ${reason#kitdraw: }"
    status=1
    continue
  fi
  drawn=$drawing
  if [ -n "$resaved" ]; then
    drawn="$work/$name.r2000.dwg"
    if ! reason=$("$bin/kitresave" "$drawing" "$drawn" 2>&1 >/dev/null); then
      echo "$label: not saved: ${reason#kitresave: }" | head -1
      status=1
      continue
    fi
  fi
  if ! reason=$("$bin/hctdraw" --kinds "$kinds" "$drawn" "${chosen[@]}" 2>&1 >"$work/$name.toolkit"); then
    echo "$label: not drawn by the toolkit: ${reason#hctdraw: }" | head -1
    status=1
    continue
  fi
  # Calls in order, a polyline (moveTo and its lineTo calls) being one call. Each call that
  # differs gives one "<" and one ">" line of the diff; the last line counts the resampled.
  python3 "$(dirname "$0")/draw_compare.py" "${align[@]}" "$work/$name.toolkit" "$work/$name.kit" >"$work/$name.diff"
  changed=$(grep -c '^<' "$work/$name.diff")
  resampled=$(sed -n 's/^resampled //p' "$work/$name.diff")
  if [ "$changed" -eq 0 ]; then
    if [ "${resampled:-0}" -eq 0 ]; then echo "$label: same"; else echo "$label: same ($resampled resampled)"; fi
    rm -f "$work/$name.diff" "$work/$name.kit" "$work/$name.toolkit" "$work/$name.r2000.dwg"
  else
    echo "$label: differs ($changed)"
    status=1
  fi
done
exit $status
