// kitresave over the DWG drawings of R13 to 2010: each copy is a sound R2000 file the toolkit
// opens, holding the layouts, blocks and entities of the original; what differs is listed
// below with its reason, and nothing else may differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/module/tests/kwrite_dump_lines.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/text/text.h"
#include "kit/tools/tests/corpus_copies.h"
#include "kit/tools/tests/kdump_records.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

namespace fs = std::filesystem;

// What a dump holds at the level the re-save keeps: the layouts by name, the blocks and the
// entities counted per name and kind, and the entities each block name holds.
struct DumpSummary {
  std::set<std::string> layouts;
  std::map<std::string, int> blocks;
  std::map<std::string, int> entities;
  std::map<std::string, int> blockContents;
};

// The quoted value of the last " 1 " line of a record (a layout's name follows its plot settings).
std::string lastNameIn(const std::string& record) {
  std::string name;
  std::istringstream in(record);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(" 1 ", 0) == 0) name = line.substr(3);
  return name;
}

// A block's name as the save keeps it: anonymous blocks ("*D", "*U12", "*Paper_Space0") are
// numbered anew on every save, so they count under their upper-case prefix.
std::string blockKind(std::string name) {
  if (name.rfind("\"*", 0) != 0) return name;
  for (char& letter : name) letter = char(std::toupper(static_cast<unsigned char>(letter)));
  while (name.size() > 2 && std::isdigit(static_cast<unsigned char>(name[name.size() - 2])) != 0)
    name.erase(name.size() - 2, 1);
  return name;
}

DumpSummary summaryOf(const std::string& dump) {
  DumpSummary summary;
  for (const std::string& layout : kdumpRecords(dump, {"OBJECT LAYOUT "})) summary.layouts.insert(lastNameIn(layout));
  std::istringstream in(dump);
  std::string block;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("BLOCK ", 0) == 0) ++summary.blocks[block = blockKind(line.substr(6))];
    if (line.rfind("ENTITY ", 0) != 0) continue;
    const std::string kind = line.substr(7, line.find(' ', 7) - 7);
    ++summary.entities[kind];
    ++summary.blockContents[block];
  }
  return summary;
}

// The differences from original to copy, one line each: "layout NAME: gone" or "added",
// "block NAME: N -> M", "KIND: N -> M", "entities in NAME: N -> M".
std::set<std::string> differences(const DumpSummary& original, const DumpSummary& copy) {
  std::set<std::string> lines;
  for (const std::string& name : original.layouts)
    if (copy.layouts.count(name) == 0) lines.insert("layout " + name + ": gone");
  for (const std::string& name : copy.layouts)
    if (original.layouts.count(name) == 0) lines.insert("layout " + name + ": added");
  auto counts = [&](const std::string& what, const std::map<std::string, int>& before,
                    const std::map<std::string, int>& after) {
    std::map<std::string, int> names = before;
    for (const auto& [name, count] : after) names.emplace(name, 0);
    for (const auto& [name, count] : names) {
      const auto found = after.find(name);
      const int now = found == after.end() ? 0 : found->second;
      if (now != count) lines.insert(what + name + ": " + std::to_string(count) + " -> " + std::to_string(now));
    }
  };
  counts("block ", original.blocks, copy.blocks);
  counts("", original.entities, copy.entities);
  counts("entities in ", original.blockContents, copy.blockContents);
  return lines;
}

std::string corpusDrawing(const std::string& name) { return std::string(testDrawingsDir()) + "/dwg/" + name; }

class CorpusResave : public ::testing::Test {
 protected:
  // The copy kitresave makes of the corpus drawing name, checked sound by the toolkit; empty
  // when either step fails (the test then fails).
  static std::string resaved(const std::string& name) {
    const CorpusCopy copy = corpusCopy(name);
    EXPECT_EQ(copy.resave.status, 0) << copy.resave.out;
    if (copy.resave.status != 0) return {};
    EXPECT_EQ(copy.check.status, 0) << copy.check.out;
    return copy.check.status == 0 ? copy.path : std::string();
  }
  // The standard output of program with arguments, which must succeed.
  static std::string output(const std::string& program, const std::string& arguments) {
    const KittoolRun run = kittoolRun(program, arguments, false);
    EXPECT_EQ(run.status, 0) << program << " " << arguments;
    return run.out;
  }
};

}  // namespace

