#!/usr/bin/env bash
# Damaged drawings through the recovering reader: `kitresave --recover` of truncated copies of
# every R13-R2000 and R12-and-older corpus DWG (CUTS cut points each, evenly spread) and of
# MUTATIONS seeded mutations of r2000-sample.dwg (1 to 8 bytes set to random values, seed 118).
# Each run must end with a copy (exit 0) or a one-line refusal (exit 1): a crash, a sanitizer
# report, a run over TIME seconds or over 2 GB of memory (a sanitizer build's limit) is a
# fault. Prints one line per fault and a summary:
#   runs N: copies C, refused R, faults F
# The inputs of faults are kept in the work folder. Exits 0 when there is no fault, else 1.
# Usage: kit-recover-check.sh BUILD_DIR [DRAWINGS_DIR] [CUTS] [MUTATIONS] [TIME]
#        (defaults: ../shared/drawings/dwg, 20, 500, 60)
set -uo pipefail
build=$1
drawings=${2:-$(cd "$(dirname "$0")/../.." && pwd)/shared/drawings/dwg}
cuts=${3:-20}
mutations=${4:-500}
limit=${5:-60}
source "$(dirname "$0")/kit-compare.sh"
kit_compare_start "$build" "kit recover check"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}:exitcode=99:hard_rss_limit_mb=2048"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}:halt_on_error=1:exitcode=99"
runs=0 copies=0 refused=0 faults=0

# One recovering read of the file $1; the file is kept when the run is a fault.
recover_one() {
  local input=$1 code
  runs=$((runs + 1))
  timeout -s KILL "$limit" "$bin/kitresave" --recover "$input" "$work/copy.dwg" >/dev/null 2>"$work/err"
  code=$?
  rm -f "$work/copy.dwg"
  case $code in
    0) copies=$((copies + 1)); rm -f "$input" ;;
    1) refused=$((refused + 1)); rm -f "$input" ;;
    *) faults=$((faults + 1)); echo "fault: $(basename "$input") exit $code: $(grep -m1 -E 'ERROR|runtime error|^kitresave' "$work/err")" ;;
  esac
}

for drawing in "$drawings"/r*.dwg; do
  name=$(basename "$drawing" .dwg)
  case $name in r2004* | r2007* | r2010*) continue ;; esac
  size=$(stat -c %s "$drawing")
  for ((i = 1; i <= cuts; i++)); do
    cut=$((size * i / (cuts + 1)))
    head -c "$cut" "$drawing" >"$work/$name-cut$cut.dwg"
    recover_one "$work/$name-cut$cut.dwg"
  done
done

sample="$drawings/r2000-sample.dwg"
/usr/bin/python3 - "$sample" "$work" "$mutations" <<'EOF'
import random, sys
data = open(sys.argv[1], 'rb').read()
rng = random.Random(118)
for n in range(int(sys.argv[3])):
    copy = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        copy[rng.randrange(len(copy))] = rng.randrange(256)
    open(f'{sys.argv[2]}/mutation{n:03d}.dwg', 'wb').write(copy)
EOF
for input in "$work"/mutation*.dwg; do recover_one "$input"; done

echo "runs $runs: copies $copies, refused $refused, faults $faults"
[ "$faults" -eq 0 ] || status=1
exit $status
