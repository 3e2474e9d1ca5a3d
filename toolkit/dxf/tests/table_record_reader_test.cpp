/*
 * Checks how DXF tables are read, from the lookup of a group code up to whole sample drawings.
 * Most tests build a drawing as text, run the opening pass over it with hctDxfReadFile, then go
 * one of two ways: a Begin call and repeated Next calls that hand out raw records, or a Load call
 * that stores them in the drawing, to be read back by name, handle or iteration. The opening pass
 * has to come first, since Begin, Next and Load return 0 without it. Reader and extended data live
 * in a state outside the drawing, so tests that touch it directly close or finish it themselves.
 */
#include "toolkit/dxf/detail/table_record_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "dxf_fixture.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/colour_palette.h"
#include "toolkit/core/context.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/dxf/dxf_readers.h"
#include "toolkit/dxf/detail/entity_reader.h"
#include "toolkit/dxf/detail/opening_pass.h"
#include "toolkit/dxf/detail/record_groups.h"
#include "toolkit/dxf/detail/table_passes.h"
#include "toolkit/dxf/skipped_entities.h"
#include "toolkit/dxf/tests/dxf_drawings.h"
#include "toolkit/dxf/tests/shape_file_styles.h"

namespace {


// A map is looked up by its codes alone, short maps (walked) and long ones (halved) alike:
// every code from 0 to 1100 gives its own entry, and a code the map lacks gives none.
TEST(RecordMap, EveryCodeFindsItsOwnEntryInShortAndLongMaps) {
  // The sizes 16 and 17 lie next to each other so that a change of search method between them
  // would be covered on both sides; 0 checks that an empty map finds nothing.
  for (size_t count : {size_t{0}, size_t{1}, size_t{5}, size_t{16}, size_t{17}, size_t{40}}) {
    std::vector<HctDxfMapEntry> entries;
    for (size_t i = 0; i < count; ++i) {
      // Codes rise by 23 from 7: 7, 30, 53 and so on to 904 for the fortieth entry. Ascending
      // order matters because a search by halving depends on it, and the probe up to 1100
      // therefore runs past the last entry of the longest map.
      const auto code = static_cast<uint16_t>(7 + 23 * i);  // gaps before, between and after
      entries.push_back({code, HctDxfField::real, static_cast<uint16_t>(8 * i), 8});
    }
    // The map holds a pointer into entries, so the vector must not grow or go away while the map
    // is in use.
    const HctDxfRecordMap map{entries.data(), entries.size(), -1, -1};
    for (uint16_t code = 0; code <= 1100; ++code) {
      // The expected answer is an address inside entries, or null. The comparison is between
      // pointers, so returning an equal copy or a neighbouring entry would fail.
      const HctDxfMapEntry* wanted = nullptr;
      for (const HctDxfMapEntry& e : entries) {
        if (e.code == code) wanted = &e;
      }
      ASSERT_EQ(hctDxfFindEntry(map, code), wanted) << count << " entries, code " << code;
    }
  }
}

// Where a skip to a record left the reader, and the group read after it.
struct SkipEnd {
  int result;
  uint16_t code;
  std::string name;  // the text of a group 0 or 2, which a skim keeps
  int64_t position;
  int32_t error;
  // Filled in after the skip by one ordinary read. If that read fails, they keep the 0 and the
  // empty text that SkipEnd starts with.
  uint16_t nextCode;
  std::string nextText;
  bool operator==(const SkipEnd&) const = default;
};

// GoogleTest finds this overload through the argument's namespace and uses it when two SkipEnds
// differ, so a failure shows the fields instead of raw bytes.
void PrintTo(const SkipEnd& e, std::ostream* out) {
  *out << "result " << e.result << " code " << e.code << " \"" << e.name << "\" at " << e.position << " error "
       << e.error << ", then " << e.nextCode << " \"" << e.nextText << "\"";
}

// Skips to the record named name over bytes with skip, then reads one group more.
template <typename Skip>
SkipEnd skipOver(const std::string& bytes, bool binary, const char* name, Skip skip) {
  // The state is not created here but fetched, so its reader may still be open from earlier use.
  // It is closed before being opened again over the new bytes.
  HctDxfState* state = hctDxfState();
  hctDxfCloseReader(&state->reader);
  HctFile* file = hctDxfOpenMemory(bytes.data(), bytes.size());
  SkipEnd end{};
  if (file == nullptr || !hctDxfOpenReader(&state->reader, file, binary, 7)) return end;
  // Cleared after the opening and just before the skip, so that end.error holds what the skip
  // itself set and nothing left over from before.
  hctSetLastError(0);
  end.result = skip(state, name);
  // This is a reference into the reader, not a copy: the next hctDxfReadGroup changes what it
  // shows. Code, name, position and error must therefore be saved before that read, and the same
  // reference then gives the group that follows.
  const HctDxfGroup& group = state->reader.group;
  end.code = group.code;
  // For other codes the name stays empty, because a skip that passes over values has no text to
  // compare with the one that reads them.
  if (group.code == 0 || group.code == 2) end.name = group.text;
  end.position = hctDxfTell(&state->reader);
  end.error = hctGetLastError();
  if (hctDxfReadGroup(&state->reader) == kHctDxfReadOk) {
    end.nextCode = group.code;
    end.nextText = group.text;
  }
  // The reader was opened over file, so it is closed before the file under it.
  hctDxfCloseReader(&state->reader);
  hctSysFclose(file);
  return end;
}

// The skip's simple form: every group read whole.
int skipByReads(HctDxfState* state, const char* name) {
  // Reads before it compares, so the group the reader already stands on is not considered. A
  // failed read and an ENDSEC both give 0; they can be told apart through the code, position and
  // error that skipOver records.
  for (;;) {
    if (hctDxfReadGroup(&state->reader) != kHctDxfReadOk) return 0;
    if (hctDxfGroupIs(&state->reader, 0, "ENDSEC")) return 0;
    if (hctDxfGroupIs(&state->reader, 0, name)) return 1;
  }
}

// A skip to the next record, which passes over the groups' values unread, ends where reading
// every group whole ends, with the same result, name and error, and leaves the reader where
// the same group comes next: records found after other ones and after comments, none before
// ENDSEC or the end of the data, lines too long and codes with letters among the groups passed
// over, binary files.
TEST(DxfRecordGroups, SkippingToARecordEndsAsReadingEveryGroupWhole) {
  using namespace std::string_literals;
  const std::string layer = "0\nLAYER\n5\n1F\n2\nWALLS\n70\n0\n62\n7\n6\nCONTINUOUS\n";
  // Binary groups are a two-byte code, low byte first, then the value. Thus \x46\0 is code 70 with
  // the 16-bit value 7, and \x36\x01 is 0x136, code 310, whose chunk starts with its length 3
  // before AA BB CC. The s suffix is needed because the text holds zero bytes, at which a plain
  // literal would end when converted to std::string. The case cut before BB keeps the length 3 but
  // just one byte of the chunk.
  const std::string binaryLayers =
      std::string(kHctDxfBinarySentinel, kHctDxfBinarySentinelSize) + "\0\0LTYPE\0\2\0DOTS\0\x46\0\x07\0"s +
      "\x36\x01\x03\xAA\xBB\xCC"s + "\0\0LAYER\0\x3e\0\x07\0\2\0WALLS\0\0\0ENDTAB\0"s;
  struct Case {
    const char* what;
    std::string bytes;
    bool binary;
    const char* record;
  } cases[] = {
      {"the next record", layer + layer + "0\nENDTAB\n", false, "LAYER"},
      {"a record after others", "0\nLTYPE\n2\nDOTS\n3\nA dotted line\n40\n1.5\n" + layer, false, "LAYER"},
      {"after comments", "999\nnote\n70\n1\n999\nmore\n" + layer, false, "LAYER"},
      {"none before ENDSEC", "0\nLTYPE\n2\nDOTS\n0\nENDSEC\n0\nEOF\n", false, "LAYER"},
      {"none before the end of the data", "0\nLTYPE\n2\nDOTS\n40\n1.5\n", false, "LAYER"},
      {"a line too long passed over", "0\nLTYPE\n3\n" + std::string(kHctDxfMaxLineLength + 1, 'x') + "\n" + layer,
       false, "LAYER"},
      {"a code with a letter passed over", "0\nLTYPE\n4x\nA\n" + layer, false, "LAYER"},
      {"a value cut short at the end", "0\nLTYPE\n40\n", false, "LAYER"},
      {"binary", binaryLayers, true, "LAYER"},
      {"binary, none before the end", binaryLayers, true, "VPORT"},
      {"binary, a chunk cut short", binaryLayers.substr(0, binaryLayers.find('\xBB')), true, "LAYER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both skips run over freshly opened readers on the same bytes, and the plain form supplies
    // the expected end. A new case therefore needs no hand-written result, but skipByReads must
    // keep the same stopping rules as hctDxfSkipToRecord.
    const SkipEnd expected = skipOver(c.bytes, c.binary, c.record, skipByReads);
    EXPECT_EQ(skipOver(c.bytes, c.binary, c.record, hctDxfSkipToRecord), expected);
  }
}

// A file with a HEADER naming the version and one TABLES section of the given tables.
std::string tablesFile(const char* version, std::initializer_list<const char*> tables) {
  // The caller's list goes between the section's start and its ENDSEC, so it must bring its own
  // TABLE and ENDTAB groups. An empty list gives a TABLES section without tables.
  return dxfText({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", version, "0", "ENDSEC",
                  "0", "SECTION", "2", "TABLES"}) +
         dxfText(tables) + dxfText({"0", "ENDSEC", "0", "EOF"});
}

// A drawing after the opening pass.
DxfDrawing opened(const std::string& text) {
  DxfDrawing d = DxfDrawing::fromText(text);
  // An EXPECT, because GoogleTest's fatal assertions return without a value and cannot be used in
  // a function that returns one. A drawing whose opening failed is still handed back, and the test
  // goes on with it.
  EXPECT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << hctGetLastError();
  return d;
}

std::vector<HctLayerRecord> layersOf(HctDrawing* drawing) {
  std::vector<HctLayerRecord> layers;
  HctLayerRecord layer;
  // Starting from the first record makes the result independent of earlier iteration. The order of
  // the vector is the drawing's own, which lets tests refer to layers by position.
  hctRewindLayers(drawing);
  while (hctNextLayer(drawing, &layer)) layers.push_back(layer);
  return layers;
}

TEST(DxfTables, DuplicateLayersMergeAndLinetypesResolveByName) {
  DxfDrawing d = opened(tablesFile(
      "AC1015", {"0", "TABLE", "2", "LTYPE", "5", "5", "70", "2",
                 "0", "LTYPE", "5", "14", "2", "ByBlock", "70", "0",
                 "0", "LTYPE", "5", "16", "2", "DASHED", "70", "0", "0", "ENDTAB",
                 "0", "TABLE", "2", "LAYER", "5", "2", "70", "3",
                 "0", "LAYER", "5", "20", "2", "Walls", "70", "0", "62", "1", "6", "DASHED",
                 "0", "LAYER", "5", "21", "2", "Doors", "62", "300", "6", "NOSUCH", "370", "-3",
                 "0", "LAYER", "5", "22", "2", "WALLS", "70", "1", "62", "-5", "6", "DASHED", "0", "ENDTAB"}));
  HctDrawing* drawing = d.get();
  // Linetypes are loaded before layers because a layer names its linetype in group 6 and the
  // record stores a handle: DASHED can become 0x16 only once that linetype is known.
  ASSERT_EQ(hctDxfLoadLinetypes(drawing), 1) << hctGetLastError();
  ASSERT_EQ(hctDxfLoadLayers(drawing), 1) << hctGetLastError();
  HctHandle dashed;
  ASSERT_EQ(hctFindLinetypeByName(drawing, "DASHED", &dashed), 1);
  EXPECT_EQ(hctHandleToU64(dashed), 0x16u);
  EXPECT_EQ(hctHandleToU64(drawing->byBlockLinetype), 0x14u);
  const std::vector<HctLayerRecord> layers = layersOf(drawing);
  ASSERT_EQ(layers.size(), 3u);  // Walls (merged), Doors, and "0" added
  EXPECT_EQ(hctHandleToU64(layers[0].handle), 0x20u);  // the first record's handle
  EXPECT_STREQ(layers[0].name, "WALLS");               // the second record's contents
  // The sign survives the merge: the later record's 62 of -5 replaces the 1 of the first, together
  // with its flags of 1.
  EXPECT_EQ(layers[0].colour, -5);
  EXPECT_EQ(layers[0].flags, 1);
  EXPECT_EQ(layers[0].linetype, dashed);
  EXPECT_EQ(layers[1].colour, 300);  // the 16-bit colour is kept as it stands
  EXPECT_EQ(layers[1].lineWeight, -3);
  HctLinetypeRecord first;
  hctRewindLinetypes(drawing);
  ASSERT_EQ(hctNextLinetype(drawing, &first), 1);
  EXPECT_EQ(layers[1].linetype, first.handle);  // an unknown name: the first linetype
  EXPECT_STREQ(layers[2].name, "0");
}

// A layer's true colour (420) gives it the palette entry nearest it over its colour index,
// before or after it; an off layer (negative index) stays off. One that is no 32-bit number
// leaves the index, and is counted.
TEST(DxfTables, LayerTrueColoursTakeTheNearestPaletteEntry) {
  // Group 70 of the table says 5 while eight layers follow, and all eight are expected, so that
  // count is no limit. In B and G the true colour comes before the index. 255 is pure blue and
  // gives 5; C's 16711680 is pure red, index 1, which takes the minus sign of its -7 and becomes
  // -1.
  DxfDrawing d = opened(tablesFile(
      "AC1018", {"0", "TABLE", "2", "LAYER", "5", "2", "70", "5",
                 "0", "LAYER", "5", "20", "2", "A", "70", "0", "62", "7", "420", "13107400",  // (200, 0, 200)
                 "0", "LAYER", "5", "21", "2", "B", "420", "255", "62", "3",
                 "0", "LAYER", "5", "22", "2", "C", "62", "-7", "420", "16711680",
                 "0", "LAYER", "5", "23", "2", "D", "62", "4",
                 "0", "LAYER", "5", "24", "2", "0", "62", "7", "420", "65280",
                 "0", "LAYER", "5", "25", "2", "E", "62", "2", "420", "abc",
                 "0", "LAYER", "5", "26", "2", "F", "62", "-6", "420", "99999999999",
                 "0", "LAYER", "5", "27", "2", "G", "420", "65280x", "62", "1", "0", "ENDTAB"}));
  HctDrawing* drawing = d.get();
  ASSERT_EQ(hctDxfLoadLinetypes(drawing), 1) << hctGetLastError();
  ASSERT_EQ(hctDxfLoadLayers(drawing), 1) << hctGetLastError();
  std::vector<std::pair<std::string, int16_t>> colours;
  for (const HctLayerRecord& layer : layersOf(drawing)) colours.emplace_back(layer.name, layer.colour);
  // 0xC800C8 is 13107400, the true colour of layer A. Its index is asked of the palette instead of
  // written out, and the check against 7 makes sure that A's result cannot be mistaken for its
  // plain colour index.
  const int16_t magenta = hctNearestPaletteIndex(0xC800C8);
  EXPECT_NE(magenta, 7);
  EXPECT_EQ(colours, (std::vector<std::pair<std::string, int16_t>>{
                         {"A", magenta}, {"B", 5}, {"C", -1}, {"D", 4}, {"0", 3}, {"E", 2}, {"F", -6}, {"G", 1}}));
  // The damaged ones are E (no number), F (more than 32 bits) and G (a letter after the digits).
  // Damage is counted per owner, so the count for entities stays 0.
  EXPECT_EQ(hctDxfDamagedTrueColours()[static_cast<size_t>(HctDxfDamagedColourOwner::layer)], 3u);
  EXPECT_EQ(hctDxfDamagedTrueColours()[static_cast<size_t>(HctDxfDamagedColourOwner::entity)], 0u);
}

// Two styles of one name merge; the unnamed styles of shape files stay apart.
TEST(DxfTables, StylesOfOneNameMergeAndUnnamedShapeFileStylesStayApart) {
  DxfDrawing d = opened(shapeFileStylesDxf());
  ASSERT_EQ(hctDxfLoadTextStyles(d.get()), 1) << hctGetLastError();
  expectShapeFileStylesApart(d.get());
}

TEST(DxfTables, LinetypeDashesAndTexts) {
  // Group 49 starts a new dash, and the groups after it, up to the next 49, describe that dash.
  // Group 73 claims 3 dashes, but the 49 groups decide: 3 written here and 14 added below make 17,
  // of which kHctMaxDashes are kept.
  std::vector<const char*> groups = {"0", "TABLE", "2", "LTYPE", "70", "1",
                                     "0", "LTYPE", "2", "GAS", "3", "Gas line", "72", "65", "73", "3", "40", "1.5",
                                     "49", "0.5", "74", "0",
                                     "49", "-0.2", "74", "2", "75", "0", "46", "0.1", "50", "90", "44", "-0.1",
                                     "45", "-0.05", "9", "GAS",
                                     "49", "-0.25", "74", "0"};
  for (int i = 0; i < 14; ++i) {  // dashes 4 to 17: the last two are dropped
    groups.push_back("49");
    groups.push_back("0.01");
  }
  groups.insert(groups.end(), {"0", "ENDTAB"});
  std::string tables;
  for (const char* g : groups) tables += std::string(g) + "\n";
  DxfDrawing d = opened(dxfText({"0", "SECTION", "2", "TABLES"}) + tables + dxfText({"0", "ENDSEC", "0", "EOF"}));
  ASSERT_EQ(hctDxfBeginLinetypes(d.get(), nullptr, nullptr, nullptr), 1);
  HctLinetypeRecord gas;
  // Starts at -1 so that the 0 checked at the end shows that the call wrote it.
  int16_t hasXdata = -1;
  ASSERT_EQ(hctDxfNextLinetype(d.get(), &gas, &hasXdata, nullptr), 1);
  EXPECT_STREQ(gas.name, "GAS");
  EXPECT_STREQ(gas.description, "Gas line");
  EXPECT_EQ(gas.alignment, 'A');
  EXPECT_DOUBLE_EQ(gas.patternLength, 1.5);
  EXPECT_EQ(gas.dashCount, kHctMaxDashes);
  EXPECT_DOUBLE_EQ(gas.dashes[0].length, 0.5);
  // The second dash carries a text: 74 of 2 marks it, 46 is its scale, 50 its angle, given as 90
  // degrees and stored as pi/2 radians, and 44 and 45 its offsets. The string itself lies in the
  // linetype's textArea, and the dash holds just the offset at which it begins.
  const HctDashEntry& text = gas.dashes[1];
  EXPECT_DOUBLE_EQ(text.length, -0.2);
  EXPECT_EQ(text.elementFlags, kHctDashText);
  EXPECT_DOUBLE_EQ(text.scale, 0.1);
  EXPECT_DOUBLE_EQ(text.rotation, std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(text.xOffset, -0.1);
  EXPECT_DOUBLE_EQ(text.yOffset, -0.05);
  EXPECT_STREQ(gas.textArea + text.textOffset, "GAS");
  EXPECT_DOUBLE_EQ(gas.dashes[2].length, -0.25);
  // The third dash has no group 46, and its scale is then 1 and not 0.
  EXPECT_DOUBLE_EQ(gas.dashes[2].scale, 1.0);
  EXPECT_EQ(hasXdata, 0);
  EXPECT_EQ(hctDxfNextLinetype(d.get(), &gas, nullptr, nullptr), 0);  // the table is exhausted
}

// The text-drawing form of extended data, byte by byte.
TEST(DxfTables, ExtendedDataIsCollectedInTheTextForm) {
  DxfDrawing d = opened(tablesFile(
      "AC1009", {"0", "TABLE", "2", "APPID", "70", "1",
                 "0", "APPID", "2", "MINE", "70", "0", "1001", "MINE", "1002", "{", "1000", "hi",
                 "1010", "1", "1020", "2", "1030", "3", "1011", "4", "1070", "7", "1071", "9",
                 "1005", "1F", "1004", "0aff", "1002", "}", "0", "ENDTAB"}));
  ASSERT_EQ(hctDxfBeginAppIds(d.get(), nullptr, nullptr, nullptr), 1);
  HctAppIdRecord app;
  int16_t hasXdata = 0;
  ASSERT_EQ(hctDxfNextAppId(d.get(), &app, &hasXdata, nullptr), 1);
  EXPECT_EQ(hasXdata, 1);
  // The collected bytes are not part of the APPID record; they stay in the reading state, where
  // xdataLength tells how many belong to the record just read.
  const HctDxfState* s = hctDxfStateFor(d.get());
  std::string expected;
  // Every item begins with its group code less 1000 in one byte: 1000 gives 0, 1071 gives 71.
  // Names, strings and binary chunks follow with a length byte and no closing zero; braces become
  // 0 for open and 1 for closed. Integers are stored low byte first, while the handle 1F fills
  // eight bytes with the high byte first.
  auto byte = [&](int b) { expected += static_cast<char>(b); };
  auto real = [&](double v) { expected.append(reinterpret_cast<const char*>(&v), 8); };
  byte(1), byte(4), expected += "MINE";
  byte(2), byte(0);
  byte(0), byte(2), expected += "hi";
  byte(10), real(1), real(2), real(3);
  byte(11), real(4), real(0), real(0);  // a point without its Y and Z groups
  byte(70), byte(7), byte(0);
  byte(71), byte(9), byte(0), byte(0), byte(0);
  byte(5), expected.append(7, '\0'), byte(0x1F);
  byte(4), byte(2), byte(0x0A), byte(0xFF);
  byte(2), byte(1);
  // The length is asserted first, so the comparison of contents below does not run on a buffer of
  // the wrong size.
  ASSERT_EQ(s->xdataLength, expected.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->xdata), s->xdataLength), expected);
}

TEST(DxfTables, ExtendedDataBeyondItsBufferStopsAppending) {
  std::string tables = dxfText({"0", "TABLE", "2", "APPID", "70", "1", "0", "APPID", "2", "BIG"});
  const std::string text(250, 't');
  // One item takes 252 bytes: the code, the length and 250 characters. Two hundred of them come to
  // 50,400, more than the buffer holds.
  for (int i = 0; i < 200; ++i) tables += "1000\n" + text + "\n";  // about 50,000 bytes
  tables += dxfText({"70", "64", "0", "ENDTAB"});
  DxfDrawing d = opened(dxfText({"0", "SECTION", "2", "TABLES"}) + tables + dxfText({"0", "ENDSEC", "0", "EOF"}));
  ASSERT_EQ(hctDxfBeginAppIds(d.get(), nullptr, nullptr, nullptr), 1);
  HctAppIdRecord app;
  int16_t hasXdata = 0;
  // Overflow does not refuse the record: the call still returns 1, and the loss shows only in the
  // last error and in the shortened data.
  ASSERT_EQ(hctDxfNextAppId(d.get(), &app, &hasXdata, nullptr), 1);
  EXPECT_EQ(hctGetLastError(), 9);
  const HctDxfState* s = hctDxfStateFor(d.get());
  EXPECT_LT(s->xdataLength, kHctDxfXdataCapacity);
  EXPECT_EQ(s->xdataLength % 252, 0);  // whole items only
  EXPECT_EQ(app.flags, 64);            // the record's later groups are still read
}

TEST(DxfTables, DimStyleArrowNamesTakeBlockHandles) {
  // In this dimension style groups 5, 6 and 7 are arrow block names, not handles. The blocks they
  // name come later in the file than the style, so the names have to be matched with blocks from a
  // section not yet reached when the style is read.
  const std::string text =
      dxfText({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0", "ENDSEC",
               "0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "DIMSTYLE", "70", "1",
               "0", "DIMSTYLE", "2", "ARCH", "5", "TICK", "6", "DOT", "7", "NONE", "40", "2", "77", "1",
               "3", "mm", "0", "ENDTAB", "0", "ENDSEC",
               "0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "TICK", "70", "0", "0", "ENDBLK",
               "0", "BLOCK", "2", "_DOT", "70", "0", "0", "ENDBLK", "0", "ENDSEC", "0", "EOF"});
  DxfDrawing d = opened(text);
  ASSERT_EQ(hctDxfLoadTables(d.get()), 1) << hctGetLastError();
  HctHandle tick, dot, arch;
  ASSERT_EQ(hctFindBlockByName(d.get(), "TICK", &tick), 1);
  ASSERT_EQ(hctFindBlockByName(d.get(), "_DOT", &dot), 1);
  ASSERT_EQ(hctFindDimStyleByName(d.get(), "ARCH", &arch), 1);
  HctDimStyleRecord style;
  ASSERT_EQ(hctGetDimStyleByHandle(d.get(), arch, &style), 1);
  EXPECT_EQ(style.dimblk, tick);
  // DOT is not a block of this drawing but _DOT is, and the name finds it with the underscore
  // added. NONE stands for no arrow block and leaves a null handle.
  EXPECT_EQ(style.dimblk1, dot);
  EXPECT_TRUE(hctHandleIsNull(style.dimblk2));
  EXPECT_DOUBLE_EQ(style.dimscale, 2.0);
  EXPECT_EQ(style.dimtad, 1);
  EXPECT_STREQ(style.dimpost, "mm");
  EXPECT_FALSE(hctHandleIsNull(style.dimtxsty));  // the first text style
}

TEST(DxfTables, ReactorsAndBlockRecordsGiveHandlesAndPreviews) {
  const std::string text =
      dxfText({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC",
               "0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "BLOCK_RECORD", "5", "1", "70", "3",
               "0", "BLOCK_RECORD", "5", "1F", "102", "{ACAD_REACTORS", "330", "A", "330", "B", "102", "}",
               "330", "1", "2", "*Model_Space", "340", "22",
               "0", "BLOCK_RECORD", "5", "1B", "2", "*Paper_Space",
               "0", "BLOCK_RECORD", "5", "30", "2", "DOOR", "310", "0102", "310", "FF",
               "102", "{ACAD_REACTORS", "330", "C",  // never closed: the record still ends at group 0
               "0", "ENDTAB", "0", "ENDSEC",
               "0", "SECTION", "2", "BLOCKS",
               "0", "BLOCK", "5", "20", "2", "*Model_Space", "70", "0", "0", "ENDBLK",
               "0", "BLOCK", "5", "24", "2", "DOOR", "70", "4", "71", "2", "0", "ENDBLK", "0", "ENDSEC",
               "0", "EOF"});
  DxfDrawing d = opened(text);
  ASSERT_EQ(hctDxfBeginBlockRecords(d.get(), nullptr, nullptr, nullptr), 1);
  HctBlockRecord entry;
  ASSERT_EQ(hctDxfNextBlockRecordEntry(d.get(), &entry, nullptr, nullptr), 1);
  // Two and not three: the group 330 after the closing brace lies outside the reactors list and is
  // not counted.
  EXPECT_EQ(entry.reactorCount, 2);
  EXPECT_EQ(hctHandleToU64(entry.layout), 0x22u);
  // The reactors blob belongs to the caller once the record is handed out. It is freed before the
  // next call writes over entry, which would lose the pointer.
  hctBlobFree(entry.reactors);
  ASSERT_EQ(hctDxfNextBlockRecordEntry(d.get(), &entry, nullptr, nullptr), 1);
  ASSERT_EQ(hctDxfNextBlockRecordEntry(d.get(), &entry, nullptr, nullptr), 1);
  EXPECT_STREQ(entry.name, "DOOR");
  EXPECT_EQ(entry.reactorCount, 1);
  // The two group 310 chunks are joined: 0102 gives two bytes and FF one.
  ASSERT_EQ(hctBlobSize(entry.preview), 3);
  hctBlobFree(entry.preview);
  hctBlobFree(entry.reactors);
  EXPECT_EQ(hctDxfNextBlockRecordEntry(d.get(), &entry, nullptr, nullptr), 0);

  ASSERT_EQ(hctDxfLoadBlocks(d.get()), 1) << hctGetLastError();
  // BLOCK_RECORD entries and BLOCKS are matched by name, and the entry's handle is taken:
  // *Model_Space gets 1F from its entry, not the 20 on its BLOCK.
  EXPECT_EQ(hctHandleToU64(d.get()->modelSpaceBlock), 0x1Fu);
  EXPECT_EQ(hctHandleToU64(d.get()->paperSpaceBlock), 0x1Bu);
  HctHandle door;
  ASSERT_EQ(hctFindBlockByName(d.get(), "DOOR", &door), 1);
  EXPECT_EQ(hctHandleToU64(door), 0x30u);  // the BLOCK_RECORD entry's handle
  HctBlockRecord block;
  ASSERT_EQ(hctGetBlockByHandle(d.get(), door, &block), 1);
  EXPECT_EQ(block.xrefIndex, 0);  // an external reference with an even 71
  // *Paper_Space has an entry but no BLOCK in the file, and still counts beside *Model_Space and
  // DOOR.
  EXPECT_EQ(hctBlockCount(d.get()), 3);
}

// A record of a table with reactors: its handle (group 105 for a dimension style), the
// reactors, its name, then the groups after them.
std::string recordWithReactors(const std::string& type, const std::string& handle, const std::string& name,
                               const std::string& groups = "") {
  // An empty handle leaves its group out altogether instead of writing an empty value. The groups
  // argument is appended as it stands, so it must consist of whole code and value lines, each
  // ending in a newline.
  std::string text = "0\n" + type + "\n";
  if (!handle.empty()) text += (type == "DIMSTYLE" ? "105\n" : "5\n") + handle + "\n";
  return text + "102\n{ACAD_REACTORS\n330\n1\n330\n2\n102\n}\n2\n" + name + "\n70\n0\n" + groups;
}

// A record the tables do not keep (refused for a handle another record holds, a ByLayer or
// ByBlock linetype, the dimension styles from one without a handle on, a block record entry)
// leaves none of its reactors behind: the test run's leak check sees any left.
TEST(DxfTables, ARecordATableDoesNotKeepFreesItsReactors) {
  struct Case {
    const char* what;
    std::string type;
    std::string records;
    // The result expected from hctDxfLoadTables: 0 where a second record with a handle already in
    // use stops the load, 1 where records are left out and the load still succeeds.
    int loads;
  };
  // Both records have handle 20 but different names, A and B, so they cannot merge as records of
  // one name and the second meets the handle already taken.
  const auto twice = [](const std::string& type, const std::string& groups = "") {
    return recordWithReactors(type, "20", "A", groups) + recordWithReactors(type, "20", "B", groups);
  };
  const Case cases[] = {
      {"linetypes of one handle", "LTYPE", twice("LTYPE", "3\n\n72\n65\n73\n0\n40\n0.0\n"), 0},
      {"ByLayer and ByBlock linetypes", "LTYPE",
       recordWithReactors("LTYPE", "21", "ByLayer", "73\n0\n") + recordWithReactors("LTYPE", "22", "ByBlock", "73\n0\n"),
       1},
      {"layers of one handle", "LAYER", twice("LAYER", "62\n7\n6\nCONTINUOUS\n"), 0},
      {"viewports of one handle", "VPORT", twice("VPORT"), 0},
      {"user coordinate systems of one handle", "UCS", twice("UCS"), 0},
      {"views of one handle", "VIEW", twice("VIEW"), 0},
      {"application names of one handle", "APPID", twice("APPID"), 0},
      {"text styles of one handle", "STYLE", twice("STYLE", "40\n0.0\n3\ntxt\n"), 0},
      {"dimension styles of one handle", "DIMSTYLE", twice("DIMSTYLE"), 0},
      {"dimension styles after one without a handle", "DIMSTYLE",
       recordWithReactors("DIMSTYLE", "", "A") + recordWithReactors("DIMSTYLE", "23", "B"), 1},
      {"block records", "BLOCK_RECORD", recordWithReactors("BLOCK_RECORD", "24", "*Model_Space"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DxfDrawing d = opened("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\nFFFF\n0\nENDSEC\n"
                          "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\n" + c.type + "\n5\n9\n70\n2\n" + c.records +
                          "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    EXPECT_EQ(hctDxfLoadTables(d.get()), c.loads);
  }
}

TEST(DxfTables, ViewportEntitiesAndClassesAreReadInFileOrder) {
  const std::string text =
      dxfText({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC",
               "0", "SECTION", "2", "CLASSES",
               "0", "CLASS", "1", "ZZZ", "2", "Zed", "3", "app", "90", "65537", "280", "0", "281", "1",
               "0", "CLASS", "1", "AAA", "2", "Aye", "3", "app", "90", "0", "281", "0", "0", "ENDSEC",
               "0", "SECTION", "2", "ENTITIES",
               "0", "VIEWPORT", "2", "first", "68", "1", "0", "LINE",
               "0", "VIEWPORT", "68", "0", "0", "ENDSEC", "0", "EOF"});
  DxfDrawing d = opened(text);
  ASSERT_EQ(hctDxfLoadClasses(d.get()), 1);
  HctClassRecord zed;
  ASSERT_EQ(hctFindClassByName(d.get(), "ZZZ", &zed), 1);
  // Class numbers run from 500 in the order of the file: ZZZ comes first and gets 500, AAA gets
  // 501, although sorting by name would swap them.
  EXPECT_EQ(zed.classNumber, 500);
  // 65537 is 0x10001, and its low 16 bits are 1.
  EXPECT_EQ(zed.proxyFlags, 1);  // the 32-bit value in a 16-bit field
  EXPECT_EQ(zed.itemClassId, kHctClassItemEntity);
  HctClassRecord aye;
  ASSERT_EQ(hctFindClassByName(d.get(), "AAA", &aye), 1);
  EXPECT_EQ(aye.classNumber, 501);
  EXPECT_EQ(aye.itemClassId, kHctClassItemObject);

  ASSERT_EQ(hctDxfBeginViewportEntities(d.get(), nullptr, nullptr, nullptr), 1);
  HctDxfViewportEntry entry;
  ASSERT_EQ(hctDxfNextViewportEntity(d.get(), &entry, nullptr, nullptr), 1);
  EXPECT_STREQ(entry.name, "first");
  EXPECT_EQ(entry.on, 1);
  // The step from the first viewport to the second passes over the LINE between them. The second
  // gives group 68 alone, and its index is then -1.
  ASSERT_EQ(hctDxfNextViewportEntity(d.get(), &entry, nullptr, nullptr), 1);
  EXPECT_EQ(entry.on, 0);
  EXPECT_EQ(entry.index, -1);
  EXPECT_EQ(hctDxfNextViewportEntity(d.get(), &entry, nullptr, nullptr), 0);
}

TEST(DxfTables, OperationsNeedTheOpeningPass) {
  DxfDrawing d = DxfDrawing::fromText(tablesFile("AC1015", {}));
  HctLayerRecord layer;
  EXPECT_EQ(hctDxfBeginLayers(d.get(), nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(hctDxfNextLayer(d.get(), &layer, nullptr, nullptr), 0);
  EXPECT_EQ(hctDxfLoadTables(d.get()), 0);
  // Readers are reached by their position in ops, so adding or removing an entry in the middle
  // would shift the functions behind it to other numbers.
  EXPECT_EQ(hctDxfReaderTable().ops[9], hctDxfReadFile);
  EXPECT_EQ(hctDxfReaderTable().ops[10], hctDxfNextLayer);
  EXPECT_EQ(hctDxfReaderTable().ops[7], hctDxfNextEntity);
  EXPECT_EQ(hctDxfReaderTable().ops[28], nullptr);  // the empty slot
}

// Every table record the two samples hold, as text, for comparison (without handles: the
// two files were saved apart and number some records differently).
std::vector<std::string> recordSummary(HctDrawing* drawing) {
  std::vector<std::string> lines;
  for (const HctLayerRecord& l : layersOf(drawing)) {
    // Zeroed first, so that a layer whose linetype cannot be found adds an empty name to the line
    // instead of whatever the memory held.
    HctLinetypeRecord lt{};
    hctGetLinetypeByHandle(drawing, l.linetype, &lt);
    lines.push_back("layer " + std::string(l.name) + " " + std::to_string(l.colour) + " " + lt.name + " " +
                    std::to_string(l.flags) + " " + std::to_string(l.lineWeight));
  }
  HctLinetypeRecord lt;
  hctRewindLinetypes(drawing);
  while (hctNextLinetype(drawing, &lt)) {
    std::string line = "ltype " + std::string(lt.name) + " " + std::to_string(lt.dashCount);
    // std::to_string writes six decimals, so differences smaller than that can vanish from the
    // summary.
    for (int i = 0; i < lt.dashCount; ++i) line += " " + std::to_string(lt.dashes[i].length);
    lines.push_back(line);
  }
  HctTextStyleRecord st;
  hctRewindTextStyles(drawing);
  while (hctNextTextStyle(drawing, &st)) {
    lines.push_back("style " + std::string(st.name) + " " + st.fontFile + " " + std::to_string(st.widthFactor));
  }
  HctDimStyleRecord ds;
  hctRewindDimStyles(drawing);
  while (hctNextDimStyle(drawing, &ds)) {
    HctTextStyleRecord text{};
    hctGetTextStyleByHandle(drawing, ds.dimtxsty, &text);
    lines.push_back("dimstyle " + std::string(ds.name) + " " + std::to_string(ds.dimasz) + " " + text.name);
  }
  HctVportRecord vp;
  hctRewindVports(drawing);
  while (hctNextVport(drawing, &vp)) {
    lines.push_back("vport " + std::string(vp.name) + " " + std::to_string(vp.viewHeight));
  }
  HctBlockRecord b;
  hctRewindBlocks(drawing);
  while (hctNextBlock(drawing, &b)) {
    lines.push_back("block " + std::string(b.name) + " " + std::to_string(b.flags));
  }
  HctAppIdRecord app;
  hctRewindAppIds(drawing);
  while (hctNextAppId(drawing, &app)) lines.push_back("appid " + std::string(app.name));
  return lines;
}

TEST(DxfTables, AsciiAndBinarySamplesGiveTheSameRecords) {
  DxfDrawing ascii = DxfDrawing::fromFile(kDxfDrawings + "sample_AC1015_ascii.dxf");
  ASSERT_EQ(hctDxfReadFile(ascii.get(), nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(hctDxfLoadTables(ascii.get()), 1) << hctGetLastError();
  const std::vector<std::string> fromAscii = recordSummary(ascii.get());
  // The summary is already held as text, so the first drawing's loading can be ended here, before
  // the second file is opened while that drawing still exists.
  hctDxfFinishLoading(ascii.get());
  DxfDrawing binary = DxfDrawing::fromFile(kDxfDrawings + "sample_AC1015_binary.dxf");
  ASSERT_EQ(hctDxfReadFile(binary.get(), nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(hctDxfLoadTables(binary.get()), 1) << hctGetLastError();
  EXPECT_EQ(recordSummary(binary.get()), fromAscii);
  // Keeps the comparison above from passing on two empty or nearly empty summaries.
  EXPECT_GT(fromAscii.size(), 20u);
}

TEST(DxfTables, EverySampleDrawingLoadsItsTablesOrFailsCleanly) {
  // Every entry of the directory must open and load with result 1, so a file added there becomes a
  // test case by itself. A failed opening ends the whole test, while a failed load is reported and
  // the loop goes on. At least one layer is expected in each, in keeping with layer 0 being added
  // where a file lacks it.
  for (const auto& entry : std::filesystem::directory_iterator(kDxfDrawings)) {
    DxfDrawing d = DxfDrawing::fromFile(entry.path().string());
    ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << entry.path();
    EXPECT_EQ(hctDxfReadAllRecords(d.get()), 1) << entry.path() << " error " << hctGetLastError();
    EXPECT_GE(hctLayerCount(d.get()), 1) << entry.path();
  }
}

}  // namespace
