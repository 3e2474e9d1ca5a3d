// The hatches of real drawings exploded: a pattern gives one line per stroke it draws, a solid
// fill one 2D solid per triangle it draws (a gradient explodes as its plain fill and is left
// out here). An R13 drawing's hatch, saved as a block reference holding its strokes, is read
// as the hatch again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/solid.h"
#include "kit/db/hatch/hatch.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/gi/tests/world_draw_stub.h"
#include "loader_test_support.h"

namespace {

// Counts the two-point strokes and the triangles a hatch draws.
class PieceCounter : public QvGiDrawsNothing<QvGiWorldDrawStub> {
 public:
  void drawPolyline(std::int32_t count, const QvGePoint3d*, const QvGeVector3d*, std::int32_t) override {
    strokes += count > 1 ? std::size_t(count - 1) : 0;
  }
  void drawShell(std::int32_t, const QvGePoint3d*, std::int32_t length, const std::int32_t* faces,
                 const QvGiEdgeAttributes*, const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {
    for (std::int32_t f = 0; f < length; f += 1 + std::abs(faces[f])) triangles += faces[f] == 3 ? 1 : 0;
  }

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

// r13-example.dwg holds one hatch as the program saved it for R13: INSERT 24F of an "*X" block
// of lines, the hatch's record in its "ACAD" items, and the polyline 8E bounding it listing it
// in "ASC_BOUNDS". Read, 24F is an associative "ANGLE" hatch again with 8E as its source and
// 8E has it as reactor, its items gone; the block B40 of 1,299 lines is erased, and the hatch
// draws 1,297 strokes, as the toolkit draws the hatch of the drawing's R2000 copy.
TEST_F(HatchExplodeCorpusTest, AnR13HatchStandInIsReadAsTheHatch) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r13-example.dwg");
  QvDbDatabasePtr drawing = loaderRead(bytes, false);
  QvSmartPtr<QvDbHatch> hatch = QvSmartPtr<QvDbHatch>::cast(drawing->idFromHandle(0x24F).safeOpenObject(kQvDbForRead).get());
  ASSERT_TRUE(hatch);
  EXPECT_EQ(qvText(hatch->patternName()), u"ANGLE");
  EXPECT_DOUBLE_EQ(hatch->patternScale(), 2.0);
  EXPECT_TRUE(hatch->isAssociative());
  ASSERT_EQ(hatch->loopCount(), 1);
  const QvArray<QvDbObjectId>& sources = hatch->hatchImpl()->boundaryLoops.at(0).sourceIds;
  ASSERT_EQ(sources.length(), 1u);
  EXPECT_EQ(sources[0].handle(), 0x8Eu);
  EXPECT_FALSE(hatch->xData(u"ACAD"));
  const QvDbObjectPtr boundary = sources[0].safeOpenObject(kQvDbForRead);
  const QvArray<QvDbObjectId> reactors = boundary->persistentReactorIds();
  ASSERT_EQ(reactors.length(), 1u);
  EXPECT_EQ(reactors[0], hatch->objectId());
  EXPECT_FALSE(boundary->xData(u"ACAD"));

  EXPECT_TRUE(drawing->idFromHandle(0xB40).isErased()) << "the block of the strokes";
  PieceCounter drawn;
  hatch->drawWorld(&drawn);
  EXPECT_EQ(drawn.strokes, 1297u);
}

}  // namespace
