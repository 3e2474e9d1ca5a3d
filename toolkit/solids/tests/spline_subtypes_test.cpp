// The subtypes of spline surfaces and intersection curves as the parser reads them, the
// surface of revolution and the torus record.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/line.h"
#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/int_cur_subtype.h"
#include "toolkit/solids/sat/spl_sur_subtype.h"
#include "toolkit/solids/tests/geometry_test_support.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

// A text of the given version (below 200 without the header's strings) holding records and a
// body.
std::string surfaceSatText(int version, const std::string& records) {
  std::string header = std::to_string(version) + " 0 1 0\n";
  // From version 200 on two more lines belong to the header. Its strings are led by their length,
  // as 7 before mireval.
  if (version >= 200) header += "7 mireval 8 ACIS 5.0 1 x\n1 1e-06 1e-10\n";
  // The body comes last, so the records under test are numbered from 0 in the order they are
  // written.
  return header + records + "body $-1 $-1 $-1 $-1 #\n";
}

// The bilinear patch over (0, 0, 0) .. (10, 10, 0) as NURBS surface data.
const std::string kSurfaceNubsPatch = "nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 10 0 0 0 10 0 10 10 0";
// A line as the record spells it: the point 0 0 0, then the direction 1 0 0, then its range.
const std::string kSurfaceLine = "straight 0 0 0 1 0 0 I I";

// Wraps the data of one subtype, kind first, in a complete surface record. The braces mark where
// the subtype's data ends, which lets the parser find the rest of the record after data it could
// not read.
std::string surfaceSplineRecord(const std::string& subtype) {
  return "spline-surface $-1 forward { " + subtype + " } I I I I #\n";
}

// Null when record n is not a spline or its subtype is not a surface subtype, so one null check in
// a test covers both.
const acis_spl_sur* surfaceSplSur(const ParsedSat& sat, int n) {
  const auto* spline = dynamic_cast<const acis_Spline*>(sat.parser.entity(n));
  return spline == nullptr ? nullptr : dynamic_cast<const acis_spl_sur*>(spline->splineSubtype);
}

using SplineSubtypeTest = SolidGeometryTest;

TEST_F(SplineSubtypeTest, ExactSurfaceDataGivesTheBilinearPatch) {
  ParsedSat sat(satFixture("spline_400.sat"));
  ASSERT_EQ(sat.result, kSatParsed);
  const auto splines = sat.all<acis_Spline>();
  ASSERT_EQ(splines.size(), 1u);
  const c_NURBSSurface* surface = splines[0]->getNURBSSurface();
  ASSERT_NE(surface, nullptr);
  // Two control points of degree 1 need 2 + 1 + 1 = 4 knots, with each end value doubled so that
  // the patch reaches its corner points.
  EXPECT_EQ(std::vector<float>(surface->basisU().knots(), surface->basisU().knots() + 4), (std::vector<float>{0, 0, 1, 1}));
  EXPECT_EQ(std::vector<float>(surface->basisV().knots(), surface->basisV().knots() + 4), (std::vector<float>{0, 0, 1, 1}));
  EXPECT_EQ(surface->countU(), 2);
  aPoint p;
  // The patch is 10 long both ways, with u along x and v along y: u = 0.25 gives x = 2.5 and v =
  // 0.5 gives y = 5.
  ASSERT_TRUE(splines[0]->getPointAt(0.25, 0.5, p));
  expectNear(p, aPoint(2.5, 5, 0), 1e-6);
  expectNear(splines[0]->normalAt(aPoint(3, 4, 0)), kZAxis, 1e-9);
  EXPECT_TRUE(sat.diagnostics.lines.empty());
}

