#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a short time.
# Seed folders of a target are listed, one a line, in BUILD_DIR/fuzz-seeds/<target>.
# Usage: fuzz-smoke.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
shopt -s nullglob
targets=("$build"/fuzz/*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz smoke: no targets"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus="$work/$name"
  mkdir -p "$corpus"
  seeds=()
  if [ -f "$build/fuzz-seeds/$name" ]; then
    while read -r d; do
      [ -n "$d" ] && [ -d "$d" ] && seeds+=("$d")
    done < "$build/fuzz-seeds/$name"
  fi
  echo "fuzz smoke: $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$work/" -print_final_stats=0 "$corpus" "${seeds[@]}" \
       > "$work/$name.log" 2>&1; then
    echo "fuzz smoke: $name FAILED"
    tail -n 60 "$work/$name.log"
    mkdir -p "$build/fuzz-artifacts"
    cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$build/fuzz-artifacts/" 2>/dev/null || true
    echo "fuzz smoke: inputs kept in $build/fuzz-artifacts"
    failed=1
  fi
done
exit $failed
