// The tables' name indexes answer as a walk from the head of the table would: the first
// record of a name wins, ASCII letters only are folded, and adding, renaming and deleting
// records keeps the answers in step. Updates free the blobs they replace.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drawing_builder.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/list.h"
#include "toolkit/core/record_store.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"

namespace {

// The handle of the first layer named name (hctFieldNameEquals), walking the table.
HctHandle firstLayerByWalk(HctDrawing* drawing, const char* name) {
  HctLayerRecord layer;
  hctRewindLayers(drawing);
  while (hctNextLayer(drawing, &layer))
    if (hctFieldNameEquals(layer.name, sizeof layer.name, name)) return layer.handle;
  return kHctNullHandle;
}

HctHandle foundLayer(HctDrawing* drawing, const char* name) {
  HctHandle handle;
  hctFindLayerByName(drawing, name, &handle);
  return handle;
}

HctHandle foundBlock(HctDrawing* drawing, const char* name) {
  HctHandle handle;
  hctFindBlockByName(drawing, name, &handle);
  return handle;
}

void renameLayer(HctDrawing* drawing, const HctHandle& handle, const char* name) {
  HctLayerRecord layer;
  ASSERT_EQ(hctGetLayerByHandle(drawing, handle, &layer), 1);
  hctCopyText(layer.name, sizeof layer.name, name);
  ASSERT_EQ(hctUpdateLayer(drawing, &layer), 1);
}

// Names that differ in case, in code-page bytes (only ASCII letters fold) and in length.
const std::vector<std::string> kNames = {"Dup",      "DUP",       "dup",      "\xC4rger", "\xE4rger", "\xC4RGER",
                                         "\x81\x40x", "\x81\x40X", "\x82\x60x", "Du",      "Dupe",     ""};

TEST(TableNameIndex, AnswersAsTheWalkFromTheHeadAcrossAddsRenamesAndLookups) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  std::vector<HctHandle> handles;
  for (const std::string& name : kNames) handles.push_back(d.addLayer(name.c_str()));
  const auto agreeWithWalk = [&](const char* step) {
    for (const std::string& query : kNames)
      EXPECT_EQ(foundLayer(d.get(), query.c_str()), firstLayerByWalk(d.get(), query.c_str())) << step << " " << query;
    EXPECT_TRUE(hctHandleIsNull(foundLayer(d.get(), "missing"))) << step;
  };
  agreeWithWalk("added");
  EXPECT_EQ(foundLayer(d.get(), "dUP"), handles[0]);         // the first of three
  EXPECT_EQ(foundLayer(d.get(), "\xC4rGER"), handles[3]);    // ASCII folded, 0xC4 kept
  EXPECT_NE(foundLayer(d.get(), "\xE4RGER"), handles[3]);    // 0xC4 and 0xE4 differ
  EXPECT_EQ(foundLayer(d.get(), "\x81\x40x"), handles[6]);   // a trail byte folds like ASCII

  renameLayer(d.get(), handles[0], "Other");  // the next of the name takes over
  agreeWithWalk("first renamed");
  EXPECT_EQ(foundLayer(d.get(), "dup"), handles[1]);
  EXPECT_EQ(foundLayer(d.get(), "OTHER"), handles[0]);
  renameLayer(d.get(), handles[2], "other");  // a later record of a name does not win
  agreeWithWalk("later renamed");
  EXPECT_EQ(foundLayer(d.get(), "other"), handles[0]);
  renameLayer(d.get(), handles[0], "DUP");  // back before the others of its name
  agreeWithWalk("renamed back");
  EXPECT_EQ(foundLayer(d.get(), "dup"), handles[0]);
  renameLayer(d.get(), handles[1], "dUp");  // a case change keeps the entry
  agreeWithWalk("case changed");
}

