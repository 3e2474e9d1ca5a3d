// Test fixture: the renderer with the recording device and a small drawing built through the
// table, entity and object access layer (default records, the two space blocks), with
// helpers that add lines, viewports, a LAYOUT object and a draw-order table, and set up a
// model or paper view of it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/dictionary_entry.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/header.h"
#include "toolkit/core/list.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/detail/draw_order.h"
#include "toolkit/render/tests/render_fixture.h"

class LayoutTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    hctSetViewSourceProc(nullptr);  // views come from the drawing itself
    built = hctNewDrawing();
    ASSERT_NE(built, nullptr);
    built->versionIndex = 7;
    built->userValue = device.userValue();
    built->header = static_cast<HctHeader*>(hctSysMalloc(sizeof(HctHeader)));
    ASSERT_NE(built->header, nullptr);
    hctSetDefaultHeader(built->header);
    ASSERT_EQ(hctAddDefaultContinuous(built), 1);
    ASSERT_EQ(hctAddByBlockByLayer(built), 1);
    ASSERT_EQ(hctAddDefaultLayer(built), 1);
    ASSERT_EQ(hctAddDefaultVport(built), 1);
    ASSERT_EQ(hctAddDefaultAppId(built), 1);
    ASSERT_EQ(hctAddSpaceBlocks(built), 1);
    ASSERT_EQ(hctSetClassNumber(built, "LAYOUT", 500), 1);
    ASSERT_EQ(hctSetClassNumber(built, "SORTENTSTABLE", 501), 1);
  }

  void TearDown() override {
    hctEndView(built);
    hctFreeDrawing(built);
    built = nullptr;
    RenderTest::TearDown();
  }

  // Adds an entity of the type with its defaults; fill may change header and data first.
  template <typename Fill>
  HctHandle addEntity(HctList* list, uint16_t type, Fill fill) {
    HctEntityHeader header{};
    HctEntityData data{};
    hctInitNewEntity(built, type, &header, &data);
    EXPECT_EQ(hctNewHandle(built, &header.handle), 1);
    if (list == built->paperSpace) header.flags |= kHctEntFlagPaperSpace;
    fill(header, data);
    EXPECT_EQ(hctAppendEntity(built, list, &header, &data), 1);
    return header.handle;
  }

  HctHandle addLine(HctList* list, HctPoint3d a, HctPoint3d b, int16_t colour) {
    return addEntity(list, kHctEntLine, [&](HctEntityHeader& h, HctEntityData& d) {
      h.colour = colour;
      d.line.start = a;
      d.line.end = b;
    });
  }

  // A paper-space VIEWPORT: paper rectangle centre / size, the model view it shows, on or
  // off, with status flags added to the default ones.
  void addViewport(int16_t id, HctPoint3d center, double width, double height,
                   HctPoint2d viewCenter, double viewHeight, int16_t on = 1,
                   int32_t addedStatus = 0) {
    addEntity(built->paperSpace, kHctEntViewport, [&](HctEntityHeader&, HctEntityData& d) {
      d.viewport.number = id;
      d.viewport.on = on;
      d.viewport.statusFlags |= addedStatus;
      d.viewport.center = center;
      d.viewport.width = width;
      d.viewport.height = height;
      d.viewport.viewCenter = viewCenter;
      d.viewport.viewHeight = viewHeight;
      d.viewport.viewDirection = {0, 0, 1};
    });
  }

  // A block named name whose entities fill adds between its BLOCK and ENDBLK (base point
  // base).
  HctHandle addBlock(const char* name, HctPoint3d base, const std::function<void(HctList*)>& fill) {
    HctBlockRecord block{};
    hctInitBlockRecord(&block);
    std::strcpy(block.name, name);
    EXPECT_EQ(hctNewHandle(built, &block.handle), 1);
    EXPECT_EQ(hctAddBlock(built, &block), 1);
    HctList* list = hctSearchBlockByHandle(built, block.handle);
    EXPECT_NE(list, nullptr);
    addEntity(list, kHctEntBlock, [&](HctEntityHeader&, HctEntityData& d) {
      std::strcpy(d.block.name, name);
      d.block.basePoint = base;
    });
    fill(list);
    addEntity(list, kHctEntEndBlk, [](HctEntityHeader&, HctEntityData&) {});
    return block.handle;
  }

  void addInsert(HctList* list, const HctHandle& block, HctPoint3d at, double scale = 1.0,
                 double rotation = 0.0, int16_t colour = 256) {
    addEntity(list, kHctEntInsert, [&](HctEntityHeader& h, HctEntityData& d) {
      h.colour = colour;
      d.insert.block = block;
      d.insert.insertion = at;
      d.insert.xScale = d.insert.yScale = scale;
      d.insert.rotation = rotation;
    });
  }

  // Adds an object (its handle is given here) and returns the handle.
  HctHandle addObject(HctObjectRecord* record) {
    EXPECT_EQ(hctNewHandle(built, &record->handle), 1);
    EXPECT_EQ(hctAddObject(built, record), 1);
    return record->handle;
  }

  // A LAYOUT object for the paper-space block with the plot flags, paper units and style
  // sheet name.
  void addLayout(int16_t plotFlags, int16_t units, const char* styleSheet = "") {
    HctObjectRecord record{};
    hctInitNewObject(built, 500, &record);
    record.data.layout.plotSettings.plotLayoutFlags = plotFlags;
    record.data.layout.plotSettings.paperUnits = units;
    std::strncpy(record.data.layout.plotSettings.currentStyleSheet, styleSheet,
                 sizeof record.data.layout.plotSettings.currentStyleSheet - 1);
    record.data.layout.extentsMin = {0, 0, 0};
    record.data.layout.extentsMax = {10, 10, 0};
    const HctHandle layout = addObject(&record);
    setBlockField(built->paperSpaceBlock, [&](HctBlockRecord& b) { b.layout = layout; });
  }

  // A blob of the given bytes.
  static HctBlob* blobOf(const void* bytes, size_t size) {
    HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
    HctStream* out = hctStreamOpenWrite(blob);
    EXPECT_EQ(hctStreamWrite(out, bytes, size), 1);
    hctStreamClose(out);
    return blob;
  }

  // A draw-order table for the block: a SORTENTSTABLE of the pairs (sortCount may claim
  // more pairs than given) listed as entryName in the block's extension dictionary.
  void addSortTable(const HctHandle& block, const std::vector<HctSortEntry>& pairs,
                    int32_t sortCount = -1, const char* entryName = "ACAD_SORTENTS",
                    int16_t tableType = 501) {
    std::vector<HctHandle> entities, keys;
    for (const HctSortEntry& pair : pairs) {
      entities.push_back(pair.entity);
      keys.push_back(pair.sortKey);
    }
    HctObjectRecord table{};
    hctInitNewObject(built, tableType, &table);
    if (tableType == 501) {
      table.data.sortEntsTable.block = block;
      table.data.sortEntsTable.sortCount =
          sortCount >= 0 ? sortCount : static_cast<int32_t>(pairs.size());
      table.data.sortEntsTable.entityHandles = blobOf(entities.data(), entities.size() * 8);
      table.data.sortEntsTable.sortHandles = blobOf(keys.data(), keys.size() * 8);
    }
    const HctHandle tableHandle = addObject(&table);
    HctDictionaryEntry entry{};
    std::strncpy(entry.name, entryName, sizeof entry.name - 1);
    entry.handle = tableHandle;
    HctObjectRecord dictionary{};
    hctInitNewObject(built, kHctObjDictionary, &dictionary);
    dictionary.data.dictionary.entryCount = 1;
    dictionary.data.dictionary.entries = blobOf(&entry, sizeof entry);
    const HctHandle dictionaryHandle = addObject(&dictionary);
    setBlockField(block, [&](HctBlockRecord& b) { b.extensionDictionary = dictionaryHandle; });
  }

  template <typename Change>
  void setBlockField(const HctHandle& block, Change change) {
    HctBlockRecord record{};
    ASSERT_EQ(hctGetBlockByHandle(built, block, &record), 1);
    change(record);
    ASSERT_EQ(hctUpdateBlock(built, &record), 1);
  }

  // Sets up the model view of the drawing on rect, zoomed to EXTMIN..EXTMAX.
  void beginModel(HctPoint3d extMin, HctPoint3d extMax, HctRect rect = {0, 0, 1000, 1000}) {
    built->header->tilemode = 1;
    built->header->extmin = extMin;
    built->header->extmax = extMax;
    prepare(rect);
  }

  // Sets up the paper view of the paper-space layout on rect, zoomed to PEXTMIN..PEXTMAX.
  void beginPaper(HctPoint3d extMin, HctPoint3d extMax, HctRect rect = {0, 0, 1000, 1000}) {
    built->header->tilemode = 0;
    built->header->pextmin = extMin;
    built->header->pextmax = extMax;
    prepare(rect);
  }

  void prepare(HctRect rect) {
    HctDeviceExtents active{}, zoom{};
    ASSERT_EQ(hctBeginView(built, &active, &rect, nullptr, nullptr), 1);
    ASSERT_EQ(hctGetDeviceExtents(built, &zoom), 1);
    hctPrepareView(built, &zoom, &rect, nullptr);
    device.clear();
  }

  // The colours the device was given, in order.
  std::vector<int32_t> colours() const {
    std::vector<int32_t> values;
    for (const RecordedCall& call : device.callsNamed("color")) values.push_back(call.values[0]);
    return values;
  }

  HctDrawing* built = nullptr;
};
