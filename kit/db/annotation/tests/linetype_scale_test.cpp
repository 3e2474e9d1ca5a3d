// Linetypes drawn in model space with MSLTSCALE on follow the current annotation scale.
#include <gtest/gtest.h>

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/scale.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/entities/line.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/gi/conveyor/conveyor_geometry.h"
#include "kit/gi/linetype_traits.h"
#include "kit/gi/simplifier/linetyper.h"
#include "kit/gi/vectorize/base_vectorizer.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class LinetypeScaleTest : public ObjectTest {
 protected:
  // Makes the scale name current (CANNOSCALE), its listed scale object holding paper over
  // drawing units (set on the object, which takes a paper unit of 0).
  void makeCurrent(const QvString& name, double paper, double drawing) {
    database_->scaleListDictionaryId(true);
    // The same name comes up several times in these tests, so the context is added only once and
    // later calls just change the units of its scale.
    if (!scales()->hasContext(name)) {
      QvDbAnnotationScalePtr context = QvDbAnnotationScale::newInstance();
      context->setName(name);
      ASSERT_EQ(scales()->addContext(context.get()), eQvOk);
    }
    const QvDbAnnotationScalePtr listed(scales()->contextByName(name));
    {
      // The inner block lets go of the scale opened for writing before it is made current and read
      // by the drawing code.
      QvDbScalePtr scale(listed->scaleId().safeOpenObject(kQvDbForWrite));
      scale->setPaperUnits(paper);
      scale->setDrawingUnits(drawing);
    }
    database_->assignCANNOSCALE(QvSmartPtr<QvRxObject>(listed.get()));
  }
  QvDbObjectContextCollection* scales() {
    return database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection);
  }
};

TEST_F(LinetypeScaleTest, ModelSpaceLinetypesAreScaledByTheCurrentAnnotationScale) {
  // The expected value is 3 times drawing over paper: 2:1 gives 3 * 1 / 2 = 1.5 and 1:10 gives 30.
  // A paper unit of 0 gives no usable factor, so the 3 stays. The last two rows reuse 2:1, which
  // would give 1.5 if the setting under test were ignored.
  struct Case {
    const char* what;
    int tileMode, msltScale;
    const char16_t* scale;
    double paper, drawing;
    double expected;  // the traits' linetype scale, 3 before the record hands its pattern
  } const cases[] = {
      {"2:1 halves the scale", 1, 1, u"2:1", 2, 1, 1.5},
      {"1:10 multiplies it by ten", 1, 1, u"1:10", 1, 10, 30.0},
      {"1:1 leaves it", 1, 1, u"1:1", 1, 1, 3.0},
      {"a factor of 0 leaves it", 1, 1, u"ZERO", 0, 1, 3.0},
      {"MSLTSCALE off", 1, 0, u"2:1", 2, 1, 3.0},
      {"paper space shown (TILEMODE 0)", 0, 1, u"2:1", 2, 1, 3.0},
  };
  QvDbLinetypeTableRecordPtr dashed = add<QvDbLinetypeTableRecord>();
  qvAssignRecordName(dashed.get(), u"DASHED");
  QvLinetypeDash dash, gap;
  dash.dashLength = 0.5;
  gap.dashLength = -0.25;
  dashed->linetypeImpl()->dashes = {dash, gap};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeCurrent(c.scale, c.paper, c.drawing);
    database_->databaseImpl()->header.tilemode = c.tileMode != 0;
    database_->databaseImpl()->header.msltscale = c.msltScale != 0;
    QvStaticRxObject<QvGiLinetypePatternTraits> traits;
    // Starts at 3 rather than 1 to show that the record multiplies the scale it finds and does not
    // replace it.
    traits.scale = 3.0;
    EXPECT_EQ(dashed->setDrawTraits(&traits), 0u);
    EXPECT_DOUBLE_EQ(traits.scale, c.expected);
    // The dash and the gap are handed over in each case, including those where the scale is left
    // alone.
    EXPECT_EQ(traits.pattern.elements.size(), 2u);
  }
}

