#!/bin/bash
# Shows that a source check refuses what it is there to refuse. The check (a script taking a
# source folder) must pass on the project's tree; then each case read from standard input,
# "FILE|LINE|WORDS", plants LINE as FILE alone in an otherwise empty tree (with an empty
# toolkit/ folder), and the check must fail there and print WORDS. Prints each case that
# fails so and exits 1; exits 0 when every case is refused.
#
#   scripts/plant_cases.sh CHECK_SCRIPT SOURCE_DIR < cases
set -u
check_script=$1 root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check() { bash "$check_script" "$1" > "$work/out" 2>&1; }

check "$root" || { echo "the project's tree fails:"; cat "$work/out"; exit 1; }

status=0
while IFS='|' read -r file planted words; do
  rm -rf "$work/tree"
  mkdir -p "$work/tree/toolkit" "$work/tree/$(dirname "$file")"
  echo "$planted" > "$work/tree/$file"
  if check "$work/tree"; then
    echo "not refused: $planted in $file"
    status=1
  elif ! grep -qF -- "$words" "$work/out"; then
    echo "refused without \"$words\":"
    cat "$work/out"
    status=1
  fi
done
exit $status
