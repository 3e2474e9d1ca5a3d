#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/solids/geometry/rational_bezier_curve.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/sat/face_classifier.h"
#include "toolkit/solids/sat/topology_records.h"
#include "toolkit/solids/tests/geometry_test_support.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

class FacesClassification : public SolidGeometryTest {};

// A cone face from its base circle (radius 5 in the plane z = 0) up to its apex (0, 0, 10),
// the apex held by a loop of one edge without a curve.
const std::string kFacesConeText = sat400(
    "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
    "face $-1 $-1 $4 $2 $-1 $6 forward single #\nloop $-1 $5 $7 $3 #\nloop $-1 $-1 $8 $3 #\n"
    "cone-surface $-1 0 0 0 0 0 1 5 0 0 1 I I -0.4472135954999579 0.8944271909999159 5 forward I I I I #\n"
    "coedge $-1 $7 $7 $-1 $9 forward $4 $-1 #\ncoedge $-1 $8 $8 $-1 $10 forward $5 $-1 #\n"
    "edge $-1 $11 $11 $7 $13 forward #\nedge $-1 $12 $12 $8 $-1 forward #\n"
    "vertex $-1 $9 $14 #\nvertex $-1 $10 $15 #\nellipse-curve $-1 0 0 0 0 0 1 5 0 0 1 I I #\n"
    "point $-1 5 0 0 #\npoint $-1 0 0 10 #\nEnd-of-ACIS-data\n");

// A cap of the sphere of radius 10 about the origin, bounded by its circle at z = 6; the
// coedge's sense (forward: counter-clockwise seen from +z) says which side is the face.
std::string facesSphereCapText(const char* coedgeSense) {
  return sat400(std::string("body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
                            "face $-1 $-1 $4 $2 $-1 $5 forward single #\nloop $-1 $-1 $6 $3 #\n"
                            "sphere-surface $-1 0 0 0 10 1 0 0 0 0 1 forward_v I I I I #\n"
                            "coedge $-1 $6 $6 $-1 $7 ") +
                coedgeSense +
                " $4 $-1 #\nedge $-1 $8 $8 $6 $10 forward #\nvertex $-1 $7 $9 #\npoint $-1 8 0 6 #\n"
                "ellipse-curve $-1 0 0 6 0 0 1 8 0 0 1 I I #\nEnd-of-ACIS-data\n");
}

// The square 0 .. 10 of the plane z = 0 as a spline surface, bounded by a NURBS circle of
// radius 3 about (5, 5, 0) (four rational quadratic quarters): rays through a point of the
// face are NURBS lines, and their crossings with the circle go through the rational Bezier
// intersection.
const std::string kFacesSplineDiscText = sat400(
    "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
    "face $-1 $-1 $4 $2 $-1 $5 forward single #\nloop $-1 $-1 $6 $3 #\n"
    "spline-surface $-1 forward { exactsur nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 "
    "0 0 0 10 0 0 0 10 0 10 10 0 0 } I I I I #\n"
    "coedge $-1 $6 $6 $-1 $7 forward $4 $-1 #\nedge $-1 $8 $8 $6 $10 forward #\n"
    "vertex $-1 $7 $9 #\npoint $-1 8 5 0 #\n"
    "intcurve-curve $-1 forward { exactcur nurbs 2 open 5 0 2 0.25 2 0.5 2 0.75 2 1 2 "
    "8 5 0 1 8 8 0 0.7071067811865476 5 8 0 1 2 8 0 0.7071067811865476 2 5 0 1 "
    "2 2 0 0.7071067811865476 5 2 0 1 8 2 0 0.7071067811865476 8 5 0 1 "
    "0.001 null_surface null_surface nullbs nullbs I I } I I #\nEnd-of-ACIS-data\n");

// Compared bit for bit: a value brought back by dividing out a widening is not the same.
struct FacesToleranceValues {
  double point, distance, distanceSquared;
  bool operator==(const FacesToleranceValues& o) const {
    return std::bit_cast<uint64_t>(point) == std::bit_cast<uint64_t>(o.point) &&
           std::bit_cast<uint64_t>(distance) == std::bit_cast<uint64_t>(o.distance) &&
           std::bit_cast<uint64_t>(distanceSquared) == std::bit_cast<uint64_t>(o.distanceSquared);
  }
  FacesToleranceValues times(double factor) const {
    return {point * factor, distance * factor, distanceSquared * factor};
  }
  void makeCurrent() const {
    solidTolerances().distance = distance;
    solidTolerances().distanceSquared = distanceSquared;
    setPointTolerance(point);
  }
};

