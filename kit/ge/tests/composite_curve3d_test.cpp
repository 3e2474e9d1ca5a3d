// Composite curves: arc length across the pieces, the junctions, pieces of no length, closed
// composites, points back to parameters and sampling across pieces.
#include "kit/ge/composite_curve3d.h"

#include <gtest/gtest.h>

#include "ge_test_support.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

std::shared_ptr<QvGeCurve3d> segment(const QvGePoint3d& a, const QvGePoint3d& b) {
  return std::make_shared<QvGeLineSeg3d>(a, b);
}

// The order of the list is the order of the path, so each piece should start where the one before
// it ends.
QvGeCompositeCurve3d compositeOf(std::initializer_list<std::shared_ptr<QvGeCurve3d>> list) {
  QvGeCurve3dPieces pieces;
  for (const auto& piece : list) pieces.append(piece);
  return QvGeCompositeCurve3d(pieces);
}

TEST(GeCompositeCurve3dTest, ArcLengthRunsAcrossThePieces) {
  // The pieces are 3 and 4 long, so the composite's parameter runs from 0 to 7 as arc length,
  // while each segment keeps its own parameter from 0 to 1.
  const QvGeCompositeCurve3d corner =
      compositeOf({segment({0, 0, 0}, {3, 0, 0}), segment({3, 0, 0}, {3, 4, 0})});
  QvGeInterval interval;
  corner.getInterval(interval);
  EXPECT_EQ(interval.lowerBound(), 0.0);
  EXPECT_EQ(interval.upperBound(), 7.0);
  EXPECT_NEAR(corner.totalLength(), 7.0, 1e-12);
  int index = -1;
  EXPECT_NEAR(corner.pieceParameterAt(3.0, index), 1.0, 1e-12);
  EXPECT_EQ(index, 0);  // a junction belongs to the earlier piece
  expectPoint(corner.evaluatePoint(3.5), {3, 0.5, 0});
  EXPECT_EQ(corner.lengthBetween(2, 6), 4.0);
  // Halfway along the second piece is 3 + 0.5 * 4 = 5.
  EXPECT_NEAR(corner.compositeParameterAt(0.5, 1), 5.0, 1e-12);
  EXPECT_NEAR(corner.parameterOf({3, 0, 0}), 3.0, 1e-12);
  // This point is off the curve; the nearest one is (3, 2, 0), at length 3 + 2.
  EXPECT_NEAR(corner.parameterOf({3.2, 2, 0}), 5.0, 1e-12);
  QvArray<QvGeVector3d> derivatives;
  corner.evaluateDerivatives(5.0, 1, derivatives);
  ASSERT_EQ(derivatives.length(), 1u);
  expectVector(derivatives[0], {0, 4, 0});  // with respect to the piece's own parameter
  QvGeRecordingHook hook;
  // Beyond the end of an open composite the error goes through the hook, which here records it and
  // returns.
  corner.pieceParameterAt(7.5, index);
  EXPECT_EQ(hook.codes(), std::vector<QvResultCode>{5});
  // A piece index past the last one throws, even with the returning hook still installed.
  EXPECT_EQ(qvCodeThrownBy([&] { corner.compositeParameterAt(0, 2); }), 28u);
}

TEST(GeCompositeCurve3dTest, PiecesOfNoLengthAreSkippedAndClosedOnesWrap) {
  // The middle piece covers no length at 2.0. That parameter belongs to piece 0 and anything just
  // beyond it to piece 2, so index 1 is not given.
  const QvGeCompositeCurve3d skipping = compositeOf(
      {segment({0, 0, 0}, {2, 0, 0}), segment({2, 0, 0}, {2, 0, 0}), segment({2, 0, 0}, {2, 2, 0})});
  int index = -1;
  skipping.pieceParameterAt(2.0, index);
  EXPECT_EQ(index, 0);
  skipping.pieceParameterAt(2.5, index);
  EXPECT_EQ(index, 2);
  // The sides 3, 4 and 5 close up after 12, so parameters wrap by 12: -1 is 11 and 13 is 1.
  const QvGeCompositeCurve3d triangle = compositeOf(
      {segment({0, 0, 0}, {3, 0, 0}), segment({3, 0, 0}, {3, 4, 0}), segment({3, 4, 0}, {0, 0, 0})});
  expectPoint(triangle.evaluatePoint(-1.0), triangle.evaluatePoint(11.0));
  expectPoint(triangle.evaluatePoint(13.0), {1, 0, 0});
  // A billion turns back still lands on 1. The tolerance is wider because doubles near 1.2e10 are
  // about 2e-6 apart.
  expectPoint(triangle.evaluatePoint(-1e9 * 12 + 1), {1, 0, 0}, 1e-6);
  // A closed composite of no length wraps nothing and does not hang.
  const QvGeCompositeCurve3d point = compositeOf({segment({1, 1, 1}, {1, 1, 1})});
  expectPoint(point.evaluatePoint(0.0), {1, 1, 1});
  QvGePoint3d start;
  EXPECT_FALSE(QvGeCompositeCurve3d().hasStartPoint(start));
  EXPECT_EQ(qvCodeThrownBy([&] { QvGeCompositeCurve3d().parameterOf({0, 0, 0}); }), 28u);
}

TEST(GeCompositeCurve3dTest, ReversingTransformingAndSamplingGoThroughThePieces) {
  // The path runs right along y = 0, around a half circle through (3, 1, 0) and back along y = 2.
  // The arc's angles start from -y, so it begins at (2, 0, 0), where the first segment ends.
  QvGeCompositeCurve3d path = compositeOf({segment({0, 0, 0}, {2, 0, 0}),
                                           std::make_shared<QvGeCircArc3d>(QvGePoint3d(2, 1, 0), qvGeZAxis3d, QvGeVector3d(0, -1, 0), 1.0, 0.0, kPi),
                                           segment({2, 2, 0}, {0, 2, 0})});
  EXPECT_NEAR(path.totalLength(), 4.0 + kPi, 1e-12);
  QvGePoint3dArray points;
  QvGeDoubleArray params;
  // The range starts in the middle of the first segment and ends in the middle of the last, so
  // sampling has to cross both junctions and include both bounds.
  path.addSamplePoints(1.0, 2.0 + kPi + 1.0, 0.01, points, &params);
  ASSERT_GE(points.length(), 4u);
  expectPoint(points[0], {1, 0, 0});
  expectPoint(points[points.length() - 1], {1, 2, 0});
  EXPECT_EQ(points.length(), params.length());
  // After reversal the path starts at (0, 2, 0). The arc's middle keeps its parameter, 2 + pi / 2,
  // because both segments are 2 long.
  path.reverseParameter();
  expectPoint(path.evaluatePoint(0.5), {0.5, 2, 0});
  expectPoint(path.evaluatePoint(2.0 + kPi / 2), {3, 1, 0});
  path.applyTransform(QvGeTransform3d::translation({0, 0, 5}));
  expectPoint(path.evaluatePoint(0.5), {0.5, 2, 5});
  QvGePoint3d end;
  ASSERT_TRUE(path.hasEndPoint(end));
  expectPoint(end, {0, 0, 5});
  QvGeInterval narrow(1, 2);
  EXPECT_TRUE(path.setInterval(narrow));
  // A default interval is refused, and the bounds set just before must survive the refusal.
  EXPECT_FALSE(path.setInterval(QvGeInterval()));
  path.getInterval(narrow);
  EXPECT_EQ(narrow.upperBound(), 2.0);
}

}  // namespace
