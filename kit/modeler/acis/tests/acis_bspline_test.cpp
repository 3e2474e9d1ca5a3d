// B-spline curves, summaries and discontinuity lists as procedural records carry them inline:
// the knot list with its end and split multiplicities, the version forms of the closure, the
// kit curve they hold, and damaged data.
#include <gtest/gtest.h>

#include <sstream>

#include "kit/modeler/acis/acis_bspline.h"
#include "kit/rx/error.h"
#include "kit/modeler/acis/tests/acis_test_support.h"

namespace {

using namespace ACIS;

// What the writer makes of the data, with the SAT text as written.
template <class Write>
std::string writtenText(std::int32_t version, Write write) {
  // The writer is flushed before the bytes are taken, so that no words are still held back in it.
  // The text comes back with its line breaks; tests that don't check the layout pass it through
  // words() first.
  QvMemoryStreamPtr out = QvMemoryStream::newStream();
  auto writer = newSatWriter(*out, version, 1e-10);
  write(*writer);
  writer->flush();
  return bytesOf(*out);
}

// The curve read from the text at the version (the text ends with a record end, as in a file).
template <class Curve>
int readInto(Curve& curve, std::int32_t version, const std::string& text) {
  // Answers 0 for a good read and the ACIS error code otherwise. An error of the kit itself, a
  // QvError, is not turned into a code and reaches the caller, as the decreasing knots of the
  // surface test show.
  QvMemoryStreamPtr stream = streamOf(text + " #");
  auto in = newSatReader(*stream, version);
  return acisCodeOf([&] { curve.importFields(*in); });
}

// A clamped cubic holds each end knot four times and writes it with 3. A knot repeated more often
// than the degree is split into two entries of the same value: five copies of an interior knot
// give 3 and 2.
TEST(AcisBsplineTest, KnotListsWriteEndsOneLowerAndSplitMultiplicitiesAboveTheDegree) {
  struct Row {
    const char* what;
    std::vector<double> knots;
    int degree;
    const char* written;  // value multiplicity pairs
  };
  // At the ends, six copies are lowered to five and then split, with the full 3 on the outer side:
  // "0 3 0 2" at the start but "1 2 1 3" at the end.
  const Row rows[] = {
      {"a clamped cubic", {0, 0, 0, 0, 1, 1, 1, 1}, 3, "0 3 1 3"},
      {"an interior knot", {0, 0, 0, 0, 1, 2, 2, 2, 2}, 3, "0 3 1 1 2 3"},
      {"an interior knot of multiplicity 5 on a cubic", {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2}, 3, "0 3 1 3 1 2 2 3"},
      {"a last knot of multiplicity 6 on a cubic", {0, 0, 0, 0, 1, 1, 1, 1, 1, 1}, 3, "0 3 1 2 1 3"},
      {"a first knot of multiplicity 6 on a cubic", {0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, 3, "0 3 0 2 1 3"},
  };
  for (const Row& row : rows) {
    const QvGeKnotVector knots(int(row.knots.size()), row.knots.data());
    const KnotEntries entries = distinctKnotsForWrite(knots, row.degree);
    std::string text;
    for (std::size_t i = 0; i < entries.values.size(); ++i) {
      // Knot values are cut to whole numbers for the comparison, so the rows must use whole knots.
      text += (i ? " " : "") + std::to_string(int(entries.values[i])) + " " + std::to_string(entries.multiplicities[i]);
    }
    EXPECT_EQ(text, row.written) << row.what;
  }
}

TEST(AcisBsplineTest, KnotListsBreakTheLineAfterEveryFifthEntryAndAnIncompleteLastGroup) {
  // Five entries fill a line exactly and must give one break, not a second for an empty group; the
  // sixth entry starts a line of its own.
  KnotEntries five{{0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}};
  KnotEntries six{{0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}};
  EXPECT_EQ(writtenText(400, [&](StreamOut& out) { exportKnotEntries(out, five); }),
            "5 \r\n0 1 1 1 2 1 3 1 4 1 \r\n");
  EXPECT_EQ(writtenText(400, [&](StreamOut& out) { exportKnotEntries(out, six); }),
            "6 \r\n0 1 1 1 2 1 3 1 4 1 \r\n5 1 \r\n");
}

TEST(AcisBsplineTest, CurvesReadAndWriteBackInTheFormOfTheirVersion) {
  struct Row {
    const char* what;
    int dimension;
    std::int32_t version;
    const char* text;
    const char* written;  // null: the text
  };
  // The entries fix how many points follow: the sum of the multiplicities, less the degree, plus
  // one. The cubic has 3 + 1 + 3 - 3 + 1 = 5 points. A new row must keep to this, with two or
  // three coordinates to a point and a weight more for "nurbs".
  const Row rows[] = {
      {"no curve", 3, 400, "nullbs", nullptr},
      {"a cubic", 3, 400, "nubs 3 open 3 0 3 1 1 2 3 0 0 0 1 0 0 2 1 0 3 1 0 4 0 0", nullptr},
      {"a rational quadratic", 3, 700, "nurbs 2 open 2 0 2 1 2 1 0 0 1 1 1 0 0.70710678118654757 0 1 0 1", nullptr},
      {"a closure spelled before 200, a number taken", 3, 150, "nubs 1 1 3 0 1 1 1 2 1 0 0 0 1 0 0 0 0 0",
       "nubs 1 closed 3 0 1 1 1 2 1 0 0 0 1 0 0 0 0 0"},
      {"a 3D curve read as closed stays closed", 3, 400, "nubs 1 closed 3 0 1 1 1 2 1 0 0 0 1 0 0 0 0 0", nullptr},
      {"a 2D curve read as closed becomes periodic", 2, 400, "nubs 1 closed 3 0 1 1 1 2 1 0 0 1 0 0 0",
       "nubs 1 periodic 3 0 1 1 1 2 1 0 0 1 0 0 0"},
      {"a 2D line", 2, 21500, "nubs 1 open 2 0 1 1 1 0.5 0 0.5 1", nullptr},
  };
  for (const Row& row : rows) {
    BS3_Curve space;
    BS2_Curve plane;
    // Both curves are made and the row's dimension picks one. The cast gives the two branches a
    // common base type, which the conditional needs.
    BS_2_3_Curve& curve = row.dimension == 3 ? static_cast<BS_2_3_Curve&>(space) : plane;
    ASSERT_EQ(readInto(curve, row.version, row.text), 0) << row.what;
    const std::string text = words(writtenText(row.version, [&](StreamOut& out) { curve.exportFields(out); }));
    EXPECT_EQ(text, row.written ? row.written : row.text) << row.what;
  }
}

// The data is a quarter circle as a rational quadratic, so the points have exact values to compare
// with.
TEST(AcisBsplineTest, ACurveHoldsTheKitCurveItDescribes) {
  BS3_Curve curve;
  ASSERT_EQ(readInto(curve, 400, "nurbs 2 open 2 0 2 1 2 1 0 0 1 1 1 0 0.70710678118654757 0 1 0 1"), 0);
  const QvGeNurbCurve3d& kit = curve.kitCurve();
  EXPECT_TRUE(kit.isRational());
  // Two end entries of 2 on degree 2 give 2 + 2 - 2 + 1 = 3 points.
  EXPECT_EQ(curve.controlPointCount(), 3);
  EXPECT_DOUBLE_EQ(curve.parameterLength(), 1.0);
  // A quarter of the unit circle.
  const QvGePoint3d middle = kit.evaluatePoint(0.5);
  // Worked by hand at 0.5: (0.25 + 0.5 * 0.7071) / (0.25 + 0.5 * 0.7071 + 0.25) = 0.6036 / 0.8536
  // = 0.7071.
  EXPECT_NEAR(middle.x, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(middle.y, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(curve.parameterOf(QvGePoint3d(std::sqrt(0.5), std::sqrt(0.5), 0.0)), 0.5, 1e-8);
  // Made from a kit curve, the kind and closure follow it.
  const BS3_Curve copy(kit);
  EXPECT_EQ(copy.kindName(), "nurbs");
  // 0 stands for an open curve.
  EXPECT_EQ(copy.closure().value(), 0);
}

TEST(AcisBsplineTest, AClosedCurvePastItsEndGoesOnPastItsStart) {
  // A whole unit circle of four quarter arcs (knots 0 .. 1), and an open quarter arc.
  const double w = 0.70710678118654757;
  BS3_Curve circle;
  // Five knots of multiplicity 2 give 10 - 2 + 1 = 9 points, the last equal to the first.
  // to_string keeps only six decimals of the weight, which does no harm here: the curve is
  // compared with itself and not with a true circle.
  ASSERT_EQ(readInto(circle, 400,
                     "nurbs 2 periodic 5 0 2 0.25 2 0.5 2 0.75 2 1 2 "
                     "1 0 0 1 1 1 0 " + std::to_string(w) + " 0 1 0 1 -1 1 0 " + std::to_string(w) +
                         " -1 0 0 1 -1 -1 0 " + std::to_string(w) + " 0 -1 0 1 1 -1 0 " + std::to_string(w) +
                         " 1 0 0 1"),
            0);
  const QvGeNurbCurve3d& kit = circle.kitCurve();
  // The steps go from just past the seam to 0.3, which lies beyond the first inner knot at 0.25
  // and so in another arc.
  for (const double past : {1e-3, 0.1, 0.3}) {
    const QvGePoint3d beyond = kit.evaluatePoint(1 + past), after = kit.evaluatePoint(past);
    EXPECT_NEAR(beyond.distance(after), 0, 1e-12) << past;
    // The same in the other direction: -0.1 must give the point at 0.9.
    const QvGePoint3d before = kit.evaluatePoint(-past), near = kit.evaluatePoint(1 - past);
    EXPECT_NEAR(before.distance(near), 0, 1e-12) << past;
  }
  // An open curve stops at its end (within the knots' tolerance).
  BS3_Curve quarter;
  ASSERT_EQ(readInto(quarter, 400, "nurbs 2 open 2 0 2 1 2 1 0 0 1 1 1 0 0.70710678118654757 0 1 0 1"), 0);
  // Parameter 1.2 gives the end point (0, 1, 0) and does not run on along the arc.
  EXPECT_NEAR(quarter.kitCurve().evaluatePoint(1.2).distance(QvGePoint3d(0, 1, 0)), 0, 1e-8);
}

TEST(AcisBsplineTest, DamagedCurveDataGivesAnErrorBeforeAnythingIsSized) {
  struct Row {
    const char* what;
    const char* text;
    int code;
  };
  // The codes fall into groups: 6 for values that make no curve, 3 for counts the data can't back,
  // 2 for an unknown keyword. "Knots for no control point" has 2 - 3 + 1 = 0 points. The counts of
  // 2000000000 must be refused before memory is taken for them.
  const Row rows[] = {
      {"a kind that is none", "bspline 1 open 2 0 1 1 1 0 0 0 1 0 0", 6},
      {"degree 0", "nubs 0 open 2 0 1 1 1 0 0 0 1 0 0", 6},
      {"degree 26", "nubs 26 open 2 0 26 1 26 0 0 0 1 0 0", 6},
      {"knots for no control point", "nubs 3 open 1 0 2", 6},
      {"a zero weight", "nurbs 1 open 2 0 1 1 1 0 0 0 1 1 0 0 0", 6},
      {"a negative multiplicity", "nubs 1 open 2 0 -5 1 1 0 0 0 1 0 0", 3},
      {"more entries than the data holds", "nubs 1 open 2000000000 0 1", 3},
      {"a multiplicity beyond the data", "nubs 1 open 2 0 2000000000 1 1 0 0 0", 3},
      {"a closure that is no keyword", "nubs 1 shut 2 0 1 1 1 0 0 0 1 0 0", 2},
  };
  for (const Row& row : rows) {
    BS3_Curve curve;
    EXPECT_EQ(readInto(curve, 400, row.text), row.code) << row.what;
  }
  // Knots that go down are the kit's error.
  BS3_Curve decreasing;
  // The knot values run 0, 2, 1. The read is made without readInto because the error expected here
  // is a QvError, which carries no ACIS code.
  QvMemoryStreamPtr stream = streamOf("nubs 1 open 3 0 1 2 1 1 1 0 0 0 1 0 0 2 0 0 #");
  auto in = newSatReader(*stream, 400);
  try {
    decreasing.importFields(*in);
    ADD_FAILURE() << "decreasing knots were taken";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), 144);
  }
  // Nothing can be written before 103.
  EXPECT_EQ(acisCodeOf([&] { writtenText(102, [&](StreamOut& out) { decreasing.exportFields(out); }); }), 6);
}

TEST(AcisBsplineTest, SummariesAndDiscontinuitiesKeepTheirValues) {
  File file;
  Summary_BS3_Surface surface;
  // No u values, then two v values, 1 and 3.
  QvMemoryStreamPtr stream = streamOf("0 2 1 3 #");
  auto in = newSatReader(*stream, 400);
  surface.importFields(*in);
  // u asked, only v values: the v range.
  const QvGeInterval u = surface.range(true);
  EXPECT_TRUE(u.isBounded());
  EXPECT_EQ(u.lowerBound(), 1.0);
  EXPECT_EQ(u.upperBound(), 3.0);
  // With no values at all there is nothing to fall back on, and the range is unbounded.
  EXPECT_FALSE(Summary_BS3_Surface().range(false).isBounded());
  EXPECT_EQ(words(writtenText(400, [&](StreamOut& out) { surface.exportFields(out); })), "0 2 1 3");

  Summary_BS3_Curve curve;
  QvMemoryStreamPtr values = streamOf("3 0 2 5 #");
  auto reader = newSatReader(*values, 400);
  curve.importFields(*reader);
  EXPECT_EQ(curve.valueAt(2), 5.0);
  // Index 3 is one past the last of the three values and gives 0 instead of an error.
  EXPECT_EQ(curve.valueAt(3), 0.0);
  // A negative size is ignored; the later shrink to 1 keeps the first value.
  curve.resize(-1);
  EXPECT_EQ(curve.count(), 3);
  curve.resize(1);
  EXPECT_EQ(words(writtenText(400, [&](StreamOut& out) { curve.exportFields(out); })), "1 0");

  // Three lists follow one another, each led by its count: one value, none, then two. An empty
  // list still writes its 0 on a line of its own.
  Discontinuity_info lists(file);
  QvMemoryStreamPtr listed = streamOf("1 0.5 0 2 1 2 #");
  auto listReader = newSatReader(*listed, 400);
  lists.importFields(*listReader);
  EXPECT_EQ(lists.values(2).size(), 2u);
  EXPECT_EQ(writtenText(400, [&](StreamOut& out) { lists.exportFields(out); }), "1 0.5 \r\n0 \r\n2 1 2 \r\n");
  // The count promises 99999 values where one follows.
  QvMemoryStreamPtr damaged = streamOf("99999 1 #");
  auto damagedReader = newSatReader(*damaged, 400);
  EXPECT_EQ(acisCodeOf([&] { lists.importFields(*damagedReader); }), 3);
}

}  // namespace

namespace {

using namespace ACIS;

// Surfaces: the version forms, the net with v outermost, the direction word kept, damage.
TEST(AcisBsplineTest, SurfacesReadAndWriteBackAndHoldTheirNet) {
  struct Row {
    const char* what;
    std::int32_t version;
    const char* text;
    int code;  // 0: read and written back as the text
  };
  // Behind the degrees, closures and singularity words come the two entry counts, the u knots, the
  // v knots and then the points. In the row rational across v the weights are 1, 1, 2, 2: they
  // change from one v to the next but not along u. Two rows are used again below by index, so new
  // rows belong at the end.
  const Row rows[] = {
      {"no surface", 700, "nullbs", 0},
      {"a bilinear patch", 700, "nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 2 0 0 0 1 0 2 1 1", 0},
      {"words before 200", 150, "nubs 1 1 open closed none low 2 2 0 1 1 1 0 1 1 1 0 0 0 2 0 0 0 1 0 2 1 1", 0},
      {"rational across v only", 700,
       "nurbs 1 1 v open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 1 2 0 0 1 0 1 0 2 2 1 1 2", 0},
      {"a direction word of none", 700, "nurbs 1 1 w open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 1", 6},
      {"degree 0", 700, "nubs 0 1 open open none none 2 2 0 1 1 1 0 1 1 1", 6},
      {"a zero weight", 700, "nurbs 1 1 u open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 0", 6},
      {"a knot list longer than the data", 700, "nubs 1 1 open open none none 99999 1 0 1", 3},
      {"one control point across v", 700, "nubs 1 1 open open none none 2 1 0 1 1 1 0 1 0 0 0 1 0 0", 6},
  };
  for (const Row& row : rows) {
    BS3_Surface surface;
    ASSERT_EQ(readInto(surface, row.version, row.text), row.code) << row.what;
    if (row.code != 0) continue;
    const std::string text = words(writtenText(row.version, [&](StreamOut& out) { surface.exportFields(out); }));
    EXPECT_EQ(text, row.text) << row.what;
  }
  // The bilinear patch: control point (u 1, v 0) is the second written, (u 0, v 1) the third.
  BS3_Surface patch;
  ASSERT_EQ(readInto(patch, 700, rows[1].text), 0);
  EXPECT_EQ(patch.uControlPointCount(), 2);
  EXPECT_TRUE(patch.evaluatePoint({1, 0}).equalsWithin({2, 0, 0}));
  EXPECT_TRUE(patch.evaluatePoint({0, 1}).equalsWithin({0, 1, 0}));
  // The mean of the four corners: z is (0 + 0 + 0 + 1) / 4 = 0.25.
  EXPECT_TRUE(patch.evaluatePoint({0.5, 0.5}).equalsWithin({1, 0.5, 0.25}));
  // The two u entries of multiplicity 1 are held as the four knots 0 0 1 1. Index 3 is the last of
  // them, and index 4, past the end, gives 0.
  EXPECT_EQ(patch.uKnotAt(3), 1.0);
  EXPECT_EQ(patch.uKnotAt(4), 0.0);
  BS3_Surface rational;
  ASSERT_EQ(readInto(rational, 700, rows[3].text), 0);
  EXPECT_TRUE(rational.vIsRational());
  EXPECT_FALSE(rational.uIsRational());
  // Knots out of order, and writing below 103.
  BS3_Surface backwards;
  try {
    // The u knots run 1, 0 while the v knots are in order.
    readInto(backwards, 700, "nubs 1 1 open open none none 2 2 1 1 0 1 0 1 1 1 0 0 0 1 0 0 0 1 0 1 1 0");
    ADD_FAILURE() << "decreasing knots were taken";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), 144);
  }
  // A surface answers with code 3 below 103, where a curve answers with 6.
  EXPECT_EQ(acisCodeOf([&] { writtenText(102, [&](StreamOut& out) { patch.exportFields(out); }); }), 3);
}

}  // namespace
