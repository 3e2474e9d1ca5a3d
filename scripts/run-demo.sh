#!/usr/bin/env bash
# The demonstration `make run` ends with. Usage: run-demo.sh BIN_DIR
set -euo pipefail
bin=$1
if [ -x "$bin/hctinfo" ]; then
  "$bin/hctinfo"
else
  echo "mireval: nothing to demonstrate yet"
fi
