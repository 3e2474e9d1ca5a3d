// The context's CONTINUOUS linetype handle after the linetype pass: the handle of the
// drawing's linetype named "CONTINUOUS" (any case), and the made "Continuous" of a DXF
// file that lacks one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/dxf/tests/both_readers.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

class ContinuousLinetypeTest : public BothReadersDrawingTest {
 protected:
  HctDrawing* open(const std::string& path) {
    hctFreeDrawing(drawing_);
    drawing_ = hctOpenDrawing(path.c_str(), 1, 1);
    return drawing_;
  }
  // The handle of the stored linetype named "CONTINUOUS" (null when there is none).
  HctHandle storedContinuous() {
    HctHandle found{};
    EXPECT_EQ(hctFindLinetypeByName(drawing_, "CONTINUOUS", &found), 1);
    return found;
  }
  TempFolder folder_;
};

bool sameHandle(const HctHandle& a, const HctHandle& b) { return hctHandleCompare(a, b) == 0; }

TEST_F(ContinuousLinetypeTest, TheContextTakesTheDrawingsContinuousLinetype) {
  // Pre-R13 files get new handles, R13 and later keep theirs; DXF and DWG alike.
  const char* const files[] = {"dwg/r2000-sample.dwg", "dwg/r14-example.dwg", "dwg/r11-entities-2d.dwg",
                               "dxf/sample_AC1015_ascii.dxf", "dxf/ASCII_R12.dxf"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    ASSERT_NE(open((fs::path(testDrawingsDir()) / file).string()), nullptr) << hctGetLastError();
    const HctHandle stored = storedContinuous();
    EXPECT_FALSE(hctHandleIsNull(stored));
    EXPECT_TRUE(sameHandle(hctContext()->continuousLinetype, stored));
  }
}

TEST_F(ContinuousLinetypeTest, ADxfWithoutContinuousGetsAMadeOneAndNoStaleHandle) {
  // Open a drawing first so that a handle left over from it would show.
  ASSERT_NE(open((fs::path(testDrawingsDir()) / "dwg/r2000-sample.dwg").string()), nullptr);
  const std::string path = folder_.write(
      "no_continuous.dxf",
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nTABLES\n"
      "  0\nTABLE\n  2\nLTYPE\n 70\n1\n  0\nLTYPE\n  5\n7A0\n  2\nDASHED\n 70\n0\n  3\nDashes\n 72\n65\n 73\n0\n"
      " 40\n0.0\n  0\nENDTAB\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n");
  ASSERT_NE(open(path), nullptr) << hctGetLastError();
  const HctHandle made = storedContinuous();
  HctLinetypeRecord record{};
  ASSERT_EQ(hctGetLinetypeByHandle(drawing_, made, &record), 1);
  EXPECT_STREQ(record.name, "Continuous");
  EXPECT_TRUE(sameHandle(hctContext()->continuousLinetype, made));
}

}  // namespace
