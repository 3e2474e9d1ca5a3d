// The corpus multilines re-saved as R2000 through the multiline and multiline style classes
// (the raw keeper standing in for the classes not built): the toolkit reads every multiline
// and style of the copy as it reads the original's, and kitdump --all of the copy prints them
// with every group the classes file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/module/tests/kwrite_support.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"

namespace {

std::string dumpOf(const char* program, const std::string& arguments) {
  const KittoolRun run = kittoolRun(program, arguments, false);
  EXPECT_EQ(run.status, 0) << program << " " << arguments;
  return run.out;
}

std::vector<std::string> multilineRecords(const std::string& dump) {
  std::vector<std::string> records = kwriteRecords(dump, "ENTITY MLINE ");
  for (const std::string& style : kwriteRecords(dump, "OBJECT MLINESTYLE ")) records.push_back(style);
  return records;
}

}  // namespace

class KwriteMultilineDump : public KwriteTest {};

TEST_F(KwriteMultilineDump, ReSavedMultilinesDumpAsTheOriginals) {
  keeperClasses_ = kwriteInstallRawKeeper();
  const char* name = "r2000-multiline.dwg";
  const std::string path = std::string(testDrawingsDir()) + "/dwg/" + name;
  const std::string copy = kwriteResaved(name, 23, std::string("kwrite_multiline_dump_") + name);
  for (const char* program : {"hctdump", "kitdump"}) {
    SCOPED_TRACE(program);
    const std::string arguments = std::string(program) == "kitdump" ? " --all" : "";
    const std::vector<std::string> original = multilineRecords(dumpOf(program, path + arguments));
    // One multiline of six vertices and the one style it uses.
    ASSERT_EQ(original.size(), 2u);
    EXPECT_NE(original[0].find(" 72 6\n"), std::string::npos) << original[0];
    EXPECT_EQ(multilineRecords(dumpOf(program, copy + arguments)), original);
  }
}
