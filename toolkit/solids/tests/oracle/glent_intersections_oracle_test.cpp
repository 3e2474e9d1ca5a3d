// The old-style intersections against Open CASCADE's analytic intersections on seeded random
// placements: the number, kind and position of the items agree within 1e-9 relative.
#include <gtest/gtest.h>

#include <IntAna2d_AnaIntersection.hxx>
#include <IntAna2d_Conic.hxx>
#include <IntAna_IntConicQuad.hxx>
#include <IntAna_QuadQuadGeo.hxx>
#include <IntAna_Quadric.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Circ2d.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Elips.hxx>
#include <gp_Elips2d.hxx>
#include <gp_Hypr.hxx>
#include <gp_Hypr2d.hxx>
#include <gp_Lin.hxx>
#include <gp_Lin2d.hxx>
#include <gp_Parab.hxx>
#include <gp_Parab2d.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>

#include <algorithm>
#include <vector>

#include "toolkit/solids/tests/glent_test_support.h"

namespace {

// Places random lines, conics, quadrics and planes, intersects them with our functions and with
// Open CASCADE, and counts the disagreements. The occ overloads turn our shapes into Open
// CASCADE's; pointsOf and ours bring its answers back. samePoints then judges results made of
// points, and sameSection those that may be curves. The tests add up mismatches and check the
// totals at the end, so one bad placement does not hide the others. Two empty results count as
// agreement, which is why two of the tests also demand a minimum number of points.
gp_Pnt occPoint(const aVector& p) { return {p.x, p.y, p.z}; }
gp_Dir occDir(const aVector& d) { return {d.x, d.y, d.z}; }
aVector ours(const gp_XYZ& p) { return {p.X(), p.Y(), p.Z()}; }
// gp_Ax3 takes its main direction first and its x direction second, the reverse of this function's
// u, w order.
gp_Ax3 occFrame(const aVector& origin, const aVector& u, const aVector& w) {
  return gp_Ax3(occPoint(origin), occDir(w), occDir(u));
}
// A sphere looks the same in any frame, so a fixed z direction serves.
gp_Sphere occ(const GlSphere& s) { return gp_Sphere(gp_Ax3(occPoint(s.centre), gp::DZ()), s.radius); }
gp_Cylinder occ(const GlCylinder& c) { return gp_Cylinder(occFrame(c.point, c.u, c.w), c.radius); }
// The radius of 0 is the cone's radius at the frame's origin, which puts Open CASCADE's apex at
// c.apex.
gp_Cone occ(const GlCone& c) { return gp_Cone(occFrame(c.apex, c.u, c.w), c.halfAngle, 0); }
gp_Pln occ(const GlPlane& p) { return gp_Pln(occPoint(p.point), occDir(p.normal)); }
gp_Lin occ(const GlLine& l) { return gp_Lin(occPoint(l.point), occDir(l.direction)); }
// Reads a as the radius and ignores b, so it must be given circles and no other conic.
gp_Circ occ(const GlConic& c) { return gp_Circ(gp_Ax2(occPoint(c.centre), occDir(c.w), occDir(c.u)), c.a); }

// Absolute near the origin and relative far from it: for a of length 9 the allowed gap is 1e-9 *
// (1 + 9) = 1e-8. The scale comes from the first argument.
bool near(const aVector& a, const aVector& b) { return glDistance(a, b) < 1e-9 * (1 + a.length()); }
bool near(double a, double b) { return std::fabs(a - b) < 1e-9 * (1 + std::fabs(a)); }

// Our points and theirs are the same sets (each of ours near one of theirs, equal counts).
bool samePoints(const GlentIntersectionList& list, const std::vector<aVector>& theirs) {
  if (list.count() != static_cast<int>(theirs.size())) return false;
  for (const GlentIntersectionItem& item : list) {
    if (!item.isPoint()) return false;
    if (std::none_of(theirs.begin(), theirs.end(), [&](const aVector& p) { return near(item.point, p); })) return false;
  }
  return true;
}

// Gathers the points of an Open CASCADE line or circle intersection. An unfinished solution, a
// parallel placement and a curve lying in the surface all give an empty vector, so they agree with
// an empty list of ours. IsDone must be tested first, because the other queries throw on an
// unfinished solution, and NbPoints may be asked only once the parallel and contained cases are
// ruled out.
template <typename Intersection>
std::vector<aVector> pointsOf(const Intersection& i) {
  std::vector<aVector> points;
  if (!i.IsDone() || i.IsParallel() || i.IsInQuadric()) return points;
  // Open CASCADE numbers its solutions from 1.
  for (int k = 1; k <= i.NbPoints(); ++k) points.push_back(ours(i.Point(k).XYZ()));
  return points;
}

// Our section items and Open CASCADE's agree in kind, number and shape.
bool sameSection(const GlentIntersectionList& list, const IntAna_QuadQuadGeo& theirs) {
  // A solver that did not finish is a mismatch here, whereas pointsOf treats it as having no
  // points.
  if (!theirs.IsDone()) return false;
  const int n = theirs.NbSolutions();
  switch (theirs.TypeInter()) {
    case IntAna_Empty: return list.empty();
    case IntAna_Point:
      return list.count() == 1 && list.item(0).isPoint() && near(list.item(0).point, ours(theirs.Point(1).XYZ()));
    case IntAna_Line:
      if (list.count() != n) return false;
      // The two sides may list their lines in different orders, so each of ours is sought among
      // all of theirs.
      for (const GlentIntersectionItem& item : list) {
        if (item.kind != 100) return false;
        bool found = false;
        for (int k = 1; k <= n; ++k) {
          const gp_Lin line = theirs.Line(k);
          const aVector d = item.curve.line.direction;
          // Two lines agree when our point lies on theirs and the directions are parallel in
          // either sense. A cosine within 1e-12 of 1 allows an angle of about 1.4e-6 radians.
          found |= line.Distance(occPoint(item.curve.line.point)) < 1e-9 &&
                   std::fabs(std::fabs(line.Direction().Dot(occDir(d))) - 1) < 1e-12;
        }
        if (!found) return false;
      }
      return true;
    case IntAna_Circle: {
      const gp_Circ c = theirs.Circle(1);
      return list.count() == 1 && list.item(0).kind == 101 && near(list.item(0).curve.conic.centre, ours(c.Location().XYZ())) &&
             near(list.item(0).curve.conic.a, c.Radius());
    }
    case IntAna_Ellipse: {
      const gp_Elips e = theirs.Ellipse(1);
      if (list.count() != 1 || list.item(0).kind != 102) return false;
      const GlConic& c = list.item(0).curve.conic;
      // gp_Elips keeps its major radius as the larger, while our a and b may come in either order,
      // so both are sorted before comparing. The directions of the axes are not compared.
      return near(c.centre, ours(e.Location().XYZ())) && near(std::max(c.a, c.b), e.MajorRadius()) &&
             near(std::min(c.a, c.b), e.MinorRadius());
    }
    case IntAna_Parabola: {
      const gp_Parab p = theirs.Parabola(1);
      if (list.count() != 1 || list.item(0).kind != 103) return false;
      const GlConic& c = list.item(0).curve.conic;
      // A parabola's a is its focal length and its centre is the vertex, which is what Location
      // gives.
      return near(c.centre, ours(p.Location().XYZ())) && near(c.a, p.Focal());
    }
    case IntAna_Hyperbola: {
      const gp_Hypr h = theirs.Hyperbola(1);
      if (list.count() != 1 || list.item(0).kind != 104) return false;
      const GlConic& c = list.item(0).curve.conic;
      // No sorting here, unlike the ellipse: a hyperbola's major radius belongs to the axis
      // through its vertices and may be the smaller one.
      return near(c.centre, ours(h.Location().XYZ())) && near(c.a, h.MajorRadius()) && near(c.b, h.MinorRadius());
    }
    // Coincident surfaces and other result types end here and count as a mismatch.
    default: return false;
  }
}

class OraclePlacements : public ::testing::Test, protected GlentRandomPlacer {
 protected:
  // The fixture is built anew for each test, so each test draws from the start of this seed's
  // sequence.
  OraclePlacements() : GlentRandomPlacer(4512) {}
};

TEST_F(OraclePlacements, LinesAndCirclesAgainstQuadrics) {
  // One slot for each pair of shapes, so that a failure shows which pair disagrees: 0 to 3 for the
  // line, 4 to 7 for the circle.
  int mismatches[8] = {}, points = 0;
  for (int i = 0; i < 100; ++i) {
    const GlLine line{point(), direction()};
    const GlConic circle = glCircle(point(), direction(), uniform(0.5, 3)).conic;
    const GlSphere s = sphere();
    const GlCylinder y = cylinder();
    const GlCone k = cone();
    const GlPlane p{point(), direction()};
    GlentIntersectionList list;
    int pair = 0;
    // The calls to check must keep their order, because pair moves on by one at each call and
    // picks the slot. The list is filled while the arguments are evaluated, before this body reads
    // it, and the comparison needs it to hold the latest call's items alone. A nonzero answer
    // passes only with an empty list.
    auto check = [&](int answer, const std::vector<aVector>& theirs) {
      mismatches[pair++] += samePoints(list, theirs) && (answer == 0 || list.empty()) ? 0 : 1;
      points += list.count();
    };
    check(glIntersectLineSphere(line, s, list), pointsOf(IntAna_IntConicQuad(occ(line), IntAna_Quadric(occ(s)))));
    check(glIntersectLineCylinder(line, y, list), pointsOf(IntAna_IntConicQuad(occ(line), IntAna_Quadric(occ(y)))));
    check(glIntersectLineCone(line, k, list), pointsOf(IntAna_IntConicQuad(occ(line), IntAna_Quadric(occ(k)))));
    check(glIntersectLinePlane(line, p, list), pointsOf(IntAna_IntConicQuad(occ(line), occ(p), 1e-12)));
    // Circles are compared in the first 60 placements, but the circle is drawn above in all 100,
    // so the random sequence does not depend on this limit.
    if (i < 60) {
      check(glIntersectCircleSphere(circle, s, list), pointsOf(IntAna_IntConicQuad(occ(circle), IntAna_Quadric(occ(s)))));
      check(glIntersectCircleCylinder(circle, y, list),
            pointsOf(IntAna_IntConicQuad(occ(circle), IntAna_Quadric(occ(y)))));
      check(glIntersectCircleCone(circle, k, list), pointsOf(IntAna_IntConicQuad(occ(circle), IntAna_Quadric(occ(k)))));
      check(glIntersectCirclePlane(circle, p, list), pointsOf(IntAna_IntConicQuad(occ(circle), occ(p), 1e-12, 1e-12)));
    }
  }
  // Line with sphere, cylinder, cone, plane; circle with the same.
  EXPECT_EQ(std::vector<int>(mismatches, mismatches + 8), std::vector<int>(8, 0));
  // Without this the test could pass on placements that never meet, since two empty results agree.
  EXPECT_GT(points, 400);
}

TEST_F(OraclePlacements, PlaneSections) {
  int mismatches = 0;
  for (int i = 0; i < 100; ++i) {
    const GlPlane p{point(), direction()};
    const GlSphere s = sphere();
    const GlCylinder y = cylinder();
    const GlCone k = cone();
    GlentIntersectionList list;
    glSectionSphere(p, s, list);
    mismatches += sameSection(list, IntAna_QuadQuadGeo(occ(p), occ(s))) ? 0 : 1;
    glSectionCylinder(p, y, list);
    mismatches += sameSection(list, IntAna_QuadQuadGeo(occ(p), occ(y), 1e-12, 1e-12)) ? 0 : 1;
    glSectionCone(p, k, list);
    mismatches += sameSection(list, IntAna_QuadQuadGeo(occ(p), occ(k), 1e-12, 1e-12)) ? 0 : 1;
    const GlPlane q{point(), direction()};
    // Two random planes normally meet in one line, so this exercises the line case of sameSection
    // with a single solution.
    glIntersectPlanes(p, q, list);
    mismatches += sameSection(list, IntAna_QuadQuadGeo(occ(p), occ(q), 1e-12, 1e-12)) ? 0 : 1;
  }
  EXPECT_EQ(mismatches, 0);
}

// Coplanar lines and conics in the plane z = h of a random frame, against the plane solver.
TEST_F(OraclePlacements, CoplanarLinesAndConics) {
  int mismatches = 0, points = 0;
  for (int i = 0; i < 100; ++i) {
    aVector e1, e2, normal;
    glFrame(direction(), e1, e2, normal);
    const aVector origin = point();
    // Maps plane coordinates to space: at(2, -1) is origin + 2 * e1 - e2. Both solvers get the
    // same plane numbers, and Open CASCADE's answers return through back.
    auto at = [&](double x, double y) { return origin + x * e1 + y * e2; };
    auto back = [&](const gp_Pnt2d& p) { return at(p.X(), p.Y()); };
    // b is at most 0.8 of a, which keeps a the major radius that gp_Elips2d requires.
    const double angle = uniform(0, kSolidTwoPi), a = uniform(0.8, 3), b = uniform(0.3, 0.8) * a;
    const gp_Pnt2d c2(uniform(-1, 1), uniform(-1, 1));
    const gp_Dir2d u2(std::cos(angle), std::sin(angle));
    const aVector u = std::cos(angle) * e1 + std::sin(angle) * e2;
    const GlentCurve ellipse = glConic(GlentKind::ellipse, back(c2), normal, a, b, u);
    // The hyperbola swaps the two lengths, with b along u and a across it, and its Open CASCADE
    // twin below must swap them too.
    const GlentCurve hyperbola = glConic(GlentKind::hyperbola, back(c2), normal, b, a, u);
    // Our parabola opens along v = w x u; Open CASCADE's along its mirror axis.
    const GlentCurve parabola = glConic(GlentKind::parabola, back(c2), normal, b, 0, u);
    // This is u2 turned a quarter turn anticlockwise: for angle 0, u2 is (1, 0) and the opening is
    // (0, 1).
    const gp_Dir2d opening(-std::sin(angle), std::cos(angle));
    const IntAna2d_Conic conics[] = {IntAna2d_Conic(gp_Elips2d(gp_Ax2d(c2, u2), a, b)),
                                     IntAna2d_Conic(gp_Hypr2d(gp_Ax2d(c2, u2), b, a)),
                                     IntAna2d_Conic(gp_Parab2d(gp_Ax2d(c2, opening), b))};
    // Must stay in the same order as conics, since the loop below pairs them by index.
    const GlentCurve* curves[] = {&ellipse, &hyperbola, &parabola};

    const gp_Pnt2d l2(uniform(-2, 2), uniform(-2, 2));
    const double la = uniform(0, kSolidTwoPi);
    const GlentCurve line = GlentCurve::ofLine({back(l2), std::cos(la) * e1 + std::sin(la) * e2});
    const gp_Lin2d occLine(l2, gp_Dir2d(std::cos(la), std::sin(la)));
    const gp_Pnt2d cc(uniform(-2, 2), uniform(-2, 2));
    const double r = uniform(0.5, 3);
    const GlentCurve circle = glCircle(back(cc), normal, r);
    const gp_Circ2d occCircle(gp_Ax2d(cc, gp_Dir2d(1, 0)), r);

    auto compare = [&](const GlentCurve& first, const GlentCurve& second, const IntAna2d_AnaIntersection& theirs) {
      GlentIntersectionList list;
      glentIntersectCurves(first, second, list);
      std::vector<aVector> expected;
      // Identical or parallel elements leave expected empty, so our list must then be empty as
      // well.
      if (theirs.IsDone() && !theirs.IdenticalElements() && !theirs.ParallelElements()) {
        for (int k = 1; k <= theirs.NbPoints(); ++k) expected.push_back(back(theirs.Point(k).Value()));
      }
      mismatches += samePoints(list, expected) ? 0 : 1;
      points += list.count();
    };
    for (int k = 0; k < 3; ++k) {
      compare(line, *curves[k], IntAna2d_AnaIntersection(occLine, conics[k]));
      compare(circle, *curves[k], IntAna2d_AnaIntersection(occCircle, conics[k]));
    }
    compare(line, circle, IntAna2d_AnaIntersection(occLine, occCircle));
    const gp_Pnt2d other(uniform(-2, 2), uniform(-2, 2));
    const double r2 = uniform(0.5, 3);
    compare(circle, glCircle(back(other), normal, r2),
            IntAna2d_AnaIntersection(occCircle, gp_Circ2d(gp_Ax2d(other, gp_Dir2d(1, 0)), r2)));
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(points, 500);
}

// Touching placements: one point flagged as a double solution. Open CASCADE solves without
// tolerance, so a touching line gets none or two points up to 1e-7 apart; it is asked for
// the line moved 1e-7 into the surface, whose two points lie either side of the touching
// point.
TEST_F(OraclePlacements, TangentPlacements) {
  int mismatches[3] = {};
  for (int i = 0; i < 50; ++i) {
    const aVector d = direction();
    GlentIntersectionList list;
    // theirs: Open CASCADE's points for the placement moved by -shift.
    auto check = [&](int pair, int answer, const std::vector<aVector>& theirs, const aVector& shift) {
      // A touch must be answered with 0 and come as a single item flagged tangent; two close
      // points would fail.
      const bool one = answer == 0 && list.count() == 1 && list.item(0).tangent;
      // The moved line cuts the surface at two points placed evenly about the touching point, so
      // their midpoint lies 1e-7 inside and adding shift brings it back to the surface. With
      // radius 2 the two points are about 6e-4 either side, since half the chord is the root of 2
      // * 2 * 1e-7.
      const bool matches = theirs.size() == 2 ? near(list.item(0).point, 0.5 * (theirs[0] + theirs[1]) + shift)
                                              : theirs.size() == 1 && near(list.item(0).point, theirs[0]);
      mismatches[pair] += one && matches ? 0 : 1;
    };
    const GlSphere s = sphere();
    const aVector across = glUnit(cross(d, direction()));
    // across is a unit vector at right angles to d, so the line passes exactly one radius from the
    // centre; sliding its point along d does not change that.
    const GlLine touching{s.centre + s.radius * across + uniform(-3, 3) * d, d};
    const GlLine inside{touching.point - 1e-7 * across, d};
    check(0, glIntersectLineSphere(touching, s, list), pointsOf(IntAna_IntConicQuad(occ(inside), IntAna_Quadric(occ(s)))),
          1e-7 * across);
    const GlCylinder y = cylinder();
    const aVector side = glUnit(cross(y.w, direction()));
    const aVector along = glUnit(cross(side, direction()));  // at right angles to side
    // side points straight out from the axis and along is at right angles to it, so the line
    // touches the cylinder at its own starting point.
    const GlLine grazing{y.point + y.radius * side + uniform(-3, 3) * y.w, along};
    const GlLine within{grazing.point - 1e-7 * side, along};
    check(1, glIntersectLineCylinder(grazing, y, list), pointsOf(IntAna_IntConicQuad(occ(within), IntAna_Quadric(occ(y)))),
          1e-7 * side);
    aVector e1, e2, normal;
    glFrame(direction(), e1, e2, normal);
    const aVector centre = point();
    const double r1 = uniform(0.5, 2), r2 = uniform(0.5, 2);
    const GlConic first = glCircle(centre, normal, r1).conic;
    // Centres r1 + r2 apart make the circles touch from outside: radii 1 and 0.5 put them 1.5
    // apart, touching at 1 along e1.
    const GlConic second = glCircle(centre + (r1 + r2) * e1, normal, r2).conic;
    const IntAna2d_AnaIntersection plane(gp_Circ2d(gp_Ax2d(gp_Pnt2d(0, 0), gp_Dir2d(1, 0)), r1),
                                         gp_Circ2d(gp_Ax2d(gp_Pnt2d(r1 + r2, 0), gp_Dir2d(1, 0)), r2));
    std::vector<aVector> theirs;
    for (int k = 1; plane.IsDone() && k <= plane.NbPoints(); ++k) {
      theirs.push_back(centre + plane.Point(k).Value().X() * e1 + plane.Point(k).Value().Y() * e2);
    }
    // The circles are given to Open CASCADE unmoved, so there is no shift to undo.
    check(2, glIntersectCircles(first, second, list), theirs, kZeroVector);
  }
  // Line touching a sphere, line touching a cylinder, circles touching.
  EXPECT_EQ(std::vector<int>(mismatches, mismatches + 3), std::vector<int>(3, 0));
}

}  // namespace
