#include "kit/gi/conveyor/model_to_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "conveyor_classes_fixture.h"
#include "conveyor_recorder.h"
#include "kit/ge/tests/ge_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using GiModelToViewTest = QvGiConveyorClassesTest;

QvGePoint3d mapped(const QvGeTransform3d& m, QvGePoint3d p) { return p.applyTransform(m); }

struct Processor {
  Processor() {
    proc.modelInput().attachSource(model);
    proc.eyeInput().attachSource(eye);
    proc.output().setSink(&sink);
  }
  QvGePoint3d sendModel(const QvGePoint3d& p) {
    sink.received.clear();
    model.sink()->onPolyline(1, &p, nullptr, nullptr, -1);
    return sink.received.at(0).points.at(0);
  }
  QvGiModelToViewProc proc;
  QvGiConveyorEntryPoint model, eye;
  QvGiRecorder sink;
};

TEST_F(GiModelToViewTest, NestedModelTransformsReachTheOutput) {
  Processor p;
  EXPECT_EQ(p.model.sink(), static_cast<QvGiConveyorGeometry*>(&p.sink));  // nothing to do
  p.proc.pushModelTransform(QvGeTransform3d::uniformScaling(2));
  p.proc.pushModelTransform(QvGeTransform3d::uniformScaling(2));
  expectPoint(mapped(p.proc.modelToWorld(), {1, 0, 0}), {4, 0, 0}, 0);
  p.proc.pushModelTransform(QvGeTransform3d::translation({1, 0, 0}));
  expectPoint(p.sendModel({1, 1, 1}), {8, 4, 4}, 1e-12);
  p.proc.setEyeToOutput(QvGeTransform3d::translation({0, 0, 10}));
  expectPoint(p.sendModel({1, 1, 1}), {8, 4, 14}, 1e-12);
  p.proc.popModelTransform();
  p.proc.popModelTransform();
  expectPoint(p.sendModel({1, 1, 1}), {2, 2, 12}, 1e-12);
  expectPoint(mapped(p.proc.worldToModel(), {2, 0, 0}), {1, 0, 0}, 1e-15);

  // Eye-space primitives take only the eye-to-output matrix.
  const QvGePoint3d at(1, 1, 1);
  p.sink.received.clear();
  p.eye.sink()->onPolyline(1, &at, nullptr, nullptr, -1);
  expectPoint(p.sink.received.at(0).points.at(0), {1, 1, 11}, 0);

  p.proc.popModelTransform();
  EXPECT_EQ(qvCodeThrownBy([&] { p.proc.popModelTransform(); }), 4u);  // the stack is empty
  EXPECT_EQ(qvCodeThrownBy([&] { p.proc.popClipBoundary(); }), 4u);
  expectPoint(p.sendModel({1, 1, 1}), {1, 1, 11}, 0);
}

TEST_F(GiModelToViewTest, EyeMatricesAndDeviations) {
  Processor p;
  const QvGeTransform3d turn = QvGeTransform3d::rotation(0.7, {0, 0, 1});
  p.proc.setWorldToEye(turn);
  EXPECT_TRUE(p.proc.eyeToModel().equalsWithin(turn.inverted()));
  EXPECT_TRUE(p.proc.eyeToWorld().equalsWithin(turn.inverted()));
  expectPoint(p.sendModel({1, 0, 0}), {std::cos(0.7), std::sin(0.7), 0}, 1e-12);

  QvGiDeviationTable table;
  table.resize(5, 0.01);
  p.proc.setDeviationTable(table);
  p.proc.pushModelTransform(QvGeTransform3d::scaling(3, 2, 2));
  EXPECT_DOUBLE_EQ(p.proc.modelDeviation().deviation(0, {}), 0.03);
  EXPECT_EQ(p.proc.eyeDeviation().deviation(0, {}), 0.01);
  EXPECT_EQ(qvCodeThrownBy([&] { p.proc.modelDeviation().deviation(5, {}); }), 28u);
}

QvGiClipBoundary box(QvGePoint2d lo, QvGePoint2d hi, QvGeTransform3d toClip = {}) {
  QvGiClipBoundary b;
  b.points = {lo, hi};
  b.clipSpaceTransform = toClip;
  return b;
}

// The polylines a segment sent into the model input arrives as.
std::vector<std::vector<QvGePoint3d>> drawSegment(Processor& p, QvGePoint3d from, QvGePoint3d to) {
  p.sink.received.clear();
  const QvGePoint3d ends[2] = {from, to};
  p.model.sink()->onPolyline(2, ends, nullptr, nullptr, -1);
  std::vector<std::vector<QvGePoint3d>> pieces;
  for (const auto& r : p.sink.received) pieces.push_back(r.points);
  return pieces;
}

void expectSegment(const std::vector<std::vector<QvGePoint3d>>& pieces, QvGePoint3d from,
                   QvGePoint3d to) {
  ASSERT_EQ(pieces.size(), 1u);
  ASSERT_EQ(pieces[0].size(), 2u);
  expectPoint(pieces[0][0], from, 1e-12);
  expectPoint(pieces[0][1], to, 1e-12);
}

