/*
 * Tests the symbol tables of a drawing: layers, linetypes, blocks, styles and classes are added,
 * iterated, found by name or handle, updated and deleted through the C-style calls. Each test
 * builds its own BuiltDrawing, with the default records or, when passed false, without them, and
 * works on copies of records that the calls fill in. Iteration depends on a cursor kept per table,
 * so a rewind comes before a walk, and several tests check which calls move that cursor. Failures
 * are read as a return of 0 or null together with hctGetLastError. The last tests check that a
 * kept block look-up follows changes of the block table.
 */
#include "toolkit/core/table_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing_builder.h"
#include "toolkit/core/block_lookup.h"
#include "toolkit/core/context.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/list.h"

namespace {

using Names = std::vector<std::string>;

TEST(TableAccess, DefaultRecordsAndAddedRecordsIterateBackInOrder) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const HctHandle walls = d.addLayer("Walls");
  const HctHandle doors = d.addLayer("Doors");
  ASSERT_FALSE(hctHandleIsNull(walls));
  ASSERT_FALSE(hctHandleIsNull(doors));
  ASSERT_FALSE(hctHandleIsNull(d.addLinetype("DASHED")));
  ASSERT_FALSE(hctHandleIsNull(d.addBlock("DOOR")));
  EXPECT_EQ(namesOf(d.get(), hctRewindLayers, hctNextLayer), (Names{"0", "Walls", "Doors"}));
  // New linetypes go before ByBlock and ByLayer, and new blocks before the two space blocks,
  // whereas a new layer goes to the end.
  EXPECT_EQ(namesOf(d.get(), hctRewindLinetypes, hctNextLinetype),
            (Names{"Continuous", "DASHED", "ByBlock", "ByLayer"}));
  EXPECT_EQ(namesOf(d.get(), hctRewindBlocks, hctNextBlock), (Names{"DOOR", "*Model_Space", "*Paper_Space"}));
  EXPECT_EQ(namesOf(d.get(), hctRewindTextStyles, hctNextTextStyle), (Names{"Standard"}));
  EXPECT_EQ(namesOf(d.get(), hctRewindDimStyles, hctNextDimStyle), (Names{"Standard"}));
  EXPECT_EQ(namesOf(d.get(), hctRewindAppIds, hctNextAppId), (Names{"ACAD"}));
  EXPECT_EQ(namesOf(d.get(), hctRewindVports, hctNextVport), (Names{"*ACTIVE"}));
  EXPECT_EQ(hctLayerCount(d.get()), 3);
  EXPECT_EQ(hctLinetypeCount(d.get()), 4);
  EXPECT_EQ(hctBlockCount(d.get()), 3);
  EXPECT_EQ(hctUcsCount(d.get()), 0);

  // Defaults of the records made.
  HctLayerRecord layer;
  ASSERT_EQ(hctGetLayerByHandle(d.get(), walls, &layer), 1);
  HctHandle continuous;
  // The stored name is "Continuous"; names are compared without regard to case.
  ASSERT_EQ(hctFindLinetypeByName(d.get(), "CONTINUOUS", &continuous), 1);
  EXPECT_EQ(layer.colour, 7);
  EXPECT_EQ(layer.plotFlag, 1);
  EXPECT_EQ(layer.lineWeight, -3);
  EXPECT_EQ(layer.linetype, continuous);  // the first linetype record
  EXPECT_EQ(layer.owner, d.get());
  HctLinetypeRecord linetype;
  ASSERT_EQ(hctGetLinetypeByHandle(d.get(), continuous, &linetype), 1);
  EXPECT_STREQ(linetype.description, "Solid line");
  EXPECT_EQ(linetype.alignment, 'A');
  HctDimStyleRecord dimStyle;
  hctRewindDimStyles(d.get());
  ASSERT_EQ(hctNextDimStyle(d.get(), &dimStyle), 1);
  HctHandle standardText;
  ASSERT_EQ(hctFindTextStyleByName(d.get(), "standard", &standardText), 1);
  // The style refers to its text style by handle, so it must match the handle that the look-up by
  // name gives.
  EXPECT_EQ(dimStyle.dimtxsty, standardText);
  EXPECT_DOUBLE_EQ(dimStyle.dimasz, 0.18);
  EXPECT_EQ(dimStyle.dimdsep, '.');
  EXPECT_EQ(dimStyle.dimlwd, -2);
  HctVportRecord vport;
  hctRewindVports(d.get());
  ASSERT_EQ(hctNextVport(d.get(), &vport), 1);
  EXPECT_DOUBLE_EQ(vport.viewHeight, 18.04);
  EXPECT_DOUBLE_EQ(vport.aspectRatio, 0.688564);
  EXPECT_EQ(vport.circleZoom, 100);
}

