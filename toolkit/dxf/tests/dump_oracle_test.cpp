// The DXF reader against an independent reader: whole drawings loaded through the load
// driver and dumped (toolkit/dump/dump.h) must equal the dump tests/oracle/ezdxf_dump.py
// prints through ezdxf, up to the listed differences; the ASCII and binary forms of one
// drawing must dump the same; every sample drawing opens or fails with an error code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/oracle/oracle_command.h"
#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/dump/dump.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/init_search.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/dwg/dwg_readers.h"
#include "toolkit/dxf/dxf_readers.h"
#include "toolkit/dxf/load_hooks.h"
#include "toolkit/dxf/tests/both_readers.h"
#include "toolkit/dxf/tests/dxf_fixture.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

namespace fs = std::filesystem;

const std::filesystem::path kOracle = kEzdxfOracle;
const fs::path kFixtures = testDataDir();
const fs::path kDrawings = testDrawingsDir();

// The toolkit started with both readers as the converter starts it, for one test.
class Toolkit {
 public:
  Toolkit() {
    int16_t error = 0;
    started_ = startWithBothReaders(&error);
    hctAllowAC1013();
  }
  ~Toolkit() { stopBothReaders(started_); }
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

// A drawing opened through the load driver, freed at the end of the scope.
struct OpenDrawing {
  explicit OpenDrawing(const fs::path& path) : drawing(hctOpenDrawing(path.c_str(), 1, 1)) {
    error = drawing == nullptr ? hctGetLastError() : 0;
  }
  ~OpenDrawing() { hctFreeDrawing(drawing); }
  HctDrawing* drawing;
  int32_t error;
};

// Our dump of a drawing; "" with a failure when it does not open.
std::string ourDump(const fs::path& path) {
  OpenDrawing open(path);
  EXPECT_NE(open.drawing, nullptr) << path << " error " << open.error;
  std::ostringstream out;
  if (open.drawing != nullptr) hctDumpDrawing(open.drawing, out);
  return out.str();
}


// The oracle's dump, with the header variables we keep.
std::string oracleDump(const fs::path& path) {
  const fs::path variables = fs::path(testScratchDir()) / ("t6fix_variables_" + std::to_string(getpid()) + ".txt");
  {
    std::ofstream out(variables);
    hctDumpHeaderVariables(out);
  }
  int status = 0;
  std::string dump = runCommand("/usr/bin/python3 '" + kOracle.string() + "' --variables '" + variables.string() +
                                    "' '" + path.string() + "'",
                                &status);
  fs::remove(variables);
  EXPECT_EQ(status, 0) << path;
  return dump;
}

// --- The known differences ------------------------------------------------------------

// One known difference: compared lines ("<record line> | <attribute line>", or the record
// line itself) of a section (prefix of its "SECTION ..." line) that match pattern are left
// out of both dumps.
struct Difference {
  const char* section;
  const char* pattern;
  const char* reason;
};

const Difference kDifferences[] = {
    {"SECTION HEADER-INTERNAL", "", "values without a DXF name: ezdxf has no such section content"},
    {"SECTION HEADER", R"(^\$(HANDSEED|TDCREATE|TDUPDATE|TDINDWG) )",
     "ezdxf stamps its own handle seed and times on the document it loads"},
    {"SECTION HEADER", R"(^\$DIMSTYLE )",
     "the file names a dimension style ('ISO-25') its table lacks: a name not found resolves to null"},
    {"SECTION TABLE LAYER", R"(^LAYER "VIEWPORTS")",
     "ezdxf's viewports name layer VIEWPORTS, which its LAYER table lacks: our loader creates it"},
};

// Further differences of R12 drawings: ezdxf turns them into R2000 documents as it loads
// them, and our loader gives R12 records handles of its own, so handle values are masked
// (maskHandles) and what each side adds for R2000 is left out.
const Difference kR12Differences[] = {
    {"SECTION OBJECTS", "", "ezdxf and our loader each create their own R2000 objects for an R12 file"},
    {"SECTION TABLE BLOCK_RECORD", "", "block records are made by each reader for an R12 file"},
    {"SECTION BLOCKS", R"(^BLOCK "\$(Model|Paper)_Space")",
     "R12 files hold empty $MODEL_SPACE / $PAPER_SPACE blocks: ezdxf folds them into the space blocks"},
    {"SECTION HEADER", R"(^\$(FINGERPRINTGUID|VERSIONGUID) )", "ezdxf invents GUIDs for an R12 file"},
    {"SECTION TABLE LAYER", R"(^LAYER "\w+" \| 290 )",
     "R12 layers have no plot flag: ezdxf sets Defpoints not plotted, we keep the default"},
};

// Handle values of a compared line replaced by "H": the handle of ENTITY and OBJECT lines
// and values of handle group codes.
std::string maskHandles(const std::string& line) {
  static const std::regex record(R"(^((ENTITY|OBJECT) \S+) [0-9A-F]+)");
  static const std::regex value(R"(\| (5|105|3[3-6][0-9]|390) [0-9A-F]+$)");
  return std::regex_replace(std::regex_replace(line, record, "$1 H"), value, "| $1 H");
}

// Sections where records only one dump has are left out: ezdxf prints only the header
// variables a file holds while we print every variable we keep; our reader adds the classes
// the toolkit knows to those of the file.
const char* const kOneSidedSections[] = {"SECTION HEADER", "SECTION CLASSES"};

// The record keys ("SECTION ...\n<record line>") of a dump's one-sided sections.
std::set<std::string> oneSidedRecords(const std::string& dump) {
  std::set<std::string> records;
  std::istringstream in(dump);
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.rfind("SECTION ", 0) == 0) {
      section = line;
      continue;
    }
    if (line.empty() || line[0] == ' ' || line == "ENDSEC") continue;
    for (const char* sided : kOneSidedSections) {
      if (section == sided) records.insert(section + "\n" + line.substr(0, line.find(' ', line[0] == '$' ? 0 : 6)));
    }
  }
  return records;
}

