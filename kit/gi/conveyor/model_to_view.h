// The model-to-view processor: what a drawable draws enters its model input in model
// coordinates (or its eye input in eye coordinates) and leaves its output in output
// coordinates. It keeps the stack of accumulated model transforms, the world-to-eye and
// eye-to-output matrices, and sets its two transform stages from them, so that an identity
// chain costs nothing per primitive. It owns the model and eye deviation objects. Inverses are
// computed when first asked after a change (a singular matrix reports 147 through the geometry
// error hook). The processor is a kit class of its own (not a stage: it has two inputs); a
// boundary can be pushed only once the clipper's stages are registered (code 254).
#pragma once

#include <memory>
#include <vector>

#include "kit/gi/clip_boundary.h"
#include "kit/gi/conveyor/deviation.h"
#include "kit/gi/conveyor/transform_stage.h"

class QvGiConveyorContext;

class QvGiModelToViewProc : public QvRxObject,
                            private QvGiConveyorOutput,
                            private QvGiDeviation,
                            private QvGiEyeDeviationImpl::EyeToWorld {
  QV_RX_DECLARE_MEMBERS(QvGiModelToViewProc)
  QvGiModelToViewProc();
  ~QvGiModelToViewProc() override;
  QvGiModelToViewProc(const QvGiModelToViewProc&) = delete;
  QvGiModelToViewProc& operator=(const QvGiModelToViewProc&) = delete;

  // Counting is the creating class's (a member processor counts nothing).
  void addReference() override {}
  void releaseReference() override {}

  QvGiConveyorInput& modelInput() { return modelStage_.input(); }
  QvGiConveyorInput& eyeInput() { return eyeStage_.input(); }
  QvGiConveyorOutput& output() { return *this; }

  void setEyeToOutput(const QvGeTransform3d& matrix);
  const QvGeTransform3d& eyeToOutput() const { return eyeToOutput_; }
  // The eye frame: its axes as columns and its origin as translation make the eye-to-world
  // matrix.
  void setEyeFrame(const QvGePoint3d& origin, const QvGeVector3d& xAxis, const QvGeVector3d& yAxis,
                   const QvGeVector3d& zAxis);
  void setWorldToEye(const QvGeTransform3d& matrix);
  const QvGeTransform3d& worldToEye() const { return worldToEye_; }
  const QvGeTransform3d& eyeToWorld() const override;
  const QvGeTransform3d& modelToEye() const { return modelToEye_; }
  const QvGeTransform3d& eyeToModel() const;

  // Pushes the newest matrix times the given one.
  void pushModelTransform(const QvGeTransform3d& matrix);
  // Undoes the newest push; code 4 when nothing is pushed (nothing changes).
  void popModelTransform();
  QvGeTransform3d modelToWorld() const;
  const QvGeTransform3d& worldToModel() const;

  // A pushed boundary clips everything drawn until it is popped, inside every boundary pushed
  // before it: its points lie in the clip space its first matrix maps the current model space
  // into (after the inverse of its second), with the back distance as the lower plane and the
  // front distance as the upper one. A one-point boundary raises code 5 and pushes nothing;
  // popping with none pushed raises code 4.
  void pushClipBoundary(const QvGiClipBoundary& boundary);
  void popClipBoundary();
  std::size_t clipDepth() const { return clipStages_.size(); }
  // The vectorizer whose drawing context the clip stages draw cut text and shapes through.
  void setDrawContext(QvGiConveyorContext* context);

  // Eye, model and clip deviations all take the table (shared); eye and model drop their
  // attached deviation.
  void setDeviationTable(const QvGiDeviationTable& table);
  // Eye, model and clip deviations all ask this deviation from now on.
  void attachDeviation(const QvGiDeviation* deviation);
  const QvGiDeviation* attachedDeviation() const { return clipDeviation_; }
  const QvGiDeviation& modelDeviation() const { return modelDeviation_; }
  const QvGiDeviation& eyeDeviation() const { return eyeDeviation_; }

 private:
  // The output end.
  void setSink(QvGiConveyorGeometry* geometry) override;
  QvGiConveyorGeometry* sink() const override { return sink_; }
  // The processor's own deviation answers 0 everywhere.
  double deviation(std::uint32_t, const QvGePoint3d&) const override { return 0.0; }
  // Sets model-to-eye and both transform stages from the matrices and the stacks.
  void recompute();
  // Both transform stages deliver into the input, or into the sink when there is none.
  void feedTransformsInto(QvGiConveyorInput* input);

  struct ClipStage;

  std::vector<QvGeTransform3d> modelStack_;
  const QvGeTransform3d* newestModel_ = nullptr;  // read by the model deviation
  QvGiModelDeviationImpl modelDeviation_{&newestModel_};
  QvGiEyeDeviationImpl eyeDeviation_{this};
  const QvGiDeviation* clipDeviation_ = this;
  QvGiDeviationTable clipTable_;
  QvGiXform modelStage_, eyeStage_;
  QvGeTransform3d eyeToOutput_, worldToEye_, modelToEye_;
  mutable QvGeTransform3d eyeToWorld_, eyeToModel_, worldToModel_;
  mutable bool eyeToWorldValid_ = true, eyeToModelValid_ = true, worldToModelValid_ = true;
  bool worldToEyeIsIdentity_ = true;
  QvGiConveyorGeometry* sink_ = nullptr;
  std::vector<std::unique_ptr<ClipStage>> clipStages_;  // the innermost last
  QvGiConveyorContext* drawContext_ = nullptr;
};
