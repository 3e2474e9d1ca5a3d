/*
 * Checks QvGeKnotVector, a list of doubles whose copies share storage until one is written, along
 * with its grouping, remapping and editing calls. Inputs come from literal lists through
 * makeKnots, and knotsOf copies the contents out for comparison as a whole. Bad indices and
 * lengths are expected as code 28, a source range without width as code 5.
 */
#include "kit/ge/knot_vector.h"

#include <gtest/gtest.h>

#include <vector>

#include "ge_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

std::vector<double> knotsOf(const QvGeKnotVector& knots) {
  return std::vector<double>(knots.asArray().begin(), knots.asArray().end());
}

// The local list dies on return while the tests go on reading the knots, so the constructor has to
// copy the values.
QvGeKnotVector makeKnots(std::vector<double> values) {
  return QvGeKnotVector(int(values.size()), values.data());
}

TEST(GeKnotVectorTest, DistinctKnotsCompareWithTheFirstOfTheirRun) {
  struct Case {
    std::vector<double> knots, values;
    std::vector<int> multiplicities;
  };
  // In the second row 0.6e-9 joins the run that starts at 0. The knot 1.2e-9 is just as close to
  // its neighbour but too far from 0, so it starts a new run.
  const Case cases[] = {
      {{0, 0, 0, 1, 2, 2, 2}, {0, 1, 2}, {3, 1, 3}},
      {{0, 0.6e-9, 1.2e-9}, {0, 1.2e-9}, {2, 1}},
      {{5}, {5}, {1}},
  };
  for (const Case& c : cases) {
    QvArray<double> values;
    QvArray<int> multiplicities;
    // The stale 99 must be replaced, whereas an empty knot vector leaves its output array as it
    // was.
    values.append(99);
    makeKnots(c.knots).distinctKnots(values, &multiplicities);
    EXPECT_EQ(std::vector<double>(values.begin(), values.end()), c.values);
    EXPECT_EQ(std::vector<int>(multiplicities.begin(), multiplicities.end()), c.multiplicities);
  }
  QvArray<double> kept;
  kept.append(7);
  QvGeKnotVector().distinctKnots(kept);
  EXPECT_EQ(kept.length(), 1u);
}

TEST(GeKnotVectorTest, ReverseAndMapToRange) {
  QvGeKnotVector knots = makeKnots({0, 0, 1, 3, 3});
  // Each knot is negated and the order turned round, which keeps the values ascending.
  EXPECT_EQ(knotsOf(knots.reverseOrder()), (std::vector<double>{-3, -3, -1, 0, 0}));
  QvGeKnotVector clamped = makeKnots({0, 0, 1, 2, 2});
  // A target range without width is ignored and no error is raised. A proper one maps linearly:
  // knot 1, halfway through [0, 2], lands on 15 in [10, 20].
  EXPECT_EQ(knotsOf(clamped.mapToRange(5, 5)), (std::vector<double>{0, 0, 1, 2, 2}));
  EXPECT_EQ(knotsOf(clamped.mapToRange(10, 20)), (std::vector<double>{10, 10, 15, 20, 20}));
  QvGeKnotVector empty;
  EXPECT_EQ(qvCodeThrownBy([&] { empty.mapToRange(0, 1); }), 28u);
  QvGeKnotVector flat = makeKnots({2, 2, 2});
  EXPECT_EQ(qvCodeThrownBy([&] { flat.mapToRange(0, 1); }), 5u);
  {
    QvGeRecordingHook hook;
    EXPECT_EQ(knotsOf(flat.mapToRange(0, 1)), (std::vector<double>{2, 2, 2}));
    EXPECT_EQ(hook.codes(), std::vector<QvResultCode>{eQvInvalidInput});
  }
  EXPECT_EQ(qvCodeThrownBy([&] { empty.lastKnot(); }), 28u);
}

TEST(GeKnotVectorTest, CopiesShareUntilWritten) {
  QvGeKnotVector original = makeKnots({0, 1, 2});
  QvGeKnotVector copy = original;
  EXPECT_EQ(copy.asArray().begin(), original.asArray().begin());
  // Writing through the index operator gives the copy storage of its own first.
  copy[1] = 5;
  EXPECT_EQ(original.knotAt(1), 1.0);
  EXPECT_EQ(copy.knotAt(1), 5.0);
  EXPECT_EQ(qvCodeThrownBy([&] { copy[3] = 1; }), 28u);
  EXPECT_EQ(qvCodeThrownBy([&] { copy.knotAt(-1); }), 28u);
}

TEST(GeKnotVectorTest, RemovingAndAppending) {
  QvGeKnotVector knots = makeKnots({0, 1, 2, 3, 4});
  // An index past the end removes nothing and raises no error, and so does a range that runs past
  // the end; a reversed range is an error.
  EXPECT_EQ(knotsOf(knots.removeAt(7)), (std::vector<double>{0, 1, 2, 3, 4}));
  EXPECT_EQ(qvCodeThrownBy([&] { knots.removeRange(3, 1); }), 28u);
  EXPECT_EQ(knotsOf(knots.removeRange(1, 9)).size(), 5u);
  // Both ends of the range are removed, and append then returns the new length, 4.
  EXPECT_EQ(knotsOf(knots.removeRange(1, 2)), (std::vector<double>{0, 3, 4}));
  EXPECT_EQ(knots.append(5), 4);
  // The vector is its own source here, so only the four knots present at the start may be copied.
  knots.appendKnots(knots);
  EXPECT_EQ(knotsOf(knots), (std::vector<double>{0, 3, 4, 5, 0, 3, 4, 5}));
  knots.setLength(2);
  EXPECT_EQ(knotsOf(knots), (std::vector<double>{0, 3}));
  EXPECT_EQ(qvCodeThrownBy([&] { knots.setLength(-1); }), 28u);
  EXPECT_EQ(QvGeKnotVector().mutableData(), nullptr);
}

}  // namespace
