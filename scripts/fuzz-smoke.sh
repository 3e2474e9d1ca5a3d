#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a short time, several at once.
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
# Targets that start the toolkit find its init data in the build's bin folder.
export MIREVAL_DATA_DIR="${MIREVAL_DATA_DIR:-$build/bin}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
parallel=$(( $(nproc) / 2 ))
[ "$parallel" -ge 1 ] || parallel=1

# Runs one target; its log and status land in $work.
run_target() {
  local target=$1 name corpus seeds=()
  name=$(basename "$target")
  corpus="$work/$name.corpus"
  mkdir -p "$corpus" "$work/$name.artifacts"
  if [ -f "$build/fuzz-seeds/$name" ]; then
    while read -r d; do
      [ -n "$d" ] && [ -d "$d" ] && seeds+=("$d")
    done < "$build/fuzz-seeds/$name"
  fi
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$work/$name.artifacts/" -print_final_stats=0 "$corpus" "${seeds[@]}" \
       > "$work/$name.log" 2>&1; then
    echo ok > "$work/$name.status"
  else
    echo failed > "$work/$name.status"
  fi
}

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  echo "fuzz smoke: $(basename "$target") for ${seconds}s"
  run_target "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  if [ "$(cat "$work/$name.status" 2>/dev/null)" != ok ]; then
    echo "fuzz smoke: $name FAILED"
    tail -n 60 "$work/$name.log"
    mkdir -p "$build/fuzz-artifacts"
    cp "$work/$name.artifacts"/* "$build/fuzz-artifacts/" 2>/dev/null || true
    echo "fuzz smoke: inputs kept in $build/fuzz-artifacts"
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "fuzz smoke: ${#targets[@]} targets passed"
exit $failed