// Every kind reads its own data and keeps the NURBS surface of its common data, or none.
TEST_F(SplineSubtypeTest, EachKindReadsPastItsDataToTheSurface) {
  // A string led by its length, like those of the header: null_law has 8 characters.
  const std::string law = "8 null_law";
  struct Case {
    // The first word is the subtype's kind as written into the record; further words only tell the
    // cases apart in the trace.
    const char* kind;
    int version;
    std::string data;
    // Whether a NURBS surface is expected after reading. Summary data and the kinds that end
    // without a patch leave none, and that is no error: no warning may appear either way.
    bool surface;
  } cases[] = {
      {"exactsur", 400, kSurfaceNubsPatch, true},
      {"exactsur full", 500, "full " + kSurfaceNubsPatch, true},
      {"exactsur summary", 500, "summary 2 0 1 0.1 x", false},
      {"netsur", 400, "1 0.5 " + kSurfaceLine + " 2 0 null_curve 1 " + kSurfaceLine + " 1 2 3 4 " + kSurfaceNubsPatch, true},
      {"rbblnsur", 500, "11 blendsupcur " + kSurfaceLine + " 7 support " + kSurfaceLine + " 1 2 one_radius 3 " +
                            kSurfaceLine + " I I I I 1 2 3 4 full " + kSurfaceNubsPatch, true},
      {"rbblnsur two radii", 400, "7 support 7 support " + kSurfaceLine + " 1 2 two_radii 3 4 " + kSurfaceLine +
                                      " I I I I I I 1 2 I I 1 2 3 4", false},
      {"skinsur", 400, "a b c 1 1 2 3 4 5 " + kSurfaceLine + " 1 2 3 plane 0 0 0 0 0 1 1 0 0 forward_v I I I I 9 " + law +
                           " 1 " + kSurfaceLine + " " + kSurfaceNubsPatch, true},
      {"sweepsur", 400, "a " + kSurfaceLine + " null_curve b 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 1 2 3 4 5 6 " + law +
                            " " + law + " " + law + " " + kSurfaceNubsPatch, true},
      {"offsur", 400, "anything 1 2 x", false},
      {"vertexblendsur", 400, "1 2 3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Cuts the label at its first space, so "rbblnsur two radii" becomes "rbblnsur". Without a
    // space find gives npos and substr keeps the whole word.
    const std::string kind = std::string(c.kind).substr(0, std::string(c.kind).find(' '));
    // A good exactsur record follows the one under test. If a kind read too little or too much of
    // its own data, this second record would suffer. From version 500 on the patch needs the word
    // full before it.
    ParsedSat sat(surfaceSatText(c.version, surfaceSplineRecord(kind + " " + c.data) + surfaceSplineRecord("exactsur " +
                                                                                          std::string(c.version >= 500 ? "full " : "") + kSurfaceNubsPatch)));
    EXPECT_EQ(sat.result, kSatParsed);
    const acis_spl_sur* subtype = surfaceSplSur(sat, 0);
    ASSERT_NE(subtype, nullptr);
    EXPECT_EQ(subtype->kind, kind);
    EXPECT_EQ(subtype->nurbsSurface() != nullptr, c.surface);
    ASSERT_NE(surfaceSplSur(sat, 1), nullptr);
    EXPECT_NE(surfaceSplSur(sat, 1)->nurbsSurface(), nullptr);  // the record after it is read as usual
    // The message after << is evaluated only when the check fails, that is when the list has a
    // first line to show.
    EXPECT_TRUE(sat.diagnostics.lines.empty()) << sat.diagnostics.lines[0];
  }
}

// Bad data is skipped with one warning for its record; the records after it are read.
TEST_F(SplineSubtypeTest, BadSubtypeDataIsSkippedWithOneWarningPerRecord) {
  // A case spoils one thing in otherwise plausible data. "decreasing knots" lists the u knot 1
  // before 0, and "zero weights" gives all four control points the weight 0, so the data reads
  // well but yields no point.
  struct Case {
    const char* what;
    std::string subtype;
    const char* warning;
  } cases[] = {
      {"huge knot count", "exactsur nubs 1 1 open open none none 2000000000 2 0 1 1 1 0 1 1 1",
       "W: exactsur: count 2000000000 out of range; its data is skipped"},
      {"decreasing knots", "exactsur nubs 1 1 open open none none 2 2 1 1 0 1 0 1 1 1 0 0 0 1 0 0 0 1 0 1 1 0",
       "W: exactsur: decreasing knots; its data is skipped"},
      {"data ending early", "exactsur nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0",
       "W: exactsur: a number expected; its data is skipped"},
      {"word for a number", "exactsur nubs 1 x open", "W: exactsur: a number expected; its data is skipped"},
      {"huge degree", "exactsur nubs 1 99 open", "W: exactsur: degree 99 out of range; its data is skipped"},
      {"zero weights", "exactsur nurbs 1 1 r open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 0 1 0 0 0 0 1 0 0 1 1 0 0",
       "W: exactsur: the NURBS surface cannot be evaluated; its data is skipped"},
      {"unknown kinds, twice", "oddsur 1 { oddcur 2 } 3", "W: Unknown subtype oddsur skipped"},
      {"two bad curves", "netsur 2 0 blob 1 blob", "W: netsur: a curve expected, found \"blob\"; its data is skipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParsedSat sat(sat400(surfaceSplineRecord(c.subtype) + surfaceSplineRecord("exactsur " + kSurfaceNubsPatch) +
                         "body $-1 $-1 $-1 $-1 #\n"));
    EXPECT_EQ(sat.result, kSatParsed);
    const acis_spl_sur* bad = surfaceSplSur(sat, 0);
    // Both outcomes are accepted here: no subtype at all, or a subtype object left without its
    // surface.
    EXPECT_TRUE(bad == nullptr || bad->nurbsSurface() == nullptr);
    ASSERT_NE(surfaceSplSur(sat, 1), nullptr);
    EXPECT_NE(surfaceSplSur(sat, 1)->nurbsSurface(), nullptr);
    // The whole list is compared, so a second warning fails the case. That matters for the nested
    // unknown oddcur and for the netsur with two bad curves, where one record holds two reasons to
    // warn.
    EXPECT_EQ(sat.diagnostics.lines, std::vector<std::string>{c.warning});
  }
}

