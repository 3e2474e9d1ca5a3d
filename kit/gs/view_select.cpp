// Selection in a view: the roots are drawn afresh into a selection process put at the end of
// the view's conveyor in place of the device, which tells the receiver what the shape selects.
#include "kit/gi/simplifier/select_proc.h"
#include "kit/gs/base_view.h"
#include "kit/gs/gs_cache.h"

void QvGsBaseVectorizeView::select(const QvGePoint2d* points, std::int32_t count,
                                   QvGiSelectionReceiver* receiver, std::int32_t mode) {
  if (isPerspective()) return;
  QvGiSelectProc stage;
  stage.setSelection(points, count, mode, receiver);
  stage.setDrawContext(this);
  QvGiDeviationTable deviations;
  for (std::uint32_t kind = 0; kind < 5; ++kind) deviations.append(computeDeviation(kind, QvGePoint3d()));
  stage.setDeviationTable(deviations);
  // What the view draws reaches the stage in device coordinates, as the points are given.
  QvGiConveyorOutput& output = outputConnector();
  QvGiConveyorGeometry* const sink = output.sink();
  struct Restore {
    QvGsBaseVectorizeView& view;
    QvGiSelectProc& stage;
    QvGiConveyorOutput& output;
    QvGiConveyorGeometry* sink;
    QvGiSelectProc* previous;
    ~Restore() {
      stage.input().detachSource(output);
      output.setSink(sink);
      view.selecting_ = previous;
    }
  } restore{*this, stage, output, sink, selecting_};
  beginViewVectorization();
  stage.input().attachSource(output);
  selecting_ = &stage;
  for (const Root& root : roots_) {
    if (isDrawAborted()) break;
    QvSmartPtr<QvGiDrawable> holder;
    const QvGiDrawable* drawable =
        root.drawable != nullptr ? root.drawable : context()->openDrawable(root.id, holder);
    if (drawable != nullptr) drawDrawable(drawable);
  }
  stage.checkpoint(QvGiSelectProc::kSelectionDone);
  endViewVectorization();
}

bool QvGsBaseVectorizeView::drawWorldThenViewport(const QvGiDrawable& drawable) {
  if (cacheModel_ == nullptr) {
    const bool complete = QvGiBaseVectorizer::drawWorldThenViewport(drawable);
    if (selecting_ != nullptr) selecting_->checkpoint(QvGiSelectProc::kDrawableDone);
    return complete;
  }
  QvGsBaseModel* const model = cacheModel_;
  struct Restore {
    QvGsBaseVectorizeView& view;
    QvGsBaseModel* model;
    const QvGiDrawable& drawable;
    const QvGsHighlightBranch* branch;
    std::uint32_t highlighted;
    ~Restore() {
      model->setSelectionTarget(drawable, view, branch);
      view.setFlags((view.flags() & ~kHighlightedDrawing) | highlighted);
    }
  } restore{*this, model, drawable, model->selectionTarget(drawable, *this), flags() & kHighlightedDrawing};
  const bool complete = QvGiBaseVectorizer::drawWorldThenViewport(drawable);
  if (selecting_ != nullptr) selecting_->checkpoint(QvGiSelectProc::kDrawableDone);
  return complete;
}

void QvGsBaseVectorizeView::onSelectionMarkerChanging() {
  if (selecting_ != nullptr) selecting_->checkpoint(QvGiSelectProc::kMarkerDone);
}
