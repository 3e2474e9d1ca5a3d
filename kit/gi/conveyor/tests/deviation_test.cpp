/*
 * Checks the deviations for model and eye space: 0 with nothing set, the table's entry once there
 * is a table, and the attached deviation's answer after an attach. Probe and EyeToWorld give
 * answers whose arithmetic shows which point and scale were used. Setting a table and attaching a
 * deviation replace each other, so the order of those calls matters.
 */
#include "kit/gi/conveyor/deviation.h"

#include <gtest/gtest.h>

#include "kit/rx/tests/kit_test_support.h"

namespace {

// Answers its kind plus the point's x, so that tests see the point it was given.
class Probe : public QvGiDeviation {
 public:
  double deviation(std::uint32_t kind, const QvGePoint3d& point) const override {
    return kind + point.x;
  }
};

class EyeToWorld : public QvGiEyeDeviationImpl::EyeToWorld {
 public:
  const QvGeTransform3d& eyeToWorld() const override { return matrix; }
  QvGeTransform3d matrix = QvGeTransform3d::translation({10, 0, 0});
};

TEST(GiDeviationTest, TablesScalesAndAttachedDeviations) {
  const QvGeTransform3d* none = nullptr;
  const QvGeTransform3d scaling = QvGeTransform3d::scaling(3, 2, 2);
  QvGiModelDeviationImpl model(&none);
  EyeToWorld owner;
  QvGiEyeDeviationImpl eye(&owner);
  for (std::uint32_t kind = 0; kind < 5; ++kind) {
    EXPECT_EQ(model.deviation(kind, {}), 0.0);
    EXPECT_EQ(eye.deviation(kind, {}), 0.0);
  }
  QvGiDeviationTable table;
  table.resize(5, 0.01);
  model.setTable(table);
  EXPECT_EQ(model.deviation(2, {}), 0.01);
  const QvGeTransform3d* pushed = &scaling;
  QvGiModelDeviationImpl scaled(&pushed);
  scaled.setTable(table);
  // The table's 0.01 is multiplied by 3, the largest of the scale factors 3, 2 and 2.
  EXPECT_DOUBLE_EQ(scaled.deviation(2, {}), 0.03);

  const Probe probe;
  model.attach(&probe);  // no model transform: the point passes unchanged
  EXPECT_EQ(model.deviation(1, {5, 0, 0}), 6.0);
  scaled.attach(&probe);  // (1 + 3 * 5) * 3
  EXPECT_DOUBLE_EQ(scaled.deviation(1, {5, 0, 0}), 48.0);
  eye.attach(&probe);  // through the eye-to-world matrix, unscaled
  // The matrix moves x from 5 to 15, and the probe adds the kind, 1.
  EXPECT_EQ(eye.deviation(1, {5, 0, 0}), 16.0);
  model.setTable(table);  // drops the attached deviation
  EXPECT_EQ(model.deviation(1, {5, 0, 0}), 0.01);
}

TEST(GiDeviationTest, AKindOutsideTheTableIsRefusedInBothPaths) {
  const Probe probe;
  QvGiModelDeviationImpl model;
  QvGiEyeDeviationImpl eye;
  // Kinds 0 to 4 are valid, so 5 is the first one refused, even with no table set.
  EXPECT_EQ(qvCodeThrownBy([&] { model.deviation(5, {}); }), 28u);
  model.attach(&probe);
  eye.attach(&probe);
  EXPECT_EQ(qvCodeThrownBy([&] { model.deviation(5, {}); }), 28u);
  EXPECT_EQ(qvCodeThrownBy([&] { eye.deviation(7, {}); }), 28u);
}

}  // namespace
