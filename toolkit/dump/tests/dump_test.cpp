// The drawing dump: value spellings, the stable and locale-independent dump of the default
// header, the dump of a small drawing (names for references, sorting, extended data), and
// the independent ezdxf dump: same format, same defaults, runs on a real drawing.
#include "toolkit/dump/dump.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/oracle/oracle_command.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/group_item.h"
#include "toolkit/core/header.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/dump/dump_text.h"
#include "tests/support/test_paths.h"

namespace {

// Held as a path because the oracle tests below take its string form and put it in single quotes
// on a shell command line.
const std::filesystem::path kOracle = kEzdxfOracle;

// Binary mode keeps the bytes as stored, so a comparison with a dump is exact down to the line
// ends. A file that cannot be opened gives an empty string, which the caller has to check for.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Needs no drawing: the built-in header is dumped alone. Three tests use this text, against the
// golden file, under foreign locales and against ezdxf.
std::string defaultHeaderDump() {
  std::ostringstream out;
  hctDumpHeader(hctBuiltInDefaultHeader(), out);
  return out.str();
}


// The lines of one section ("SECTION HEADER" up to its ENDSEC), by their first word.
std::map<std::string, std::string> sectionLines(const std::string& dump, const std::string& section) {
  // A later line with the same first word replaces an earlier one, so the map suits the header,
  // where lines start with a variable's name, but not tables or blocks, whose attribute lines
  // repeat their codes.
  std::map<std::string, std::string> lines;
  std::istringstream in(dump);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    // The whole line is compared, so asking for HEADER does not also pick up HEADER-INTERNAL.
    if (line == "SECTION " + section) {
      inside = true;
    } else if (line == "ENDSEC") {
      inside = false;
    } else if (inside) {
      // The key ends before the first space: the line $LTSCALE 40 1.000000000 is stored whole
      // under $LTSCALE. A line without a space is its own key, since find then gives npos.
      lines[line.substr(0, line.find(' '))] = line;
    }
  }
  return lines;
}

// --- Value spellings -----------------------------------------------------------------------

TEST(DumpText, Handles) {
  EXPECT_EQ(hctDumpHandle(kHctNullHandle), "0");
  EXPECT_EQ(hctDumpHandle(hctHandleFromU32(0x10A)), "10A");
  // Uses the top bits of the 64-bit value: a spelling that went through 32 bits or a signed number
  // would come out differently.
  EXPECT_EQ(hctDumpHandle(hctHandleFromU64(0xFF00000000000001ull)), "FF00000000000001");
}

// --- Default header ------------------------------------------------------------------------

TEST(DumpHeader, DefaultHeaderMatchesTheGoldenText) {
  std::string golden = readFile(std::filesystem::path(testDataDir()) / "default_header.dump");
  // An unreadable golden file also arrives here as an empty string; stopping now keeps that apart
  // from a real difference in the dump.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(defaultHeaderDump(), golden);
}

// A decimal comma for C++ streams.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The string holds one char of value 3, not the digit: digits are grouped in threes, so a plain
  // stream would print 1234567 as 1.234.567. Integers in the dump are thereby put to the test as
  // well as reals.
  std::string do_grouping() const override { return "\3"; }
};

// Switches the C library to a locale with a decimal comma: an installed one, else one
// compiled into a temporary folder. False when neither is possible.
bool setDecimalCommaLocale(const TempFolder& folder) {
  // A failed setlocale returns null and leaves the locale as it was, so the names can simply be
  // tried in turn.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) return true;
  }
  int status = 0;
  runCommand("localedef -i de_DE -f UTF-8 '" + folder.path() + "/de_DE.UTF-8' >/dev/null 2>&1", &status);
  if (status != 0) return false;
  // glibc looks for compiled locales in the folder LOCPATH names, so the variable has to be set
  // before the setlocale call that follows. The test clears it again when it is done.
  setenv("LOCPATH", folder.path().c_str(), 1);
  return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

