// The table data of the corpus re-saved by kitresave: each drawing's tables, data tables, cell
// style maps and table contents come back as their own classes with every group, and the 2004,
// 2007 and 2010 copies of the sample drawing hold the same records as the application's own
// R2000 save of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <cstdio>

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
      inside = line.rfind("OBJECT " + type + " ", 0) == 0 || line.rfind("ENTITY " + type + " ", 0) == 0;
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

struct CorpusRecords {
  const char* type;
  std::vector<const char*> drawings;
};

const CorpusRecords kCorpusRecords[] = {
    {"ACAD_TABLE", {"r13-example.dwg", "r14-example.dwg", "r14-sample.dwg", "r2000-sample.dwg"}},
    {"TABLEGEOMETRY",
     {"r13-example.dwg", "r14-example.dwg", "r14-sample.dwg", "r2000-sample.dwg", "r2004-sample.dwg", "r2007-sample.dwg",
      "r2010-sample.dwg"}},
    {"DATATABLE", {"r13-example.dwg", "r14-example.dwg", "r14-sample.dwg", "r2000-sample.dwg", "r2004-sample.dwg"}},
    {"CELLSTYLEMAP",
     {"r13-example.dwg", "r14-example.dwg", "r14-sample.dwg", "r2000-sample.dwg", "r2004-sample.dwg", "r2007-sample.dwg"}},
    {"TABLECONTENT",
     {"r13-example.dwg", "r14-example.dwg", "r14-sample.dwg", "r2000-sample.dwg", "r2004-sample.dwg", "r2007-sample.dwg",
      "r2010-sample.dwg"}},
};

TEST(TableDataCorpus, TableDataSurvivesAReSaveAsItsOwnClasses) {
  for (const CorpusRecords& kind : kCorpusRecords) {
    for (const char* name : kind.drawings) {
      SCOPED_TRACE(std::string(kind.type) + " " + name);
      const CorpusCopy copy = corpusCopy(name);
      ASSERT_EQ(copy.resave.status, 0) << copy.resave.out;
      EXPECT_EQ(copy.check.status, 0) << copy.check.out;
      const std::map<std::string, std::string> before = recordsOf(allDump(corpusPath(name)), kind.type, true);
      EXPECT_FALSE(before.empty());
      EXPECT_EQ(recordsOf(allDump(copy.path), kind.type, true), before);
    }
  }
}

// Records of type by content alone (their owners and references differ between the saves).
std::vector<std::string> contentsOf(const std::string& path, const char* type) {
  std::vector<std::string> records;
  for (const auto& [owner, record] : recordsOf(allDump(path), type, false)) records.push_back(record);
  std::sort(records.begin(), records.end());
  return records;
}

// Dates included: the 2007 and later saves keep a date as the writer's local calendar, the
// R2000 save as seconds of universal time; re-saved in the writer's zone they are the same
// seconds, and a date the table does not set is no date (-1) in both.
TEST(TableDataCorpus, LaterSavesOfTheSampleHoldTheRecordsOfItsR2000Save) {
  const struct {
    const char* drawing;
    std::vector<const char*> types;
  } cases[] = {{"r2004-sample.dwg", {"ACAD_TABLE", "DATATABLE", "CELLSTYLEMAP", "TABLECONTENT"}},
               {"r2007-sample.dwg", {"ACAD_TABLE", "CELLSTYLEMAP", "TABLECONTENT"}},
               {"r2010-sample.dwg", {"TABLECONTENT"}}};
  for (const auto& c : cases) {
    const CorpusCopy copy = corpusCopy(c.drawing, kCorpusWriterTimeZone);
    ASSERT_EQ(copy.resave.status, 0) << copy.resave.out;
    for (const char* type : c.types) {
      SCOPED_TRACE(std::string(c.drawing) + " " + type);
      const std::vector<std::string> expected = contentsOf(corpusPath("r2000-sample.dwg"), type);
      EXPECT_FALSE(expected.empty());
      EXPECT_EQ(contentsOf(copy.path, type), expected);
    }
  }
}

// The table contents of the sample's DXF saves are the records of its DWG saves of the version.
TEST(TableDataCorpus, DxfTableContentsAreThoseOfTheDwgSaves) {
  const struct {
    const char* dxf;
    const char* dwg;
  } cases[] = {{"sample_AC1018_ascii.dxf", "r2004-sample.dwg"}, {"sample_AC1024_binary.dxf", "r2010-sample.dwg"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dxf);
    const std::vector<std::string> expected = contentsOf(corpusPath(c.dwg), "TABLECONTENT");
    EXPECT_EQ(expected.size(), 2u);
    EXPECT_EQ(contentsOf(std::string(testDrawingsDir()) + "/dxf/" + c.dxf, "TABLECONTENT"), expected);
  }
}

