#!/bin/bash
# Lists the toolkit's process-wide mutable state in a build: the variables its libraries
# define in writable data (.data, .bss, .data.rel and thread-local sections; tables made
# const, even those the loader relocates, live elsewhere), leaving out what the compiler and
# the run-time library make (type information, virtual tables, guards of function-local
# statics, exception references, the stream initialiser). One line per variable ("library:
# name", with the object file for a variable local to one) on standard error, then the count
# on standard output. Each one is defined under a
# comment beginning "Process-wide:" that says why it is.
#
#   scripts/process_state.sh BUILD_DIR      (a Release build, e.g. build/release)
set -euo pipefail
build=${1:?usage: process_state.sh BUILD_DIR}
cd "$build"
find toolkit -name 'libtoolkit_*.a' | sort | while read -r library; do
  nm -C --defined-only -f sysv "$library" 2>/dev/null |
    awk -F'|' -v lib="$(basename "$library" .a)" '
      /^Symbols from / { object = $0; sub(/^.*\[/, "", object); sub(/\]:.*$/, "", object); next }
      { section = $7; gsub(/ /, "", section); name = $1; sub(/ +$/, "", name)
        class = $3; gsub(/ /, "", class) }
      section ~ /^\.(data|bss|tdata|tbss)(\.|$)/ && section !~ /^\.data\.rel\.ro/ &&
      name !~ /^(typeinfo|vtable|guard variable|construction vtable|VTT) / &&
      name !~ /^(DW\.ref\.|std::__ioinit)/ {
        # A local symbol belongs to its object file: two files may each have one of a name.
        if (class ~ /^[bdst]$/) print lib ": " name " (" object ")"
        else print lib ": " name }'
done | sort -u | tee /dev/stderr | wc -l | sed 's/^/process-wide variables: /'
