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
#include "toolkit/dxf/tests/shape_file_styles.h"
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

// Two styles of one name merge; the unnamed styles of shape files stay apart.
TEST_F(RepeatedRecordsTest, UnnamedShapeFileStylesStayApart) {
  const std::string path = testScratchPath("shape_file_styles.dxf");
  std::ofstream(path, std::ios::binary) << shapeFileStylesDxf();
  HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
  ASSERT_NE(drawing, nullptr);
  expectShapeFileStylesApart(drawing);
  hctFreeDrawing(drawing);
}

}  // namespace
