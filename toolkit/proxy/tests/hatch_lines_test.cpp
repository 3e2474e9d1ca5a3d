// Pattern line families loaded from a hatch's definition lines.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/proxy/hatch_lines.h"

namespace {

// Values are appended as raw bytes with no padding, so the type of each argument sets the width of
// its field. A plain 0.5 takes 8 bytes, while the dash count has to be spelled put<int16_t>
// because a bare 2 would go in as an int and shift all that follows. A line without dashes comes
// to 5 * 8 + 2 = 42 bytes.
struct DefinitionLines {
  std::vector<uint8_t> bytes;
  template <typename T>
  DefinitionLines& put(T value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
    return *this;
  }
};

// Loads lines from bytes as a hatch of count lines; the blob is freed here.
int32_t load(const DefinitionLines& lines, uint16_t count, HctHatchLines* out, int16_t style = 0) {
  HctHatchData hatch{};
  hatch.style = style;
  hatch.definitionLineCount = count;
  hatch.definitionLines = makeBlob(lines.bytes);
  const int32_t result = hctLoadHatchLines(&hatch, out);
  // The blob is gone before the caller looks at out, so the dashes a test reads afterwards cannot
  // be pointers into it.
  hctBlobFree(hatch.definitionLines);
  return result;
}

TEST(HatchLines, FamiliesKeepTheBasePointBeforeTheOffsetAsStored) {
  DefinitionLines blob;
  // angle, base x, base y, offset x, offset y, dash count, dashes
  blob.put(0.5).put(1.0).put(2.0).put(3.0).put(4.0).put<int16_t>(2).put(0.5).put(-0.25);
  blob.put(1.5).put(5.0).put(6.0).put(7.0).put(8.0).put<int16_t>(0);
  HctHatchLines lines{};
  ASSERT_EQ(load(blob, 2, &lines, 1), 1);
  ASSERT_EQ(lines.lineCount, 2);
  EXPECT_EQ(lines.style, 1);
  const HctHatchLine& a = lines.lines[0];
  EXPECT_EQ(a.angle, 0.5);
  EXPECT_EQ(a.baseX, 1.0);
  EXPECT_EQ(a.baseY, 2.0);
  EXPECT_EQ(a.offsetX, 3.0);
  EXPECT_EQ(a.offsetY, 4.0);
  // Asserted rather than expected, because the two dash reads below depend on it.
  ASSERT_EQ(a.dashCount, 2);
  EXPECT_EQ(a.dashes[0], 0.5);
  EXPECT_EQ(a.dashes[1], -0.25);
  EXPECT_EQ(lines.lines[1].dashCount, 0);
  EXPECT_EQ(lines.lines[1].dashes, nullptr);
  EXPECT_EQ(lines.lines[1].offsetY, 8.0);
  hctReleaseHatchLines(&lines);
  EXPECT_EQ(lines.lines, nullptr);
}

TEST(HatchLines, CountsBeyondTheBlobAreRefusedBeforeAllocating) {
  DefinitionLines one;
  // One line with one dash is 40 + 2 + 8 = 50 bytes. Read as two lines, it leaves nothing for the
  // second.
  one.put(0.0).put(0.0).put(0.0).put(0.0).put(1.0).put<int16_t>(1).put(1.0);
  DefinitionLines manyDashes;
  // 30000 dashes would take 240,000 bytes, but only 8 follow the count.
  manyDashes.put(0.0).put(0.0).put(0.0).put(0.0).put(1.0).put<int16_t>(30000).put(1.0);
  DefinitionLines negativeDashes;
  negativeDashes.put(0.0).put(0.0).put(0.0).put(0.0).put(1.0).put<int16_t>(-1);
  struct Case {
    const char* name;
    const DefinitionLines& blob;
    uint16_t count;
  } cases[] = {
      {"more lines than the blob holds", one, 2},
      {"line count above 32767", one, 40000},
      {"more dashes than the blob holds", manyDashes, 1},
      {"negative dash count", negativeDashes, 1},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that an error left by the case before cannot satisfy the check
    // below.
    hctSetLastError(kHctErrNone);
    HctHatchLines lines{};
    EXPECT_EQ(load(c.blob, c.count, &lines), 0) << c.name;
    EXPECT_EQ(hctGetLastError(), kHctErrBadEntity) << c.name;
    EXPECT_EQ(lines.lines, nullptr) << c.name;
    EXPECT_EQ(lines.lineCount, 0) << c.name;
  }
  // The same blob loads under its true count, which shows that the first two cases fail for their
  // counts and not for the blob's layout.
  HctHatchLines lines{};
  EXPECT_EQ(load(one, 1, &lines), 1);
  hctReleaseHatchLines(&lines);
}

TEST(HatchLines, MemoryShortageKeepsNothing) {
  DefinitionLines blob;
  for (int i = 0; i < 3; ++i) blob.put(0.0).put(0.0).put(0.0).put(0.0).put(1.0).put<int16_t>(1).put(1.0);
  for (int after = 0; after < 4; ++after) {
    HctHatchData hatch{};
    hatch.definitionLineCount = 3;
    // Made before the failure is armed, so that the shortage falls on the load and not on the
    // test's own blob.
    hatch.definitionLines = makeBlob(blob.bytes);
    HctHatchLines lines{};
    hctSysFailAllocationAfter(after);
    const int32_t result = hctLoadHatchLines(&hatch, &lines);
    // Set back before the blob is freed and the results are checked, so the shortage stays
    // confined to the one call.
    hctSysFailAllocationAfter(-1);
    hctBlobFree(hatch.definitionLines);
    EXPECT_EQ(result, 0) << after;
    EXPECT_EQ(lines.lines, nullptr) << after;
  }
}

}  // namespace
