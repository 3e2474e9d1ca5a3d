// The corpus's aligned, rotated, ordinate, radial, diametric, angular and arc length dimensions rebuilt through the recompute module:
// each rebuilt block holds the kinds and counts of entities the file stored, its definition
// points and arrowheads where the file stored them (within 1e-6 of the drawing's size). The
// text and the lines that follow its size come within the differences of the fonts' metrics.
#include "kit/tools/recompute_dimensions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"
#include "kit/ge/point3d.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/file_path.h"
#include "kit/rx/tests/kit_test_support.h"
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

// Two dimensions of the R2000 sample, its text style set on DejaVu Sans, rebuilt where the
// drawing's own blocks put them with that font. Those blocks size the text by the ink box of its
// glyphs (the font's height being that of its capitals): 525, an ordinate of the Y datum with
// the text above, runs the leader's last line from 5 before the tip to the text's right end and
// puts the text a gap past the tip and a gap above the line; C96, a rotated dimension with the
// text in its line, breaks the line a gap either side of the text. The file's font gives the
// stored blocks a text 10.148 wide (525) and 0.886985 wide (C96). The ink figures here are
// DejaVu Sans' own, from the font file: "102,59" at 2.5 has the ink width 11.381447 (advance
// 11.999330) and height 2.943737; "35.1233" at 0.18 the ink width 0.982465 (advance 1.021045).
TEST_F(RecomputeDimensionsTest, TextBoxesAreTheInkBoxesOfTheirGlyphs) {
  QvDbDatabasePtr database =
      session_.readAndAudit(qvPathFromUtf8(std::string(testDrawingsDir()) + "/dxf/sample_AC1015_ascii.dxf"));
  {
    QvSmartPtr<QvDbTextStyleTableRecord> style(qvFirstTextStyleId(database.get()).safeOpenObject(kQvDbForWrite));
    ASSERT_EQ(qvText(style->recordName()), u"Standard");
    style->setFileName(u"DejaVuSans.ttf");
  }
  const auto rebuilt = [&](QvDbHandle handle, std::vector<QvSmartPtr<QvDbLine>>& lines, std::u16string& text) {
    QvSmartPtr<QvDbDimension> dimension(database->idFromHandle(handle).safeOpenObject(kQvDbForWrite));
    dimension->recomputeBlock(true);
    QvSmartPtr<QvDbBlockTableRecord> block(dimension->blockId().safeOpenObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = block->newEntityIterator(true, true); !it->done(); it->step(true, true)) {
      const QvDbObjectPtr entity = it->entity(kQvDbForRead);
      if (auto line = QvSmartPtr<QvDbLine>::cast(entity.get())) lines.push_back(line);
      if (auto mtext = QvSmartPtr<QvDbMText>::cast(entity.get())) text = qvText(mtext->contents());
    }
    return dimension->textLocation();
  };
  const auto expectNear = [](const QvGePoint3d& a, double x, double y) {
    EXPECT_NEAR(a.x, x, 1e-6);
    EXPECT_NEAR(a.y, y, 1e-6);
  };
  {
    SCOPED_TRACE("ordinate 525");
    std::vector<QvSmartPtr<QvDbLine>> lines;
    std::u16string text;
    const QvGePoint3d at = rebuilt(0x525, lines, text);
    EXPECT_EQ(text, u"102,59");
    ASSERT_EQ(lines.size(), 3u);
    const double tipX = 700.7696129637031, lineY = 14.34058110082563, gap = 0.625;
    const double inkWidth = 11.381447, inkHeight = 2.943737;
    expectNear(lines[2]->startPoint(), tipX - 5.0, lineY);
    expectNear(lines[2]->endPoint(), tipX + gap + inkWidth, lineY);
    expectNear(at, tipX + gap + inkWidth / 2.0, lineY + gap + inkHeight / 2.0);
  }
  {
    SCOPED_TRACE("rotated C96");
    std::vector<QvSmartPtr<QvDbLine>> lines;
    std::u16string text;
    const QvGePoint3d at = rebuilt(0xC96, lines, text);
    EXPECT_EQ(text, u"\\A1;35.1233");
    ASSERT_EQ(lines.size(), 4u);
    const double middle = 331.3349906184549, lineY = -11.72407248265972, halfBreak = 0.982465 / 2.0 + 0.09;
    expectNear(lines[2]->endPoint(), middle - halfBreak, lineY);
    expectNear(lines[3]->endPoint(), middle + halfBreak, lineY);
    expectNear(at, middle, lineY);
  }
}

}  // namespace
