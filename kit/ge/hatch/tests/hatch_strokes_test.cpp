#include "kit/ge/hatch/hatch_strokes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "hatch_test_support.h"

namespace {

std::vector<Piece> stroke(const QvGeHatchBoundary& boundary, QvGeHatchStrokes& generator,
                          QvGeHatchStyle style = QvGeHatchStyle::kNormal, int axis = 0) {
  QvGeHatchStrokeOptions options;
  options.style = style;
  options.axis = axis;
  QvGeHatchStrokeOutput output;
  qvGeStrokeHatch(boundary, generator, options, output);
  return piecesOf(output);
}

TEST(HatchStrokesTest, GeneratorsFindTheFirstAndNextLine) {
  QvGeEqualStepHatchStrokes equal(0.25, 0.5);
  EXPECT_DOUBLE_EQ(equal.firstStroke(0.3), 0.75);
  EXPECT_DOUBLE_EQ(equal.firstStroke(0.75), 0.75);  // on a line: that line
  EXPECT_DOUBLE_EQ(equal.firstStroke(-1.0), -0.75);
  EXPECT_DOUBLE_EQ(equal.nextStroke(0.75), 1.25);

  QvGeNonEqualStepHatchStrokes listed({1.0, std::nan(""), 2.0, 3.0});
  EXPECT_DOUBLE_EQ(listed.firstStroke(1.5), 2.0);  // the unordered entry is passed over
  EXPECT_DOUBLE_EQ(listed.nextStroke(2.0), 3.0);
  EXPECT_EQ(listed.nextStroke(3.0), QvGeHatchStrokes::kNone);
  EXPECT_EQ(listed.firstStroke(3.5), QvGeHatchStrokes::kNone);
  EXPECT_EQ(listed.nextStroke(0.0), QvGeHatchStrokes::kNone);  // no first line found
}

TEST(HatchStrokesTest, SquareGivesEveryLineAcrossAndBothAxes) {
  QvGeHatchBoundary square;
  addRectangle(square, 0, 0, 1, 1, 0);
  QvGeEqualStepHatchStrokes halves(0.0, 0.5);
  // The sides parallel to the lines take no part, yet the lines through them are stroked.
  EXPECT_TRUE(samePieces(stroke(square, halves), {{0, 0, 0, 1}, {0.5, 0, 0.5, 1}, {1, 0, 1, 1}}));
  EXPECT_TRUE(samePieces(stroke(square, halves, QvGeHatchStyle::kNormal, 1),
                         {{0, 0, 1, 0}, {0, 0.5, 1, 0.5}, {0, 1, 1, 1}}));
  EXPECT_TRUE(stroke(square, halves, static_cast<QvGeHatchStyle>(7)).empty());  // unknown style

  QvGeHatchBoundary empty;
  EXPECT_TRUE(stroke(empty, halves).empty());
  QvGeHatchBoundary upright;  // every segment parallel to the lines
  upright.loopFlags.push_back(0);
  upright.segments.push_back({{0.5, 0}, {0.5, 1}, 0});
  EXPECT_TRUE(stroke(upright, halves).empty());
}

TEST(HatchStrokesTest, TriangleNarrowsToNoStrokeAtItsApex) {
  QvGeHatchBoundary triangle;
  triangle.loopFlags.push_back(0);
  triangle.segments = {{{0, 0}, {2, 1}, 0}, {{2, 1}, {0, 2}, 0}, {{0, 2}, {0, 0}, 0}};
  QvGeEqualStepHatchStrokes halves(0.0, 1.0);
  // x = 2 meets the apex only: y0 == y1 there, no stroke.
  EXPECT_TRUE(samePieces(stroke(triangle, halves), {{0, 0, 0, 2}, {1, 0.5, 1, 1.5}}));
}

TEST(HatchStrokesTest, NormalStyleSkipsTheMiddleOfAnOddCount) {
  // An open extra segment inside the square: three segments cross the lines. The middle one is
  // passed over, so the square strokes whole.
  QvGeHatchBoundary boundary;
  addRectangle(boundary, 0, 0, 4, 4, 0);
  boundary.loopFlags.push_back(0);
  boundary.segments.push_back({{1, 2}, {3, 2}, 1});
  QvGeNonEqualStepHatchStrokes at2({2.0});
  EXPECT_TRUE(samePieces(stroke(boundary, at2), {{2, 0, 2, 4}}));
  // A fourth segment: nothing is passed over and the pair between them is a hole.
  boundary.segments.push_back({{1, 3}, {3, 3}, 1});
  QvGeNonEqualStepHatchStrokes again({2.0});
  EXPECT_TRUE(samePieces(stroke(boundary, again), {{2, 0, 2, 2}, {2, 3, 2, 4}}));
}

TEST(HatchStrokesTest, TextBoxesCutTheSpanUntilTheLastCloses) {
  QvGeHatchBoundary boundary;
  addRectangle(boundary, 0, 0, 10, 10, 1);
  addRectangle(boundary, 2, 2, 8, 4, kQvGeHatchLoopTextBox);
  addRectangle(boundary, 2, 3, 8, 6, kQvGeHatchLoopTextBox);  // overlaps the first
  QvGeNonEqualStepHatchStrokes at5({5.0});
  EXPECT_TRUE(samePieces(stroke(boundary, at5), {{5, 0, 5, 2}, {5, 6, 5, 10}}));
}

TEST(HatchStrokesTest, NonEqualPositionsRestartInEverySpan) {
  QvGeHatchBoundary boundary;
  addRectangle(boundary, 0, 0, 10, 2, 1);
  addRectangle(boundary, 0.5, 0.5, 9.5, 1.5, 0);
  QvGeNonEqualStepHatchStrokes listed({1, 2, 3});
  EXPECT_TRUE(samePieces(stroke(boundary, listed), {{1, 0, 1, 0.5}, {1, 1.5, 1, 2}, {2, 0, 2, 0.5},
                                                    {2, 1.5, 2, 2}, {3, 0, 3, 0.5}, {3, 1.5, 3, 2}}));
}

TEST(HatchStrokesTest, CrossingLoopStrokesByParity) {
  // A bow tie: its two slanted sides cross at (1, 1); the lines left and right of it are cut
  // between the slanted sides.
  QvGeHatchBoundary bowTie;
  bowTie.loopFlags.push_back(0);
  bowTie.segments = {{{0, 0}, {2, 2}, 0}, {{2, 2}, {2, 0}, 0}, {{2, 0}, {0, 2}, 0}, {{0, 2}, {0, 0}, 0}};
  QvGeNonEqualStepHatchStrokes listed({0.5, 1.5});
  EXPECT_TRUE(samePieces(stroke(bowTie, listed), {{0.5, 0.5, 0.5, 1.5}, {1.5, 0.5, 1.5, 1.5}}));
}

TEST(HatchStrokesTest, SpanPairsNameTheBoundingSegments) {
  QvGeHatchBoundary square;
  addRectangle(square, 0, 0, 1, 1, 0);
  QvGeNonEqualStepHatchStrokes listed({0.5});
  QvGeHatchStrokeOptions options;
  options.wantSpanPairs = true;
  QvGeHatchStrokeOutput output;
  qvGeStrokeHatch(square, listed, options, output);
  ASSERT_EQ(output.spanPairs.size(), 1u);
  EXPECT_EQ(output.spanPairs[0], std::make_pair(0, 2));  // bottom side, then top side
}

TEST(HatchStrokesTest, DegenerateInputEndsAndStaysInside) {
  // A step lost in the magnitude of the line positions must not keep the strip going.
  QvGeHatchBoundary far;
  addRectangle(far, 1e17, 0, 1e17 + 4096, 1, 0);
  QvGeEqualStepHatchStrokes tiny(0.0, 1.0);
  QvGeHatchStrokeOptions options;
  QvGeHatchStrokeOutput output;
  qvGeStrokeHatch(far, tiny, options, output);
  EXPECT_LE(output.strokes.size(), 4u);

  // Coordinates that are not finite, loops out of range, zero-length and repeated segments.
  QvGeHatchBoundary damaged;
  addRectangle(damaged, 0, 0, 2, 2, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  damaged.segments.push_back({{nan, 0}, {1, 1}, 0});
  damaged.segments.push_back({{0, 0}, {2, 0}, 9});
  damaged.segments.push_back({{1, 1}, {1, 1}, 0});
  damaged.segments.push_back(damaged.segments[0]);
  damaged.segments.push_back(damaged.segments[0]);  // the bottom three times: odd stays odd
  QvGeNonEqualStepHatchStrokes at1({1.0});
  EXPECT_TRUE(samePieces(stroke(damaged, at1), {{1, 0, 1, 2}}));

  // The stroke limit stops the call and says so.
  QvGeHatchBoundary square;
  addRectangle(square, 0, 0, 100, 1, 0);
  QvGeEqualStepHatchStrokes dense(0.0, 0.01);
  options.strokeLimit = 50;
  qvGeStrokeHatch(square, dense, options, output);
  EXPECT_TRUE(output.truncated);
  EXPECT_EQ(output.strokes.size(), 50u);
}

// Three nested squares: outer (external), island (outermost), island in the island (plain).
QvGeHatchBoundary nestedSquares() {
  QvGeHatchBoundary boundary;
  addRectangle(boundary, 0, 0, 12, 12, kQvGeHatchLoopExternal);
  addRectangle(boundary, 4, 4, 8, 8, kQvGeHatchLoopOutermost);
  addRectangle(boundary, 6.2, 4.4, 7.6, 5.8, 0);
  return boundary;
}

TEST(HatchStrokesTest, AnsiDiagonalsFollowTheIslandStyles) {
  // Lines y = x + 2 + 4k at 45 degrees, as a family stroked with every island style.
  const QvGeHatchBoundary boundary = nestedSquares();
  const std::vector<Piece> untouched = {{10, 0, 12, 2}, {6, 0, 12, 6}, {0, 6, 6, 12}, {0, 10, 2, 12}};
  struct Case {
    QvGeHatchStyle style;
    std::vector<Piece> crossing;
  };
  const Case cases[] = {
      {QvGeHatchStyle::kNormal,
       {{2, 0, 6, 4}, {6.4, 4.4, 7.6, 5.6}, {8, 6, 12, 10}, {0, 2, 4, 6}, {6, 8, 10, 12}}},
      {QvGeHatchStyle::kOuter, {{2, 0, 6, 4}, {8, 6, 12, 10}, {0, 2, 4, 6}, {6, 8, 10, 12}}},
      {QvGeHatchStyle::kIgnore, {{2, 0, 12, 10}, {0, 2, 10, 12}}},
  };
  for (const Case& c : cases) {
    // Turned so that the lines stand upright: x' = (x - y) / sqrt(2), spacing 4 / sqrt(2).
    QvGeHatchBoundary turned = boundary;
    const double r = std::sqrt(0.5);
    const auto turn = [&](const QvGePoint2d& p) { return QvGePoint2d((p.x - p.y) * r, (p.x + p.y) * r); };
    const auto back = [&](const QvGePoint2d& p) { return QvGePoint2d((p.x + p.y) * r, (p.y - p.x) * r); };
    for (QvGeHatchSegment& s : turned.segments) s.start = turn(s.start), s.end = turn(s.end);
    QvGeEqualStepHatchStrokes family(-2 * r, 4 * r);
    QvGeHatchStrokeOptions options;
    options.style = c.style;
    QvGeHatchStrokeOutput output;
    qvGeStrokeHatch(turned, family, options, output);
    std::vector<Piece> got;
    for (const QvGeHatchStroke& s : output.strokes) {
      // The lines through the far corners (12, 0) and (0, 12) meet the boundary at a point.
      got.push_back(Piece::of(back(s.start), back(s.end)));
    }
    std::vector<Piece> want = untouched;
    want.insert(want.end(), c.crossing.begin(), c.crossing.end());
    EXPECT_TRUE(samePieces(got, want)) << "style " << static_cast<int>(c.style) << ", " << got.size() << " strokes";
  }
}

double meshArea(const QvGeHatchFillMesh& mesh) {
  double area = 0.0;
  for (std::size_t f = 0; f + 3 < mesh.faces.size(); f += 4) {
    const QvGePoint3d& a = mesh.vertices[static_cast<std::size_t>(mesh.faces[f + 1])];
    const QvGePoint3d& b = mesh.vertices[static_cast<std::size_t>(mesh.faces[f + 2])];
    const QvGePoint3d& c = mesh.vertices[static_cast<std::size_t>(mesh.faces[f + 3])];
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

double visibleLength(const QvGeHatchFillMesh& mesh) {
  double length = 0.0;
  for (std::size_t f = 0, e = 0; f + 3 < mesh.faces.size(); f += 4)
    for (int i = 0; i < 3; ++i, ++e) {
      if (!mesh.edgeVisibility[e]) continue;
      const QvGePoint3d& a = mesh.vertices[static_cast<std::size_t>(mesh.faces[f + 1 + i])];
      const QvGePoint3d& b = mesh.vertices[static_cast<std::size_t>(mesh.faces[f + 1 + (i + 1) % 3])];
      length += std::hypot(b.x - a.x, b.y - a.y);
    }
  return length;
}

TEST(HatchFillTest, MeshCoversTheLoopWithoutItsHoles) {
  QvGeHatchBoundary boundary;
  addRectangle(boundary, 0, 0, 10, 10, kQvGeHatchLoopExternal);
  addRectangle(boundary, 1, 1, 3, 3, 0);
  addRectangle(boundary, 5, 4, 8, 9, 0);
  QvGeHatchFillMesh mesh;
  qvGeFillHatch(boundary, QvGeHatchStyle::kNormal, qvGeDefaultTolerance, mesh);
  EXPECT_NEAR(meshArea(mesh), 100 - 4 - 15, 1e-9);
  // Sides along the strip lines show only where a whole triangle side lies on them: the outer
  // square's, not the holes' (whose sides are parts of longer strip sides).
  EXPECT_NEAR(visibleLength(mesh), 40 + 2 * 2 + 2 * 3, 1e-9);
  // Neighbouring strips share their vertices: 6 distinct x lines, no point twice.
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
    for (std::size_t j = i + 1; j < mesh.vertices.size(); ++j)
      EXPECT_FALSE(mesh.vertices[i].x == mesh.vertices[j].x && mesh.vertices[i].y == mesh.vertices[j].y);
}

TEST(HatchFillTest, SkippedLoopsAndClosedSidesAndCrossings) {
  struct Case {
    const char* name;
    std::int32_t holeFlags;
    QvGeHatchStyle style;
    double area;
  };
  const Case cases[] = {
      {"hole", 0, QvGeHatchStyle::kNormal, 96},
      {"not closed loop left out", kQvGeHatchLoopNotClosed, QvGeHatchStyle::kNormal, 100},
      {"duplicate left out in normal", kQvGeHatchLoopDuplicate, QvGeHatchStyle::kNormal, 100},
      {"ignore style fills all", 0, QvGeHatchStyle::kIgnore, 100},
  };
  for (const Case& c : cases) {
    QvGeHatchBoundary boundary;
    addRectangle(boundary, 0, 0, 10, 10, kQvGeHatchLoopExternal);
    addRectangle(boundary, 4, 4, 6, 6, c.holeFlags);
    QvGeHatchFillMesh mesh;
    qvGeFillHatch(boundary, c.style, qvGeDefaultTolerance, mesh);
    EXPECT_NEAR(meshArea(mesh), c.area, 1e-9) << c.name;
  }
  // A triangle with its apex on the left: one triangle in the first strip, both its boundary
  // edges shown. The bow tie fills both halves.
  QvGeHatchBoundary triangle;
  triangle.loopFlags.push_back(0);
  triangle.segments = {{{0, 1}, {2, 0}, 0}, {{2, 0}, {2, 2}, 0}, {{2, 2}, {0, 1}, 0}};
  QvGeHatchFillMesh mesh;
  qvGeFillHatch(triangle, QvGeHatchStyle::kNormal, qvGeDefaultTolerance, mesh);
  EXPECT_NEAR(meshArea(mesh), 2, 1e-12);
  EXPECT_NEAR(visibleLength(mesh), 2 + 2 * std::sqrt(5.0), 1e-9);
  QvGeHatchBoundary bowTie;
  bowTie.loopFlags.push_back(0);
  bowTie.segments = {{{0, 0}, {2, 2}, 0}, {{2, 2}, {2, 0}, 0}, {{2, 0}, {0, 2}, 0}, {{0, 2}, {0, 0}, 0}};
  QvGeHatchFillMesh tie;
  qvGeFillHatch(bowTie, QvGeHatchStyle::kNormal, qvGeDefaultTolerance, tie);
  EXPECT_NEAR(meshArea(tie), 2, 1e-12);
}

TEST(HatchFillTest, SweepStopsAtItsStepLimit) {
  // A star polygon whose every side crosses most others: its strips grow with the square of
  // its sides, and the sweep gives up at the step limit instead of growing without bound.
  QvGeHatchBoundary star;
  star.loopFlags.push_back(0);
  const int n = 101;
  for (int i = 0; i < n; ++i) {
    const double a0 = 2 * std::numbers::pi * i / n, a1 = 2 * std::numbers::pi * ((i + 50) % n) / n;
    star.segments.push_back({{std::cos(a0), std::sin(a0)}, {std::cos(a1), std::sin(a1)}, 0});
  }
  QvGeHatchFillMesh whole, part;
  EXPECT_TRUE(qvGeFillHatch(star, QvGeHatchStyle::kNormal, qvGeDefaultTolerance, whole));
  EXPECT_FALSE(qvGeFillHatch(star, QvGeHatchStyle::kNormal, qvGeDefaultTolerance, part, 20000));
  EXPECT_LT(part.faces.size(), whole.faces.size());
  EXPECT_LE(part.faces.size() / 4, 20000u);
}

}  // namespace