// What kitresave changes on purpose, per drawing: each a line of differences() and its reason.
struct ListedDifference {
  const char* drawing;
  const char* difference;
  const char* reason;
};
// A hatch an R13 file keeps as a reference to a block of its strokes is read as the hatch: the
// copy holds the hatch, neither the reference nor the block and its 1,299 lines.
constexpr const char* kHatchStandIn = "an R13 hatch stand-in is read as the hatch";
// A shape a DXF file names by a name whose font is missing here has no number, which is all a
// DWG record holds of it: the save leaves it out and tells the host.
constexpr const char* kShapeByNameOnly = "a shape named only by its name, its font missing, is left out of DWG copies";
const ListedDifference kListedDifferences[] = {
    {"dxf/sample_AC1009_ascii.dxf", "SHAPE: 1 -> 0", kShapeByNameOnly},
    {"dxf/sample_AC1009_ascii.dxf", "entities in \"*MODEL_SPACE\": 565 -> 564", kShapeByNameOnly},
    {"dxf/sample_AC1015_ascii.dxf", "SHAPE: 1 -> 0", kShapeByNameOnly},
    {"dxf/sample_AC1015_ascii.dxf", "entities in \"*MODEL_SPACE\": 183 -> 182", kShapeByNameOnly},
    {"dxf/sample_AC1018_ascii.dxf", "SHAPE: 1 -> 0", kShapeByNameOnly},
    {"dxf/sample_AC1018_ascii.dxf", "entities in \"*MODEL_SPACE\": 183 -> 182", kShapeByNameOnly},
    {"r13-example.dwg", "HATCH: 0 -> 1", kHatchStandIn},
    {"r13-example.dwg", "INSERT: 12 -> 11", kHatchStandIn},
    {"r13-example.dwg", "LINE: 1367 -> 70", kHatchStandIn},
    {"r13-example.dwg", "block \"*X\": 2 -> 1", kHatchStandIn},
    {"r13-example.dwg", "entities in \"*X\": 1301 -> 4", kHatchStandIn},
};

// Drawings that are the same drawing as another one saved otherwise (binary, another version),
// whose copies differ as that one's do.
constexpr std::pair<const char*, const char*> kSameDrawingAs[] = {
    {"dxf/sample_AC1009_binary.dxf", "dxf/sample_AC1009_ascii.dxf"},
    {"dxf/sample_AC1015_binary.dxf", "dxf/sample_AC1015_ascii.dxf"},
    {"dxf/sample_AC1024_binary.dxf", "dxf/sample_AC1018_ascii.dxf"},
};

std::set<std::string> listedFor(const std::string& drawing) {
  std::string listedAs = drawing;
  for (const auto& [same, as] : kSameDrawingAs)
    if (drawing == same) listedAs = as;
  std::set<std::string> lines;
  for (const ListedDifference& listed : kListedDifferences)
    if (listedAs == listed.drawing) lines.insert(listed.difference);
  return lines;
}

// The corpus drawings the toolkit reads itself: R13, R14 and R2000.
std::vector<std::string> drawingsTheToolkitReads() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(std::string(testDrawingsDir()) + "/dwg")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("r2000-", 0) == 0 || name.rfind("r14-", 0) == 0 || name == "r13-example.dwg") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(CorpusResave, CopiesOfR13ToR2000DrawingsHoldWhatTheOriginalsHold) {
  const std::vector<std::string> names = drawingsTheToolkitReads();
  EXPECT_EQ(names.size(), 12u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string copy = resaved(name);
    if (copy.empty()) continue;
    // The copy names the records as the kit's read restores them.
    const DumpSummary original = summaryOf(kwriteThroughRestoredNames(output("hctdump", corpusDrawing(name))));
    EXPECT_FALSE(original.entities.empty());
    EXPECT_EQ(differences(original, summaryOf(output("hctdump", copy))), listedFor(name));
  }
}

const char* const kR12AndOlderDrawings[] = {"r2.6-entities.dwg", "r9-entities.dwg", "r10-entities.dwg",
                                           "r11-entities-2d.dwg", "r11-entities-3d.dwg"};

