// The viewport records of a paper layout's page, which tell what it leaves out: the viewports
// the renderer draws the page with, the sheet's first, each with the layers it freezes.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <vector>

#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/header.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/session/detail/skipped_entity_lines.h"

namespace {

// A viewport of that number in the list (the drawing's paper-space list when null), off or
// not, of that status number, freezing the layer of that handle (none for the null handle).
void addViewport(const BuiltDrawing& drawing, int16_t number, bool off, const HctHandle& frozen, HctList* list,
                 int16_t on) {
  HctEntityHeader header{};
  HctEntityData data{};
  hctInitNewEntity(drawing.get(), kHctEntViewport, &header, &data);
  header.handle = drawing.newHandle();
  if (list == nullptr) {
    list = drawing->paperSpace;
    header.flags |= kHctEntFlagPaperSpace;
  }
  data.viewport.number = number;
  data.viewport.on = on;
  if (off) data.viewport.statusFlags |= kHctViewportOff;
  if (!hctHandleIsNull(frozen)) {
    data.viewport.frozenLayers = makeBlob(std::vector<uint8_t>(frozen.bytes, frozen.bytes + 8));
    data.viewport.frozenLayerCount = 1;
  }
  ASSERT_EQ(hctAppendEntity(drawing.get(), list, &header, &data), 1);
}

class PageRecords : public ::testing::Test {
 protected:
  // A paper-space viewport of that number, off or not, freezing the layer of that handle
  // (none for the null handle).
  void addViewport(int16_t number, bool off = false, const HctHandle& frozen = kHctNullHandle) {
    ::addViewport(drawing_, number, off, frozen, nullptr, 1);
  }

