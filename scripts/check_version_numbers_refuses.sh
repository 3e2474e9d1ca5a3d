#!/bin/bash
# Shows that the version-number check refuses what it is there to refuse: each planted file,
# alone in a tree, makes the check fail under the heading that names the fault; the project's
# own tree passes. A planted list naming a file that holds no version number shows the list
# must shrink with the sources.
#
#   scripts/check_version_numbers_refuses.sh [SOURCE_DIR]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
# Each case: the file planted into, the line planted, the heading the check must give.
bash "$(dirname "$0")/plant_cases.sh" "$(dirname "$0")/check_version_numbers.sh" "$root" <<'CASES'
kit/db/entities/ellipse.cpp|constexpr int kLastR12Version = 16;|version numbers in files off
kit/db/core/object/object_dxf_filing.cpp|constexpr int kLastR12Version = kQvDwgVersionR12;|version numbers in files off
kit/db/dwg/fuzz/dwg_reader_fuzzer.cpp|constexpr QvDbFileVersion kR2000 = 23;|version numbers in files off
kit/db/text/mtext_filing.cpp|  if (filer->dwgVersion() >= 27) return;|version numbers in files off
kit/db/dwg/dwg_file_loader.cpp|  const bool wide = dwgVersion(&maintenance) > 21;|version numbers in files off
kit/db/dwg/r12/r12_file_header.cpp|  if (16 < version_) return;|version numbers in files off
kit/db/symtab/view_table_record.cpp|constexpr QvFieldVersions kWithSun{27};|version numbers in files off
kit/db/entities/vertex_2d.cpp|    {QV_MEMBER(identifier), .dwg = kQvDwgPlain, .dwgVersions = {.above = 27}},|version numbers in files off
kit/db/objects/styles/table_style.cpp|    {QV_MEMBER(unitType), .dxf = 91, .dwgVersions = {25, INT_MAX}},|version numbers in files off
kit/db/symtab/fuzz/layer_reader_fuzzer.cpp|  static const int kVersions[] = {21, 23, 25, 29};|version numbers in files off
kit/modeler/acis_data.cpp|constexpr AcisVersionRow kAcisVersions[] = {{21, 106}, {23, 400}};|version numbers in files off
scripts/version_number_files.txt|kit/db/entities/line.cpp|listed files that no longer hold version numbers
CASES