// The corpus's DWG drawings of R2.6 to R12, which the toolkit reads itself: each copy is a sound
// R2000 file holding the blocks and entities the toolkit finds in the original.
TEST_F(CorpusResave, CopiesOfR12AndOlderDrawingsHoldWhatTheOriginalsHold) {
  for (const char* name : kR12AndOlderDrawings) {
    SCOPED_TRACE(name);
    const std::string copy = resaved(name);
    if (copy.empty()) continue;
    const DumpSummary original = summaryOf(output("hctdump", corpusDrawing(name)));
    EXPECT_FALSE(original.entities.empty());
    EXPECT_EQ(differences(original, summaryOf(output("hctdump", copy))), listedFor(name));
  }
}

namespace {

// The value after a dump line's lead (" 12 ", "$VIEWSIZE 40 ") in the section that begins with
// the line section; empty when there is none.
std::string dumpValue(const std::string& dump, const std::string& section, const std::string& lead) {
  const std::size_t start = dump.find(section);
  if (start == std::string::npos) return {};
  const std::size_t at = dump.find("\n" + lead, start);
  if (at == std::string::npos || at > dump.find("\nENDSEC", start)) return {};
  const std::size_t value = at + 1 + lead.size();
  return dump.substr(value, dump.find('\n', value) - value);
}

}  // namespace

// The copy's active view is the one the original drawing was left in: the centre and height
// its header gives, also when the file has no viewport table of its own.
TEST_F(CorpusResave, CopiesOfR12AndOlderDrawingsKeepTheirView) {
  for (const char* name : kR12AndOlderDrawings) {
    SCOPED_TRACE(name);
    const std::string copy = resaved(name);
    if (copy.empty()) continue;
    const std::string original = output("hctdump", corpusDrawing(name)), copied = output("hctdump", copy);
    const std::string centre = dumpValue(original, "SECTION HEADER\n", "$VIEWCTR 10 ");
    ASSERT_FALSE(centre.empty());
    EXPECT_EQ(dumpValue(copied, "SECTION TABLE VPORT", " 12 ") + " 0.000000000", centre);
    EXPECT_EQ(dumpValue(copied, "SECTION TABLE VPORT", " 40 "), dumpValue(original, "SECTION HEADER\n", "$VIEWSIZE 40 "));
  }
}

// The corpus's DXF files of R12 to 2010, text and binary (records of classes the kit has not
// built go into the copy as proxies): each re-saves as an R2000 copy the toolkit finds sound,
// holding the entities per kind that kitdump finds in the file itself.
TEST_F(CorpusResave, CopiesOfDxfFilesHoldWhatTheKitReads) {
  const char* const files[] = {
      "AC1003_LINE_Example.dxf", "ASCII_R12.dxf",          "bin_dxf_r12.dxf",
      "empty_handles.dxf",       "Minimal_DXF_AC1009.dxf", "R12_with_trash_beyond_EOF.dxf",
      "no_layouts.dxf",           "sample_AC1009_ascii.dxf", "sample_AC1009_binary.dxf",
      "sample_AC1015_ascii.dxf",  "sample_AC1018_ascii.dxf",
      "sample_AC1015_binary.dxf", "sample_AC1024_binary.dxf", "bin_dxf_r2000.dxf",
      "3dsolids.dxf",             "text_alignments.dxf",
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    const std::string name = std::string("dxf/") + file;
    const std::string copy = resaved(name);
    if (copy.empty()) continue;
    const DumpSummary kit = summaryOf(output("kitdump", std::string(testDrawingsDir()) + "/" + name));
    EXPECT_EQ(differences(kit, summaryOf(output("hctdump", copy))), listedFor(name));
  }
}

// The writer tests' raw keeper stands in for classes not built in tests only: the programs
// re-save through the kit's own classes. This test program links it, which shows the search
// finds it.
TEST(CorpusResavePrograms, OnlyTestsLinkTheRawKeeper) {
  struct Case {
    std::string program;
    bool linked;
  };
  const Case cases[] = {
      {std::string(testBinDir()) + "/kitresave", false},
      {std::string(testBinDir()) + "/kitdump", false},
      {"/proc/self/exe", true},
  };
  for (const Case& c : cases) {
    std::ifstream in(c.program, std::ios::binary);
    ASSERT_TRUE(in) << c.program;
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string bytes = whole.str();
    EXPECT_EQ(bytes.find("KwriteRawKeeper") != std::string::npos, c.linked) << c.program;
  }
}