std::ostream& operator<<(std::ostream& out, const FacesToleranceValues& v) {
  return out << std::setprecision(17) << v.point << ' ' << v.distance << ' ' << v.distanceSquared;
}

// The widenings taken and ended while a WatchedWidenings lives: whether one took effect or
// came off, its factor and the tolerances it found or left.
struct FacesSeenWidening {
  bool on;
  double factor;
  FacesToleranceValues tolerances;
};
std::vector<FacesSeenWidening> facesSeenWidenings;

class WatchedWidenings {
 public:
  WatchedWidenings() {
    facesSeenWidenings.clear();
    ToleranceWidening::setObserver([](bool on, double factor, const SolidTolerances& t) {
      facesSeenWidenings.push_back({on, factor, {t.point, t.distance, t.distanceSquared}});
    });
  }
  ~WatchedWidenings() { ToleranceWidening::setObserver(nullptr); }
  WatchedWidenings(const WatchedWidenings&) = delete;
  WatchedWidenings& operator=(const WatchedWidenings&) = delete;
};

FacesToleranceValues facesTolerancesNow() {
  const SolidTolerances& t = solidTolerances();
  return {pointTolerance(), t.distance, t.distanceSquared};
}

acis_Face& facesOnlyFace(const ParsedSat& sat, size_t index = 0) {
  const auto faces = sat.all<acis_Face>();
  EXPECT_GT(faces.size(), index);
  return *faces.at(index);
}

// A point of the sphere of radius 10 about the origin at polar angle theta and azimuth phi.
aPoint facesOnSphere(double theta, double phi) {
  return {10 * std::sin(theta) * std::cos(phi), 10 * std::sin(theta) * std::sin(phi), 10 * std::cos(theta)};
}

}  // namespace

// The answers that come without crossing a boundary: a face without loops holds every point,
// the apex vertex of a cone is on its face, and planes and cylinders have no rays.
TEST_F(FacesClassification, AnswersWithoutCrossings) {
  ParsedSat sphere(satFixture("sphere_400.sat"));
  ASSERT_EQ(sphere.result, 4);
  for (double theta : {0.0, 0.7, 1.9, 3.1}) {
    EXPECT_EQ(classifyFacePoint(facesOnlyFace(sphere), facesOnSphere(theta, 0.4)), kFaceInside) << theta;
  }

  ParsedSat cone(kFacesConeText);
  ASSERT_EQ(cone.result, 4) << cone.diagnostics.lines.size();
  EXPECT_EQ(classifyFacePoint(facesOnlyFace(cone), aPoint(0, 0, 10)), kFaceInside);

  ParsedSat cylinder(satFixture("cylinder_400.sat"));
  ASSERT_EQ(cylinder.result, 4);
  const struct {
    size_t face;
    aPoint p;
  } undecided[] = {{0, {0, 5, 4}}, {1, {1, 1, 0}}, {2, {-1, 2, 10}}};
  for (const auto& c : undecided) {
    EXPECT_EQ(classifyFacePoint(facesOnlyFace(cylinder, c.face), c.p), kFaceUndetermined) << c.face;
  }
  // The fallback answers outside whatever the face.
  EXPECT_EQ(classifyFacePointByNearestEdge(facesOnlyFace(cylinder, 0), aPoint(0, 5, 4)), kFaceOutside);
  EXPECT_EQ(classifyFacePointByNearestEdge(facesOnlyFace(sphere), aPoint(0, 0, 10)), kFaceOutside);
}

