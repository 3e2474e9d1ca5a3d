#!/usr/bin/env bash
# The demonstration `make run` ends with: converts the sample drawing (samples/sample.dxf,
# written by scripts/make_sample.py) into out/sample.pdf with the release program and says
# where the PDF is. Usage: run-demo.sh BIN_DIR
set -euo pipefail
bin=$1
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/out"
mkdir -p "$out"
# The release build finds its init data (cvt.dat) beside the program.
status=0
"$bin/mireval" /InFile "$root/samples/sample.dxf" /OutFile "$out/sample.pdf" /Hide || status=$?
if [ "$status" -ne 0 ] || [ ! -f "$out/sample.pdf" ]; then
  echo "mireval: the sample drawing was not converted (exit status $status)" >&2
  exit 1
fi
echo "PDF written: $out/sample.pdf"
if command -v pdfinfo >/dev/null; then
  pdfinfo "$out/sample.pdf" | grep -E '^(Pages|Page size):'
fi
