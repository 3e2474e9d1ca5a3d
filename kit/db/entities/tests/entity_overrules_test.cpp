// Entity overrules: while overruling is on, the transform and geometry overrules of an
// entity's class take over its transform (a transformed copy too) and its extents, passing
// the call on to the entity when they choose; while it is off the entity answers alone.
#include <gtest/gtest.h>

#include "kit/db/entities/entity_overrules.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/tests/entity_test_support.h"

namespace {

// Refuses transforms that move anything along Z; passes the rest on.
class FlatOnly : public QvStaticRxObject<QvDbTransformOverrule> {
 public:
  QvResultCode transformBy(QvDbEntity& entity, const QvGeTransform3d& matrix) override {
    ++calls;
    if (matrix.translationPart().z != 0.0) return eQvNotApplicable;
    return QvDbTransformOverrule::transformBy(entity, matrix);
  }
  int calls = 0;
};

// The entity's own box grown by one unit each way.
class Margin : public QvStaticRxObject<QvDbGeometryOverrule> {
 public:
  QvResultCode geometricExtents(const QvDbEntity& entity, QvGeExtents3d& extents) override {
    const QvResultCode code = QvDbGeometryOverrule::geometricExtents(entity, extents);
    if (code == eQvOk) extents.set(extents.minPoint() - QvGeVector3d(1, 1, 1), extents.maxPoint() + QvGeVector3d(1, 1, 1));
    return code;
  }
};

class EntityOverrulesTest : public EntityTest {
 protected:
  void TearDown() override {
    qvRxSetOverruling(false);
    qvRxRemoveOverrule(QvDbLine::staticClass(), QvRxOverruleFamily::kTransform, &flat_);
    qvRxRemoveOverrule(QvDbLine::staticClass(), QvRxOverruleFamily::kGeometry, &margin_);
    EntityTest::TearDown();
  }
  FlatOnly flat_;
  Margin margin_;
};

TEST_F(EntityOverrulesTest, TransformAndExtentsGoThroughTheOverrulesWhileOverrulingIsOn) {
  qvRxAddOverrule(QvDbLine::staticClass(), QvRxOverruleFamily::kTransform, &flat_);
  qvRxAddOverrule(QvDbLine::staticClass(), QvRxOverruleFamily::kGeometry, &margin_);
  QvSmartPtr<QvDbLine> line = make<QvDbLine>();
  line->assignStartPoint({0, 0, 0});
  line->assignEndPoint({2, 3, 0});
  const QvGeTransform3d lift = QvGeTransform3d::translation({0, 0, 5});
  EXPECT_EQ(line->transformWithOverrules(lift), eQvOk) << "off: the entity moves";
  EXPECT_EQ(flat_.calls, 0);
  QvGeExtents3d box;
  ASSERT_EQ(line->geometricExtents(box), eQvOk);
  EXPECT_EQ(box.maxPoint(), QvGePoint3d(2, 3, 5));

  qvRxSetOverruling(true);
  EXPECT_EQ(line->transformWithOverrules(lift), eQvNotApplicable);
  QvSmartPtr<QvDbEntity> copy;
  EXPECT_EQ(line->transformedCopy(lift, copy), eQvNotApplicable) << "a copy is transformed the same way";
  EXPECT_TRUE(copy.isNull());
  EXPECT_EQ(line->transformWithOverrules(QvGeTransform3d::translation({1, 0, 0})), eQvOk);
  EXPECT_EQ(flat_.calls, 3);
  ASSERT_EQ(line->geometricExtents(box), eQvOk);
  EXPECT_EQ(box.minPoint(), QvGePoint3d(0, -1, 4));
  EXPECT_EQ(box.maxPoint(), QvGePoint3d(4, 4, 6));
}

}  // namespace
