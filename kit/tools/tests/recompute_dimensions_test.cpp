// The corpus's aligned, rotated, ordinate, radial, diametric, angular and arc length dimensions rebuilt through the recompute module:
// each rebuilt block holds the kinds and counts of entities the file stored, its definition
// points and arrowheads where the file stored them (within 1e-6 of the drawing's size). The
// text and the lines that follow its size come within the differences of the fonts' metrics.
#include "kit/tools/recompute_dimensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/ge/point3d.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/file_path.h"
#include "tests/support/test_paths.h"

namespace {

bool rebuiltKind(const std::string& kind) {
  return kind == "AcDbRotatedDimension" || kind == "AcDbAlignedDimension" || kind == "AcDbOrdinateDimension" ||
         kind == "AcDbRadialDimension" || kind == "AcDbDiametricDimension" || kind == "AcDb2LineAngularDimension" ||
         kind == "AcDb3PointAngularDimension" || kind == "AcDbArcDimension";
}

class RecomputeDimensionsTest : public ::testing::Test {
 protected:
  void SetUp() override { session_.start(); }
  void TearDown() override { session_.stop(); }
  std::vector<QvDimensionRebuild> rebuild(const std::string& path, double& size) {
    std::vector<QvDimensionRebuild> rows;
    QvDbDatabasePtr database = session_.readAndAudit(qvPathFromUtf8(std::string(testDrawingsDir()) + "/" + path));
    size = database->valueEXTMAX().distance(database->valueEXTMIN());
    qvRecomputeDimensions(*database, &rows);
    return rows;
  }
  QvKitHostSession session_;
};

TEST_F(RecomputeDimensionsTest, CorpusBlocksRebuildAsStored) {
  // The two example drawings are read for their arc length dimension (one each).
  const struct {
    const char* path;
    bool arcLengthOnly;
  } drawings[] = {{"dwg/r2000-sample.dwg", false}, {"dwg/r14-sample.dwg", false},
                  {"dwg/r2000-entities-2d.dwg", false}, {"dxf/sample_AC1015_ascii.dxf", false},
                  {"dwg/r13-example.dwg", true}, {"dwg/r14-example.dwg", true}};
  for (const auto& drawing : drawings) {
    SCOPED_TRACE(drawing.path);
    double size = 0.0;
    int rebuilt = 0;
    for (const QvDimensionRebuild& row : rebuild(drawing.path, size)) {
      if (!rebuiltKind(row.kind) || (drawing.arcLengthOnly && row.kind != "AcDbArcDimension")) continue;
      ++rebuilt;
      SCOPED_TRACE(qvDimensionRebuildLine(row));
      EXPECT_TRUE(row.sameKinds());
      EXPECT_LE(row.farthestTextFree, 1e-6 * size);
    }
    EXPECT_GT(rebuilt, 0);
  }
}

}  // namespace
