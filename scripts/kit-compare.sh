# Shared by the kit's corpus checks (sourced): the build's programs, a work folder, and the
# report of one file's comparison.
#   kit_compare_start BUILD_DIR TITLE   sets bin, work and status=0; prints the work folder
#   kit_compare_report NAME             reads $work/NAME.diff (a diff's output) and prints
#                                       "NAME: same" (dropping the diff) or "NAME: differs (N lines)"
#                                       (keeping it, status=1)
kit_compare_start() {
  bin="$1/bin"
  export MIREVAL_DATA_DIR="${MIREVAL_DATA_DIR:-$bin}"
  work=$(mktemp -d)
  status=0
  echo "$2: work folder $work"
}

kit_compare_report() {
  local changed
  changed=$(grep -c '^[<>]' "$work/$1.diff")
  if [ "$changed" -eq 0 ]; then
    echo "$1: same"
    rm -f "$work/$1.diff"
  else
    echo "$1: differs ($changed lines)"
    status=1
  fi
}
