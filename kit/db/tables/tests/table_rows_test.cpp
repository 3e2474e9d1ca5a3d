// The DXF group a table row list gives a member's name.
#include <gtest/gtest.h>

#include <cstring>

#include "kit/db/tables/table_rows.h"
#include "kit/rx/error.h"

namespace {

struct RowsImpl {};

// Names sharing first letters, one the start of another, one repeated, and an empty one.
QV_FIELD_ROWS_BEGIN(RowsImpl)
    {.member = "top", .dxf = 10},
    {.member = "topColor", .dxf = 20},
    {.member = "text", .dxf = 30},
    {.member = "t", .dxf = 40},
    {.member = "topColor", .dxf = 50},
    {.member = "", .dxf = 60},
    {.member = "end", .dxf = 70},
QV_FIELD_ROWS_END(kRows)

// The first row whose member is the name, as the rows are compared whole.
int firstGroupOf(const char* member) {
  for (const QvFieldRow<RowsImpl>& row : kRows.rows())
    if (std::strcmp(row.member, member) == 0) return row.dxf;
  return -1;
}

TEST(TableRows, AMembersGroupIsThatOfTheFirstRowOfItsWholeName) {
  for (const char* member : {"top", "topColor", "text", "t", "", "end"}) {
    SCOPED_TRACE(member);
    EXPECT_EQ(qvTableRowGroup(kRows, member), firstGroupOf(member));
  }
  for (const char* unknown : {"to", "topC", "topColors", "Top", "e", "x"}) {
    SCOPED_TRACE(unknown);
    EXPECT_THROW(qvTableRowGroup(kRows, unknown), QvError);
  }
}

}  // namespace
