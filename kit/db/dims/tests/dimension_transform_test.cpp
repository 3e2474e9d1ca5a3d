// Transforming dimensions, arc-length dimensions and tolerance frames: the points and the
// normal move, the angles and lengths kept in the plane follow, and a matrix that is not
// uniformly scaled and orthogonal is refused with nothing changed.
#include <gtest/gtest.h>

#include <numbers>

#include "kit/db/dims/arc_dimension.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/ge/plane.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/common_messages.h"

namespace {

using DimensionTransformTest = EntityTest;

const QvGeTransform3d kNonUniform = QvGeTransform3d::scaling(2.0, 1.0, 1.0);
const QvGeTransform3d kDouble = QvGeTransform3d::uniformScaling(2.0);
const QvGeTransform3d kQuarterTurn = QvGeTransform3d::rotation(std::numbers::pi / 2, {0.0, 0.0, 1.0});
// The mirror in the XZ plane: y changes sign, the normal +Z stays.
const QvGeTransform3d kMirrorY = QvGeTransform3d::mirroring(QvGePlane({0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}));

}  // namespace

// The angles and lengths a kind keeps in its plane after a transform.
TEST_F(DimensionTransformTest, AnglesAndLengthsFollowTheMatrix) {
  const struct {
    const char* name;
    QvGeTransform3d matrix;
    double lineAngle;
    double leaderDistance;
  } cases[] = {
      {"rotated by 0.5", QvGeTransform3d::rotation(0.5, {0.0, 0.0, 1.0}), 0.8, -1.5},
      {"mirrored in the plane", kMirrorY, -0.3, -1.5},
      {"scaled by 2", kDouble, 0.3, -3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvSmartPtr<QvDbRotatedDimension> rotated = make<QvDbRotatedDimension>();
    rotated->assignLineAngle(0.3);
    ASSERT_EQ(rotated->applyTransform(c.matrix), 0u);
    EXPECT_NEAR(rotated->lineAngle(), c.lineAngle, 1e-12);

    QvSmartPtr<QvDbRadialDimension> radial = make<QvDbRadialDimension>();
    radial->assignCircleCenter({0.0, 0.0, 0.0});
    radial->assignRadiusPoint({4.0, 0.0, 0.0});
    radial->assignLeaderDistance(-1.5);
    ASSERT_EQ(radial->applyTransform(c.matrix), 0u);
    EXPECT_NEAR(radial->leaderDistance(), c.leaderDistance, 1e-12);
  }
}

// Every kind's own points move as points; the common text position follows through the plane.
TEST_F(DimensionTransformTest, PointsOfEveryKindMove) {
  QvSmartPtr<QvDb2LineAngularDimension> angular = make<QvDb2LineAngularDimension>();
  angular->assignFirstLineStart({1.0, 0.0, 0.0});
  angular->assignFirstLineEnd({2.0, 0.0, 0.0});
  angular->assignSecondLineStart({0.0, 1.0, 0.0});
  angular->assignSecondLineEnd({0.0, 2.0, 0.0});
  angular->assignArcLocation({1.0, 1.0, 0.0});
  angular->assignTextLocation({3.0, 1.0, 0.0});
  ASSERT_EQ(angular->applyTransform(kQuarterTurn), 0u);
  expectNear(angular->firstLineStart(), {0.0, 1.0, 0.0});
  expectNear(angular->firstLineEnd(), {0.0, 2.0, 0.0});
  expectNear(angular->secondLineStart(), {-1.0, 0.0, 0.0});
  expectNear(angular->secondLineEnd(), {-2.0, 0.0, 0.0});
  expectNear(angular->arcLocation(), {-1.0, 1.0, 0.0});
  expectNear(angular->textLocation(), {-1.0, 3.0, 0.0});

  QvSmartPtr<QvDbRadialDimensionLarge> jogged = make<QvDbRadialDimensionLarge>();
  jogged->assignCircleCenter({1.0, 0.0, 0.0});
  jogged->assignJogVertex({3.0, 0.0, 0.0});
  ASSERT_EQ(jogged->applyTransform(QvGeTransform3d::translation({0.0, 5.0, 0.0})), 0u);
  expectNear(jogged->circleCenter(), {1.0, 5.0, 0.0});
  expectNear(jogged->jogVertex(), {3.0, 5.0, 0.0});
}

// A matrix that is not uniformly scaled and orthogonal is refused (137) and changes nothing;
// a dimension outside any database moves its block with it.
TEST_F(DimensionTransformTest, NonUniformMatricesAreRefused) {
  QvSmartPtr<QvDbAlignedDimension> aligned = make<QvDbAlignedDimension>();
  aligned->assignFirstExtensionOrigin({1.0, 2.0, 0.0});
  EXPECT_EQ(aligned->applyTransform(kNonUniform), eQvCannotScaleNonUniformly);
  expectNear(aligned->firstExtensionOrigin(), {1.0, 2.0, 0.0});

  QvSmartPtr<QvDbArcDimension> arc = make<QvDbArcDimension>();
  arc->assignCenterPoint({1.0, 1.0, 0.0});
  arc->assignFirstLeaderPoint({2.0, 2.0, 0.0});
  EXPECT_EQ(arc->applyTransform(kNonUniform), eQvCannotScaleNonUniformly);
  expectNear(arc->centerPoint(), {1.0, 1.0, 0.0});
  ASSERT_EQ(arc->applyTransform(kDouble), 0u);
  expectNear(arc->centerPoint(), {2.0, 2.0, 0.0});
  expectNear(arc->firstLeaderPoint(), {4.0, 4.0, 0.0});

  QvSmartPtr<QvDbAlignedDimension> loose = QvDbAlignedDimension::newInstance();
  ASSERT_EQ(loose->applyTransform(kDouble), 0u);
  EXPECT_EQ(loose->dimensionImpl()->blockScale, QvGeScale3d(2.0, 2.0, 2.0));
}

// A frame moves its location and keeps unit direction and normal; its gap and text height are
// overridden scaled by the matrix; a non-uniform matrix is refused with nothing changed.
TEST_F(DimensionTransformTest, FramesScaleTheirGapAndTextHeight) {
  const struct {
    const char* name;
    QvGeTransform3d matrix;
    QvResultCode result;
    double factor;
    QvGePoint3d location;
  } cases[] = {
      {"scaled by 2", kDouble, eQvOk, 2.0, {2.0, 4.0, 0.0}},
      {"mirrored", kMirrorY, eQvOk, 1.0, {1.0, -2.0, 0.0}},
      {"not uniform", kNonUniform, eQvCannotScaleNonUniformly, 1.0, {1.0, 2.0, 0.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvSmartPtr<QvDbFcf> frame = make<QvDbFcf>();
    frame->setLocation({1.0, 2.0, 0.0});
    const double gap = qvEffectiveDIMGAP(QvDbObjectId(), *frame);
    const double height = qvEffectiveDIMTXT(QvDbObjectId(), *frame);
    EXPECT_EQ(frame->applyTransform(c.matrix), c.result);
    expectNear(frame->location(), c.location);
    EXPECT_DOUBLE_EQ(qvEffectiveDIMGAP(QvDbObjectId(), *frame), gap * c.factor);
    EXPECT_DOUBLE_EQ(qvEffectiveDIMTXT(QvDbObjectId(), *frame), height * c.factor);
    EXPECT_NEAR(frame->direction().length(), 1.0, 1e-12);
    EXPECT_NEAR(frame->normal().length(), 1.0, 1e-12);
  }
}
