// The hatches of real drawings exploded: a pattern gives one line per stroke it draws, a solid
// fill one 2D solid per triangle it draws (a gradient explodes as its plain fill and is left
// out here).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/solid.h"
#include "kit/db/hatch/hatch.h"
#include "kit/gi/tests/world_draw_stub.h"
#include "loader_test_support.h"

namespace {

// Counts the two-point strokes and the triangles a hatch draws.
class PieceCounter : public QvGiWorldDrawStub {
 public:
  void drawPolyline(std::int32_t count, const QvGePoint3d*, const QvGeVector3d*, std::int32_t) override {
    strokes += count > 1 ? std::size_t(count - 1) : 0;
  }
  void drawShell(std::int32_t, const QvGePoint3d*, std::int32_t length, const std::int32_t* faces,
                 const QvGiEdgeAttributes*, const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {
    for (std::int32_t f = 0; f < length; f += 1 + std::abs(faces[f])) triangles += faces[f] == 3 ? 1 : 0;
  }
  void setExtents(const QvGePoint3d&, const QvGePoint3d&) override {}
  void pushModelTransform(const QvGeTransform3d&) override {}
  void pushModelTransformByNormal(const QvGeVector3d&) override {}
  void popModelTransform() override {}
  void drawCircle3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&) override {}
  void drawCircle(const QvGePoint3d&, double, const QvGeVector3d&) override {}
  void drawArc3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&, std::int32_t) override {}
  void drawArc(const QvGePoint3d&, double, const QvGeVector3d&, const QvGeVector3d&, double, std::int32_t) override {}
  void drawPolygon(std::int32_t, const QvGePoint3d*) override {}
  void drawPline(const QvGiPolyline&, std::uint32_t, std::uint32_t) override {}
  void drawMesh(std::int32_t, std::int32_t, const QvGePoint3d*, const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
                const QvGiVertexAttributes*) override {}
  void drawTextStyled(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const char16_t*, std::int32_t,
                      bool, const QvGiTextStyle&) override {}
  void drawText(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, double, double, double,
                const QvString&) override {}
  void drawXline(const QvGePoint3d&, const QvGePoint3d&) override {}
  void drawRay(const QvGePoint3d&, const QvGePoint3d&) override {}
  void drawNurbs(const QvGeNurbCurve3d&) override {}
  void drawEllipArc(const QvGeEllipArc3d&, const QvGePoint3d*, std::int32_t) override {}
  void drawDrawable(const QvGiDrawable*) override {}
  void pushClipBoundary(const QvGiClipBoundary&) override {}
  void popClipBoundary() override {}
  void drawWorldLine(const QvGePoint3d&, const QvGePoint3d&) override {}

  std::size_t strokes = 0, triangles = 0;
};

using HatchExplodeCorpusTest = LoaderTest;

TEST_F(HatchExplodeCorpusTest, PiecesMatchWhatEachHatchDraws) {
  for (const char* name : {"r14-sample.dwg", "r2000-sample.dwg"}) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(name);
    QvDbDatabasePtr drawing = loaderRead(bytes, false);
    QvDbBlockTableRecordPtr space(drawing->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead));
    int hatches = 0;
    std::size_t lines = 0;
    for (QvDbObjectIteratorPtr it = space->newEntityIterator(true, false); !it->done(); it->step(true, false)) {
      QvSmartPtr<QvDbHatch> hatch = QvSmartPtr<QvDbHatch>::cast(it->objectId().openObject(kQvDbForRead).get());
      if (hatch.isNull() || hatch->isGradient()) continue;
      ++hatches;
      SCOPED_TRACE(std::string(qvHandleHexText(hatch->objectId().handle()).narrowText()));
      PieceCounter drawn;
      hatch->drawWorld(&drawn);
      QvArray<QvRxObjectPtr> pieces;
      ASSERT_EQ(hatch->explode(pieces), eQvOk);
      std::size_t exploded = 0, solids = 0;
      for (const QvRxObjectPtr& piece : pieces) {
        exploded += QvSmartPtr<QvDbLine>::cast(piece.get()).isNull() ? 0 : 1;
        solids += QvSmartPtr<QvDbSolid>::cast(piece.get()).isNull() ? 0 : 1;
      }
      EXPECT_EQ(exploded, drawn.strokes);
      EXPECT_EQ(solids, drawn.triangles);
      EXPECT_EQ(exploded + solids, pieces.length());
      lines += exploded;
    }
    EXPECT_EQ(hatches, 6);
    EXPECT_GT(lines, 1000u);
  }
}

}  // namespace
