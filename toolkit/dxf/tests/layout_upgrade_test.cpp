// Default objects and the R2000 layout objects of drawings older than R2000: what opening
// with and without upgrade gives, how R13 and R14 files are completed, and that memory
// shortages in those steps leave either every object or none of them.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/dictionary_entry.h"
#include "toolkit/core/dictionary_iterator.h"
#include "toolkit/core/drawing.h"
#include "toolkit/dump/dump.h"
#include "toolkit/core/header.h"
#include "toolkit/core/list.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/object_records.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/tests/dictionary_entries.h"
#include "toolkit/dxf/tests/both_readers.h"
#include "tests/support/test_paths.h"

namespace {

using namespace dictionary_test;

const std::string kDrawingsFolder = testDrawingsDir();
const std::string kFixturesFolder = testDataDir();

// Names in the order the dictionary lists them; the tests compare whole vectors, so order counts
// as well as content.
const std::vector<std::string> kDefaultNames = {"ACAD_GROUP", "ACAD_MLINESTYLE"};
// Begins with the default names and adds four. sweepAllocationFailures tells a fully upgraded
// drawing from a default one by this list's size, six against two.
const std::vector<std::string> kUpgradedNames = {"ACAD_GROUP",        "ACAD_MLINESTYLE",    "ACAD_LAYOUT",
                                                 "ACAD_PLOTSETTINGS", "ACAD_PLOTSTYLENAME", "ACAD_WIPEOUT_VARS"};

struct DrawingDeleter {
  void operator()(HctDrawing* d) const { hctFreeDrawing(d); }
};
using DrawingPtr = std::unique_ptr<HctDrawing, DrawingDeleter>;

// A failed open gives an empty pointer, so callers test the result before use. The drawing is
// freed when the pointer goes out of scope, and handles taken from it mean nothing after that.
DrawingPtr open(const std::string& path, int16_t upgrade) {
  return DrawingPtr(hctOpenDrawing(path.c_str(), 1, upgrade));
}

int countOfType(HctDrawing* d, uint16_t type) {
  int count = 0;
  for (const HctHandle& h : objectHandles(d)) count += object(d, h)->type == type ? 1 : 0;
  return count;
}

// Null stands both for a block without a layout and for a block that cannot be found.
HctHandle blockLayout(HctDrawing* d, const HctHandle& block) {
  HctBlockRecord record{};
  return hctGetBlockByHandle(d, block, &record) ? record.layout : kHctNullHandle;
}

// One entry per layer in table order, null handles included, so that callers can check every layer
// for having the style or for having none.
std::vector<HctHandle> layerPlotStyles(HctDrawing* d) {
  std::vector<HctHandle> styles;
  HctLayerRecord layer;
  hctRewindLayers(d);
  while (hctNextLayer(d, &layer)) styles.push_back(layer.plotStyle);
  return styles;
}

// The offsets of a multiline style's elements.
std::vector<double> mlineOffsets(const HctMlineStyleData& style) {
  std::vector<double> offsets;
  HctStream* stream = hctStreamOpenRead(style.lines);
  int16_t colour = 0, linetype = 0;
  int32_t unused = 0;
  double offset = 0;
  // Each element is read as two shorts, a long and a real, in that order. The count is tested
  // before any read, and the first read that fails ends the loop, so data that is too short yields
  // fewer offsets and fails the caller's comparison.
  for (int i = 0; i < style.lineCount && hctStreamReadShort(stream, &colour) && hctStreamReadShort(stream, &linetype) &&
                  hctStreamReadLong(stream, &unused) && hctStreamReadReal(stream, &offset);
       ++i) {
    // Colour 256 means BYLAYER in DXF. The colour and linetype are checked here for every element,
    // so callers compare offsets only.
    EXPECT_EQ(colour, 256);
    EXPECT_EQ(linetype, 0x7FFF);
    offsets.push_back(offset);
  }
  hctStreamFree(stream);
  return offsets;
}

// The default objects of a drawing without any of its own.
void expectDefaultObjects(HctDrawing* d, const Entries& named) {
  // The named-object dictionary has to come first among the objects. The R2000 test relies on this
  // place when it takes the first object as that dictionary.
  EXPECT_EQ(objectHandles(d).front(), d->namedObjectDictionary);
  EXPECT_EQ(entry(named, "ACAD_GROUP"), d->groupDictionary);
  EXPECT_EQ(entry(named, "ACAD_MLINESTYLE"), d->mlineStyleDictionary);
  EXPECT_TRUE(entriesOf(d, d->groupDictionary).empty());
  EXPECT_EQ(object(d, d->groupDictionary)->type, kHctObjDictionary);
  const Entries styles = entriesOf(d, d->mlineStyleDictionary);
  // Must hold before styles[0] is read below.
  ASSERT_EQ(namesOf(styles), std::vector<std::string>{"Standard"});
  auto style = object(d, styles[0].second);
  ASSERT_TRUE(style);
  ASSERT_EQ(style->type, kHctObjMlineStyle);
  EXPECT_STREQ(style->data.mlineStyle.name, "Standard");
  EXPECT_EQ(style->owner, d->mlineStyleDictionary);
  EXPECT_EQ(mlineOffsets(style->data.mlineStyle), (std::vector<double>{0.5, -0.5}));
  // The style is linked from three sides: the dictionary entry leads to it, its owner is that
  // dictionary, and the header names it as current.
  EXPECT_EQ(d->header->cmlstyle, style->handle);
}

// One LAYOUT object: its name, block and the header values of its space.
void expectLayout(HctDrawing* d, const HctHandle& handle, const char* name, const HctHandle& block,
                  const HctPoint2d& limMin, const HctPoint2d& limMax) {
  auto layout = object(d, handle);
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->type, hctClassLayout(d));
  const HctLayoutData& l = layout->data.layout;
  EXPECT_STREQ(l.name, name);
  EXPECT_EQ(l.paperSpaceBlock, block);
  EXPECT_EQ(l.limitsMin.x, limMin.x);
  EXPECT_EQ(l.limitsMax.y, limMax.y);
  EXPECT_EQ(l.plotSettings.paperUnits, 1);  // millimetres, as the renderer assumes without a layout
  EXPECT_EQ(l.plotSettings.scaleFactor, 1.0);
  EXPECT_EQ(layout->owner, d->layoutDictionary);
  EXPECT_EQ(blockLayout(d, block), handle);
}

