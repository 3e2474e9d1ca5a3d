#!/usr/bin/env bash
# Measures the sanitizer build the gate uses: a from-scratch build with compile caching off,
# then the rebuild after touching one widely included header.
# Usage: bench/build_times.sh [BUILD_DIR] [HEADER]
#   BUILD_DIR  scratch build folder (default build/bench-asan; it is removed first)
#   HEADER     the header to touch (default toolkit/core/entity_records.h)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench-asan}
header=${2:-toolkit/core/entity_records.h}
jobs=$(nproc)

# "WALL CPU" seconds of a command (CPU: user + system of everything it ran, which depends far
# less on what else the machine is doing), its output kept in $build.log.
seconds() {
  local TIMEFORMAT='%R %U %S' times
  times=$( { time "$@" >>"$build.log" 2>&1; } 2>&1 ) || return 1
  awk '{ printf "%.0f %.0f\n", $1, $2 + $3 }' <<<"$times"
}

rm -rf "$build" "$build.log"
export CCACHE_DISABLE=1
measured=$(seconds cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREVAL_SANITIZE=ON)
read -r configure _ <<<"$measured"
measured=$(seconds cmake --build "$build" -j "$jobs")
read -r scratch scratch_cpu <<<"$measured"
objects=$(find "$build" -name '*.o' | wc -l)
touch "$header"
echo "--- after touching $header" >>"$build.log"
measured=$(seconds cmake --build "$build" -j "$jobs")
read -r rebuild rebuild_cpu <<<"$measured"
touched=$(sed -n "/^--- after touching/,\$p" "$build.log" | grep -c 'Building' || true)

printf 'cores %s, %s objects\n' "$jobs" "$objects"
printf 'configure          %5d s\n' "$configure"
printf 'from scratch       %5d s (%d s of CPU)\n' "$scratch" "$scratch_cpu"
printf 'touch %s: %s objects rebuilt in %d s (%d s of CPU)\n' "$header" "$touched" "$rebuild" "$rebuild_cpu"
