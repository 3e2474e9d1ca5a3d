// What the modeler's classes share of their field rows: the group of a row named by member,
// for hand code filing a list's entries under rows of their own.
#pragma once

#include <cstring>

#include "kit/db/core/rows/field_rows.h"

// The DXF group of the row of member (0 when the list has no such row).
template <class Impl>
int qvRowGroupOf(const QvFieldRows<Impl>& rows, const char* member) {
  for (const QvFieldRow<Impl>& row : rows.rows())
    if (std::strcmp(row.member, member) == 0) return row.dxf;
  return 0;
}