// Everything the layout step adds to a drawing older than R13.
void expectLayoutObjects(HctDrawing* d, const Entries& named) {
  EXPECT_EQ(entry(named, "ACAD_LAYOUT"), d->layoutDictionary);
  EXPECT_EQ(entry(named, "ACAD_PLOTSETTINGS"), d->plotSettingsDictionary);
  EXPECT_EQ(entry(named, "ACAD_PLOTSTYLENAME"), d->plotStyleNameDictionary);
  const Entries layouts = entriesOf(d, d->layoutDictionary);
  ASSERT_EQ(namesOf(layouts), (std::vector<std::string>{"Model", "Layout1"}));
  const HctHeader& h = *d->header;
  // Model takes the model-space limits from the header and Layout1 the paper-space ones, so
  // swapped spaces show up here when the two sets of limits differ.
  expectLayout(d, layouts[0].second, "Model", d->modelSpaceBlock, h.limmin, h.limmax);
  expectLayout(d, layouts[1].second, "Layout1", d->paperSpaceBlock, h.plimmin, h.plimmax);
  EXPECT_TRUE(entriesOf(d, d->plotSettingsDictionary).empty());

  const Entries styles = entriesOf(d, d->plotStyleNameDictionary);
  ASSERT_EQ(namesOf(styles), std::vector<std::string>{"Normal"});
  const HctHandle normal = styles[0].second;
  auto dictionary = object(d, d->plotStyleNameDictionary);
  ASSERT_EQ(dictionary->type, static_cast<int16_t>(hctClassDictionaryWithDefault(d)));
  // The default entry must be the same object as the "Normal" entry, not a second placeholder.
  EXPECT_EQ(dictionary->data.dictionaryWithDefault.defaultEntry, normal);
  EXPECT_EQ(object(d, normal)->type, static_cast<int16_t>(hctClassPlaceholder(d)));
  HctHandle found{};
  // Looks the name up through the library as well, which must lead to the same handle as the walk
  // through the dictionary.
  ASSERT_EQ(hctFindPlotStyleName(d, "Normal", &found), 1);
  EXPECT_EQ(found, normal);
  // The step changes layers too: each one present has to refer to "Normal".
  for (const HctHandle& style : layerPlotStyles(d)) EXPECT_EQ(style, normal);

  // Unlike the other entries of the named-object dictionary, this one leads straight to an object
  // and not to a dictionary.
  auto wipeout = object(d, entry(named, "ACAD_WIPEOUT_VARS"));
  ASSERT_TRUE(wipeout);
  EXPECT_EQ(wipeout->type, static_cast<int16_t>(hctClassWipeoutVariables(d)));
  EXPECT_EQ(wipeout->data.wipeoutVariables.displayFrame, 1);
}

