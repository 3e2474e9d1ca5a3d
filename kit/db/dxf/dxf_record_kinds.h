// The record names that stand for several classes: VERTEX, POLYLINE, INSERT and DIMENSION. The
// loader learns the class from the record itself before any object reads it: the subclass
// marker after the entity's part, or the flags of group 70 where a record has no marker (and
// always in R12 files).
#pragma once

#include <string_view>

#include "kit/db/core/filers/dxf_filer.h"

struct QvDxfRecordKind {
  // Whether the name is one of the four.
  bool shared = false;
  // The class that reads the record; null for a dimension of no known type.
  const char16_t* className = nullptr;
};

class QvDxfRecordKinds {
 public:
  // Reads the record's groups (the filer put back where it was) and picks its class; name is
  // upper-cased. A POLYLINE sets the class its VERTEX records default to.
  QvDxfRecordKind classOf(QvDbDxfFiler& filer, std::u16string_view name);

 private:
  const char16_t* vertexClass_ = u"AcDb2dVertex";
};
