// Corpus dimensions, leaders and tolerance frames re-saved as R2000 through their classes (the
// raw keeper standing in for the classes not built): the toolkit reads every one of them, and
// every "*D" block, from the copy as from the original; the kit reads the copy back with every
// group the original's records file; the toolkit's check passes the copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/module/tests/kwrite_dump_lines.h"
#include "kit/db/module/tests/kwrite_scale_layers.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/tools/tests/kdump_records.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"

namespace {

const std::initializer_list<const char*> kHeads = {"ENTITY DIMENSION ", "ENTITY LEADER ", "ENTITY TOLERANCE "};

std::string corpusDrawing(const std::string& name) { return std::string(testDrawingsDir()) + "/dwg/" + name; }

std::string output(const std::string& program, const std::string& arguments) {
  const KittoolRun done = kittoolRun(program, arguments, false);
  EXPECT_EQ(done.status, 0) << program << " " << arguments;
  return done.out;
}

// A record as two reads of the drawing agree on it: anonymous blocks by the name the file
// keeps for all of them ("*D"; the kit numbers them), and without the true-colour round-trip
// items the entity base writes again on each save (the colour itself is group 62).
std::string comparable(const std::string& record) {
  static const std::regex numbered("\"\\*D[0-9]+\"");
  static const std::regex trueColor(" 1000 \"RTTcAl\"\n 1070 [^\n]*\n 1071 [^\n]*\n( 1000 \"\\$\\$NoName\\$\\$\"\n)?");
  static const std::regex emptyAcad(" 1001 \"ACAD\"\n(?=( 1001 |[A-Z]|$))");
  return std::regex_replace(std::regex_replace(std::regex_replace(record, numbered, "\"*D\""), trueColor, ""), emptyAcad, "");
}

std::vector<std::string> comparableRecords(const std::string& dump) {
  std::vector<std::string> records = kdumpRecords(dump, kHeads);
  for (std::string& record : records) record = comparable(record);
  return kdumpSorted(records);
}

// The anonymous dimension blocks of an hctdump: each "BLOCK "*D"" line with the records under
// it, up to the next block.
std::vector<std::string> dimensionBlocks(const std::string& text) {
  std::vector<std::string> blocks;
  std::istringstream in(text);
  bool inBlock = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("BLOCK ", 0) == 0 || line.rfind("ENDSEC", 0) == 0 || line.rfind("SECTION", 0) == 0) {
      inBlock = std::regex_match(line, std::regex("BLOCK \"\\*D[0-9]*\""));
      if (inBlock) blocks.push_back("");
    }
    if (inBlock) blocks.back() += line + "\n";
  }
  // The texts of the blocks as the multi-line text's filing leaves them: its "ACAD" blocks (taken
  // into the text's properties on loading, written again only when they differ from the
  // defaults) left out, and the degree sign, which the drawing's code page spells as one byte.
  // The lineweights of R13/R14 entities as their round-trip items give them (the load takes
  // the items into the lineweight), once the true-colour items beside them are out.
  static const std::regex mtextBlock(" 1000 \"MTEXTBEGIN\"\n( 10[0-9][0-9] [^\n]*\n)*? 1000 \"MTEXTEND\"\n");
  static const std::regex degree("\\\\x5CU\\+00B0");
  for (std::string& block : blocks)
    block = comparable(kwriteWithoutLineWeightItems(
        comparable(std::regex_replace(std::regex_replace(block, mtextBlock, ""), degree, "\\xB0"))));
  return kdumpSorted(blocks);
}

}  // namespace

class KwriteDimensionDump : public KwriteTest {};

// The toolkit reads the copies of the R13 and R14 drawings too, now that their block references
// and attributes travel through their classes.
TEST_F(KwriteDimensionDump, ReSavedDimensionsLeadersAndTolerancesKeepEveryGroup) {
  struct Case {
    const char* drawing;
    std::size_t records;  // dimensions, leaders and tolerance frames
  };
  const Case cases[] = {{"r2000-sample.dwg", 15},
                        {"r2000-leader.dwg", 1},
                        {"r2000-entities-2d.dwg", 1},
                        {"r14-sample.dwg", 15},
                        {"r13-example.dwg", 10}};
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawing);
    // The copy names the records as the kit's read restores them.
    // An annotative leader of one scale is saved on the layer of that scale (compared through
    // the layer it came from, kwriteThroughScaleLayers).
    const std::string read = kwriteThroughRestoredNames(output("hctdump", corpusDrawing(c.drawing)));
    const std::string copy = kwriteResaved(c.drawing, 23, std::string("kwrite_dimension_dump_") + c.drawing);
    const auto [kitCopy, kitRead] =
        kwriteThroughScaleLayers(output("kitdump", copy + " --all"), output("kitdump", corpusDrawing(c.drawing) + " --all"), true);
    EXPECT_EQ(kdumpSorted(kdumpRecords(kitCopy, kHeads)), kdumpSorted(kdumpRecords(kitRead, kHeads)));
    const auto [copied, original] = kwriteThroughScaleLayers(output("hctdump", copy), read);
    const std::vector<std::string> records = comparableRecords(original);
    EXPECT_EQ(records.size(), c.records);
    EXPECT_EQ(comparableRecords(copied), records);
    EXPECT_EQ(dimensionBlocks(copied), dimensionBlocks(original));
    EXPECT_EQ(kittoolRun("hctdump", "--check " + copy, false).status, 0);
  }
}
