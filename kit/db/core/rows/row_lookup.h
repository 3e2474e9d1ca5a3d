// The group of a row of a class's list named by its member, for hand code that files a list's
// entries under the groups of rows of their own.
#pragma once

#include "kit/db/core/rows/field_rows.h"

// The DXF group of the row of member (0 when the list has no such row).
template <class Impl>
int qvRowGroupOf(const QvFieldRows<Impl>& rows, const char* member) {
  const QvFieldRow<Impl>* row = rows.rowOf(member);
  return row != nullptr ? row->dxf : 0;
}
