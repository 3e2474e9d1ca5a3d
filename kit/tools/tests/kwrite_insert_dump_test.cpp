// Corpus block references, attributes and attribute definitions re-saved as R2000 through their
// classes (the raw keeper standing in for the classes not built): kitdump --all of the copy read
// back finds every one of the original's with every group its class files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/module/tests/kwrite_support.h"
#include "kit/tools/tests/kdump_records.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"

namespace {

std::vector<std::string> blockReferenceRecords(const std::string& path) {
  const KittoolRun run = kittoolRun("kitdump", path + " --all", false);
  EXPECT_EQ(run.status, 0) << path;
  return kdumpRecords(run.out, {"ENTITY INSERT ", "ENTITY ATTRIB ", "ENTITY ATTDEF ", "ENTITY SEQEND "});
}

}  // namespace

class KwriteInsertDump : public KwriteTest {};

TEST_F(KwriteInsertDump, ReSavedBlockReferencesDumpAsTheOriginals) {
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const auto& [name, references] : {std::pair{"r2000-sample.dwg", 14u}, std::pair{"r14-sample.dwg", 14u}}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> original =
        blockReferenceRecords(std::string(testDrawingsDir()) + "/dwg/" + name);
    EXPECT_EQ(std::count_if(original.begin(), original.end(),
                            [](const std::string& record) { return record.rfind("ENTITY INSERT ", 0) == 0; }),
              std::ptrdiff_t(references));
    const std::string copy = kwriteResaved(name, 23, std::string("kwrite_insert_dump_") + name);
    EXPECT_EQ(blockReferenceRecords(copy), original);
  }
}
