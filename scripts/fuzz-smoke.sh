#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a short time, several at once.
# Corpus folders of a target (its seeds and its regression folder, all read-only: libFuzzer
# writes only into a scratch folder given first) are listed, one a line, in
# BUILD_DIR/fuzz-seeds/<target>; its regression folder is in BUILD_DIR/fuzz-regressions/<target>.
# A failing input is kept in BUILD_DIR/fuzz-artifacts/<target>/; once it is mended, move it into
# the target's regression folder so that `make test` replays it from then on.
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

# Prints the existing corpus folders of a target, one a line.
corpus_folders() {
  local list="$build/fuzz-seeds/$1" dir
  [ -f "$list" ] || return 0
  while read -r dir; do
    if [ -n "$dir" ] && [ -d "$dir" ]; then echo "$dir"; fi
  done < "$list"
}

# Runs one target; its log and status land in $work.
run_target() {
  local target=$1 name scratch folders
  name=$(basename "$target")
  scratch="$work/$name.corpus"
  mkdir -p "$scratch" "$work/$name.artifacts"
  mapfile -t folders < <(corpus_folders "$name")
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$work/$name.artifacts/" -print_final_stats=0 "$scratch" "${folders[@]}" \
       > "$work/$name.log" 2>&1; then
    echo ok > "$work/$name.status"
  else
    echo failed > "$work/$name.status"
  fi
}

# Reports a failed target and keeps its failing inputs.
report_failure() {
  local name=$1 kept="$build/fuzz-artifacts/$1" regressions
  regressions=$(cat "$build/fuzz-regressions/$name" 2>/dev/null || echo "<folder>/fuzz/regressions/$name")
  echo "fuzz smoke: $name FAILED"
  tail -n 60 "$work/$name.log"
  mkdir -p "$kept"
  cp "$work/$name.artifacts"/* "$kept/" 2>/dev/null || true
  echo "fuzz smoke: failing inputs of $name kept in $kept;"
  echo "fuzz smoke: once mended, move them (with a name saying what they show) into $regressions"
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
    report_failure "$name"
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "fuzz smoke: ${#targets[@]} targets passed"
exit $failed
