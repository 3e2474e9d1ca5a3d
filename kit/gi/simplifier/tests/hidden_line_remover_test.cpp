// The hidden-line remover: which pieces of segments the triangles in front of them leave, and
// how the stage collects, hands on and bypasses.
#include "kit/gi/simplifier/hidden_line_remover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/rx/tests/kit_runtime_fixture.h"

namespace {

// Keeps every polyline it is given and counts the shells.
class Kept : public QvGiEmptyGeometry {
 public:
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*, const QvGeVector3d*,
                  std::int32_t) override {
    polylines.emplace_back(points, points + count);
  }
  void onShell(std::int32_t, const QvGePoint3d*, std::int32_t, const std::int32_t*, const QvGiEdgeAttributes*,
               const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {
    ++shells;
  }
  std::vector<std::vector<QvGePoint3d>> polylines;
  int shells = 0;
};

using Points = std::vector<QvGePoint3d>;

// The square 0..10 x 0..10 at depth z as two triangles of the remover's collection.
void collectSquare(QvGiHLRemover& remover, double z) {
  const QvGePoint3d corners[4] = {{0, 0, z}, {10, 0, z}, {10, 10, z}, {0, 10, z}};
  remover.setVertexData(4, corners, nullptr);
  const std::int32_t lower[3] = {0, 1, 2}, upper[3] = {0, 2, 3};
  remover.triangleOut(lower, nullptr);
  remover.triangleOut(upper, nullptr);
}

std::string text(const Points& points) {
  std::string out;
  for (const QvGePoint3d& p : points)
    out += "(" + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + ")";
  return out;
}

void expectPoints(const Points& actual, const Points& expected) {
  ASSERT_EQ(actual.size(), expected.size()) << text(actual);
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_LT(actual[i].distance(expected[i]), 1e-9) << i << ": " << text(actual);
}

class HiddenLineRemoverTest : public KitRunTime {
 protected:
  QvRxObjectImpl<QvGiHLRemover> remover;
};

TEST_F(HiddenLineRemoverTest, SegmentsKeepThePiecesNoTriangleInFrontCovers) {
  // A square at depth 1 before segments along y = 2 or y = 5; the pieces kept, two points each.
  struct Case {
    const char* what;
    bool inverted;
    Points segment, visible;
  } const cases[] = {
      {"behind, crossing the square", false, {{-5, 5, 0}, {15, 5, 0}}, {{-5, 5, 0}, {0, 5, 0}, {10, 5, 0}, {15, 5, 0}}},
      {"in front", false, {{-5, 5, 2}, {15, 5, 2}}, {{-5, 5, 2}, {15, 5, 2}}},
      {"wholly behind", false, {{2, 5, 0}, {8, 5, 0}}, {}},
      // Rising from behind at x = 0 through the square at x = 5: hidden only up to the crossing,
      // across both triangles (their intervals meet at x = 2 and merge).
      {"rising through", false, {{-5, 2, 0}, {15, 2, 2}}, {{-5, 2, 0}, {0, 2, 0.5}, {5, 2, 1}, {15, 2, 2}}},
      {"touching a corner only", false, {{5, 15, 0}, {15, 5, 0}}, {{5, 15, 0}, {15, 5, 0}}},
      {"ending on the square's edge", false, {{-5, 5, 0}, {0, 5, 0}}, {{-5, 5, 0}, {0, 5, 0}}},
      // A segment along z is a point in projection, kept (as its start twice) when its nearer end
      // is in front; one wholly in front meets no triangle and is kept whole.
      {"a point reaching in front", false, {{5, 5, 0.5}, {5, 5, 3}}, {{5, 5, 0.5}, {5, 5, 0.5}}},
      {"a point in front", false, {{5, 5, 2}, {5, 5, 3}}, {{5, 5, 2}, {5, 5, 3}}},
      {"a point behind", false, {{5, 5, 0}, {5, 5, 0.5}}, {}},
      // With inverted depth a smaller z is nearer.
      {"inverted: smaller z in front", true, {{-5, 5, 0}, {15, 5, 0}}, {{-5, 5, 0}, {15, 5, 0}}},
      {"inverted: larger z behind", true, {{-5, 5, 2}, {15, 5, 2}}, {{-5, 5, 2}, {0, 5, 2}, {10, 5, 2}, {15, 5, 2}}},
      {"one point", false, {{5, 5, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remover.setInvertedDepth(c.inverted);
    collectSquare(remover, 1.0);
    remover.polylineOut(std::int32_t(c.segment.size()), c.segment.data());
    remover.removeHiddenLines();  // no sink: the results stay
    ASSERT_EQ(remover.results().size(), 1u);
    expectPoints(remover.results()[0].visible, c.visible);
    EXPECT_TRUE(remover.results()[0].points.empty());
    remover.clearCollected();
  }
}

TEST_F(HiddenLineRemoverTest, TrianglesLeavingAGapWithinTheToleranceHideOneInterval) {
  // Two triangles whose shadows on y = 1 end at x = 4 and start 1e-10 further on.
  const QvGePoint3d corners[6] = {{0, 0, 1}, {4, 0, 1}, {4, 4, 1}, {4 + 1e-10, 0, 1}, {8, 0, 1}, {4 + 1e-10, 4, 1}};
  remover.setVertexData(6, corners, nullptr);
  const std::int32_t first[3] = {0, 1, 2}, second[3] = {3, 4, 5};
  remover.triangleOut(first, nullptr);
  remover.triangleOut(second, nullptr);
  const QvGePoint3d segment[2] = {{-2, 1, 0}, {10, 1, 0}};
  remover.polylineOut(2, segment);
  remover.removeHiddenLines();
  // The first hides x 1..4, the second 4..7: one gap-free shadow.
  expectPoints(remover.results().at(0).visible, {{-2, 1, 0}, {1, 1, 0}, {7, 1, 0}, {10, 1, 0}});
}

TEST_F(HiddenLineRemoverTest, AWalkOverTheResultsGivesEachPolylineWithItsBoxAndStartsAgain) {
  collectSquare(remover, 1);
  const QvGePoint3d first[3] = {{-2, 5, 0}, {12, 5, 0}, {12, 7, 3}};
  const QvGePoint3d second[2] = {{-2, 20, 2}, {3, 20, 2}};
  remover.polylineOut(3, first);
  remover.polylineOut(2, second);
  remover.removeHiddenLines();
  std::size_t count = 0;
  QvSmartPtr<QvGiHlrResults> walk = remover.results(&count);
  ASSERT_FALSE(walk.isNull());
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(walk->referenceCount(), 1);
  for (int pass = 0; pass < 2; ++pass) {
    const QvGiHLRemover::Polyline* one = walk->next();
    ASSERT_NE(one, nullptr);
    EXPECT_LT(one->low.distance({-2, 5, 0}), 1e-12);
    EXPECT_LT(one->high.distance({12, 7, 3}), 1e-12);
    expectPoints(one->visible, {{-2, 5, 0}, {0, 5, 0}, {10, 5, 0}, {12, 5, 0}, {12, 5, 0}, {12, 7, 3}});
    const QvGiHLRemover::Polyline* two = walk->next();
    ASSERT_NE(two, nullptr);
    EXPECT_LT(two->high.distance({3, 20, 2}), 1e-12);
    EXPECT_EQ(walk->next(), nullptr) << "at the end";
    EXPECT_EQ(walk->next(), nullptr);
    walk->rewind();
  }
}

TEST_F(HiddenLineRemoverTest, AnEnabledStageHandsOnPiecesOfLinesOnlyAndADisabledOneEverything) {
  Kept kept;
  QvGiConveyorEntryPoint source;
  remover.input().attachSource(source);
  remover.output().setSink(&kept);
  const QvGePoint3d square[4] = {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}};
  const std::int32_t faces[5] = {4, 0, 1, 2, 3};
  const QvGePoint3d line[3] = {{-5, 5, 0}, {5, 5, 0}, {5, 15, 0}};
  // Disabled: the source delivers straight into the sink.
  source.sink()->onShell(4, square, 5, faces, nullptr, nullptr, nullptr);
  source.sink()->onPolyline(3, line, nullptr, nullptr, -1);
  EXPECT_EQ(kept.shells, 1);
  ASSERT_EQ(kept.polylines.size(), 1u);
  kept.polylines.clear();

  remover.enable(true);
  EXPECT_EQ(source.sink(), static_cast<QvGiConveyorGeometry*>(&remover));
  // The faces arrive as triangles: the simplifier fills them in the hidden-line mode.
  collectSquare(remover, 1.0);
  source.sink()->onPolyline(3, line, nullptr, nullptr, -1);
  EXPECT_TRUE(kept.polylines.empty());
  remover.removeHiddenLines();
  EXPECT_EQ(kept.shells, 1);
  // Each visible piece a two-point polyline: (-5,5)-(0,5), then (5,10)-(5,15).
  ASSERT_EQ(kept.polylines.size(), 2u);
  expectPoints(kept.polylines[0], {{-5, 5, 0}, {0, 5, 0}});
  expectPoints(kept.polylines[1], {{5, 10, 0}, {5, 15, 0}});
  // Handed on: the collection is cleared, and the next removal starts empty.
  EXPECT_TRUE(remover.results().empty());
  remover.removeHiddenLines();
  EXPECT_EQ(kept.polylines.size(), 2u);

  remover.enable(false);
  EXPECT_EQ(source.sink(), static_cast<QvGiConveyorGeometry*>(&kept));
}

TEST_F(HiddenLineRemoverTest, LinesWithoutTrianglesComeOutWholeSegmentBySegment) {
  Kept kept;
  remover.output().setSink(&kept);
  const QvGePoint3d line[3] = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
  remover.polylineOut(3, line);
  remover.removeHiddenLines();
  ASSERT_EQ(kept.polylines.size(), 2u);
  expectPoints(kept.polylines[0], {line[0], line[1]});
  expectPoints(kept.polylines[1], {line[1], line[2]});
}

}  // namespace
