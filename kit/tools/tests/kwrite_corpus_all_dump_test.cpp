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
    const std::vector<std::string> kept = corpusRecords(before.out), written = corpusRecords(after.out);
    EXPECT_GT(kept.size(), 100u);
    EXPECT_EQ(corpusUnlisted(name, kept, written), std::vector<std::string>()) << "records lost or changed";
    EXPECT_EQ(corpusUnlisted(name, written, kept), std::vector<std::string>()) << "records the copy adds";
  }
}

}  // namespace