TEST(TableAccess, FindsByNameWithoutCaseAndKeepsTheCursor) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const HctHandle walls = d.addLayer("Walls");
  const HctHandle door = d.addBlock("Door");
  using Find = int (*)(HctDrawing*, const char*, HctHandle*);
  struct Case {
    const char* table;
    Find find;
    const char* name;
    bool found;
  };
  // Whole names have to match: neither the shorter "Wall" nor the longer "DOORS" finds a record,
  // and an empty name finds none either.
  const Case cases[] = {
      {"layer", hctFindLayerByName, "WALLS", true},        {"layer", hctFindLayerByName, "walls", true},
      {"layer", hctFindLayerByName, "Wall", false},        {"layer", hctFindLayerByName, "", false},
      {"linetype", hctFindLinetypeByName, "bylayer", true}, {"style", hctFindTextStyleByName, "STANDARD", true},
      {"appid", hctFindAppIdByName, "acad", true},          {"block", hctFindBlockByName, "DOOR", true},
      {"block", hctFindBlockByName, "*MODEL_SPACE", true},  {"block", hctFindBlockByName, "DOORS", false},
      {"vport", hctFindVportByName, "*active", true},       {"ucs", hctFindUcsByName, "World", false},
  };
  for (const Case& c : cases) {
    HctHandle handle = hctHandleFromU32(0xFFFF);
    EXPECT_EQ(hctFindLayerByName(d.get(), nullptr, &handle), 0);
    EXPECT_EQ(c.find(d.get(), c.name, &handle), c.found ? 1 : 0) << c.table << " " << c.name;
    EXPECT_EQ(hctHandleIsNull(handle), !c.found) << c.table << " " << c.name;  // cleared when not found
  }
  HctHandle handle;
  ASSERT_EQ(hctFindLayerByName(d.get(), "WALLS", &handle), 1);
  EXPECT_EQ(handle, walls);
  ASSERT_EQ(hctFindBlockByName(d.get(), "door", &handle), 1);
  EXPECT_EQ(handle, door);

  // The cursor stays where iteration left it.
  hctRewindLayers(d.get());
  HctLayerRecord layer;
  ASSERT_EQ(hctNextLayer(d.get(), &layer), 1);
  EXPECT_STREQ(layer.name, "0");
  // The look-up hits the very record that iteration would return next. Had it moved the cursor
  // behind "Walls", the following call would find no more layers.
  ASSERT_EQ(hctFindLayerByName(d.get(), "WALLS", &handle), 1);
  ASSERT_EQ(hctNextLayer(d.get(), &layer), 1);
  EXPECT_STREQ(layer.name, "Walls");
}

TEST(TableAccess, GetByHandleReportsUnknownAndForeignHandles) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const HctHandle walls = d.addLayer("Walls");
  HctHandle dashed = d.addLinetype("DASHED");
  HctLayerRecord layer;
  // A known byte pattern in the record shows afterwards whether a failed call wrote to it.
  std::memset(&layer, 0x5A, sizeof layer);
  // The handle exists but belongs to a linetype, which gives 304; a handle that is not registered
  // at all gives 303.
  EXPECT_EQ(hctGetLayerByHandle(d.get(), dashed, &layer), 0);
  EXPECT_EQ(hctGetLastError(), 304);
  EXPECT_EQ(hctGetLayerByHandle(d.get(), hctHandleFromU32(0xABCDEF), &layer), 0);
  EXPECT_EQ(hctGetLastError(), 303);
  EXPECT_EQ(static_cast<uint8_t>(layer.name[0]), 0x5A);  // nothing copied
  ASSERT_EQ(hctGetLayerByHandle(d.get(), walls, &layer), 1);
  EXPECT_STREQ(layer.name, "Walls");
  // The cursor stands after the record read.
  EXPECT_EQ(hctNextLayer(d.get(), &layer), 0);
}

