// The default objects and the layout step on drawings built through the access layer:
// given handles, a refused object that takes everything out again, a named-object
// dictionary that already lists part of the R2000 entries, and the entry rewriting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/context.h"
#include "toolkit/core/detail/default_objects.h"
#include "toolkit/core/detail/dictionary.h"
#include "toolkit/core/detail/dictionary_rewrite.h"
#include "toolkit/core/header.h"
#include "toolkit/core/init_search.h"
#include "toolkit/core/detail/layout_upgrade.h"
#include "toolkit/core/tests/dictionary_entries.h"
#include "toolkit/core/tests/drawing_builder.h"

namespace {

using namespace dictionary_test;

class DefaultObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int16_t error = 0;
    ASSERT_EQ(hctInitFromSearch(&error, nullptr), 1) << error;
    ASSERT_TRUE(drawing_.ok());
    ASSERT_EQ(hctCreateHeader(drawing_.get()), 1);
  }
  void TearDown() override { hctTerm(); }

  // Adds a dictionary with the entries; its handle.
  HctHandle addDictionary(const Entries& entries) {
    HctObjectRecord record;
    hctInitNewObject(drawing_.get(), kHctObjDictionary, &record);
    record.handle = drawing_.newHandle();
    for (const auto& [name, handle] : entries)
      EXPECT_EQ(hctDictionaryAdd(drawing_.get(), &record, &record.data.dictionary, name.c_str(), handle), 1);
    EXPECT_EQ(hctAddObject(drawing_.get(), &record), 1);
    return record.handle;
  }

  BuiltDrawing drawing_;
};

HctHandle handleOf(uint32_t value) { return hctHandleFromU32(value); }

TEST_F(DefaultObjectsTest, GivenHandlesAreUsedAndTheDictionaryGoesFirst) {
  HctDrawing* d = drawing_.get();
  const HctHandle earlier = addDictionary({});
  const HctDefaultObjectHandles given{handleOf(0x100), handleOf(0x101), handleOf(0x102), handleOf(0x103)};
  ASSERT_EQ(hctAddDefaultObjects(d, &given, nullptr), 1);
  EXPECT_EQ(objectHandles(d), (std::vector<HctHandle>{given.namedObjects, earlier, given.groups, given.mlineStyles,
                                                       given.standardStyle}));
  const Entries named = entriesOf(d, d->namedObjectDictionary);
  EXPECT_EQ(named, (Entries{{"ACAD_GROUP", given.groups}, {"ACAD_MLINESTYLE", given.mlineStyles}}));
  EXPECT_EQ(entriesOf(d, given.mlineStyles), (Entries{{"Standard", given.standardStyle}}));
  EXPECT_EQ(d->header->cmlstyle, given.standardStyle);
  EXPECT_EQ(hctNamedObjectDictionaryOf(d), given.namedObjects);
}

TEST_F(DefaultObjectsTest, ARefusedObjectTakesEverythingOutWith133) {
  HctDrawing* d = drawing_.get();
  const HctHandle earlier = addDictionary({});
  const HctHandle style = d->header->cmlstyle;
  const HctHandle next = d->nextHandle;
  // The style's handle is taken already: the last add is refused.
  const HctDefaultObjectHandles given{handleOf(0x100), handleOf(0x101), handleOf(0x102), earlier};
  EXPECT_EQ(hctAddDefaultObjects(d, &given, nullptr), 0);
  EXPECT_EQ(hctGetLastError(), 133);
  EXPECT_EQ(objectHandles(d), std::vector<HctHandle>{earlier});
  for (const HctHandle& h : {given.namedObjects, given.groups, given.mlineStyles})
    EXPECT_EQ(hctLocateHandle(&d->handleMap, h), nullptr);
  EXPECT_TRUE(hctHandleIsNull(d->namedObjectDictionary));
  EXPECT_TRUE(hctHandleIsNull(d->mlineStyleDictionary));
  EXPECT_EQ(d->header->cmlstyle, style);
  EXPECT_EQ(d->nextHandle, next);
}