// Two separate sources of a decimal comma are covered: the C library's locale, which printf-style
// formatting follows, and the C++ stream locale, both as the global default and on the output
// stream itself. The expected text is taken first, while neither has been changed.
TEST(DumpHeader, DumpIsTheSameUnderADecimalCommaLocale) {
  std::string expected = defaultHeaderDump();
  TempFolder folder;
  bool cLocale = setDecimalCommaLocale(folder);
  if (cLocale) {
    // Proves that the switch took effect: if printf still wrote 1.5 here, an unchanged dump would
    // say nothing about the C locale.
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(text, "1,5") << "the locale has no decimal comma";
  }
  // The locale owns the facet made with new and deletes it with its last copy. Streams created
  // from here on start with the comma locale; the one below is also given it explicitly.
  std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  std::ostringstream out;
  out.imbue(std::locale(std::locale::classic(), new CommaPunct));
  hctDumpHeader(hctBuiltInDefaultHeader(), out);
  // Both locales are process-wide, so they are put back before the result is judged and later
  // tests run under the usual ones.
  std::locale::global(previous);
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  EXPECT_EQ(out.str(), expected);
  // Comes last so that the stream half of the test has been checked even on a machine where no
  // such C locale can be had. The test then still fails instead of passing on half its work.
  if (!cLocale) FAIL() << "no decimal-comma C locale could be set; only the stream locale was checked";
}

// --- A drawing -----------------------------------------------------------------------------

// A drawing with a header, three layers, a LINE with extended data in model space.
class DumpDrawingTest : public ::testing::Test {
 protected:
  // A fatal assertion in here makes gtest skip the test's body, so the tests may rely on the
  // header, the layers and the ACAD handle being in place.
  void SetUp() override {
    ASSERT_TRUE(drawing_.ok());
    auto* header = static_cast<HctHeader*>(hctSysMalloc(sizeof(HctHeader)));
    ASSERT_NE(header, nullptr);
    // The defaults fill the whole header, so the current layer and linetype are set only
    // afterwards; the other way round they would be overwritten.
    hctSetDefaultHeader(header);
    drawing_->header = header;
    ASSERT_EQ(hctFindLayerByName(drawing_.get(), "0", &header->clayer), 1);
    header->celtype = hctHandleFromU32(0xBEEF);  // names no record
    // Added in the reverse of their sorted order, so that the sorting test cannot pass on the
    // order of insertion.
    bLayer_ = drawing_.addLayer("b-layer");
    aLayer_ = drawing_.addLayer("A-layer");
    ASSERT_FALSE(hctHandleIsNull(aLayer_));
    ASSERT_EQ(hctFindAppIdByName(drawing_.get(), "ACAD", &acad_), 1);
  }

  // Appends a LINE on the layer with the extended data items.
  HctHandle addLine(const HctHandle& layer, std::vector<HctXdataItem> items) {
    // With no items the header keeps whatever extended data state hctInitNewEntity gave it, and no
    // blob is made. The handle returned is the one the dump prints after the entity's type, which
    // lets a test find its own entity in the text.
    HctEntityHeader header;
    auto data = std::make_unique<HctEntityData>();
    hctInitNewEntity(drawing_.get(), kHctEntLine, &header, data.get());
    header.handle = drawing_.newHandle();
    header.layer = layer;
    data->line.start = {1.0, 2.0, 3.0};
    data->line.end = {4.5, -5.0, 0.0};
    if (!items.empty()) {
      header.xdata = hctBlobNew(kHctDefaultChunkSize);
      HctStream* stream = hctStreamOpenWrite(header.xdata);
      for (HctXdataItem& item : items) hctWriteXdataItem(stream, &item);
      hctStreamClose(stream);
      // Taken after the stream is closed, so that the size covers all the items written.
      header.xdataSize = hctBlobSize(header.xdata);
    }
    // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and so cannot
    // stand in a function that returns one. The same holds for dump() below.
    EXPECT_EQ(hctAppendEntity(drawing_.get(), drawing_->modelSpace, &header, data.get()), 1);
    return header.handle;
  }

  // Dumps the drawing as it stands at the call, so a test appends its entities and objects first
  // and calls this afterwards.
  std::string dump() {
    std::ostringstream out;
    EXPECT_EQ(hctDumpDrawing(drawing_.get(), out), 1);
    return out.str();
  }

  BuiltDrawing drawing_;
  HctHandle aLayer_{}, bLayer_{}, acad_{};
};

TEST_F(DumpDrawingTest, HeaderReferencesPrintTheNamesOfTheirRecords) {
  std::map<std::string, std::string> header = sectionLines(dump(), "HEADER");
  EXPECT_EQ(header["$CLAYER"], "$CLAYER 8 \"0\"");
  // No linetype has this handle, so the reference falls back to # and the hexadecimal handle
  // instead of a quoted name.
  EXPECT_EQ(header["$CELTYPE"], "$CELTYPE 6 #BEEF");
  // A null reference prints as an empty pair of quotes, which keeps it apart from a handle that
  // merely has no name.
  EXPECT_EQ(header["$UCSNAME"], "$UCSNAME 2 \"\"");
  EXPECT_EQ(header["$LTSCALE"], "$LTSCALE 40 1.000000000");
}

