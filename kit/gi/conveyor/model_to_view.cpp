#include "kit/gi/conveyor/model_to_view.h"

#include "kit/rx/raise.h"

namespace {

bool exactlyIdentity(const QvGeTransform3d& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m.entry[r][c] != (r == c ? 1.0 : 0.0)) return false;
  return true;
}

}  // namespace

QvGiModelToViewProc::QvGiModelToViewProc() { clipTable_.resize(5, 0.0); }

void QvGiModelToViewProc::setSink(QvGiConveyorGeometry* geometry) {
  sink_ = geometry;
  modelStage_.output().setSink(geometry);
  eyeStage_.output().setSink(geometry);
}

void QvGiModelToViewProc::setEyeToOutput(const QvGeTransform3d& matrix) {
  eyeToOutput_ = matrix;
  recompute();
}

void QvGiModelToViewProc::setEyeFrame(const QvGePoint3d& origin, const QvGeVector3d& xAxis,
                                      const QvGeVector3d& yAxis, const QvGeVector3d& zAxis) {
  const bool wasIdentity = worldToEyeIsIdentity_;
  eyeToWorld_.setFromFrame(origin, xAxis, yAxis, zAxis);
  eyeToWorldValid_ = true;
  worldToEye_ = eyeToWorld_.inverted();
  worldToEyeIsIdentity_ = exactlyIdentity(worldToEye_);
  if (wasIdentity && worldToEyeIsIdentity_) return;
  eyeToModelValid_ = false;
  if (modelStack_.empty()) eyeToModel_ = eyeToWorld_, eyeToModelValid_ = true;
  recompute();
}

void QvGiModelToViewProc::setWorldToEye(const QvGeTransform3d& matrix) {
  const bool wasIdentity = worldToEyeIsIdentity_;
  worldToEye_ = matrix;
  worldToEyeIsIdentity_ = exactlyIdentity(matrix);
  if (wasIdentity && worldToEyeIsIdentity_) return;
  eyeToModelValid_ = false;
  eyeToWorld_ = QvGeTransform3d();
  eyeToWorldValid_ = worldToEyeIsIdentity_;
  recompute();
}

const QvGeTransform3d& QvGiModelToViewProc::eyeToWorld() const {
  if (!eyeToWorldValid_) {
    eyeToWorld_ = worldToEye_.inverted();
    eyeToWorldValid_ = true;
  }
  return eyeToWorld_;
}

const QvGeTransform3d& QvGiModelToViewProc::eyeToModel() const {
  if (!eyeToModelValid_) {
    eyeToModel_ = modelToEye_.inverted();
    eyeToModelValid_ = true;
  }
  return eyeToModel_;
}

void QvGiModelToViewProc::pushModelTransform(const QvGeTransform3d& matrix) {
  modelStack_.push_back(modelStack_.empty() ? matrix : modelStack_.back() * matrix);
  newestModel_ = &modelStack_.back();
  worldToModelValid_ = eyeToModelValid_ = false;
  recompute();
}

void QvGiModelToViewProc::popModelTransform() {
  if (modelStack_.empty()) qvRaise(eQvNotApplicable);
  modelStack_.pop_back();
  newestModel_ = modelStack_.empty() ? nullptr : &modelStack_.back();
  worldToModelValid_ = eyeToModelValid_ = false;
  recompute();
}

QvGeTransform3d QvGiModelToViewProc::modelToWorld() const {
  return modelStack_.empty() ? QvGeTransform3d() : modelStack_.back();
}

const QvGeTransform3d& QvGiModelToViewProc::worldToModel() const {
  if (!worldToModelValid_) {
    worldToModel_ = modelStack_.empty() ? QvGeTransform3d() : modelStack_.back().inverted();
    worldToModelValid_ = true;
  }
  return worldToModel_;
}

void QvGiModelToViewProc::pushClipBoundary(const QvGiClipBoundary&) {
  QV_NOT_BUILT("clip stages of the model-to-view processor (the ortho clipper)");
}

void QvGiModelToViewProc::popClipBoundary() { qvRaise(eQvNotApplicable); }

void QvGiModelToViewProc::recompute() {
  const bool stacked = !modelStack_.empty();
  if (!worldToEyeIsIdentity_)
    modelToEye_ = stacked ? worldToEye_ * modelStack_.back() : worldToEye_;
  else
    modelToEye_ = stacked ? modelStack_.back() : QvGeTransform3d();
  modelStage_.setMatrix(eyeToOutput_ * modelToEye_);
  eyeStage_.setMatrix(eyeToOutput_);
}

void QvGiModelToViewProc::setDeviationTable(const QvGiDeviationTable& table) {
  eyeDeviation_.setTable(table);
  modelDeviation_.setTable(table);
  clipTable_ = table;
  clipDeviation_ = this;
}

void QvGiModelToViewProc::attachDeviation(const QvGiDeviation* deviation) {
  eyeDeviation_.attach(deviation);
  modelDeviation_.attach(deviation);
  clipDeviation_ = deviation;
}
