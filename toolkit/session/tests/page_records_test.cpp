// The viewport records of a paper layout's page, which tell what it leaves out: the viewports
// not off, the sheet's first, no more than the renderer draws, each with the layers it freezes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/render/render_state.h"
#include "toolkit/session/detail/skipped_entity_lines.h"

namespace {

class PageRecords : public ::testing::Test {
 protected:
  // A paper-space viewport of that number, off or not, freezing the layer of that handle
  // (none for the null handle).
  void addViewport(int16_t number, bool off = false, const HctHandle& frozen = kHctNullHandle) {
    HctEntityHeader header{};
    HctEntityData data{};
    hctInitNewEntity(drawing_.get(), kHctEntViewport, &header, &data);
    header.handle = drawing_.newHandle();
    header.flags |= kHctEntFlagPaperSpace;
    data.viewport.number = number;
    if (off) data.viewport.statusFlags |= kHctViewportOff;
    if (!hctHandleIsNull(frozen)) {
      data.viewport.frozenLayers = makeBlob(std::vector<uint8_t>(frozen.bytes, frozen.bytes + 8));
      data.viewport.frozenLayerCount = 1;
    }
    ASSERT_EQ(hctAppendEntity(drawing_.get(), drawing_->paperSpace, &header, &data), 1);
  }

  std::vector<int16_t> keptNumbers() {
    std::vector<int16_t> numbers;
    for (const HctPageViewport& kept : hctPageViewports(drawing_->paperSpace)) numbers.push_back(kept.number);
    return numbers;
  }

  BuiltDrawing drawing_;
};

// Of 300 viewports, the sheet's last, the records keep the sheet's and the first 48 others:
// what one freezes past those is frozen in no record.
TEST_F(PageRecords, ManyViewportsKeepOnlyThoseTheRendererDraws) {
  ASSERT_TRUE(drawing_.ok());
  const HctHandle early = drawing_.addLayer("EARLY"), late = drawing_.addLayer("LATE"),
                  sheetOnly = drawing_.addLayer("SHEET");
  addViewport(2, false, early);
  addViewport(3, true);  // off: no record
  for (int16_t n = 4; n < 300; ++n) addViewport(n, false, n == 60 ? late : kHctNullHandle);
  addViewport(1, false, sheetOnly);
  addViewport(1);  // a second of number 1 is not the sheet

  const std::vector<HctPageViewport> kept = hctPageViewports(drawing_->paperSpace);
  ASSERT_EQ(kept.size(), static_cast<size_t>(kHctMaxViewportRecords));
  std::vector<int16_t> want = {1, 2};
  for (int16_t n = 4; want.size() < kept.size(); ++n) want.push_back(n);
  EXPECT_EQ(keptNumbers(), want);

  const HctPageRecords records = hctPaperPageRecords(drawing_->paperSpace);
  EXPECT_EQ(records.model, (uint64_t{1} << kHctMaxViewportRecords) - 2);
  EXPECT_EQ(records.Reach(~uint64_t{0}, sheetOnly), ~uint64_t{1});
  EXPECT_EQ(records.Reach(~uint64_t{0}, early), ~uint64_t{2});
  EXPECT_EQ(records.Reach(~uint64_t{0}, late), ~uint64_t{0});
}

// Few viewports: each not off in the list's order, the sheet's first where there is one.
TEST_F(PageRecords, FewViewportsKeepEachNotOffTheSheetsFirst) {
  ASSERT_TRUE(drawing_.ok());
  EXPECT_TRUE(hctPageViewports(nullptr).empty());
  EXPECT_TRUE(keptNumbers().empty());
  addViewport(5);
  addViewport(6, true);
  addViewport(7);
  EXPECT_EQ(keptNumbers(), (std::vector<int16_t>{5, 7}));
  addViewport(1);
  EXPECT_EQ(keptNumbers(), (std::vector<int16_t>{1, 5, 7}));
  EXPECT_EQ(hctPaperPageRecords(drawing_->paperSpace).model, uint64_t{6});
}

}  // namespace