// The counterpart of surfaceSplSur for curve records: null when record n is not an acis_Intcurve.
const acis_int_cur* surfaceIntCur(const ParsedSat& sat, int n) {
  const auto* curve = dynamic_cast<const acis_Intcurve*>(sat.parser.entity(n));
  return curve == nullptr ? nullptr : curve->intCurve();
}

TEST_F(SplineSubtypeTest, IntersectionCurvesKeepTheirCurveSurfacesAndParameterCurves) {
  // Degree 3 with the knots 0 and 2, each of multiplicity 3. That makes 6 knots, and 6 - 3 + 1 = 4
  // control points, each written as x y z and weight. The order is the degree plus one, 4.
  const std::string cubic = "nurbs 3 open 2 0 3 2 3 0 0 0 1 1 1 0 1 2 1 0 1 3 0 0 1";
  const std::string plane = "plane 0 0 0 0 0 1 1 0 0 forward_v I I I I";
  const std::string line2d = "nubs 1 open 2 0 1 2 1 0 0 2 2";
  // The data runs in a fixed order: the curve, its tolerance, two surfaces, then two parameter
  // curves. The second parameter curve is nullbs, which must come back as null and without a
  // warning.
  ParsedSat full(surfaceSatText(400, "intcurve-curve $-1 forward { surfintcur " + cubic + " 0.001 " + plane + " " + plane +
                                         " " + line2d + " nullbs I I } I I #\n"));
  const acis_int_cur* read = surfaceIntCur(full, 0);
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->nurbsCurve(), nullptr);
  EXPECT_EQ(read->curve->controlPointCount(), 4);
  EXPECT_EQ(read->curve->order(), 4);
  ASSERT_NE(read->surfaces[0], nullptr);
  EXPECT_EQ(read->surfaces[0]->typeName(), "plane");
  ASSERT_NE(read->parameterCurves[0], nullptr);
  aPoint end;
  // line2d runs from (0, 0) to (2, 2) over the parameters 0 to 2. Its points have two coordinates,
  // and z comes out as 0.
  read->parameterCurves[0]->getPointAt(2, end);
  expectNear(end, aPoint(2, 2, 0), 1e-6);
  EXPECT_EQ(read->parameterCurves[1], nullptr);
  EXPECT_TRUE(full.diagnostics.lines.empty());

  // In summary form a knot count and the knots stand in place of the curve: 3, then 0, 0.5 and 1.
  // The subtype then has no NURBS curve but keeps these knots, and its surfaces are read as in the
  // full form.
  ParsedSat summary(surfaceSatText(500, "intcurve-curve $-1 forward { surfintcur summary 3 0 0.5 1 0.01 x " + plane +
                                            " null_surface nullbs nullbs F 0 F 1 } I I #\n"));
  const acis_int_cur* knots = surfaceIntCur(summary, 0);
  ASSERT_NE(knots, nullptr);
  EXPECT_EQ(knots->nurbsCurve(), nullptr);
  EXPECT_EQ(knots->summaryKnots(), (std::vector<double>{0, 0.5, 1}));
  EXPECT_NE(knots->surfaces[0], nullptr);
  EXPECT_TRUE(summary.diagnostics.lines.empty());

  // Version 104 is below 200, so the text has the short header, and the pcurve carries its curve,
  // tolerance and plane directly, without braces or a kind name. The last two numbers are the
  // offsets, 2.5 and 3.
  ParsedSat old(surfaceSatText(104, "pcurve $-1 0 forward nubs 1 open 2 0 1 1 1 0 0 1 1 0.01 plane 0 0 0 0 0 1 1 0 0 0 2.5 3 #\n"));
  const auto* pcurve = dynamic_cast<const acis_Pcurve*>(old.parser.entity(0));
  ASSERT_NE(pcurve, nullptr);
  const auto* exppc = dynamic_cast<const acis_int_cur*>(pcurve->subtype);
  ASSERT_NE(exppc, nullptr);
  ASSERT_NE(exppc->nurbsCurve(), nullptr);  // the 2D curve, one surface and nothing more
  EXPECT_NE(exppc->surfaces[0], nullptr);
  EXPECT_EQ(exppc->surfaces[1], nullptr);
  EXPECT_EQ(pcurve->offsets[1], 3);
  EXPECT_TRUE(old.diagnostics.lines.empty());

  // The first record has a word where its first surface should be; the second has no curve but a
  // good plane. Only the first may warn.
  ParsedSat wrong(surfaceSatText(400, "intcurve-curve $-1 forward { exactcur " + cubic + " 0.001 blob " + plane +
                                          " } I I #\nintcurve-curve $-1 forward { exactcur nullbs 0 " + plane +
                                          " null_surface nullbs nullbs I I } I I #\n"));
  EXPECT_EQ(wrong.result, kSatParsed);
  // The subtype object outlives its bad data; it merely has no surface.
  ASSERT_NE(surfaceIntCur(wrong, 0), nullptr);
  EXPECT_EQ(surfaceIntCur(wrong, 0)->surfaces[0], nullptr);
  // A missing curve does not keep the surfaces after it from being read.
  ASSERT_NE(surfaceIntCur(wrong, 1), nullptr);
  EXPECT_NE(surfaceIntCur(wrong, 1)->surfaces[0], nullptr);
  EXPECT_EQ(wrong.diagnostics.lines,
            std::vector<std::string>{"W: int_cur exactcur: a surface expected, found \"blob\"; its data is skipped"});
}

