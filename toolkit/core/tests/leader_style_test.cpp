/*
 * Checks how a leader's scale, colour, arrow size and arrowhead come out of a dimension style and
 * of the overrides in the leader's extended data. Small builders make one typed item each, and
 * xdataBlob writes a list of them into the blob that hangs on the leader's header. One style is
 * read without overrides, then with two override lists, and at the end an unknown style handle is
 * asked for.
 */
#include "toolkit/core/leader_style.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "drawing_builder.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/xdata_item.h"

namespace {

// The text is copied without a length check, so value and its terminator must fit the item's text
// array.
HctXdataItem text(int16_t code, const char* value) {
  HctXdataItem item{};
  item.code = code;
  std::strcpy(item.value.text, value);
  return item;
}
HctXdataItem handleItem(int16_t code, const HctHandle& handle) {
  HctXdataItem item{};
  item.code = code;
  item.value.handle = handle;
  return item;
}
HctXdataItem brace(char c) {
  HctXdataItem item{};
  item.code = 1002;
  item.value.brace = c;
  return item;
}
HctXdataItem shortItem(int16_t value) {
  HctXdataItem item{};
  item.code = 1070;
  item.value.int16 = value;
  return item;
}
HctXdataItem realItem(double value) {
  HctXdataItem item{};
  item.code = 1040;
  item.value.real = value;
  return item;
}

// Items are written in list order, which carries meaning: an override is a group code item
// followed by its value item. The caller owns the blob and frees it.
HctBlob* xdataBlob(std::vector<HctXdataItem> items) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = hctStreamOpenWrite(blob);
  for (HctXdataItem& item : items) hctWriteXdataItem(stream, &item);
  hctStreamClose(stream);
  return blob;
}

TEST(LeaderStyle, StyleValuesThenDstyleOverrides) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  // The arrow expected from the style alone depends on the drawing version, so this is set before
  // the first reading.
  d->versionIndex = 7;
  const HctHandle arrow = d.addBlock("_DOT");
  const HctHandle leaderArrow = d.addBlock("LEADERARROW");
  HctDimStyleRecord style;
  hctInitDimStyleRecord(d.get(), &style);
  std::strcpy(style.name, "LEADERS");
  style.handle = d.newHandle();
  style.dimscale = 2.0;
  style.dimclrd = 3;
  style.dimldrblk = leaderArrow;
  ASSERT_EQ(hctAddDimStyle(d.get(), &style), 1);
  // The 1001 item that opens the list carries the application's handle, not its name.
  HctHandle acad;
  ASSERT_EQ(hctFindAppIdByName(d.get(), "ACAD", &acad), 1);

  HctEntityHeader leader;
  hctInitNewEntity(d.get(), kHctEntLeader, &leader, nullptr);
  HctLeaderStyle out;
  // The style alone: DIMSAH 0 in an R2000 drawing gives DIMLDRBLK.
  ASSERT_EQ(hctReadDimStyleOverrides(d.get(), &leader, &out, style.handle), 1);
  EXPECT_EQ(out.scale, 2.0);
  EXPECT_EQ(out.colour, 3);
  EXPECT_EQ(out.arrowBlock, leaderArrow);

  // Overrides: scale 40, colour 176, DIMSAH 173 = 1 and a second arrow 343: that arrow.
  leader.xdata = xdataBlob({handleItem(1001, acad), text(1000, "dstyle"), brace('{'), shortItem(40), realItem(5.0),
                            shortItem(176), shortItem(6), shortItem(999), text(1000, "skipped"), shortItem(173),
                            shortItem(1), shortItem(343), handleItem(1005, arrow), shortItem(41),
                            text(1000, "wrong kind"), brace('}'), shortItem(40), realItem(9.0)});
  ASSERT_EQ(hctReadDimStyleOverrides(d.get(), &leader, &out, style.handle), 1);
  // The pair 40, 9.0 stands after the closing brace and is not applied, so 5.0 stays.
  EXPECT_EQ(out.scale, 5.0);
  EXPECT_EQ(out.colour, 6);
  EXPECT_EQ(out.arrowBlock, arrow);
  // Code 41 is followed by a text where a real belongs, so it changes nothing; 0.18 is not
  // multiplied by the scale of 5.0 either.
  EXPECT_DOUBLE_EQ(out.arrowSize, 0.18);
  hctBlobFree(leader.xdata);

  // Without the DIMSAH override the style's DIMSAH 0 keeps the first arrow.
  leader.xdata = xdataBlob({handleItem(1001, acad), text(1000, "DSTYLE"), brace('{'), shortItem(7),
                            text(1000, "_DOT"), brace('}')});
  ASSERT_EQ(hctReadDimStyleOverrides(d.get(), &leader, &out, style.handle), 1);
  EXPECT_EQ(out.arrowBlock, leaderArrow);
  hctBlobFree(leader.xdata);

  // An unknown style gives the fallback values and 0.
  EXPECT_EQ(hctReadDimStyleOverrides(d.get(), &leader, &out, hctHandleFromU32(0x9999)), 0);
  // Nothing of the earlier readings may remain in out.
  EXPECT_EQ(out.scale, 1.0);
  EXPECT_EQ(out.arrowSize, 0.09);
  EXPECT_TRUE(hctHandleIsNull(out.arrowBlock));
}

}  // namespace