// An R14 drawing whose named-object dictionary lists a layout dictionary but none of the
// other R2000 entries: only those are made, appended in their order; the layouts it has
// are left alone.
TEST_F(DefaultObjectsTest, OnlyTheMissingEntriesAreAdded) {
  HctDrawing* d = drawing_.get();
  d->versionIndex = 6;
  const HctHandle groups = addDictionary({});
  const HctHandle layouts = addDictionary({});
  const HctHandle named = addDictionary({{"ACAD_GROUP", groups}, {"ACAD_LAYOUT", layouts}});
  d->namedObjectDictionary = named;
  ASSERT_EQ(hctUpgradeLayoutObjects(d), 1);
  const Entries entries = entriesOf(d, named);
  EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"ACAD_GROUP", "ACAD_LAYOUT", "ACAD_PLOTSETTINGS",
                                                        "ACAD_PLOTSTYLENAME", "ACAD_WIPEOUT_VARS"}));
  EXPECT_EQ(entry(entries, "ACAD_LAYOUT"), layouts);
  EXPECT_EQ(d->layoutDictionary, layouts);
  EXPECT_TRUE(entriesOf(d, layouts).empty());
  HctBlockRecord block{};
  ASSERT_EQ(hctGetBlockByHandle(d, d->paperSpaceBlock, &block), 1);
  EXPECT_TRUE(hctHandleIsNull(block.layout));
  // Named objects, two dictionaries, plot settings, plot-style names with Normal, wipeout.
  EXPECT_EQ(objectHandles(d).size(), 3u + 4u);
  const HctHandle normal = entriesOf(d, entry(entries, "ACAD_PLOTSTYLENAME")).at(0).second;
  HctLayerRecord layer;
  hctRewindLayers(d);
  while (hctNextLayer(d, &layer)) EXPECT_EQ(layer.plotStyle, normal);
  // A second run finds everything in place.
  ASSERT_EQ(hctUpgradeLayoutObjects(d), 1);
  EXPECT_EQ(entriesOf(d, named), entries);
  EXPECT_EQ(objectHandles(d).size(), 7u);
}

// An R14 file a newer program saved keeps LAYOUT objects, but its block records name none:
// the step links each listed layout's block to it, as R2000 block records do, and leaves a
// block already linked alone.
TEST_F(DefaultObjectsTest, AnOlderFilesListedLayoutsAreLinkedToTheirBlocks) {
  HctDrawing* d = drawing_.get();
  d->versionIndex = 6;
  auto addLayout = [&](const HctHandle& block) {
    HctObjectRecord record;
    hctInitNewObject(d, static_cast<int16_t>(hctClassLayout(d)), &record);
    record.handle = drawing_.newHandle();
    record.data.layout.paperSpaceBlock = block;
    EXPECT_EQ(hctAddObject(d, &record), 1);
    return record.handle;
  };
  const HctHandle paper = addLayout(d->paperSpaceBlock);
  const HctHandle model = addLayout(d->modelSpaceBlock);
  const HctHandle modelLinked = drawing_.newHandle();
  HctBlockRecord block{};
  ASSERT_EQ(hctGetBlockByHandle(d, d->modelSpaceBlock, &block), 1);
  block.layout = modelLinked;
  ASSERT_EQ(hctUpdateBlock(d, &block), 1);
  const HctHandle layouts = addDictionary({{"Layout1", paper}, {"Model", model}});
  d->namedObjectDictionary = addDictionary({{"ACAD_LAYOUT", layouts}});
  ASSERT_EQ(hctUpgradeLayoutObjects(d), 1);
  ASSERT_EQ(hctGetBlockByHandle(d, d->paperSpaceBlock, &block), 1);
  EXPECT_EQ(block.layout, paper);
  ASSERT_EQ(hctGetBlockByHandle(d, d->modelSpaceBlock, &block), 1);
  EXPECT_EQ(block.layout, modelLinked);
}

TEST(DictionaryRewrite, RenamesAppendsAndStopsAtTheStoredEntries) {
  HctDictionaryData dictionary{};
  HctObjectRecord owner{};
  ASSERT_EQ(hctDictionaryAdd(nullptr, &owner, &dictionary, "MODEL", hctHandleFromU32(0x22)), 1);
  ASSERT_EQ(hctDictionaryAdd(nullptr, &owner, &dictionary, "LAYOUT1", hctHandleFromU32(0x51)), 1);
  dictionary.entryCount = 5;  // claims more than the blob holds
  const std::string longName(600, 'x');
  const HctEntryRename renames[] = {{"LAYOUT1", "Layout1"}, {"MODEL", longName.c_str()}, {"LAYOUT1", "Other"}};
  HctDictionaryEntry appended{};
  std::strcpy(appended.name, "Extra");
  appended.handle = hctHandleFromU32(0x99);
  int32_t count = 0;
  HctBlob* blob = hctRewriteDictionaryEntries(&dictionary, renames, 3, &appended, 1, &count);
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(count, 3);
  HctDictionaryData rewritten{count, blob, 0, 0};
  HctHandle found{};
  EXPECT_EQ(hctDictionaryFind(nullptr, &rewritten, "Layout1", &found), 1);
  EXPECT_EQ(found, hctHandleFromU32(0x51));
  EXPECT_EQ(hctDictionaryFind(nullptr, &rewritten, longName.substr(0, 511).c_str(), &found), 1);
  EXPECT_EQ(found, hctHandleFromU32(0x22));
  EXPECT_EQ(hctDictionaryFind(nullptr, &rewritten, "Extra", &found), 1);
  EXPECT_EQ(hctDictionaryFind(nullptr, &dictionary, "LAYOUT1", nullptr), 1);  // the old blob is untouched
  hctBlobFree(blob);
  hctBlobFree(dictionary.entries);
}

}  // namespace
