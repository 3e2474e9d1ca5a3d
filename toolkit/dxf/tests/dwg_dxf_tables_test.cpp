// One drawing saved as DWG (R2000) and as DXF: the symbol tables our DWG reader and load
// driver keep must equal those an independent DXF reader (tests/oracle/ezdxf_dump.py, on
// Debian's ezdxf) finds in the DXF, record by record, up to the differences listed below
// (each one a property of the two files, not of either reader).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/dump/dump.h"
#include "toolkit/core/init_search.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/dwg/dwg_readers.h"
#include "toolkit/dxf/dxf_readers.h"
#include "toolkit/dxf/load_hooks.h"
#include "toolkit/dxf/tests/both_readers.h"
#include "tests/oracle/oracle_command.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDwg = fs::path(testDrawingsDir()) / "dwg/r2000-sample.dwg";
const fs::path kDxf = fs::path(testDrawingsDir()) / "dxf/sample_AC1015_ascii.dxf";

// The tables compared, as the dump names their sections.
const char* const kTables[] = {"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE", "BLOCK_RECORD"};

// A table: its records, each the record line and its attribute lines as one text.
using Records = std::vector<std::string>;

// What the two files legitimately differ in. Each entry says why.
struct KnownDifference {
  const char* why;
  const char* table;    // section the rule applies to ("" every table)
  std::regex pattern;   // matched against a record line or an attribute line
  const char* replace;  // replacement text; null drops the line (or, for a record line, the record)
};

const std::vector<KnownDifference>& knownDifferences() {
  static const std::vector<KnownDifference> rules = {
      {"the DXF was written by another program, which gave some records new handles", "",
       std::regex("^ 5 .*"), nullptr},
      {"anonymous blocks are stored unnumbered in DWG files (*D, *U, *T, *Paper_Space); the "
       "DXF writer numbers them",
       "BLOCK_RECORD", std::regex("^BLOCK_RECORD \"(\\*[A-Za-z_]+?)[0-9]+\"$"), "BLOCK_RECORD \"$1\""},
      {"nameless shape-file styles: the dump keys records by name, so the two files' several "
       "nameless styles collapse differently",
       "STYLE", std::regex("^STYLE \"\"$"), nullptr},
      {"the DWG lists application id ACAD_SPLINE_DATA, which the DXF's APPID table lacks", "APPID",
       std::regex("^APPID \"ACAD_SPLINE_DATA\"$"), nullptr},
  };
  return rules;
}

// " 70 n" without bit 64: "record referenced" is kept in DWG files only; DXF writers drop
// it.
std::string flagsWithoutReferenced(const std::string& line) {
  static const std::regex flags("^ 70 (-?[0-9]+)$");
  std::smatch m;
  if (!std::regex_match(line, m, flags)) return line;
  return " 70 " + std::to_string(std::stoi(m[1].str()) & ~64);
}

// Applies the rules to one line of a table; false when the line (or record) is dropped.
bool normalise(const std::string& table, std::string* line) {
  *line = flagsWithoutReferenced(*line);
  for (const KnownDifference& rule : knownDifferences()) {
    if (rule.table[0] != '\0' && table != rule.table) continue;
    if (!std::regex_match(*line, rule.pattern)) continue;
    if (rule.replace == nullptr) return false;
    *line = std::regex_replace(*line, rule.pattern, rule.replace);
  }
  return true;
}

// The tables of a dump, normalised; extended-data lines (codes 1000 to 1071) are kept
// apart in xdata when not null, else dropped.
std::map<std::string, Records> tablesOf(const std::string& dump) {
  std::map<std::string, Records> tables;
  std::istringstream in(dump);
  std::string line, table;
  Records* records = nullptr;
  bool dropping = false;
  while (std::getline(in, line)) {
    if (line.rfind("SECTION TABLE ", 0) == 0) {
      table = line.substr(14);
      records = &tables[table];
      continue;
    }
    if (line.rfind("SECTION ", 0) == 0 || line == "ENDSEC") {
      records = nullptr;
      continue;
    }
    if (records == nullptr) continue;
    const bool recordLine = line[0] != ' ';
    if (!normalise(table, &line)) {
      if (recordLine) dropping = true;
      continue;
    }
    if (recordLine) {
      dropping = false;
      records->push_back(line);
    } else if (!dropping && !records->empty()) {
      records->back() += "\n" + line;
    }
  }
  for (auto& [name, list] : tables) std::sort(list.begin(), list.end());
  return tables;
}

class DwgDxfTablesTest : public BothReadersTest {};

TEST_F(DwgDxfTablesTest, DwgTablesEqualTheOracleReadingOfTheSameDrawingAsDxf) {
  if (!ezdxfAvailable()) FAIL() << "python3-ezdxf is not installed";
  int status = 0;
  HctDrawing* drawing = hctOpenDrawing(kDwg.c_str(), 1, 1);
  ASSERT_NE(drawing, nullptr) << hctGetLastError();
  std::ostringstream ours;
  hctDumpDrawing(drawing, ours);
  hctFreeDrawing(drawing);
  const std::string oracle = runCommand("/usr/bin/python3 '" + kEzdxfOracle.string() + "' '" + kDxf.string() + "'", &status);
  ASSERT_EQ(status, 0);

  const auto dwgTables = tablesOf(ours.str());
  const auto dxfTables = tablesOf(oracle);
  for (const char* table : kTables) {
    SCOPED_TRACE(table);
    const auto a = dwgTables.find(table);
    const auto b = dxfTables.find(table);
    ASSERT_NE(a, dwgTables.end());
    ASSERT_NE(b, dxfTables.end());
    if (std::string(table) == "LAYER") {
      EXPECT_GT(a->second.size(), 20u);  // the comparison has matter
    }
    Records onlyDwg, onlyDxf;
    std::set_difference(a->second.begin(), a->second.end(), b->second.begin(), b->second.end(),
                        std::back_inserter(onlyDwg));
    std::set_difference(b->second.begin(), b->second.end(), a->second.begin(), a->second.end(),
                        std::back_inserter(onlyDxf));
    for (const std::string& r : onlyDwg) ADD_FAILURE() << "only in the DWG:\n" << r;
    for (const std::string& r : onlyDxf) ADD_FAILURE() << "only in the DXF (oracle):\n" << r;
  }
}

// The tables' extended data are read into blobs early in the load: running out of memory
// anywhere there gives null with a code and leaves nothing behind (the sanitizer build
// checks the leaks); a drawing that opens has its layers' extended data.
TEST_F(DwgDxfTablesTest, RunningOutOfMemoryWhileReadingTablesLeavesNothingBehind) {
  int failures = 0;
  for (int32_t n = 0; n < 6000; n += 61) {
    hctSysFailAllocationAfter(n);
    HctDrawing* drawing = hctOpenDrawing(kDwg.c_str(), 1, 1);
    hctSysFailAllocationAfter(-1);
    if (drawing == nullptr) {
      ++failures;
      EXPECT_NE(hctGetLastError(), 0) << n;
      continue;
    }
    HctHandle handle;
    HctLayerRecord layer;
    ASSERT_EQ(hctFindLayerByName(drawing, "app_layer", &handle), 1) << n;
    ASSERT_EQ(hctGetLayerByHandle(drawing, handle, &layer), 1) << n;
    EXPECT_NE(layer.xdata, nullptr) << n;
    hctFreeDrawing(drawing);
  }
  EXPECT_GT(failures, 50);
}

}  // namespace
