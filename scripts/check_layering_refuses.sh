#!/bin/bash
# Shows that the layering check refuses what it is there to refuse: on a copy of the tree, each
# planted include makes the check fail with the words that name the fault, and the untouched
# copy passes. In the front end: a header that includes a toolkit header outside
# toolkit/session/ itself, and one that reaches such a header only through a session header.
# In the kit, whose rules come from the libraries' CMake dependencies: an include of a library
# the including library does not name, the core's lowest room including another room, and
# sources in a folder no library or program holds.
#
#   scripts/check_layering_refuses.sh [SOURCE_DIR]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree"
(cd "$root" && cp -r frontend toolkit kit common scripts "$work/tree/")
check() { bash "$work/tree/scripts/check_layering.sh" "$work/tree" > "$work/out" 2>&1; }

check || { echo "the untouched copy fails:"; cat "$work/out"; exit 1; }

status=0
# Each case: the file planted into, what is appended to it, the words the check must print.
# The file is put back (or removed) after its case.
while IFS='|' read -r file planted words; do
  target="$work/tree/$file" fresh="$work/tree/$file"  # fresh: the first path the case makes
  while [ ! -e "$(dirname "$fresh")" ]; do fresh=$(dirname "$fresh"); done
  if [ -e "$target" ]; then cp "$target" "$work/kept"; else rm -f "$work/kept"; fi
  mkdir -p "$(dirname "$target")"
  echo "$planted" >> "$target"
  if check; then
    echo "not refused: $planted in $file"
    status=1
  elif ! grep -qF -- "$words" "$work/out"; then
    echo "refused without \"$words\":"
    cat "$work/out"
    status=1
  fi
  if [ -e "$work/kept" ]; then cp "$work/kept" "$target"; else rm -rf "$fresh"; fi
done <<'CASES'
frontend/fonts/font_cache.h|#include "toolkit/render/render_state.h"|pulls in toolkit/render/render_state.h
toolkit/session/drawing_host.h|#include "toolkit/core/drawing.h"|pulls in toolkit/core/drawing.h
toolkit/session/drawing_session.h|#include "toolkit/core/font.h"|pulls in toolkit/core/font.h
frontend/pdf/pdf_colour.h|#include "toolkit/core/colour_palette.h"|pulls in toolkit/core/colour_palette.h
kit/db/entities/line.cpp|#include "kit/db/objects/group.h"|kit/db/entities includes beyond
kit/db/core/ids/object_id.h|#include "kit/db/core/database/database.h"|kit/db/core/ids includes beyond
kit/tools/main/kitdump.cpp|#include "kit/db/module/dwg_module.h"|kit/tools/main includes beyond
kit/db/sheets/sheet.h|#include "kit/rx/error.h"|kit folders holding sources outside every library
CASES
exit $status
