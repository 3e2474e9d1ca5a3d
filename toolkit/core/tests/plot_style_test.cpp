/*
 * Checks the reading of plot style tables from files and from memory, the lookups on the result,
 * and the error codes for damaged input. Two tables come from the data folder; the others are
 * texts that pack() compresses behind a 60-byte header and readPacked() sends through a temporary
 * file. A successful read gives a linked list of styles, a colour map pointing into that list and
 * an array of custom line weights, which the tests compare field by field. The caller owns the
 * table and frees it, mostly through TableHolder.
 */
#include "toolkit/core/plot_style.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/tests/temp_folder.h"
#include "tests/support/test_paths.h"

namespace {

const std::string kDataDir = testDataDir();

// Owns a table read in a test.
struct TableHolder {
  HctPlotStyleTable* table = nullptr;
  // Runs also when an ASSERT leaves the test early; a table still null after a failed read is
  // accepted by the free function.
  ~TableHolder() { hctFreePlotStyleTable(table); }
};

// Copies the linked list into a vector so that tests can index it. The pointers still belong to
// the table and die with it.
std::vector<HctPlotStyle*> stylesOf(const HctPlotStyleTable* table) {
  std::vector<HctPlotStyle*> styles;
  for (HctPlotStyle* s = table->firstStyle; s != nullptr; s = s->next) styles.push_back(s);
  return styles;
}

// A table file as the writers lay it out: text header, Adler-32, inflated size,
// compressed size, zlib stream. The size fields can be overridden.
struct PackedFile {
  std::string text;
  // The override test is >= 0, so 0 is a real override and can be used to declare an empty text.
  int64_t textSize = -1;        // -1: the real size
  int64_t compressedSize = -1;  // -1: the real size
  // Cut after the size fields are written, so the header still declares the uncut length unless
  // compressedSize is overridden too.
  size_t dropTail = 0;          // bytes cut from the end of the file
};

// Writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Lays out 48 bytes of text header, three 4-byte numbers and then the zlib stream, which therefore
// starts at byte 60. Several tests below rely on that offset.
std::vector<uint8_t> pack(const PackedFile& packed) {
  // compressBound gives the worst-case size. compress() then replaces length with the size really
  // used, and the resize drops the spare bytes.
  uLongf length = compressBound(packed.text.size());
  std::vector<uint8_t> compressed(length);
  compress(compressed.data(), &length, reinterpret_cast<const Bytef*>(packed.text.data()), packed.text.size());
  compressed.resize(length);
  const std::string header = "PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec";
  std::vector<uint8_t> out(header.begin(), header.end());
  // The checksum covers the compressed bytes, not the text; 1 is the start value zlib defines for
  // Adler-32.
  put32(out, static_cast<uint32_t>(adler32(1, compressed.data(), compressed.size())));
  put32(out, static_cast<uint32_t>(packed.textSize >= 0 ? packed.textSize : packed.text.size()));
  put32(out, static_cast<uint32_t>(packed.compressedSize >= 0 ? packed.compressedSize : compressed.size()));
  out.insert(out.end(), compressed.begin(), compressed.end());
  // The min keeps the unsigned subtraction from wrapping round when more bytes are to be dropped
  // than the file has.
  out.resize(out.size() - std::min(packed.dropTail, out.size()));
  return out;
}

// Reads a packed text through a file, as the layout driver does.
int16_t readPacked(const PackedFile& packed, TableHolder* holder) {
  TempFolder folder;
  std::string path = folder.write("table.ctb", pack(packed));
  return hctReadPlotStyleTable(path.c_str(), &holder->table);
}

// Text values open with a quote that is never closed: the line end finishes them. The second style
// leaves out its line weight, and the line weight table has the indexes 27 and -1 just outside its
// range of 0 to 26.
const char* const kTwoStyles =
    "description=\"Two styles\n"
    "aci_table_available=TRUE\n"
    "scale_factor=1.0\n"
    "apply_factor=FALSE\n"
    "custom_lineweight_display_units=TRUE\n"
    "plot_style{\n"
    " 0{\n"
    "  name=\"First\n"
    "  localized_name=\"Erste\n"
    "  color=16777215\n"
    "  lineweight=7\n"
    " }\n"
    " 1{\n"
    "  name=\"Second\n"
    "  localized_name=\"Zweite\n"
    "  color=-1040187137\n"
    " }\n"
    "}\n"
    "custom_lineweight_table{\n"
    " 3=0.35\n"
    " 27=9.0\n"
    " -1=8.0\n"
    " 26=2.11\n"
    "}\n";

// ---------------------------------------------------------------------------------------
// Tables written by ezdxf's acadctb add-on (tests/data/make_plot_styles.py).

TEST(PlotStyleTable, ReadsAColourDependentTable) {
  TableHolder holder;
  ASSERT_EQ(hctReadPlotStyleTable((kDataDir + "/colours.ctb").c_str(), &holder.table), 1);
  EXPECT_EQ(hctGetLastError(), 0);
  const HctPlotStyleTable& t = *holder.table;
  EXPECT_STREQ(t.description, "Mireval colour table");
  EXPECT_EQ(t.scaleFactor, 2.5);
  EXPECT_EQ(t.applyFactor, 1);
  EXPECT_EQ(t.aciTableAvailable, 1);
  EXPECT_EQ(t.customLineWeightDisplayUnits, 0);
  ASSERT_EQ(t.styleCount, 255);
  std::vector<HctPlotStyle*> styles = stylesOf(&t);
  // Stops the test here if the list is short, because the loop below indexes it up to 254. The
  // stored styleCount and the length of the list are checked separately, as they could disagree.
  ASSERT_EQ(styles.size(), 255u);

  struct Expected {
    int index;
    const char* name;
    int32_t color;
    int16_t lineWeight;
    int16_t screen;
  };
  // Indexes count from 0, so Color_1 is entry 0. Written in hex, the red value is 0xC2FF0000 and
  // the blue one 0xC20000FF: red lies in the third byte from the bottom and blue in the lowest.
  const Expected expected[] = {
      {0, "Color_1", -1023475712, 5, 50},   // red
      {1, "Color_2", -1, 0, 100},           // untouched: the object's colour
      {4, "Color_5", -1040187137, 12, 75},  // blue
      {254, "Color_255", -1, 0, 100},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const HctPlotStyle& s = *styles[e.index];
    EXPECT_STREQ(s.name, e.name);
    EXPECT_STREQ(s.localizedName, e.name);
    EXPECT_STREQ(s.description, "");
    EXPECT_EQ(s.color, e.color);
    EXPECT_EQ(s.lineWeight, e.lineWeight);
    EXPECT_EQ(s.screen, e.screen);
    EXPECT_EQ(s.colorPolicy, 1);
    EXPECT_EQ(s.linePatternSize, 0.5);
    EXPECT_EQ(s.linetype, 31);
    EXPECT_EQ(s.adaptiveLinetype, 1);
    EXPECT_EQ(s.fillStyle, 73);
    EXPECT_EQ(s.endStyle, 4);
    EXPECT_EQ(s.joinStyle, 5);
    // Colour index e.index + 1 plots with this style (mapped through the aci table).
    ASSERT_EQ(t.colorMapBuilt, 1);
    EXPECT_EQ(t.colorMap[e.index], styles[e.index]);
  }
  EXPECT_DOUBLE_EQ(t.customLineWeights[0], 0.0);
  EXPECT_DOUBLE_EQ(t.customLineWeights[1], 0.05);
  EXPECT_DOUBLE_EQ(t.customLineWeights[25], 2.0);
  EXPECT_DOUBLE_EQ(t.customLineWeights[26], 3.0);
}

TEST(PlotStyleTable, ReadsANamedTable) {
  TableHolder holder;
  ASSERT_EQ(hctReadPlotStyleTable((kDataDir + "/named.stb").c_str(), &holder.table), 1);
  const HctPlotStyleTable& t = *holder.table;
  EXPECT_STREQ(t.description, "Mireval named table");
  EXPECT_EQ(t.scaleFactor, 0.5);
  EXPECT_EQ(t.aciTableAvailable, 0);
  // A named table has no colours to map, so the map stays unbuilt; compare the colour table, where
  // it is 1.
  EXPECT_EQ(t.colorMapBuilt, 0);
  std::vector<HctPlotStyle*> styles = stylesOf(&t);
  ASSERT_EQ(styles.size(), 3u);
  EXPECT_EQ(t.styleCount, 3);

  struct Expected {
    const char* name;
    const char* description;
    int32_t color;
    int16_t lineWeight;
    int16_t screen;
    int16_t colorPolicy;
  };
  // In file order, which the linked list has to keep: the loop compares entry i with the i-th
  // style.
  const Expected expected[] = {
      {"Normal", "", -1, 0, 100, 1},
      {"Grey", "half tone", -1, 0, 30, 5},
      {"Thick", "", -1023409921, 10, 80, 5},
  };
  for (size_t i = 0; i < 3; ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(e.name);
    EXPECT_STREQ(styles[i]->name, e.name);
    EXPECT_STREQ(styles[i]->description, e.description);
    EXPECT_EQ(styles[i]->color, e.color);
    EXPECT_EQ(styles[i]->lineWeight, e.lineWeight);
    EXPECT_EQ(styles[i]->screen, e.screen);
    EXPECT_EQ(styles[i]->colorPolicy, e.colorPolicy);
  }
  EXPECT_DOUBLE_EQ(t.customLineWeights[26], 2.11);
}

TEST(PlotStyleTable, FindsStylesByNameLocalizedNameAndHandle) {
  TableHolder holder;
  ASSERT_EQ(readPacked({kTwoStyles}, &holder), 1);
  std::vector<HctPlotStyle*> styles = stylesOf(holder.table);
  ASSERT_EQ(styles.size(), 2u);
  HctPlotStyle* found = nullptr;
  EXPECT_EQ(hctFindPlotStyleByName("Second", holder.table, &found), 1);
  EXPECT_EQ(found, styles[1]);
  EXPECT_EQ(hctFindPlotStyleByLocalizedName("Erste", holder.table, &found), 1);
  EXPECT_EQ(found, styles[0]);
  // Four ways to miss: wrong case, a localized name given as a name, an empty name and a null
  // pointer. Each must report error 2.
  for (const char* missing : {"second", "Zweite", "", static_cast<const char*>(nullptr)}) {
    // Cleared on each round, since the earlier lookups left a style here and the check is that a
    // miss writes none.
    found = nullptr;
    EXPECT_EQ(hctFindPlotStyleByName(missing, holder.table, &found), 0);
    EXPECT_EQ(hctGetLastError(), 2);
    EXPECT_EQ(found, nullptr);
  }
  EXPECT_EQ(hctFindPlotStyleByLocalizedName("Second", holder.table, &found), 0);

  // Nothing in the table text supplies handles, so the test sets one by hand; in use
  // hctLoadPlotStyleNames does this.
  styles[1]->plotStyleNameHandle = hctHandleFromU32(0x2A);
  EXPECT_EQ(hctFindPlotStyleByHandle(hctHandleFromU32(0x2A), holder.table, &found), 1);
  EXPECT_EQ(found, styles[1]);
  found = nullptr;
  // Unlike an unknown handle, the null handle returns 1 without giving a style. A caller can't
  // take 1 as proof of a style and has to set its pointer to null first.
  EXPECT_EQ(hctFindPlotStyleByHandle(kHctNullHandle, holder.table, &found), 1);
  EXPECT_EQ(found, nullptr);  // the null handle leaves the style alone
  EXPECT_EQ(hctFindPlotStyleByHandle(hctHandleFromU32(0x2B), holder.table, &found), 0);
  EXPECT_EQ(hctGetLastError(), 2);
}

// ---------------------------------------------------------------------------------------
// Texts built here for the cases the writers do not produce.

TEST(PlotStyleTable, ReadsEdgeCasesOfTheText) {
  TableHolder holder;
  ASSERT_EQ(readPacked({kTwoStyles}, &holder), 1);
  const HctPlotStyleTable& t = *holder.table;
  std::vector<HctPlotStyle*> styles = stylesOf(&t);
  ASSERT_EQ(styles.size(), 2u);
  EXPECT_STREQ(t.description, "Two styles");  // the opening quote is dropped
  EXPECT_EQ(t.customLineWeightDisplayUnits, 1);  // "TRUE"
  EXPECT_EQ(styles[0]->color, -1);               // 16777215: the object's colour
  EXPECT_EQ(styles[1]->color, -1040187137);
  // aci_table_available without an aci table: colours take the styles in order.
  ASSERT_EQ(t.colorMapBuilt, 1);
  EXPECT_EQ(t.colorMap[0], styles[0]);
  EXPECT_EQ(t.colorMap[1], styles[1]);
  // With two styles only the first two colours are mapped; the rest up to index 254 are null.
  EXPECT_EQ(t.colorMap[2], nullptr);
  EXPECT_EQ(t.colorMap[254], nullptr);
  // Custom line weights: indexes 27 and -1 ignored.
  EXPECT_DOUBLE_EQ(t.customLineWeights[3], 0.35);
  EXPECT_DOUBLE_EQ(t.customLineWeights[26], 2.11);
  EXPECT_DOUBLE_EQ(t.customLineWeights[0], 0.0);
}

TEST(PlotStyleTable, ColourMapFollowsTheAciTableByName) {
  // The aci table stands before the styles it names, so its names can be resolved only once the
  // styles are read. Entry 0 names B, entry 1 a style that doesn't exist, entry 2 names A, and 300
  // lies outside the map. The second style has no name and is dropped, which makes B styles[1]
  // although the text numbers it 2.
  const std::string text =
      "description=\nscale_factor=1,5\naci_table_available=TRUE\n"
      "aci_table{\n 0=\"B\n 1=\"Missing\n 2=\"A\n 300=\"A\n}\n"
      "plot_style{\n 0{\n  name=\"A\n }\n 1{\n  description=\"no name: dropped\n }\n"
      " 2{\n  name=\"B\n  screen=99999\n  lineweight=-99999\n }\n}\n";
  TableHolder holder;
  ASSERT_EQ(readPacked({text}, &holder), 1);
  const HctPlotStyleTable& t = *holder.table;
  // Reading "1,5" ends at the comma and gives 1.0, not 1.5.
  EXPECT_EQ(t.scaleFactor, 1.0);  // a decimal comma is not a decimal point
  std::vector<HctPlotStyle*> styles = stylesOf(&t);
  ASSERT_EQ(styles.size(), 2u);
  EXPECT_STREQ(styles[1]->name, "B");
  EXPECT_EQ(styles[1]->screen, 32767);       // 16-bit fields saturate
  EXPECT_EQ(styles[1]->lineWeight, -32768);
  ASSERT_EQ(t.colorMapBuilt, 1);
  EXPECT_EQ(t.colorMap[0], styles[1]);
  // A name without a style leaves its colour null; the styles are not handed out in order when an
  // aci table is present.
  EXPECT_EQ(t.colorMap[1], nullptr);
  EXPECT_EQ(t.colorMap[2], styles[0]);
  EXPECT_EQ(t.colorMap[3], nullptr);
}

TEST(PlotStyleTable, KeepsLongTextsBoundedAndStopsAtTheTextEnd) {
  // Far longer than the 511 characters a text field keeps next to its terminating NUL.
  const std::string longName(2000, 'n');
  struct Case {
    const char* what;
    std::string text;
    size_t styles;
  };
  // A text that ends too early is no error: a style that already has its name is kept without its
  // closing brace, while one cut off after its header is not. The NUL is appended as a char,
  // because inside a plain literal it would end the string.
  const Case cases[] = {
      {"long texts", "description=\"" + std::string(700, 'd') + "\nplot_style{\n 0{\n  name=\"" + longName +
                         "\n  localized_name=" + longName + "\n }\n}\n", 1},
      {"CR LF lines and no NUL", "description=\"x\r\nplot_style{\r\n 0{\r\n  name=\"A\r\n }\r\n}\r\n", 1},
      {"ends inside a style", "plot_style{\n 0{\n  name=\"A\n  screen=5", 1},
      {"ends after a header", "plot_style{\n 0{", 0},
      {"ends inside the properties", "description=\"x", 0},
      {"no properties", "plot_style{\n}\n", 0},
      {"text after the NUL", std::string("description=\"x\n") + '\0' + "plot_style{\n 0{\n  name=\"A\n }\n}\n", 0},
      {"only blank lines", "\n\n\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableHolder holder;
    ASSERT_EQ(readPacked({c.text}, &holder), 1);
    EXPECT_EQ(stylesOf(holder.table).size(), c.styles);
    EXPECT_LT(std::strlen(holder.table->description), 512u);
    for (HctPlotStyle* s : stylesOf(holder.table)) {
      EXPECT_LT(std::strlen(s->name), 512u);
      EXPECT_LT(std::strlen(s->localizedName), 512u);
    }
  }
  // The first two cases are read again by position to check the exact texts, so they have to stay
  // first in the array.
  TableHolder holder;
  ASSERT_EQ(readPacked({cases[0].text}, &holder), 1);
  // 700 characters of d are cut to 511, and the name of 2000 likewise.
  EXPECT_EQ(std::string(holder.table->description), std::string(511, 'd'));
  EXPECT_EQ(std::string(holder.table->firstStyle->name), std::string(511, 'n'));
  TableHolder crlf;
  ASSERT_EQ(readPacked({cases[1].text}, &crlf), 1);
  EXPECT_STREQ(crlf.table->description, "x");
  EXPECT_STREQ(crlf.table->firstStyle->name, "A");
}

// ---------------------------------------------------------------------------------------
// Damaged files

TEST(PlotStyleTable, DamagedFilesGiveTheirErrorCodes) {
  const std::string text = kTwoStyles;
  // The size of the zlib stream alone: the packed file less its 60 bytes of header.
  const size_t realCompressed = pack({text}).size() - 60;
  struct Case {
    const char* what;
    PackedFile packed;
    int32_t error;
  };
  // Code 4 stands for an impossible size or a file too short for its header: dropping all but 55
  // bytes leaves fewer than 60. Code 30 means that fewer compressed bytes follow than declared.
  // Code 2 means that the sizes agree with the file but inflating fails, as when 10 bytes are cut
  // and the declared size is lowered by 10 as well.
  const Case cases[] = {
      {"inflated size 0", {text, 0}, 4},
      {"compressed size 0", {text, -1, 0}, 4},
      {"inflated size beyond any table", {text, 0x7FFFFFFF}, 4},
      {"file shorter than its header", {text, -1, -1, pack({text}).size() - 55}, 4},
      {"compressed text cut short", {text, -1, -1, 10}, 30},
      {"compressed size past the end", {text, -1, static_cast<int64_t>(realCompressed) + 1}, 30},
      {"stream cut but sizes agree", {text, -1, static_cast<int64_t>(realCompressed) - 10, 10}, 2},
      {"inflated size too small", {text, static_cast<int64_t>(text.size()) - 1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableHolder holder;
    // A made-up non-null address shows whether a failed read resets the output. Were it left in
    // place, the holder's destructor would pass it to the free function.
    holder.table = reinterpret_cast<HctPlotStyleTable*>(0x1);  // must be replaced by null
    HctPlotStyleTable* before = holder.table;
    EXPECT_EQ(readPacked(c.packed, &holder), 0);
    EXPECT_EQ(hctGetLastError(), c.error);
    EXPECT_NE(holder.table, before);
    EXPECT_EQ(holder.table, nullptr);
  }
  // A declared size larger than the text is only an upper bound.
  TableHolder roomy;
  // Inflating may give fewer bytes than declared, whereas one byte too few in the case above is an
  // error.
  EXPECT_EQ(readPacked({text, static_cast<int64_t>(text.size()) + 1000}, &roomy), 1);
  EXPECT_EQ(roomy.table->styleCount, 2);
}

TEST(PlotStyleTable, BadCompressedDataAndMissingFilesFail) {
  TempFolder folder;
  std::vector<uint8_t> garbage = pack({kTwoStyles});
  // Overwrites only the stream and keeps the first 60 bytes, so the size checks pass and the
  // failure comes from inflating, with code 2.
  for (size_t i = 60; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37);
  std::string path = folder.write("garbage.ctb", garbage);
  HctPlotStyleTable* table = nullptr;
  EXPECT_EQ(hctReadPlotStyleTable(path.c_str(), &table), 0);
  EXPECT_EQ(hctGetLastError(), 2);
  EXPECT_EQ(table, nullptr);

  // A folder is refused by the open, as a missing file is.
  for (const std::string& missing : {folder.path() + "/none.ctb", folder.path()}) {
    EXPECT_EQ(hctReadPlotStyleTable(missing.c_str(), &table), 0);
    EXPECT_EQ(hctGetLastError(), 3) << missing;
  }
  // A null path is reported like a missing file; a null output pointer is refused even though the
  // file exists.
  EXPECT_EQ(hctReadPlotStyleTable(nullptr, &table), 0);
  EXPECT_EQ(hctGetLastError(), 3);
  EXPECT_EQ(hctReadPlotStyleTable(path.c_str(), nullptr), 0);
  EXPECT_EQ(hctFreePlotStyleTable(nullptr), 1);
}

TEST(PlotStyleTable, ParsesFromMemoryLikeFromAFile) {
  std::vector<uint8_t> bytes = pack({kTwoStyles});
  HctPlotStyleTable* table = nullptr;
  ASSERT_EQ(hctParsePlotStyleTable(bytes.data(), bytes.size(), &table), 1);
  EXPECT_EQ(table->styleCount, 2);
  hctFreePlotStyleTable(table);
  // One byte less than the 60-byte header gives 4; below, a whole header with the last stream byte
  // missing gives 30.
  EXPECT_EQ(hctParsePlotStyleTable(bytes.data(), 59, &table), 0);
  EXPECT_EQ(hctGetLastError(), 4);
  EXPECT_EQ(hctParsePlotStyleTable(bytes.data(), bytes.size() - 1, &table), 0);
  EXPECT_EQ(hctGetLastError(), 30);
}

// Lets 0, then 1, then 2 allocations succeed before the rest fail, until a parse gets through.
// Each round thus fails at the next allocation, and each failure has to give error 136 and a null
// table.
TEST(PlotStyleTable, MemoryShortageFailsCleanlyAtEveryAllocation) {
  std::vector<uint8_t> bytes = pack({kTwoStyles});
  bool succeeded = false;
  // The limit of 20 ends the loop if the parse never succeeds; the check after the loop then fails
  // the test.
  for (int32_t successes = 0; successes < 20 && !succeeded; ++successes) {
    SCOPED_TRACE(successes);
    hctSysFailAllocationAfter(successes);
    HctPlotStyleTable* table = nullptr;
    int16_t result = hctParsePlotStyleTable(bytes.data(), bytes.size(), &table);
    // Switched off straight after the parse, so that the checks below and later tests can allocate
    // again.
    hctSysFailAllocationAfter(-1);
    if (result == 1) {
      succeeded = true;
      EXPECT_EQ(table->styleCount, 2);
    } else {
      EXPECT_EQ(hctGetLastError(), 136);
      EXPECT_EQ(table, nullptr);
    }
    hctFreePlotStyleTable(table);  // leaks show up under the address sanitizer
  }
  EXPECT_TRUE(succeeded);
}

}  // namespace
