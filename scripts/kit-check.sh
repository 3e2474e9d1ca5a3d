#!/usr/bin/env bash
# Re-saves every corpus DWG with the drawing kit and compares the copy with the original,
# one line per file:
#   NAME: same                        the toolkit accepts the copy and dumps it as the original
#   NAME: differs (N lines)           the dumps differ; the diff is kept in the work folder
#   NAME: damaged copy (CODE)         `hctdump --check` of the copy does not answer 0
#   NAME: not re-saved: REASON        kitresave failed (its line)
# The toolkit (hctdump) dumps both files, so a difference is what the re-save changed; a drawing
# the toolkit cannot read (2004 and later) is dumped as the kit reads it (kitdump).
# Exits 0 when every file is the same, else 1.
# Usage: kit-check.sh BUILD_DIR [DRAWINGS_DIR]   (default drawings: ../shared/drawings/dwg)
set -uo pipefail
build=$1
drawings=${2:-$(cd "$(dirname "$0")/../.." && pwd)/shared/drawings/dwg}
source "$(dirname "$0")/kit-compare.sh"
kit_compare_start "$build" "kit check"
for drawing in "$drawings"/*.dwg; do
  name=$(basename "$drawing" .dwg)
  copy="$work/$name.dwg"
  if ! reason=$("$bin/kitresave" "$drawing" "$copy" 2>&1); then
    reason=${reason#kitresave: }
    echo "$name: not re-saved: ${reason#"$drawing": }"
    status=1
    continue
  fi
  "$bin/hctdump" --check "$copy" 2>/dev/null
  answer=$?
  if [ "$answer" -ne 0 ]; then
    echo "$name: damaged copy ($answer)"
    status=1
    continue
  fi
  # The toolkit reads nothing after R2000: for a newer drawing, the original is what the kit
  # itself reads (kitdump prints the same canonical text).
  original="$work/$name.original"
  "$bin/hctdump" "$drawing" >"$original" 2>/dev/null || "$bin/kitdump" "$drawing" >"$original" 2>/dev/null
  diff "$original" <("$bin/hctdump" "$copy" 2>/dev/null) >"$work/$name.diff"
  rm -f "$original"
  kit_compare_report "$name"
done
exit $status