// Counts the pieces a linetyper sends on.
class PieceCount : public QvGiEmptyGeometry {
 public:
  void onPolyline(std::int32_t, const QvGePoint3d*, const QvGeVector3d*, const QvGeVector3d*,
                  std::int32_t) override {
    // One call counts as one piece, however many points it has. An undashed line sent on whole
    // would count as 1.
    ++pieces;
  }
  int pieces = 0;
};

// The dashes a line is drawn with follow the annotation scale as they follow LTSCALE: at a
// current scale of s the line breaks into as many pieces as it does at 1:1 with LTSCALE 1/s.
TEST_F(LinetypeScaleTest, DashesAreLaidAtTheScaleTheRecordHandsOver) {
  QvDbLinetypeTableRecordPtr dashed = QvDbLinetypeTableRecord::newInstance();
  qvAssignRecordName(dashed.get(), u"DASHED");
  QvLinetypeDash dash, gap;
  dash.dashLength = 0.5;
  gap.dashLength = -0.25;
  dashed->linetypeImpl()->dashes = {dash, gap};
  // The sum of the dash and the gap without its sign, 0.5 + 0.25.
  dashed->linetypeImpl()->storePatternLength(0.75);  // as a read record holds it
  QvDbObjectId dashedId;
  {
    QvSmartPtr<QvDbLinetypeTable> table(database_->linetypeTableId().openObject(kQvDbForWrite));
    dashedId = table->addRecord(dashed.get());
  }
  // Lets go of the new record, which the line and the drawing code reach through its id from here
  // on.
  dashed.release();
  QvSmartPtr<QvDbLine> line = make<QvDbLine>();
  line->assignStartPoint({0, 0, 0});
  // With a pattern of 0.75, a line of length 20 holds about 26 repeats at 1:1, hence the check for
  // more than 20 pieces. At 1:2 the pattern grows to 1.5 and only about 13 fit.
  line->assignEndPoint({20, 0, 0});
  line->assignLinetypeId(dashedId);
  // Each run builds its own context, vectorizer and linetyper, so nothing is carried over but the
  // database settings, which are set anew before drawing.
  const auto piecesDrawn = [&](const char16_t* scale, double paper, double drawing, double ltscale) {
    makeCurrent(scale, paper, drawing);
    database_->databaseImpl()->header.ltscale = ltscale;
    QvStaticRxObject<QvGiContextForDbDatabase> context(database_.get());
    QvGiBaseVectorizer vectorizer;
    vectorizer.setContext(&context);
    PieceCount sink;
    QvGiLinetyperImpl linetyper(&sink);
    linetyper.setDrawContext(&vectorizer);
    vectorizer.outputConnector().setSink(&linetyper);
    vectorizer.draw(*line);
    // The linetyper is destroyed before the vectorizer, being declared after it. Resetting the
    // sink keeps the connector from pointing at an object that is gone.
    vectorizer.outputConnector().setSink(qvGiEmptySink());
    return sink.pieces;
  };
  // Both settings are needed for the annotation scale to count; with either one off, the runs at
  // 1:2 and 4:1 would draw as at 1:1.
  database_->databaseImpl()->header.tilemode = true;
  database_->databaseImpl()->header.msltscale = true;
  const int plain = piecesDrawn(u"1:1", 1, 1, 1.0);
  EXPECT_GT(plain, 20) << "the line is dashed";
  // At 1:2 the factor is 2 / 1, the same as LTSCALE 2 at 1:1; at 4:1 it is 1 / 4, the same as
  // LTSCALE 0.25.
  EXPECT_EQ(piecesDrawn(u"1:2", 1, 2, 1.0), piecesDrawn(u"1:1", 1, 1, 2.0));
  EXPECT_EQ(piecesDrawn(u"4:1", 4, 1, 1.0), piecesDrawn(u"1:1", 1, 1, 0.25));
  EXPECT_LT(piecesDrawn(u"1:2", 1, 2, 1.0), plain);
  database_->databaseImpl()->header.msltscale = false;
  EXPECT_EQ(piecesDrawn(u"1:2", 1, 2, 1.0), plain) << "MSLTSCALE off";
}

}  // namespace