TEST(TableNameIndex, InsertedAndDeletedRecordsMoveTheFirstOfTheirName) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const HctHandle model = foundBlock(d.get(), "*MODEL_SPACE");
  ASSERT_FALSE(hctHandleIsNull(model));
  // A block goes before the space blocks: a second block of their name comes first.
  const HctHandle early = d.addBlock("*model_space");
  EXPECT_EQ(foundBlock(d.get(), "*Model_Space"), early);
  HctList* earlyEntities = hctSearchBlockByHandle(d.get(), early);
  ASSERT_EQ(hctDeleteBlock(d.get(), early), 1);
  hctListFree(earlyEntities);  // a deleted block's entity list is the caller's
  EXPECT_EQ(foundBlock(d.get(), "*Model_Space"), model);

  // A second "ByLayer" linetype goes last: the first stays found until it is deleted.
  HctHandle byLayer;
  ASSERT_EQ(hctFindLinetypeByName(d.get(), "BYLAYER", &byLayer), 1);
  const HctHandle second = d.addLinetype("bylayer");
  HctHandle found;
  ASSERT_EQ(hctFindLinetypeByName(d.get(), "ByLayer", &found), 1);
  EXPECT_EQ(found, byLayer);
  ASSERT_EQ(hctDeleteLinetype(d.get(), byLayer), 1);
  ASSERT_EQ(hctFindLinetypeByName(d.get(), "ByLayer", &found), 1);
  EXPECT_EQ(found, second);
  ASSERT_EQ(hctDeleteLinetype(d.get(), second), 1);
  EXPECT_EQ(hctFindLinetypeByName(d.get(), "ByLayer", &found), 0);

  // Lookups by handle see added and deleted blocks.
  const HctHandle door = d.addBlock("DOOR");
  HctList* doorEntities = hctSearchBlockByHandle(d.get(), door);
  EXPECT_NE(doorEntities, nullptr);
  ASSERT_EQ(hctDeleteBlock(d.get(), door), 1);
  hctListFree(doorEntities);
  EXPECT_EQ(hctSearchBlockByHandle(d.get(), door), nullptr);
  EXPECT_EQ(hctGetLastError(), 73);
  EXPECT_EQ(hctDeleteBlock(d.get(), door), 0);
  EXPECT_EQ(hctGetLastError(), 93);
}

TEST(TableNameIndex, LookupsStillAnswerWhenTheIndexFindsNoMemory) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const HctHandle walls = d.addLayer("Walls");
  hctFreeBlockNameIndex(d.get());
  for (int successes = 0; successes < 3; ++successes) {
    hctSysFailAllocationAfter(successes);
    EXPECT_EQ(foundLayer(d.get(), "WALLS"), walls) << successes;
    EXPECT_FALSE(hctHandleIsNull(foundBlock(d.get(), "*paper_space"))) << successes;
    const HctHandle added = d.addLayer("Added");  // may fail for want of memory
    hctSysFailAllocationAfter(-1);
    EXPECT_EQ(foundLayer(d.get(), "added"), added) << successes;
    EXPECT_EQ(foundLayer(d.get(), "walls"), walls) << successes;
    if (!hctHandleIsNull(added)) renameLayer(d.get(), added, "Renamed");
  }
}

// An update owns the blobs of the record it stores: blobs it replaces are freed (the leak
// check of the test run sees any left), blobs it keeps stay usable.
TEST(TableNameIndex, UpdatesFreeTheBlobsTheyReplace) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const HctHandle walls = d.addLayer("Walls");
  HctLayerRecord layer;
  ASSERT_EQ(hctGetLayerByHandle(d.get(), walls, &layer), 1);
  layer.xdata = hctBlobNew(64);
  layer.reactors = hctBlobNew(64);
  ASSERT_EQ(hctUpdateLayer(d.get(), &layer), 1);
  HctBlob* kept = layer.xdata;
  layer.reactors = hctBlobNew(64);  // replaces the stored reactors
  ASSERT_EQ(hctUpdateLayer(d.get(), &layer), 1);
  ASSERT_EQ(hctGetLayerByHandle(d.get(), walls, &layer), 1);
  EXPECT_EQ(layer.xdata, kept);  // kept, and freed once with the drawing

  HctBlockRecord block;
  ASSERT_EQ(hctGetBlockByHandle(d.get(), foundBlock(d.get(), "*MODEL_SPACE"), &block), 1);
  block.preview = hctBlobNew(64);
  block.inserts = hctBlobNew(64);
  ASSERT_EQ(hctUpdateBlock(d.get(), &block), 1);
  block.preview = hctBlobNew(64);
  block.inserts = nullptr;
  ASSERT_EQ(hctUpdateBlock(d.get(), &block), 1);
}

}  // namespace
