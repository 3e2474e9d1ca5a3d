#!/usr/bin/env bash
# The CPU time of a conversion by the release mireval against a reference on the same drawings
# in one run: for each drawing the two run in turns, the first of each pair alternating
# (A B, B A, ...), each run's CPU time (user + system) is taken, and the median of the per-pair
# ratios mireval / reference is printed with both sides' median times. Pairing the runs makes
# the ratio stand up to a machine whose load changes during the run; the load average at the
# start and at the end is printed with the figures.
# The reference is LibreCAD's dxf2pdf on the same drawing, or with -k the kit route's own
# twin: each drawing is a DWG 2004-2010, which the kit re-saves as R2000 before the toolkit
# draws it, named with the R2000 drawing of the same content, which the toolkit reads itself.
# Usage: bench/paired_cpu_bench.sh [-n PAIRS] [-t SECONDS] [-f FONT_DIR] [BIN_DIR] [DRAWING ...]
#        bench/paired_cpu_bench.sh -k [-n PAIRS] [-t SECONDS] [-f FONT_DIR] [BIN_DIR] [DRAWING TWIN ...]
#   PAIRS    pairs of runs per drawing (default 5)
#   SECONDS  time limit of one run (default 300)
#   FONT_DIR a folder of fonts both sides see beside the system's, through a fontconfig
#            file of the bench's own (FONTCONFIG_FILE) that includes the system's; nothing is
#            installed (bench/private_fonts.sh unpacks Debian's Liberation and URW fonts into a
#            folder of your choice)
#   BIN_DIR  folder of the release mireval (default build/release/bin of the clone)
#   DRAWING  drawings to convert (default: every DXF of ../shared/drawings/dxf; with -k the
#            DWG 2004, 2007 and 2010 samples of ../shared/drawings/dwg, each with
#            r2000-sample.dwg as its twin)
# LibreCAD is run as "librecad dxf2pdf" (Qt's offscreen platform) when no dxf2pdf program is
# on the path. A drawing either side fails to convert (or to convert within the limit) is
# named as such and the bench goes on; the exit status is then 1. Exit status 2 when a
# drawing or a tool is not found, or -k is given a drawing without its twin.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/bench_checks.sh"
pairs=5
limit=300
fonts=
kit=
while [ $# -gt 0 ]; do
  case $1 in
    -k) kit=1; shift ;;
    -n) pairs=$2; shift 2 ;;
    -t) limit=$2; shift 2 ;;
    -f) fonts=$2; shift 2 ;;
    *) break ;;
  esac
done
bin=${1:-$root/build/release/bin}
shift || true
release_program paired_cpu_bench "$bin"
tools_present paired_cpu_bench /usr/bin/python3
if [ -n "$kit" ]; then
  :
elif command -v dxf2pdf >/dev/null; then
  reference=(dxf2pdf)
elif command -v librecad >/dev/null; then
  reference=(librecad dxf2pdf)
else
  echo "paired_cpu_bench: needs LibreCAD's dxf2pdf (or librecad)" >&2
  exit 2
