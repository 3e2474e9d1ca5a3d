// Draw-order tables ("ACAD_SORTENTS"): what hctReadSortEnts keeps, and the order the layout
// driver then draws a block in.
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/render/tests/layout_fixture.h"

namespace {

using DrawOrderTest = LayoutTest;

HctHandle handle(uint32_t value) { return hctHandleFromU32(value); }

TEST_F(DrawOrderTest, KeepsPairsOfTheBlockSortedByEntityHandle) {
  const HctHandle a = addLine(built->modelSpace, {0, 0, 0}, {1, 0, 0}, 1);
  const HctHandle b = addLine(built->modelSpace, {0, 1, 0}, {1, 1, 0}, 2);
  const HctHandle elsewhere = addLine(built->paperSpace, {0, 0, 0}, {1, 1, 0}, 3);
  addSortTable(built->modelSpaceBlock, {{b, handle(0x10)}, {elsewhere, handle(0x11)}, {a, handle(0x20)}});
  HctSortTable table;
  ASSERT_EQ(hctReadSortEnts(built, built->modelSpace, built->modelSpaceBlock, &table), 1);
  EXPECT_EQ(table.readCount, 3);
  ASSERT_EQ(table.count, 2);  // the paper-space entity is not in this list
  EXPECT_EQ(table.entries[0].entity, a);
  EXPECT_EQ(table.entries[0].sortKey, handle(0x20));
  EXPECT_EQ(table.entries[1].entity, b);
  EXPECT_EQ(hctGetLastError(), 0);
  hctSortTableFree(&table);
  EXPECT_EQ(table.entries, nullptr);
  EXPECT_EQ(table.count, 0);
}

TEST_F(DrawOrderTest, RefusesWhatIsNotADrawOrderTable) {
  struct Case {
    const char* what;
    const char* entryName;
    int16_t tableType;
    bool expected;
  };
  const Case cases[] = {
      {"entry name compared without case", "acad_sortents", 501, true},
      {"another entry name", "ACAD_FILTER", 501, false},
      {"entry names a dictionary", "ACAD_SORTENTS", kHctObjDictionary, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const HctHandle line = addLine(built->modelSpace, {0, 0, 0}, {1, 0, 0}, 1);
    addSortTable(built->modelSpaceBlock, {{line, handle(0x10)}}, -1, c.entryName, c.tableType);
    HctSortTable table;
    EXPECT_EQ(hctReadSortEnts(built, built->modelSpace, built->modelSpaceBlock, &table), c.expected ? 1 : 0);
    EXPECT_EQ(table.count, c.expected ? 1 : 0);
    hctSortTableFree(&table);
  }
  HctSortTable table;
  EXPECT_EQ(hctReadSortEnts(built, built->paperSpace, built->paperSpaceBlock, &table), 0);  // no dictionary
  EXPECT_EQ(hctReadSortEnts(built, built->modelSpace, handle(0x5555), &table), 0);  // no such block
  EXPECT_EQ(hctGetLastError(), 73);
  EXPECT_EQ(table.entries, nullptr);
}

// A count larger than the handle lists hold reads only the pairs that are there.
TEST_F(DrawOrderTest, CountIsBoundedByTheStoredHandles) {
  const HctHandle a = addLine(built->modelSpace, {0, 0, 0}, {1, 0, 0}, 1);
  addSortTable(built->modelSpaceBlock, {{a, handle(0x10)}}, 1000000);
  HctSortTable table;
  ASSERT_EQ(hctReadSortEnts(built, built->modelSpace, built->modelSpaceBlock, &table), 1);
  EXPECT_EQ(table.readCount, 1);
  EXPECT_EQ(table.count, 1);
  hctSortTableFree(&table);
}

TEST_F(DrawOrderTest, MemoryShortageGivesAnEmptyTable) {
  const HctHandle a = addLine(built->modelSpace, {0, 0, 0}, {1, 0, 0}, 1);
  addSortTable(built->modelSpaceBlock, {{a, handle(0x10)}});
  HctSortTable table;
  bool refused = false;
  for (int32_t successes = 0; successes < 20 && !refused; ++successes) {
    hctSysFailAllocationAfter(successes);
    const int32_t read = hctReadSortEnts(built, built->modelSpace, built->modelSpaceBlock, &table);
    hctSysFailAllocationAfter(-1);
    if (read == 0) {
      refused = true;
      EXPECT_EQ(table.entries, nullptr);
      EXPECT_EQ(table.count, 0);
    }
    hctSortTableFree(&table);
  }
  EXPECT_TRUE(refused);
}

// Three lines drawn through the layout driver: entities named by the table follow their
// sort handles, the others their own handles.
TEST_F(DrawOrderTest, LayoutDriverDrawsInSortHandleOrder) {
  struct Case {
    const char* what;
    std::vector<int> sorted;          // indexes of lines given a key
    std::vector<uint32_t> keys;       // their sort handles
    std::vector<int32_t> colours;     // colours in drawing order
  };
  const Case cases[] = {
      {"no table", {}, {}, {1, 2, 3}},
      {"reversed", {0, 1, 2}, {0x30, 0x20, 0x10}, {3, 2, 1}},
      {"only the first, moved last", {0}, {0xFFFF}, {2, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::vector<HctHandle> lines;
    for (int i = 0; i < 3; ++i) {
      lines.push_back(addLine(built->modelSpace, {0, i * 1.0, 0}, {10, i * 1.0, 0}, static_cast<int16_t>(i + 1)));
    }
    std::vector<HctSortEntry> pairs;
    for (size_t k = 0; k < c.sorted.size(); ++k) pairs.push_back({lines[c.sorted[k]], handle(c.keys[k])});
    if (!pairs.empty()) addSortTable(built->modelSpaceBlock, pairs);
    beginModel({0, 0, 0}, {10, 2, 0});
    ASSERT_EQ(hctDrawView(built), 1);
    EXPECT_EQ(colours(), c.colours);
    EXPECT_EQ(device.callsNamed("lineTo").size(), 3u);
  }
}

// A block drawn through its references follows its own draw order at each of them, also
// inside another block that has an order of its own: block B holds lines 1, 2, 3 ordered last
// to first, block C a line 4, a reference to B and a line 5, its line 4 ordered last; model
// space references B, C and B again. A block given another order between two draws is drawn
// in it the next time.
TEST_F(DrawOrderTest, ReferencesDrawTheirBlocksInTheBlocksDrawOrder) {
  std::vector<HctHandle> inB;
  const HctHandle b = addBlock("B", {0, 0, 0}, [&](HctList* list) {
    for (int i = 0; i < 3; ++i) inB.push_back(addLine(list, {0, i * 1.0, 0}, {10, i * 1.0, 0}, static_cast<int16_t>(i + 1)));
  });
  addSortTable(b, {{inB[0], handle(0x30)}, {inB[1], handle(0x20)}, {inB[2], handle(0x10)}});
  HctHandle first{};
  const HctHandle c = addBlock("C", {0, 0, 0}, [&](HctList* list) {
    first = addLine(list, {0, 3, 0}, {10, 3, 0}, 4);
    addInsert(list, b, {0, 0, 0});
    addLine(list, {0, 4, 0}, {10, 4, 0}, 5);
  });
  addSortTable(c, {{first, handle(0xFFFF)}});
  for (const HctHandle& block : {b, c, b}) addInsert(built->modelSpace, block, {0, 0, 0});
  beginModel({0, 0, 0}, {10, 4, 0});
  ASSERT_EQ(hctDrawView(built), 1);
  std::vector<int32_t> drawn = colours();
  std::erase(drawn, 7);  // the colour each reference sets, by its layer
  EXPECT_EQ(drawn, (std::vector<int32_t>{3, 2, 1, 3, 2, 1, 5, 4, 3, 2, 1}));
  addSortTable(b, {{inB[0], handle(0xFFFF)}});
  device.clear();
  ASSERT_EQ(hctDrawView(built), 1);
  drawn = colours();
  std::erase(drawn, 7);
  EXPECT_EQ(drawn, (std::vector<int32_t>{2, 3, 1, 2, 3, 1, 5, 4, 2, 3, 1}));
}

// The draw order kept of a block goes with its drawing's view: a drawing in the same place
// with the same block list after it (as one made where a freed one was) reads its own.
TEST_F(DrawOrderTest, KeptBlockOrderEndsWithTheDrawingsView) {
  const HctHandle a = addLine(built->modelSpace, {0, 0, 0}, {1, 0, 0}, 1);
  const HctHandle b = addLine(built->modelSpace, {0, 1, 0}, {1, 1, 0}, 2);
  addSortTable(built->modelSpaceBlock, {{a, handle(0x10)}});
  HctBlockRecord block{};
  beginModel({0, 0, 0}, {1, 1, 0});
  ASSERT_EQ(hctGetBlockByHandle(built, built->modelSpaceBlock, &block), 1);
  const HctSortTable* kept = hctBlockDrawOrder(built, block);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->count, 1);
  hctEndView(built);
  addSortTable(built->modelSpaceBlock, {{a, handle(0x20)}, {b, handle(0x10)}});
  beginModel({0, 0, 0}, {1, 1, 0});
  ASSERT_EQ(hctGetBlockByHandle(built, built->modelSpaceBlock, &block), 1);
  const HctSortTable* read = hctBlockDrawOrder(built, block);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->count, 2);
  EXPECT_EQ(read->entries[0].sortKey, handle(0x20));
}

}  // namespace
