// Culling volumes: a parallel view's rectangle (or oriented box) unbounded in depth, a
// perspective view's frustum of four to six planes, what each says about boxes, spheres and
// oriented blocks, and how they follow transforms.
#include "kit/gs/culling_volume.h"

#include <gtest/gtest.h>

#include <numbers>

#include "kit/gs/tests/gs_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Starts the module after the base set-up and stops it before the base tear-down, because volumes
// are made through classes that are there only while the module runs. The tests build a volume
// from view parameters, classify small primitives against it and expect 0 for outside, 1 for
// across the border and 2 for wholly inside.
class CullingVolumeTest : public GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    module.startModule();
  }
  void TearDown() override {
    module.stopModule();
    GsTest::TearDown();
  }
};

QvGsCullingBBox box(QvGePoint3d lo, QvGePoint3d hi) { return QvGsCullingBBox(QvGeExtents3d(lo, hi)); }
// A cube of side 2 h round a point.
QvGsCullingBBox cube(QvGePoint3d c, double h) { return box(c - QvGeVector3d(h, h, h), c + QvGeVector3d(h, h, h)); }
QvGsCullingSphere ball(QvGePoint3d c, double r) { return QvGsCullingSphere(QvGeSphere(r, c)); }
QvGsCullingOrientedBlock block(QvGePoint3d c, double h) {
  return QvGsCullingOrientedBlock(QvGeBoundBlock3d(c - QvGeVector3d(h, h, h), c + QvGeVector3d(h, h, h)));
}

// Reports a kind the ortho volume has no test for, which must come out as 0 and not as an error.
class UnknownPrimitive : public QvGsCullingPrimitive {
 public:
  std::int32_t primitiveKind() const override { return 7; }
};

// A view looking straight down on the square (0, 0) to (10, 10).
QvSmartPtr<QvGsOrthoCullingVolume> downOnSquare() {
  QvSmartPtr<QvGsOrthoCullingVolume> volume = QvGsOrthoCullingVolume::newInstance();
  // Width and height are centred on the eye, so both axes run from 5 - 10 / 2 = 0 to 5 + 10 / 2 =
  // 10. The eye's height of 100 sets no limit.
  volume->setFromView({5, 5, 100}, {0, 0, -1}, {0, 1, 0}, 10, 10);
  return volume;
}

TEST_F(CullingVolumeTest, VolumesAreMadeThroughTheirClassesWhileTheModuleRuns) {
  EXPECT_EQ(QvSmartPtr<QvGsOrthoCullingVolume>(QvGsOrthoCullingVolume::newInstance())->volumeKind(),
            QvGsCullingVolume::kOrtho);
  EXPECT_EQ(QvSmartPtr<QvGsFrustumCullingVolume>(QvGsFrustumCullingVolume::newInstance())->volumeKind(),
            QvGsCullingVolume::kFrustum);
  module.stopModule();
  EXPECT_EQ(QvGsCullingVolume::staticClass(), nullptr);
  EXPECT_EQ(qvCodeThrownBy([] { QvGsOrthoCullingVolume::newInstance(); }), eQvNotInitializedYet);
  // Needed again for the volumes made below.
  module.startModule();
  // A new ortho volume touches nothing, a new frustum everything.
  const QvGsCullingBBox any = cube({0, 0, 0}, 1);
  EXPECT_FALSE(QvSmartPtr<QvGsOrthoCullingVolume>(QvGsOrthoCullingVolume::newInstance())->touchesPrimitive(any));
  EXPECT_EQ(QvSmartPtr<QvGsFrustumCullingVolume>(QvGsFrustumCullingVolume::newInstance())->classifyPrimitive(any),
            QvGsCullingVolume::kInside);
}

TEST_F(CullingVolumeTest, AViewStraightDownClassifiesByItsRectangleWhateverTheDepth) {
  QvSmartPtr<QvGsOrthoCullingVolume> volume = downOnSquare();
  EXPECT_TRUE(volume->isRectangle());
  const UnknownPrimitive unknown;
  // The primitive member is a reference, yet the temporaries in the rows stay alive: brace
  // initialisation of an aggregate extends their life to that of the array. Giving the struct a
  // constructor would end that.
  const struct {
    const char* what;
    const QvGsCullingPrimitive& primitive;
    std::int32_t expected;
  } cases[] = {
      {"box far below", cube({5, 5, -1e6}, 1), 2},
      {"box far above", cube({5, 5, 1e6}, 1), 2},
      {"box across an edge", cube({10, 5, 0}, 1), 1},
      {"box beside", cube({20, 5, 0}, 1), 0},
      {"box touching an edge", cube({11, 5, 0}, 1), 1},
      {"sphere its radius from both nearer edges", ball({3, 3, 50}, 3), 2},
      {"sphere a little closer to an edge", ball({3, 2.999, 50}, 3), 1},
      {"sphere off a corner, out of reach", ball({12.2, 12.2, 0}, 3), 0},
      {"sphere off a corner, within reach", ball({12, 12, 0}, 3), 1},
      {"block inside", block({5, 5, 7}, 1), 2},
      {"block across", block({0, 5, 7}, 1), 1},
      {"block outside", block({-3, 5, 7}, 1), 0},
      {"unknown kind", unknown, 0},
  };
  for (const auto& c : cases) {
    // Contact counts as crossing: the cube at x = 11 spans 10 to 12 and gives 1. Spheres are
    // measured to the corner itself: (12, 12) is about 2.83 from (10, 10), within the radius 3,
    // while (12.2, 12.2) is about 3.11 away.
    EXPECT_EQ(volume->classifyPrimitive(c.primitive), c.expected) << c.what;
    EXPECT_EQ(volume->touchesPrimitive(c.primitive), c.expected != 0) << c.what;
  }
}

