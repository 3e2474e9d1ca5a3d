// Intersection curves and their laws: the common block and each member's own fields in every
// version form, the answers of an intcurve through its approximation, helices written as law
// curves for old versions, and damaged or looping data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

#include <sstream>

#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_intcurve.h"
#include "kit/modeler/acis/acis_law.h"
#include "kit/modeler/acis/acis_par_cur.h"
#include "kit/modeler/acis/acis_pcurve.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/tests/acis_test_support.h"

namespace {

using namespace ACIS;

// The head of a curve record of the version.
std::string curveHead(std::int32_t version) { return version >= 700 ? "intcurve-curve $-1 -1 $-1 " : "intcurve-curve $-1 "; }

// A straight approximation from (0, 0, 0) to (10, 0, 0) over 0 to 10.
constexpr const char* kLine = "nubs 1 open 2 0 1 10 1 0 0 0 10 0 0";
// No surfaces and no parameter-space curves.
constexpr const char* kNoSurfaces = "null_surface null_surface nullbs nullbs";

// The words of the records from the first curve on (from version 20800 a header record comes
// first).
std::string curveRecords(const std::string& records) { return words(records.substr(records.find("intcurve-curve"))); }

// Walks the records in index order and returns the intersection curve of the first intcurve found.
// The result is a reference reached through that record, so the file must outlive it.
const Int_cur& intCurOf(File& file) {
  for (std::size_t i = 0; i < file.size(); ++i) {
    // The cast gives null for a record of another class, so the search does not depend on the
    // index at which the curve lies.
    if (auto* curve = dynamic_cast<Intcurve*>(file.entityAt(std::int64_t(i)))) {
      return curve->definition().intersectionCurve();
    }
  }
  // A throw lets the helper return a reference instead of a pointer that might be null; GoogleTest
  // reports the exception as a failure of the running test.
  throw std::runtime_error("no intersection curve");
}

// The same search as intCurOf, stopping one level higher at the definition. That level has the
// direction and the parameter questions, and it can still be asked for its subtype when the data
// inside was not read as an Int_cur.
const IntcurveDef& intcurveOf(File& file) {
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (auto* curve = dynamic_cast<Intcurve*>(file.entityAt(std::int64_t(i)))) return curve->definition();
  }
  throw std::runtime_error("no intersection curve");
}