TEST(TableAccess, EmptyTableIteratesNothing) {
  // Without the default records the layer table is empty: rewinding still succeeds, but there is
  // nothing to step to.
  BuiltDrawing d(false);
  ASSERT_NE(d.get(), nullptr);
  HctLayerRecord layer;
  std::memset(&layer, 0x5A, sizeof layer);
  EXPECT_EQ(hctRewindLayers(d.get()), 1);
  EXPECT_EQ(hctNextLayer(d.get(), &layer), 0);
  EXPECT_EQ(static_cast<uint8_t>(layer.colour & 0xFF), 0x5A);
  EXPECT_EQ(hctLayerCount(d.get()), 0);
  EXPECT_EQ(hctLayerCount(nullptr), 0);
  EXPECT_EQ(hctNextLayer(nullptr, &layer), 0);
  HctHandle handle;
  EXPECT_EQ(hctFindBlockByName(d.get(), "X", &handle), 0);
}

TEST(TableAccess, UpdateReplacesInPlaceAndRefusesUnknownHandles) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const HctHandle walls = d.addLayer("Walls");
  d.addLayer("Doors");
  HctLayerRecord layer;
  ASSERT_EQ(hctGetLayerByHandle(d.get(), walls, &layer), 1);
  // Puts the cursor back to the start, away from "Walls": the update must find its record by the
  // handle in it, not by the cursor.
  hctRewindLayers(d.get());
  layer.colour = -3;
  std::strcpy(layer.name, "Outer walls");
  ASSERT_EQ(hctUpdateLayer(d.get(), &layer), 1);
  // The renamed layer keeps its place between "0" and "Doors", so an update is not a removal
  // followed by an add.
  EXPECT_EQ(namesOf(d.get(), hctRewindLayers, hctNextLayer), (Names{"0", "Outer walls", "Doors"}));
  HctLayerRecord back;
  ASSERT_EQ(hctGetLayerByHandle(d.get(), walls, &back), 1);
  EXPECT_EQ(back.colour, -3);

  layer.handle = hctHandleFromU32(0x777777);
  EXPECT_EQ(hctUpdateLayer(d.get(), &layer), 0);
  EXPECT_EQ(hctGetLastError(), 303);
  // A layer record written under a linetype's handle would overwrite another table.
  HctHandle bylayer;
  ASSERT_EQ(hctFindLinetypeByName(d.get(), "BYLAYER", &bylayer), 1);
  layer.handle = bylayer;
  EXPECT_EQ(hctUpdateLayer(d.get(), &layer), 0);
  EXPECT_EQ(hctGetLastError(), 304);

  // A block rename is seen by the name index.
  HctHandle door = d.addBlock("DOOR");
  HctHandle found;
  // Looking the name up before the rename matters: an index filled at this point would still list
  // "DOOR" if the update did not refresh it.
  ASSERT_EQ(hctFindBlockByName(d.get(), "DOOR", &found), 1);
  HctBlockRecord block;
  ASSERT_EQ(hctGetBlockByHandle(d.get(), door, &block), 1);
  std::strcpy(block.name, "GATE");
  ASSERT_EQ(hctUpdateBlock(d.get(), &block), 1);
  EXPECT_EQ(hctFindBlockByName(d.get(), "DOOR", &found), 0);
  ASSERT_EQ(hctFindBlockByName(d.get(), "gate", &found), 1);
  EXPECT_EQ(found, door);
}

TEST(TableAccess, AddRefusesDuplicateAndNullHandles) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const HctHandle walls = d.addLayer("Walls");
  HctLayerRecord layer;
  hctInitLayerRecord(d.get(), &layer);
  std::strcpy(layer.name, "Copy");
  layer.handle = walls;
  EXPECT_EQ(hctAddLayer(d.get(), &layer), 0);
  EXPECT_EQ(hctGetLastError(), 172);
  // Besides the code 172, the handle that clashed can be read from the drawing's handle map.
  EXPECT_EQ(hctErrorHandle(&d.get()->handleMap), walls);
  layer.handle = kHctNullHandle;
  EXPECT_EQ(hctAddLayer(d.get(), &layer), 0);
  EXPECT_EQ(hctGetLastError(), 231);
  // Layer "0" and "Walls": neither refused record was added.
  EXPECT_EQ(hctLayerCount(d.get()), 2);
}