// A record with its angles (50, 51) as the turn's fraction: the toolkit reads an arc's end
// angle as the first above its start, the kit keeps it below one turn.
std::string anglesWithinATurn(const std::string& record) {
  std::istringstream in(record);
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(" 50 ", 0) == 0 || line.rfind(" 51 ", 0) == 0)
      line = line.substr(0, 4) + std::to_string(std::remainder(std::stod(line.substr(4)), 2 * std::numbers::pi));
    kept += line + "\n";
  }
  return kept;
}

// A record without its extended data: the R2000 save keeps properties R2000 lacks (an MText's
// columns) as extended data of the application "ACAD", which the kit reads back into them.
std::string withoutExtendedData(const std::string& record) {
  const std::size_t data = record.find("\n 1001 ");
  return data == std::string::npos ? record : record.substr(0, data + 1);
}

// The drawings of 2004 to 2010, which only the kit reads: the copy holds the layouts and the
// entities per kind kitdump finds in the original, and the records of the kinds named agree
// line by line (a 2010 drawing's wide texts in the drawing's code page; arcs in centre,
// radius and angles).
TEST_F(CorpusResave, CopiesOfNewerDrawingsHoldWhatTheKitReads) {
  struct Case {
    const char* drawing;
    const char* sameRecords;  // "": none
    std::string (*comparable)(const std::string& record);
  };
  const Case cases[] = {
      {"r2004-line.dwg", "", nullptr},
      {"r2004-sample.dwg", "", nullptr},
      {"r2007-arc.dwg", "ENTITY ARC ", anglesWithinATurn},
      {"r2007-sample.dwg", "", nullptr},
      {"r2010-sample.dwg", "", nullptr},
      {"r2010-text.dwg", "ENTITY MTEXT ", withoutExtendedData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawing);
    const std::string copy = resaved(c.drawing);
    if (copy.empty()) continue;
    const std::string original = output("kitdump", corpusDrawing(c.drawing));
    const std::string copied = output("hctdump", copy);
    const DumpSummary kit = summaryOf(original);
    EXPECT_FALSE(kit.entities.empty());
    EXPECT_FALSE(kit.layouts.empty());
    EXPECT_EQ(differences(kit, summaryOf(copied)), listedFor(c.drawing));
    if (c.comparable == nullptr) continue;
    auto comparable = [&](const std::string& dump) {
      std::vector<std::string> records = kdumpRecords(dump, {c.sameRecords});
      std::transform(records.begin(), records.end(), records.begin(), c.comparable);
      return records;
    };
    const std::vector<std::string> records = comparable(original);
    EXPECT_FALSE(records.empty());
    EXPECT_EQ(comparable(copied), records);
  }
}

// A 2010 drawing keeps its texts wide: re-saved, a character the drawing's code page (1252)
// has comes out as its byte, one it lacks as a "\\U+" escape.
class CorpusResaveWideTexts : public KwriteTest {};

TEST_F(CorpusResaveWideTexts, ReachTheCopyInTheDrawingsCodePage) {
  kwriteBuild();
  database_->databaseImpl()->header.dwgcodepage = std::int32_t(kQvCodePageAnsi1252);
  {
    QvDbTextPtr text = QvDbText::newInstance();
    text->assignTextString(u"caf\u00e9 \u03a9 \u4e2d");
    QvDbBlockTableRecordPtr model(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    model->appendEntity(text.get());
  }
  const std::string input = kwriteSaved(kwriteBytes(*database_, 29), "corpus_resave_wide.dwg");
  const std::string copy = testScratchPath("corpus_resave_wide_copy.dwg");
  const KittoolRun resave = kittoolRun("kitresave", input + " " + copy);
  ASSERT_EQ(resave.status, 0) << resave.out;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(copy, &dump), 0) << dump;
  const std::vector<std::string> texts = kdumpRecords(dump, {"ENTITY TEXT "});
  ASSERT_EQ(texts.size(), 1u) << dump;
  EXPECT_NE(texts[0].find(" 1 \"caf\\xE9 \\x5CU+03A9 \\x5CU+4E2D\"\n"), std::string::npos) << texts[0];
  fs::remove(input);
  fs::remove(copy);
}