// Takes each row through four steps: read, compare the class name, write in the row's own version
// and compare the words, then go through binary and compare the text again.
TEST(AcisIntcurveTest, EveryMemberReadsAsItsClassAndWritesBackItsOwnVersion) {
  // One member in one version form. The loop adds the record head, the direction and the closing
  // range, so a row holds nothing but the subtype's own words.
  struct Row {
    const char* what;
    std::int32_t version;
    std::string subtype;  // between the braces
    const char* name;     // the identifier written from 21200
  };
  // These are std::string copies because two const char pointers cannot be joined with +; each
  // expression in the table needs a string among its first two operands.
  const std::string line = kLine;
  const std::string none = kNoSurfaces;
  const std::string plane = "plane 0 0 0 0 0 1 1 0 0 forward_v I I I I";
  // Old and new forms of one class differ in keyword as well as in fields. The exact curve is
  // exactcur at 400 and exact_int_cur at 21500, where its own version number also follows the
  // keyword. Both rows expect the same name, as that is asked for 21200.
  const Row rows[] = {
      {"an exact curve of 400 has no level", 400, "exactcur " + line + " 0 " + none + " I I 0 0 0 F 0 F 10",
       "exact_int_cur"},
      {"an exact curve of 200 has no range of its own", 200, "exactcur " + line + " 0 " + none + " I I", "exact_int_cur"},
      {"an exact curve of 21500 has its version and extensions", 21500,
       "exact_int_cur 21500 full " + line + " 0.001 " + none + " I I 0 0 0 7 F 0 F 10 UNEXTENDED EXTEND_G1",
       "exact_int_cur"},
      {"two surfaces and a parameter-space curve", 700,
       "surfintcur full " + line + " 0.001 " + plane + " " + plane + " nubs 1 open 2 0 1 10 1 0 0 10 0 nullbs I I 1 0.5 0 0",
       "int_int_cur"},
      {"a summary", 500, "exactcur summary 3 0 2 5 0.01 OPEN " + none + " I I 0 0 0 I I", "exact_int_cur"},
      {"a bare range", 700, "surfintcur none F 0 F 1 PERIODIC " + none + " I I 0 0 0", "int_int_cur"},
      {"an offset curve of 201 has two doubles where laws came later", 201,
       "offsetintcur nullbs 0 " + none + " I I straight 0 0 0 1 0 0 I I 1 2 0 0 1 3 4", "offset_int_cur"},
      {"an offset curve with laws", 700,
       "offsetintcur full nullbs 0 " + none + " I I 0 0 0 straight 0 0 0 1 0 0 I I 1 2 0 0 1 @1 1 0 @8 null_law",
       "offset_int_cur"},
      {"a law curve of 400 keeps its parameters", 400,
       "lawintcur nullbs 0 " + none + " I I 0 0 0 1 3 1 X 1 5 TRANS 1 0 0 0 1 0 0 0 1 0 0 0 1 no_rotate no_reflect "
       "no_shear 1 8 null_law",
       "law_int_cur"},
      {"a subset curve", 400, "subsetintcur nullbs 0 " + none + " I I 0 0 0 tangent straight 0 0 0 1 0 0 F 0 F 1",
       "subset_int_cur"},
      {"a parameter curve", 400, "parcur nullbs 0 " + none + " I I 0 0 0 surf1", "par_int_cur"},
      {"a blend curve", 400, "bldcur nullbs 0 " + none + " I I 0 0 0 surf2", "blend_int_cur"},
      {"a surface curve", 400, "surfcur nullbs 0 " + none + " I I 0 0 0 surf1", "surf_int_cur"},
      {"an offset of two doubles", 400, "offintcur nullbs 0 " + none + " I I 0 0 0 1.5 2.5", "off_int_cur"},
      {"a perspective silhouette", 400, "perspsil nullbs 0 " + none + " I I 0 0 0 1 2 3", "persp_silh_int_cur"},
      {"a parallel silhouette", 400, "parasil nullbs 0 " + none + " I I 0 0 0 0 0 1 0.5", "para_silh_int_cur"},
      {"a surface offset curve", 400,
       "offsurfintcur nullbs 0 " + none + " I I 0 0 0 I I F 0 F 1 straight 0 0 0 1 0 0 I I I I 1 2 3",
       "off_surf_int_cur"},
      {"a projection curve", 21200,
       "proj_int_cur full nullbs 0 " + none + " I I 0 0 0 0 straight 0 0 0 1 0 0 I I surf2", "proj_int_cur"},
      {"a helix", 21500,
       "helix_int_cur 21500 F 0 F 12.5 0 0 0 1 0 0 0 1 0 0 0 2 0 0 0 1 " + plane + " null_surface nullbs nullbs",
       "helix_int_cur"},
      {"a helix before surfaces came", 20800, "helixintcur F 0 F 12.5 1 2 3 2 0 0 0 2 0 0 0 4 0.5", "helix_int_cur"},
      {"a spring curve of 700 names its side by a logical", 700,
       "blndsprngcur full " + line + " 0 " + none + " I I 0 0 0 right", "spring_int_cur"},
      {"one of 21500 by its keyword", 21500,
       "spring_int_cur 21500 full " + line + " 0 " + none + " I I 0 0 0 7 middle", "spring_int_cur"},
  };
  for (const Row& row : rows) {
    File file;
    // The two trailing range marks belong to the record and stand outside the braces. They must
    // not be confused with the ranges inside the subtype, which differ by class and version.
    const std::string record = curveHead(row.version) + "forward { " + row.subtype + " }" +
                               (row.version >= 106 ? " I I" : "") + " #";
    ASSERT_TRUE(readModel(file, modelOf(row.version, record + "\n"))) << row.what;
    // Without this check a class that failed to read its fields could still pass: data that does
    // not fit is kept whole and written back word for word, so the text comparison below would
    // succeed.
    EXPECT_FALSE(file.keepsUnreadRecords()) << row.what;
    // The name is asked for 21200 whatever the row's version, so a curve read as parcur at 400
    // must answer par_int_cur. This shows which class was made, not just which keyword was read.
    EXPECT_EQ(intCurOf(file).typeName(21200), row.name) << row.what;
    // Both sides pass through words, and curveRecords drops what stands before the first curve, so
    // the comparison covers the record's words and the end mark but not the model's head.
    EXPECT_EQ(curveRecords(satRecords(file)), words(record + "\nEnd-of-ACIS-data")) << row.what;
    // And through SAB of the version.
    File binary;
    // The binary form is checked by reading it and writing text again. A field lost or changed in
    // SAB then shows up as a difference between two texts.
    ASSERT_TRUE(readModel(binary, written(file, kQvAcisSab))) << row.what;
    EXPECT_EQ(satRecords(binary), satRecords(file)) << row.what;
  }
}

