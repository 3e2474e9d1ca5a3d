#!/usr/bin/env bash
# Checks that the kit's sources name file versions only through the version codes of
# kit/db/core/filers/filer.h (kQvDwgVersionR12, kQvDwgVersionR2007, ...), never through numbers
# or constants of their own. Refused outside filer.h:
#   - a constant whose name speaks of a version or a release (k...Version..., kR12..., kR2004...)
#     given a version code (9 to 29) or another constant's version name ("= kQvDwgVersionR12");
#   - a version compared with a bare code ("version >= 27", "21 < filer->dwgVersion()");
#   - a version range of a field row or a constant range given a bare code ("{.above = 25}",
#     "QvFieldVersions kWithSun{27}", ".dwgVersions = {25, ...}"), and a table of versions
#     starting with one ("kVersions[] = {21, 23}", "kAcisVersions[] = {{21, 106}, ...}").
# The files that still hold one are listed in scripts/version_number_files.txt, and the list
# only shrinks: a file off the list holding one fails the check, and so does a listed file that
# holds none any more (take it off the list). Tests are left out (they pin numbers).
# Prints the offending lines and files and exits 1; exits 0 when the sources are clean.
#
#   scripts/check_version_numbers.sh [SOURCE_DIR]   (default: the folder above this script)
set -u
here=$(cd "$(dirname "$0")" && pwd)
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || { echo "check_version_numbers: no folder $root" >&2; exit 2; }
list=scripts/version_number_files.txt
names=kit/db/core/filers/filer.h

code='(9|1[0-9]|2[0-9])\b'
version_word='[vV]ersion[A-Za-z0-9_]*(\([^()]*\))?'
constants='\b(constexpr|const)\b[^=;(]*\b(int|QvDbFileVersion|std::int32_t|auto)[[:space:]]+k[A-Za-z0-9_]*(Version|R[0-9]|AC1[0-9])[A-Za-z0-9_]*[[:space:]]*(=|\{)[[:space:]]*(kQvDwgVersion|'"$code"')'
compared="$version_word[[:space:]]*(<=|>=|==|!=|<|>)[[:space:]]*$code|(^|[^A-Za-z0-9_.])$code[[:space:]]*(<=|>=|==|!=|<|>)[[:space:]]*([A-Za-z_][A-Za-z0-9_.>-]*)?$version_word"
ranges='\bk[A-Za-z0-9_]*Versions?[A-Za-z0-9_]*\[[^]]*\][[:space:]]*=[[:space:]]*\{[[:space:]]*\{?[[:space:]]*'"$code"'|(Versions[[:space:]]*=[[:space:]]*\{|QvFieldVersions[[:space:]]+k[A-Za-z0-9_]*[[:space:]]*\{)[[:space:]]*(-1,[[:space:]]*)?'"$code"'|\.(above|upTo)[[:space:]]*=[[:space:]]*'"$code"

# Lines of the kit's library, program and fuzz sources matching an extended regular expression,
# the filer header and comment lines left out.
kit_matching() {
  [[ -d kit ]] || return 0
  grep -rnE --include='*.cpp' --include='*.h' --include='*.def' --exclude-dir=tests "$1" kit |
    grep -v "^$names:" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//'
}

(kit_matching "$constants"; kit_matching "$compared"; kit_matching "$ranges") |
  bash "$here/shrinking_list.sh" "$list" \
    "version numbers in files off $list (name the version by its code in $names):" \
    "listed files that no longer hold version numbers (take them off $list):"