TEST_F(DumpDrawingTest, RecordsAreSortedByNameWithoutRegardToCase) {
  std::string text = dump();
  // The newlines on both sides tie the match to a whole line, so a reference to the layer from
  // some other record's attributes cannot be taken for the record itself.
  size_t zero = text.find("\nLAYER \"0\"\n");
  size_t a = text.find("\nLAYER \"A-layer\"\n");
  size_t b = text.find("\nLAYER \"b-layer\"\n");
  ASSERT_NE(zero, std::string::npos);
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  EXPECT_LT(zero, a);
  EXPECT_LT(a, b);
  // A record's attribute lines follow it, its linetype by name.
  EXPECT_NE(text.find("LAYER \"A-layer\"\n 5 " + hctDumpHandle(aLayer_) + "\n 6 \"Continuous\"\n 62 7\n"),
            std::string::npos)
      << text.substr(a, 200);
}

TEST_F(DumpDrawingTest, EntitiesWithTheirExtendedDataInTheirBlock) {
  HctXdataItem application{};
  application.code = 1001;
  // The application is stored as the handle of its APPID record; the dump has to turn it back into
  // the name, hence 1001 \"ACAD\" in the expected text.
  application.value.handle = acad_;
  HctXdataItem note{};
  note.code = 1000;
  std::strcpy(note.value.text, "x y");
  HctXdataItem number{};
  number.code = 1040;
  number.value.real = 0.5;
  HctHandle line = addLine(aLayer_, {application, note, number});
  // A second line without extended data, to show that nothing carries over from the first.
  HctHandle plain = addLine(bLayer_, {});

  std::string text = dump();
  // One string spans both entities, so it also proves that they come in the order they were
  // appended and that nothing is printed between the first one's extended data and the second.
  std::string expected = "ENTITY LINE " + hctDumpHandle(line) +
                         "\n 6 \"ByLayer\"\n 8 \"A-layer\"\n 62 256\n 370 -1\n"
                         " 10 1.000000000 2.000000000 3.000000000\n 11 4.500000000 -5.000000000 0.000000000\n"
                         " 1001 \"ACAD\"\n 1000 \"x y\"\n 1040 0.500000000\n"
                         "ENTITY LINE " + hctDumpHandle(plain) + "\n 6 \"ByLayer\"\n 8 \"b-layer\"\n";
  size_t at = text.find(expected);
  ASSERT_NE(at, std::string::npos) << text.substr(text.find("SECTION BLOCKS"));
  // Looks backwards from the entity for the model space block. If there is none, rfind gives npos,
  // the largest value, and the comparison fails as it should.
  EXPECT_LT(text.rfind("BLOCK \"*Model_Space\"\n", at), at);
  EXPECT_EQ(hctDumpDrawing(nullptr, std::cout), 0);
}

// Vertex lists print what the blob holds: a count larger than the blob stops at its end
// (no read past it), and optional bulges and widths print as 0 when not stored.
TEST_F(DumpDrawingTest, LightweightPolylineVerticesStopAtTheEndOfTheirBlob) {
  // This entity type has no fixed number but one from the drawing's classes; 0 means the drawing
  // has none yet, and one is then registered. The number is read back below, so the test works
  // with either.
  if (hctClassLwPolyline(drawing_.get()) == 0) hctSetClassNumber(drawing_.get(), "LWPOLYLINE", 601);
  const uint16_t lwClass = hctClassLwPolyline(drawing_.get());
  struct Case {
    int32_t count;
    int16_t flags;
    std::vector<double> reals;
    std::string lines;
  };
  // The first case stores x, y and bulge per vertex: six reals make two vertices, and the widths
  // print as 0. The second stores x, y and two widths, so its four reals hold one vertex out of
  // the 1000 claimed: one 10 line appears, while 90 still prints 1000. Printed vertices list x, y,
  // both widths, then the bulge. Group 70 shows 1 for the closed flag only, not the flags that
  // describe the storage.
  const Case cases[] = {
      {2, kHctLwClosed | kHctLwBulges, {0, 0, 0.5, 3, 4, 0},
       " 70 1\n 38 0.000000000\n 43 0.000000000\n 90 2\n"
       " 10 0.000000000 0.000000000 0.000000000 0.000000000 0.500000000\n"
       " 10 3.000000000 4.000000000 0.000000000 0.000000000 0.000000000\n"},
      {1000, kHctLwWidths, {1, 2, 0.25, 0.75},
       " 70 0\n 38 0.000000000\n 43 0.000000000\n 90 1000\n"
       " 10 1.000000000 2.000000000 0.250000000 0.750000000 0.000000000\n"},
  };
  for (const Case& c : cases) {
    HctEntityHeader header;
    auto data = std::make_unique<HctEntityData>();
    hctInitNewEntity(drawing_.get(), lwClass, &header, data.get());
    header.handle = drawing_.newHandle();
    header.layer = aLayer_;
    data->lwPolyline.vertexCount = c.count;
    data->lwPolyline.flags = c.flags;
    data->lwPolyline.vertices = hctBlobNew(kHctDefaultChunkSize);
    HctStream* stream = hctStreamOpenWrite(data->lwPolyline.vertices);
    // The blob takes the bare doubles with no count or header before them: 48 bytes in the first
    // case, 32 in the second.
    hctStreamWrite(stream, c.reals.data(), c.reals.size() * sizeof(double));
    hctStreamClose(stream);
    ASSERT_EQ(hctAppendEntity(drawing_.get(), drawing_->modelSpace, &header, data.get()), 1);
    const std::string text = dump();
    // Polylines of earlier cases stay in the drawing, so the expected text begins with this one's
    // own handle.
    const std::string expected = "ENTITY LWPOLYLINE " + hctDumpHandle(header.handle) +
                                 "\n 6 \"ByLayer\"\n 8 \"A-layer\"\n 62 256\n 370 -1\n" + c.lines;
    EXPECT_NE(text.find(expected), std::string::npos) << text.substr(text.find("SECTION BLOCKS"));
  }
}