// A straight profile parallel to the axis: n meridian lines on the cylinder of its radius
// and n parallels at the profile's points.
TEST_F(SplineSubtypeTest, StraightProfileRevolvesIntoLinesAndCircles) {
  // The profile passes through (5, 0, 0) along 0 0 10 and the axis is 0 0 2. Neither direction has
  // length 1, yet the meridians checked below must have the unit direction kZAxis.
  ParsedSat sat(sat400(surfaceSplineRecord("rotsur straight 5 0 0 0 0 10 I I 0 0 0 0 0 2 I I I I 0 0") +
                       "body $-1 $-1 $-1 $-1 #\n"));
  const acis_spl_sur* rotsur = surfaceSplSur(sat, 0);
  ASSERT_NE(rotsur, nullptr);
  EXPECT_TRUE(rotsur->isRotSur());
  EXPECT_TRUE(dynamic_cast<const acis_Spline*>(sat.parser.entity(0))->isRotSur());
  CurveList curves;
  // Asking for 4 gives 4 meridians, at indices 0 to 3, followed by 4 parallels, at 4 to 7. The
  // loop relies on this order.
  ASSERT_EQ(rotsur->isolines(4, curves), 8);
  for (int i = 0; i < 4; ++i) {
    const auto* meridian = dynamic_cast<const c_Line*>(curves[i].get());
    ASSERT_NE(meridian, nullptr);
    // The meridians stand a quarter turn apart, starting from the surface's own first angle and
    // not from 0.
    const double angle = RevolutionSurface::kFirstMeridianAngle + i * kSolidHalfPi;
    expectNear(meridian->getOrigin(), aPoint(5 * std::cos(angle), 5 * std::sin(angle), 0), 1e-9);
    expectNear(meridian->getDirection(), kZAxis, 1e-12);
    const auto* parallel = dynamic_cast<const c_Circle*>(curves[4 + i].get());
    ASSERT_NE(parallel, nullptr);
    EXPECT_NEAR(parallel->getRadius(), 5, 1e-9);
    aPoint onIt;
    parallel->getPointAt(0, onIt);
    // Four parallels lie at 1/11, 4/11, 7/11 and 10/11, so none falls on an end of the profile's
    // stretch from 0 to 1.
    EXPECT_NEAR(onIt.z, 1 / 11.0 + i * 3 / 11.0, 1e-9);  // the profile's parameters are lengths
  }
  // At (0, 5, 3) the normal points towards the axis.
  expectNear(rotsur->normalAt(aPoint(0, 5, 3)), aVector(0, -1, 0), 1e-9);
  EXPECT_TRUE(sat.diagnostics.lines.empty());
}