// A DXF file's table data is read as its own classes: the data table's columns with the cells
// of each; the cell style map's styles, listed title, header, data, go to positions 1, 2 and 0
// and so are listed in that order again.
TEST(TableDataCorpus, DxfTableDataReadsAsItsOwnClasses) {
  const std::string seed = std::string(testSourceDir()) + "/kit/db/module/fuzz/dxf_seeds/r2000-table-data.dxf";
  const std::string dump = allDump(seed);
  const std::map<std::string, std::string> tables = recordsOf(dump, "DATATABLE", false);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_NE(tables.begin()->second.find(" 92 1\n 2 \"count\"\n 93 4\n 93 5\n 92 3\n 2 \"label\"\n 3 \"bolt\"\n 3 \"nut\""),
            std::string::npos)
      << tables.begin()->second;
  const std::map<std::string, std::string> maps = recordsOf(dump, "CELLSTYLEMAP", false);
  ASSERT_EQ(maps.size(), 1u);
  const std::string& map = maps.begin()->second;
  const std::size_t title = map.find("\"_TITLE\""), header = map.find("\"_HEADER\""), data = map.find("\"_DATA\"");
  ASSERT_NE(data, std::string::npos) << map;
  EXPECT_LT(title, header);
  EXPECT_LT(header, data);
}

// The tables of a kitdump --all output as table_cells.py prints them: per table its size, then
// each cell's text (its groups 1 and 3 joined).
std::string tableCellsOf(const std::string& dump) {
  std::ostringstream out;
  std::istringstream in(dump);
  bool inside = false, inCells = false;
  std::string rows, texts;
  const auto closeCell = [&] {
    if (inCells) out << texts << "\n";
    texts.clear();
  };
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(" ", 0) != 0) {
      closeCell();
      inside = line.rfind("ENTITY ACAD_TABLE ", 0) == 0;
      inCells = false;
      continue;
    }
    if (!inside) continue;
    const std::size_t space = line.find(' ', 1);
    const std::string code = line.substr(1, space - 1), value = line.substr(space + 1);
    if (!inCells && code == "91") rows = value;
    if (!inCells && code == "92") out << "TABLE " << rows << " " << value << "\n";
    if (code == "171") {
      closeCell();
      inCells = true;
    }
    if (inCells && (code == "1" || code == "3") && value.size() >= 2) texts += value.substr(1, value.size() - 2);
  }
  closeCell();
  return out.str();
}

std::string commandOutput(const std::string& command) {
  std::string out;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  EXPECT_EQ(::pclose(pipe), 0) << command;
  return out;
}

// The tables of the sample's DXF saves hold the sizes and cell texts ezdxf reads from them
// (saves up to 2004: from 2007 on a cell files a value, which the kit shows formatted).
TEST(TableDataCorpus, DxfTablesHoldTheCellsEzdxfReads) {
  for (const char* name : {"sample_AC1015_ascii.dxf", "sample_AC1015_binary.dxf", "sample_AC1018_ascii.dxf"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(testDrawingsDir()) + "/dxf/" + name;
    const std::string expected =
        commandOutput("/usr/bin/python3 " + std::string(testSourceDir()) + "/kit/tools/tests/data/table_cells.py " + path);
    EXPECT_NE(expected.find("TABLE 7 3\nTable sample\n"), std::string::npos) << expected;
    EXPECT_EQ(tableCellsOf(allDump(path)), expected);
  }
}

// A 2010 table record holds the table's content, its texts in the record's text stream; the cell
// records made from it give the sizes and cell texts of the 2004 save of the same drawing, in
// the drawing and in its R2000 copy, where the tables stood as proxies before.
TEST(TableDataCorpus, The2010TablesGiveTheCellsOfThe2004Save) {
  const std::string expected = tableCellsOf(allDump(corpusPath("r2004-sample.dwg")));
  EXPECT_NE(expected.find("TABLE 7 3\nTable sample\n"), std::string::npos) << expected;
  EXPECT_NE(expected.find("TABLE 4 5\nHello this is a title\n"), std::string::npos) << expected;
  EXPECT_EQ(tableCellsOf(allDump(corpusPath("r2010-sample.dwg"))), expected);
  const CorpusCopy copy = corpusCopy("r2010-sample.dwg");
  ASSERT_EQ(copy.resave.status, 0) << copy.resave.out;
  EXPECT_EQ(copy.check.status, 0) << copy.check.out;
  EXPECT_EQ(tableCellsOf(allDump(copy.path)), expected);
}

}  // namespace