// The lines of a dump that the comparison keeps, each attribute line prefixed with its
// record line; one-sided records not in other are left out.
std::vector<std::string> comparedLines(const std::string& dump, const std::set<std::string>& other, bool r12) {
  std::vector<const Difference*> differences;
  for (const Difference& d : kDifferences) differences.push_back(&d);
  if (r12) {
    for (const Difference& d : kR12Differences) differences.push_back(&d);
  }
  std::vector<std::regex> patterns;
  for (const Difference* d : differences) patterns.emplace_back(d->pattern);
  std::vector<std::string> kept;
  std::istringstream in(dump);
  std::string line, section, record;
  bool recordKept = true;
  while (std::getline(in, line)) {
    if (line.rfind("SECTION ", 0) == 0) {
      section = line;
      record.clear();
      recordKept = true;
    } else if (line == "ENDSEC") {
      recordKept = true;
    } else if (!line.empty() && line[0] != ' ') {
      record = line;
      recordKept = true;
      for (const char* sided : kOneSidedSections) {
        if (section != sided) continue;
        const std::string key = section + "\n" + line.substr(0, line.find(' ', line[0] == '$' ? 0 : 6));
        recordKept = other.count(key) != 0;
      }
    }
    if (!recordKept) continue;
    const std::string compared = line[0] == ' ' ? record + " |" + line : line;
    bool dropped = false;
    for (size_t i = 0; i < patterns.size() && !dropped; ++i) {
      dropped = section.rfind(differences[i]->section, 0) == 0 && std::regex_search(compared, patterns[i]);
    }
    if (!dropped) kept.push_back(r12 ? maskHandles(compared) : compared);
  }
  return kept;
}