  std::vector<int16_t> keptNumbers() {
    std::vector<int16_t> numbers;
    const std::vector<HctPageViewport> kept = hctPageViewports(drawing_.get(), kHctNullHandle).value();
    for (const HctPageViewport& viewport : kept) numbers.push_back(viewport.number);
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

  const std::vector<HctPageViewport> kept = hctPageViewports(drawing_.get(), kHctNullHandle).value();
  ASSERT_EQ(kept.size(), static_cast<size_t>(kHctMaxViewportRecords));
  std::vector<int16_t> want = {1, 2};
  for (int16_t n = 4; want.size() < kept.size(); ++n) want.push_back(n);
  EXPECT_EQ(keptNumbers(), want);

  const HctPageRecords records = hctPaperPageRecords(drawing_.get(), kHctNullHandle);
  EXPECT_EQ(records.model, (uint64_t{1} << kHctMaxViewportRecords) - 2);
  EXPECT_EQ(records.Reach(~uint64_t{0}, sheetOnly), ~uint64_t{1});
  EXPECT_EQ(records.Reach(~uint64_t{0}, early), ~uint64_t{2});
  EXPECT_EQ(records.Reach(~uint64_t{0}, late), ~uint64_t{0});
}

// Few viewports: each not off in the list's order, the sheet's first where there is one.
TEST_F(PageRecords, FewViewportsKeepEachNotOffTheSheetsFirst) {
  ASSERT_TRUE(drawing_.ok());
  EXPECT_TRUE(hctPageViewports(nullptr, kHctNullHandle).value().empty());
  EXPECT_TRUE(keptNumbers().empty());
  addViewport(5);
  addViewport(6, true);
  addViewport(7);
  EXPECT_EQ(keptNumbers(), (std::vector<int16_t>{5, 7}));
  addViewport(1);
  EXPECT_EQ(keptNumbers(), (std::vector<int16_t>{1, 5, 7}));
  EXPECT_EQ(hctPaperPageRecords(drawing_.get(), kHctNullHandle).model, uint64_t{6});
}

// Memory short for the viewports: the page's records are none the renderer could name, yet
// model space counts as shown in every record past the sheet's and no layer as frozen, so no
// entity left out is hidden by their absence.
TEST_F(PageRecords, MemoryShortForTheViewportsHidesNothing) {
  ASSERT_TRUE(drawing_.ok());
  const HctHandle frozen = drawing_.addLayer("FROZEN");
  addViewport(1);
  addViewport(2, false, frozen);
  hctSysFailAllocationAfter(0);
  const std::optional<std::vector<HctPageViewport>> kept = hctPageViewports(drawing_.get(), kHctNullHandle);
  const HctPageRecords records = hctPaperPageRecords(drawing_.get(), kHctNullHandle);
  hctSysFailAllocationAfter(-1);
  EXPECT_FALSE(kept.has_value());
  EXPECT_EQ(records.model, ((uint64_t{1} << kHctMaxViewportRecords) - 1) & ~uint64_t{1});
  EXPECT_EQ(records.Reach(records.model, frozen), records.model);
  EXPECT_EQ(hctPaperPageRecords(drawing_.get(), kHctNullHandle).model, uint64_t{2});
}

// One viewport of a layout in the agreement table: its number, whether it is off, its status
// number, and whether it lies in the layout's own block rather than the paper-space list.
struct LayoutViewport {
  int16_t number;
  bool off = false;
  int16_t on = 1;
  bool inBlock = false;
};

// A layout of the agreement table: the file's version index, whether the page is that of a
// layout block of its own (not the drawing's paper-space block), its viewports in list order
// (runs of numbers apart), and the records the renderer sets up.
struct LayoutCase {
  const char* name;
  int16_t versionIndex;
  bool ownBlock;
  std::vector<LayoutViewport> viewports;
  int32_t records;
};

// Viewports numbered first to last, none off, in the paper-space list or the block.
std::vector<LayoutViewport> numbered(int16_t first, int16_t last, bool inBlock = false) {
  std::vector<LayoutViewport> run;
  for (int16_t n = first; n <= last; ++n) run.push_back({n, false, 1, inBlock});
  return run;
}

std::vector<LayoutViewport> joined(std::initializer_list<std::vector<LayoutViewport>> parts) {
  std::vector<LayoutViewport> all;
  for (const std::vector<LayoutViewport>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The records a page's lines are told by are those the renderer sets the page's view up with:
// the same viewports in the same records (each freezing a layer of its own, whose mask in the
// view tells the record it got), the others showing model space.
TEST_F(PageRecords, RecordsAreThoseTheRendererSetsUp) {
  const std::vector<LayoutCase> cases = {
      {"more than 48, one off, the sheet last", 7, false,
       joined({{{2}, {3, true}}, numbered(4, 70), {{1}}}), kHctMaxViewportRecords},
      {"more than 48, the sheet first", 7, false, joined({{{1}, {2, true}}, numbered(3, 60)}),
       kHctMaxViewportRecords},
      {"no sheet", 7, false, {{5}, {6, true}, {7}}, 2},
      {"the sheet off", 7, false, {{1, true}, {2}, {3}}, 2},
      {"status number 0 in an older file", 6, false, {{2}, {3, false, 0}, {1}}, 2},
      {"status number 0 in an R2000 file", 7, false, {{2}, {3, false, 0}, {1}}, 3},
      {"a block of its own", 7, true, {{9}, {2, false, 1, true}, {1, false, 1, true}, {8}}, 2},
      {"a block of its own, all off: the paper-space list, at most 48", 7, true,
       joined({{{1, true, 1, true}, {4}, {5, false, 0}, {6, true}, {1}}, numbered(10, 70)}),
       kHctMaxViewportRecords - 1},
      {"the paper-space list passes over its sheet alone: another of number 1 is a record", 7, true,
       {{1, true, 1, true}, {2}, {1}, {1}}, 3},
      {"a block's second viewport of number 1 is a record", 7, true,
       {{1, false, 1, true}, {1, false, 1, true}, {2, false, 1, true}}, 3},
      {"a block with more than 49, the sheet last", 7, true,
       joined({numbered(2, 70, true), {{1, false, 1, true}}}), kHctMaxViewportRecords},
      {"no viewport: a made-up sheet", 7, false, {}, 1},
  };
  const bool ownRenderer = hctRenderState() == nullptr;
  ASSERT_EQ(hctInitRenderer(), 1);
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltDrawing drawing;
    ASSERT_TRUE(drawing.ok());
    ASSERT_EQ(hctCreateHeader(drawing.get()), 1);
    drawing->versionIndex = c.versionIndex;
    drawing->header->tilemode = 0;
    const HctHandle block = c.ownBlock ? drawing.addBlock("*PAPER_SPACE0") : kHctNullHandle;
    HctList* blockList = c.ownBlock ? hctSearchBlockByHandle(drawing.get(), block) : nullptr;
    for (const LayoutViewport& v : c.viewports)
      ::addViewport(drawing, v.number, v.off, drawing.newHandle(), v.inBlock ? blockList : nullptr, v.on);
    const HctPageRecords records = hctPaperPageRecords(drawing.get(), block);

    HctDeviceExtents active{};
    const HctRect rect{0, 0, 1000, 1000};
    ASSERT_EQ(hctBeginView(drawing.get(), &active, &rect, nullptr, &block), 1);
    const HctViewState* view = hctViewOf(drawing.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->recordCount, c.records);
    EXPECT_EQ(records.model, ((uint64_t{1} << view->recordCount) - 1) & ~uint64_t{1});
    std::unordered_map<uint64_t, uint64_t> drawn;
    for (int32_t k = 0; k < view->frozenCount; ++k) drawn[hctHandleToU64(view->frozen[k].layer)] = view->frozen[k].mask;
    EXPECT_EQ(records.frozen, drawn);
    hctEndView(drawing.get());
  }
  if (ownRenderer) hctTermRenderer();
}

}  // namespace
