#!/bin/bash
# Shows that the error-code check refuses what it is there to refuse: each planted line, alone
# in a tree, makes the check fail under the heading that names the fault; the project's own
# tree passes.
#
#   scripts/check_error_codes_refuses.sh [SOURCE_DIR]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
# Each case: the file planted into, the line planted, the heading the check must give.
bash "$(dirname "$0")/plant_cases.sh" "$(dirname "$0")/check_error_codes.sh" "$root" <<'CASES'
kit/db/objects/group.cpp|  if (index < 0) qvRaise(QvResultCode(512));|numbers made into kit result codes
kit/rx/command_stack.h|  QvEdCancel() : QvError(QvResultCode(444)) {}|numbers made into kit result codes
kit/rx/command_stack.cpp|  qvRaise(static_cast<QvResultCode>(27));|numbers made into kit result codes
kit/db/objects/group.h|  static constexpr auto kRefused = QvResultCode{512};|numbers made into kit result codes
kit/db/entities/ellipse.cpp|  qvRaise(5);|bare numbers passed to the kit's raise
toolkit/dwg/dwg_reader.cpp|  hctSetLastError(55);|bare numbers passed to hctSetLastError
kit/db/hatch/hatch_messages.def|QV_MESSAGE(0, u"No error", Ok) QV_MESSAGE(0, u"Hatch", Hatch)|kit message numbers given twice
kit/db/hatch/hatch_messages.def|QV_MESSAGE(0, u"No error", Ok) QV_MESSAGE(1, u"Again", Ok)|kit message names given twice
kit/db/hatch/hatch_messages.def|QV_MESSAGE(0, u"No error", Ok) QV_MESSAGE(2, u"Hatch", Hatch)|kit message numbers missing from the table
kit/db/hatch/hatch_messages.def|QV_MESSAGE(0, u"No error", Ok)|kit message slices the table leaves out
kit/rx/unnamed_messages.def|QV_MESSAGE(1, u"Make me proxy", MakeMeProxy)|kit message rows named in kit/rx/unnamed_messages.def
CASES