// An xrecord prints its group items (the DXF reader's form); data that are not group items
// (a DWG file's raw bytes) print as their byte count under code 0.
TEST_F(DumpDrawingTest, XrecordsPrintTheirItemsOrTheirRawSize) {
  if (hctClassXrecord(drawing_.get()) == 0) hctSetClassNumber(drawing_.get(), "XRECORD", 600);
  const uint16_t xrecordClass = hctClassXrecord(drawing_.get());
  HctGroupItem text{};
  text.code = 1;
  std::strcpy(text.value.text, "kept");
  HctGroupItem number{};
  number.code = 40;
  number.value.real = 2.5;
  struct Case {
    std::vector<HctGroupItem> items;
    std::vector<uint8_t> raw;
    std::string lines;
  };
  // Each case fills either the items or the raw bytes. The three raw bytes do not make up a group
  // item, so the record prints 0 3, their count, in place of items.
  const Case cases[] = {
      {{text, number}, {}, " 280 1\n 1 \"kept\"\n 40 2.500000000\n"},
      {{}, {0xFF, 0x7F, 0x01}, " 280 1\n 0 3\n"},
  };
  for (const Case& c : cases) {
    auto object = std::make_unique<HctObjectRecord>();
    object->handle = drawing_.newHandle();
    object->type = static_cast<int16_t>(xrecordClass);
    // Printed as the 280 line ahead of the data in both cases.
    object->data.xrecord.cloning = 1;
    object->data.xrecord.data = hctBlobNew(kHctDefaultChunkSize);
    HctStream* stream = hctStreamOpenWrite(object->data.xrecord.data);
    for (const HctGroupItem& item : c.items) ASSERT_EQ(hctWriteGroupItem(stream, &item), 1);
    if (!c.raw.empty()) hctStreamWrite(stream, c.raw.data(), c.raw.size());
    hctStreamClose(stream);
    ASSERT_EQ(hctAddObject(drawing_.get(), object.get()), 1);
    // Only the object's own handle was set, so the 330 and 360 lines print the null handle, 0.
    const std::string expected = "OBJECT XRECORD " + hctDumpHandle(object->handle) + "\n 330 0\n 360 0\n" + c.lines;
    const std::string text = dump();
    EXPECT_NE(text.find(expected), std::string::npos) << text.substr(text.find("SECTION OBJECTS"));
  }
}

