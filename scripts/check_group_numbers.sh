#!/usr/bin/env bash
# Checks that the kit's sources take DXF group codes from field rows, not from numbers of their
# own: no constant or enumerator named k...Group or k...Code (arrays included) is given a
# number, and no DXF filer write is passed a bare group number ("writeInt16(70, ...)").
# The files that still hold either are listed in scripts/group_number_files.txt, and the list
# only shrinks: a file off the list holding one fails the check, and so does a listed file that
# holds none any more (take it off the list). Tests are left out (they pin numbers).
# Prints the offending lines and files and exits 1; exits 0 when the sources are clean.
#
#   scripts/check_group_numbers.sh [SOURCE_DIR]   (default: the folder above this script)
set -u
here=$(cd "$(dirname "$0")" && pwd)
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || { echo "check_group_numbers: no folder $root" >&2; exit 2; }
list=scripts/group_number_files.txt

constants='\bk[A-Za-z0-9_]*(Group|Code)s?(\[[^]]*\])?[[:space:]]*(=|\{)[[:space:]]*-?[0-9]'
filer_writes='\bwrite(Name|String|Bool|U?Int(8|16|32|64)|Handle|ObjectId|Angle|Double|Point[23]d|Vector[23]d|Scale3d|Binary(Chunk|Value))(Opt)?\([[:space:]]*-?[0-9]+[[:space:]]*,'

# Lines of the kit's library, program and fuzz sources matching an extended regular expression.
kit_matching() {
  [[ -d kit ]] || return 0
  grep -rnE --include='*.cpp' --include='*.h' --exclude-dir=tests "$1" kit
}

(kit_matching "$constants"; kit_matching "$filer_writes") |
  bash "$here/shrinking_list.sh" "$list" \
    "group numbers in files off $list (name the group through the class's field rows):" \
    "listed files that no longer hold group numbers (take them off $list):"