// A curve that cannot be copied, as profile.
class SurfaceUncloneableCurve : public c_Curve {
 public:
  std::ostream& print(std::ostream& out) const override { return out; }
  bool contains(const aPoint&) const override { return false; }
  double getParameterOf(const aPoint&) const override { return 0; }
  // Points stay 3 away from the z axis, so the profile does fix a reference direction and it is
  // the failing copy that stops the curves.
  void getPointAt(double t, aPoint& p) const override { p = aPoint(3, 0, t); }
  aVector tangentAt(const aPoint&) const override { return kZAxis; }
  const char* typeName() const override { return "SurfaceUncloneableCurve"; }
};

TEST_F(SplineSubtypeTest, RevolutionWithoutUsableProfileMakesNoCurves) {
  RecordedDiagnostics diagnostics;
  // Messages raised while this scope lives go to the recorder, so it has to exist before the
  // surfaces are built.
  GeometryDiagnosticsScope scope(diagnostics);
  const RevolutionSurface uncloneable(std::make_unique<SurfaceUncloneableCurve>(), 0, 1, kOrigin, kZAxis);
  CurveList curves;
  EXPECT_EQ(uncloneable.isolines(3, curves), 0);
  EXPECT_TRUE(curves.empty());
  EXPECT_EQ(uncloneable.meridianAt(1.0), nullptr);
  // Away from the axis the normal depends on a meridian, which cannot be made here, so the result
  // is the zero vector. On the axis, as in the next check, the axis direction is returned instead.
  expectNear(uncloneable.normalAt(aPoint(3, 0, 0.5)), kZeroVector);
  expectNear(uncloneable.normalAt(aPoint(0, 0, 0.5)), kZAxis);

  // A profile on the axis: the frame is completed around it and no parallel is made there.
  const RevolutionSurface onAxis(std::make_unique<c_Line>(kOrigin, kZAxis), 0, 1, kOrigin, aVector(0, 0, 2));
  // With the profile on the axis there is no radial direction to take, so any unit vector at right
  // angles to the axis will do; the test does not ask for a particular one.
  EXPECT_NEAR(dot(onAxis.referenceDirection(), kZAxis), 0, 1e-12);
  EXPECT_NEAR(onAxis.referenceDirection().length(), 1, 1e-12);
  EXPECT_EQ(onAxis.isolines(2, curves), 2);  // the two meridians only
  EXPECT_EQ(diagnostics.lines.back(), "E: zero U vector in acis_spl_sur::restore_rot_sur.");
}

