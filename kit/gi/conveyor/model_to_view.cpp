/*
 * Takes geometry in model or eye coordinates through one transform stage each and delivers it in
 * output coordinates. With no boundary pushed, both stages feed the sink directly. With
 * boundaries, both feed the innermost clipper, whose exit transform feeds the next clipper
 * outward, until the outermost exit reaches the sink. Setters and stack changes store their
 * matrix, mark the cached inverses stale and call recompute(), which sets the stage matrices from
 * the stored state; inverses are then made when first asked for.
 */
#include "kit/gi/conveyor/model_to_view.h"

#include "kit/gi/conveyor/ortho_clipper.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvGiModelToViewProc, QvRxObject, qvGiNewStage<QvGiModelToViewProc>)

// One pushed boundary: its clipper works in clip space, and its exit transform carries what
// is kept into the next stage's clip space (the outermost one's into output coordinates).
// Asked as a deviation, it answers the processor's attached deviation at the world point,
// scaled into clip space.
struct QvGiModelToViewProc::ClipStage : QvGiDeviation {
  double deviation(std::uint32_t kind, const QvGePoint3d& point) const override {
    // The point is copied because applyTransform changes it in place. With a clip-to-world scale
    // of 4, a world deviation of 0.2 becomes 0.05 clip units.
    QvGePoint3d world = point;
    return attached->deviation(kind, world.applyTransform(clipToWorld)) /
           clipToWorld.largestAxisScale();
  }

  QvGiOrthoClipper clipper;
  QvGeTransform3d worldToClip;
  QvGiXform exit;
  QvGeTransform3d clipToWorld;
  // Not owned; set only when a deviation is attached at the time of the push, and otherwise the
  // clipper works from a table and this stays null.
  const QvGiDeviation* attached = nullptr;
  // Not owned. It stays valid because stages live on the heap, where growth of the vector does not
  // move them, and are removed innermost first.
  ClipStage* outer = nullptr;
};

namespace {

bool exactlyIdentity(const QvGeTransform3d& m) {
  // Compared without tolerance: an entry off by 1e-15 makes the matrix count as a real transform.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m.entry[r][c] != (r == c ? 1.0 : 0.0)) return false;
  return true;
}

}  // namespace

QvGiModelToViewProc::QvGiModelToViewProc() { clipTable_.resize(5, 0.0); }

QvGiModelToViewProc::~QvGiModelToViewProc() {
  while (!clipStages_.empty()) clipStages_.pop_back();  // the innermost first
}

void QvGiModelToViewProc::setSink(QvGiConveyorGeometry* geometry) {
  sink_ = geometry;
  // Only the outermost exit touches the sink while boundaries are pushed. The transform stages
  // keep feeding the innermost clipper and get the stored sink back when the last boundary is
  // popped.
  if (!clipStages_.empty()) return clipStages_.front()->exit.output().setSink(geometry);
  modelStage_.output().setSink(geometry);
  eyeStage_.output().setSink(geometry);
}

