// DXF files other programs read that break a rule of the format: records that repeat another
// record's handle (an R2000 file), blocks without names (an R12 file). The kit reads them,
// with and without repair, and writes copies that keep every entity and that the toolkit checks.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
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

TEST(KitresaveDamagedDxf, RecordsOfRepeatedHandlesAndUnnamedBlocksComeThrough) {
  std::string folder = testScratchPath("kitresave_damaged_XXXXXX");
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const struct {
    const char* fixture;
    const char* told;  // what the read tells the host, empty for nothing
    std::map<std::string, int> kinds;
  } cases[] = {
      // A block begin takes a layer's handle, a circle the line's: each gets a handle of its own.
      {"duplicate-handles.dxf", "Object with handle 2F", {{"CIRCLE", 1}, {"LINE", 1}}},
      // Two blocks named "": each becomes an anonymous block of its own.
      {"r12-unnamed-blocks.dxf", "", {{"CIRCLE", 1}, {"LINE", 2}}},
  };
  for (const auto& c : cases) {
    for (const char* recover : {"", "--recover "}) {
      SCOPED_TRACE(std::string(c.fixture) + " " + recover);
      const std::string input = std::string(testSourceDir()) + "/kit/tools/tests/data/" + c.fixture;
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