TEST_F(DumpDrawingTest, SectionsComeInOrderAndEveryOneIsClosed) {
  std::string text = dump();
  std::vector<std::string> sections;
  std::istringstream in(text);
  std::string line;
  int open = 0;
  while (std::getline(in, line)) {
    if (line.rfind("SECTION ", 0) == 0) {
      sections.push_back(line.substr(8));
      ++open;
    } else if (line == "ENDSEC") {
      --open;
    }
    // Checked after every line and not just at the end: a stray ENDSEC would take the count to -1
    // and a section opened inside another to 2, and both could cancel out by the last line.
    ASSERT_GE(open, 0);
    ASSERT_LE(open, 1);
  }
  EXPECT_EQ(open, 0);
  // The part after the word SECTION is compared, so a table counts as TABLE and its name. The
  // vector fixes the order as well as the set: a section added, dropped or moved in the dump has
  // to be changed here too.
  const std::vector<std::string> expected = {"HEADER",         "HEADER-INTERNAL", "CLASSES",          "TABLE VPORT",
                                             "TABLE LTYPE",    "TABLE LAYER",     "TABLE STYLE",      "TABLE VIEW",
                                             "TABLE UCS",      "TABLE APPID",     "TABLE DIMSTYLE",   "TABLE BLOCK_RECORD",
                                             "BLOCKS",         "OBJECTS"};
  EXPECT_EQ(sections, expected);
}

// --- The independent dump ------------------------------------------------------------------

// ezdxf's new R2000 drawing, dumped by the oracle with our variable list, against our
// default header: the format is the same and every default agrees, except the values a
// new drawing gets from its moment and place of creation and the references, which the
// default header leaves null until a reader names the records.
TEST(OracleDump, NewDrawingHeaderMatchesTheDefaultHeader) {
  // Fails instead of skipping, so a machine without ezdxf cannot pass for one where the comparison
  // was made.
  if (!ezdxfAvailable()) FAIL() << "python3-ezdxf is not available";
  TempFolder folder;
  // The oracle is handed the toolkit's own list of variables, so both dumps cover the same names.
  std::ostringstream variables;
  hctDumpHeaderVariables(variables);
  std::string variablesPath = folder.write("variables.txt", variables.str());
  std::string drawingPath = folder.path() + "/new.dxf";
  int status = 0;
  // The shell sees a double-quoted argument and Python a single-quoted path inside it, so the
  // folder's path must contain neither kind of quote.
  runCommand("/usr/bin/python3 -c \"import ezdxf; ezdxf.new('R2000').saveas('" + drawingPath + "')\"", &status);
  ASSERT_EQ(status, 0);
  std::string oracle = runCommand("/usr/bin/python3 '" + kOracle.string() + "' --variables '" + variablesPath + "' '" +
                                      drawingPath + "'",
                                  &status);
  ASSERT_EQ(status, 0) << oracle;

  std::map<std::string, std::string> theirs = sectionLines(oracle, "HEADER");
  std::map<std::string, std::string> ours = sectionLines(defaultHeaderDump(), "HEADER");
  const std::set<std::string> differ = {"$ACADMAINTVER", "$HANDSEED", "$FINGERPRINTGUID", "$VERSIONGUID",
                                        "$TDCREATE",     "$TDUPDATE", "$TDUCREATE",       "$TDUUPDATE",
                                        "$CLAYER",       "$CELTYPE",  "$CMLSTYLE",        "$DIMSTYLE",
                                        "$DIMTXSTY",     "$TEXTSTYLE"};
  // Counts the lines really compared; without it, an oracle that printed an empty header would
  // pass.
  size_t compared = 0;
  for (const auto& [name, line] : theirs) {
    // Looked up before the exceptions are skipped: a variable whose value may differ must still
    // exist in our dump.
    auto found = ours.find(name);
    ASSERT_NE(found, ours.end()) << "the oracle printed a variable we do not keep: " << line;
    if (differ.count(name) != 0) continue;
    EXPECT_EQ(found->second, line);
    ++compared;
  }
  EXPECT_GT(compared, 170u);
}

TEST(OracleDump, RunsOnARealDrawing) {
  if (!ezdxfAvailable()) FAIL() << "python3-ezdxf is not available";
  int status = 0;
  std::string path = std::string(testDrawingsDir()) + "/dxf/sample_AC1015_ascii.dxf";
  std::string oracle = runCommand("/usr/bin/python3 '" + kOracle.string() + "' '" + path + "'", &status);
  ASSERT_EQ(status, 0);
  std::map<std::string, std::string> header = sectionLines(oracle, "HEADER");
  EXPECT_EQ(header["$ACADVER"], "$ACADVER 1 \"AC1015\"");
  EXPECT_EQ(header["$DWGCODEPAGE"], "$DWGCODEPAGE 3 ansi_1252");
  // These pieces include their line breaks, so they match whole lines; the first also shows that
  // layer 0 directly follows the start of its table.
  for (const char* section : {"SECTION TABLE LAYER\nLAYER \"0\"\n", "\nSECTION BLOCKS\n", "\nSECTION OBJECTS\n"}) {
    EXPECT_NE(oracle.find(section), std::string::npos) << section;
  }
}

}  // namespace