TEST_F(GiModelToViewTest, NestedClipBoundariesInNestedBlocks) {
  Processor p;
  // Clip space starts at model x 5: the boundary (0,0)-(10,10) there covers x 5 to 15.
  p.proc.pushClipBoundary(box({0, 0}, {10, 10}, QvGeTransform3d::translation({-5, 0, 0})));
  expectSegment(drawSegment(p, {-5, 5, 0}, {25, 5, 0}), {5, 5, 0}, {15, 5, 0});
  // A block scaled by 2 inside it: its geometry is clipped where it lands in the world.
  p.proc.pushModelTransform(QvGeTransform3d::uniformScaling(2));
  expectSegment(drawSegment(p, {0, 2, 0}, {20, 2, 0}), {5, 4, 0}, {15, 4, 0});
  // Its own boundary, in its own coordinates: x 4 to 6 there, 8 to 12 in the world.
  p.proc.pushClipBoundary(box({4, 0}, {6, 10}));
  EXPECT_EQ(p.proc.clipDepth(), 2u);
  expectSegment(drawSegment(p, {0, 2, 0}, {20, 2, 0}), {8, 4, 0}, {12, 4, 0});
  // A view change while both are pushed reaches the output through the outermost stage.
  p.proc.setEyeToOutput(QvGeTransform3d::translation({0, 0, 1}));
  expectSegment(drawSegment(p, {0, 2, 0}, {20, 2, 0}), {8, 4, 1}, {12, 4, 1});
  p.proc.popClipBoundary();
  expectSegment(drawSegment(p, {0, 2, 0}, {20, 2, 0}), {5, 4, 1}, {15, 4, 1});
  p.proc.popModelTransform();
  p.proc.popClipBoundary();
  expectSegment(drawSegment(p, {-5, 5, 0}, {25, 5, 0}), {-5, 5, 1}, {25, 5, 1});
  EXPECT_EQ(qvCodeThrownBy([&] { p.proc.popClipBoundary(); }), 4u);
}

// Behind an output that turns y down and z back (a view onto its device), a circle in a block that a
// boundary cuts is sampled from where it starts in the world: the part kept is one piece, not
// two joined where the turned circle would start. A boundary that keeps it whole hands it on
// starting there too.
TEST_F(GiModelToViewTest, ClippedCirclesStartWhereTheyStartInTheWorld) {
  QvGeTransform3d yDown = QvGeTransform3d::scaling(1, -1, -1);
  yDown(1, 3) = 100.0;
  const QvGePoint3d worldStart = mapped(yDown, {20, 0, 0});  // the block doubles the circle
  struct Case {
    QvGePoint2d low, high;
    bool cut;
  } const cases[] = {
      {{-30, -40}, {10, 40}, true},   // keeps x <= 5 of the block: 60 to 300 degrees
      {{-30, -40}, {30, 40}, false},  // keeps it whole
  };
  // The boundary's own frame is twice the block's.
  const QvGeTransform3d toClip = QvGeTransform3d::uniformScaling(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut ? "cut" : "whole");
    Processor p;
    p.proc.setEyeToOutput(yDown);
    p.proc.pushModelTransform(QvGeTransform3d::uniformScaling(2));
    p.proc.pushClipBoundary(box(c.low, c.high, toClip));
    p.model.sink()->onCircle(QvGePoint3d(), 10, {0, 0, 1}, nullptr);
    ASSERT_EQ(p.sink.received.size(), 1u);
    const QvGiRecordedPrimitive& drawn = p.sink.received[0];
    if (c.cut) {
      ASSERT_EQ(drawn.kind, "polyline");
      // Both ends on the boundary's edge, the far side of the circle in between.
      expectPoint(drawn.points.front(), mapped(yDown, {10, 10 * std::sqrt(3.0), 0}), 0.5);
      expectPoint(drawn.points.back(), mapped(yDown, {10, -10 * std::sqrt(3.0), 0}), 0.5);
    } else {
      ASSERT_EQ(drawn.kind, "arc");
      EXPECT_NEAR(std::fabs(drawn.sweep), 2 * M_PI, 1e-12);
      expectPoint(drawn.points.at(1), worldStart, 1e-9);  // it ends where it starts
    }
    p.proc.popClipBoundary();
    p.proc.popModelTransform();
  }
}

TEST_F(GiModelToViewTest, ClipPlanesEyeInputAndBadBoundaries) {
  Processor p;
  QvGiClipBoundary planes;
  planes.backClip = planes.frontClip = true;
  planes.backDistance = 0;
  planes.frontDistance = 10;
  p.proc.pushClipBoundary(planes);
  expectSegment(drawSegment(p, {0, 0, -5}, {0, 0, 15}), {0, 0, 0}, {0, 0, 10});
  p.sink.received.clear();
  const QvGePoint3d high(0, 0, 20);
  p.eye.sink()->onPolyline(1, &high, nullptr, nullptr, -1);
  EXPECT_TRUE(p.sink.received.empty());  // the eye input is clipped too
  p.proc.popClipBoundary();

  QvGiClipBoundary one;
  one.points = {{1, 1}};
  EXPECT_EQ(qvCodeThrownBy([&] { p.proc.pushClipBoundary(one); }), 5u);
  EXPECT_EQ(p.proc.clipDepth(), 0u);
  expectSegment(drawSegment(p, {0, 0, -5}, {0, 0, 15}), {0, 0, -5}, {0, 0, 15});

  // A new sink set while a boundary is pushed takes the clipped output.
  p.proc.pushClipBoundary(box({0, 0}, {10, 10}));
  QvGiRecorder other;
  p.proc.output().setSink(&other);
  const QvGePoint3d ends[2] = {{-5, 5, 0}, {15, 5, 0}};
  p.model.sink()->onPolyline(2, ends, nullptr, nullptr, -1);
  ASSERT_EQ(other.received.size(), 1u);
  expectPoint(other.received[0].points[0], {0, 5, 0}, 1e-12);
}

}  // namespace