TEST(TableAccess, LinetypesKeepByBlockAndByLayerLast) {
  struct Case {
    std::vector<const char*> added;
    Names expected;
  };
  // The table accepts a name it already has. A second BYLAYER ends up behind BYBLOCK, so the
  // closing pair stays in order.
  const Case cases[] = {
      {{"DASHED"}, {"CONTINUOUS", "DASHED", "BYBLOCK", "BYLAYER"}},
      {{"BYLAYER"}, {"CONTINUOUS", "BYBLOCK", "BYLAYER", "BYLAYER"}},
      {{"DASHED", "HIDDEN"}, {"CONTINUOUS", "DASHED", "HIDDEN", "BYBLOCK", "BYLAYER"}},
  };
  for (const Case& c : cases) {
    // A new drawing for each case, so the order comes just from the three base names and the names
    // added after them.
    BuiltDrawing d(false);
    for (const char* name : {"CONTINUOUS", "BYBLOCK", "BYLAYER"}) ASSERT_FALSE(hctHandleIsNull(d.addLinetype(name)));
    for (const char* name : c.added) ASSERT_FALSE(hctHandleIsNull(d.addLinetype(name)));
    EXPECT_EQ(namesOf(d.get(), hctRewindLinetypes, hctNextLinetype), c.expected);
  }
  // Into an empty list, or behind records that are not BYBLOCK / BYLAYER: appended.
  BuiltDrawing d(false);
  d.addLinetype("A");
  d.addLinetype("B");
  EXPECT_EQ(namesOf(d.get(), hctRewindLinetypes, hctNextLinetype), (Names{"A", "B"}));
}

TEST(TableAccess, BlocksGoBeforeTheSpaceBlocks) {
  BuiltDrawing d(false);
  HctBlockRecord block;
  hctInitBlockRecord(&block);
  std::strcpy(block.name, "FIRST");
  block.handle = d.newHandle();
  EXPECT_EQ(hctAddBlock(d.get(), &block), 0);  // an empty block list takes no record
  EXPECT_EQ(hctBlockCount(d.get()), 0);
  // The refused add must not leave the handle registered, since the same record is added under it
  // again once the space blocks exist.
  EXPECT_EQ(hctLocateHandle(&d->handleMap, block.handle), nullptr);
  ASSERT_EQ(hctAddSpaceBlocks(d.get()), 1);
  // The space blocks can be added once; a second call returns 0, and the iteration below shows one
  // of each.
  EXPECT_EQ(hctAddSpaceBlocks(d.get()), 0);
  ASSERT_EQ(hctAddBlock(d.get(), &block), 1);
  d.addBlock("SECOND");
  EXPECT_EQ(namesOf(d.get(), hctRewindBlocks, hctNextBlock),
            (Names{"FIRST", "SECOND", "*Model_Space", "*Paper_Space"}));
  // Every added block has its own empty entity list; the space blocks hold the space lists.
  HctBlockRecord back;
  ASSERT_EQ(hctGetBlockByHandle(d.get(), block.handle, &back), 1);
  ASSERT_NE(back.entities, nullptr);
  EXPECT_EQ(hctListCount(back.entities), 0);
  // The block record and the drawing share one list: looking up the model space block gives the
  // very pointer that the drawing holds.
  EXPECT_EQ(hctSearchBlockByHandle(d.get(), d->modelSpaceBlock), d->modelSpace);
  EXPECT_EQ(hctGetLastError(), 0);
  EXPECT_EQ(hctSearchBlockByHandle(d.get(), hctHandleFromU32(0x9999)), nullptr);
  EXPECT_EQ(hctGetLastError(), 73);
  HctHandle paper;
  // Selector 0 means paper space; 2 is out of range and is refused.
  ASSERT_EQ(hctSpaceBlockHandle(d.get(), &paper, 0), 1);
  EXPECT_EQ(paper, d->paperSpaceBlock);
  EXPECT_EQ(hctSpaceBlockHandle(d.get(), &paper, 2), 0);
}

