// What the render objects' row lists do beyond the walker and the filing template
// (kit/db/core/rows/row_filing.h): comparing two records value by value.
#pragma once

#include <cstring>
#include <initializer_list>

#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"

// Whether a and b hold equal values in every row but those of the members skipped (reals by
// plain equality, texts exactly).
template <class Impl>
bool qvRowValuesEqual(const QvFieldRows<Impl>& rows, Impl& a, Impl& b, std::initializer_list<const char*> skipped) {
  for (const QvFieldRow<Impl>& row : rows.rows()) {
    if (row.get == nullptr) continue;
    bool skip = false;
    for (const char* member : skipped) skip = skip || std::strcmp(member, row.member) == 0;
    if (skip) continue;
    const QvFieldValue left = row.get(a);
    const QvFieldValue right = row.get(b);
    if (left.integer != right.integer || left.real != right.real || !(left.text == right.text)) return false;
  }
  return true;
}