// Reports the lines only one side has, at most limit of each.
void expectSameLines(const std::vector<std::string>& ours, const std::vector<std::string>& theirs,
                     const std::string& what, bool ordered = true) {
  std::multiset<std::string> a(ours.begin(), ours.end()), b(theirs.begin(), theirs.end());
  std::vector<std::string> onlyOurs, onlyTheirs;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyOurs));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyTheirs));
  std::string report;
  for (size_t i = 0; i < onlyOurs.size() && i < 60; ++i) report += "  ours:   " + onlyOurs[i] + "\n";
  for (size_t i = 0; i < onlyTheirs.size() && i < 60; ++i) report += "  ezdxf:  " + onlyTheirs[i] + "\n";
  EXPECT_TRUE(onlyOurs.empty() && onlyTheirs.empty())
      << what << ": " << onlyOurs.size() << " lines only ours, " << onlyTheirs.size() << " only ezdxf's\n"
      << report;
  if (ordered && onlyOurs.empty() && onlyTheirs.empty()) {
    EXPECT_EQ(ours, theirs) << what << ": same lines, other order";
  }
}

// --- Fixtures against the oracle ------------------------------------------------------

class FixtureAgainstOracle : public testing::TestWithParam<const char*> {};

TEST_P(FixtureAgainstOracle, DumpEqualsTheOracleUpToTheListedDifferences) {
  if (!ezdxfAvailable()) FAIL() << "python3-ezdxf is not available";
  Toolkit toolkit;
  ASSERT_TRUE(toolkit.started());
  const fs::path path = kFixtures / GetParam();
  const std::string ours = ourDump(path), theirs = oracleDump(path);
  const bool r12 = std::string(GetParam()).rfind("r12", 0) == 0;
  expectSameLines(comparedLines(ours, oneSidedRecords(theirs), r12),
                  comparedLines(theirs, oneSidedRecords(ours), r12), GetParam());
}

// The AC1018 fixtures are read as R2000 drawings.
INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureAgainstOracle,
                         testing::Values("r12_handles.dxf", "r12_handles_bin.dxf", "r12_plain.dxf",
                                         "r12_plain_bin.dxf", "r2000.dxf", "r2000_bin.dxf", "r2004.dxf",
                                         "r2004_bin.dxf"));

// --- ASCII and binary forms -------------------------------------------------------------

TEST(DxfDumpForms, AsciiAndBinaryFormsDumpTheSame) {
  Toolkit toolkit;
  ASSERT_TRUE(toolkit.started());
  const std::pair<fs::path, fs::path> pairs[] = {
      {kFixtures / "r12_handles.dxf", kFixtures / "r12_handles_bin.dxf"},
      {kFixtures / "r12_plain.dxf", kFixtures / "r12_plain_bin.dxf"},
      {kFixtures / "r2000.dxf", kFixtures / "r2000_bin.dxf"},
      {kFixtures / "r2004.dxf", kFixtures / "r2004_bin.dxf"},
  };
  for (const auto& [ascii, binary] : pairs) {
    const std::string a = ourDump(ascii);
    EXPECT_GT(a.size(), 1000u) << ascii;
    EXPECT_EQ(a, ourDump(binary)) << ascii << " / " << binary;
  }
}

// --- Small drawings in both forms ------------------------------------------------------

using DxfLines = std::vector<std::string>;