fi
drawings=("$@")
if [ ${#drawings[@]} -eq 0 ] && [ -n "$kit" ]; then
  for name in r2004 r2007 r2010; do
    drawings+=("$root/../shared/drawings/dwg/$name-sample.dwg" "$root/../shared/drawings/dwg/r2000-sample.dwg")
  done
elif [ ${#drawings[@]} -eq 0 ]; then
  for drawing in "$root"/../shared/drawings/dxf/*.dxf; do drawings+=("$drawing"); done
fi
if [ -n "$kit" ] && [ $((${#drawings[@]} % 2)) -ne 0 ]; then
  echo "paired_cpu_bench: -k takes each drawing with its R2000 twin" >&2
  exit 2
fi
drawings_present paired_cpu_bench "${drawings[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch
if [ -n "$fonts" ]; then
  if [ ! -d "$fonts" ]; then
    echo "paired_cpu_bench: no font folder $fonts" >&2
    exit 2
  fi
  fonts=$(cd "$fonts" && pwd)
  # The bench's cache comes first, so fontconfig writes the new folder's cache there.
  cat >"$scratch/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>$scratch/fontconfig</cachedir>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>$fonts</dir>
</fontconfig>
CONF
  export FONTCONFIG_FILE=$scratch/fonts.conf
  # Both programs find the folder's cache made before the first run.
  if command -v fc-cache >/dev/null; then fc-cache "$fonts"; fi
fi

# Runs a command, prints its CPU seconds (user + system, to the microsecond, from the
# children's resource usage); fails when the command fails or runs past the time limit
# (LibreCAD waits for ever on some drawings).
cpu_of() {
  /usr/bin/python3 -c '
import resource, subprocess, sys
limit = float(sys.argv[1])
before = resource.getrusage(resource.RUSAGE_CHILDREN)
with open(sys.argv[2], "wb") as log:
    child = subprocess.Popen(sys.argv[3:], stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    try:
        status = child.wait(timeout=limit)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
        log.write(b"paired_cpu_bench: stopped after the time limit\n")
        sys.exit(1)
after = resource.getrusage(resource.RUSAGE_CHILDREN)
if status != 0:
    sys.exit(1)
print("%.6f" % (after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime))
' "$limit" "$scratch/log" "$@"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Converts the drawing by mireval (ours) or by the reference (theirs: LibreCAD, or mireval on
# the twin); prints the run's CPU seconds.
run_ours() { cpu_of "$program" /InFile "$scratch/in.$extension" /OutFile "$scratch/ours.pdf" /Hide; }
run_theirs() {
  if [ -n "$kit" ]; then
    cpu_of "$program" /InFile "$scratch/$twin" /OutFile "$scratch/theirs.pdf" /Hide
  else
    cpu_of "${reference[@]}" -o "$scratch/theirs.pdf" "$scratch/in.$extension"
  fi
}

# Runs one pair, the first run named by turn (ours or theirs); appends both times and their
# ratio; fails naming the side that failed.
run_pair() {
  local a b
  if [ "$1" = ours ]; then
    a=$(run_ours) || { failure="mireval failed"; return 1; }
    b=$(run_theirs) || { failure="$side failed"; return 1; }
  else
    b=$(run_theirs) || { failure="$side failed"; return 1; }
    a=$(run_ours) || { failure="mireval failed"; return 1; }
  fi
  echo "$a" >>"$scratch/ours"
  echo "$b" >>"$scratch/theirs"
  # A run below the clock's resolution counts as one microsecond.
  awk -v a="$a" -v b="$b" 'BEGIN { if (b < 1e-6) b = 1e-6; if (a < 1e-6) a = 1e-6; print a / b }' \
    >>"$scratch/ratios"
}

if [ -n "$kit" ]; then
  side="the R2000 twin"
  step=2
  printf -v columns '%-36s %10s %10s %8s' drawing "kit route s" "R2000 s" ratio
else
  side="LibreCAD"
  step=1
  printf -v columns '%-36s %10s %10s %8s' drawing "mireval s" "LibreCAD s" ratio
fi
echo "paired_cpu_bench: $pairs pairs a drawing; load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "paired_cpu_bench: fonts: system's${fonts:+ and $fonts}"
echo "$columns"
failed=0
for ((i = 0; i < ${#drawings[@]}; i += step)); do
  drawing=${drawings[i]}
  name=$(basename "$drawing")
  extension=${name##*.}
  # A name without an extension is taken as the kind each mode converts.
  if [ "$extension" = "$name" ]; then extension=$([ -n "$kit" ] && echo dwg || echo dxf); fi
  cp "$drawing" "$scratch/in.$extension"
  if [ -n "$kit" ]; then
    twin=twin.${drawings[i + 1]##*.}
    cp "${drawings[i + 1]}" "$scratch/$twin"
  fi
  : >"$scratch/ours"
  : >"$scratch/theirs"
  : >"$scratch/ratios"
  failure=
  for ((k = 0; k < pairs; ++k)); do
    if ((k % 2 == 0)); then turn=ours; else turn=theirs; fi
    run_pair "$turn" || break
  done
  if [ -n "$failure" ]; then
    printf '%-36s %s: %s\n' "$(basename "$drawing")" "$failure" "$(tail -1 "$scratch/log")"
    failed=1
    continue
  fi
  printf '%-36s %10s %10s %8.3f\n' "$(basename "$drawing")" "$(median <"$scratch/ours")" \
    "$(median <"$scratch/theirs")" "$(median <"$scratch/ratios")"
done
echo "paired_cpu_bench: load at end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $failed
