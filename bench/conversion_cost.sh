#!/usr/bin/env bash
# What converting each drawing costs the release program: the instructions it executes
# (valgrind's callgrind, a count that a busy machine does not disturb, unlike times), their
# ratio to the first drawing's, and the peak resident memory of a plain run (/usr/bin/time).
# The default drawings compare the kit route (DWG 2004, 2007 and 2010 samples, re-saved as
# R2000 by the drawing kit before the toolkit reads them) with the R2000 sample, which the
# toolkit reads directly.
# Usage: bench/conversion_cost.sh [BIN_DIR] [DRAWING ...]
#   BIN_DIR  folder of the release mireval (default build/release/bin of the clone)
#   DRAWING  drawings to convert; the first is the one the others are compared with
#            (default: r2000-, r2004-, r2007- and r2010-sample.dwg of ../shared/drawings/dwg)
# Exit status 1 when a conversion fails, 2 when the drawings or a tool are not found.
# Paths named are taken from the folder the script is run in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/bench_checks.sh"
bin=${1:-$root/build/release/bin}
shift || true
release_program conversion_cost "$bin"
tools_present conversion_cost valgrind /usr/bin/time
drawings=("$@")
if [ ${#drawings[@]} -eq 0 ]; then
  folder=$root/../shared/drawings/dwg
  for name in r2000 r2004 r2007 r2010; do drawings+=("$folder/$name-sample.dwg"); done
  echo "conversion_cost: the DWG samples of $folder"
else
  echo "conversion_cost: the drawings named"
fi
drawings_present conversion_cost "${drawings[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
first=
printf '%-36s %16s %7s %9s\n' drawing instructions ratio "peak MB"
for drawing in "${drawings[@]}"; do
  if ! valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.out" \
      "$program" /InFile "$drawing" /OutFile "$scratch/out.pdf" /Hide >"$scratch/log" 2>&1; then
    echo "conversion_cost: $drawing was not converted (see below)" >&2
    tail -5 "$scratch/log" >&2
    exit 1
  fi
  count=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$scratch/log")
  rm -f "$scratch/callgrind.out" "$scratch/out.pdf"
  /usr/bin/time -f '%M' -o "$scratch/peak" "$program" /InFile "$drawing" /OutFile "$scratch/out.pdf" /Hide \
    >/dev/null 2>&1 || { echo "conversion_cost: $drawing was not converted" >&2; exit 1; }
  first=${first:-$count}
  awk -v name="$(basename "$drawing")" -v count="$count" -v first="$first" -v kb="$(cat "$scratch/peak")" \
    'BEGIN { printf "%-36s %16d %7.3f %9.1f\n", name, count, count / first, kb / 1024 }'
done