TEST_F(CullingVolumeTest, TransformsMoveTheRectangleOrTurnItIntoABox) {
  // A mirror in the YZ plane keeps the rectangle, its x range mirrored and ordered.
  QvSmartPtr<QvGsOrthoCullingVolume> mirrored = downOnSquare();
  // The x limits 0 and 10 become 0 and -10, and must be swapped to -10 and 0 or nothing would lie
  // between them.
  mirrored->applyTransform(QvGeTransform3d::mirroring(qvGePlaneYZ()));
  EXPECT_TRUE(mirrored->isRectangle());
  EXPECT_EQ(mirrored->classifyPrimitive(cube({-5, 5, 0}, 1)), 2);
  EXPECT_EQ(mirrored->classifyPrimitive(cube({5, 5, 0}, 1)), 0);

  // A quarter turn about the square's centre keeps what it covers but makes it a box; a shift
  // afterwards carries the box along.
  QvSmartPtr<QvGsOrthoCullingVolume> turned = downOnSquare();
  // The turned square stands on a corner, so a point is inside while |x - 5| + |y - 5| is at most
  // 5 * sqrt(2), about 7.07. The cube at (0.5, 0.5) has 8.2 at its nearest corner, the one at (5,
  // 10.5) has 6.3 at its farthest.
  turned->applyTransform(QvGeTransform3d::rotation(std::numbers::pi / 4, {0, 0, 1}, {5, 5, 0}));
  EXPECT_FALSE(turned->isRectangle());
  EXPECT_EQ(turned->classifyPrimitive(cube({5, 5, 1e6}, 1)), 2) << "depth is still not tested";
  EXPECT_EQ(turned->classifyPrimitive(cube({0.5, 0.5, 0}, 0.4)), 0) << "a corner the turn left";
  EXPECT_EQ(turned->classifyPrimitive(cube({5, 10.5, 0}, 0.4)), 2) << "a corner the turn reached";
  turned->applyTransform(QvGeTransform3d::translation({100, 0, 0}));
  EXPECT_EQ(turned->classifyPrimitive(cube({105, 10.5, 0}, 0.4)), 2);
  EXPECT_EQ(turned->classifyPrimitive(ball({105, 5, 0}, 2)), 2);
  EXPECT_EQ(turned->classifyPrimitive(cube({5, 5, 0}, 1)), 0);
}

TEST_F(CullingVolumeTest, AViewFromTheSideIsAnOrientedBoxOpenAlongItsDirection) {
  QvSmartPtr<QvGsOrthoCullingVolume> volume = QvGsOrthoCullingVolume::newInstance();
  // Width covers x from -5 to 5 and height covers z from -2 to 2, with y unlimited. The cube at z
  // = 2 spans 1 to 3 and crosses; a sphere of radius 2 just fits.
  volume->setFromView({0, -100, 0}, {0, 1, 0}, {0, 0, 1}, 10, 4);
  EXPECT_FALSE(volume->isRectangle());
  const struct {
    QvGsCullingBBox primitive;
    std::int32_t expected;
  } boxes[] = {{cube({0, 1e5, 0}, 1), 2}, {cube({0, 0, 2}, 1), 1}, {cube({7, 0, 0}, 1), 0}};
  for (const auto& c : boxes) EXPECT_EQ(volume->classifyPrimitive(c.primitive), c.expected);
  EXPECT_EQ(volume->classifyPrimitive(ball({0, 50, 0}, 2)), 2);
  EXPECT_EQ(volume->classifyPrimitive(ball({0, 50, 0}, 2.5)), 1);
  EXPECT_EQ(volume->classifyPrimitive(ball({0, 50, 5}, 2.5)), 0);
}

