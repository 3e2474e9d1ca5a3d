// The kitdump program against hctdump on corpus drawings: the header lines both readers take
// from the file itself agree, and failures name the file.
#include <gtest/gtest.h>

#include <string>

#include "kit/tools/tests/kittool_run.h"

namespace {

// The line of variable name in a dump ("" when there is none).
std::string kittoolLine(const std::string& dump, const std::string& name) {
  const size_t at = dump.find("\n" + name + " ");
  if (at == std::string::npos) return "";
  return dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
}

TEST(KittoolKitdump, FileValuesAgreeWithTheToolkit) {
  for (const char* name : {"r13-example.dwg", "r14-sample.dwg", "r2000-sample.dwg"}) {
    SCOPED_TRACE(name);
    const std::string drawing = std::string(MIREVAL_DRAWINGS_DIR) + "/dwg/" + name;
    const KittoolRun kit = kittoolRun("kitdump", drawing);
    const KittoolRun toolkit = kittoolRun("hctdump", drawing);
    ASSERT_EQ(kit.status, 0) << kit.out;
    ASSERT_EQ(toolkit.status, 0) << toolkit.out;
    EXPECT_EQ(kit.out.rfind("SECTION HEADER\n", 0), 0u);
    for (const char* variable : {"$ACADMAINTVER", "$HANDSEED"}) {
      EXPECT_NE(kittoolLine(kit.out, variable), "") << variable;
      EXPECT_EQ(kittoolLine(kit.out, variable), kittoolLine(toolkit.out, variable));
    }
  }
}

TEST(KittoolKitdump, FailuresNameTheFileAndUsageErrorsGiveTwo) {
  const KittoolRun missing = kittoolRun("kitdump", "/nonexistent/a.dwg");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out.rfind("kitdump: /nonexistent/a.dwg: ", 0), 0u) << missing.out;
  EXPECT_EQ(kittoolRun("kitdump", "").status, 2);
  EXPECT_EQ(kittoolRun("kitdump", "a.dwg --default-header").status, 2);
  EXPECT_EQ(kittoolRun("kitdump", "a.dwg --bogus").status, 2);
}

}  // namespace