// The approximation is a straight line of length 10 over the parameters 0 to 10, so a point's x is
// its parameter and the expected values can be read off directly.
TEST(AcisIntcurveTest, AnIntcurveAnswersThroughItsApproximation) {
  File file;
  ASSERT_TRUE(readModel(file, modelOf(400, curveHead(400) + "forward { exactcur " + kLine + " 0 " + kNoSurfaces +
                                               " I I 0 0 0 I I } I I #\n" + curveHead(400) + "reversed { ref 0 } I I #\n")));
  // This is the first of the two records, the forward one that holds the subtype itself; the
  // second merely refers to it by ref 0.
  const IntcurveDef& curve = intcurveOf(file);
  EXPECT_EQ(curve.startParam(), 0.0);
  EXPECT_EQ(curve.endParam(), 10.0);
  // The period is the length of the parameter range, 10 - 0, and is given even though the curve is
  // open. Ask isClosed before using it to wrap a parameter.
  EXPECT_EQ(curve.period(), 10.0);
  EXPECT_FALSE(curve.isClosed());
  EXPECT_NEAR(curve.paramOf(QvGePoint3d(4, 0, 0)), 4.0, 1e-9);
  // The definition refuses to evaluate a point and reports code 5. Points come from the kit curve
  // made below, which does evaluate.
  EXPECT_EQ(acisCodeOf([&] { curve.evaluatePoint(1.0); }), 5);
  // The kit curve keeps the intcurve's own parameters: made for 2 to 6, it gives (6, 0, 0) at 6
  // and is not shifted to begin at 0.
  const std::unique_ptr<QvGeCurve3d> kit = curve.createKitCurve(QvGeInterval(2.0, 6.0));
  ASSERT_NE(kit, nullptr);
  EXPECT_TRUE(kit->evaluatePoint(6.0).distance(QvGePoint3d(6, 0, 0)) < 1e-9);
  // The subtype's range is written as I I, without numbers, so the upper bound of 10 must come
  // from the approximation.
  EXPECT_EQ(intCurOf(file).range().upperBound(), 10.0);
  // The second record shares the subtype, reversed: the point at -t is the one at t.
  const auto& reversed = dynamic_cast<Intcurve*>(file.entityAt(2))->definition();
  // On the forward curve the point (4, 0, 0) lies at 4; reversing the direction changes the sign,
  // so here it lies at -4.
  EXPECT_NEAR(reversed.paramOf(QvGePoint3d(4, 0, 0)), -4.0, 1e-9);
  // A default interval asks for no particular part of the curve. The kit curve still follows the
  // reversed parameters, so -3 gives the point the forward curve has at 3.
  EXPECT_TRUE(reversed.createKitCurve(QvGeInterval())->evaluatePoint(-3.0).distance(QvGePoint3d(3, 0, 0)) < 1e-9);
}

// Reads each subtype in one version and writes it in another. What the target cannot hold is
// dropped, replaced by an equivalent, or refused with code 6.
TEST(AcisIntcurveTest, CommonBlocksFollowTheTargetVersion) {
  // The version is the one the data is read in and the target the one it is written in; written is
  // the expected subtype without its braces.
  struct Row {
    const char* what;
    std::int32_t version;
    std::string subtype;
    std::int32_t target;
    std::string written;  // empty: code 6
    bool readable = true;  // the target is a version the model reads
  };
  const std::string line = kLine;
  const std::string none = kNoSurfaces;
  // The helix rows can be checked by hand. The pitch vector (0, 0, 1) is the rise of a full turn
  // while X is an angle, so the formula holds 1 / (2 * pi) = 0.159155, printed with six decimals.
  // The 160 before the formula is its length in characters; a change to the number format must
  // change that count too. The zero in 1+X*0.000000 is the helix's last number before its axis
  // vector, here 0.
  const Row rows[] = {
      {"an exact curve of 21500 at 400 loses its level, version and extensions", 21500,
       "exact_int_cur 21500 full " + line + " 0 " + none + " I I 0 0 0 7 F 0 F 10 UNEXTENDED UNEXTENDED", 400,
       "exactcur " + line + " 0 " + none + " I I 0 0 0 F 0 F 10"},
      {"at 106 there is no stored range nor discontinuities", 400,
       "exactcur " + line + " 0 " + none + " I I 0 0 0 F 0 F 10", 106, "exactcur " + line + " 0 " + none},
      {"an offset curve of 201 gains empty laws at 202", 201,
       "offsetintcur nullbs 0 " + none + " I I straight 0 0 0 1 0 0 I I 1 2 0 0 1 3 4", 202,
       "offsetintcur nullbs 0 " + none + " I I straight 0 0 0 1 0 0 I I 1 2 0 0 1 8 null_law 8 null_law"},
      {"a projection curve before 21200 writes its base curve's range", 21200,
       "proj_int_cur full nullbs 0 " + none + " I I 0 0 0 0 straight 0 0 0 1 0 0 F 0 F 5 surf2", 21100,
       "projcur full nullbs 0 " + none + " I I 0 0 0 straight 0 0 0 1 0 0 F 0 F 5 F 0 F 5 surf2", false},
      {"a parameter curve before 105 names no surface", 400, "parcur nullbs 0 " + none + " I I 0 0 0 surf1", 104,
       "parcur nullbs 0 " + none, false},
      {"a spring curve in the middle is written left before 21200", 21500,
       "spring_int_cur 21500 full " + line + " 0 " + none + " I I 0 0 0 7 middle", 700,
       "blndsprngcur full " + line + " 0 " + none + " I I 0 0 0 left"},
      {"a summary cannot be written before 500 without its approximation", 500,
       "exactcur summary 3 0 2 5 0.01 OPEN " + none + " I I 0 0 0 I I", 400, ""},
      {"a helix before 20800 is the law curve of its formula", 21500,
       "helix_int_cur 21500 F 0 F 12.5 0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1 " + none, 20700,
       "lawintcur none F 0 F 12.5 OPEN " + none + " I I 0 0 0 "
       "@160 (VEC(1.000000,0.000000,0.000000)*COS(X)+VEC(0.000000,1.000000,0.000000)*SIN(X))*(1+X*0.000000)+"
       "X*VEC(0.000000,0.000000,0.159155)+VEC(0.000000,0.000000,0.000000) 0 0",
       false},
      {"and before 500 it has an empty approximation and its parameters", 21500,
       "helix_int_cur 21500 F 0 F 12.5 0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1 " + none, 400,
       "lawintcur nullbs 0 " + none + " I I 0 0 0 0 12.5 "
       "160 (VEC(1.000000,0.000000,0.000000)*COS(X)+VEC(0.000000,1.000000,0.000000)*SIN(X))*(1+X*0.000000)+"
       "X*VEC(0.000000,0.000000,0.159155)+VEC(0.000000,0.000000,0.000000) 0 0"},
  };
  for (const Row& row : rows) {
    File file;
    ASSERT_TRUE(readModel(file, modelOf(row.version, curveHead(row.version) + "forward { " + row.subtype + " } I I #\n")))
        << row.what;
    // Such a row reads well and fails just when it is written, so the error is caught around
    // satRecords. There is no text to compare afterwards, hence the continue.
    if (row.written.empty()) {
      EXPECT_EQ(acisCodeOf([&] { satRecords(file, std::uint32_t(row.target)); }), 6) << row.what;
      continue;
    }
    const std::string text = satRecords(file, std::uint32_t(row.target));
    // The closing range of the record exists from 106 on. The row written at 106 still expects it,
    // while the row written at 104 ends right after the brace.
    const std::string end = row.target >= 106 ? " I I #" : " #";
    // The head is built for the target too, because it changes at 700: a curve read at 21500 and
    // written at 400 loses the additional number and pointer of the newer head.
    EXPECT_EQ(curveRecords(text), words(curveHead(row.target) + "forward { " + row.written + " }" + end + "\nEnd-of-ACIS-data"))
        << row.what;
    // What an older version holds reads back.
    File again;
    // Reading back is asked merely to succeed; the content was compared above. The format flag and
    // the version number travel together in one value, joined by the or.
    if (row.readable) EXPECT_TRUE(readModel(again, written(file, kQvAcisSat | std::uint32_t(row.target)))) << row.what;
  }
}

