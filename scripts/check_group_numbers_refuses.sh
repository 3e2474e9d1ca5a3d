#!/bin/bash
# Shows that the group-number check refuses what it is there to refuse: each planted file, alone
# in a tree, makes the check fail under the heading that names the fault; the project's own
# tree passes. A planted list naming a file that holds no group number shows the list must
# shrink with the sources.
#
#   scripts/check_group_numbers_refuses.sh [SOURCE_DIR]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
# Each case: the file planted into, the line planted, the heading the check must give.
bash "$(dirname "$0")/plant_cases.sh" "$(dirname "$0")/check_group_numbers.sh" "$root" <<'CASES'
kit/db/entities/ellipse.cpp|constexpr int kFooGroup = 10;|group numbers in files off
kit/db/objects/group.cpp|enum Group { kNameCode = 300, kFlagsCode = 70 };|group numbers in files off
kit/db/entities/circle.cpp|  filer->writeDouble(40, radius());|group numbers in files off
kit/db/symtab/layer_filing.cpp|  filer->writeInt16Opt(62, colorIndex, 7);|group numbers in files off
scripts/group_number_files.txt|kit/db/entities/line.cpp|listed files that no longer hold group numbers
CASES
