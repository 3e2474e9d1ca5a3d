#!/usr/bin/env bash
# Checks that every error code is named from its one list: in the toolkit and the front end,
# toolkit/core/errors.h; in the kit, the name column of the message table's slices (one per
# area, kit/**/*_messages.def, listed in kit/rx/message_slices.def). No source outside a list
# defines its own error constant, passes a
# bare number to the error setter (the kit: to its raise, error, warning, message and audit
# calls), or compares an error code with a bare number. Tests may use numbers (they pin them).
# Prints the offending lines and exits 1; exits 0 when the sources are clean.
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
fi

# The kit: library, program and fuzz sources (tests apart); the list itself is the message
# table with its name column, expanded in each area's header (kit/rx/result_codes.h defines
# the expansion).
kit_matching() {
  [[ -d kit ]] || return 0
  grep -rnE --include='*.cpp' --include='*.h' --exclude-dir=tests "$1" kit |
    grep -vE '^kit/rx/result_codes\.h:'
}
kit_failed=0
kit_report() {
  [[ -z $2 ]] && return
  echo "$1:"
  echo "$2"
  kit_failed=1
}

# A result-code constant or enumerator of its own: a QvResultCode given a number, or an eQv
# name given one.
kit_report "kit result codes named outside the message table" \
  "$(kit_matching '(constexpr|const)[[:space:]]+QvResultCode[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*(=|\{)[[:space:]]*(QvResultCode\()?[0-9]|\beQv[A-Za-z0-9_]*[[:space:]]*=[[:space:]]*[0-9]')"

# A number passed as the code of a raise, an error, a warning, a message or an audit text.
calls='qvRaise|QvError[A-Za-z_]*|warnCode[A-Za-z]*|formatMessage[A-Za-z]*|qvMessageText|qvFormatMessageFromTable|qvGeErrorHandler|qvGeThrowError'
kit_report "bare numbers passed to the kit's raise, error, message and audit calls" \
  "$(kit_matching "\\b($calls)\\([[:space:]]*-?[0-9]|\\bqvAuditMessage\\([^,()]*,[[:space:]]*-?[0-9]")"

# A number made into a result code (by any cast): the code goes by its name, wherever it is
# passed.
kit_report "numbers made into kit result codes" \
  "$(kit_matching '\bQvResultCode[({][[:space:]]*-?[0-9]|static_cast<[[:space:]]*QvResultCode[[:space:]]*>\([[:space:]]*-?[0-9]')"

# A code compared with a number.
kit_report "kit result codes compared with bare numbers" \
  "$(kit_matching '\.code\(\)[[:space:]]*(==|!=)[[:space:]]*[1-9][0-9]*\b|\b[1-9][0-9]*[[:space:]]*(==|!=)[[:space:]]*[A-Za-z_.]*code\(\)')"

# The message table's rows, read from every slice: "slice number name" (name empty for a row
# without one).
message_rows() {
  [[ -d kit ]] || return 0
  find kit -name '*_messages.def' -not -path '*/build*' | sort | while read -r slice; do
    grep -oE 'QV_MESSAGE\([[:space:]]*[0-9]+[[:space:]]*,[[:space:]]*u"([^"\\]|\\.)*"[[:space:]]*(,[[:space:]]*[A-Za-z0-9_]+)?[[:space:]]*\)' "$slice" |
      sed -E "s#^QV_MESSAGE\([[:space:]]*([0-9]+).*\"[[:space:]]*(,[[:space:]]*([A-Za-z0-9_]+))?[[:space:]]*\)\$#$slice \\1 \\3#"
  done
}
rows=$(message_rows)
# Each number and each name once across all slices: stored files and peers know the numbers.
given_twice() {  # the column (2: number, 3: name)
  awk -v c="$1" 'NF >= c { seen[$c] = seen[$c] " " $1; count[$c]++ }
                 END { for (k in count) if (count[k] > 1) print k " in" seen[k] }' <<<"$rows" | sort
}
kit_report "kit message numbers given twice" "$(given_twice 2)"
kit_report "kit message names given twice" "$(given_twice 3)"
# The numbers run from 0 with no gap, so that the table indexes its texts by code.
kit_report "kit message numbers missing from the table" \
  "$(awk 'NF >= 2 { seen[$2] = 1; if ($2 > top) top = $2 }
          END { if (length(seen)) for (n = 0; n <= top; n++) if (!(n in seen)) print n }' <<<"$rows" |
    paste -sd' ')"
# The rows no code names stand in their own slice, texts only: a row given a name moves to the
# slice of the area that names it.
kit_report "kit message rows named in kit/rx/unnamed_messages.def (move them to the slice of the area naming them)" \
  "$(awk '$1 == "kit/rx/unnamed_messages.def" && NF >= 3' <<<"$rows")"
# Every slice is one the table includes.
if [[ -n $rows ]]; then
  kit_report "kit message slices the table leaves out (kit/rx/message_slices.def)" \
    "$(awk '{ print $1 }' <<<"$rows" | sort -u | while read -r slice; do
         grep -qF "#include \"$slice\"" kit/rx/message_slices.def 2>/dev/null || echo "$slice"
       done)"
fi

if ((kit_failed)); then
  echo "Name kit result codes in the name column of their area's message slice (*_messages.def)."
fi
((failed || kit_failed)) && exit 1
exit 0
