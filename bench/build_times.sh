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

# Wall seconds of a command, its output kept in $build.log.
seconds() {
  local start
  start=$(date +%s%N)
  "$@" >>"$build.log" 2>&1
  echo $(( ($(date +%s%N) - start) / 1000000000 ))
}

rm -rf "$build" "$build.log"
export CCACHE_DISABLE=1
configure=$(seconds cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                          -DMIREVAL_SANITIZE=ON)
scratch=$(seconds cmake --build "$build" -j "$jobs")
objects=$(find "$build" -name '*.o' | wc -l)
touch "$header"
echo "--- after touching $header" >>"$build.log"
rebuild=$(seconds cmake --build "$build" -j "$jobs")
touched=$(sed -n "/^--- after touching/,\$p" "$build.log" | grep -c 'Building' || true)

printf 'cores %s, %s objects\n' "$jobs" "$objects"
printf 'configure          %5d s\n' "$configure"
printf 'from scratch       %5d s\n' "$scratch"
printf 'touch %s: %s objects rebuilt in %d s\n' "$header" "$touched" "$rebuild"
