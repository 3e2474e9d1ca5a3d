// A DXF table that repeats a record name merges the records into one; the extended data
// and reactors of the record replaced are freed (the test run's leak check sees any left).
// The drawings are the fuzz regression inputs of the DXF reader.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "toolkit/core/drawing.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/dxf/tests/both_readers.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

const std::string kRegressions = std::string(testDataDir()) + "/../../fuzz/regressions/dxf_fuzzer/";

class RepeatedRecordsTest : public BothReadersTest {};

TEST_F(RepeatedRecordsTest, RepeatedLinetypeWithReactorsIsMergedWithoutLeaking) {
  HctDrawing* drawing = hctOpenDrawing((kRegressions + "repeated_ltype_reactors.dxf").c_str(), 1, 1);
  ASSERT_NE(drawing, nullptr);
  HctHandle handle;
  EXPECT_EQ(hctFindLinetypeByName(drawing, "a", &handle), 1);
  int named = 0;
  HctLinetypeRecord linetype;
  hctRewindLinetypes(drawing);
  while (hctNextLinetype(drawing, &linetype)) named += std::string(linetype.name) == "A" ? 1 : 0;
  EXPECT_EQ(named, 1);
  hctFreeDrawing(drawing);
}

TEST_F(RepeatedRecordsTest, RepeatedTextStyleWithExtendedDataKeepsTheLastRecordsData) {
  HctDrawing* drawing = hctOpenDrawing((kRegressions + "repeated_style_xdata.dxf").c_str(), 1, 1);
  ASSERT_NE(drawing, nullptr);
  HctHandle handle;
  ASSERT_EQ(hctFindTextStyleByName(drawing, "STANDARD", &handle), 1);
  HctTextStyleRecord style;
  ASSERT_EQ(hctGetTextStyleByHandle(drawing, handle, &style), 1);
  EXPECT_NE(style.xdata, nullptr);
  EXPECT_EQ(hctTextStyleCount(drawing), 1);
  hctFreeDrawing(drawing);
}

// The unnamed styles of two shape files stay apart, each found by its own handle with its own
// font, as a linetype's shape finds it; two styles of one name merge.
TEST_F(RepeatedRecordsTest, UnnamedShapeFileStylesStayApart) {
  const std::string path = testScratchPath("unnamed_styles.dxf");
  std::ofstream(path, std::ios::binary)
      << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n5\n3\n70\n4\n"
         "0\nSTYLE\n5\n11\n2\nStandard\n70\n0\n3\ntxt\n"
         "0\nSTYLE\n5\n27F\n2\n\n70\n1\n3\nltypeshp.shx\n"
         "0\nSTYLE\n5\n399\n2\n\n70\n1\n3\nother.shx\n"
         "0\nSTYLE\n5\n12\n2\nSTANDARD\n70\n0\n3\nromans\n0\nENDTAB\n0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
  HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
  ASSERT_NE(drawing, nullptr);
  const struct {
    uint64_t handle;
    const char* fontFile;
  } cases[] = {{0x11, "romans"}, {0x27F, "ltypeshp.shx"}, {0x399, "other.shx"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fontFile);
    HctTextStyleRecord style;
    ASSERT_EQ(hctGetTextStyleByHandle(drawing, hctHandleFromU64(c.handle), &style), 1);
    EXPECT_STREQ(style.fontFile, c.fontFile);
  }
  EXPECT_EQ(hctTextStyleCount(drawing), 3);
  hctFreeDrawing(drawing);
}

}  // namespace
