#!/bin/bash
# Checks that a clone without the drawing corpus beside it configures for release (as
# `make run` does) and that a test configuration stops at once with the line naming the
# folder. Exits 1, saying which, when either does not hold.
#
#   scripts/check_configure_without_drawings.sh SOURCE_DIR [GENERATOR]
set -u
source_dir=$1
generator=${2:-Ninja}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/no-drawings"
status=0

if ! cmake -S "$source_dir" -B "$work/release" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
     -DMIREVAL_TESTS=OFF -DMIREVAL_DRAWINGS_DIR="$work/no-drawings" > "$work/release.log" 2>&1; then
  echo "a release configuration without the drawings failed:"
  cat "$work/release.log"
  status=1
fi

if cmake -S "$source_dir" -B "$work/test" -G "$generator" -DMIREVAL_TESTS=ON \
     -DMIREVAL_DRAWINGS_DIR="$work/no-drawings" > "$work/test.log" 2>&1; then
  echo "a test configuration without the drawings did not stop"
  status=1
elif ! grep -q "No test drawings at $work/no-drawings" "$work/test.log"; then
  echo "a test configuration without the drawings stopped without naming the folder:"
  cat "$work/test.log"
  status=1
fi
exit $status
