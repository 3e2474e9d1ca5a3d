// DXF files other programs read that break a rule of the format or leave out what it allows
// to leave out: records that repeat another record's handle (an R2000 file), blocks without
// names (an R12 file), an R2004 file whose TABLES section lacks five of its tables. The kit
// reads them, with and without repair, and writes copies that keep every entity and that the
// toolkit checks.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

namespace fs = std::filesystem;

// The kinds of the entities a dump lists (model space and blocks alike), each with its count.
std::map<std::string, int> entityKindsOf(const std::string& dump) {
  std::map<std::string, int> kinds;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("ENTITY ", 0) == 0) ++kinds[line.substr(7, line.find(' ', 7) - 7)];
  return kinds;
}

// The shared text alignments drawing without its VPORT, LAYER, VIEW, UCS and DIMSTYLE tables,
// written to path. The copy of such a file named no table in the header's place of each, and
// the toolkit refused it.
void writeDrawingWithoutFiveTables(const std::string& path) {
  std::ifstream source(fs::path(testDrawingsDir()) / "dxf" / "text_alignments.dxf", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(source)), {});
  for (const char* name : {"VPORT", "LAYER", "VIEW", "UCS", "DIMSTYLE"}) {
    const std::size_t start = text.find(std::string("  0\nTABLE\n  2\n") + name + "\n");
    const std::string endTable = "  0\nENDTAB\n";
    const std::size_t end = text.find(endTable, start);
    ASSERT_NE(start, std::string::npos) << name;
    ASSERT_NE(end, std::string::npos) << name;
    text.erase(start, end + endTable.size() - start);
  }
  std::ofstream(path, std::ios::binary) << text;
}

TEST(KitresaveDamagedDxf, RecordsOfRepeatedHandlesAndUnnamedBlocksComeThrough) {
  std::string folder = testScratchPath("kitresave_damaged_XXXXXX");
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  ASSERT_NO_FATAL_FAILURE(writeDrawingWithoutFiveTables(folder + "/five-tables-left-out.dxf"));
  const struct {
    const char* fixture;
    const char* told;  // what the read tells the host, empty for nothing
    std::map<std::string, int> kinds;
  } cases[] = {
      // A block begin takes a layer's handle, a circle the line's: each gets a handle of its own.
      {"duplicate-handles.dxf", "Object with handle 2F", {{"CIRCLE", 1}, {"LINE", 1}}},
      // Two blocks named "": each becomes an anonymous block of its own.
      {"r12-unnamed-blocks.dxf", "", {{"CIRCLE", 1}, {"LINE", 2}}},
      // Each table left out is made empty; the audit makes layer 0 again.
      {"five-tables-left-out.dxf", "Layer 0 missing", {{"CIRCLE", 32}, {"LINE", 10}, {"TEXT", 16}}},
  };
  for (const auto& c : cases) {
    for (const char* recover : {"", "--recover "}) {
      SCOPED_TRACE(std::string(c.fixture) + " " + recover);
      const std::string made = folder + "/" + c.fixture;
      const std::string input =
          fs::exists(made) ? made : std::string(testSourceDir()) + "/kit/tools/tests/data/" + c.fixture;
      const std::string copy = folder + "/copy.dwg";
      const KittoolRun saved = kittoolRun("kitresave", recover + input + " " + copy);
      EXPECT_EQ(saved.status, 0) << saved.out;
      if (*c.told != '\0') EXPECT_NE(saved.out.find(c.told), std::string::npos) << saved.out;
      EXPECT_EQ(kittoolRun("hctdump", "--check " + copy).status, 0);
      EXPECT_EQ(entityKindsOf(kittoolRun("kitdump", copy, false).out), c.kinds);
    }
  }
  fs::remove_all(folder);
}

}  // namespace
