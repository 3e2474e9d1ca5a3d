// Every R2000 drawing of the corpus re-saved by kitresave (the classes the kit builds, proxies
// for the others, the audit fixing what it finds): the toolkit's check of the copy passes, and
// kitdump --all of the copy prints every record of the original with every group, but for the
// differences the table below lists with their reasons.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/module/tests/kwrite_scale_layers.h"
#include "kit/tools/tests/corpus_copies.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"

namespace {

// A record of a drawing, named by the start of its head line, that may differ between the copy
// and the original, and why.
struct CorpusDumpDifference {
  const char* drawing;
  const char* head;
  const char* reason;
};

// Differences beyond the spellings every re-save changes (see corpusRecords).
const CorpusDumpDifference kDifferences[] = {
    // New objects of the save (the gradient xrecords made again) move the seed.
    {"r2000-sample.dwg", "$HANDSEED", "the save makes objects anew under new handles"},
    // The annotative leader of one scale is saved on the layer of that scale, which the save
    // makes (the rest of what that changes is taken out by kwriteThroughScaleLayers).
    {"r2000-leader.dwg", "$HANDSEED", "the save makes the layer of the scale"},
};

// The records of a kitdump, each its head line and the lines under it, sorted. Spellings every
// re-save changes are taken out: the kit's numbers in anonymous block and further paper-space
// names ("*D3", "*Paper_Space0"), the maintenance release of the header and of the proxies'
// drawing format (group 95, release in its high word), both the kit's own; the count of objects
// not read is left out (those are no records).
std::vector<std::string> corpusRecords(const std::string& dump) {
  static const std::regex kNumbered("\"\\*(Paper_Space|[A-Za-z])[0-9]+\"");
  static const std::regex kFormat("^ 95 ([0-9]+)$");
  std::vector<std::string> records;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) {
    line = std::regex_replace(line, kNumbered, "\"*$1\"");
    if (line.rfind("$ACADMAINTVER ", 0) == 0) line = "$ACADMAINTVER";
    std::smatch format;
    if (std::regex_match(line, format, kFormat)) line = " 95 " + std::to_string(std::stoul(format[1]) & 0xFFFF);
    if (line.rfind("# ", 0) == 0) continue;
    if (line.rfind(" ", 0) == 0 && !records.empty())
      records.back() += "\n" + line;
    else
      records.push_back(line);
  }
  std::sort(records.begin(), records.end());
  return records;
}

// The records of one side the other lacks, as "head" lines, each listed difference taken out.
std::vector<std::string> corpusUnlisted(const std::string& drawing, const std::vector<std::string>& mine,
                                        const std::vector<std::string>& theirs) {
  std::vector<std::string> only;
  std::set_difference(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(only));
  std::vector<std::string> left;
  for (const std::string& record : only) {
    const std::string head = record.substr(0, record.find('\n'));
    const bool listed = std::any_of(std::begin(kDifferences), std::end(kDifferences), [&](const CorpusDumpDifference& d) {
      return drawing == d.drawing && head.rfind(d.head, 0) == 0;
    });
    if (!listed) left.push_back(record);
  }
  return left;
}

TEST(KwriteCorpusAllDump, R2000DrawingsResavedKeepEveryRecordWithEveryGroup) {
  const std::filesystem::path dwg = std::filesystem::path(testDrawingsDir()) / "dwg";
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dwg)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("r2000-", 0) == 0 && entry.path().extension() == ".dwg") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  ASSERT_GT(names.size(), 6u) << "the R2000 drawings of the corpus";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string original = (dwg / name).string();
    const CorpusCopy resaved = corpusCopy(name);
    ASSERT_EQ(resaved.resave.status, 0) << resaved.resave.out;
    EXPECT_EQ(resaved.check.status, 0) << resaved.check.out;
    const std::string& copy = resaved.path;
    const KittoolRun before = kittoolRun("kitdump", original + " --all", false);
    const KittoolRun after = kittoolRun("kitdump", copy + " --all", false);
    ASSERT_EQ(before.status, 0);
    ASSERT_EQ(after.status, 0);
    const auto [copied, read] = kwriteThroughScaleLayers(after.out, before.out, true);
    const std::vector<std::string> kept = corpusRecords(read), written = corpusRecords(copied);
    EXPECT_GT(kept.size(), 100u);
    EXPECT_EQ(corpusUnlisted(name, kept, written), std::vector<std::string>()) << "records lost or changed";
    EXPECT_EQ(corpusUnlisted(name, written, kept), std::vector<std::string>()) << "records the copy adds";
  }
}

// The dimension associations of the corpus go into the R2000 copies as their own class: the
// toolkit reads each copy (it prints only their owner groups), and the kit reads back every
// association with every group of the original; the 2004 to 2010 samples, the same drawing as
// r2000-sample, give its associations, and so do its text and binary DXF files.
TEST(KwriteCorpusAllDump, DimensionAssociationsComeBackWithEveryGroup) {
  const auto associations = [](const std::string& dump) {
    std::vector<std::string> found;
    for (const std::string& record : corpusRecords(dump))
      if (record.rfind("OBJECT DIMASSOC ", 0) == 0) found.push_back(record);
    return found;
  };
  const std::filesystem::path dwg = std::filesystem::path(testDrawingsDir()) / "dwg";
  const KittoolRun sample = kittoolRun("kitdump", (dwg / "r2000-sample.dwg").string() + " --all", false);
  ASSERT_EQ(sample.status, 0);
  const std::vector<std::string> sampleAssociations = associations(sample.out);
  // The sample's DXF forms read into the same associations.
  for (const char* form : {"sample_AC1015_ascii.dxf", "sample_AC1015_binary.dxf"}) {
    const KittoolRun dxf =
        kittoolRun("kitdump", (std::filesystem::path(testDrawingsDir()) / "dxf" / form).string() + " --all", false);
    EXPECT_EQ(associations(dxf.out), sampleAssociations) << form;
  }
  const struct {
    const char* name;
    std::size_t count;
    bool asTheSample;
  } cases[] = {
      {"r13-example.dwg", 8, false},  {"r14-example.dwg", 8, false},  {"r14-sample.dwg", 3, false},
      {"r2000-sample.dwg", 3, false}, {"r2004-sample.dwg", 3, true}, {"r2007-sample.dwg", 3, true},
      {"r2010-sample.dwg", 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CorpusCopy resaved = corpusCopy(c.name);
    ASSERT_EQ(resaved.resave.status, 0) << resaved.resave.out;
    EXPECT_EQ(resaved.check.status, 0) << resaved.check.out;
    const KittoolRun toolkit = kittoolRun("hctdump", resaved.path, false);
    EXPECT_EQ(toolkit.status, 0);
    EXPECT_NE(toolkit.out.find("OBJECT DIMASSOC "), std::string::npos);
    const KittoolRun before = kittoolRun("kitdump", (dwg / c.name).string() + " --all", false);
    const KittoolRun after = kittoolRun("kitdump", resaved.path + " --all", false);
    ASSERT_EQ(after.status, 0);
    const std::vector<std::string> written = associations(after.out);
    EXPECT_EQ(written.size(), c.count);
    for (const std::string& record : written)
      EXPECT_NE(record.find("\n 100 \"AcDbDimAssoc\"\n"), std::string::npos) << record;
    EXPECT_EQ(written, c.asTheSample ? sampleAssociations : associations(before.out));
  }
}

}  // namespace
