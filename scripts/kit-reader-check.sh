#!/usr/bin/env bash
# The kit's reader against the toolkit's: for every R13-R2000 corpus DWG, kitdump and hctdump
# must give the same HEADER (restricted to the variables the toolkit keeps), CLASSES and
# TABLE sections VPORT, LTYPE, LAYER, STYLE, VIEW, UCS, APPID, DIMSTYLE. One line per file:
#   NAME: same
#   NAME: differs (N lines)        the diff is kept in the work folder
#   NAME: kitdump fails: REASON
# Exits 0 when every file is the same, else 1.
# Usage: kit-reader-check.sh BUILD_DIR [DRAWINGS_DIR]   (default drawings: ../shared/drawings/dwg)
set -uo pipefail
build=$1
drawings=${2:-$(cd "$(dirname "$0")/../.." && pwd)/shared/drawings/dwg}
source "$(dirname "$0")/kit-compare.sh"
kit_compare_start "$build" "kit reader check"
"$bin/hctdump" --header-variables >"$work/variables" || exit 2
sections='^SECTION (HEADER|CLASSES|TABLE (VPORT|LTYPE|LAYER|STYLE|VIEW|UCS|APPID|DIMSTYLE))$'
# The compared sections of a dump on standard input.
compared() { awk -v keep="$sections" '/^SECTION / { on = ($0 ~ keep) } on { print } /^ENDSEC$/ { on = 0 }'; }
for drawing in "$drawings"/r13-example.dwg "$drawings"/r14-example.dwg "$drawings"/r14-sample.dwg "$drawings"/r2000-*.dwg; do
  name=$(basename "$drawing" .dwg)
  if ! "$bin/kitdump" "$drawing" --variables "$work/variables" >"$work/$name.kit" 2>"$work/$name.err"; then
    reason=$(head -1 "$work/$name.err")
    reason=${reason#kitdump: }
    echo "$name: kitdump fails: ${reason#"$drawing": }"
    status=1
    continue
  fi
  diff <("$bin/hctdump" "$drawing" 2>/dev/null | compared) <(compared <"$work/$name.kit") >"$work/$name.diff"
  kit_compare_report "$name"
done
exit $status
