// Circles and arcs: the centre filed in the object coordinate system of the normal in every
// form, the arc's angles reduced by the setters and taken as read from files, transforms that
// keep the curve round (and refuse those that do not), the curve answers across the 0/2π seam,
// and the audit of a negative radius.
#include <algorithm>
#include <numbers>

#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/rx/error.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {


// The helpers send every value through the setters, so the reduction of angles and the refusal of
// bad input apply to the fixtures too. The centre is set before the normal yet reads back
// unchanged for a tilted plane, because it is a world point; only the filed form depends on the
// normal.
class CircleArcTest : public EntityTest {
 protected:
  // Angles are in radians, and an end below the start is allowed: 300 to 30 degrees means an arc
  // that runs over 0.
  QvDbArcPtr arc(const QvGePoint3d& center, double radius, double start, double end,
                 const QvGeVector3d& normal = {0, 0, 1}) {
    QvDbArcPtr made = make<QvDbArc>();
    made->assignCenter(center);
    made->assignRadius(radius);
    made->assignNormal(normal);
    made->assignStartAngle(start);
    made->assignEndAngle(end);
    return made;
  }
  QvDbCirclePtr circle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal = {0, 0, 1}) {
    QvDbCirclePtr made = make<QvDbCircle>();
    made->assignCenter(center);
    made->assignRadius(radius);
    made->assignNormal(normal);
    return made;
  }
};