DxfLines joinedLines(std::initializer_list<DxfLines> parts) {
  DxfLines lines;
  for (const DxfLines& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// The sections of a small R2000 drawing, each from its SECTION group to its ENDSEC.
const DxfLines kSmallHeader = {"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015",
                               "9", "$HANDSEED", "5", "FFF", "0", "ENDSEC"};
const DxfLines kSmallTables = {
    "0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "APPID", "5", "9", "70", "1", "0", "APPID", "5", "12", "2",
    "MYAPP", "70", "0", "0", "ENDTAB", "0", "TABLE", "2", "LAYER", "5", "2", "70", "1", "0", "LAYER", "5", "10", "2",
    "0", "70", "0", "62", "7", "6", "CONTINUOUS", "0", "ENDTAB", "0", "ENDSEC"};
const DxfLines kSmallBlocks = {"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "5", "40", "8", "0", "2", "BLK", "70",
                               "0", "10", "0.0", "20", "0.0", "30", "0.0", "3", "BLK", "0", "LINE", "5", "41", "8",
                               "0", "10", "0.0", "20", "0.0", "30", "0.0", "11", "1.0", "21", "1.0", "31", "0.0",
                               "0", "ENDBLK", "5", "42", "8", "0", "0", "ENDSEC"};
// A line with extended data of every kind (a chunk among them), and a circle.
const DxfLines kSmallEntities = {
    "0", "SECTION", "2", "ENTITIES", "0", "LINE", "5", "20", "100", "AcDbEntity", "8", "0", "100", "AcDbLine",
    "10", "1.5", "20", "2.5", "30", "0.0", "11", "4.0", "21", "5.0", "31", "0.0", "1001", "MYAPP", "1000",
    "a note", "1002", "{", "1040", "3.25", "1070", "7", "1071", "123456", "1002", "}", "1010", "1.0", "1020",
    "2.0", "1030", "3.0", "1004", "0102FF", "1005", "20", "0", "CIRCLE", "5", "21", "8", "0", "10", "0.0", "20",
    "0.0", "30", "0.0", "40", "2.0", "0", "ENDSEC"};
// An XRECORD whose binary data spans three chunks, the longest a group holds among them.
DxfLines smallObjects() {
  return {"0", "SECTION", "2", "OBJECTS", "0", "DICTIONARY", "5", "C", "330", "0", "100", "AcDbDictionary",
          "3", "MYDATA", "350", "30", "0", "XRECORD", "5", "30", "330", "C", "100", "AcDbXrecord", "280", "1",
          "310", longestHexChunk(), "310", std::string(254, 'A'), "311", "0102", "1", "text", "40", "2.5",
          "0", "ENDSEC"};
}
const DxfLines kEof = {"0", "EOF"};
// Records as a pass that starts at the end of the data would take them, were they read.
const DxfLines kTrailingRecords = {"0", "LAYER", "5", "11", "2", "TRASH", "70", "0", "0", "BLOCK", "5", "43", "8",
                                   "0", "2", "TRASHBLOCK", "70", "0", "0", "ENDBLK", "0", "ENDTAB", "0", "ENDSEC"};

// The dump of a drawing of the given lines in a file of the given form; "" with a failure
// when it does not open.
std::string dumpOfForm(const std::string& bytes, const std::string& name) {
  const std::string path = testScratchPath(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return ourDump(path);
}

// A small drawing's binary form dumps as its ASCII form does, whatever order its sections come
// in, with comments and codes past those the kind table lists among its groups, and with records
// after its EOF group, which neither form reads (without a TABLES or BLOCKS section, the passes
// over them start at the end of the data, where the records lie).
TEST(DxfDumpForms, SmallDrawingsDumpTheSameInBothForms) {
  Toolkit toolkit;
  ASSERT_TRUE(toolkit.started());
  const DxfLines commented = {"0", "SECTION", "2", "ENTITIES", "999", "a comment", "0", "CIRCLE", "5", "21", "999",
                              "another", "8", "0", "2000", "far", "10", "3.0", "20", "4.0", "30", "0.0", "40",
                              "2.0", "0", "ENDSEC"};
  const struct {
    const char* name;
    DxfLines lines;
    std::vector<std::string> holds;  // lines the dump must hold
  } cases[] = {
      {"sections in an odd order",
       joinedLines({kSmallHeader, kSmallEntities, smallObjects(), kSmallBlocks, kSmallTables, kEof}),
       {"ENTITY LINE 20", " 1040 3.250000000", " 1004 0102FF", "ENTITY CIRCLE 21", "ENTITY LINE 41",
        "OBJECT XRECORD 30", " 311 0102", "APPID \"MYAPP\""}},
      {"comments and far codes",
       joinedLines({kSmallHeader, kSmallTables, kSmallBlocks, commented, smallObjects(), kEof}),
       {"ENTITY CIRCLE 21", "ENTITY LINE 41", "OBJECT XRECORD 30"}},
      {"records after EOF", joinedLines({kSmallHeader, commented, kEof, kTrailingRecords, kSmallEntities, kEof}),
       {"ENTITY CIRCLE 21"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ascii = dumpOfForm(asciiForm(c.lines), "small_ascii.dxf");
    for (const std::string& line : c.holds) EXPECT_NE(ascii.find(line + "\n"), std::string::npos) << line;
    EXPECT_EQ(dumpOfForm(binaryForm(c.lines), "small_binary.dxf"), ascii);
  }
}

// A binary drawing cut short (inside a number, a group code, a text or a chunk whose length runs
// past the end) fails with the error of the section it is cut in.
TEST(DxfDumpForms, ABinaryDrawingCutShortFailsWithItsSectionsError) {
  Toolkit toolkit;
  ASSERT_TRUE(toolkit.started());
  using namespace std::string_literals;
  const std::string bytes =
      binaryForm(joinedLines({kSmallHeader, kSmallTables, kSmallBlocks, kSmallEntities, smallObjects(), kEof}));
  const struct {
    const char* name;
    std::string from;   // a text the cut comes after,
    std::string after;  // the first bytes after it that the cut is counted from,
    size_t into;        // and the bytes kept from their start
    int32_t error;
  } cases[] = {
      {"a number", "CIRCLE", "\x28\x00"s, 6, kHctErrDxfEntities},  // the real of code 40
      {"a group code", "CIRCLE", "\x28\x00"s, 1, kHctErrDxfEntities},
      {"a text", "ENTITIES", "a note"s, 3, kHctErrDxfEntities},
      {"a chunk", "AcDbXrecord", "\x36\x01\xff"s, 50, kHctErrDxfObjects},  // the first 310
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t at = bytes.find(c.after, bytes.find(c.from));
    ASSERT_NE(at, std::string::npos);
    const std::string path = testScratchPath("cut_binary.dxf");
    std::ofstream(path, std::ios::binary) << bytes.substr(0, at + c.into);
    OpenDrawing open(path);
    EXPECT_EQ(open.drawing, nullptr);
    EXPECT_EQ(open.error, c.error);
  }
}

// Every line of a dump with its record line in front and handle values masked.
std::vector<std::string> maskedLines(const std::string& dump) {
  std::vector<std::string> lines;
  std::istringstream in(dump);
  std::string line, record;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != ' ') record = line;
    lines.push_back(maskHandles(line[0] == ' ' ? record + " |" + line : line));
  }
  return lines;
}

// The two sample files were saved apart: header variables of their moment of saving
// differ, some records got other handles (so objects sort differently), and the creation
// date may round the other way in its text form.
TEST(DxfDumpForms, SampleAsciiAndBinaryFilesDumpTheSame) {
  Toolkit toolkit;
  ASSERT_TRUE(toolkit.started());
  auto withoutSavingTimes = [](const std::string& dump) {
    static const std::regex saved(
        R"(^\$(TDCREATE|TDUCREATE|TDUPDATE|TDUUPDATE|TDINDWG|TDUSRTIMER|HANDSEED|VERSIONGUID) .*\n)",
        std::regex::multiline);
    // Entry names made of a number and xrecord reals 40 and 42 hold values of the moment
    // of saving; the ASCII file writes a line feed in caret form (^J), the binary one as
    // the byte, and texts are kept as the file writes them.
    static const std::regex savedObjects(R"(^(OBJECT DICTIONARY H \| 3 "\d+"|OBJECT XRECORD H \| 4[02] ))");
    std::vector<std::string> lines;
    for (std::string line : maskedLines(std::regex_replace(dump, saved, ""))) {
      if (std::regex_search(line, savedObjects)) continue;
      for (size_t at = line.find("^J"); at != std::string::npos; at = line.find("^J", at)) line.replace(at, 2, "\\x0A");
      lines.push_back(line);
    }
    return lines;
  };
  const std::string ascii = ourDump(kDrawings / "dxf/sample_AC1015_ascii.dxf");
  EXPECT_NE(ascii.find("ENTITY "), std::string::npos);
  expectSameLines(withoutSavingTimes(ascii), withoutSavingTimes(ourDump(kDrawings / "dxf/sample_AC1015_binary.dxf")),
                  "sample_AC1015 ASCII / binary", false);
}

// The DXF name of an entity type: fixed names, class names for class numbers (a proxy
// counts as the class it stands for).
std::string entityTypeName(HctDrawing* drawing, const HctEntityHeader& header, const HctEntityData& data) {
  int type = header.type;
  if (type >= 1 && type <= kHctLastFixedEntityType) return hctEntityDxfName(type);
  if (type == kHctEntProxy) type = data.proxy.classNumber;
  auto record = std::make_unique<HctClassRecord>();
  if (hctRewindClasses(drawing) != 0) {
    while (hctNextClass(drawing, record.get()) != 0) {
      if (record->classNumber == type) return std::string(record->dxfName, strnlen(record->dxfName, sizeof record->dxfName));
    }
  }
  return "#" + std::to_string(type);
}

// Entity counts per block name and type, through the access layer.
std::map<std::string, int> entityCounts(HctDrawing* drawing) {
  std::map<std::string, int> counts;
  std::vector<std::pair<std::string, HctBlockRecord>> blocks;
  auto record = std::make_unique<HctBlockRecord>();
  if (hctRewindBlocks(drawing) != 0) {
    while (hctNextBlock(drawing, record.get()) != 0) {
      if (record->placeholder == 0) blocks.emplace_back(std::string(record->name, strnlen(record->name, sizeof record->name)), *record);
    }
  }
  auto header = std::make_unique<HctEntityHeader>();
  auto data = std::make_unique<HctEntityData>();
  for (const auto& [name, block] : blocks) {
    HctList* list = block.entities;
    if (block.handle == drawing->modelSpaceBlock) list = drawing->modelSpace;
    if (block.handle == drawing->paperSpaceBlock) list = drawing->paperSpace;
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Anonymous blocks ("*D12") are numbered by each writer in its own way: count them by kind.
    if (upper.size() > 1 && upper[0] == '*' && upper != "*MODEL_SPACE" && upper.rfind("*PAPER_SPACE", 0) != 0) {
      upper.erase(std::find_if(upper.begin() + 1, upper.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }),
                  upper.end());
    }
    if (list == nullptr || hctRewindEntities(list) == 0) continue;
    while (hctNextEntity(list, header.get(), data.get()) != 0) {
      if (header->type == kHctEntBlock || header->type == kHctEntEndBlk) continue;
      ++counts[upper + " " + entityTypeName(drawing, *header, *data)];
    }
  }
  return counts;
}

TEST(DxfDumpForms, SampleHoldsTheEntitiesOfTheSameDwgDrawing) {
  Toolkit toolkit;
  ASSERT_TRUE(toolkit.started());
  OpenDrawing dxf(kDrawings / "dxf/sample_AC1015_ascii.dxf");
  OpenDrawing dwg(kDrawings / "dwg/r2000-sample.dwg");
  ASSERT_NE(dxf.drawing, nullptr) << dxf.error;
  ASSERT_NE(dwg.drawing, nullptr) << dwg.error;
  std::map<std::string, int> ours = entityCounts(dxf.drawing), dwgCounts = entityCounts(dwg.drawing);
  // The DWG reader puts the viewports of every paper layout into the current paper space,
  // the DXF reader into each layout's own block: compare the viewports of all of them.
  for (auto* counts : {&ours, &dwgCounts}) {
    int viewports = 0;
    for (auto it = counts->begin(); it != counts->end();) {
      if (it->first.rfind("*PAPER_SPACE", 0) == 0 && it->first.ends_with(" VIEWPORT")) {
        viewports += it->second;
        it = counts->erase(it);
      } else {
        ++it;
      }
    }
    (*counts)["paper-space VIEWPORT"] = viewports;
  }
  EXPECT_FALSE(ours.empty());
  for (const auto& [key, count] : dwgCounts) ours[key] -= count;
  for (const auto& [key, difference] : ours) EXPECT_EQ(difference, 0) << key << ": DXF count minus DWG count";
}

// --- Bytes after the EOF group ----------------------------------------------------------

// Occurrences of needle in text.
size_t countOf(const std::string& text, const std::string& needle) {
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

// Nothing after 0 "EOF" belongs to the drawing: neither lines that are no group (which a
// pass reading on would reject with 299) nor groups that look valid (which would add an
// entity). The drawings have no TABLES or BLOCKS section, so every pass over them starts
// at an absent section.
TEST(DxfEndOfFile, NothingAfterTheEofGroupIsRead) {
  Toolkit toolkit;
  ASSERT_TRUE(toolkit.started());
  const std::string drawing =
      "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n10\n0.0\n20\n0.0\n40\n1.5\n0\nENDSEC\n0\nEOF\n";
  const struct {
    const char* name;
    const char* trailer;
  } cases[] = {
      {"letters", "ignore\ninvalid\ndata\nbeyond\nEOF"},
      {"a further section", "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n40\n2.0\n0\nENDSEC\n0\nEOF\n"},
      {"a group cut short", "0\n"},
  };
  for (const auto& c : cases) {
    const fs::path path = fs::path(testScratchDir()) / ("readerfix_eof_" + std::to_string(getpid()) + ".dxf");
    std::ofstream(path, std::ios::binary) << drawing << c.trailer;
    std::string dump;
    {
      OpenDrawing open(path);
      EXPECT_NE(open.drawing, nullptr) << c.name << ": error " << open.error;
      std::ostringstream out;
      if (open.drawing != nullptr) hctDumpDrawing(open.drawing, out);
      dump = out.str();
    }
    fs::remove(path);
    EXPECT_EQ(countOf(dump, "ENTITY CIRCLE"), 1u) << c.name;
  }
}

TEST(DxfEndOfFile, SharedDrawingWithTrashBeyondEofOpens) {
  const fs::path path = kDrawings / "dxf/R12_with_trash_beyond_EOF.dxf";
  if (!fs::exists(path)) FAIL() << path << " is not there";
  Toolkit toolkit;
  ASSERT_TRUE(toolkit.started());
  const std::string dump = ourDump(path);
  EXPECT_EQ(countOf(dump, "ENTITY CIRCLE"), 1u);
}

// --- Every sample drawing -------------------------------------------------------------

TEST(DxfDumpForms, EverySampleDrawingLoadsOrFailsWithACode) {
  Toolkit toolkit;
  ASSERT_TRUE(toolkit.started());
  int loaded = 0;
  for (const auto& entry : fs::directory_iterator(kDrawings / "dxf")) {
    const auto start = std::chrono::steady_clock::now();
    OpenDrawing open(entry.path());
    if (open.drawing != nullptr) {
      std::ostringstream out;
      EXPECT_EQ(hctDumpDrawing(open.drawing, out), 1) << entry.path();
      ++loaded;
    } else {
      EXPECT_GT(open.error, 0) << entry.path();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << entry.path();
  }
  EXPECT_GT(loaded, 0);
}

}  // namespace