TEST(TableAccess, DeletesLinetypesAndBlocksWithTheirCodes) {
  // With nothing in the tables the deletes fail with 76 and 92. In the filled drawing below, an
  // unknown handle gives 77 for a linetype and 93 for a block.
  BuiltDrawing empty(false);
  EXPECT_EQ(hctDeleteLinetype(empty.get(), hctHandleFromU32(1)), 0);
  EXPECT_EQ(hctGetLastError(), 76);
  EXPECT_EQ(hctDeleteBlock(empty.get(), hctHandleFromU32(1)), 0);
  EXPECT_EQ(hctGetLastError(), 92);

  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  HctLinetypeRecord dashed;
  hctInitLinetypeRecord(&dashed);
  std::strcpy(dashed.name, "DASHED");
  dashed.handle = d.newHandle();
  dashed.xdata = makeBlob({1, 2, 3});
  ASSERT_EQ(hctAddLinetype(d.get(), &dashed), 1);
  EXPECT_EQ(hctDeleteLinetype(d.get(), hctHandleFromU32(0xFEED)), 0);
  EXPECT_EQ(hctGetLastError(), 77);
  ASSERT_EQ(hctDeleteLinetype(d.get(), dashed.handle), 1);  // frees its extended data
  EXPECT_EQ(hctGetLastError(), 0);
  // The handle has to leave the map along with the record, or a later look-up would lead to a
  // record that is gone.
  EXPECT_EQ(hctLocateHandle(&d->handleMap, dashed.handle), nullptr);
  HctHandle gone;
  EXPECT_EQ(hctFindLinetypeByName(d.get(), "DASHED", &gone), 0);

  HctBlockRecord door;
  hctInitBlockRecord(&door);
  std::strcpy(door.name, "DOOR");
  door.handle = d.newHandle();
  door.preview = makeBlob({9, 9});
  ASSERT_EQ(hctAddBlock(d.get(), &door), 1);
  HctBlockRecord stored;
  // Keeps a copy of the stored record, because after the deletion this is how the test still
  // reaches the entity list it must free.
  ASSERT_EQ(hctGetBlockByHandle(d.get(), door.handle, &stored), 1);
  HctHandle found;
  // A look-up by name before the deletion, so that the one after it would reveal a stale entry in
  // the name index.
  ASSERT_EQ(hctFindBlockByName(d.get(), "DOOR", &found), 1);
  EXPECT_EQ(hctDeleteBlock(d.get(), hctHandleFromU32(0xFEED)), 0);
  EXPECT_EQ(hctGetLastError(), 93);
  ASSERT_EQ(hctDeleteBlock(d.get(), door.handle), 1);
  EXPECT_EQ(hctFindBlockByName(d.get(), "DOOR", &found), 0);
  hctListFree(stored.entities);  // the entity list is left to the caller
}

TEST(TableAccess, RecordsAreBoundedByTheirFields) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  // A name filling its whole field without a terminator is stored cut to 511 bytes.
  HctLayerRecord layer;
  hctInitLayerRecord(d.get(), &layer);
  std::memset(layer.name, 'x', sizeof layer.name);
  layer.handle = d.newHandle();
  ASSERT_EQ(hctAddLayer(d.get(), &layer), 1);
  HctLayerRecord back;
  ASSERT_EQ(hctGetLayerByHandle(d.get(), layer.handle, &back), 1);
  EXPECT_EQ(std::strlen(back.name), 511u);
  HctHandle found;
  // The name is found under the 511 characters that were kept, again regardless of case.
  EXPECT_EQ(hctFindLayerByName(d.get(), std::string(511, 'X').c_str(), &found), 1);

  // A linetype keeps at most fifteen dashes; the dash adder drops the rest.
  HctLinetypeRecord linetype;
  hctInitLinetypeRecord(&linetype);
  std::strcpy(linetype.name, "LONG");
  int added = 0;
  // The adder returns 1 for a dash it takes and 0 for one it drops, so the sum over 20 calls is
  // 15. The last one kept has index 14 and length 0.5 + 14 = 14.5, which shows that the first
  // fifteen stay.
  for (int i = 0; i < 20; ++i) added += hctLinetypeAddDash(&linetype, HctDashEntry{0.5 + i, 0, 1, 0, 0, 0, {}, 0, 0});
  EXPECT_EQ(added, kHctMaxDashes);
  EXPECT_EQ(linetype.dashCount, kHctMaxDashes);
  EXPECT_DOUBLE_EQ(linetype.dashes[14].length, 14.5);
  // Both values point outside the record's arrays. The add has to bring the count back to fifteen
  // and the text offset within the text area, so that code walking the stored record stays inside
  // it.
  linetype.dashCount = 400;  // a damaged count
  linetype.dashes[3].textOffset = 9000;
  linetype.handle = d.newHandle();
  ASSERT_EQ(hctAddLinetype(d.get(), &linetype), 1);
  HctLinetypeRecord stored;
  ASSERT_EQ(hctGetLinetypeByHandle(d.get(), linetype.handle, &stored), 1);
  EXPECT_EQ(stored.dashCount, kHctMaxDashes);
  EXPECT_LT(stored.dashes[3].textOffset, static_cast<int16_t>(kHctLinetypeTextAreaSize));
}

