/*
 * Loads DXF drawings, some built as text in memory and some read from a samples directory, through
 * hctDxfReadFile and checks what the load leaves behind. Results are read from the drawing's
 * header, from the load state that hctDxfStateFor or hctDxfState gives, and from the lists of
 * skipped sections and tables. Places found in the text are byte offsets, so the tests check them
 * by comparing the source text at that offset. The state is shared by successive loads, so a test
 * that compares two loads must copy what it needs from the first before starting the second. The
 * last part runs the same text with and without a judge of stored solids and demands identical
 * results.
 */
#include "toolkit/dxf/detail/opening_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "both_readers.h"
#include "dxf_fixture.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/header.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/stream.h"
#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/detail/group_index.h"
#include "toolkit/dxf/skipped_entities.h"
#include "toolkit/dxf/tests/dxf_drawings.h"

namespace {


// Wraps the given lines, alternately group codes and values, in a HEADER section and closes the
// file. An odd number of lines would shift every code and value after them, including the closing
// ENDSEC and EOF.
std::string headerSection(std::initializer_list<const char*> lines) {
  std::string text = dxfText({"0", "SECTION", "2", "HEADER"});
  text += dxfText(lines);
  return text + dxfText({"0", "ENDSEC", "0", "EOF"});
}

// One text covers many conversions, so a variable that is read wrongly can also disturb those
// after it. The last variable, $CECOLOR, is followed at once by a group 0 that ends the section;
// the ENDSEC added by headerSection then stands outside any section, and the load must still
// return 1.
TEST(DxfOpeningPass, HeaderVariablesTakeTheirKinds) {
  DxfDrawing d = DxfDrawing::fromText(headerSection({
      "9", "$ACADVER", "1", "AC1014",       // version index 6
      "9", "$ANGBASE", "50", "90",          // degrees to radians
      "9", "$SNAPANG", "50", "45",
      "9", "$EXTMIN", "10", "1", "20", "2", "30", "3",
      "9", "$LIMMAX", "10", "12", "9", "$LTSCALE", "40", "2.5",  // y missing: kept
      "9", "$DWGCODEPAGE", "3", "ANSI_1251",
      "9", "$TDCREATE", "40", "2451545.5",
      "9", "$HANDSEED", "5", "2A",
      "9", "$CLAYER", "8", "Walls",
      "9", "$CELTYPE", "6", "BYLAYER",
      "9", "$MENU", "1", "a-menu-name-that-is-much-longer-than-sixty-characters-and-keeps-going-on",
      "9", "$DIMUNIT", "70", "7",           // the older name of DIMLUNIT
      "9", "$DIMTAD", "70", "257",          // a byte keeps its low 8 bits
      "9", "$UNKNOWNVAR", "70", "1",
      "9", "$CECOLOR", "0", "ENDSEC"}));    // a variable without its value
  ASSERT_TRUE(d.ok());
  ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << hctGetLastError();
  const HctHeader& h = *d.get()->header;
  EXPECT_STREQ(h.acadver, "AC1014");
  EXPECT_EQ(d.get()->versionIndex, 6);
  EXPECT_DOUBLE_EQ(h.angbase, std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(h.snapang, std::numbers::pi / 4);
  EXPECT_DOUBLE_EQ(h.extmin.z, 3.0);
  EXPECT_DOUBLE_EQ(h.limmax.x, 12.0);
  // Only group 10 of $LIMMAX is given before the next group 9, so y must still hold the built-in
  // default and not zero or the y of another point.
  EXPECT_DOUBLE_EQ(h.limmax.y, hctBuiltInDefaultHeader().limmax.y);
  EXPECT_DOUBLE_EQ(h.ltscale, 2.5);
  // The expected number is looked up by name instead of written out. The lookup uses lower case
  // while the drawing holds ANSI_1251, so the check also relies on names matching whatever their
  // case.
  int16_t cp1251 = 0;
  ASSERT_EQ(hctCodePageFromName("ansi_1251", &cp1251), 1);
  EXPECT_EQ(h.dwgcodepage, cp1251);
  EXPECT_EQ(h.tdcreate.day, 2451545);
  // The fraction of the date is the part of the day: 0.5 of 86,400,000 milliseconds is 43,200,000.
  EXPECT_EQ(h.tdcreate.milliseconds, 43200000);
  EXPECT_EQ(hctHandleToU64(h.handseed), 0x2Au);
  // $HANDSEED sets two things, the header field and the drawing's own next handle, and the two
  // must agree after the load.
  EXPECT_EQ(hctHandleToU64(d.get()->nextHandle), 0x2Au);
  // The text is longer than the field, so it is cut to fill the field with one byte left for the
  // terminator.
  EXPECT_EQ(std::strlen(h.menu), sizeof h.menu - 1);
  EXPECT_EQ(h.dimlunit, 5);  // R14: DIMUNIT 7 is DIMLUNIT 5 with DIMFRAC 2
  EXPECT_EQ(h.dimfrac, 2);
  EXPECT_EQ(h.dimtad, 1);
  const HctDxfState* state = hctDxfStateFor(d.get());
  ASSERT_NE(state, nullptr);
  EXPECT_STREQ(state->headerNames[kHctDxfClayer], "Walls");
  // The text has no $TEXTSTYLE, so this is the name a load starts with, unlike Walls above, which
  // comes from the drawing.
  EXPECT_STREQ(state->headerNames[kHctDxfTextstyle], "Standard");
  // BYLAYER in $CELTYPE is no ordinary linetype name: it ends up as a marker value in the state.
  EXPECT_EQ(state->currentLinetypeMarker, kHctDxfByLayerMarker);
}

TEST(DxfOpeningPass, VersionTextsMapToIndexes) {
  struct Case {
    const char* acadver;
    int16_t index;
    const char* stored;
    uint8_t noHandles;
  };
  // Texts that can be read but are later than AC1015 are all held at index 7 and keep their own
  // text, as AC1032 does. AC2.10 is stored under another text, AC1002. Malformed, short or empty
  // texts fall back to index 4 and AC1009 with noHandles set, which a genuine AC1009 does not set.
  const Case cases[] = {
      {"AC2.10", 0, "AC1002", 0}, {"AC1009", 4, "AC1009", 0}, {"AC1015", 7, "AC1015", 0},
      {"AC1500", 7, "AC1500", 0}, {"AC1018", 7, "AC1018", 0}, {"AC1032", 7, "AC1032", 0},
      {"AC10x8", 4, "AC1009", 1}, {"AC1", 4, "AC1009", 1}, {"", 4, "AC1009", 1},
  };
  for (const Case& c : cases) {
    DxfDrawing d = DxfDrawing::fromText(headerSection({"9", "$ACADVER", "1", c.acadver}));
    ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << c.acadver;
    EXPECT_EQ(d.get()->versionIndex, c.index) << c.acadver;
    EXPECT_STREQ(d.get()->header->acadver, c.stored);
    EXPECT_EQ(d.get()->noHandles, c.noHandles) << c.acadver;
  }
}

// The leading comment group and the CLASSES section shift everything behind them, so the offsets
// are right only if they count from the very start of the text. Each offset points at the group
// code line, the "0", and not at the name after it.
TEST(DxfOpeningPass, RecordsWhereTablesBlocksEntitiesAndObjectsBegin) {
  const std::string text = dxfText({
      "999", "comment first",
      "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC",
      "0", "SECTION", "2", "CLASSES", "0", "CLASS", "1", "X", "0", "ENDSEC",
      "0", "SECTION", "2", "TABLES",
      "0", "TABLE", "2", "LAYER", "5", "2", "70", "2",
      "0", "LAYER", "2", "A", "0", "LAYER", "2", "B", "0", "ENDTAB",
      "0", "TABLE", "2", "MYSTERY", "0", "LAYER", "0", "ENDTAB",
      "0", "TABLE", "2", "LTYPE", "5", "5", "0", "ENDTAB",
      "0", "ENDSEC",
      "0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B1", "0", "ENDBLK",
      "0", "BLOCK", "2", "B2", "0", "ENDBLK", "0", "ENDSEC",
      "0", "SECTION", "2", "ENTITIES", "0", "VIEWPORT", "0", "LINE", "0", "VIEWPORT", "0", "ENDSEC",
      "0", "SECTION", "2", "OBJECTS", "0", "DICTIONARY", "0", "MLINESTYLE", "0", "MLINESTYLE", "0", "ENDSEC",
      "0", "EOF"});
  DxfDrawing d = DxfDrawing::fromText(text);
  ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << hctGetLastError();
  const HctDxfState* s = hctDxfStateFor(d.get());
  ASSERT_NE(s, nullptr);
  // The LAYER record inside the table MYSTERY must not be added here: only the two records of the
  // LAYER table itself count.
  EXPECT_EQ(s->tables[kHctDxfLayerTable].count, 2);
  EXPECT_EQ(text.compare(s->tables[kHctDxfLayerTable].firstRecord, 11, "0\nLAYER\n2\nA"), 0);
  // A table that is present but holds no records has count 0, yet its handle, 5, is still kept, as
  // checked below.
  EXPECT_EQ(s->tables[kHctDxfLtypeTable].count, 0);
  // The table of no known name is passed over and noted with its one record.
  ASSERT_EQ(hctDxfSkippedTables().size(), 1u);
  EXPECT_EQ(hctDxfSkippedTables()[0].name, "MYSTERY");
  EXPECT_EQ(hctDxfSkippedTables()[0].records, 1u);
  // The whole value is compared, not single bits, so a bit set by mistake, for instance for the
  // table of no known name, fails the test.
  EXPECT_EQ(s->tablePresent, kHctDxfHeaderPresent | 0x0004);
  EXPECT_EQ(hctHandleToU64(d.get()->tableControls[kHctDxfLayerTable]), 2u);
  EXPECT_EQ(hctHandleToU64(d.get()->tableControls[kHctDxfLtypeTable]), 5u);
  EXPECT_EQ(text.compare(s->classesStart, 7, "0\nCLASS"), 0);
  EXPECT_EQ(s->blockCount, 2);
  // Block positions are stored as 4-byte integers one after another, so two blocks take 8 bytes
  // and the second position starts at byte 4.
  EXPECT_EQ(hctBlobSize(d.get()->dxfBlockPositions), 8);
  HctStream* blocks = hctStreamOpenRead(d.get()->dxfBlockPositions);
  int32_t second = 0;
  ASSERT_EQ(hctStreamSeek(blocks, 4), 1);
  ASSERT_EQ(hctStreamReadLong(blocks, &second), 1);
  hctStreamFree(blocks);
  // The name B2 is part of the compared text because both blocks begin with the same lines; the
  // position of the first block would otherwise pass too.
  EXPECT_EQ(text.compare(second, 14, "0\nBLOCK\n2\nB2\n0"), 0);
  EXPECT_EQ(s->viewportCount, 2);
  // The end of the entities is the offset of the group that closes the section, so the range from
  // entitiesStart runs up to but not including ENDSEC.
  EXPECT_EQ(text.compare(s->entitiesEnd, 8, "0\nENDSEC"), 0);
  EXPECT_EQ(text.compare(s->entitiesStart, 10, "0\nVIEWPORT"), 0);
  EXPECT_EQ(s->mlineStyleCount, 2);
  EXPECT_EQ(text.compare(s->firstMlineStyle, 12, "0\nMLINESTYLE"), 0);
}

// A section passed over is noted with its records of entity kinds and whether a SECTION
// came within it; what follows that SECTION is read as a section of its own, so the entities
// of an ENTITIES section that an unended section put before are read.
TEST(DxfOpeningPass, SectionsPassedOverAreNotedWithTheirEntitiesAndTheirEnd) {
  struct Case {
    const char* name;
    std::vector<const char*> sections;
    std::vector<HctDxfSkippedSection> noted;
    bool lineRead;  // the LINE of an ENTITIES section is read
  };
  using enum HctDxfSkipReason;
  // Records count only when their kind is an entity: in the second case WHATEVER is left out,
  // while TEXT and LWPOLYLINE make 2. A repeated TABLES is noted with the reason repeated, and the
  // preview image is not noted at all, even when it has no end. Entries that leave out the last
  // member expect unended to be false.
  const std::vector<Case> cases = {
      {"no entities", {"0", "SECTION", "2", "NOTES", "0", "NOTE", "1", "a", "0", "ENDSEC"}, {{"NOTES", 0, unknownName}}, false},
      {"entities in a section of no known name",
       {"0", "SECTION", "2", "FOOSECT", "0", "WHATEVER", "0", "TEXT", "1", "A", "0", "LWPOLYLINE", "0", "ENDSEC"},
       {{"FOOSECT", 2, unknownName}}, false},
      {"a section begun within",
       {"0", "SECTION", "2", "FOOSECT", "0", "TEXT", "0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "0",
        "0", "ENDSEC"},
       {{"FOOSECT", 1, unknownName, true}}, true},
      {"a second TABLES unended",
       {"0", "SECTION", "2", "TABLES", "0", "ENDSEC", "0", "SECTION", "2", "TABLES", "0", "SECTION", "2", "ENTITIES",
        "0", "LINE", "8", "0", "0", "ENDSEC"},
       {{"TABLES", 0, repeated, true}}, true},
      {"the preview image, unended", {"0", "SECTION", "2", "THUMBNAILIMAGE", "90", "1", "0", "SECTION", "2", "ENTITIES",
        "0", "LINE", "8", "0", "0", "ENDSEC"}, {}, true},
      {"a section ended by the file's end", {"0", "SECTION", "2", "NOTES", "0", "TEXT"}, {{"NOTES", 1, unknownName}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> g = {"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC"};
    g.insert(g.end(), c.sections.begin(), c.sections.end());
    g.insert(g.end(), {"0", "EOF"});
    std::string text;
    // The groups are in a vector, while dxfText is given a braced list, so they are added a pair
    // at a time. Each case must therefore hold an even number of strings, or g[k + 1] would run
    // past the end.
    for (size_t k = 0; k < g.size(); k += 2) text += dxfText({g[k], g[k + 1]});
    DxfDrawing d = DxfDrawing::fromText(text);
    ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << hctGetLastError();
    // Each case expects only its own notes, so the list must start empty at every load and not
    // gather those of the cases before.
    const std::vector<HctDxfSkippedSection>& noted = hctDxfSkippedSections();
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(noted.size(), c.noted.size());
    for (size_t k = 0; k < noted.size(); ++k) {
      EXPECT_EQ(noted[k].name, c.noted[k].name);
      EXPECT_EQ(noted[k].records, c.noted[k].records);
      EXPECT_EQ(noted[k].why, c.noted[k].why);
      EXPECT_EQ(noted[k].unended, c.noted[k].unended);
    }
    const HctDxfState* s = hctDxfStateFor(d.get());
    ASSERT_NE(s, nullptr);
    // Zero means that no entities were found. A real start cannot be 0, since the section's own
    // opening groups come before it.
    EXPECT_EQ(s->entitiesStart > 0, c.lineRead);
    if (c.lineRead) EXPECT_EQ(text.compare(s->entitiesStart, 6, "0\nLINE"), 0);
  }
}

TEST(DxfOpeningPass, DamagedFilesFailWithTheirSectionCodes) {
  struct Case {
    std::string text;
    int32_t error;
  };
  // A text that stops inside a section gives a code for that section: 31 for HEADER, 33 for
  // TABLES, 34 for BLOCKS, 32 for ENTITIES and 35 for OBJECTS. Code 30 is for a text whose section
  // is closed but which has no EOF. The last two are faults of single lines: a group code with a
  // letter in it gives 299, and a value of 2051 characters gives 298.
  const Case cases[] = {
      {dxfText({"0", "SECTION", "2", "ENTITIES", "0", "ENDSEC"}), 30},
      {dxfText({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009"}), 31},
      {dxfText({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER"}), 33},
      {dxfText({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK"}), 34},
      {dxfText({"0", "SECTION", "2", "ENTITIES", "0", "LINE"}), 32},
      {dxfText({"0", "SECTION", "2", "OBJECTS", "0", "DICTIONARY"}), 35},
      {dxfText({"0", "SECTION", "2", "ENTITIES", "8A", "LINE"}), 299},
      {"0\nSECTION\n2\nHEADER\n9\n$MENU\n1\n" + std::string(2051, 'm') + "\n", 298},
  };
  for (const Case& c : cases) {
    DxfDrawing d = DxfDrawing::fromText(c.text);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 0) << c.error;
    EXPECT_EQ(hctGetLastError(), c.error);
    // A failed load must leave nothing half made on the drawing: no block positions and no state
    // that hctDxfStateFor would give out.
    EXPECT_EQ(d.get()->dxfBlockPositions, nullptr);
    EXPECT_EQ(hctDxfStateFor(d.get()), nullptr);
  }
  DxfDrawing noFile;
  // A null drawing is an ordinary failure with a code of its own, 14, and not a crash.
  EXPECT_EQ(hctDxfReadFile(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(hctGetLastError(), 14);
}

// Every sample drawing opens or fails with a clear code, quickly.
TEST(DxfOpeningPass, EverySampleDrawingOpensOrFailsCleanly) {
  int opened = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kDxfDrawings)) {
    const std::string path = entry.path().string();
    DxfDrawing d = DxfDrawing::fromFile(path);
    ASSERT_TRUE(d.ok()) << path;
    const auto start = std::chrono::steady_clock::now();
    const int32_t result = hctDxfReadFile(d.get(), nullptr, nullptr, nullptr);
    const int32_t error = hctGetLastError();
    // Result and error must agree: success leaves error 0, and a failure must give a positive
    // code.
    EXPECT_TRUE(result == 1 ? error == 0 : error > 0) << path;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << path;
    opened += result;
    // Every sample is a sound file: all of them open.
    EXPECT_EQ(result, 1) << path << " error " << error;
  }
  // With an empty directory the loop would check nothing and pass, so at least one drawing must
  // have opened.
  EXPECT_GT(opened, 0);
}

TEST(DxfOpeningPass, NamedEdgeCaseDrawingsOpen) {
  struct Case {
    const char* file;
    int16_t version;
  };
  // The cases mix text and binary files. An index of 7 does not mean that the file is AC1015,
  // because later versions are read under the same index.
  const Case cases[] = {
      {"R12_with_trash_beyond_EOF.dxf", 4},
      {"empty_handles.dxf", 4},
      {"no_layouts.dxf", 7},  // AC1021: read as R2000
      {"Minimal_DXF_AC1009.dxf", 4},
      {"bin_dxf_r12.dxf", 4},
      {"bin_dxf_r2000.dxf", 7},
      {"sample_AC1024_binary.dxf", 7},
  };
  for (const Case& c : cases) {
    DxfDrawing d = DxfDrawing::fromFile(kDxfDrawings + c.file);
    ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << c.file << " " << hctGetLastError();
    EXPECT_EQ(d.get()->versionIndex, c.version) << c.file;
  }
}

// Variables the two sample files really hold differently (they were saved apart).
bool savedApart(const char* name) {
  for (const char* apart : {"$TDUPDATE", "$TDUUPDATE", "$TDINDWG", "$TDUSRTIMER", "$HANDSEED", "$VERSIONGUID"}) {
    if (std::strcmp(apart, name) == 0) return true;
  }
  return false;
}

// Compares two header blocks item by item (reals to a relative 1e-12, dates to 1 ms: the
// text form of a date may round the other way when its fraction is truncated).
void expectSameHeader(const HctHeader& a, const HctHeader& b) {
  const HctHeaderItemInfo* items = hctHeaderItems();
  for (size_t i = 0; i < kHctHeaderItemCount; ++i) {
    const HctHeaderItemInfo& info = items[i];
    // Items of size 0 have no bytes in the header to compare, and those saved apart differ rightly
    // between the two samples.
    if (info.size == 0 || savedApart(info.name)) continue;
    const auto* pa = reinterpret_cast<const uint8_t*>(&a) + info.offset;
    const auto* pb = reinterpret_cast<const uint8_t*>(&b) + info.offset;
    if (info.kind == HctHeaderKind::date) {
      // The values are copied out of the raw bytes because a cast pointer into the block could
      // break alignment or aliasing rules.
      HctJulianPair x, y;
      std::memcpy(&x, pa, sizeof x);
      std::memcpy(&y, pb, sizeof y);
      EXPECT_EQ(x.day, y.day) << info.name;
      EXPECT_NEAR(x.milliseconds, y.milliseconds, 1) << info.name;
      continue;
    }
    const bool reals = info.kind == HctHeaderKind::realValue || info.kind == HctHeaderKind::angleValue ||
                       info.kind == HctHeaderKind::point2d || info.kind == HctHeaderKind::point3d;
    // Everything that is not a real is compared byte for byte, so for a text kept in a fixed array
    // the bytes behind its terminator must match too.
    if (!reals) {
      EXPECT_EQ(std::memcmp(pa, pb, info.size), 0) << info.name;
      continue;
    }
    // The size tells how many reals an item holds: a point of 24 bytes is compared as three
    // doubles, a single value of 8 bytes as one.
    for (size_t k = 0; k < info.size / sizeof(double); ++k) {
      double x, y;
      std::memcpy(&x, pa + k * sizeof(double), sizeof x);
      std::memcpy(&y, pb + k * sizeof(double), sizeof y);
      // The tolerance grows only for values above 1: for 2000 it is 2e-9, while for 0.001 it stays
      // at 1e-12, so values near zero do not need impossible precision.
      EXPECT_NEAR(x, y, 1e-12 * std::max(1.0, std::fabs(x))) << info.name;
    }
  }
}

// The extended-data bytes a load leaves are not cleared for the next: what tells that none
// are held must be.
TEST(DxfOpeningPass, ALoadStartsWithNoExtendedDataOrCountsOfTheLoadBefore) {
  // Writes leftovers straight into the shared state, as an earlier load could have left them. The
  // drawing loaded next has no blocks, so a blockCount of 5 could only come from here.
  HctDxfState& left = *hctDxfState();
  left.xdataLength = 100;
  left.xdataFull = 1;
  left.blockCount = 5;
  std::memset(left.xdata, 0xAB, 100);
  DxfDrawing d = DxfDrawing::fromText(headerSection({"9", "$ACADVER", "1", "AC1015"}));
  ASSERT_TRUE(d.ok());
  ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << hctGetLastError();
  const HctDxfState& state = *hctDxfStateFor(d.get());
  EXPECT_EQ(state.xdataLength, 0);
  EXPECT_EQ(state.xdataFull, 0);
  EXPECT_EQ(state.blockCount, 0);
}

// Counts, presence bits and names are compared, but not byte offsets, since the same group lies at
// different places in the text and binary forms.
TEST(DxfOpeningPass, AsciiAndBinarySamplesGiveTheSameHeaderAndPositions) {
  DxfDrawing ascii = DxfDrawing::fromFile(kDxfDrawings + "sample_AC1015_ascii.dxf");
  ASSERT_EQ(hctDxfReadFile(ascii.get(), nullptr, nullptr, nullptr), 1) << hctGetLastError();
  // This must be a copy: the load of the binary file below reuses the shared state, and a
  // reference would end up comparing that state with itself. The binary state can be a reference
  // because no load follows it.
  const HctDxfState asciiState = *hctDxfStateFor(ascii.get());
  HctHeader asciiHeader = *ascii.get()->header;
  DxfDrawing binary = DxfDrawing::fromFile(kDxfDrawings + "sample_AC1015_binary.dxf");
  ASSERT_EQ(hctDxfReadFile(binary.get(), nullptr, nullptr, nullptr), 1) << hctGetLastError();
  const HctDxfState& binaryState = *hctDxfStateFor(binary.get());
  expectSameHeader(asciiHeader, *binary.get()->header);
  EXPECT_EQ(binary.get()->versionIndex, 7);
  for (int t = 0; t < kHctDxfTableCount; ++t) {
    EXPECT_EQ(asciiState.tables[t].count, binaryState.tables[t].count) << t;
  }
  EXPECT_EQ(asciiState.blockCount, binaryState.blockCount);
  EXPECT_EQ(asciiState.viewportCount, binaryState.viewportCount);
  EXPECT_EQ(asciiState.tablePresent, binaryState.tablePresent);
  for (int n = 0; n < kHctDxfHeaderNameCount; ++n) {
    EXPECT_STREQ(asciiState.headerNames[n], binaryState.headerNames[n]) << n;
  }
}

// The judge of the walks below: a solid whose text begins "700" (a model of a newer format).
bool acceptsSevenHundred(const HctEntityData& data) {
  char head[3] = {};
  HctStream* stream = hctStreamOpenRead(data.solidModel.satText);
  const bool read = stream != nullptr && hctStreamRead(stream, head, sizeof head) == 1;
  hctStreamFree(stream);
  return read && std::memcmp(head, "700", sizeof head) == 0;
}

// The progress callback receives nothing but the percentage, so it reaches its list through this
// pointer. The list is a local of walkFacts, which sets the pointer before the load and takes the
// callback down after it.
std::vector<int16_t>* g_walkProgress = nullptr;
void noteWalkProgress(int16_t percent) { g_walkProgress->push_back(percent); }

// Gives the stored positions as raw bytes, so that two walks can be compared without decoding
// them. A negative size is taken as empty, because the cast to size_t would turn it into an
// enormous length.
std::string positionBytes(HctBlob* blob) {
  std::string bytes(static_cast<size_t>(std::max(hctBlobSize(blob), 0)), '\0');
  HctStream* stream = hctStreamOpenRead(blob);
  if (stream != nullptr && !bytes.empty()) hctStreamRead(stream, bytes.data(), bytes.size());
  hctStreamFree(stream);
  return bytes;
}

// What a walk over text leaves the later passes: its result and error (where it stopped when
// it failed), the progress it told, the places it found, and every group read again from the
// data start as the later passes read them; recorded gets the groups its record holds.
std::string walkFacts(const std::string& text, HctSolidLoadStop judge, size_t* recorded) {
  std::vector<int16_t> progress;
  g_walkProgress = &progress;
  hctContext()->hostProcs.progress = noteWalkProgress;
  hctSetSolidLoadStop(judge);
  DxfDrawing d = DxfDrawing::fromText(text);
  const int32_t result = hctDxfReadFile(d.get(), nullptr, nullptr, nullptr);
  // The judge and the callback are global settings. They are removed before anything else is done,
  // so that the rereading below and later tests run without them.
  hctSetSolidLoadStop(nullptr);
  hctContext()->hostProcs.progress = nullptr;
  // The shared state is used instead of hctDxfStateFor, which gives null after a failed load,
  // because the place where a failed walk stopped is wanted as well.
  HctDxfState* s = hctDxfState();
  std::string facts = "result " + std::to_string(result) + " error " + std::to_string(hctGetLastError()) +
                      " stop " + std::to_string(s->reader.groupStart) + " progress";
  for (int16_t percent : progress) facts += " " + std::to_string(percent);
  *recorded = s->reader.index != nullptr ? s->reader.index->recordedCount() : 0;
  // A failed walk is described by its result, error, stopping place and progress alone. The
  // recorded count is already set by now, so failing cases can be compared on it too.
  if (result != 1) return facts;
  facts += " entities " + std::to_string(s->entitiesStart) + "-" + std::to_string(s->entitiesEnd) + " viewports " +
           std::to_string(s->viewportCount) + " blocks " + std::to_string(s->blockCount) + " objects " +
           std::to_string(s->objectsStart) + " styles " + std::to_string(s->mlineStyleCount) + " at " +
           std::to_string(s->firstMlineStyle) + " positions " + positionBytes(d.get()->dxfViewportPositions) + "|" +
           positionBytes(d.get()->dxfBlockPositions) + " groups";
  // Reads everything once more from the start. When a judge has stopped the recording, the record
  // covers only the first part, so this loop passes from recorded groups to ones that are not and
  // would show any gap or repeat between them.
  hctDxfSeek(&s->reader, s->reader.dataStart);
  while (hctDxfReadGroup(&s->reader) == kHctDxfReadOk) {
    facts += " " + std::to_string(s->reader.groupStart) + ":" + std::to_string(s->reader.group.code) + "=" +
             s->reader.group.text;
  }
  // The result and error that ended the loop are added as well, so the two walks must also finish
  // reading in the same way.
  return facts + " last " + std::to_string(s->reader.lastResult) + " error " + std::to_string(hctGetLastError());
}

// A walk with a judge of stored solids looks at the solids of the space entities: once it
// has judged a head the judge accepts, it records no more groups, and the walk and every
// later read are those of the walk without a judge. A head refused, too short or cut short
// by the entity's end, a solid among the blocks and damage after the solid change nothing.
class DxfOpeningPassWithJudge : public BothReadersTest {};

TEST_F(DxfOpeningPassWithJudge, StopsRecordingAtAnAcceptedSolidAndReadsAlike) {
  // A SAT line as DXF files keep it: every character but the space becomes 159 less it.
  const auto coded = [](std::string line) {
    // With codes from 33 to 126 the result stays in the same range, and coding twice gives the
    // first text back. For example, "7" is 55 and becomes 104, "h", while "0" is 48 and becomes
    // 111, "o", so "700" is written as "hoo".
    for (char& c : line)
      if (c != ' ') c = static_cast<char>(159 - static_cast<unsigned char>(c));
    return line;
  };
  // The groups are appended as they are, so they must be complete lines of code and value, each
  // ending in a line break, unless a case means to damage them.
  const auto solid = [&](const std::string& type, const std::string& groups) {
    return "0\n" + type + "\n5\n41\n8\n0\n100\nAcDbModelerGeometry\n70\n1\n" + groups;
  };
  const auto line = [&](const std::string& sat) { return "1\n" + coded(sat) + "\n"; };
  const std::string newer = line("700 0 1 0 @7 unknown 16 Autodesk AutoCAD");
  const std::string older = line("400 0 1 0 @7 unknown 16 Autodesk AutoCAD");
  const std::string viewport = "0\nVIEWPORT\n5\n42\n8\n0\n69\n2\n";
  const std::string lines = "0\nLINE\n5\n43\n8\n0\n10\n0\n20\n0\n0\nLINE\n5\n44\n8\n0\n10\n1\n20\n1\n";
  // The blocks text goes inside block B1, ahead of its ENDBLK. The OBJECTS section is there so
  // that the walk has something to find long after the solid, where a recording that stopped could
  // go wrong.
  const auto drawing = [&](const std::string& entities, const std::string& version = "AC1015",
                           const std::string& blocks = "") {
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + version + "\n0\nENDSEC\n" +
           "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB1\n" + blocks + "0\nENDBLK\n0\nENDSEC\n" +
           "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n" +
           "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n3\nA\n350\n50\n0\nMLINESTYLE\n5\n50\n2\nSTANDARD\n" +
           "0\nENDSEC\n0\nEOF\n";
  };
  // Only opens the section: the cases that use it bring their own ending, or leave it out to cut
  // the file short.
  const std::string entitiesOnly = "0\nSECTION\n2\nENTITIES\n";
  const std::string longLine = "1\n" + std::string(3000, 'x') + "\n";
  // This head has 33 characters, and an R2000 file keeps 19 of them, as the 14 spaces that follow
  // an "A" are dropped. The shorter one below goes from 31 to 18, which is too short there, while
  // the same text in an R14 file keeps all 31 and is long enough.
  const std::string fifteenA = line("700 A A A A A A A A A A A A A A A");
  const std::string fourteenA = line("700 A A A A A A A A A A A A A A");
  struct Case {
    const char* what;
    std::string text;
    bool stops;  // the judged walk records fewer groups
  } cases[] = {
      {"an accepted solid first", drawing(solid("3DSOLID", newer) + lines + viewport), true},
      {"an accepted solid after others", drawing(lines + viewport + solid("REGION", newer) + lines), true},
      {"an accepted head over groups 3 and 1",
       drawing(solid("BODY", "3\n" + coded("700 0 1") + "\n3\n" + coded(" 0 @7 ") + "\n" +
                                 line("unknown 16 Autodesk"))),
       true},
      {"an older solid, then an accepted one",
       drawing(solid("3DSOLID", older) + viewport + solid("3DSOLID", newer)), true},
      {"a refused head", drawing(solid("3DSOLID", older) + viewport + lines), false},
      {"a head too short before a viewport", drawing(solid("3DSOLID", line("700 0 1 0")) + viewport), false},
      {"a short head ended by another group",
       drawing(solid("3DSOLID", line("700 0") + "290\n0\n" + line(" 1 0 @7 unknown 16 x")) + viewport), false},
      {"a solid without text last", drawing(lines + solid("3DSOLID", "")), false},
      // R2000 files keep the text without the space after each "A": the head is judged once
      // what is kept is long enough.
      {"an R2000 head of spaces after A", drawing(solid("3DSOLID", fifteenA + line("A A A A A A A A A A"))), true},
      {"an R2000 head too short once kept", drawing(solid("3DSOLID", fourteenA) + viewport), false},
      {"the same head of an R14 file", drawing(solid("3DSOLID", fourteenA) + viewport, "AC1014"), true},
      {"an accepted solid among the blocks", drawing(lines, "AC1015", solid("3DSOLID", newer)), false},
      // Damage the walk finds at or after the solid.
      {"a code with a letter after the solid", drawing(solid("3DSOLID", newer) + lines + "1x\nA\n"), true},
      {"a line too long after the solid", drawing(solid("3DSOLID", newer) + lines + longLine), true},
      {"a line too long in the solid's head", drawing(solid("3DSOLID", longLine)), false},
      {"a letter in a code of the solid's head", drawing(solid("3DSOLID", "7x\n1\n" + newer)), false},
      {"no EOF after the solid", entitiesOnly + solid("3DSOLID", newer) + "0\nENDSEC\n", true},
      {"an entities section not ended after the solid", entitiesOnly + solid("3DSOLID", newer) + "0\nEOF\n", true},
      {"an entity cut in the solid's head", entitiesOnly + solid("3DSOLID", "1\n"), false},
  };
  // Copied into a vector so that the generated cases can be added to the written ones.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Progress is told every hundred groups: one of these falls within the look at the solid.
  std::string many;
  // Each round adds two lines of five groups, so from the fifth round on the solid comes after 50,
  // 60, 70, 80 and 90 groups of entities. Each case builds its text when it is added, so it keeps
  // the length that many had in that round.
  for (int k = 1; k <= 9; ++k) {
    many += lines;
    if (k >= 5) all.push_back({"among many entities", drawing(many + solid("3DSOLID", newer) + many), true});
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.what);
    size_t plainRecorded = 0, judgedRecorded = 0;
    const std::string plain = walkFacts(c.text, nullptr, &plainRecorded);
    const std::string judged = walkFacts(c.text, acceptsSevenHundred, &judgedRecorded);
    // Compares the two descriptions whole, so a difference in progress, positions, any group or
    // the final error shows up here.
    EXPECT_EQ(judged, plain);
    if (c.stops) {
      // Equal facts alone would also be found if the judge were never asked; the smaller count
      // proves that the recording really stopped.
      EXPECT_LT(judgedRecorded, plainRecorded);
    } else {
      // A solid that is refused, or never judged, must not cost the later passes any recorded
      // groups.
      EXPECT_EQ(judgedRecorded, plainRecorded);
    }
  }
}

}  // namespace