class LayoutUpgradeTest : public BothReadersTest {};

// WithoutUpgradeOlderDrawingsGetOnlyTheDefaultObjects picks entries 0 and 3, an ASCII DXF and a
// DWG, so keep those places when adding files.
const std::vector<std::string> kOlderDrawings = {
    kDrawingsFolder + "/dxf/sample_AC1009_ascii.dxf", kDrawingsFolder + "/dxf/sample_AC1009_binary.dxf",
    kFixturesFolder + "/r12_handles.dxf",             kDrawingsFolder + "/dwg/r11-entities-2d.dwg",
    kDrawingsFolder + "/dwg/r10-entities.dwg",        kDrawingsFolder + "/dwg/r9-entities.dwg",
    kDrawingsFolder + "/dwg/r2.6-entities.dwg",
};

TEST_F(LayoutUpgradeTest, OlderDrawingsGetTheDefaultAndLayoutObjects) {
  for (const std::string& path : kOlderDrawings) {
    SCOPED_TRACE(path);
    DrawingPtr d = open(path, 1);
    ASSERT_TRUE(d) << hctGetLastError();
    const Entries named = entriesOf(d.get(), d->namedObjectDictionary);
    ASSERT_EQ(namesOf(named), kUpgradedNames);
    expectDefaultObjects(d.get(), named);
    expectLayoutObjects(d.get(), named);
    // NOD, group, multiline-style dictionary and style; layout dictionary and two layouts;
    // plot settings; plot-style dictionary and placeholder; wipeout variables.
    const std::vector<HctHandle> handles = objectHandles(d.get());
    EXPECT_EQ(handles.size(), 11u);
    // The header's seed is the next handle to give out. An object at or above it could later share
    // its handle with a new one, so the seed must have moved past everything that was added.
    for (const HctHandle& h : handles) EXPECT_LT(h, d->header->handseed);
  }
}

// The counterpart of the test above: the default objects are made whether or not upgrading is
// asked for, while the layout objects, the blocks' links to them and the layers' plot styles come
// only with it.
TEST_F(LayoutUpgradeTest, WithoutUpgradeOlderDrawingsGetOnlyTheDefaultObjects) {
  for (const std::string& path : {kOlderDrawings[0], kOlderDrawings[3]}) {
    SCOPED_TRACE(path);
    DrawingPtr d = open(path, 0);
    ASSERT_TRUE(d) << hctGetLastError();
    const Entries named = entriesOf(d.get(), d->namedObjectDictionary);
    ASSERT_EQ(namesOf(named), kDefaultNames);
    expectDefaultObjects(d.get(), named);
    // The named-object dictionary, the group dictionary, the multiline-style dictionary and its
    // "Standard" style.
    EXPECT_EQ(objectHandles(d.get()).size(), 4u);
    EXPECT_EQ(countOfType(d.get(), static_cast<int16_t>(hctClassLayout(d.get()))), 0);
    EXPECT_TRUE(hctHandleIsNull(d->layoutDictionary));
    EXPECT_TRUE(hctHandleIsNull(blockLayout(d.get(), d->modelSpaceBlock)));
    for (const HctHandle& style : layerPlotStyles(d.get())) EXPECT_TRUE(hctHandleIsNull(style));
  }
}