void QvGiModelToViewProc::feedTransformsInto(QvGiConveyorInput* input) {
  for (QvGiXform* stage : {&modelStage_, &eyeStage_}) {
    if (input != nullptr)
      input->attachSource(stage->output());
    else
      stage->output().setSink(sink_);
  }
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
  // Inverted at once rather than on demand, since recompute() needs world-to-eye.
  worldToEye_ = eyeToWorld_.inverted();
  worldToEyeIsIdentity_ = exactlyIdentity(worldToEye_);
  // From identity to identity no stage matrix changes, so the recomputation is skipped.
  if (wasIdentity && worldToEyeIsIdentity_) return;
  eyeToModelValid_ = false;
  // With no model transform, model space is world space, so the frame serves as eye-to-model
  // without an inversion.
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
  // An identity is its own inverse and valid at once; for another matrix eyeToWorld() inverts on
  // first use.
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
  // The new matrix acts on points first, the older ones after it. Pushing a move by 10 along x and
  // then a scale by 2 takes x = 1 to 2 and then to 12.
  modelStack_.push_back(modelStack_.empty() ? matrix : modelStack_.back() * matrix);
  // Taken again after each push, because growing the vector may move its matrices, and the model
  // deviation reads through this pointer.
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

void QvGiModelToViewProc::setDrawContext(QvGiConveyorContext* context) {
  drawContext_ = context;
  for (const auto& stage : clipStages_) stage->clipper.setDrawContext(context);
}

void QvGiModelToViewProc::pushClipBoundary(const QvGiClipBoundary& boundary) {
  auto stage = std::make_unique<ClipStage>();
  ClipStage& s = *stage;
  // Done before any rewiring, so a boundary that is refused here leaves the stages and the stack
  // as they were.
  s.clipper.setBoundary(std::int32_t(boundary.points.size()), boundary.points.data(),
                        boundary.backClip, boundary.backDistance, boundary.frontClip,
                        boundary.frontDistance);
  const QvGeTransform3d& b = boundary.clipSpaceTransform;
  const QvGeTransform3d& p = boundary.inverseBlockTransform;
  const QvGeTransform3d modelToClip = b * p.inverted();
  // Fixed through the model transform current at the push: later model pushes move what is drawn,
  // not the boundary.
  s.worldToClip = modelToClip * worldToModel();
  s.clipToWorld = modelToWorld() * p * b.inverted();
  s.outer = clipStages_.empty() ? nullptr : clipStages_.back().get();
  s.clipper.setDrawContext(drawContext_);
  s.exit.input().attachSource(s.clipper.output());

  if (s.outer != nullptr) {
    // Only the innermost clipper may take the transforms' output; left attached, geometry would
    // reach the outer clipper without passing the new one.
    s.outer->clipper.input().detachSource(modelStage_.output());
    s.outer->clipper.input().detachSource(eyeStage_.output());
  }
  modelStage_.setMatrix(modelToClip);
  feedTransformsInto(&s.clipper.input());
  if (s.outer != nullptr) {
    // From this clip space out to world coordinates and into the outer boundary's clip space.
    s.exit.setMatrix(s.outer->worldToClip * s.clipToWorld);
    s.outer->clipper.input().attachSource(s.exit.output());
  } else {
    s.exit.setMatrix(eyeToOutput_ * worldToEye_ * s.clipToWorld);
    s.exit.output().setSink(sink_);
  }

  if (clipDeviation_ != this) {
    s.attached = clipDeviation_;
    s.clipper.attachDeviation(&s);
  } else {
    // Table entries are in world units while the clipper measures in clip units, hence the
    // division by the scale.
    const double scale = s.clipToWorld.largestAxisScale();
    QvGiDeviationTable table = clipTable_;
    if (!table.isEmpty() && scale != 1.0) {
      double* entries = table.mutableData();  // a copy: the processor's table stays
      for (std::uint32_t i = 0; i < table.length(); ++i) entries[i] /= scale;
    }
    s.clipper.setDeviationTable(table);
  }
  clipStages_.push_back(std::move(stage));
  // Has to follow the push_back, because recompute() takes the innermost stage from the back of
  // the vector.
  recompute();
}

void QvGiModelToViewProc::popClipBoundary() {
  if (clipStages_.empty()) qvRaise(eQvNotApplicable);
  ClipStage& s = *clipStages_.back();
  // The links are undone before pop_back destroys the stage, so no source is left delivering into
  // a dead clipper.
  s.clipper.input().detachSource(modelStage_.output());
  s.clipper.input().detachSource(eyeStage_.output());
  if (s.outer != nullptr) {
    s.outer->clipper.input().detachSource(s.exit.output());
    feedTransformsInto(&s.outer->clipper.input());
  } else {
    feedTransformsInto(nullptr);
  }
  clipStages_.pop_back();
  recompute();
}

void QvGiModelToViewProc::recompute() {
  const bool stacked = !modelStack_.empty();
  if (!worldToEyeIsIdentity_)
    modelToEye_ = stacked ? worldToEye_ * modelStack_.back() : worldToEye_;
  else
    modelToEye_ = stacked ? modelStack_.back() : QvGeTransform3d();
  // Circles start where they start in world coordinates, whichever space a stage delivers
  // into (none is framed on a plain vectorizer's conveyor, whose output is the eye's).
  const bool framed = !exactlyIdentity(eyeToOutput_);
  const QvGeTransform3d worldToOutput = eyeToOutput_ * worldToEye_;
  const auto frame = [framed](QvGiXform& stage, const QvGeTransform3d& worldToStageOutput) {
    stage.setOutputFrame(framed ? &worldToStageOutput : nullptr);
  };
  if (clipStages_.empty()) {
    modelStage_.setMatrix(eyeToOutput_ * modelToEye_);
    eyeStage_.setMatrix(eyeToOutput_);
    frame(modelStage_, worldToOutput);
    return;
  }
  // The view may change while boundaries are pushed: the outermost stage leaves by it.
  ClipStage& outermost = *clipStages_.front();
  outermost.exit.setMatrix(worldToOutput * outermost.clipToWorld);
  for (const auto& stage : clipStages_)
    frame(stage->exit, stage->outer != nullptr ? stage->outer->worldToClip : worldToOutput);
  const QvGeTransform3d& worldToClip = clipStages_.back()->worldToClip;
  modelStage_.setMatrix(stacked ? worldToClip * modelStack_.back() : worldToClip);
  // Eye input bypasses the model stack: it goes back to world coordinates and from there into the
  // innermost clip space.
  eyeStage_.setMatrix(worldToClip * eyeToWorld());
  frame(modelStage_, worldToClip);
}

void QvGiModelToViewProc::setDeviationTable(const QvGiDeviationTable& table) {
  eyeDeviation_.setTable(table);
  modelDeviation_.setTable(table);
  clipTable_ = table;
  // Pointing at the processor itself marks that boundaries pushed from now on take the table
  // instead of an attached deviation.
  clipDeviation_ = this;
}

void QvGiModelToViewProc::attachDeviation(const QvGiDeviation* deviation) {
  eyeDeviation_.attach(deviation);
  modelDeviation_.attach(deviation);
  clipDeviation_ = deviation;
}
