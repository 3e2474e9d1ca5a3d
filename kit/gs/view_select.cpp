// Selection in a view: the roots are drawn afresh into a selection process put at the end of
// the view's conveyor in place of the device, which tells the receiver what the shape selects.
// Of a root cached as a block only the entities its spatial index finds under the pick shape
// are drawn.
#include <algorithm>
#include <unordered_set>

#include "kit/gi/simplifier/select_proc.h"
#include "kit/gs/base_view.h"
#include "kit/gs/gs_cache.h"

// The entities of a cached block whose boxes meet the pick shape.
struct QvGsBaseVectorizeView::PickedChildren : QvSiVisitor {
  const QvGsBaseModel* model = nullptr;
  std::unordered_set<const QvGsNode*> found;
  void visitEntity(QvSiEntity* entity, bool) override { found.insert(static_cast<QvGsEntityNode*>(entity)); }
  // Whether an entity the block draws is drawn: one the index holds when it was found, any
  // other (not recorded yet, or not of this cache) always.
  bool takes(const QvGiDrawable& drawable) const {
    const QvGsNode* node = drawable.graphicsCache();
    if (node == nullptr || node->model() != model || node->isContainer() ||
        (node->nodeFlags() & QvGsNode::kInIndex) == 0)
      return true;
    return found.count(node) != 0;
  }
};

namespace {

// The world box the pick points (device coordinates) reach through the depth of box in a
// parallel view, a pixel wider on every side.
QvGeExtents3d pickBox(const QvGsBaseVectorizeView& view, const QvGeExtents3d& box, const QvGePoint2d* points,
                      std::int32_t count) {
  const QvGeTransform3d toEye = view.viewingMatrix();
  double z0 = 1e300, z1 = -1e300;
  for (int corner = 0; corner < 8; ++corner) {
    const QvGePoint3d p((corner & 1) != 0 ? box.maxPoint().x : box.minPoint().x,
                        (corner & 2) != 0 ? box.maxPoint().y : box.minPoint().y,
                        (corner & 4) != 0 ? box.maxPoint().z : box.minPoint().z);
    const double z = qvTransformTimesPoint3d(toEye, p).z;
    z0 = std::min(z0, z);
    z1 = std::max(z1, z);
  }
  double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (std::int32_t i = 1; i < count; ++i) {
    x0 = std::min(x0, points[i].x), x1 = std::max(x1, points[i].x);
    y0 = std::min(y0, points[i].y), y1 = std::max(y1, points[i].y);
  }
  const QvGeTransform3d deviceToEye = view.eyeToDeviceMatrix().inverted();
  const QvGeTransform3d eyeToWorld = toEye.inverted();
  QvGeExtents3d world;
  for (int corner = 0; corner < 8; ++corner) {
    const QvGePoint3d device((corner & 1) != 0 ? x1 + 1 : x0 - 1, (corner & 2) != 0 ? y1 + 1 : y0 - 1, 0);
    QvGePoint3d eye = qvTransformTimesPoint3d(deviceToEye, device);
    eye.z = (corner & 4) != 0 ? z1 : z0;
    world.addPoint(qvTransformTimesPoint3d(eyeToWorld, eye));
  }
  return world;
}

}  // namespace

void QvGsBaseVectorizeView::drawDrawable(const QvGiDrawable* drawable) {
  if (picked_ == nullptr) return QvGiBaseVectorizer::drawDrawable(drawable);
  if (drawable == nullptr || (pickDepth_ == 1 && !picked_->takes(*drawable))) return;
  ++pickDepth_;
  struct Leave {
    std::int32_t& depth;
    ~Leave() { --depth; }
  } leave{pickDepth_};
  QvGiBaseVectorizer::drawDrawable(drawable);
}

void QvGsBaseVectorizeView::select(const QvGePoint2d* points, std::int32_t count,
                                   QvGiSelectionReceiver* receiver, std::int32_t mode) {
  if (isPerspective()) return;
  QvGiSelectProc stage;
  stage.setSelection(points, count, mode, receiver);
  stage.setDrawContext(this);
  stage.setDeviationTable(deviationTable());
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
      view.setFlags(view.flags() & ~kSelectionStopped);
    }
  } restore{*this, stage, output, sink, selecting_};
  beginViewVectorization();
  stage.input().attachSource(output);
  selecting_ = &stage;
  for (const Root& root : roots_) {
    if (isDrawAborted()) break;
    QvSmartPtr<QvGiDrawable> holder;
    const QvGiDrawable* drawable = openRecordDrawable(root, holder);
    if (drawable == nullptr) continue;
    const QvGsNode* node = root.model ? drawable->graphicsCache() : nullptr;
    QvGeExtents3d total;
    if (count < 1 || node == nullptr || node->model() != static_cast<QvGsModel*>(root.model.get()) ||
        !node->isContainer() || (node->nodeFlags() & QvGsNode::kExtentsValid) == 0 ||
        !static_cast<const QvGsContainerNode*>(node)->spatialIndex().totalExtents(total)) {
      drawDrawable(drawable);
      continue;
    }
    PickedChildren picked;
    picked.model = node->model();
    static_cast<const QvGsContainerNode*>(node)->spatialIndex().visitInShape(
        QvSi::Extent3d(pickBox(*this, total, points, count)), picked);
    struct Unpick {
      QvGsBaseVectorizeView& view;
      ~Unpick() {
        view.picked_ = nullptr;
        view.pickDepth_ = 0;
      }
    } unpick{*this};
    picked_ = &picked;
    pickDepth_ = 0;
    drawDrawable(drawable);
  }
  stage.checkpoint(QvGiSelectProc::kSelectionDone);
  endViewVectorization();
}

bool QvGsBaseVectorizeView::drawWorldThenViewport(const QvGiDrawable& drawable) {
  // Only while a cached root is drawn (a model is current) is anything restored.
  QvGsBaseModel* const model = cacheModel_;
  struct Restore {
    QvGsBaseVectorizeView& view;
    QvGsBaseModel* model;
    const QvGiDrawable& drawable;
    const QvGsHighlightBranch* branch;
    std::uint32_t highlighted;
    ~Restore() {
      if (model == nullptr) return;
      model->setSelectionTarget(drawable, view, branch);
      view.setFlags((view.flags() & ~kHighlightedDrawing) | highlighted);
    }
  } restore{*this, model, drawable, model != nullptr ? model->selectionTarget(drawable, *this) : nullptr,
            flags() & kHighlightedDrawing};
  onDrawableBegin(drawable);
  const bool complete = QvGiBaseVectorizer::drawWorldThenViewport(drawable);
  if (selecting_ != nullptr) {
    selecting_->checkpoint(QvGiSelectProc::kDrawableDone);
    // A receiver that took the drawable asks the selection to stop.
    if (const QvGiDrawableDesc* desc = currentDrawableDesc();
        desc != nullptr && (desc->selectionFlags & kQvGiSelectionSelected) != 0) {
      desc->selectionFlags &= ~kQvGiSelectionSelected;
      setFlags(flags() | kSelectionStopped);
    }
  }
  return complete;
}

void QvGsBaseVectorizeView::onDrawableBegin(const QvGiDrawable&) {
  // The selection stage keeps what it notes of a drawable in the drawable's description, which
  // starts clear, and takes only the checkpoints of what is complete: a beginning tells it
  // nothing.
}

void QvGsBaseVectorizeView::onSelectionMarkerChanging() {
  if (selecting_ != nullptr) selecting_->checkpoint(QvGiSelectProc::kMarkerDone);
}