// A summary keeps only its parameters; an older version gets the curve made again from the
// parameter-space curve that keeps one parameter fixed: the sphere's line at the first
// parameter 0.5 from the pcurve's first to its last second parameter, laid on the summary's
// values; a range that crosses the sphere's seam is taken across it, in either direction.
TEST(AcisIntcurveTest, ASummaryIsMadeAgainForOlderVersionsFromAParameterLine) {
  // The sphere has its centre at the origin and a radius of 2, which the last check of the loop
  // relies on.
  const std::string sphere = "sphere 0 0 0 2 1 0 0 0 0 1 forward_v I I I I";
  // The extent equals the distance between from and to, as in 4.5 - 2.0 = 2.5, so the new curve
  // runs through the sphere's second parameter at unit speed.
  struct Row {
    const char* what;
    double from, to;  // the pcurve's second parameter at its ends
    double extent;    // the summary runs from 0 to this
  };
  const double pi = std::numbers::pi;
  // The seam lies at pi and -pi. From 2.0 to 4.5 the line passes 3.14, and its end is the same
  // place as 4.5 - 2 * pi, about -1.78. From -4.0 to -2.5 it passes -3.14, starting at the place
  // of about 2.28.
  const Row rows[] = {
      {"within one period", -2.0, 3.0, 5.0},
      {"across the seam", 2.0, 4.5, 2.5},
      {"across the seam backwards", 4.5, 2.0, 2.5},
      {"across the seam below", -4.0, -2.5, 1.5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    char pcurve[128];
    // The two control points are (0.5, from) and (0.5, to), so the first parameter stays fixed
    // along the whole line. Seventeen digits let each double be read back exactly.
    std::snprintf(pcurve, sizeof pcurve, "nubs 1 open 2 0 1 %.17g 1 0.5 %.17g 0.5 %.17g", row.extent, row.from, row.to);
    char values[64];
    // The summary is a count and its parameters; for an extent of 5 this gives 3 0 2.5 5.
    std::snprintf(values, sizeof values, "3 0 %.17g %.17g", row.extent / 2, row.extent);
    File file;
    // The sphere and its parameter curve stand in the first places of the block. They are what the
    // new curve is made from; the summary without surfaces in the test above cannot be written at
    // 400.
    ASSERT_TRUE(readModel(file, modelOf(500, curveHead(500) + "forward { exactcur summary " + values + " 0.01 OPEN " +
                                                 sphere + " null_surface " + pcurve + " nullbs I I 0 0 0 I I } I I #\n")))
        << row.what;
    std::string text;
    // The text is assigned inside the lambda so that an error while writing becomes a code to
    // compare; 0 means that nothing was thrown.
    ASSERT_EQ(acisCodeOf([&] { text = written(file, kQvAcisSat | 400u); }), 0);
    File older;
    ASSERT_TRUE(readModel(older, text));
    const IntcurveDef& curve = intcurveOf(older);
    // The new curve starts at the summary's first value, 0, and not at the parameter curve's from.
    // In the backward row the curve's parameter rises from 0 to 2.5 while the sphere's falls from
    // 4.5 to 2.0.
    EXPECT_NEAR(curve.startParam(), 0.0, 1e-9) << row.what;
    EXPECT_NEAR(curve.endParam(), row.extent, 1e-9) << row.what;
    const std::unique_ptr<QvGeNurbCurve3d> made = curve.nurbCurve();
    ASSERT_NE(made, nullptr) << row.what;
    // Each point is the sphere's point at the pcurve's parameters, moved by whole turns into
    // the sphere's own range.
    QvGeNurbSurface surface;
    // The surface comes from the file that was read first, not from the older text, so the new
    // curve is measured against the source it was made from. Index 1 means the first surface.
    ASSERT_TRUE(intCurOf(file).surface(1)->getNurbSurface(surface, QvGeInterval(), QvGeInterval()));
    QvGeInterval u, v;
    surface.getEnvelope(u, v);
    for (const double t : {0.0, 0.3, 0.5, 0.7, 1.0}) {
      // With the second row and t = 0.7 this is 2.0 + 2.5 * 0.7 = 3.75, which lies above the
      // range; one turn less gives about -2.53, where the surface can be evaluated.
      double at = row.from + (row.to - row.from) * t;
      while (at < v.lowerBound()) at += 2 * pi;
      while (at > v.upperBound()) at -= 2 * pi;
      // The same share t is taken of the summary's extent, 2.5 * 0.7 = 1.75 in that example, so
      // this checks the parameters along the curve as well as its shape.
      const QvGePoint3d point = made->evaluatePoint(row.extent * t);
      EXPECT_NEAR(point.distance(surface.evaluatePoint(QvGePoint2d(0.5, at))), 0.0, 1e-9) << row.what << " " << t;
      // This check does not use the NURBS form of the sphere: a point on it is 2 away from the
      // origin whatever surface the comparison above was given.
      EXPECT_NEAR(point.asVector().length(), 2.0, 1e-9) << row.what << " " << t;
    }
  }
  // The summary's own file keeps it a summary.
  File file;
  ASSERT_TRUE(readModel(file, modelOf(500, curveHead(500) + "forward { exactcur summary 3 0 2 5 0.01 OPEN " + sphere +
                                               " null_surface nubs 1 open 2 0 1 5 1 0.5 -2 0.5 3 nullbs I I 0 0 0 I I"
                                               " } I I #\n")));
  // Written at 500, which has summaries, the word must still be there; making the curve again is
  // reserved for targets that cannot hold one.
  EXPECT_NE(satRecords(file, 500).find("summary"), std::string::npos);
}

// Three cases in which a value is not written in the data and is set while reading, or stays
// absent and gives an error when asked for.
TEST(AcisIntcurveTest, ReadingSetsTheRangeAndTheParametersTheDataLeaves) {
  File summary;
  ASSERT_TRUE(readModel(summary, modelOf(500, curveHead(500) + "forward { exactcur summary 3 0 2 5 0.01 OPEN " +
                                                  kNoSurfaces + " I I 0 0 0 I I } I I #\n")));
  // The subtype's range has no numbers, so its bounds are the first and last of the summary's
  // parameters 0, 2 and 5.
  EXPECT_EQ(intCurOf(summary).range().lowerBound(), 0.0);
  EXPECT_EQ(intCurOf(summary).range().upperBound(), 5.0);
  // The range is known, yet the definition answers through the approximation, which a summary does
  // not have, so the same question one level up ends in code 6.
  EXPECT_EQ(acisCodeOf([&] { intcurveOf(summary).startParam(); }), 6);

  // Equal parameters of a law curve end one approximation length later.
  File law;
  ASSERT_TRUE(readModel(law, modelOf(400, curveHead(400) + "forward { lawintcur " + kLine + " 0 " + kNoSurfaces +
                                              " I I 0 0 0 2 2 1 X 0 0 } I I #\n")));
  const auto& lawCurve = dynamic_cast<const Law_int_cur&>(intCurOf(law));
  // The data holds 2 twice. The approximation runs from 0 to 10, so the end becomes 2 + 10 = 12
  // and the start stays as read.
  EXPECT_EQ(lawCurve.startParameter(), 2.0);
  EXPECT_EQ(lawCurve.endParameter(), 12.0);

  // A helix without surfaces takes its axis from its pitch.
  File helix;
  ASSERT_TRUE(readModel(helix, modelOf(20800, curveHead(20800) + "forward { helixintcur F 0 F 1 0 0 0 1 0 0 0 1 0 0 0 3 0 } I I #\n")));
  // A missing surface is an object whose keyword is null_surface and not a null pointer, so the
  // keyword can be asked directly.
  EXPECT_EQ(intCurOf(helix).surface(1)->keyword(), std::string("null_surface"));
  EXPECT_EQ(intCurOf(helix).approximationCurve(), nullptr);
  // A helix read in this form has no approximation, as the null above shows, so a parameter cannot
  // be looked up and code 6 is reported.
  EXPECT_EQ(acisCodeOf([&] { intcurveOf(helix).paramOf(QvGePoint3d()); }), 6);
}

// Data that does not fit its class (damaged, looping, nested without end, or left short by an
// older writer) is kept whole as unknown data, as before the classes were built.
TEST(AcisIntcurveTest, DataThatDoesNotFitItsClassIsKeptWhole) {
  const std::string none = kNoSurfaces;
  // An offset curve whose base curve is an offset curve, depth times over.
  const std::function<std::string(int)> nested = [&](int depth) -> std::string {
    // Depth 0 ends the recursion with a straight line. Each level above it puts an offset curve
    // around the level below and closes its own fields, two empty laws last.
    if (depth == 0) return "straight 0 0 0 1 0 0 I I";
    return "intcurve forward { offsetintcur nullbs 0 " + none + " I I 0 0 0 " + nested(depth - 1) +
           " 0 0 0 0 0 8 null_law 8 null_law } I I";
  };
  // The two flags answer different questions: asClass is about the outermost subtype alone,
  // keepsData about anything in the model. With curves nested 200 deep both are true, since the
  // outer curve reads as its class while the deepest is kept unread.
  struct Row {
    const char* what;
    std::string subtype;
    bool asClass = false;  // else kept whole
    bool keepsData = true;  // some data of the model is kept unread
  };
  // In the looping row ref 0 names the first subtype of the file, which is the law curve still
  // being read. The lower case row has the right length, 5 for trans, so it is the spelling alone
  // that is refused. The count of 99999999 must fail because the record ends long before it.
  const Row rows[] = {
      {"curves nested a few times", "offsetintcur nullbs 0 " + none + " I I 0 0 0 " + nested(8) +
                                        " 0 0 0 0 0 8 null_law 8 null_law", true, false},
      // The deepest is kept whole.
      {"curves nested without end", "offsetintcur nullbs 0 " + none + " I I 0 0 0 " + nested(200) +
                                        " 0 0 0 0 0 8 null_law 8 null_law", true},
      {"a law whose curve is the law curve itself",
       "lawintcur nullbs 0 " + none + " I I 0 0 0 0 1 1 X 1 4 EDGE intcurve forward { ref 0 } I I 0 1 0", false},
      {"a surface that is none of the table", "exactcur " + std::string(kLine) + " 0 cylinder null_surface nullbs nullbs I I 0 0 0 I I",
       false},
      {"a law item in lower case", "lawintcur nullbs 0 " + none + " I I 0 0 0 0 1 1 X 1 5 trans 0", false},
      {"more laws than the record holds", "lawintcur nullbs 0 " + none + " I I 0 0 0 0 1 1 X 99999999 0", false},
      {"a helix without pitch", "helixintcur F 0 F 1 0 0 0 1 0 0 0 1 0 0 0 0 0", false},
      {"a helix without radius", "helixintcur F 0 F 1 0 0 0 0 0 0 0 1 0 0 0 1 0", false},
      {"an exact curve of 400 whose writer left out its discontinuities and range",
       "exactcur " + std::string(kLine) + " 0 " + none + " I I", true, false},
  };
  for (const Row& row : rows) {
    File file;
    const std::string record = curveHead(400) + "forward { " + row.subtype + " } I I #";
    // Reading must succeed for the damaged rows as well: a subtype that does not fit must not cost
    // the rest of the model.
    ASSERT_TRUE(readModel(file, modelOf(400, record + "\n"))) << row.what;
    // The pointer form of the cast gives null for data kept as unknown, so a row can expect that
    // result without an exception.
    EXPECT_EQ(dynamic_cast<const Int_cur*>(intcurveOf(file).subtype()) != nullptr, row.asClass) << row.what;
    EXPECT_EQ(file.keepsUnreadRecords(), row.keepsData) << row.what;
    // Damaged or not, the words must come back as they were. For the last row this also means that
    // the fields its writer left out are not filled in.
    EXPECT_EQ(curveRecords(satRecords(file)), words(record + "\nEnd-of-ACIS-data")) << row.what;
  }
}

TEST(AcisIntcurveTest, LawsKeepTheirTextAndItems) {
  struct Row {
    const char* what;
    const char* text;
    const char* written;  // null: the text; "" : the read fails
  };
  // The number after @ is the length of the text that follows: 10 for VEC(0,0,0), 8 for NULL_LAW.
  // The number behind the formula counts its items, so X 2 is followed by a TRANS and an EDGE
  // item.
  const Row rows[] = {
      {"the null law has no count", "@8 NULL_LAW", nullptr},
      {"a constant with no items", "@10 VEC(0,0,0) 0", nullptr},
      {"items in their order", "@1 X 2 @5 TRANS 1 0 0 0 1 0 0 0 1 0 0 0 1 no_rotate no_reflect no_shear @4 EDGE "
                               "straight 0 0 0 1 0 0 I I 0 1",
       nullptr},
      {"a surface item", "@1 X 1 @4 SURF sphere 0 0 0 1 1 0 0 0 0 1 forward_v I I I I I I F 0 F 1", nullptr},
      {"a negative count is written back", "@1 X -3", nullptr},
      {"an item keyword in lower case", "@1 X 1 @4 edge", ""},
      {"an item keyword of no kind", "@1 X 1 @4 WIRE", ""},
  };
  for (const Row& row : rows) {
    File file;
    // The law is read on its own, without a curve or record around it; the file is passed to its
    // constructor.
    LawDef law(file);
    // The # gives the reader the end of a record behind the law. It belongs to no field, so the
    // written text below is compared without it.
    QvMemoryStreamPtr stream = streamOf(std::string(row.text) + " #");
    // Version 700 puts @ before a text's length, as the rows do; the law curves of 400 in the
    // tests above have the bare length.
    auto in = newSatReader(*stream, 700);
    const int code = acisCodeOf([&] { law.importFields(*in); });
    // The pointer has to be tested before it is followed, because null is a valid entry that
    // stands for the text itself.
    if (row.written != nullptr && *row.written == 0) {
      EXPECT_EQ(code, 6) << row.what;
      continue;
    }
    ASSERT_EQ(code, 0) << row.what;
    QvMemoryStreamPtr out = QvMemoryStream::newStream();
    auto writer = newSatWriter(*out, 700, 1e-10);
    law.exportFields(*writer);
    // The writer may still hold output, so it is flushed before the bytes are taken from the
    // stream.
    writer->flush();
    // The right side does not pass through words, so the texts in the table have to be written
    // with single spaces.
    EXPECT_EQ(words(bytesOf(*out)), row.written ? row.written : row.text) << row.what;
  }
  File file;
  // One law is set three times, and each setter replaces the expression before it. Numbers come
  // out in short form, 0.1 and 2, unlike the six decimals in the helix formula.
  LawDef law(file);
  law.setNumber(0.1);
  EXPECT_EQ(law.expression(), "0.1");
  law.setNumber(2);
  EXPECT_EQ(law.expression(), "2");
  law.setVector(QvGeVector3d(0, 0, 0));
  EXPECT_EQ(law.expression(), "VEC(0,0,0)");
}

// Reads the three kinds of parameter curve by class, writes them back, and then checks how an
// implicit curve finds its surface and curve through the intersection curve it holds.
TEST(AcisIntcurveTest, ParameterCurvesReadAsTheirClasses) {
  const std::string plane = "plane 0 0 0 0 0 1 1 0 0 forward_v I I I I";
  struct Row {
    const char* what;
    std::int32_t version;
    std::string record;
    const char* name;  // the identifier from 21200
  };
  // The two long numbers of the law curve need all seventeen digits: rounded to 0.1 and 0.3 they
  // would read as other text and, for the second, as another double.
  const Row rows[] = {
      {"an explicit curve without a curve", 400, "pcurve $-1 0 forward { exppc nullbs 0 " + plane + " } 0 0 #",
       "exp_par_cur"},
      {"a law curve keeps its range to the last digit", 700,
       "pcurve $-1 -1 $-1 0 forward { lawpc nubs 1 open 2 0 1 1 1 0 0 1 1 0 null_surface @1 X 0 0.10000000000000001 "
       "0.30000000000000004 } 0 0 #",
       "law_par_cur"},
      {"an implicit curve on an intersection curve's first surface", 400,
       "pcurve $-1 0 forward { imppc forward { exactcur " + std::string(kLine) + " 0 " + plane +
           " null_surface nubs 1 open 2 0 1 1 1 0 0 1 1 nullbs I I 0 0 0 I I } I I surf1 } 0 0 #",
       "imp_par_cur"},
  };
  for (const Row& row : rows) {
    File file;
    ASSERT_TRUE(readModel(file, modelOf(row.version, row.record + "\n"))) << row.what;
    auto* pcurve = dynamic_cast<PCurve*>(file.entityAt(1));
    ASSERT_NE(pcurve, nullptr) << row.what;
    // The cast gives null if the subtype was kept as unknown data, so the assertion below also
    // proves that the class was recognised.
    const auto* curve = dynamic_cast<const Par_cur*>(pcurve->definition().subtype());
    ASSERT_NE(curve, nullptr) << row.what;
    EXPECT_EQ(curve->typeName(21200), row.name) << row.what;
    // The whole text is compared here, since in these versions no header record is written before
    // the pcurve.
    EXPECT_EQ(words(satRecords(file)), words(row.record + "\nEnd-of-ACIS-data")) << row.what;
    // This holds for the law curve with null_surface too: the absent surface is again an object.
    ASSERT_NE(curve->surface(), nullptr) << row.what;
  }
  // Before 200 the implicit curve's choice of surface may be a number: 1 is the first.
  const std::string old = "pcurve $-1 0 forward { imppc forward { exactcur " + std::string(kLine) + " 0 " + plane +
                          " null_surface nubs 1 open 2 0 1 1 1 0 0 1 1 nullbs I I } I I 1 } 0 0 #";
  File again;
  // At 150 the exact curve inside also has its shorter form, without the discontinuities and the
  // range that stand there at 400.
  ASSERT_TRUE(readModel(again, modelOf(150, old + "\n")));
  // The choice must be written back as the number 1 and not as surf1, which this version's text
  // did not contain.
  EXPECT_EQ(words(satRecords(again)), words(old + "\nEnd-of-ACIS-data"));
  const auto& implicit = dynamic_cast<const Imp_par_cur&>(*dynamic_cast<PCurve*>(again.entityAt(1))->definition().subtype());
  EXPECT_TRUE(implicit.onFirstSurface());
  ASSERT_NE(implicit.paramCurve(), nullptr);
  // The two control points are those of the first parameter curve in the exactcur, (0, 0) and (1,
  // 1); the implicit curve has none of its own in its data.
  EXPECT_EQ(implicit.paramCurve()->controlPointCount(), 2);
  EXPECT_EQ(implicit.surface()->keyword(), std::string("plane"));
}

// A pcurve gives its own curve turned and moved as its definition says, or the parameter-space
// curve of the intersection curve it names, which it takes as it stands.
TEST(AcisIntcurveTest, PcurvesGiveTheirKitCurves) {
  const std::string plane = "plane 0 0 0 0 0 1 1 0 0 forward_v I I I I";
  const std::string ownCurve = " { exppc nubs 1 open 2 0 1 1 1 0 0 1 1 0 " + plane + " } ";
  // Record 0: an intersection curve whose first parameter-space curve runs (0, 0) to (1, 1).
  const std::string named = curveHead(400) + "forward { exactcur " + kLine + " 0 " + plane +
                            " null_surface nubs 1 open 2 0 1 1 1 0 0 1 1 nullbs I I 0 0 0 I I } I I #\n";
  // The made flag is the expected result of getParamCurve; start and end have a meaning just where
  // it is true.
  struct Row {
    const char* what;
    std::string pcurve;
    bool made;
    double start[2], end[2];
  };
  // The reversed row shows the order of the steps: the line from (0, 0) to (1, 1) turned round
  // starts at (1, 1), and adding (2, 3) gives (3, 4) to (2, 3). The row that names an intersection
  // curve has the offsets 5 5, yet its ends stay at (0, 0) and (1, 1).
  const Row rows[] = {
      {"its own curve", "pcurve $-1 0 forward" + ownCurve + "0 0 #", true, {0, 0}, {1, 1}},
      {"its own curve reversed and moved", "pcurve $-1 0 reversed" + ownCurve + "2 3 #", true, {3, 4}, {2, 3}},
      {"the first curve of an intersection curve, offsets left aside", "pcurve $-1 -1 $0 5 5 #", true, {0, 0}, {1, 1}},
      {"the second, null", "pcurve $-1 2 $0 0 0 #", false, {}, {}},
      {"a kind naming neither", "pcurve $-1 3 $0 0 0 #", false, {}, {}},
      {"an explicit curve without a curve", "pcurve $-1 0 forward { exppc nullbs 0 " + plane + " } 0 0 #", false, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    File file;
    // The intersection curve goes first in every row, even where the pcurve has its own curve, so
    // that $0 has a record to point to.
    ASSERT_TRUE(readModel(file, modelOf(400, named + row.pcurve + "\n")));
    const PCurve* pcurve = nullptr;
    for (std::size_t i = 0; i < file.size() && pcurve == nullptr; ++i)
      pcurve = dynamic_cast<PCurve*>(file.entityAt(std::int64_t(i)));
    ASSERT_NE(pcurve, nullptr);
    QvGeNurbCurve2d curve;
    // A curve that cannot be made is reported by a false result and not by an exception, so the
    // comparison covers both outcomes.
    ASSERT_EQ(pcurve->getParamCurve(curve), row.made);
    if (!row.made) continue;
    const QvGePoint2d start = curve.startPoint(), end = curve.endPoint();
    EXPECT_NEAR(start.x, row.start[0], 1e-12);
    EXPECT_NEAR(start.y, row.start[1], 1e-12);
    EXPECT_NEAR(end.x, row.end[0], 1e-12);
    EXPECT_NEAR(end.y, row.end[1], 1e-12);
  }
}

}  // namespace