TEST_F(CircleArcTest, AngleSettersReduceToOneTurnAndFilesKeepTheAngleAsRead) {
  struct Case {
    double given;
    double stored;
  };
  // The two full turns differ by sign: 2π is stored as 0, but -2π as 2π. A reduction that folded
  // both to 0 would fail the first row. 7.0 lies just over one turn and leaves about 0.717.
  const Case cases[] = {{-kTwoPi, kTwoPi}, {7.0, 7.0 - kTwoPi}, {-1.0, kTwoPi - 1.0}, {1.0, 1.0},
                        {kTwoPi, 0.0}, {0.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    QvDbArcPtr made = make<QvDbArc>();
    made->assignStartAngle(c.given);
    EXPECT_NEAR(made->startAngle(), c.stored, 1e-12);
  }
  // A file's 400 degrees stays 400 degrees.
  std::vector<RecordedItem> items = dxfItems(*arc({0, 0, 0}, 1, 0, 1));
  // Group 50 carries the start angle. Through the setter 400 degrees would become 40, so reading
  // back 400 shows that the reader stores the value without the setter's reduction.
  for (RecordedItem& item : items)
    if (item.code == 50) item.real = 400 * kDegree;
  EXPECT_NEAR(dxfRead<QvDbArc>(items)->startAngle(), 400 * kDegree, 1e-12);
}

TEST_F(CircleArcTest, ArcsAcrossTheSeamRunFromStartToEndCounterClockwise) {
  struct Case {
    double start, end;    // degrees
    double endParameter;  // degrees
    double area;          // of the region between arc and chord, r = 2
  };
  // The area is r²/2 · (sweep - sin sweep), which for r = 2 is 2 · (sweep - sin sweep). From 300
  // to 30 the sweep is 90 degrees, giving about 1.142; from 30 to 300 it is 270, whose sine is -1,
  // giving about 11.425. When the end lies below the start, the end parameter gains a turn: 30 +
  // 360 = 390.
  const Case cases[] = {
      {300, 30, 390, 2 * (kPi / 2 - 1.0)},  // over 0: a quarter
      {30, 300, 300, 2 * (270 * kDegree - std::sin(270 * kDegree))},
      {45, 45, 45, 0.0},  // equal angles: no sweep
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    QvDbArcPtr made = arc({1, 1, 0}, 2, c.start * kDegree, c.end * kDegree);
    // The area starts at -1 so that the row of equal angles, which expects 0, passes only if the
    // call really writes its result.
    double parameter = 0, area = -1;
    ASSERT_EQ(made->endParameter(parameter), 0u);
    EXPECT_NEAR(parameter, c.endParameter * kDegree, 1e-12);
    ASSERT_EQ(made->area(area), 0u);
    EXPECT_NEAR(area, c.area, 1e-12);
  }
  // Over the seam, the point at 0 degrees lies on the arc (parameter 2π), at 90 it does not.
  QvDbArcPtr seam = arc({0, 0, 0}, 1, 300 * kDegree, 30 * kDegree);
  double parameter = 0;
  // The arc's parameters run from 300 to 390 degrees. The point's own angle of 0 is below the
  // start, so a turn is added and 360 fits; 90 becomes 450, beyond the end.
  EXPECT_EQ(seam->parameterAtPoint({1, 0, 0}, parameter), 0u);
  EXPECT_NEAR(parameter, kTwoPi, 1e-12);
  EXPECT_EQ(seam->parameterAtPoint({0, 1, 0}, parameter), 5u);
  // This point has the same direction as the accepted one above, so only its distance of 0.5 from
  // the centre, against a radius of 1, can cause the refusal.
  EXPECT_EQ(seam->parameterAtPoint({0.5, 0, 0}, parameter), 5u) << "off the circle";
  QvGePoint3d point;
  // Both parameters name the same place on the full circle, about 5.7 degrees, but a parameter is
  // not wrapped: 365.7 is inside 300 to 390 and 5.7 is not.
  EXPECT_EQ(seam->pointAtParameter(kTwoPi + 0.1, point), 0u);
  EXPECT_EQ(seam->pointAtParameter(0.1, point), 5u) << "below the start";
}

TEST_F(CircleArcTest, CirclesAnswerAnyParameterAndAnyPointOfThePlaneButTheCentre) {
  QvDbCirclePtr made = circle({1, 2, 3}, 2);
  double parameter = 0;
  // The point is 10 from the centre where the radius is 2, yet it is accepted, since a circle uses
  // only the direction from its centre. The centre itself has no direction and is refused.
  EXPECT_EQ(made->parameterAtPoint({1, 12, 3}, parameter), 0u) << "far off the circle";
  EXPECT_NEAR(parameter, kPi / 2, 1e-12);
  EXPECT_EQ(made->parameterAtPoint({1, 2, 3}, parameter), 5u);
  EXPECT_EQ(made->parameterAtPoint({3, 2, 4}, parameter), 5u) << "off the plane";
  QvGePoint3d point;
  // A negative parameter is taken as it stands: half a turn back from x = 3 lands at 1 - 2 = -1.
  ASSERT_EQ(made->pointAtParameter(-kPi, point), 0u);
  expectNear(point, {-1, 2, 3});
  double area = 0;
  made->area(area);
  EXPECT_NEAR(area, 4 * kPi, 1e-12);
  EXPECT_TRUE(made->isClosedCurve());
  EXPECT_FALSE(arc({0, 0, 0}, 1, 0, kTwoPi)->isClosedCurve()) << "an arc is never closed";
}

// The centre goes to files in the plane of the normal and comes back to world coordinates,
// through DWG of every version, DXF and R12 DXF.
TEST_F(CircleArcTest, EveryFormKeepsTheWorldCentreThroughThePlaneOfTheNormal) {
  // The third normal has three equal components, so a mistake in the choice of plane axes shows up
  // that the two vertical normals could hide.
  const QvGeVector3d normals[] = {{0, 0, 1}, {0, 0, -1}, QvGeVector3d(1, 1, 1) / std::sqrt(3.0)};
  for (const QvGeVector3d& normal : normals) {
    SCOPED_TRACE(testing::Message() << normal.x << " " << normal.y << " " << normal.z);
    QvDbArcPtr source = arc({3, -4, 5}, 2.5, 0.5, 4.0, normal);
    source->assignThickness(1.5);
    std::vector<QvDbArcPtr> copies;
    // The order of these copies matters: the trace label below takes indices 0 to 4 as DWG, 5 as
    // DXF and 6 as R12 DXF.
    for (int version : {kR14, kR2000, kR2004, kR2007, kR2010}) copies.push_back(dwgCopy(*source, version));
    copies.push_back(dxfRead<QvDbArc>(dxfItems(*source)));
    copies.push_back(dxfRead<QvDbArc>(dxfItems(*source, kR12Dxf, true), true, kR12Dxf));
    for (std::size_t i = 0; i < copies.size(); ++i) {
      SCOPED_TRACE(i < 5 ? "DWG" : i == 5 ? "DXF" : "R12 DXF");
      const QvDbArcPtr& copy = copies[i];
      expectNear(copy->center(), {3, -4, 5});
      EXPECT_NEAR(copy->radius(), 2.5, 1e-12);
      EXPECT_NEAR(copy->startAngle(), 0.5, 1e-12);
      EXPECT_NEAR(copy->endAngle(), 4.0, 1e-12);
      EXPECT_NEAR(copy->thickness(), 1.5, 1e-12);
      EXPECT_TRUE(copy->normal().equalsWithin(normal));
    }
  }
}

TEST_F(CircleArcTest, DxfGivesTheCentreInThePlaneAndTheNormalOnlyWhenNotUp) {
  struct Case {
    int version;
    bool r12;
    QvGeVector3d normal;
    std::vector<int> codes;
    QvGePoint3d center;  // as written
  };
  // Under the normal (0, 0, -1) the plane's x axis is world -x and its y axis stays y, so the
  // centre (1, 2, 3) is filed as (-1, 2, -3).
  const Case cases[] = {
      {kR2000, false, {0, 0, 1}, {10, 40}, {1, 2, 3}},
      {kR2000, false, {0, 0, -1}, {10, 40, 210}, {-1, 2, -3}},
      {kR12Dxf, true, {0, 0, -1}, {8, 10, 40, 210}, {-1, 2, -3}},
      {kR12FlatDxf, true, {0, 0, -1}, {8, 10, 40}, {-1, 2, 0}},  // x and y only, no normal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::vector<RecordedItem> items = dxfItems(*circle({1, 2, 3}, 1, c.normal), c.version, c.r12);
    std::vector<int> codes = ownCodes(items);
    // The comparison is of exact sequences, so the R12 items are first cut down to layer, centre,
    // radius and normal. Other groups may come and go without failing the test, but a normal
    // written in the flat form would still show.
    if (c.r12) codes.erase(std::remove_if(codes.begin(), codes.end(), [](int code) { return code != 8 && code != 10 && code != 40 && code != 210; }), codes.end());
    EXPECT_EQ(codes, c.codes);
    expectNear(pointOf(items, 10), c.center);
  }
}

TEST_F(CircleArcTest, R12ElevationStandsForTheMissingZOnly) {
  struct Case {
    std::vector<std::pair<int, double>> groups;
    double z;
  };
  // Group 38 is the elevation. It gives z = 5 when group 30 is absent, loses to an explicit 7, and
  // with neither present z is 0.
  const Case cases[] = {
      {{{10, 1}, {20, 2}, {38, 5}, {40, 3}}, 5},
      {{{10, 1}, {20, 2}, {30, 7}, {38, 5}, {40, 3}}, 7},
      {{{10, 1}, {20, 2}, {40, 3}}, 0},
  };
  for (const Case& c : cases) {
    QvDbCirclePtr read = dxfRead<QvDbCircle>(r12Items(c.groups), true, kR12Dxf);
    expectNear(read->center(), {1, 2, c.z});
    EXPECT_EQ(read->radius(), 3);
  }
  // A normal given by its three groups turns the centre into world coordinates.
  QvDbCirclePtr down =
      dxfRead<QvDbCircle>(r12Items({{10, 1}, {20, 2}, {30, 3}, {40, 1}, {230, -1}}), true, kR12Dxf);
  expectNear(down->center(), {-1, 2, -3});
}

TEST_F(CircleArcTest, NegativeOrMissingRadiiAndBadNormalsAreMendedOnReading) {
  QvDbCirclePtr source = circle({0, 0, 0}, 1);
  // Both values go straight into the implementation object, so no setter can refuse or adjust them
  // before they are filed.
  source->circleImpl()->radius = -2;  // as a damaged file holds it
  source->circleImpl()->normal = QvGeVector3d(0, 0.6, 0.6);
  EntityAuditLog log;
  QvDbCirclePtr copy = dwgCopy(*source, kR2000, &log);
  EXPECT_EQ(copy->radius(), 0.0);
  EXPECT_TRUE(copy->normal().equalsWithin(QvGeVector3d(0, 1, 1) / std::sqrt(2.0)));
  // The radius is brought to 0 without adding to the count, so one error is expected although two
  // values were mended.
  EXPECT_EQ(log.errorsFoundCount(), 1) << "the normal";
}

// The setter accepts -3, which is how the audit gets something to find. The log line is the same
// in both modes, even its "Set to 0"; only the fixing mode changes the radius and counts a fix.
TEST_F(CircleArcTest, AuditMendsANegativeRadiusWhenFixing) {
  for (bool fix : {false, true}) {
    QvDbCirclePtr made = circle({0, 0, 0}, -3);
    EntityAuditLog log(fix);
    made->audit(&log);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Radius - -3 -> Set to 0");
    EXPECT_EQ(made->radius(), fix ? 0.0 : -3.0);
    EXPECT_EQ(log.errorsFixedCount(), fix ? 1 : 0);
  }
}

TEST_F(CircleArcTest, SettersRefuseWhatIsNotANumberOrTooShort) {
  QvDbArcPtr made = make<QvDbArc>();
  const double nan = std::nan("");
  // Setters report a refusal by throwing, unlike the curve queries, which return their code. The
  // last two checks show that the value is tested before it is stored: radius and normal keep
  // their defaults.
  EXPECT_EQ(qvCodeThrownBy([&] { made->assignRadius(nan); }), 5u);
  EXPECT_EQ(qvCodeThrownBy([&] { made->assignCenter({0, nan, 0}); }), 5u);
  EXPECT_EQ(qvCodeThrownBy([&] { made->assignStartAngle(INFINITY); }), 5u);
  EXPECT_EQ(qvCodeThrownBy([&] { made->assignNormal({0, 0, 0}); }), 5u);
  EXPECT_EQ(made->radius(), 0.0);
  EXPECT_TRUE(made->normal().equalsWithin({0, 0, 1}));
}

TEST_F(CircleArcTest, TransformsKeepTheArcRoundAndCounterClockwise) {
  struct Case {
    const char* what;
    QvGeTransform3d matrix;
    QvGePoint3d center;
    double radius, start, end;  // degrees
    QvGeVector3d normal;
  };
  // The arc runs from (3, 0) to (1, 2) about (1, 0). Mirrored, these become (-3, 0) at 180 degrees
  // and (-1, 2) at 90 about (-1, 0). Keeping the normal up and the direction counter-clockwise
  // therefore means swapping the ends, to 90 and 180.
  const Case cases[] = {
      {"scale 2", QvGeTransform3d::uniformScaling(2), {2, 0, 0}, 4, 0, 90, {0, 0, 1}},
      {"turn 90", QvGeTransform3d::rotation(kPi / 2, {0, 0, 1}), {0, 1, 0}, 2, 90, 180, {0, 0, 1}},
      // Mirrored in the YZ plane: the image of the old end point starts the arc.
      {"mirror x", QvGeTransform3d::scaling(-1, 1, 1), {-1, 0, 0}, 2, 90, 180, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbArcPtr made = arc({1, 0, 0}, 2, 0, kPi / 2);
    ASSERT_EQ(made->applyTransform(c.matrix), 0u);
    expectNear(made->center(), c.center);
    EXPECT_NEAR(made->radius(), c.radius, 1e-12);
    EXPECT_NEAR(made->startAngle(), c.start * kDegree, 1e-9);
    EXPECT_NEAR(made->endAngle(), c.end * kDegree, 1e-9);
    EXPECT_TRUE(made->normal().equalsWithin(c.normal));
  }
  QvDbCirclePtr round = circle({1, 0, 0}, 2);
  // Stretching x alone would make an ellipse, which a circle cannot hold. The refusal must come
  // before any field is written, as the two checks after it show.
  EXPECT_EQ(round->applyTransform(QvGeTransform3d::scaling(2, 1, 1)), 137u);
  EXPECT_EQ(round->radius(), 2.0) << "unchanged";
  expectNear(round->center(), {1, 0, 0});
}

}  // namespace