// These R13 and R14 files already list every R2000 entry: upgrading keeps their objects
// and entries as they are, and only the long layout names are applied.
TEST_F(LayoutUpgradeTest, R13AndR14DrawingsKeepTheEntriesTheyHave) {
  struct Case {
    const char* file;
    std::vector<std::string> storedLayouts;
    std::vector<std::string> longLayouts;
  };
  const Case cases[] = {
      {"r13-example.dwg", {"LAYOUT1", "LAYOUT2", "MODEL"}, {"Layout1", "Layout2", "Model"}},
      {"r14-sample.dwg",
       {"LAYOUT1", "LAYOUT2", "MODEL", "MYLAYOUT"},
       {"Layout1", "Layout2", "Model", "MyLayout"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    DrawingPtr plain = open(kDrawingsFolder + "/dwg/" + c.file, 0);
    DrawingPtr upgraded = open(kDrawingsFolder + "/dwg/" + c.file, 1);
    ASSERT_TRUE(plain && upgraded);
    const Entries before = entriesOf(plain.get(), plain->namedObjectDictionary);
    const Entries after = entriesOf(upgraded.get(), upgraded->namedObjectDictionary);
    // Entries pair a name with a handle, so this covers both the names and the objects they lead
    // to.
    EXPECT_EQ(after, before);
    EXPECT_EQ(objectHandles(upgraded.get()), objectHandles(plain.get()));
    EXPECT_EQ(namesOf(entriesOf(plain.get(), entry(before, "ACAD_LAYOUT"))), c.storedLayouts);
    const Entries layouts = entriesOf(upgraded.get(), entry(after, "ACAD_LAYOUT"));
    // Only the spelling changes, for example "MYLAYOUT" to "MyLayout"; the number of entries and
    // their order stay the same.
    EXPECT_EQ(namesOf(layouts), c.longLayouts);
    // The existing dictionaries must also be recorded in the drawing, although none was created.
    EXPECT_EQ(upgraded->layoutDictionary, entry(after, "ACAD_LAYOUT"));
    EXPECT_EQ(upgraded->plotStyleNameDictionary, entry(after, "ACAD_PLOTSTYLENAME"));
  }
}

TEST_F(LayoutUpgradeTest, R2000DxfKeepsItsPlotStyleNameDictionaryAndGetsNothingNew) {
  for (const char* file : {"/r2000.dxf", "/r2000_bin.dxf"}) {
    SCOPED_TRACE(file);
    DrawingPtr plain = open(kFixturesFolder + file, 0);
    DrawingPtr upgraded = open(kFixturesFolder + file, 1);
    ASSERT_TRUE(plain && upgraded);
    // Reaches the named-object dictionary as the first object of the drawing.
    const Entries named = entriesOf(upgraded.get(), objectHandles(upgraded.get()).front());
    ASSERT_FALSE(hctHandleIsNull(entry(named, "ACAD_PLOTSTYLENAME")));
    EXPECT_EQ(upgraded->plotStyleNameDictionary, entry(named, "ACAD_PLOTSTYLENAME"));
    // Same handles with and without upgrade: a drawing that is already R2000 gains no object.
    EXPECT_EQ(objectHandles(upgraded.get()), objectHandles(plain.get()));
  }
}

// Opens path with every allocation from the n-th on refused, n = 0, 1, ... until an open
// leaves no allocation refused. Every drawing returned holds either all the layout objects
// or none, nothing half-linked; a failed open reports its step's code.
void sweepAllocationFailures(const std::string& path, bool* sawStep16Failure, bool* sawDrawingWithoutLayouts) {
  for (int32_t n = 0; n < 200000; ++n) {
    hctSysFailAllocationAfter(n);
    DrawingPtr d = open(path, 1);
    // Lifted before the checks, which load objects and free the drawing at the end of each round.
    hctSysFailAllocationAfter(-1);
    if (!d) {
      ASSERT_NE(hctGetLastError(), 0) << n;
      // Remembers that at least one open was given up with code 133; other codes are accepted but
      // not recorded.
      if (hctGetLastError() == 133) *sawStep16Failure = true;
      continue;
    }
    const Entries named = entriesOf(d.get(), d->namedObjectDictionary);
    const int layoutObjects = countOfType(d.get(), static_cast<int16_t>(hctClassLayout(d.get())));
    const size_t objects = objectHandles(d.get()).size();
    if (named.size() == kUpgradedNames.size()) {
      EXPECT_EQ(layoutObjects, 2) << n;
      EXPECT_EQ(objects, 11u) << n;
      return;  // the whole open succeeded: the sweep is done
    }
    // Any entry count other than the full one must mean exactly the default names. A list with,
    // say, three or four entries would be a step stopped halfway, and it ends the sweep.
    ASSERT_EQ(namesOf(named), kDefaultNames) << n;
    EXPECT_EQ(objects, 4u) << n;
    EXPECT_EQ(layoutObjects, 0) << n;
    EXPECT_TRUE(hctHandleIsNull(d->layoutDictionary)) << n;
    EXPECT_TRUE(hctHandleIsNull(d->plotStyleNameDictionary)) << n;
    // The dictionaries could be gone while a block or layer still pointed at a removed layout or
    // plot style, so those links are checked one by one.
    EXPECT_TRUE(hctHandleIsNull(blockLayout(d.get(), d->modelSpaceBlock))) << n;
    EXPECT_TRUE(hctHandleIsNull(blockLayout(d.get(), d->paperSpaceBlock))) << n;
    for (const HctHandle& style : layerPlotStyles(d.get())) EXPECT_TRUE(hctHandleIsNull(style)) << n;
    *sawDrawingWithoutLayouts = true;
  }
  // Reached only when no n within the bound gave a fully upgraded drawing, so a sweep that ends
  // without success is not taken for a pass.
  ADD_FAILURE() << "the open never succeeded";
}

// Runs the sweep on one DXF and one DWG file. Both flags must come back true; otherwise the limit
// never fell inside the steps in question and the all-or-none checks would have proved nothing.
TEST_F(LayoutUpgradeTest, MemoryShortageLeavesAllTheObjectsOrNone) {
  for (const std::string& path : {kFixturesFolder + "/r12_plain.dxf", kDrawingsFolder + "/dwg/r2.6-entities.dwg"}) {
    SCOPED_TRACE(path);
    bool sawStep16Failure = false;
    bool sawDrawingWithoutLayouts = false;
    sweepAllocationFailures(path, &sawStep16Failure, &sawDrawingWithoutLayouts);
    EXPECT_TRUE(sawStep16Failure);
    EXPECT_TRUE(sawDrawingWithoutLayouts);
  }
}

TEST_F(LayoutUpgradeTest, TheDumpShowsTheNewObjects) {
  DrawingPtr d = open(kDrawingsFolder + "/dwg/r11-entities-2d.dwg", 1);
  ASSERT_TRUE(d);
  std::ostringstream out;
  ASSERT_EQ(hctDumpDrawing(d.get(), out), 1);
  const std::string dump = out.str();
  // Looks for object headings and for quoted names, so the dump has to show the contents of the
  // new objects as well as their types.
  for (const char* text : {"OBJECT LAYOUT", "\"Layout1\"", "OBJECT ACDBDICTIONARYWDFLT", "OBJECT ACDBPLACEHOLDER",
                           "OBJECT WIPEOUTVARIABLES", "OBJECT MLINESTYLE", "\"ACAD_PLOTSTYLENAME\""})
    EXPECT_NE(dump.find(text), std::string::npos) << text;
}

}  // namespace