TEST_F(CullingVolumeTest, AFrustumTestsAsManyOfItsPlanesAsItIsGiven) {
  // Looking down -Z with a right-angled vertical field: at distance t the view spans t either side.
  const QvGsCullingBBox beforeNear = cube({0, 0, -0.5}, 0.1), beyondFar = cube({0, 0, -20}, 0.1),
                        inView = cube({0, 0, -5}, 1), aside = cube({8, 0, -5}, 1), across = cube({5, 0, -5}, 1);
  // Four planes are the sides, the fifth adds the near distance 1, the sixth the far distance 10.
  // The cubes at 0.5 and 20 are rejected only once that plane is there, and a request for 9 is
  // stored as 6.
  const struct {
    std::uint32_t planes, stored;
    std::int32_t beforeNear, beyondFar;
  } cases[] = {{4, 4, 2, 2}, {5, 5, 0, 2}, {6, 6, 0, 0}, {9, 6, 0, 0}};
  for (const auto& c : cases) {
    QvSmartPtr<QvGsFrustumCullingVolume> volume = QvGsFrustumCullingVolume::newInstance();
    volume->setFromFieldOfView({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, std::numbers::pi / 2, 1.0, c.planes, 1, 10);
    EXPECT_EQ(volume->planeCount(), c.stored);
    EXPECT_EQ(volume->classifyPrimitive(beforeNear), c.beforeNear) << c.planes;
    EXPECT_EQ(volume->classifyPrimitive(beyondFar), c.beyondFar) << c.planes;
    EXPECT_EQ(volume->classifyPrimitive(inView), 2) << c.planes;
    EXPECT_EQ(volume->classifyPrimitive(aside), 0) << c.planes;
    EXPECT_EQ(volume->classifyPrimitive(across), 1) << c.planes;
    EXPECT_EQ(volume->classifyPrimitive(ball({0, 0, -5}, 3)), 2) << c.planes;
    // The side planes lean 45 degrees and pass 5 / sqrt(2), about 3.54, from this centre: radius 3
    // fits, 4 does not.
    EXPECT_EQ(volume->classifyPrimitive(ball({0, 0, -5}, 4)), 1) << c.planes;
    // The side planes alone reject it, so this holds without a near plane too.
    EXPECT_EQ(volume->classifyPrimitive(block({0, 0, 5}, 1)), 0) << "behind the camera";
  }
  // By its horizontal angle and an aspect of 2: as wide as the distance either side, half as high.
  QvSmartPtr<QvGsFrustumCullingVolume> wide = QvGsFrustumCullingVolume::newInstance();
  wide->setFromFieldAngles({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, std::numbers::pi / 2, true, 2.0, 4, 1, 10);
  EXPECT_EQ(wide->classifyPrimitive(cube({3.5, 0, -5}, 0.5)), 2);
  EXPECT_EQ(wide->classifyPrimitive(cube({0, 3.5, -5}, 0.5)), 0);
  // A shift carries the planes along, facing as they did.
  wide->applyTransform(QvGeTransform3d::translation({0, 0, -100}));
  EXPECT_EQ(wide->classifyPrimitive(cube({3.5, 0, -105}, 0.5)), 2);
  EXPECT_EQ(wide->classifyPrimitive(cube({3.5, 0, -5}, 0.5)), 0);
}

TEST_F(CullingVolumeTest, AssignmentCopiesAVolumeOfItsOwnClassOnly) {
  QvSmartPtr<QvGsOrthoCullingVolume> copy = QvGsOrthoCullingVolume::newInstance();
  QvSmartPtr<QvGsOrthoCullingVolume> turned = downOnSquare();
  turned->applyTransform(QvGeTransform3d::rotation(0.3, {0, 0, 1}));
  copy->assignFrom(turned.get());
  EXPECT_FALSE(copy->isRectangle());
  // Turned back by 0.3, (3, 5) lies near (4.34, 3.89), well inside the square, so a copy still in
  // its new, empty state would answer differently.
  EXPECT_EQ(copy->classifyPrimitive(cube({3, 5, 0}, 0.5)), turned->classifyPrimitive(cube({3, 5, 0}, 0.5)));
  QvSmartPtr<QvGsFrustumCullingVolume> frustum = QvGsFrustumCullingVolume::newInstance();
  frustum->setFromFieldOfView({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 1.0, 1.0, 5, 1, 10);
  // The class is checked at run time, in both directions.
  EXPECT_EQ(qvCodeThrownBy([&] { copy->assignFrom(frustum.get()); }), eQvNotApplicable);
  EXPECT_EQ(qvCodeThrownBy([&] { frustum->assignFrom(copy.get()); }), eQvNotApplicable);
  QvSmartPtr<QvGsFrustumCullingVolume> second = QvGsFrustumCullingVolume::newInstance();
  second->assignFrom(frustum.get());
  EXPECT_EQ(second->planeCount(), 5u);
  // The cube lies within the side planes, so the 0 comes from the copied near plane.
  EXPECT_EQ(second->classifyPrimitive(cube({0, 0, -0.5}, 0.1)), 0);
}

}  // namespace
