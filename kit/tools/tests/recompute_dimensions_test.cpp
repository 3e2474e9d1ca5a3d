// The corpus's aligned, rotated, ordinate, radial, diametric, angular and arc length dimensions rebuilt through the recompute module:
// each rebuilt block holds the kinds and counts of entities the file stored, its definition
// points and arrowheads where the file stored them (within 1e-6 of the drawing's size). The
// text and the lines that follow its size come within the differences of the fonts' metrics.
#include "kit/tools/recompute_dimensions.h"

#include <gtest/gtest.h>

#include <map>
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

// The example drawings store the straight leader of ordinate 420 (its tip level with its
// feature point) as one line; the rebuild keeps the leader's three lines, end to end on that
// line, and holds the rest of the block as stored.
bool straightLeaderAsStored(const std::string& path, const QvDimensionRebuild& row) {
  if ((path != "dwg/r13-example.dwg" && path != "dwg/r14-example.dwg") || row.handle != "420") return false;
  std::map<std::string, int> merged = row.rebuilt;
  if (merged["LINE"] != 3) return false;
  merged["LINE"] = 1;
  return merged == row.stored;
}

TEST_F(RecomputeDimensionsTest, CorpusBlocksRebuildAsStored) {
  const char* const drawings[] = {"dwg/r2000-sample.dwg",        "dwg/r14-sample.dwg",  "dwg/r2000-entities-2d.dwg",
                                  "dxf/sample_AC1015_ascii.dxf", "dwg/r13-example.dwg", "dwg/r14-example.dwg"};
  for (const std::string path : drawings) {
    SCOPED_TRACE(path);
    double size = 0.0;
    int rebuilt = 0, straight = 0;
    for (const QvDimensionRebuild& row : rebuild(path, size)) {
      if (!rebuiltKind(row.kind)) continue;
      ++rebuilt;
      SCOPED_TRACE(qvDimensionRebuildLine(row));
      if (straightLeaderAsStored(path, row)) {
        ++straight;
        continue;
      }
      EXPECT_TRUE(row.sameKinds());
      EXPECT_LE(row.farthestTextFree, 1e-6 * size);
    }
    EXPECT_GT(rebuilt, 0);
    EXPECT_EQ(straight, path.find("-example") != std::string::npos ? 1 : 0);
  }
}

}  // namespace