TEST_F(SplineSubtypeTest, TorusRecordBuildsItsTorus) {
  ParsedSat sat(satFixture("torus_400.sat"));
  const auto tori = sat.all<acis_Torus>();
  ASSERT_EQ(tori.size(), 1u);
  const c_Surface* surface = tori[0]->glentSurface();
  ASSERT_NE(surface, nullptr);
  EXPECT_STREQ(surface->typeName(), "c_Torus");
  EXPECT_EQ(tori[0]->torus.getMajorRadius(), 10);
  EXPECT_EQ(tori[0]->torus.getMinorRadius(), 2);
  // (0, 12, 0) is the outermost point on the y axis, 10 + 2 from the centre, so the normal there
  // is +y.
  expectNear(tori[0]->normalAt(aPoint(0, 12, 0)), kYAxis, 1e-12);
}

}  // namespace

// A subtype that its record's end cuts off before its closing brace (after whole data, in
// the middle of its data, around a nested subtype, or right after the opening brace) is
// skipped with one warning for the record; the record after it is read as usual.
TEST_F(SplineSubtypeTest, SubtypeWithoutItsClosingBraceIsSkippedWithOneWarning) {
  // These records are written out in full because surfaceSplineRecord would add the closing brace.
  // In the second case the data itself stops among the knots, and the one warning is about the
  // expected number, not about the brace.
  const struct {
    std::string record;
    const char* warning;
  } cases[] = {
      {"spline-surface $-1 forward { exactsur " + kSurfaceNubsPatch + " I I I I #\n",
       "W: Subtype exactsur without its closing brace skipped"},
      {"spline-surface $-1 forward { exactsur nubs 1 1 open open none none 2 2 0 1 #\n",
       "W: exactsur: a number expected; its data is skipped"},
      {"spline-surface $-1 forward { oddsur 1 { oddcur 2 } 3 I I I I #\n", "W: Unknown subtype oddsur skipped"},
      {"spline-surface $-1 forward { #\n", "W: Subtype without its closing brace skipped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    ParsedSat sat(sat400(c.record + surfaceSplineRecord("exactsur " + kSurfaceNubsPatch) + "body $-1 $-1 $-1 $-1 #\n"));
    EXPECT_EQ(sat.result, kSatParsed);
    // Stricter than for bad data inside closed braces: no subtype object may be left, even when
    // the surface data before the cut was whole.
    EXPECT_EQ(surfaceSplSur(sat, 0), nullptr);
    ASSERT_NE(surfaceSplSur(sat, 1), nullptr);
    EXPECT_NE(surfaceSplSur(sat, 1)->nurbsSurface(), nullptr);
    EXPECT_EQ(sat.diagnostics.lines, std::vector<std::string>{c.warning});
  }
}
