// Names a DXF filer cannot write whole, kept apart: each is replaced by its beginning that fits
// with a suffix that keeps it unique, the one rule for the records of a save's tables and for
// the entries of a dictionary.
#pragma once

#include <vector>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/rx/wide_string.h"

// The replacements of the names of some lists and how many of each list's names were replaced.
struct QvDxfNamesApart {
  QvDxfNameReplacements replacements;  // keyed by the units of the name each replaces
  std::vector<int> counts;             // per list, in the lists' order
};

// Each name of lists that filer cannot write whole (QvDbDxfFiler::nameCutToFit) is replaced by
// its beginning that fits with "~N" after it: N from 1 up, the first that names nothing any list
// names (case aside) and no other replacement, so that it stays apart from every name of the
// lists. A name given again is replaced alike and counted again in its list. Nothing is
// replaced (and no list's names looked at twice) when every name fits.
QvDxfNamesApart qvDxfNamesApart(QvDbDxfFiler& filer, const std::vector<std::vector<QvString>>& lists);
