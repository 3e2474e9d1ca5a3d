#include "kit/gi/conveyor/model_to_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "conveyor_recorder.h"
#include "kit/ge/tests/ge_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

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

TEST(GiModelToViewTest, NestedModelTransformsReachTheOutput) {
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

TEST(GiModelToViewTest, EyeMatricesAndDeviations) {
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

}  // namespace
