#!/bin/bash
# Shows that the error-code check refuses what it is there to refuse: each planted line, alone
# in a tree, makes the check fail under the heading that names the fault; the project's own
# tree passes.
#
#   scripts/check_error_codes_refuses.sh [SOURCE_DIR]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check() { bash "$root/scripts/check_error_codes.sh" "$1" > "$work/out" 2>&1; }

check "$root" || { echo "the project's tree fails:"; cat "$work/out"; exit 1; }

status=0
# Each case: the file planted into, the line planted, the heading the check must give.
while IFS='|' read -r file planted heading; do
  rm -rf "$work/tree"
  mkdir -p "$work/tree/toolkit" "$work/tree/$(dirname "$file")"
  echo "$planted" > "$work/tree/$file"
  if check "$work/tree"; then
    echo "not refused: $planted in $file"
    status=1
  elif ! grep -qF "$heading" "$work/out"; then
    echo "refused without \"$heading\":"
    cat "$work/out"
    status=1
  fi
done <<'CASES'
kit/db/objects/group.cpp|  if (index < 0) qvRaise(QvResultCode(512));|numbers made into kit result codes
kit/rx/command_stack.h|  QvEdCancel() : QvError(QvResultCode(444)) {}|numbers made into kit result codes
kit/db/entities/ellipse.cpp|  qvRaise(5);|bare numbers passed to the kit's raise
toolkit/dwg/dwg_reader.cpp|  hctSetLastError(55);|bare numbers passed to hctSetLastError
CASES
exit $status
