// The table data of the corpus re-saved by kitresave: each drawing's data tables come back as
// their own class with every group, and the 2004 copy of the sample drawing holds the same data
// tables as the application's own R2000 save of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kit/tools/tests/corpus_copies.h"
#include "tests/support/test_paths.h"

namespace {

// The records of type in kitdump --all output, keyed by their owner's handle; handle lines and
// references (groups 330-369) are spelt "H" when handlesToo is false.
std::map<std::string, std::string> recordsOf(const std::string& dump, const std::string& type, bool handles) {
  static const std::regex kReference("^ (3[3-6][0-9]) .*$");
  std::map<std::string, std::string> records;
  std::istringstream in(dump);
  std::string owner, body;
  bool inside = false;
  const auto close = [&] {
    if (inside) records[owner] += body + "\n";
    inside = false;
  };
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("OBJECT ", 0) == 0 || line.rfind(" ", 0) != 0) {
      close();
      inside = line.rfind("OBJECT " + type + " ", 0) == 0;
      owner.clear();
      body = handles ? line : "OBJECT " + type;
      continue;
    }
    if (!inside || line.rfind(" 5 ", 0) == 0) continue;
    if (owner.empty() && line.rfind(" 330 ", 0) == 0) owner = line.substr(5);
    body += "\n" + (handles ? line : std::regex_replace(line, kReference, " $1 H"));
  }
  close();
  return records;
}

std::string allDump(const std::string& path) {
  const KittoolRun run = kittoolRun("kitdump", path + " --all", false);
  EXPECT_EQ(run.status, 0) << path;
  return run.out;
}

std::string corpusPath(const std::string& name) { return std::string(testDrawingsDir()) + "/dwg/" + name; }

TEST(TableDataCorpus, DataTablesSurviveAReSaveAsTheirOwnClass) {
  for (const char* name : {"r13-example.dwg", "r14-example.dwg", "r14-sample.dwg", "r2000-sample.dwg",
                           "r2004-sample.dwg"}) {
    SCOPED_TRACE(name);
    const CorpusCopy copy = corpusCopy(name);
    ASSERT_EQ(copy.resave.status, 0) << copy.resave.out;
    EXPECT_EQ(copy.check.status, 0) << copy.check.out;
    const std::map<std::string, std::string> before = recordsOf(allDump(corpusPath(name)), "DATATABLE", true);
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(recordsOf(allDump(copy.path), "DATATABLE", true), before);
    EXPECT_EQ(allDump(copy.path).find("\"AcDbDataTable\"\n 95"), std::string::npos) << "kept as a proxy";
  }
}

TEST(TableDataCorpus, The2004SampleHoldsTheDataTablesOfItsR2000Save) {
  const CorpusCopy copy = corpusCopy("r2004-sample.dwg");
  ASSERT_EQ(copy.resave.status, 0) << copy.resave.out;
  const std::map<std::string, std::string> r2000 = recordsOf(allDump(corpusPath("r2000-sample.dwg")), "DATATABLE", false);
  ASSERT_EQ(r2000.size(), 2u);
  std::vector<std::string> expected, read;
  for (const auto& [owner, record] : r2000) expected.push_back(record);
  for (const auto& [owner, record] : recordsOf(allDump(copy.path), "DATATABLE", false)) read.push_back(record);
  std::sort(expected.begin(), expected.end());
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read, expected);
}

}  // namespace