// The direction in which the nearest crossing runs decides: the side on the left of the
// coedge (seen against the surface normal) is the face's, so reversing the coedge swaps the
// answers of the cap's and of the rest's points.
TEST_F(FacesClassification, CrossingDirectionDecides) {
  const struct {
    double theta, phi;
    bool inCap;
  } points[] = {{0.05, 0.3, true}, {0.4, 2.0, true}, {0.8, 4.0, true},
                {1.2, 1.0, false}, {2.0, 5.5, false}, {3.0, 0.2, false}};
  for (const char* sense : {"forward", "reversed"}) {
    ParsedSat cap(facesSphereCapText(sense));
    ASSERT_EQ(cap.result, 4) << sense;
    const bool capIsFace = std::string(sense) == "forward";
    for (const auto& c : points) {
      const int expected = c.inCap == capIsFace ? kFaceInside : kFaceOutside;
      EXPECT_EQ(classifyFacePoint(facesOnlyFace(cap), facesOnSphere(c.theta, c.phi)), expected)
          << sense << " at " << c.theta << ", " << c.phi;
    }
  }
}

// A classification widens the distance and point tolerances while it works and leaves them
// exactly as it found them, also when it runs inside another widening.
TEST_F(FacesClassification, LeavesTolerancesAsFound) {
  ParsedSat cap(facesSphereCapText("forward"));
  ASSERT_EQ(cap.result, 4);
  solidTolerances().distance = 0.000123;
  solidTolerances().distanceSquared = 0.00456;
  setPointTolerance(0.000789);
  const FacesToleranceValues before = facesTolerancesNow();
  classifyFacePoint(facesOnlyFace(cap), facesOnSphere(0.4, 1));
  classifyFacePoint(facesOnlyFace(cap), facesOnSphere(2, 1));
  EXPECT_EQ(facesTolerancesNow(), before);
  resetSolidTolerances();
  const FacesToleranceValues startUp = facesTolerancesNow();
  {
    ToleranceWidening outer(2500);
    const FacesToleranceValues widened = facesTolerancesNow();
    EXPECT_EQ(classifyFacePoint(facesOnlyFace(cap), facesOnSphere(0.1, 1)), kFaceInside);
    EXPECT_EQ(facesTolerancesNow(), widened);
  }
  EXPECT_EQ(facesTolerancesNow(), startUp);
}

// The curve intersections of a classification widen the tolerances 2500 times (for the
// containment tests of rational Bezier pieces) while the classification's own tenfold
// widening is in force; both come off in turn, last first, and leave the values they found
// bit for bit, also values that dividing by 10 would not bring back.
TEST_F(FacesClassification, LeavesTolerancesAsFoundAcrossCurveWidenings) {
  ParsedSat disc(kFacesSplineDiscText);
  ASSERT_EQ(disc.result, 4) << disc.diagnostics.lines.size();
  const FacesToleranceValues starts[] = {
      {1e-6, 1e-6, 0.0002}, {1.33e-05, 0.00047, 0.000836}, {0.000211, 0.000431, 0.000905}};
  // Outside points on either side of the disc along their rays: the crossing nearest the point
  // decides, not the one of smallest ray parameter.
  const struct {
    aPoint p;
    int answer;
  } points[] = {{{5, 5, 0}, kFaceInside},   {{6.5, 4, 0}, kFaceInside},  {{4.5, 0.8, 0}, kFaceOutside},
                {{1, 5.5, 0}, kFaceOutside}, {{9, 4.5, 0}, kFaceOutside}, {{5.5, 9.2, 0}, kFaceOutside}};
  for (const FacesToleranceValues& start : starts) {
    for (const auto& c : points) {
      SCOPED_TRACE(testing::Message() << start << " at " << c.p.x << ", " << c.p.y);
      start.makeCurrent();
      WatchedWidenings watch;
      EXPECT_EQ(classifyFacePoint(facesOnlyFace(disc), c.p), c.answer);
      EXPECT_EQ(facesTolerancesNow(), start);
      // Each containment widening found the classification's widened values and left them.
      ASSERT_FALSE(facesSeenWidenings.empty());
      ASSERT_EQ(facesSeenWidenings.size() % 2, 0u);
      for (size_t i = 0; i < facesSeenWidenings.size(); ++i) {
        const FacesSeenWidening& seen = facesSeenWidenings[i];
        EXPECT_EQ(seen.on, i % 2 == 0) << i;
        EXPECT_EQ(seen.factor, kContainmentWidening);
        EXPECT_EQ(seen.tolerances, start.times(10)) << i;
      }
    }
  }
}
