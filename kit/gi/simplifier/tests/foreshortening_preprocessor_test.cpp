// The perspective preprocessor: what passes straight, what is broken down, and the switch.
#include "kit/gi/simplifier/foreshortening_preprocessor.h"

#include <gtest/gtest.h>

#include "kit/ge/nurb_curve.h"
#include "kit/gi/conveyor/tests/conveyor_recorder.h"

namespace {

struct PerspectiveChain {
  PerspectiveChain() {
    stage.input().attachSource(entry);
    stage.output().setSink(&sink);
  }
  // Asks the entry point for its sink at each call, so calls follow the stage as it is switched
  // out and in.
  QvGiConveyorGeometry& in() { return *entry.sink(); }
  QvGiConveyorEntryPoint entry;
  QvGiPerspectivePreprocessor stage;
  QvGiRecorder sink;
};

TEST(GiPerspectivePreprocessorTest, DisablingTakesTheStageOutOfTheChain) {
  PerspectiveChain chain;
  EXPECT_TRUE(chain.stage.isEnabled());
  EXPECT_EQ(chain.entry.sink(), static_cast<QvGiConveyorGeometry*>(&chain.stage));
  chain.stage.setEnabled(false);
  EXPECT_EQ(chain.entry.sink(), static_cast<QvGiConveyorGeometry*>(&chain.sink));
  // With the stage bypassed the circle must arrive whole, not as the polyline an enabled stage
  // makes of it.
  chain.in().onCircle({0, 0, 0}, 1, {0, 0, 1}, nullptr);
  ASSERT_EQ(chain.sink.received.size(), 1u);
  EXPECT_EQ(chain.sink.received[0].kind, "circle");
  chain.stage.setEnabled(true);
  EXPECT_EQ(chain.entry.sink(), static_cast<QvGiConveyorGeometry*>(&chain.stage));
}

TEST(GiPerspectivePreprocessorTest, CurvesAreBrokenDownAndStraightGeometryPasses) {
  PerspectiveChain chain;
  QvGiDeviationTable table;
  // All five entries are alike, so the tolerance is 0.01 whichever of them the stage reads.
  for (int i = 0; i < 5; ++i) table.append(0.01);
  chain.stage.setDeviationTable(table);

  chain.in().onCircle({0, 0, 0}, 2, {0, 0, 1}, nullptr);
  ASSERT_EQ(chain.sink.received.size(), 1u);
  const QvGiRecordedPrimitive& circle = chain.sink.received[0];
  EXPECT_EQ(circle.kind, "polyline");
  // Keeps the loops below from passing on a nearly empty polyline. The bound is loose: at radius 2
  // a chord within 0.01 spans about 0.2 radians, so a full turn takes some 32.
  ASSERT_GT(circle.points.size(), 10u);
  for (const QvGePoint3d& p : circle.points) EXPECT_NEAR(p.asVector().length(), 2.0, 1e-9);
  for (std::size_t i = 1; i < circle.points.size(); ++i) {
    // Each chord's middle strays from the circle by at most the deviation.
    const QvGePoint3d mid = circle.points[i - 1] + (circle.points[i] - circle.points[i - 1]) / 2;
    EXPECT_LE(2.0 - mid.asVector().length(), 0.01 + 1e-12);
  }

  // The reference circle points into this vector and must not be used from here on.
  chain.sink.received.clear();
  const QvGePoint3d line[2] = {{0, 0, 0}, {1, 1, 1}};
  const QvGeVector3d normal{0, 0, 1};
  struct MarkerSink : QvGiEmptyGeometry {
    void onPolyline(std::int32_t, const QvGePoint3d*, const QvGeVector3d* n, const QvGeVector3d*,
                    std::int32_t m) override {
      hadNormal = n != nullptr;
      marker = m;
    }
    // Both fields start at values the checks reject, so the test also fails if no polyline
    // arrives.
    bool hadNormal = true;
    std::int32_t marker = 0;
  } markers;
  chain.stage.output().setSink(&markers);
  chain.in().onPolyline(2, line, &normal, nullptr, 5);
  EXPECT_FALSE(markers.hadNormal);
  EXPECT_EQ(markers.marker, 5);

  // The recorder is still empty, as the last polyline went to the other sink, so the count below
  // is the sweep's alone.
  chain.stage.output().setSink(&chain.sink);
  const QvGeVector3d up{0, 0, 3};
  chain.in().onPolyline(2, line, nullptr, &up, -1);  // swept into faces
  ASSERT_EQ(chain.sink.received.size(), 1u);
  EXPECT_EQ(chain.sink.received[0].kind, "mesh");
  // The line's two ends and the same two moved by (0, 0, 3).
  EXPECT_EQ(chain.sink.received[0].points.size(), 4u);

  chain.sink.received.clear();
  chain.in().onXline({0, 0, 0}, {1, 0, 0});
  chain.in().onMetafile({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, nullptr, false, false);
  // The xline alone is counted: the metafile call, given a null metafile, must send nothing on.
  ASSERT_EQ(chain.sink.received.size(), 1u);
  EXPECT_EQ(chain.sink.received[0].kind, "xline");
}

}  // namespace