TEST(TableAccess, ClassesAreNumberedFrom500AndAddedOnce) {
  BuiltDrawing d(false);
  EXPECT_EQ(hctNextClassNumber(d.get()), 500);
  EXPECT_EQ(hctAddClass(d.get(), "HATCH", "AcDbHatch", "AutoCAD 2000", 0x8000, 0, 498), 500);
  EXPECT_EQ(hctAddClass(d.get(), "MYCLASS", "MyClass", "Me", 0, 0, 499), 501);
  // The name is compared without regard to case. The return of 1 cannot be mistaken for a new
  // class, as numbers start at 500.
  EXPECT_EQ(hctAddClass(d.get(), "hatch", "Other", "Other", 0, 0, 498), 1);  // present: nothing added
  EXPECT_EQ(hctClassCount(d.get()), 2);
  EXPECT_EQ(hctClassHatch(d.get()), 500);
  char name[8];
  ASSERT_EQ(hctClassNameByNumber(d.get(), 501, name, sizeof name), 1);
  EXPECT_STREQ(name, "MYCLASS");
  // The size includes the terminator, so 4 leaves room for three characters. The cut name still
  // counts as success.
  ASSERT_EQ(hctClassNameByNumber(d.get(), 501, name, 4), 1);
  EXPECT_STREQ(name, "MYC");
  EXPECT_EQ(hctClassNameByNumber(d.get(), 502, name, sizeof name), 0);
  HctClassRecord record;
  ASSERT_EQ(hctFindClassByName(d.get(), "Hatch", &record), 1);
  EXPECT_EQ(record.proxyFlags, 0x8000);
  record.proxyFlags = 7;
  ASSERT_EQ(hctUpdateClass(d.get(), &record), 1);
  // An update finds its class by number: with 999 nothing matches, and the record stored under 500
  // keeps the flags set just before.
  record.classNumber = 999;
  EXPECT_EQ(hctUpdateClass(d.get(), &record), 0);
  hctRewindClasses(d.get());
  ASSERT_EQ(hctNextClass(d.get(), &record), 1);
  EXPECT_EQ(record.proxyFlags, 7);
}

// An INSERT of the block appended to model space (which lists it in the block's inserts).
void appendInsertOf(const BuiltDrawing& d, const HctHandle& block) {
  HctEntityHeader header{};
  HctEntityData data{};
  // Fills both structures for an INSERT, so the handle and the block are set after it and not
  // before.
  hctInitNewEntity(d.get(), kHctEntInsert, &header, &data);
  header.handle = d.newHandle();
  data.insert.block = block;
  ASSERT_EQ(hctAppendEntity(d.get(), d->modelSpace, &header, &data), 1);
}

// A write of the block table and how a look-up made after it sees the block.
struct TableWrite {
  const char* name;
  std::function<void(const BuiltDrawing&, const HctHandle&)> write;
  // Receives null when the look-up finds no block, so each check tests the pointer before using
  // it.
  std::function<void(const HctBlockRecord*)> seen;
};

