// kitresave's copies of corpus drawings, made once for every test that reads them: a copy is
// kept in the build tree's scratch folder under a name keyed by the drawing and the programs
// (kitresave, hctdump) that made and checked it, so that the tests of one run, each in a process
// of its own, and later runs with the same programs re-save each drawing once.
#pragma once

#include <string>

#include "kit/tools/tests/kittool_run.h"

struct CorpusCopy {
  KittoolRun resave;  // kitresave's run; status 0 and no output when the copy was made before
  KittoolRun check;   // hctdump --check of the copy, the same
  std::string path;   // the copy; empty when kitresave failed
};

// The copy of the corpus drawing name (a file of ../shared/drawings/dwg, or of another folder of
// the corpus when name holds it: "dxf/colors.dxf"). Only a copy both runs passed is kept for
// later; a failure is made anew on every call, with its output. The programs run in the time
// zone zone; a copy made in another zone than the tests' own is kept apart from the others.
CorpusCopy corpusCopy(const std::string& name, const std::string& zone = kKittoolTimeZone);
