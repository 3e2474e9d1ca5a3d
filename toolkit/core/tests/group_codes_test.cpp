// The group-code table: a code's kind in a blob and in a DXF file are read from one row,
// so the codes where the two differ show a row that was merged wrongly.
#include <gtest/gtest.h>

#include "toolkit/core/group_codes.h"

namespace {

TEST(GroupCodes, BlobAndDxfKindsComeFromTheSameRow) {
  using B = HctGroupValueKind;
  using D = HctDxfValueKind;
  struct Case {
    int code;
    B blob;
    D dxf;
    D dxfBinary;
  };
  const Case cases[] = {
      {0, B::Text, D::text, D::text},           {5, B::Text, D::handle, D::handle},
      {10, B::Point, D::real, D::real},         {20, B::Unknown, D::real, D::real},
      {39, B::Real, D::real, D::real},          {105, B::Unknown, D::handle, D::handle},
      {160, B::Unknown, D::int64, D::int64},    {176, B::Unknown, D::int16, D::int16},
      {280, B::Byte, D::int16, D::int16},       {290, B::Unknown, D::boolean, D::boolean},
      {310, B::Binary, D::text, D::binaryHex},  {329, B::Handle, D::handle, D::handle},
      {330, B::HandleReversed, D::handle, D::handle}, {340, B::HandleReversed, D::handle, D::handle},
      {370, B::Unknown, D::int16, D::int16},    {998, B::Unknown, D::text, D::text},
      {1004, B::Binary, D::text, D::binaryRaw}, {1005, B::Text, D::handle, D::handle},
      {1009, B::Unknown, D::text, D::text},     {1039, B::Real, D::real, D::real},
      {1071, B::Int32, D::int32, D::int32},     {1072, B::Unknown, D::text, D::text},
      {65535, B::Unknown, D::text, D::text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(hctGroupValueKind(c.code), c.blob);
    EXPECT_EQ(hctDxfValueKind(static_cast<uint16_t>(c.code), false), c.dxf);
    EXPECT_EQ(hctDxfValueKind(static_cast<uint16_t>(c.code), true), c.dxfBinary);
  }
  EXPECT_EQ(hctGroupValueKind(-1), B::Unknown);
}

}  // namespace
