/*
 * Builds small drawings in memory and checks how hctLoadPlotStyleNames ties the handles in a
 * drawing's plot style name dictionary to the styles of a table read from disk. The fixture reads
 * a fresh table for each test, build() fills the drawing with dictionaries, and handleOf() reads
 * back what the load stored in a style. The load joins entries and styles by name, so it has to
 * come after both are in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/core/classes.h"
#include "toolkit/core/detail/dictionary.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/plot_style.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "tests/support/test_paths.h"

namespace {

const std::string kNamedTable = std::string(testDataDir()) + "/named.stb";

// What the named-object dictionary's "ACAD_PLOTSTYLENAME" entry points at.
enum class Target { DictionaryWithDefault, PlainDictionary, Nothing };

// Adds a dictionary object of the type with the given entries; its handle.
HctHandle addDictionary(BuiltDrawing& drawing, int16_t type, HctHandle handle,
                        const std::vector<std::pair<std::string, HctHandle>>& entries) {
  HctDictionaryData data{};
  for (const auto& [name, entryHandle] : entries)
    EXPECT_EQ(hctDictionaryAdd(drawing.get(), nullptr, &data, name.c_str(), entryHandle), 1);
  // Declared without an initializer, so hctInitNewObject has to fill it before the handle and the
  // entries are set.
  HctObjectRecord record;
  hctInitNewObject(drawing.get(), type, &record);
  record.handle = handle;
  if (type == kHctObjDictionary) {
    record.data.dictionary = data;
  } else {
    // This layout takes just the entries and their count; its other fields stay as
    // hctInitNewObject left them.
    record.data.dictionaryWithDefault.entries = data.entries;
    record.data.dictionaryWithDefault.entryCount = data.entryCount;
  }
  EXPECT_EQ(hctAddObject(drawing.get(), &record), 1);
  return handle;
}

class PlotStyleNames : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(hctReadPlotStyleTable(kNamedTable.c_str(), &table_), 1); }
  // Googletest calls this even when the read in SetUp failed; the table is then null, which the
  // free function accepts.
  void TearDown() override { hctFreePlotStyleTable(table_); }

  // The named-object dictionary listing "ACAD_PLOTSTYLENAME", and what it names; then a
  // second dictionary listing another name table, which must not be used.
  static void build(BuiltDrawing& drawing, Target target) {
    ASSERT_TRUE(drawing.ok());
    // A dictionary with default has its class number as object type, so the class needs a number
    // before such an object is added.
    if (hctClassDictionaryWithDefault(drawing.get()) == 0)
      hctSetClassNumber(drawing.get(), "ACDBDICTIONARYWDFLT", 500);
    // Taken before the object exists so that the entry below can name it; with Target::Nothing no
    // object gets this handle.
    const HctHandle namesHandle = drawing.newHandle();
    addDictionary(drawing, kHctObjDictionary, drawing.newHandle(),
                  {{"ACAD_GROUP", drawing.newHandle()}, {"ACAD_PLOTSTYLENAME", namesHandle}});
    // named.stb holds the styles Normal, Grey and Thick, so "thick" and "Unknown" match none. A
    // match blind to case would let 0x102 replace 0x101 in Thick.
    const std::vector<std::pair<std::string, HctHandle>> names = {
        {"Normal", hctHandleFromU32(0x100)}, {"Thick", hctHandleFromU32(0x101)}, {"thick", hctHandleFromU32(0x102)},
        {"Unknown", hctHandleFromU32(0x103)}};
    if (target == Target::DictionaryWithDefault)
      addDictionary(drawing, static_cast<int16_t>(hctClassDictionaryWithDefault(drawing.get())), namesHandle, names);
    else if (target == Target::PlainDictionary)
      addDictionary(drawing, kHctObjDictionary, namesHandle, names);
    const HctHandle laterNames = drawing.newHandle();
    addDictionary(drawing, kHctObjDictionary, drawing.newHandle(), {{"ACAD_PLOTSTYLENAME", laterNames}});
    addDictionary(drawing, static_cast<int16_t>(hctClassDictionaryWithDefault(drawing.get())), laterNames,
                  {{"Grey", hctHandleFromU32(0x200)}});
  }

  // Gives ~0 for a style that is not found, so a failed lookup can't pass for a style without a
  // handle, which gives 0.
  uint64_t handleOf(const char* name) {
    HctPlotStyle* style = nullptr;
    EXPECT_EQ(hctFindPlotStyleByName(name, table_, &style), 1) << name;
    return style != nullptr ? hctHandleToU64(style->plotStyleNameHandle) : ~0ull;
  }

  HctPlotStyleTable* table_ = nullptr;
};

TEST_F(PlotStyleNames, TiesStylesToTheFirstNameTable) {
  BuiltDrawing drawing;
  build(drawing, Target::DictionaryWithDefault);
  EXPECT_EQ(hctLoadPlotStyleNames(drawing.get(), table_), 1);
  EXPECT_EQ(handleOf("Normal"), 0x100u);
  EXPECT_EQ(handleOf("Thick"), 0x101u);  // matched exactly: "thick" is another name
  EXPECT_EQ(handleOf("Grey"), 0u);       // listed only by the second name table
  HctPlotStyle* style = nullptr;
  EXPECT_EQ(hctFindPlotStyleByHandle(hctHandleFromU32(0x101), table_, &style), 1);
  EXPECT_STREQ(style->name, "Thick");
}

TEST_F(PlotStyleNames, NeedsADictionaryWithDefault) {
  for (Target target : {Target::PlainDictionary, Target::Nothing}) {
    BuiltDrawing drawing;
    build(drawing, target);
    // Having no usable name table is no error: the load returns 1 and the handles stay 0.
    EXPECT_EQ(hctLoadPlotStyleNames(drawing.get(), table_), 1);
    for (const char* name : {"Normal", "Thick", "Grey"}) EXPECT_EQ(handleOf(name), 0u) << name;
  }
  EXPECT_EQ(hctLoadPlotStyleNames(nullptr, table_), 1);
  BuiltDrawing drawing;
  EXPECT_EQ(hctLoadPlotStyleNames(drawing.get(), nullptr), 1);
}

}  // namespace