// A look-up made after any write of the table reads the table as it now is, while a copy
// taken before stays as it was; look-ups between writes give the record as
// hctGetBlockByHandle does, the cursor after it.
TEST(BlockLookup, EveryWriteOfTheTableIsSeenByTheNextLookUp) {
  const TableWrite writes[] = {
      {"renamed",
       [](const BuiltDrawing& d, const HctHandle& door) {
         HctBlockRecord record;
         ASSERT_EQ(hctGetBlockByHandle(d.get(), door, &record), 1);
         std::strcpy(record.name, "GATE");
         ASSERT_EQ(hctUpdateBlock(d.get(), &record), 1);
       },
       [](const HctBlockRecord* seen) {
         ASSERT_NE(seen, nullptr);
         EXPECT_STREQ(seen->name, "GATE");
       }},
      {"its inserts listed in place by a new INSERT",
       [](const BuiltDrawing& d, const HctHandle& door) { appendInsertOf(d, door); },
       [](const HctBlockRecord* seen) {
         ASSERT_NE(seen, nullptr);
         EXPECT_NE(seen->inserts, nullptr);
       }},
      {"deleted",
       [](const BuiltDrawing& d, const HctHandle& door) {
         // The list is fetched first because once the block is deleted its handle no longer leads
         // to it.
         HctList* entities = hctSearchBlockByHandle(d.get(), door);
         ASSERT_EQ(hctDeleteBlock(d.get(), door), 1);
         hctListFree(entities);  // the entity list is left to the caller
       },
       [](const HctBlockRecord* seen) {
         EXPECT_EQ(seen, nullptr);
         // The look-up was the last toolkit call before this check, so the error read here is the
         // one it left.
         EXPECT_EQ(hctGetLastError(), kHctErrHandleNotInBtree);
       }},
  };
  for (const TableWrite& c : writes) {
    SCOPED_TRACE(c.name);
    BuiltDrawing d;
    ASSERT_TRUE(d.ok());
    const HctHandle door = d.addBlock("DOOR");
    // Shared ownership keeps this copy alive and unchanged whatever happens to the table, which
    // the last two checks of the loop rely on.
    const std::shared_ptr<const HctBlockRecord> before = hctKeptBlockByHandle(d.get(), door);
    ASSERT_NE(before, nullptr);
    EXPECT_STREQ(before->name, "DOOR");
    EXPECT_EQ(before->inserts, nullptr);
    for (int lookUp = 0; lookUp < 2; ++lookUp) {  // made, then kept
      // Sets an error beforehand, so that the 0 below proves a successful look-up clears it, also
      // when the record was already kept.
      hctSetLastError(kHctErrGeneral);
      // Compares the pointers, not the contents: with no write in between, the same kept record
      // must be returned.
      ASSERT_EQ(hctKeptBlockByHandle(d.get(), door), before);
      EXPECT_EQ(hctGetLastError(), 0);
      HctBlockRecord next;
      // DOOR stands before the space blocks, so a cursor left behind it gives *Model_Space next.
      // In the second pass this also shows that a kept record still moves the cursor.
      ASSERT_EQ(hctNextBlock(d.get(), &next), 1);
      EXPECT_STREQ(next.name, "*Model_Space");
    }
    c.write(d, door);
    // The temporary shared pointer lives until this statement ends, so the raw pointer is valid
    // during the check but must not be stored by it.
    c.seen(hctKeptBlockByHandle(d.get(), door).get());
    EXPECT_STREQ(before->name, "DOOR");
    EXPECT_EQ(before->inserts, nullptr);
  }
}

// A handle that names no block yet finds the block once one is added under it.
TEST(BlockLookup, ABlockAddedUnderAHandleLookedUpBeforeIsFound) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  HctBlockRecord block;
  hctInitBlockRecord(&block);
  std::strcpy(block.name, "LATE");
  block.handle = d.newHandle();
  // The handle is taken but no record uses it yet. This miss must not be remembered, or the
  // look-up after the add would still return null.
  EXPECT_EQ(hctKeptBlockByHandle(d.get(), block.handle), nullptr);
  EXPECT_EQ(hctGetLastError(), kHctErrHandleNotInBtree);
  ASSERT_EQ(hctAddBlock(d.get(), &block), 1);
  const std::shared_ptr<const HctBlockRecord> found = hctKeptBlockByHandle(d.get(), block.handle);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->name, "LATE");
}

}  // namespace
