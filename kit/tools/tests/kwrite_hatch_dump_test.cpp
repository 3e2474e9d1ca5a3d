// Corpus hatches re-saved as R2000 through the hatch class (the raw keeper standing in for the
// classes not built): kitdump --all of the copy finds every hatch of the original with every
// group the hatch files, and the gradients kept in round-trip xrecords come back from the copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/hatch/hatch.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"

namespace {

std::string kitdumpAll(const std::string& path) {
  const KittoolRun run = kittoolRun("kitdump", path + " --all", false);
  EXPECT_EQ(run.status, 0) << path;
  return run.out;
}

}  // namespace

class KwriteHatchDump : public KwriteTest {};

TEST_F(KwriteHatchDump, ReSavedHatchesDumpAsTheOriginals) {
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const char* name : {"r2000-sample.dwg", "r14-sample.dwg"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(testDrawingsDir()) + "/dwg/" + name;
    const std::vector<std::string> original = kwriteHatches(kitdumpAll(path));
    EXPECT_EQ(original.size(), 8u);
    // The two solid fills are gradients kept in round-trip xrecords by the program that wrote
    // the drawing; the copy keeps them the same way.
    const std::string copy =
        kwriteResaved(name, 23, std::string("kwrite_hatch_dump_") + name, [&](std::vector<std::uint8_t>& written) {
          QvDbDatabasePtr back = loaderRead(written, false);
          for (const auto& [handle, gradient] : {std::pair{0x371u, u"LINEAR"}, std::pair{0x376u, u"SPHERICAL"}}) {
            QvSmartPtr<QvDbHatch> hatch(back->idFromHandle(QvDbHandle(handle)).safeOpenObject(kQvDbForRead));
            EXPECT_TRUE(hatch->isGradient()) << handle;
            EXPECT_EQ(qvText(hatch->gradientName()), gradient);
          }
        });
    EXPECT_EQ(kwriteHatches(kitdumpAll(copy)), original);
  }
}
