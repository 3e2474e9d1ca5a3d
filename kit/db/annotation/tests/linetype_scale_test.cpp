// Linetypes drawn in model space with MSLTSCALE on follow the current annotation scale.
#include <gtest/gtest.h>

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/scale.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/gi/linetype_traits.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class LinetypeScaleTest : public ObjectTest {
 protected:
  // Makes the scale name current (CANNOSCALE), its listed scale object holding paper over
  // drawing units (set on the object, which takes a paper unit of 0).
  void makeCurrent(const QvString& name, double paper, double drawing) {
    database_->scaleListDictionaryId(true);
    QvDbAnnotationScalePtr context = QvDbAnnotationScale::newInstance();
    context->setName(name);
    ASSERT_EQ(scales()->addContext(context.get()), eQvOk);
    const QvDbAnnotationScalePtr listed(scales()->contextByName(name));
    {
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
    traits.scale = 3.0;
    EXPECT_EQ(dashed->setDrawTraits(&traits), 0u);
    EXPECT_DOUBLE_EQ(traits.scale, c.expected);
    EXPECT_EQ(traits.pattern.elements.size(), 2u);
  }
}

}  // namespace
