#!/usr/bin/env bash
# Checks that every error code is named from the one list in toolkit/core/errors.h: no
# source outside that header defines its own error constant, passes a bare number to the
# error setter, or compares an error code with a bare number. Tests may use numbers (they
# pin them). Prints the offending lines and exits 1; exits 0 when the sources are clean.
# Usage: check_error_codes.sh [source root] (default: the folder above this script).
set -u
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || { echo "check_error_codes: no folder $root" >&2; exit 2; }

folders=()
for folder in toolkit frontend tools; do
  [[ -d $folder ]] && folders+=("$folder")
done
if ((${#folders[@]} == 0)); then
  echo "check_error_codes: no sources under $root" >&2
  exit 2
fi

# Lines of library and program sources matching an extended regular expression; the list
# itself (errors.h, expanded in errors.cpp) and the tests are left out.
sources_matching() {
  grep -rnE --include='*.cpp' --include='*.h' --exclude-dir=tests "$1" "${folders[@]}" |
    grep -vE '^toolkit/core/errors\.(h|cpp):'
}

failed=0
report() {
  local title="$1" lines="$2"
  [[ -z $lines ]] && return
  echo "$title:"
  echo "$lines"
  failed=1
}

# An integer constant or enumerator named like an error code (kXxxErr..., kXxxError...,
# hctXxxError..., kCannot...), given a number.
report "error constants defined outside toolkit/core/errors.h" \
  "$(sources_matching '\b(k|hct)[A-Za-z0-9_]*(Err|Cannot)[A-Za-z0-9_]*[[:space:]]*(=|\{)[[:space:]]*-?[0-9]')"

# A number given to the error setter, directly or as a branch of a choice.
report "bare numbers passed to hctSetLastError" \
  "$(sources_matching 'hctSetLastError\([[:space:]]*-?[0-9]|hctSetLastError\([^;]*[?:][[:space:]]*-?[0-9]+[[:space:]]*[:)]')"

# The last error, or a variable named as an error code, compared with a number.
report "error codes compared with bare numbers" \
  "$(sources_matching 'hctGetLastError\(\)[[:space:]]*(==|!=|<=|>=|<|>)[[:space:]]*-?[0-9]|[0-9][[:space:]]*(==|!=)[[:space:]]*hctGetLastError\(\)|\b[A-Za-z_]*([eE]rror|Err)[A-Za-z_]*[[:space:]]*(==|!=)[[:space:]]*[1-9][0-9]*\b')"

if ((failed)); then
  echo "Name error codes from HCT_ERROR_CODES (toolkit/core/errors.h)."
  exit 1
fi
exit 0
