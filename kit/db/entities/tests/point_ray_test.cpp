// Points, rays and construction lines: their file forms (a point keeps its z and normal in
// R12, rays and construction lines have no R12 form), the x-axis angle through a mirroring,
// and the curve answers of the half-infinite and the infinite line.
#include <cmath>
#include <numbers>

#include "kit/db/entities/point.h"
#include "kit/db/entities/ray.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {


class PointRayTest : public EntityTest {
 protected:
  QvDbPointPtr point(const QvGePoint3d& position, const QvGeVector3d& normal = {0, 0, 1}) {
    QvDbPointPtr made = make<QvDbPoint>();
    made->assignPosition(position);
    made->assignNormal(normal);
    return made;
  }
  template <class T>
  QvSmartPtr<T> line(const QvGePoint3d& base, const QvGeVector3d& direction) {
    QvSmartPtr<T> made = make<T>();
    made->assignBasePoint(base);
    made->assignUnitDir(direction);
    return made;
  }
};

TEST_F(PointRayTest, PointsKeepPositionNormalAndAngleInEveryForm) {
  QvDbPointPtr source = point({1, 2, 3}, {0, 0, -1});
  source->assignXAxisAngle(0.25);
  source->assignThickness(2);
  std::vector<QvDbPointPtr> copies = {dwgCopy(*source, kR14), dwgCopy(*source, kR2010),
                                      dxfRead<QvDbPoint>(dxfItems(*source))};
  // R12, even AC1004, keeps the z and the normal.
  for (int version : {kR12FlatDxf, kR12Dxf})
    copies.push_back(dxfRead<QvDbPoint>(dxfItems(*source, version, true), true, version));
  for (const QvDbPointPtr& copy : copies) {
    expectNear(copy->position(), {1, 2, 3});
    EXPECT_TRUE(copy->normal().equalsWithin({0, 0, -1}));
    EXPECT_NEAR(copy->xAxisAngle(), 0.25, 1e-12);
    EXPECT_EQ(copy->thickness(), 2.0);
  }
  EXPECT_EQ(ownCodes(dxfItems(*source)), (std::vector<int>{10, 39, 210, 50}));
}

TEST_F(PointRayTest, MirroringAPointTurnsItsXAxisAngle) {
  QvDbPointPtr made = point({1, 0, 0});
  made->assignXAxisAngle(30 * kDegree);
  ASSERT_EQ(made->applyTransform(QvGeTransform3d::scaling(-1, 1, 1)), 0u);
  EXPECT_NEAR(made->xAxisAngle(), 150 * kDegree, 1e-9);
  expectNear(made->position(), {-1, 0, 0});
}

TEST_F(PointRayTest, RaysStartAtTheBasePointAndConstructionLinesRunBothWays) {
  struct Case {
    bool endless;
    QvResultCode pointBehind;      // point at parameter -1
    QvResultCode parameterBehind;  // parameter of a point behind the base
    double distanceAtMinus;        // distance at parameter -2.5 (ray: refused)
    QvResultCode start;
  };
  const Case cases[] = {{false, 5, 5, -1, 0}, {true, 0, 0, 2.5, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endless);
    // A construction line is a ray in code only: held by its own pointer.
    const QvDbRayPtr ray = line<QvDbRay>({1, 1, 0}, {2, 0, 0});
    const QvDbXlinePtr xline = line<QvDbXline>({1, 1, 0}, {2, 0, 0});
    const QvDbRay* made = c.endless ? static_cast<const QvDbRay*>(xline.get()) : ray.get();
    EXPECT_TRUE(made->unitDir().equalsWithin({1, 0, 0}));
    QvGePoint3d at;
    EXPECT_EQ(made->pointAtParameter(-1, at), c.pointBehind);
    double parameter = 0;
    EXPECT_EQ(made->parameterAtPoint({-2, 1, 0}, parameter), c.parameterBehind);
    EXPECT_EQ(parameter, -3.0) << "written either way";
    EXPECT_EQ(made->parameterAtPoint({1, 1, 0}, parameter), 5u) << "the base point itself";
    double distance = -1;
    EXPECT_EQ(made->distanceAtParameter(-2.5, distance), c.endless ? 0u : 5u);
    EXPECT_EQ(distance, c.distanceAtMinus);
    EXPECT_EQ(made->startParameter(parameter), c.start);
    EXPECT_EQ(made->endParameter(parameter), 4u);
    QvGeExtents3d extents;
    EXPECT_EQ(made->computeExtents(extents), 35u);
    EXPECT_EQ(static_cast<const QvGiDrawable&>(*made).drawableExtents(extents), 35u);
  }
}

// A ray draws from its base point through the next point along its direction; a construction
// line draws endless through the same two points.
TEST_F(PointRayTest, RaysAndConstructionLinesDrawAsWhatTheyAre) {
  RecordingDraw rayDraw, xlineDraw;
  line<QvDbRay>({1, 1, 0}, {2, 0, 0})->drawWorld(&rayDraw);
  line<QvDbXline>({1, 1, 0}, {0, 3, 0})->drawWorld(&xlineDraw);
  EXPECT_EQ(rayDraw.lines, (std::vector<std::string>{"ray " + text(QvGePoint3d(1, 1, 0)) + " " + text(QvGePoint3d(2, 1, 0))}));
  EXPECT_EQ(xlineDraw.lines, (std::vector<std::string>{"xline " + text(QvGePoint3d(1, 1, 0)) + " " + text(QvGePoint3d(1, 2, 0))}));
}

TEST_F(PointRayTest, RaysAndConstructionLinesFileTheirMarkerAndNothingInR12) {
  QvDbRayPtr ray = line<QvDbRay>({1, 2, 3}, {0, 1, 0});
  QvDbXlinePtr xline = line<QvDbXline>({1, 2, 3}, {0, 1, 0});
  for (int version : {kR14, kR2000, kR2010}) {
    expectNear(dwgCopy(*xline, version)->basePoint(), {1, 2, 3});
    EXPECT_TRUE(dwgCopy(*ray, version)->unitDir().equalsWithin({0, 1, 0}));
  }
  EXPECT_TRUE(dxfItems(*ray, kR12Dxf).empty());
  EXPECT_TRUE(dxfItems(*xline, kR12Dxf).empty());
  // A layer group inside the subclass: the construction line takes it, the ray passes it by.
  for (const bool endless : {false, true}) {
    std::vector<RecordedItem> items = endless ? dxfItems(*xline) : dxfItems(*ray);
    EXPECT_EQ(ownCodes(items), (std::vector<int>{10, 11}));
    RecordedItem stray;
    stray.code = 60;
    stray.integer = 1;
    items.insert(items.end() - 1, stray);  // between the base point and the direction
    const QvDbRayPtr readRay = endless ? QvDbRayPtr() : dxfRead<QvDbRay>(items);
    const QvDbXlinePtr readXline = endless ? dxfRead<QvDbXline>(items) : QvDbXlinePtr();
    const QvDbRay* read = endless ? static_cast<const QvDbRay*>(readXline.get()) : readRay.get();
    expectNear(read->basePoint(), {1, 2, 3});
    EXPECT_TRUE(read->unitDir().equalsWithin({0, 1, 0})) << "the group after the passed one";
    EXPECT_EQ(read->visibility(), endless ? 1 : 0);
  }
}

}  // namespace
