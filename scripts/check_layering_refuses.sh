#!/bin/bash
# Shows that the layering check refuses what it is there to refuse: on a copy of the front end
# and the toolkit, a front-end header that includes a toolkit header outside toolkit/session/
# itself, and one that reaches such a header only through a session header, each make the
# check fail naming the header; the untouched copy passes.
#
#   scripts/check_layering_refuses.sh [SOURCE_DIR]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  (cd "$root" && cp -r frontend toolkit common scripts "$work/tree/")
}
check() { bash "$work/tree/scripts/check_layering.sh" "$work/tree" > "$work/out" 2>&1; }

copy
check || { echo "the untouched copy fails:"; cat "$work/out"; exit 1; }

status=0
# Each case: the file planted into, what is appended to it, the header the check must name.
while IFS='|' read -r file planted named; do
  copy
  echo "$planted" >> "$work/tree/$file"
  if check; then
    echo "not refused: $planted in $file"
    status=1
  elif ! grep -q "pulls in $named" "$work/out"; then
    echo "refused without naming $named:"
    cat "$work/out"
    status=1
  fi
done <<'CASES'
frontend/fonts/font_cache.h|#include "toolkit/render/render_state.h"|toolkit/render/render_state.h
toolkit/session/drawing_host.h|#include "toolkit/core/drawing.h"|toolkit/core/drawing.h
toolkit/session/drawing_session.h|#include "toolkit/core/font.h"|toolkit/core/font.h
frontend/pdf/pdf_colour.h|#include "toolkit/core/colour_palette.h"|toolkit/core/colour_palette.h
CASES
exit $status
