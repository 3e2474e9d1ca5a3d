#!/usr/bin/env bash
# The shared end of the source checks whose findings may stand only in the files of a list that
# only shrinks: reads the findings, "FILE:LINE:TEXT" lines, from standard input and compares the
# files holding them with LIST (one file a line, "#" comments). A file off the list holding one
# fails the check under OFF_HEADING, with its lines; a listed file that holds none any more fails
# it under TRIMMED_HEADING (take it off the list). Exits 1 on either, 0 when both agree.
#
#   scripts/shrinking_list.sh LIST OFF_HEADING TRIMMED_HEADING < findings
set -u
list=$1 off_heading=$2 trimmed_heading=$3
matches=$(sort -t: -k1,1 -k2,2n -u)
holding=$(cut -d: -f1 <<<"$matches" | grep -v '^$' | sort -u)
listed=$( [[ -f $list ]] && sed 's/#.*//; s/[[:space:]]*$//' "$list" | grep -v '^$' | sort -u)

failed=0
unlisted=$(comm -23 <(echo "$holding") <(echo "$listed") | grep -v '^$')
if [[ -n $unlisted ]]; then
  echo "$off_heading"
  grep -F -f <(sed 's/$/:/' <<<"$unlisted") <<<"$matches" | sed 's/^/  /'
  failed=1
fi
trimmed=$(comm -13 <(echo "$holding") <(echo "$listed") | grep -v '^$')
if [[ -n $trimmed ]]; then
  echo "$trimmed_heading"
  sed 's/^/  /' <<<"$trimmed"
  failed=1
fi
exit $failed
