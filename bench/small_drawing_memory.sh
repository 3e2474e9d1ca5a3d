#!/usr/bin/env bash
# The peak resident memory of the release mireval converting each small shared drawing (under
# 300 KB), against the goal of 10 MB: for each drawing one warm run, then three measured runs
# (/usr/bin/time's maximum resident set), of which the largest is printed; "over" marks a
# drawing above the goal. The runs see the system's fonts and a font cache of the bench's own,
# made by a first conversion before any is measured, so that no run pays for the catalogue.
# Usage: bench/small_drawing_memory.sh [-r RUNS] [-l LIMIT_KB] [BIN_DIR] [DRAWING ...]
#   RUNS      measured runs per drawing (default 3)
#   LIMIT_KB  the goal in KiB (default 10240)
#   BIN_DIR   folder of the release mireval and its cvt.dat (default build/release/bin)
#   DRAWING   drawings to convert (default: every file under 300 KB in ../shared/drawings/dwg
#             and ../shared/drawings/dxf)
# Exit status 1 when a drawing is over the goal or is not converted, 2 when a tool, the program
# or a drawing is not found.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/bench_checks.sh"
runs=3
limit=10240
while [ $# -gt 0 ]; do
  case $1 in
    -r) runs=$2; shift 2 ;;
    -l) limit=$2; shift 2 ;;
    *) break ;;
  esac
done
bin=${1:-$root/build/release/bin}
shift || true
release_program small_drawing_memory "$bin"
tools_present small_drawing_memory /usr/bin/time
drawings=("$@")
if [ ${#drawings[@]} -eq 0 ]; then
  folder=$root/../shared/drawings
  mapfile -t drawings < <(find "$folder/dwg" "$folder/dxf" -type f -size -300k | sort)
fi
drawings_present small_drawing_memory "${drawings[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/runtime" "$scratch/cache"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch/runtime XDG_CACHE_HOME=$scratch/cache
export MIREVAL_DATA_DIR=$bin

convert() {
  "$program" /InFile "$1" /OutFile "$scratch/out.pdf" /Hide >/dev/null 2>&1
}

# The font cache is made once, by a conversion nobody measures.
convert "${drawings[0]}" || true
status=0
over=0
printf '%-36s %9s %s\n' drawing "peak KiB" "(goal $limit KiB)"
for drawing in "${drawings[@]}"; do
  name=$(basename "$(dirname "$drawing")")/$(basename "$drawing")
  if ! convert "$drawing"; then
    printf '%-36s %9s\n' "$name" failed
    status=1
    continue
  fi
  peak=0
  for ((run = 0; run < runs; run++)); do
    rm -f "$scratch/out.pdf"
    if ! /usr/bin/time -f '%M' -o "$scratch/peak" "$program" /InFile "$drawing" \
        /OutFile "$scratch/out.pdf" /Hide >/dev/null 2>&1; then
      peak=failed
      break
    fi
    kib=$(tail -1 "$scratch/peak")
    [ "$kib" -gt "$peak" ] && peak=$kib
  done
  if [ "$peak" = failed ]; then
    printf '%-36s %9s\n' "$name" failed
    status=1
  elif [ "$peak" -gt "$limit" ]; then
    printf '%-36s %9d over\n' "$name" "$peak"
    over=$((over + 1))
    status=1
  else
    printf '%-36s %9d\n' "$name" "$peak"
  fi
done
echo "small_drawing_memory: ${#drawings[@]} drawings, $over over the goal"
exit $status
