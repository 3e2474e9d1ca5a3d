// The corpus drawings' layouts and page setups through a re-save as R2000: the toolkit finds
// them in the copy as in the original, and R13/R14 drawings come out with "Model" and a layout
// for their paper space.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/module/tests/kwrite_raw_keeper.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "tests/support/test_paths.h"

namespace {

// The records of hctdump's output whose head line starts with one of heads, each with its lines.
std::vector<std::string> recordsOf(const std::string& dump, std::initializer_list<const char*> heads) {
  std::vector<std::string> records;
  std::istringstream in(dump);
  std::string line;
  bool keep = false;
  while (std::getline(in, line)) {
    if (line.rfind(" ", 0) != 0) {
      keep = std::any_of(heads.begin(), heads.end(), [&](const char* head) { return line.rfind(head, 0) == 0; });
      if (keep) records.emplace_back();
    }
    if (keep) records.back() += line + "\n";
  }
  return records;
}

std::vector<std::string> layoutRecords(const std::string& dump) {
  return recordsOf(dump, {"OBJECT LAYOUT ", "OBJECT PLOTSETTINGS "});
}

// The paper-space viewports with the block each is listed under, in the order of the dump.
std::vector<std::string> viewportRecords(const std::string& dump) {
  std::vector<std::string> records = recordsOf(dump, {"BLOCK ", "ENTITY VIEWPORT "});
  std::vector<std::string> viewports;
  std::string block;
  for (const std::string& record : records) {
    if (record.rfind("BLOCK ", 0) == 0)
      block = record;
    else
      viewports.push_back(block + record);
  }
  return viewports;
}

// The records as the re-save may change them: the load takes the shade-plot round trip back
// and the save writes it again only for values other than the defaults, so the extension
// dictionary's handle is left out; the kit names further paper spaces with their numbers
// (which the toolkit lists under their own names, in another order: the records are sorted).
std::vector<std::string> comparable(std::vector<std::string> records) {
  static const std::regex kExtension("\n 360 [0-9A-F]+\n");
  static const std::regex kNumbered("\n 2 \"\\*Paper_Space[0-9]+\"\n", std::regex::icase);
  static const std::regex kNumberedBlock("^BLOCK \"\\*Paper_Space[0-9]*\"\n", std::regex::icase);
  for (std::string& record : records) {
    record = std::regex_replace(record, kExtension, "\n");
    record = std::regex_replace(record, kNumbered, "\n 2 \"*Paper_Space\"\n");
    record = std::regex_replace(record, kNumberedBlock, "BLOCK \"*Paper_Space\"\n");
  }
  std::sort(records.begin(), records.end());
  return records;
}

std::string hctdumpOf(const std::string& path) {
  std::string out;
  EXPECT_EQ(kwriteRunHctdump(path, &out), 0) << out;
  return out;
}

// The layout names (group 1 after the page-setup part) and their blocks (group 2), one line
// "name -> block" each.
std::vector<std::string> layoutNames(const std::string& dump) {
  std::vector<std::string> names;
  for (const std::string& record : layoutRecords(dump)) {
    if (record.rfind("OBJECT LAYOUT ", 0) != 0) continue;
    std::istringstream in(record);
    std::string line, name;
    int ones = 0, twos = 0;
    while (std::getline(in, line)) {
      if (line.rfind(" 1 ", 0) == 0 && ++ones == 2) name = line.substr(3);
      if (line.rfind(" 2 ", 0) == 0 && ++twos == 2) names.push_back(name + " -> " + line.substr(3));
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The names with the paper spaces' numbers left out, as the toolkit lists an original's.
std::vector<std::string> withoutSpaceNumbers(std::vector<std::string> names) {
  static const std::regex kNumberedSpace("\"\\*Paper_Space[0-9]*\"", std::regex::icase);
  for (std::string& name : names) name = std::regex_replace(name, kNumberedSpace, "\"*PAPER_SPACE\"");
  std::sort(names.begin(), names.end());
  return names;
}

using LayoutsCorpus = KwriteTest;

// r2000-sample.dwg's layouts and page setups, written by their own classes: the toolkit reads
// the same values from the copy as from the original.
TEST_F(LayoutsCorpus, R2000LayoutsAndPageSetupsTravelThroughTheirClasses) {
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const char* name : {"r2000-sample.dwg", "r2000-text.dwg"}) {
    SCOPED_TRACE(name);
    const std::string copy = kwriteResaved(name, 23, std::string("layouts_copy_") + name);
    const std::vector<std::string> original =
        comparable(layoutRecords(hctdumpOf(std::string(testDrawingsDir()) + "/dwg/" + name)));
    EXPECT_GE(original.size(), 2u) << "model and paper layouts";
    EXPECT_EQ(comparable(layoutRecords(hctdumpOf(copy))), original);
    EXPECT_EQ(comparable(viewportRecords(hctdumpOf(copy))),
              comparable(viewportRecords(hctdumpOf(std::string(testDrawingsDir()) + "/dwg/" + name))));
    std::string out;
    EXPECT_EQ(kwriteRunHctdump("--check " + copy, &out), 0) << out;
  }
}

// The R13/R14 drawings come out with "Model" bound to model space and one layout for each paper
// space, as the toolkit lists the copy.
TEST_F(LayoutsCorpus, OlderDrawingsGetModelAndOneLayoutPerPaperSpace) {
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const char* name : {"r13-example.dwg", "r14-example.dwg", "r14-sample.dwg"}) {
    SCOPED_TRACE(name);
    const std::string copy = kwriteResaved(name, 23, std::string("layouts_old_copy_") + name);
    const std::vector<std::string> names = layoutNames(hctdumpOf(copy));
    std::set<std::string> blocks;
    bool model = false;
    for (const std::string& entry : names) {
      const std::string block = entry.substr(entry.find(" -> ") + 4);
      EXPECT_TRUE(blocks.insert(block).second) << "one layout per block: " << entry;
      model |= entry == "\"Model\" -> \"*MODEL_SPACE\"" || entry == "\"Model\" -> \"*Model_Space\"";
    }
    EXPECT_TRUE(model);
    EXPECT_GE(names.size(), 2u) << "a paper layout";
  }
}

}  // namespace

namespace {

// Every R13, R14 and R2000 drawing of the corpus: the toolkit lists the same paper-space
// viewports, under the same blocks and with the same values, in the copy as in the original,
// and the same layouts where the original has them.
TEST_F(LayoutsCorpus, EveryOlderDrawingKeepsItsViewportsThroughAResave) {
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const char* name : {"r13-example.dwg", "r14-example.dwg", "r14-sample.dwg", "r2000-ellipse.dwg",
                           "r2000-entities-2d.dwg", "r2000-entities-3d.dwg", "r2000-leader.dwg", "r2000-multiline.dwg",
                           "r2000-polyline.dwg", "r2000-sample.dwg", "r2000-spline.dwg", "r2000-text.dwg"}) {
    SCOPED_TRACE(name);
    const std::string copy = kwriteResaved(name, 23, std::string("viewports_copy_") + name);
    const std::string original = hctdumpOf(std::string(testDrawingsDir()) + "/dwg/" + name);
    const std::string copied = hctdumpOf(copy);
    EXPECT_EQ(comparable(viewportRecords(copied)), comparable(viewportRecords(original)));
    const std::vector<std::string> layouts = withoutSpaceNumbers(layoutNames(original));
    if (!layouts.empty()) EXPECT_EQ(withoutSpaceNumbers(layoutNames(copied)), layouts);
  }
}

}  // namespace
