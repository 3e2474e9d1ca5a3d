// Finding a row of a class's list by its member's name, for hand code that files a list's
// entries under the groups of rows of their own.
#pragma once

#include <cstring>

#include "kit/db/core/rows/field_rows.h"

// The row of member (null when the list has no such row).
template <class Impl>
const QvFieldRow<Impl>* qvRowNamed(const QvFieldRows<Impl>& rows, const char* member) {
  for (const QvFieldRow<Impl>& row : rows.rows())
    if (std::strcmp(row.member, member) == 0) return &row;
  return nullptr;
}

// The DXF group of the row of member (0 when the list has no such row).
template <class Impl>
int qvRowGroupOf(const QvFieldRows<Impl>& rows, const char* member) {
  const QvFieldRow<Impl>* row = qvRowNamed(rows, member);
  return row != nullptr ? row->dxf : 0;
}
