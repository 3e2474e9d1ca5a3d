/*
 * Keeps what views have drawn so that a later display can play it again instead of drawing anew. A
 * model owns nodes linked to drawables; an entity node holds recordings, each with a box, the
 * layers met and a chain of device objects. An update walks a container's children, records those
 * without a usable recording and files them in the spatial index; the display after it culls by
 * box and replays the runs, or draws live. While an entity is recorded the view notes which of its
 * settings were asked for, and these awareness bits decide whether the recording outlasts a view
 * change or serves another view. Modified drawables lose their recordings through invalidate,
 * while modified layers wait in a queue that the next update reads.
 */
#include "kit/gs/gs_cache.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_set>

#include "kit/gi/context.h"
#include "kit/gi/core_class_members.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/vectorize/base_vectorizer.h"
#include "kit/gi/vectorize/ext_calc.h"
#include "kit/gi/vectorize/layer_traits_taker.h"
#include "kit/gi/vectorize/material_traits_taker.h"
#include "kit/gi/visual_style.h"
#include "kit/gs/gs_properties.h"
#include "kit/gs/base_view.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

QV_GI_CORE_CLASS_MEMBERS(QvGsCache, QvGsCache, QvRxObject)
QV_GI_CORE_CLASS_MEMBERS(QvGsModel, QvGsModel, QvRxObject)

namespace {

// The tolerance is absolute and inclusive, so the size of the coordinates plays no part. A NaN on
// either side compares as different.
bool within(double a, double b) { return std::fabs(a - b) <= qvGeDefaultTolerance.equalPoint; }
bool samePoint(const QvGePoint3d& a, const QvGePoint3d& b) { return within(a.x, b.x) && within(a.y, b.y) && within(a.z, b.z); }
bool sameVector(const QvGeVector3d& a, const QvGeVector3d& b) {
  return within(a.x, b.x) && within(a.y, b.y) && within(a.z, b.z);
}
bool samePoint2(const QvGePoint2d& a, const QvGePoint2d& b) {
  const double t = qvGeDefaultTolerance.equalPoint;
  return std::fabs(a.x - b.x) <= t && std::fabs(a.y - b.y) <= t;
}
bool sameMatrix(const QvGeTransform3d& a, const QvGeTransform3d& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(a(r, c) - b(r, c)) > qvGeDefaultTolerance.equalPoint) return false;
  return true;
}

// Clears the not-shown mark of the children the query finds.
class ShownMarker : public QvSiVisitor {
 public:
  // The cast holds because the containers put only entity nodes into their index.
  void visitEntity(QvSiEntity* entity, bool) override { found.insert(static_cast<QvGsEntityNode*>(entity)); }
  std::unordered_set<QvGsEntityNode*> found;
};

// A vectorizer that draws nothing: the block it is given hands it each entity in its drawing
// order, and the collector takes the entities instead of drawing them.
class ChildCollector : public QvGiBaseVectorizer {
 public:
  using Take = std::function<void(const QvGiDrawable&)>;
  using TakeLight = std::function<void(const QvGiDrawable&, const QvGeTransform3d&)>;
  // Without takeLight only the block's own drawables are met; with it the block references
  // and blocks among them are also drawn (nothing is output) so that the lights in the blocks
  // they insert are found, under the transforms they are drawn with. Other drawables are not
  // drawn: they hold no lights.
  ChildCollector(QvGsBaseVectorizeView& view, Take take, TakeLight takeLight = nullptr)
      : view_(view), take_(std::move(take)), takeLight_(std::move(takeLight)) {
    setContext(view.context());
  }
  std::uint32_t regenerationKind() const override { return view_.regenerationKind(); }
  bool isDrawAborted() const override { return view_.isDrawAborted(); }
  // depth_ is 0 for what the block itself draws and grows by one inside each drawable that is
  // drawn further. A block that draws reference R, whose block draws light L, gives take_ R at
  // depth 0 and takeLight_ L at depth 1, under the transform pushed by then. depth_ rises only
  // when takeLight_ is set, so the call of takeLight_ at a greater depth needs no test of its own.
  void drawDrawable(const QvGiDrawable* drawable) override {
    if (drawable == nullptr || isDrawAborted()) return;
    if (depth_ == 0)
      take_(*drawable);
    else if (QvGsLightNode::isLight(*drawable))
      takeLight_(*drawable, modelToWorldTransform());
    // Blocks that insert themselves end at a depth no real drawing reaches.
    if (!takeLight_ || depth_ >= kDepthLimit) return;
    const std::uint32_t word = QvGiDrawable::dispatchSetDrawTraits(*drawable, &subEntityTraits());
    if ((word & (kQvGiDrawVisibleOnOffLayer | kQvGiDrawPassesByBlock)) == 0) return;
    ++depth_;
    // The depth must come back on an error too: a drawing further out that catches it and goes on
    // would otherwise hand its next drawables over as nested ones, and take_ would miss them.
    try {
      QvGiDrawable::dispatchDrawWorld(*drawable, this);
    } catch (...) {
      --depth_;
      throw;
    }
    --depth_;
  }

 private:
  static constexpr int kDepthLimit = 64;
  QvGsBaseVectorizeView& view_;
  Take take_;
  TakeLight takeLight_;
  int depth_ = 0;
};

// Measures a drawable for a recording: everything it draws for extents, in world coordinates,
// whatever its layer. What it asks of the drawing (regeneration kind, deviations) the view
// notes as what the recording depends on; the deviations are the view's.
class RecordingCalc : public QvGiExtCalc {
 public:
  // What is drawn passes into accumulator, which holds the extents (the calculator's own box
  // stays empty).
  RecordingCalc(QvGsBaseVectorizeView& view, QvGsExtAccum& accumulator) : view_(view), accumulator_(accumulator) {
    setContext(view.context());
    outputConnector().setSink(&accumulator.geometry());
    accumulator.setDrawContext(this);
  }
  // The accumulator belongs to the model and outlives this calculator, which lives on the stack of
  // one update. Its draw context points here, so it is taken back even when a drawing throws.
  ~RecordingCalc() override { accumulator_.setDrawContext(nullptr); }
  RecordingCalc(const RecordingCalc&) = delete;
  RecordingCalc& operator=(const RecordingCalc&) = delete;
  std::uint32_t regenerationKind() const override {
    // Noted at the moment of asking: a drawable that branches on the regeneration kind gets a
    // recording bound to that kind, while one that does not ask can be shared by views of
    // different kinds.
    view_.noteViewDependency(QvGsAwareness::kRegenerationKind);
    return QvGiExtCalc::regenerationKind();
  }
  double deviation(std::uint32_t kind, const QvGePoint3d& point) const override { return view_.deviation(kind, point); }
  bool isDrawAborted() const override { return QvGiExtCalc::isDrawAborted() || view_.isDrawAborted(); }
  // Notes each layer drawn on (nested drawables' included), in the order first met.
  void setLayer(QvDbStub* layer) override {
    QvGiExtCalc::setLayer(layer);
    // The search is linear, which keeps the order of first use; update makes its layer nodes in
    // that order.
    if (layer != nullptr && std::find(layers.begin(), layers.end(), layer) == layers.end()) layers.push_back(layer);
  }
  // Notes each material set, as the layers.
  void setMaterial(QvDbStub* material) override {
    QvGiExtCalc::setMaterial(material);
    if (material != nullptr && std::find(materials.begin(), materials.end(), material) == materials.end())
      materials.push_back(material);
  }
  std::vector<QvDbStub*> layers;
  std::vector<QvDbStub*> materials;

 private:
  QvGsBaseVectorizeView& view_;
  QvGsExtAccum& accumulator_;
};

// The layer's traits written into taker: its draw flags, what its world drawing sets and, when
// that does not suffice and a view is given, what its viewport drawing sets for that view.
// Whether the traits depend on the viewport.
bool takeLayerTraits(const QvGiDrawable& layer, QvGiLayerTraitsTaker& taker, bool drawViewport) {
  // The answer is true as soon as the world drawing does not suffice, also when drawViewport is
  // false; the taker then holds just the draw flags and what the world drawing set. The taker is
  // reset first so that nothing of a layer read before it shows through.
  taker.reset();
  QvGiLayerTraits& traits = taker;
  taker.data().flags = QvGiDrawable::dispatchSetDrawTraits(layer, &traits);
  if (QvGiDrawable::dispatchDrawWorld(layer, &static_cast<QvGiWorldDraw&>(taker))) return false;
  if (drawViewport) QvGiDrawable::dispatchDrawViewport(layer, &static_cast<QvGiViewportDraw&>(taker));
  return true;
}

// Whether the box the drawable answers of itself lies outside the view's culling volume (false
// when it answers none).
bool outsideView(const QvGsBaseVectorizeView& view, const QvGiDrawable& drawable) {
  if (!view.hasCullingVolume()) return false;
  QvGeExtents3d own;
  // A nonzero answer means the drawable could not tell its box, and an invalid box is treated the
  // same. In doubt the drawable counts as inside, so it is drawn rather than lost.
  if (drawable.drawableExtents(own) != 0 || !own.isValidExtents()) return false;
  return !view.cullingTouches(QvGsCullingBBox(own));
}

// The draw flags a drawable answers when it writes its traits into a record nobody reads.
std::uint32_t probeTraits(const QvGiDrawable& drawable) {
  // The traits land in a throwaway record, so asking for the flags leaves the traits of a drawing
  // in progress as they were.
  QvStaticRxObject<QvGiSubEntityTraitsRecord> probe;
  return QvGiDrawable::dispatchSetDrawTraits(drawable, &probe);
}

}  // namespace

// ---- View records ---------------------------------------------------------------------------

QvGsModelViewRecord QvGsModelViewRecord::of(const QvGsBaseVectorizeView& view) {
  QvGsModelViewRecord r;
  r.viewportNumber = view.viewNumber();
  r.regenerationKind = view.regenerationKind();
  r.renderMode = view.renderMode();
  r.worldToEye = view.viewingMatrix();
  r.position = view.position();
  r.target = view.target();
  r.upVector = view.upVector();
  r.eyeVector = view.eyeVector();
  // The field is kept as two corners around the centre: a field 10 wide and 6 high gives (-5, -3)
  // and (5, 3).
  const double w = view.fieldWidth() / 2, h = view.fieldHeight() / 2;
  r.fieldLow = {-w, -h};
  r.fieldHigh = {w, h};
  for (std::uint32_t k = 0; k < 5; ++k) r.deviations[k] = view.computeDeviation(k, QvGePoint3d());
  // A clip distance is copied only while that clipping is on. The distance of a plane switched off
  // stays at its default and so makes no difference in compare.
  if (view.isFrontClipped()) r.frontClip = view.frontClip();
  if (view.isBackClipped()) r.backClip = view.backClip();
  r.frozenLayers = view.frozenLayers();
  return r;
}

// The result has one bit for each group of settings that differ, and the callers mask it with a
// recording's awareness. Geometry is compared within the tolerance, while numbers, modes,
// deviations, clips and frozen layers are compared exactly. An empty record on either side answers
// kAll, since nothing is known that could vouch for a recording. Records of two different views
// differ at least in kViewportId, so a recording that asked for the view number is not shared
// between them.
std::uint32_t QvGsModelViewRecord::compare(const QvGsModelViewRecord& n, const QvGsModelViewRecord& k) {
  using namespace QvGsAwareness;
  if (n.isEmpty() || k.isEmpty()) return kAll;
  std::uint32_t bits = 0;
  if (n.viewportNumber != k.viewportNumber) bits |= kViewportId;
  if (n.regenerationKind != k.regenerationKind) bits |= kRegenerationKind;
  if (n.renderMode != k.renderMode) bits |= kRenderMode;
  if (!sameMatrix(n.worldToEye, k.worldToEye)) bits |= kMatrices;
  if (!samePoint(n.position, k.position)) bits |= kPosition;
  if (!samePoint(n.target, k.target)) bits |= kTarget;
  if (!sameVector(n.upVector, k.upVector)) bits |= kUpVector;
  if (!sameVector(n.eyeVector, k.eyeVector)) bits |= kEyeVector;
  if (n.deviations[0] != k.deviations[0]) bits |= kDeviation;
  if (!samePoint2(n.fieldLow, k.fieldLow) || !samePoint2(n.fieldHigh, k.fieldHigh)) bits |= kField;
  if (n.frontClip != k.frontClip || n.backClip != k.backClip) bits |= kClipping;
  if (n.frozenLayers != k.frozenLayers) bits |= kFrozenLayers;
  return bits;
}

QvGsDrawableOpener qvGsContextOpener(QvGiContext* context) {
  // The context is captured as a plain pointer, so it must outlive each copy of the opener. With a
  // null context the opener opens nothing.
  return [context](QvDbStub* id, QvSmartPtr<QvGiDrawable>& holder) -> QvGiDrawable* {
    return context != nullptr ? context->openDrawable(id, holder) : nullptr;
  };
}

bool QvGsRecording::hasExtents() const { return extents.isValidExtents(); }

bool QvGsRecording::usesLayer(const QvGsLayerNode* layer) const {
  return std::find(layers.begin(), layers.end(), layer) != layers.end();
}

// ---- Layer nodes ----------------------------------------------------------------------------

bool QvGsLayerRecord::differ(const QvGiLayerTraitsData& k, const QvGiLayerTraitsData& n) {
  // Tells whether what was drawn on the layer has to be recorded again, with k the kept traits and
  // n the new ones. The plot style id counts only when the new kind is 3.
  if (k.color != n.color || k.lineweight != n.lineweight || k.linetype != n.linetype ||
      k.plotStyleNameKind != n.plotStyleNameKind || k.material != n.material)
    return true;
  if (n.plotStyleNameKind == 3 && k.plotStyleNameId != n.plotStyleNameId) return true;
  // The off bit is masked out because replay reads it from the layer record at each display. A
  // layer that is merely switched off gives flags differing in kQvGiDrawOff alone, so the result
  // is false and the recordings stay.
  return ((k.flags ^ n.flags) & ~(kQvGiDrawOff | kNotValid)) != 0;
}

QvGsLayerNode::QvGsLayerNode(QvGsBaseModel* model, const QvGiDrawable& layer) : QvGsNode(model, layer) {}

const QvGsLayerRecord& QvGsLayerNode::record(std::int32_t i) const {
  // A layer that does not depend on the viewport answers its one record for each view. Otherwise
  // number 0 is own_ and number i lies in views_ at i - 1, so view 3 reads views_[2]; a number
  // beyond the list raises an index error, which callers avoid by asking hasRecord first.
  if ((flags_ & kViewportDependent) == 0 || i == 0) return own_;
  if (i < 0 || i > std::int32_t(views_.size())) qvRaiseInvalidIndex();
  return views_[std::size_t(i) - 1];
}

QvGsLayerRecord& QvGsLayerNode::recordAt(std::int32_t i) {
  return const_cast<QvGsLayerRecord&>(static_cast<const QvGsLayerNode&>(*this).record(i));
}

bool QvGsLayerNode::hasRecord(std::int32_t i) const {
  return i >= 0 && (i == 0 || (flags_ & kViewportDependent) == 0 || i <= std::int32_t(views_.size()));
}

bool QvGsLayerNode::isValid(std::int32_t i) const {
  return hasRecord(i) && (record(i).flags & QvGsLayerRecord::kNotValid) == 0;
}

// Filled is weaker than valid. A record that markInvalid has touched is still filled, so replay
// goes on reading its off bit until refresh takes the traits again.
bool QvGsLayerNode::isFilled(std::int32_t i) const {
  return hasRecord(i) && record(i).flags != QvGsLayerRecord::kNeverFilled;
}

void QvGsLayerNode::markInvalid(std::int32_t i) {
  if (hasRecord(i)) recordAt(i).flags |= QvGsLayerRecord::kNotValid;
}

void QvGsLayerNode::invalidate(QvGsContainerNode*, QvGsBaseVectorizeView* view, std::uint32_t) {
  // A change of a single view leaves the layer alone. Without a view the per-view records go and
  // own_ returns to the never filled state, but kViewportDependent stays, so a dependent layer has
  // no record for a view numbered 1 or higher until refresh makes one.
  if (view != nullptr) return;
  views_.clear();
  own_.flags = QvGsLayerRecord::kNeverFilled;
}

void QvGsLayerNode::refresh(QvGsBaseVectorizeView& view) {
  // A view with a negative number shares record 0.
  const std::int32_t i = std::max(view.viewNumber(), 0);
  if (isValid(i)) return;
  QvSmartPtr<QvGiDrawable> holder;
  const QvGiDrawable* layer = openDrawable(holder);
  if (layer == nullptr) return;
  QvGiLayerTraitsTaker taker(view);
  if (takeLayerTraits(*layer, taker, true)) {
    flags_ |= kViewportDependent;
  } else {
    // Once the world drawing suffices, own_ answers for all the views, and records left from
    // before would only be out of date.
    flags_ &= ~kViewportDependent;
    views_.clear();
  }
  // The list grows just far enough for this view: view 3 with one record present resizes it to 3,
  // so that recordAt(3) finds views_[2]. This must come before recordAt, which raises an error for
  // a missing record.
  if ((flags_ & kViewportDependent) != 0 && i >= 1 && std::int32_t(views_.size()) < i) views_.resize(std::size_t(i));
  static_cast<QvGiLayerTraitsData&>(recordAt(i)) = taker.data();
  if (!layer->isResident() || layer->drawableId() == nullptr) return;
  // Whether some view of the device hides the layer; asking is no dependency of the drawing
  // in progress.
  flags_ &= ~kFrozenSomewhere;
  // refresh can run in the middle of a recording, through layerNode, and the recording's awareness
  // is read from these bits afterwards. They are saved here and put back at the end so that the
  // questions below do not bind the recording to the frozen layers.
  const std::uint32_t noted = view.viewDependencies();
  const auto hides = [&](const QvGsBaseVectorizeView& v) { return !v.isLayerVisible(layer->drawableId()); };
  if (QvGsBaseVectorizeDevice* device = view.device()) {
    for (std::int32_t w = 0; w < device->numViews(); ++w)
      if (const QvGsBaseVectorizeView* other = device->viewAt(w); other != nullptr && hides(*other))
        flags_ |= kFrozenSomewhere;
  } else if (hides(view)) {
    flags_ |= kFrozenSomewhere;
  }
  view.setViewDependencies(noted);
}

// ---- Nodes ----------------------------------------------------------------------------------

QvGsNode::QvGsNode(QvGsBaseModel* model, const QvGiDrawable& drawable) : model_(model) {
  // A resident drawable with an id is remembered by id and opened anew at each use, so it may
  // leave memory in between. Any other is held by plain pointer: it must outlive the node, or the
  // link must be cleared before it goes.
  if (drawable.isResident() && drawable.drawableId() != nullptr) {
    id_ = drawable.drawableId();
    flags_ |= kById;
  } else {
    drawable_ = &drawable;
  }
  // A drawable has room for one node, so this replaces a link to another model's node. The places
  // that read the link therefore compare the node's model before using it.
  const_cast<QvGiDrawable&>(drawable).setGraphicsCache(this);
  // The new node goes to the end of the model's list, so walks that start at last_ meet the newest
  // first.
  previous_ = model->last_;
  if (previous_ != nullptr) previous_->next_ = this;
  model->last_ = this;
  ++model->nodes_;
}

// Opening by id may raise an error, and an exception that left the destructor would end the
// program.
QvGsNode::~QvGsNode() {
  try {
    detachFromDrawable();
  } catch (const QvError&) {
    // A drawable that can no longer be opened keeps no link worth clearing.
  }
}

// For a node held by id the result is to be used only while holder lives, since holder is what
// keeps the opened drawable. Null is a normal answer (a cleared link, no opener, or a drawable
// that does not open), and the callers test for it.
const QvGiDrawable* QvGsNode::openDrawable(QvSmartPtr<QvGiDrawable>& holder) const {
  if ((flags_ & kById) == 0) return drawable_;
  if (id_ == nullptr || !model_->drawableOpener()) return nullptr;
  return model_->drawableOpener()(id_, holder);
}

void QvGsNode::detachFromDrawable() {
  QvSmartPtr<QvGiDrawable> holder;
  // The link is cleared only when it points to this node; by now it may belong to a node of
  // another model.
  const QvGiDrawable* drawable = openDrawable(holder);
  if (drawable != nullptr && drawable->graphicsCache() == this)
    const_cast<QvGiDrawable*>(drawable)->setGraphicsCache(nullptr);
  clearDrawableLink();
}

// ---- Entity nodes ---------------------------------------------------------------------------

QvGsEntityNode::QvGsEntityNode(QvGsBaseModel* model, const QvGiDrawable& drawable) : QvGsNode(model, drawable) {
  flags_ &= ~kContainer;
}

// Recordings lie in one of three ways: single_ for every view, an array by regeneration kind, or
// an array by view number when kPerView is set. Kinds start at 2, so kind 2 reads slot 0 and kind
// 3 slot 1, while view 4 reads slot 4. The signed 64 bit subtraction makes kinds 0 and 1 negative,
// hence null, where an unsigned one would wrap round to a huge index. A recording found here may
// be out of date; validRecording tests that.
QvGsRecording* QvGsEntityNode::storedRecording(const QvGsBaseVectorizeView& view) const {
  if ((flags_ & kRecordingArray) == 0) return single_.get();
  const std::int64_t at = (flags_ & kPerView) != 0 ? view.viewNumber() : std::int64_t(view.regenerationKind()) - 2;
  return at >= 0 && at < std::int64_t(recordings_.size()) ? recordings_[std::size_t(at)].get() : nullptr;
}

QvGsRecording* QvGsEntityNode::validRecording(const QvGsBaseVectorizeView& view) {
  QvGsRecording* stored = storedRecording(view);
  // Only recordings kept by view number are tested against the view's changes; the other two ways
  // hold recordings that asked for nothing beyond what picks their slot.
  if ((flags_ & (kRecordingArray | kPerView)) != (kRecordingArray | kPerView)) return stored;
  // A recording stands when none of the changed settings is one it asked for: awareness kTarget
  // with changes kPosition gives 0 and is kept, with changes kTarget it is not.
  if (stored != nullptr && (stored->awareness & model_->changesOf(view.viewNumber())) == 0) return stored;
  return adoptCompatible(view);
}

// The container joins these bits over its children to learn which view changes call for another
// walk. A child without a recording for this view answers kAll, so that any change makes the
// container look at it again.
std::uint32_t QvGsEntityNode::awarenessIn(const QvGsBaseVectorizeView& view) const {
  if ((flags_ & kRecordingArray) == 0) return 0;
  if ((flags_ & kPerView) == 0) return QvGsAwareness::kRegenerationKind;
  const QvGsRecording* stored = storedRecording(view);
  return stored != nullptr ? stored->awareness : QvGsAwareness::kAll;
}

// Looks for a recording of another view that serves this one as well. If views 0 and 2 differ in
// number and target, a recording of view 0 that asked only for the deviation is shared with view
// 2, and one that asked for the target is not. Views with frozen layers take no part on either
// side, nor does a view marked stale.
QvGsRecording* QvGsEntityNode::adoptCompatible(const QvGsBaseVectorizeView& view) {
  using namespace QvGsAwareness;
  const std::int32_t i = view.viewNumber();
  if (i >= model_->viewRecordCount() || (model_->viewRecord(i).changes & kStale) != 0) return nullptr;
  const QvGsModelViewRecord& ri = model_->viewRecord(i);
  if (!ri.frozenLayers.empty()) return nullptr;
  for (std::size_t j = 0; j < recordings_.size(); ++j) {
    if (std::int32_t(j) == i || !recordings_[j] || std::int32_t(j) >= model_->viewRecordCount()) continue;
    const QvGsRecording& m = *recordings_[j];
    const QvGsModelViewRecord& rj = model_->viewRecord(std::int32_t(j));
    if (rj.isEmpty() || !rj.frozenLayers.empty() || (m.awareness & kFrozenLayers) != 0) continue;
    // Compatible when the two views agree on everything the recording asked for.
    if ((QvGsModelViewRecord::compare(ri, rj) & m.awareness & kAll) != 0) continue;
    // Copied before putAt, which may resize recordings_ and would leave a reference to the element
    // dangling. Both slots then share one recording.
    QvGsRecordingPtr shared = recordings_[j];
    putAt(std::size_t(i), shared);
    return shared.get();
  }
  return nullptr;
}

void QvGsEntityNode::putAt(std::size_t index, const QvGsRecordingPtr& recording) {
  if ((flags_ & kRecordingArray) == 0) {
    // On the change from a single recording to an array the old recording is dropped, not moved
    // into a slot.
    single_ = {};
    recordings_.clear();
    flags_ |= kRecordingArray;
  }
  if (recordings_.size() <= index) recordings_.resize(index + 1);
  recordings_[index] = recording;
}

// Turns recordings kept by kind into recordings kept by view number. With A for kind 2 and B for
// kind 3, and views 0, 1 and 2 of kinds 2, 3 and 2, the new array is A, B, A. Views with frozen
// layers get none and record for themselves. A single recording is dropped, and kPerView then
// stays until a full invalidate.
void QvGsEntityNode::makeViewDependent(const QvGsBaseVectorizeView& view) {
  if ((flags_ & kPerView) != 0) return;
  std::vector<QvGsRecordingPtr> byView;
  if ((flags_ & kRecordingArray) != 0 && view.device() != nullptr) {
    for (std::int32_t w = view.device()->numViews() - 1; w >= 0; --w) {
      const QvGsBaseVectorizeView* other = view.device()->viewAt(w);
      const std::int64_t kind = std::int64_t(other->regenerationKind()) - 2;
      if (kind < 0 || kind >= std::int64_t(recordings_.size()) || !other->frozenLayers().empty()) continue;
      const std::size_t at = std::size_t(other->viewNumber());
      if (byView.size() <= at) byView.resize(at + 1);
      byView[at] = recordings_[std::size_t(kind)];
    }
  }
  single_ = {};
  recordings_ = std::move(byView);
  flags_ |= kRecordingArray | kPerView;
}

// Files a recording as widely as its awareness allows. One that asked for nothing becomes the
// single recording; one that asked at most for regeneration kind and render mode goes by kind, so
// kind 3 lands in slot 1; the rest go by view number. A sheet view, or an entity already kept by
// view, uses the view number whatever the awareness.
void QvGsEntityNode::store(QvGsBaseVectorizeView& view, const QvGsRecordingPtr& r) {
  using namespace QvGsAwareness;
  if (view.isSheetView()) makeViewDependent(view);
  if ((flags_ & kPerView) != 0) {
    putAt(std::size_t(view.viewNumber()), r);
  } else if (r->awareness == 0) {
    // What was drawn while the view had frozen layers is kept for that view alone, even when the
    // recording notes no dependency, so it does not become the recording of every view.
    if (view.frozenLayers().empty()) {
      recordings_.clear();
      flags_ &= ~kRecordingArray;
      single_ = r;
    } else {
      makeViewDependent(view);
      putAt(std::size_t(view.viewNumber()), r);
    }
  } else if ((r->awareness & ~(kRegenerationKind | kRenderMode)) == 0 && view.regenerationKind() >= 2) {
    putAt(std::size_t(view.regenerationKind() - 2), r);
  } else {
    makeViewDependent(view);
    putAt(std::size_t(view.viewNumber()), r);
  }
}

void QvGsEntityNode::refreshExtents(const QvGsRecordingPtr& made) {
  // With several recordings the box is their union, because the entity has one entry in its
  // container's index for all the views. kExtentsValid is set only for a valid box; an entity that
  // drew nothing has no box, and the container's display does not cull it.
  if ((flags_ & kRecordingArray) != 0 && recordings_.size() > 1) {
    QvGeExtents3d all;
    bool started = false;
    for (const QvGsRecordingPtr& r : recordings_) {
      if (!r) continue;
      if (!started) {
        all = r->extents;
        started = true;
      } else if (r->hasExtents()) {
        all.addExtents(r->extents);
      }
    }
    extents_ = all;
  } else {
    extents_ = made->extents;
  }
  if (extents_.isValidExtents())
    flags_ |= kExtentsValid;
  else
    flags_ &= ~kExtentsValid;
}

// Brings the entity's recording for this view up to date, in this order: settle the queued layers,
// reuse a standing recording if there is one, else measure the entity for its box, layers and
// materials, draw it into the runs, and file the result. old is whatever was stored, even if out
// of date; current is what may still be used.
void QvGsEntityNode::update(QvGsBaseVectorizeView& view, QvGsContainerNode* container) {
  model_->updateLayerNode(view);
  QvGsRecording* old = storedRecording(view);
  QvGsRecording* current = validRecording(view);
  // A recording stands for the view when its geometry plays there, or when it cannot (what
  // it drew cannot be kept, or the view records nothing now) and the entity is drawn at each
  // display anyway.
  const bool recording = recordsFor(view);
  const bool reusable = current != nullptr && (current->replayableIn(view) || current->isSpoiled() || !recording);
  if (reusable && (flags_ & kEveryUpdate) == 0) {
    // The recording stands, but the screen may not show it yet: nothing was stored for this view
    // before (another view's recording has just been adopted), or the entity was marked changed.
    // Its area is then repainted.
    if ((old == nullptr || (flags_ & kChanged) != 0) && (flags_ & kExtentsValid) != 0) view.invalidateExtents(extents_);
    if ((flags_ & kInIndex) == 0 && container != nullptr) {
      container->spatialIndex().addEntity(this);
      flags_ |= kInIndex;
    }
    return;
  }
  QvSmartPtr<QvGiDrawable> holder;
  const QvGiDrawable* drawable = openDrawable(holder);
  if (drawable == nullptr) return;
  // An entity never recorded that tells its box, and whose box the view does not meet, is
  // not recorded until a view shows it.
  if (old == nullptr && (flags_ & kRecordingArray) == 0 && outsideView(view, *drawable)) {
    model_->countCulled();
    return;
  }
  QvGsRecordingPtr made;
  // The view's dependency bits are set to 0 for this entity and the earlier ones put back
  // afterwards. Without that the awareness would hold what other entities had asked for, and the
  // recording would be dropped or kept apart for no reason.
  const std::uint32_t saved = view.viewDependencies();
  try {
    // Nothing of the recording is kept until it is whole: memory that cannot be had drops it,
    // and the entity is drawn uncached.
    made = model_->newRecording();
    view.setViewDependencies(0);
    QvGsExtAccum& accumulator = model_->extentsAccumulator();
    // The model has one accumulator for all its entities, so it is emptied first; otherwise this
    // box would take in the entity measured before.
    accumulator.setExtents(QvGeExtents3d());
    RecordingCalc calc(view, accumulator);
    calc.drawDrawable(drawable);
    accumulator.extents(made->extents);
    for (QvDbStub* layer : calc.layers) {
      QvGsLayerNode* node = model_->layerNode(layer, view);
      if (node == nullptr) continue;
      made->layers.push_back(node);
      // What a viewport's view draws on a layer hidden in some view hangs on its frozen layers.
      if (view.isViewportView() && node->isFrozenSomewhere()) view.noteViewDependency(QvGsAwareness::kFrozenLayers);
    }
    for (QvDbStub* material : calc.materials) model_->materialCache().materialItem(view, material, false);
    // The drawing itself goes into the recording's runs, one device object per layer.
    if (recording && !view.isDrawAborted()) {
      // Ends the recording also when the drawing throws. The model's cursor points into made,
      // which is released on an error, and must not be left pointing there.
      struct Ending {
        QvGsBaseModel& model;
        ~Ending() { model.endRecording(); }
      } ending{*model_};
      model_->beginRecording(view, made->firstRun);
      view.draw(*drawable);
      made->recorded = true;
    }
    // Read after both the measuring and the drawing, so the awareness covers what either of them
    // asked for.
    made->awareness = view.viewDependencies() & QvGsAwareness::kAll;
  } catch (const std::bad_alloc&) {
    view.setViewDependencies(saved);
    model_->countUncached();
    return;
  }
  view.setViewDependencies(saved);
  // An aborted drawing is incomplete, so made is dropped here and the recordings stored before
  // stay untouched.
  if (view.isDrawAborted()) return;
  const std::uint32_t traits = probeTraits(*drawable);
  flags_ = (flags_ & ~kMayHide) | ((traits & kQvGiDrawInvisible) != 0 ? kMayHide : 0);
  model_->countRecording();
  // The entity leaves the index before refreshExtents changes its box and is added again at the
  // end, so the index does not hold it under a box it no longer has. kInIndex is set here already
  // for an entity that enters for the first time.
  if (container != nullptr) {
    if ((flags_ & kInIndex) != 0)
      container->spatialIndex().removeEntity(this);
    else
      flags_ |= kInIndex;
  }
  store(view, made);
  if (made->hasExtents()) view.invalidateExtents(made->extents);
  refreshExtents(made);
  if (container != nullptr) container->spatialIndex().addEntity(this);
}

// Tries the cheapest way first: cull by the box of the view's recording, then replay, then draw
// the entity itself. It makes no recording, which is why the update for the same view comes before
// it.
void QvGsEntityNode::display(QvGsBaseVectorizeView& view) {
  QvGeExtents3d box;
  if (extentsInView(view, box) && !view.cullingTouches(QvGsCullingBBox(box))) {
    model_->countCulled();
    return;
  }
  // The update before the display made the stored recording or found it valid (one made in
  // this update for changes it depends on stands, though the changes do).
  QvGsRecording* recording = storedRecording(view);
  if (recording == nullptr) recording = validRecording(view);
  // The runs of the recording stand for the drawing; the entity itself is drawn only when they
  // cannot: nothing playable was recorded for this view, or it is drawn highlighted or into a
  // selection.
  if (recording != nullptr && recording->replayableIn(view) && recordsFor(view)) {
    replay(*recording, view);
    model_->countReplay();
    return;
  }
  QvSmartPtr<QvGiDrawable> holder;
  const QvGiDrawable* drawable = openDrawable(holder);
  if (drawable == nullptr) return;
  // An entity without a recording could not be tested above, so the box it tells of itself is
  // tried before it is drawn.
  if (storedRecording(view) == nullptr && outsideView(view, *drawable)) {
    model_->countCulled();
    return;
  }
  if ((flags_ & (kHighlightedWhole | kHighlightedMarkers)) != 0) {
    view.drawHighlighted(*drawable, (flags_ & kHighlightedWhole) != 0);
    return;
  }
  view.drawLive(*drawable);
}

bool QvGsEntityNode::recordsFor(QvGsBaseVectorizeView& view) const {
  // One highlighted branch anywhere in the model turns recording and replay off for all its
  // entities, not just for those highlighted.
  return view.mayRecord() && (flags_ & (kHighlightedWhole | kHighlightedMarkers | kHighlighted)) == 0 &&
         model_->highlightBranches().empty();
}

// Layer flags are read here, at each display, so switching a layer off or on needs no new
// recording. While plotting, a run also needs its layer's plotted flag: a layer that is on but not
// plotted shows on the screen and is left out of the plot. A run without a layer node, or whose
// layer was not read for this view, is played. Runs without a device object hold no drawing.
void QvGsEntityNode::replay(const QvGsRecording& recording, QvGsBaseVectorizeView& view) const {
  const bool plotting = view.context() != nullptr && view.context()->isPlotting();
  const std::int32_t i = std::max(view.viewNumber(), 0);
  for (const QvGsMetafileRun* run = &recording.firstRun; run != nullptr; run = run->next.get()) {
    if (!run->deviceObject) continue;
    if (const QvGsLayerNode* layer = run->layerNode; layer != nullptr && layer->isFilled(i)) {
      const std::uint32_t flags = layer->record(i).flags;
      if ((flags & kQvGiDrawOff) != 0 || (plotting && (flags & kQvGiDrawPlotted) == 0)) continue;
    }
    view.playDeviceObject(run->deviceObject.get());
  }
}

// Recordings point to layer nodes without owning them. detachNode asks this before it deletes a
// layer node, so that recordings naming it are dropped first.
bool QvGsEntityNode::usesLayer(const QvGsLayerNode* layer) const {
  if (single_ && single_->usesLayer(layer)) return true;
  return std::any_of(recordings_.begin(), recordings_.end(),
                     [&](const QvGsRecordingPtr& r) { return r && r->usesLayer(layer); });
}

void QvGsEntityNode::propagateLayerChanges(const QvGsBaseVectorizeView& view) {
  const std::int32_t i = std::max(view.viewNumber(), 0);
  const auto stale = [&](const QvGsRecordingPtr& r) {
    return r && std::any_of(r->layers.begin(), r->layers.end(), [&](const QvGsLayerNode* l) { return !l->isValid(i); });
  };
  // One recording with an invalid layer costs the entity all its recordings, those of other views
  // included. Validity is asked for the number of the view being updated.
  if (stale(single_) || std::any_of(recordings_.begin(), recordings_.end(), stale)) invalidate(container_, nullptr, 0);
}

bool QvGsEntityNode::extentsInView(const QvGsBaseVectorizeView& view, QvGeExtents3d& box) const {
  const QvGsRecording* stored = storedRecording(view);
  if (stored == nullptr || !stored->hasExtents()) return false;
  box = stored->extents;
  return true;
}

bool QvGsEntityNode::extents(QvGeExtents3d& box) const {
  // The box over all the kept recordings, which the container's display tests. For one view's own
  // recording there is extentsInView.
  if ((flags_ & kExtentsValid) == 0) return false;
  box = extents_;
  return true;
}

// With a view, only a recording that asked for one of the changes is dropped: changes kTarget
// removes one aware of kDeviation and kTarget and keeps one aware of kDeviation alone. Recordings
// kept by kind serve several views, so they go only for frozen layers, and then all together.
// Without a view everything goes, and so does kPerView, so the next recording is free to be shared
// again.
void QvGsEntityNode::invalidate(QvGsContainerNode* container, QvGsBaseVectorizeView* view, std::uint32_t changes) {
  if (view != nullptr) {
    if ((flags_ & kPerView) != 0) {
      const std::size_t at = std::size_t(view->viewNumber());
      if (at < recordings_.size() && recordings_[at] && (recordings_[at]->awareness & changes) != 0)
        recordings_[at] = {};
    } else if ((flags_ & kRecordingArray) != 0 && (changes & QvGsAwareness::kFrozenLayers) != 0) {
      const QvGsRecording* stored = storedRecording(*view);
      if (stored != nullptr && (stored->awareness & QvGsAwareness::kFrozenLayers) != 0) recordings_.clear();
    } else if (single_ && (single_->awareness & changes) != 0) {
      single_ = {};
    }
    if (container != nullptr) container->markViewsChanged();
    return;
  }
  // extents_ and its valid flag are left as they were, so extents() goes on answering the last box
  // until the next recording. kRecordingArray may stay set over an empty array; storedRecording
  // then answers null by its range check.
  recordings_.clear();
  flags_ &= ~kPerView;
  single_ = {};
  if (container != nullptr) {
    flags_ |= kChanged;
    container->markViewsChanged();
  }
}

// ---- Container nodes ------------------------------------------------------------------------

QvGsContainerNode::QvGsContainerNode(QvGsBaseModel* model, const QvGiDrawable& drawable)
    : QvGsNode(model, drawable), index_(qvCreateSpatialIndex(false, 30, 20)) {
  flags_ |= kContainer;
}

QvGsContainerNode::~QvGsContainerNode() {
  // The children belong to the model and outlive their container, so their links back to it are
  // cleared here.
  forEachChild([](QvGsEntityNode* child) {
    child->container_ = nullptr;
    child->flags_ &= ~(kInContainer | kInIndex);
  });
}

template <class Step>
void QvGsContainerNode::forEachChild(Step step) const {
  // A damaged list that leads back to a node already walked ends there.
  std::unordered_set<const QvGsEntityNode*> met;
  for (QvGsEntityNode* child = first_; child != nullptr;) {
    if (!met.insert(child).second) break;
    // Read before the step runs, so a step may take its child off the list.
    QvGsEntityNode* next = child->nextChild_;
    step(child);
    child = next;
  }
}

std::vector<QvGsEntityNode*> QvGsContainerNode::children() const {
  std::vector<QvGsEntityNode*> list;
  forEachChild([&](QvGsEntityNode* child) { list.push_back(child); });
  return list;
}

void QvGsContainerNode::markViewsChanged() {
  // Only views that already have a word are marked; a view without one is walked by the next
  // update in any case.
  for (std::uint32_t& word : viewWords_) word |= kChanged;
}

// Links the node in and nothing more: container_ and kInContainer are the caller's task. collect
// uses it to rebuild the list from nodes that carry both already.
void QvGsContainerNode::linkLast(QvGsEntityNode* node) {
  node->previousChild_ = last_;
  node->nextChild_ = nullptr;
  if (last_ != nullptr)
    last_->nextChild_ = node;
  else
    first_ = node;
  last_ = node;
}

void QvGsContainerNode::noteRepeated() { ++repeated_; }

// A drawable whose entity node this model already has is taken back with its recordings, which is
// how children let go by invalidate return without being recorded again. A node already in a
// container, or one that is no entity, raises an error. A new light enters lights_ as well as the
// list of children. kAtHead tells the next update that the list is not in drawing order.
void QvGsContainerNode::addChild(const QvGiDrawable& drawable, bool atHead) {
  flags_ |= kChanged;
  QvGsNode* existing = drawable.graphicsCache();
  QvGsEntityNode* node = nullptr;
  if (existing != nullptr && existing->model() == model_ && existing->isEntity()) {
    node = static_cast<QvGsEntityNode*>(existing);
    if ((node->flags_ & kInContainer) != 0) qvRaise(eQvInvalidInput);
    node->flags_ |= kNotShown;
  } else if (existing != nullptr && existing->model() == model_) {
    qvRaise(eQvInvalidInput);
  } else if (QvGsLightNode::isLight(drawable)) {
    auto* light = new QvGsLightNode(model_, drawable);
    lights_.push_back(light);
    node = light;
  } else {
    node = new QvGsEntityNode(model_, drawable);
  }
  node->flags_ |= kInContainer;
  node->container_ = this;
  if (atHead) {
    node->flags_ |= kAtHead;
    node->previousChild_ = nullptr;
    node->nextChild_ = first_;
    if (first_ != nullptr) first_->previousChild_ = node;
    first_ = node;
    if (last_ == nullptr) last_ = node;
  } else {
    linkLast(node);
  }
  markViewsChanged();
}

// Keeps a light met inside an inserted block. It gets a node and a place in lights_ but does not
// join the children, so it is given to views without being updated or displayed as an entity. A
// light that has a node in this model already is left as it is, with the transform it was first
// met under.
void QvGsContainerNode::addLight(const QvGiDrawable& drawable, const QvGeTransform3d& transform) {
  QvGsNode* existing = drawable.graphicsCache();
  if (existing != nullptr && existing->model() == model_) return;
  auto* light = new QvGsLightNode(model_, drawable);
  light->transform_ = transform;
  lights_.push_back(light);
}

void QvGsContainerNode::forgetLight(const QvGsNode* node) {
  lights_.erase(std::remove(lights_.begin(), lights_.end(), node), lights_.end());
}

void QvGsContainerNode::removeChild(QvGsEntityNode* node) {
  flags_ |= kChanged;
  // Done before the test below because a light found inside a block has no container_ and would
  // not get past it.
  forgetLight(node);
  if (node == nullptr || node->container_ != this) return;
  if (node->previousChild_ != nullptr) node->previousChild_->nextChild_ = node->nextChild_;
  if (node->nextChild_ != nullptr) node->nextChild_->previousChild_ = node->previousChild_;
  if (first_ == node) first_ = node->nextChild_;
  if (last_ == node) last_ = node->previousChild_;
  node->nextChild_ = node->previousChild_ = nullptr;
  node->container_ = nullptr;
  node->flags_ &= ~kInContainer;
  // resume_ would otherwise go on pointing to a node that detachNode is about to delete.
  if (resume_ == node) resume_ = nullptr;
  if ((node->flags_ & kInIndex) != 0) {
    index_->removeEntity(node);
    node->flags_ &= ~kInIndex;
  }
}

void QvGsContainerNode::clearRepaintMarks() {
  forEachChild([](QvGsEntityNode* child) { child->flags_ &= ~kChanged; });
}

// Lets the block draw into a collector and takes its entities in one of two ways. With reorder it
// links this container's present children again in drawing order; otherwise it makes or adopts a
// child for each new drawable and keeps the lights in nested blocks. False means the block did not
// open; an abort is not reported, so the caller asks the view.
bool QvGsContainerNode::collect(QvGsBaseVectorizeView& view, bool reorder) {
  QvSmartPtr<QvGiDrawable> holder;
  const QvGiDrawable* drawable = openDrawable(holder);
  if (drawable == nullptr) return false;
  bool repeated = false;
  std::unordered_set<const QvGiDrawable*> met;
  std::unordered_set<const QvGsEntityNode*> linked;
  if (reorder) {
    // Only the ends of the list are cleared. A child the block no longer draws keeps its
    // container_ and flags, and update finds such nodes by comparing with the list it copied
    // beforehand.
    first_ = last_ = nullptr;
  }
  ChildCollector::TakeLight takeLight;
  if (!reorder)
    takeLight = [&](const QvGiDrawable& light, const QvGeTransform3d& transform) { addLight(light, transform); };
  ChildCollector collector(view, [&](const QvGiDrawable& child) {
    QvGsNode* node = child.graphicsCache();
    auto* entity = node != nullptr && node->model() == model_ && node->isEntity()
                       ? static_cast<QvGsEntityNode*>(node)
                       : nullptr;
    if (reorder) {
      if (entity == nullptr || entity->container_ != this) return;
      if (!linked.insert(entity).second) {
        repeated = true;
        return;
      }
      entity->flags_ &= ~kAtHead;
      linkLast(entity);
      return;
    }
    // An entity the block draws twice, or one another container holds already, is kept
    // once, where it first appeared.
    if (!met.insert(&child).second || (entity != nullptr && (entity->flags_ & kInContainer) != 0)) {
      repeated = true;
      return;
    }
    addChild(child, false);
  }, takeLight);
  QvGiDrawable::dispatchDrawWorld(*drawable, &collector);
  if (repeated) noteRepeated();
  return true;
}

// Works in three steps: put restored children back in drawing order, collect the children if that
// has not been done, then update each child unless this view's word shows that nothing concerns
// it.
void QvGsContainerNode::update(QvGsBaseVectorizeView& view, QvGsContainerNode*) {
  model_->updateLayerNode(view);
  if (first_ != nullptr && (first_->flags_ & kAtHead) != 0) {
    // Children restored at the head go back to the drawing order; nodes the block no longer
    // draws leave the list.
    const std::vector<QvGsEntityNode*> before = children();
    collect(view, true);
    std::unordered_set<const QvGsEntityNode*> kept;
    forEachChild([&](QvGsEntityNode* child) { kept.insert(child); });
    for (QvGsEntityNode* child : before)
      if (kept.count(child) == 0) {
        child->container_ = nullptr;
        child->flags_ &= ~kInContainer;
        if ((child->flags_ & kInIndex) != 0) index_->removeEntity(child);
        child->flags_ &= ~kInIndex;
      }
  }
  // For a container this flag means that the children have been collected. invalidate clears it,
  // and onAdded reads it to learn whether a new drawable must be added by hand.
  if ((flags_ & kExtentsValid) == 0) {
    if (!collect(view, false)) return;
    if (view.isDrawAborted()) {
      // A half collected list would pass for the whole block, so the children are let go and the
      // next update collects from the start.
      invalidate(nullptr, nullptr, 0);
      return;
    }
    flags_ |= kExtentsValid;
  }
  const std::size_t i = std::size_t(view.viewNumber());
  const std::uint32_t changes = model_->changesOf(view.viewNumber());
  // The view's word holds the joined awareness of the children, with kChanged on top. A word of
  // kTarget with changes kPosition meets nothing and the walk is skipped; changes kTarget, or
  // kChanged itself, leads into it.
  if (i < viewWords_.size() && (viewWords_[i] & kChanged) == 0 && (viewWords_[i] & ~kChanged & changes) == 0) return;
  std::uint32_t awareness = 0;
  bool cacheable = true;
  bool aborted = false;
  forEachChild([&](QvGsEntityNode* child) {
    if (aborted) {
      // A child the aborted walk did not reach loses what depends on these changes now. The next
      // attachView compares with a record already renewed and may report no change, which would
      // let the old recording stand.
      child->invalidate(nullptr, &view, changes);
      return;
    }
    try {
      child->update(view, this);
    } catch (const QvError&) {
      // An entity that cannot be drawn is left out; the others are still updated.
      model_->countFailure();
    }
    if (view.isDrawAborted()) {
      aborted = true;
      return;
    }
    awareness |= child->awarenessIn(view);
    child->flags_ |= kNotShown;
    if ((child->flags_ & kEveryUpdate) != 0) cacheable = false;
  });
  // New words have all bits set, so a view that has not been updated here yet cannot take the
  // early way out above.
  if (viewWords_.size() <= i) viewWords_.resize(i + 1, 0xFFFFFFFFu);
  if (aborted) {
    viewWords_[i] = (viewWords_[i] & kChanged) | QvGsAwareness::kAll;
    return;
  }
  // Clearing kChanged is what lets the next update skip the walk. A child that must be drawn at
  // every update keeps the bit set, and with it the walk.
  viewWords_[i] = (awareness & ~kChanged) | (cacheable ? 0 : kChanged);
  resume_ = nullptr;
}

void QvGsContainerNode::display(QvGsBaseVectorizeView& view) {
  if (view.renderMode() > 2)
    for (const QvGsLightNode* light : lights_) light->giveTo(view);
  QvGeExtents3d total;
  const bool bypass = view.device() != nullptr &&
                      view.device()->bypassesSpatialIndex();
  std::unordered_set<QvGsEntityNode*> shown;
  // Culling by the index needs a view with a culling volume and an index that holds something, on
  // a device that does not bypass it. Failing one of these, every child is asked to display
  // itself.
  const bool query = !bypass && index_->totalExtents(total) && view.hasCullingVolume();
  ShownMarker marker;
  if (query) index_->visitInShape(view.queryShape(total), marker);
  resume_ = nullptr;
  bool stopped = false;
  forEachChild([&](QvGsEntityNode* child) {
    if (stopped) return;
    if (view.isDrawAborted()) {
      // The walk cannot be left early, so stopped passes over the remaining children; resume_
      // keeps the first one not shown.
      resume_ = child;
      stopped = true;
      return;
    }
    // Children with a box the view's volume does not meet are left out; those without one
    // (nothing recorded yet) are drawn.
    QvGeExtents3d box;
    if (query && marker.found.count(child) == 0 && child->extents(box)) {
      model_->countCulled();
      return;
    }
    try {
      child->display(view);
    } catch (const QvError&) {
      model_->countFailure();
    }
    child->flags_ |= kNotShown;
  });
}

bool QvGsContainerNode::extents(QvGeExtents3d& box) const { return index_->totalExtents(box); }

void QvGsContainerNode::invalidate(QvGsContainerNode*, QvGsBaseVectorizeView* view, std::uint32_t) {
  if (view != nullptr) {
    markViewsChanged();
    const std::size_t i = std::size_t(view->viewNumber());
    if (i >= viewWords_.size()) {
      viewWords_.resize(i + 1, 0xFFFFFFFFu);
      viewWords_[i] = QvGsAwareness::kAll;
    } else {
      viewWords_[i] = (viewWords_[i] & kChanged) | QvGsAwareness::kAll;
    }
    return;
  }
  // Without a view the container forgets its children, and the next update collects them again.
  // The child nodes stay in the model with their recordings, so addChild can adopt them. Clearing
  // first_ alone would not do: a child still marked kInContainer would be passed over by collect
  // as held elsewhere.
  viewWords_.clear();
  flags_ &= ~kExtentsValid;
  forEachChild([](QvGsEntityNode* child) {
    child->flags_ &= ~(kInContainer | kInIndex);
    child->container_ = nullptr;
  });
  first_ = last_ = resume_ = nullptr;
  index_->removeAll();
}

// ---- The model ------------------------------------------------------------------------------

QvGsBaseModel::QvGsBaseModel()
    : materials_(QvGsMaterialCachePtr::adopt(new QvRxObjectImpl<QvGsMaterialCache>(this))),
      extAccum_(QvSmartPtr<QvGsExtAccum>::adopt(new QvRxObjectImpl<QvGsExtAccum>())) {}

QvGsBaseModel::~QvGsBaseModel() {
  unlinkBranches(highlightRoots_);
  // Spares detachNode the search for entities drawn on each layer that leaves, since their
  // recordings go as well. The material list is emptied next, so unlink later finds nothing to
  // take out.
  destroying_ = true;
  materials_->clear();
  // Containers first let go of their children, then every node leaves, newest first.
  for (QvGsNode* node = last_; node != nullptr; node = node->previous_)
    if (node->isContainer()) static_cast<QvGsContainerNode*>(node)->invalidate(nullptr, nullptr, 0);
  while (last_ != nullptr) detachNode(last_);
}

QvGsRecordingPtr QvGsBaseModel::newRecording() {
  return QvGsRecordingPtr::adopt(new QvRxObjectImpl<QvGsRecording>());
}

std::uint32_t QvGsBaseModel::changesOf(std::int32_t viewNumber) const {
  // A view the model has no record of counts as changed in everything, so no recording kept by
  // view number passes as valid for it.
  if (viewNumber < 0 || viewNumber >= std::int32_t(records_.size())) return QvGsAwareness::kAll;
  return records_[std::size_t(viewNumber)].changes;
}

const QvGsModelViewRecord& QvGsBaseModel::viewRecord(std::int32_t viewNumber) const {
  if (viewNumber < 0 || viewNumber >= std::int32_t(records_.size())) qvRaiseInvalidIndex();
  return records_[std::size_t(viewNumber)];
}

void QvGsBaseModel::clearStaleMark(std::int32_t viewNumber) {
  if (viewNumber >= 0 && viewNumber < std::int32_t(records_.size()))
    records_[std::size_t(viewNumber)].changes &= ~QvGsAwareness::kStale;
}

bool QvGsBaseModel::viewData(std::int32_t viewNumber) const {
  return viewNumber >= 0 && viewNumber < std::int32_t(records_.size()) && !records_[std::size_t(viewNumber)].isEmpty();
}

std::int32_t QvGsBaseModel::addViewReference(QvGsBaseVectorizeView* view) {
  const auto at = std::find(views_.begin(), views_.end(), view);
  if (at != views_.end()) return std::int32_t(at - views_.begin());
  views_.push_back(view);
  // The answer is the place in views_, which is not the view's number and moves down when an
  // earlier view is removed.
  return std::int32_t(views_.size()) - 1;
}

void QvGsBaseModel::removeViewReference(QvGsBaseVectorizeView* view) {
  const auto at = std::find(views_.begin(), views_.end(), view);
  if (at != views_.end()) views_.erase(at);
}

// Compares the view with its record and leaves in changes what the next update has to react to. A
// first attach reports everything. After that the record is renewed only when the regeneration
// kind or the render mode differs, and changes then holds all the bits that differ; otherwise
// changes ends at 0 and the older record stays.
void QvGsBaseModel::attachView(const QvGsBaseVectorizeView& view) {
  const std::int32_t i = view.viewNumber();
  if (i < 0) return;
  if (records_.size() <= std::size_t(i)) records_.resize(std::size_t(i) + 1);
  QvGsModelViewRecord& kept = records_[std::size_t(i)];
  QvGsModelViewRecord now = QvGsModelViewRecord::of(view);
  if (kept.isEmpty()) {
    kept = std::move(now);
    kept.changes = QvGsAwareness::kAll;
    return;
  }
  const std::uint32_t changes = QvGsModelViewRecord::compare(now, kept);
  if ((changes & (QvGsAwareness::kRegenerationKind | QvGsAwareness::kRenderMode)) != 0) {
    kept = std::move(now);
    kept.changes = changes;
  } else {
    kept.changes = 0;
  }
}

void QvGsBaseModel::invalidateViewChanges(QvGsBaseVectorizeView& view, std::uint32_t changes) {
  for (QvGsNode* node = last_; node != nullptr; node = node->previous_) node->invalidate(nullptr, &view, changes);
  const std::int32_t i = view.viewNumber();
  if (i < 0 || i >= std::int32_t(records_.size())) return;
  // Records are found by view number, so one in the middle cannot be erased without shifting those
  // behind it. Only the last is removed; another just has its kind set to 0.
  if (i == std::int32_t(records_.size()) - 1)
    records_.pop_back();
  else
    records_[std::size_t(i)].regenerationKind = 0;
}

void QvGsBaseModel::invalidateKind(std::int32_t kind) {
  switch (kind) {
    case 0:
      return;
    case 3:
      materials_->invalidateAll();
      return;
    case 1:
      // Without records changesOf answers kAll for each view, so recordings kept by view number
      // must prove themselves again while the nodes stay as they are.
      records_.clear();
      return;
    case 2:
      for (QvGsNode* node = last_; node != nullptr; node = node->previous_) node->invalidate(nullptr, nullptr, 0);
      // The queue is emptied too, as the recordings its layers could concern are already gone.
      invalidateQueuedLayers();
      records_.clear();
      return;
    default:
      qvRaise(eQvInvalidInput);
  }
}

QvGsNode* QvGsBaseModel::newNode(const QvGiDrawable& drawable) {
  QvGsNode* node = drawable.graphicsCache();
  // A node of another model is not used: this model makes its own, and the drawable's link moves
  // to it. Each constructor enters the node in the model's list, which owns it from then on.
  if (node != nullptr && node->model() == this) return node;
  // A drawable whose drawing draws its entities (a block) is cached as a container.
  if ((probeTraits(drawable) & kQvGiDrawVisibleOnOffLayer) != 0 && (probeTraits(drawable) & kQvGiDrawEntity) == 0)
    return new QvGsContainerNode(this, drawable);
  if (QvGsLightNode::isLight(drawable)) return new QvGsLightNode(this, drawable);
  return new QvGsEntityNode(this, drawable);
}

// Takes the node out of everything that may point to it, then deletes it. It leaves the model's
// list first, so the walks below do not meet it; then its branch, its container, the lights, the
// material list or the layer tables let go of it.
void QvGsBaseModel::detachNode(QvGsNode* node) {
  if (node == nullptr || node->model() != this) return;
  if (node->previous_ != nullptr) node->previous_->next_ = node->next_;
  if (node->next_ != nullptr) node->next_->previous_ = node->previous_;
  if (last_ == node) last_ = node->previous_;
  --nodes_;
  if (node->branch_ != nullptr) dropBranchOf(node);
  if (node->isEntity()) {
    auto* entity = static_cast<QvGsEntityNode*>(node);
    if (entity->container_ != nullptr) entity->container_->removeChild(entity);
    // A light found inside a child is in its container's lights without being a child.
    if (dynamic_cast<QvGsLightNode*>(entity) != nullptr)
      for (QvGsNode* other = last_; other != nullptr; other = other->previous_)
        if (other->isContainer()) static_cast<QvGsContainerNode*>(other)->forgetLight(entity);
  } else if (auto* material = dynamic_cast<QvGsMaterialNode*>(node)) {
    materials_->unlink(material);
  } else if (auto* layer = dynamic_cast<QvGsLayerNode*>(node)) {
    // What was drawn on a layer that leaves is drawn again with what the layer is then.
    unqueueLayer(layer);
    --layerNodes_;
    for (auto at = layersById_.begin(); at != layersById_.end(); ++at)
      if (at->second == layer) {
        layersById_.erase(at);
        break;
      }
    for (QvGsNode* other = destroying_ ? nullptr : last_; other != nullptr; other = other->previous_)
      if (other->isEntity() && static_cast<QvGsEntityNode*>(other)->usesLayer(layer)) {
        auto* entity = static_cast<QvGsEntityNode*>(other);
        entity->invalidate(entity->container_, nullptr, 0);
      }
  }
  delete node;
}

QvGsContainerNode* QvGsBaseModel::containerOf(const QvGiDrawable* parent) const {
  if (parent == nullptr) return nullptr;
  QvGsNode* node = parent->graphicsCache();
  return node != nullptr && node->model() == this && node->isContainer() ? static_cast<QvGsContainerNode*>(node)
                                                                          : nullptr;
}

void QvGsBaseModel::onAdded(const QvGiDrawable& drawable, const QvGiDrawable* parent) {
  if (parent == nullptr) return;
  if (QvGsContainerNode* container = containerOf(parent)) {
    // Containers that have not collected yet need nothing, as the drawable turns up when the block
    // is drawn. With insertKind_ 1 the child goes to the head, and the next update puts it in its
    // place.
    if ((container->nodeFlags() & QvGsNode::kExtentsValid) != 0) container->addChild(drawable, insertKind_ == 1);
    return;
  }
  // The parent has no container here, so it is not known which recordings are concerned.
  // adoptCompatible then refuses to share a recording with a view marked this way.
  for (QvGsModelViewRecord& record : records_) record.changes |= QvGsAwareness::kStale;
}

void QvGsBaseModel::invalidateDrawableArea(const QvGiDrawable& drawable) {
  QvGsNode* node = drawable.graphicsCache();
  if (node == nullptr || node->model() != this) return;
  for (QvGsBaseVectorizeView* view : views_) {
    QvGeExtents3d box;
    if (node->extentsInView(*view, box)) view->invalidateExtents(box);
  }
}

void QvGsBaseModel::onModified(const QvGiDrawable& drawable, const QvGiDrawable* parent) {
  QvGsNode* node = drawable.graphicsCache();
  if (node == nullptr || node->model() != this) {
    // A layer whose link is another model's, or none, may still have a node here.
    const auto known = drawable.drawableId() != nullptr ? layersById_.find(drawable.drawableId()) : layersById_.end();
    if (known != layersById_.end()) queueLayer(known->second);
    return;
  }
  if (auto* layer = dynamic_cast<QvGsLayerNode*>(node)) {
    // A layer is read again at the next update; only what its change concerns is dropped then.
    queueLayer(layer);
    return;
  }
  QvGsContainerNode* container = containerOf(parent);
  // This must come before the recordings are dropped, because the area to repaint in each view is
  // the box of that view's recording.
  invalidateDrawableArea(drawable);
  node->invalidate(container, nullptr, 0);
}

void QvGsBaseModel::onErased(const QvGiDrawable& drawable, const QvGiDrawable* parent) {
  QvGsNode* node = drawable.graphicsCache();
  if (node == nullptr || node->model() != this) return;
  (void)parent;
  invalidateDrawableArea(drawable);
  dropHighlightBranch(drawable);
  // The links are cut from both sides before the node is deleted, so its destructor does not try
  // to open a drawable that is being erased.
  const_cast<QvGiDrawable&>(drawable).setGraphicsCache(nullptr);
  node->clearDrawableLink();
  detachNode(node);
}

// ---- Layers of the model --------------------------------------------------------------------

QvGsLayerNode* QvGsBaseModel::layerNode(QvDbStub* id, QvGsBaseVectorizeView& view) {
  if (id == nullptr || !opener_) return nullptr;
  QvSmartPtr<QvGiDrawable> holder;
  const QvGiDrawable* layer = opener_(id, holder);
  if (layer == nullptr) return nullptr;
  QvGsNode* node = layer->graphicsCache();
  QvGsLayerNode* made = node != nullptr && node->model() == this ? dynamic_cast<QvGsLayerNode*>(node) : nullptr;
  if (made == nullptr) {
    if (const auto known = layersById_.find(id); known != layersById_.end()) {
      // The layer links to another model's node (or to none since that one went): this
      // model's own is kept, not made again, and linked again when the layer links to nothing.
      made = known->second;
      if (node == nullptr) const_cast<QvGiDrawable*>(layer)->setGraphicsCache(made);
    } else {
      made = new QvGsLayerNode(this, *layer);
      layersById_[id] = made;
      ++layerNodes_;
    }
  }
  // Done for a known node as well, because the layer may lack a record for this view. When the
  // record is valid, refresh returns at once.
  made->refresh(view);
  return made;
}

void QvGsBaseModel::queueLayer(QvGsLayerNode* layer) {
  // A layer is in the queue at most once, and the list depends on it. With A and B queued,
  // appending A again would first clear A's link and lose B, then find A as the last and link it
  // to itself, so a walk would not end.
  if ((layer->flags_ & QvGsLayerNode::kQueued) != 0) return;
  layer->flags_ |= QvGsLayerNode::kQueued;
  // Appended, so that the queue is re-read in the order of the changes.
  layer->nextInQueue_ = nullptr;
  QvGsLayerNode** end = &layerQueue_;
  while (*end != nullptr) end = &(*end)->nextInQueue_;
  *end = layer;
}

std::vector<QvGsLayerNode*> QvGsBaseModel::takeLayerQueue() {
  std::vector<QvGsLayerNode*> taken;
  QvGsLayerNode* queued = layerQueue_;
  layerQueue_ = nullptr;
  while (queued != nullptr) {
    QvGsLayerNode* layer = queued;
    queued = layer->nextInQueue_;
    layer->nextInQueue_ = nullptr;
    // The mark is cleared as the layer is taken, so a change that arrives while the taken ones are
    // being read can queue it again.
    layer->flags_ &= ~QvGsLayerNode::kQueued;
    taken.push_back(layer);
  }
  return taken;
}

void QvGsBaseModel::unqueueLayer(QvGsLayerNode* layer) {
  // Walks the links rather than the layers, so the head needs no case of its own. A layer that is
  // not queued passes through without effect.
  for (QvGsLayerNode** at = &layerQueue_; *at != nullptr; at = &(*at)->nextInQueue_)
    if (*at == layer) {
      *at = layer->nextInQueue_;
      break;
    }
  layer->nextInQueue_ = nullptr;
  layer->flags_ &= ~QvGsLayerNode::kQueued;
}

// Reads the queued layers again and drops recordings only when something other than the off state
// has changed. Each update calls it first, so that no recording is judged by old layers; with an
// empty queue it costs one test.
void QvGsBaseModel::updateLayerNode(QvGsBaseVectorizeView& view) {
  if (layerQueue_ == nullptr) return;
  // The views of the device by number (the view alone without a device).
  std::vector<QvGsBaseVectorizeView*> byNumber;
  const auto place = [&](QvGsBaseVectorizeView* v) {
    const std::int32_t n = v->viewNumber();
    if (n < 0) return;
    if (byNumber.size() <= std::size_t(n)) byNumber.resize(std::size_t(n) + 1, nullptr);
    byNumber[std::size_t(n)] = v;
  };
  if (QvGsBaseVectorizeDevice* device = view.device())
    for (std::int32_t w = 0; w < device->numViews(); ++w)
      if (QvGsBaseVectorizeView* v = device->viewAt(w)) place(v);
  const std::size_t own = std::size_t(std::max(view.viewNumber(), 0));
  if (byNumber.size() <= own || byNumber[own] == nullptr) place(&view);
  bool changed = false;
  for (QvGsLayerNode* layer : takeLayerQueue()) {
    QvSmartPtr<QvGiDrawable> holder;
    const QvGiDrawable* drawable = layer->openDrawable(holder);
    if (drawable == nullptr) continue;
    const std::int32_t last = layer->viewRecordCount();
    // Number 0 is the layer's own record and 1 to last are those of the views, hence the inclusive
    // end. Records not filled were not used by a drawing and have nothing to compare.
    for (std::int32_t i = 0; i <= last; ++i) {
      if (!layer->isFilled(i)) continue;
      // A number no view of the device has is read for view, without a viewport drawing.
      QvGsBaseVectorizeView* const numbered = std::size_t(i) < byNumber.size() ? byNumber[std::size_t(i)] : nullptr;
      QvGiLayerTraitsTaker taker(numbered != nullptr ? *numbered : view);
      takeLayerTraits(*drawable, taker, numbered != nullptr);
      if (QvGsLayerRecord::differ(layer->record(i), taker.data())) {
        // A new colour, for example, ends here: invalidate removes all the records of the layer,
        // so the loop over them must stop.
        layer->invalidate(nullptr, nullptr, 0);
        ++changedLayers_;
        changed = true;
        break;
      }
      // Kept for the next display, which reads the off bit; a record to be read again stays so.
      QvGsLayerRecord& kept = layer->recordAt(i);
      kept.flags = taker.data().flags | (kept.flags & QvGsLayerRecord::kNotValid);
    }
  }
  if (!changed) return;
  // Runs once after all the layers, since an entity may be drawn on several of the changed ones.
  for (QvGsNode* node = last_; node != nullptr; node = node->previous_)
    if (node->isEntity()) static_cast<QvGsEntityNode*>(node)->propagateLayerChanges(view);
}

void QvGsBaseModel::markLayerInvalid(QvDbStub* id, std::int32_t viewNumber) {
  if (const auto known = layersById_.find(id); known != layersById_.end()) known->second->markInvalid(viewNumber);
}

// ---- Materials ------------------------------------------------------------------------------

QvGsMaterialNode::QvGsMaterialNode(QvGsBaseModel* model, const QvGiDrawable& material)
    : QvGsNode(model, material) {}

void QvGsMaterialNode::invalidate(QvGsContainerNode*, QvGsBaseVectorizeView* view, std::uint32_t) {
  // A change of one view does not touch a material. Otherwise the device object goes with the
  // traits it was made from.
  if (view != nullptr) return;
  valid_ = false;
  deviceObject_ = QvRxObjectPtr();
}

void QvGsMaterialNode::markRefreshed(const QvGsBaseVectorizeView&) { refreshedInPass_ = refreshedOnce_ = true; }

void QvGsMaterialNode::refresh(QvGsBaseVectorizeView& view) {
  // refreshedInPass_ tells whether the latest call read the material, while refreshedOnce_ stays
  // on after the first reading. A material that does not open leaves valid_ false, so the next
  // call tries again.
  refreshedInPass_ = false;
  if (valid_) return;
  QvSmartPtr<QvGiDrawable> holder;
  const QvGiDrawable* material = openDrawable(holder);
  if (material == nullptr) return;
  QvStaticRxObject<QvGiMaterialTraitsTaker> taker;
  QvGiDrawable::dispatchSetDrawTraits(*material, &taker);
  traits_ = taker.data();
  valid_ = true;
  ++readings_;
  markRefreshed(view);
}

// The newest materials stand first and the search is linear. lookupOnly spares a found item its
// refresh; a material not found gets a node and is read in either case. The cache only links the
// nodes, which belong to the model. Null means no id, no opener or a material that does not open.
QvGsMaterialNode* QvGsMaterialCache::materialItem(QvGsBaseVectorizeView& view, QvDbStub* material, bool lookupOnly) {
  if (material == nullptr) return nullptr;
  for (QvGsMaterialNode* item = first_; item != nullptr; item = item->nextItem_)
    if (item->drawableId() == material) {
      if (!lookupOnly) item->refresh(view);
      current_ = item;
      return item;
    }
  if (!model_->drawableOpener()) return nullptr;
  QvSmartPtr<QvGiDrawable> holder;
  const QvGiDrawable* opened = model_->drawableOpener()(material, holder);
  if (opened == nullptr) return nullptr;
  auto* item = new QvGsMaterialNode(model_, *opened);
  item->refresh(view);
  item->nextItem_ = first_;
  if (first_ != nullptr) first_->previousItem_ = item;
  first_ = item;
  ++count_;
  current_ = item;
  return item;
}

void QvGsMaterialCache::unlink(QvGsMaterialNode* item) {
  bool listed = false;
  // The item is looked for first because clear() empties the list while the nodes live on. Without
  // this a node detached later would lower count_ although it is no longer counted.
  for (QvGsMaterialNode* at = first_; at != nullptr && !listed; at = at->nextItem_) listed = at == item;
  if (!listed) return;
  if (item->previousItem_ != nullptr) item->previousItem_->nextItem_ = item->nextItem_;
  if (item->nextItem_ != nullptr) item->nextItem_->previousItem_ = item->previousItem_;
  if (first_ == item) first_ = item->nextItem_;
  if (current_ == item) current_ = nullptr;
  item->previousItem_ = item->nextItem_ = nullptr;
  --count_;
}

void QvGsMaterialCache::remove(QvDbStub* material) {
  for (QvGsMaterialNode* item = first_; item != nullptr; item = item->nextItem_)
    if (material != nullptr && item->drawableId() == material) {
      // unlink clears the item's link to the next one, so the loop must end here. The node itself
      // stays with the model.
      unlink(item);
      return;
    }
}

void QvGsMaterialCache::invalidateAll() {
  for (QvGsMaterialNode* item = first_; item != nullptr; item = item->nextItem_) item->invalidate(nullptr, nullptr, 0);
}

void QvGsMaterialCache::clear() {
  for (QvGsMaterialNode* item = first_; item != nullptr;) {
    // Read before the links are cleared. The nodes are not deleted here; the model does that.
    QvGsMaterialNode* next = item->nextItem_;
    item->previousItem_ = item->nextItem_ = nullptr;
    item = next;
  }
  first_ = current_ = nullptr;
  count_ = 0;
}

// ---- Lights ---------------------------------------------------------------------------------

bool QvGsLightNode::isLight(const QvGiDrawable& drawable) {
  const int kind = drawable.drawableKind();
  // Kinds 1, 2 and 3 are the distant, point and spot lights that readTraits tells apart.
  return kind >= 1 && kind <= 3;
}

QvGsLightNode::QvGsLightNode(QvGsBaseModel* model, const QvGiDrawable& light)
    : QvGsEntityNode(model, isLight(light) ? light : (qvRaise(eQvInvalidInput), light)) {
  // The base constructor has already entered the node in the model's list. An exception leaving
  // this constructor would destroy the node but leave the list pointing to it.
  try {
    readTraits(&light);
  } catch (const QvError&) {
    // The node is the model's already: the traits are read at its first update instead.
  }
}

void QvGsLightNode::readTraits(const QvGiDrawable* light) {
  // Emptied first, so a light that does not open, or whose reading fails, has no traits rather
  // than old ones. giveTo then gives nothing, and update reads again.
  traits_.reset();
  if (light == nullptr) return;
  const auto take = [&](auto traits) -> QvGsLightTraits {
    if (traits.isNull()) qvRaise(eQvNotInitializedYet);
    QvGiDrawable::dispatchSetDrawTraits(*light, traits.get());
    return traits->data();
  };
  switch (light->drawableKind()) {
    case 1: traits_ = take(QvGiDistantLightTraitsImpl::createObject()); return;
    case 2: traits_ = take(QvGiPointLightTraitsImpl::createObject()); return;
    case 3: traits_ = take(QvGiSpotLightTraitsImpl::createObject()); return;
    default: qvRaise(eQvInvalidInput);
  }
}

void QvGsLightNode::invalidate(QvGsContainerNode* container, QvGsBaseVectorizeView* view, std::uint32_t changes) {
  QvSmartPtr<QvGiDrawable> holder;
  // Read at once rather than at the next update: giveTo uses only traits_, and a light found
  // inside a block is not among the children that a container's update reaches.
  readTraits(openDrawable(holder));
  QvGsEntityNode::invalidate(container, view, changes);
}

void QvGsLightNode::update(QvGsBaseVectorizeView& view, QvGsContainerNode* container) {
  if (!traits_) {
    QvSmartPtr<QvGiDrawable> holder;
    readTraits(openDrawable(holder));
  }
  QvGsEntityNode::update(view, container);
}

namespace {

// What each kind of light has of geometry, taken through a transform, and the view's hook that
// takes that kind.
void place(QvGiDistantLightTraitsData& light, const QvGeTransform3d& m) { light.direction.applyTransform(m); }
void place(QvGiPointLightTraitsData& light, const QvGeTransform3d& m) { light.position.applyTransform(m); }
void place(QvGiSpotLightTraitsData& light, const QvGeTransform3d& m) {
  light.position.applyTransform(m);
  light.target.applyTransform(m);
}
void hand(QvGsBaseVectorizeView& view, const QvGiDistantLightTraitsData& light) { view.addDistantLight(light); }
void hand(QvGsBaseVectorizeView& view, const QvGiPointLightTraitsData& light) { view.addPointLight(light); }
void hand(QvGsBaseVectorizeView& view, const QvGiSpotLightTraitsData& light) { view.addSpotLight(light); }

}  // namespace

void QvGsLightNode::giveTo(QvGsBaseVectorizeView& view) const {
  if (!traits_) return;
  std::visit(
      [&](auto placed) {
        if (!placed.switchedOn) return;
        place(placed, transform_);
        hand(view, placed);
      },
      *traits_);
}

// ---- The owner's settings -----------------------------------------------------------------

namespace {

// The drawable of id through opener; null without an id or an opener, or when it does not open.
const QvGiDrawable* openedThrough(const QvGsDrawableOpener& opener, QvDbStub* id, QvSmartPtr<QvGiDrawable>& holder) {
  if (id == nullptr || !opener) return nullptr;
  return opener(id, holder);
}

}  // namespace

void QvGsBaseModel::onAddedById(const QvGiDrawable& drawable, QvDbStub* parent) {
  // The holder keeps the parent open until onAdded returns. A parent that does not open arrives as
  // null, for which onAdded does nothing.
  QvSmartPtr<QvGiDrawable> holder;
  onAdded(drawable, openedThrough(opener_, parent, holder));
}

void QvGsBaseModel::onModifiedById(const QvGiDrawable& drawable, QvDbStub* parent) {
  QvSmartPtr<QvGiDrawable> holder;
  onModified(drawable, openedThrough(opener_, parent, holder));
}

void QvGsBaseModel::onErasedById(const QvGiDrawable& drawable, QvDbStub* parent) {
  QvSmartPtr<QvGiDrawable> holder;
  onErased(drawable, openedThrough(opener_, parent, holder));
}

void QvGsBaseModel::setVisualStyleId(QvDbStub* id) {
  if (id == nullptr) {
    visualStyle_ = {};
    return;
  }
  // Each call with an id starts from new properties, so data set for the style before is gone. If
  // the style does not open, the properties exist without having been updated, and
  // setVisualStyleData can still fill them.
  visualStyle_ = QvGsVisualStyleProperties::newInstance();
  QvSmartPtr<QvGiDrawable> holder;
  if (const QvGiDrawable* style = openedThrough(opener_, id, holder))
    visualStyle_->update(style, nullptr, QvGsProperties::kVisualStyle);
}

QvDbStub* QvGsBaseModel::visualStyleId() const { return visualStyle_ ? visualStyle_->sourceId() : nullptr; }

void QvGsBaseModel::setVisualStyleData(const QvGiVisualStyle* style) {
  // Data needs the properties that setVisualStyleId makes, so a call before it, or after an id of
  // null, raises an error.
  if (!visualStyle_) qvRaise(eQvInvalidInput);
  visualStyle_->setVisualStyleData(style);
}

bool QvGsBaseModel::visualStyleData(QvGiVisualStyle& out) const {
  if (!visualStyle_) return false;
  if (const QvGiVisualStyle* data = visualStyle_->visualStyleData()) {
    out.setFaceStyle(data->faceStyle());
    out.setEdgeStyle(data->edgeStyle());
    out.setDisplayStyle(data->displayStyle());
  }
  // True tells that the model has a style; when that style has no data yet, out is left unchanged.
  return true;
}

void QvGsBaseModel::invalidateQueuedLayers() {
  for (QvGsLayerNode* layer : takeLayerQueue()) layer->invalidate(nullptr, nullptr, 0);
}

// ---- Recording ------------------------------------------------------------------------------

void QvGsBaseModel::beginRecording(QvGsBaseVectorizeView& view, QvGsMetafileRun& first) {
  // From here until endRecording, recordLayer and recordTraits add to the chain that starts at
  // first. Outside that span cursor_ is null and both do nothing.
  recordingView_ = &view;
  cursor_ = &first;
}

void QvGsBaseModel::endRecording() {
  // Only the last run can still have an open device object, since the earlier ones were closed
  // when the cursor moved on. A second call finds no cursor and closes nothing.
  if (cursor_ != nullptr && cursor_->deviceObject && recordingView_ != nullptr)
    recordingView_->endDeviceObject(cursor_->deviceObject.get());
  cursor_ = nullptr;
  recordingView_ = nullptr;
}

namespace {

// Whether the run's layer node is the node of that layer.
bool runOnLayer(const QvGsMetafileRun& run, QvDbStub* layer) { return run.layer == layer; }

// The run after run, which becomes the cursor.
QvGsMetafileRun* nextRun(QvGsMetafileRun& run) {
  // Called on the last run, whose next is still empty; on an earlier one the assignment would
  // release the runs behind it. The caller closes the run's device object first.
  run.next = std::make_unique<QvGsMetafileRun>();
  return run.next.get();
}

}  // namespace

// A run holds the drawing of one layer, so a change of layer closes the open device object and
// moves on. The untouched first run is filled in place. No device object is made yet: a layer that
// is set but not drawn on leaves a run that replay passes over.
void QvGsBaseModel::recordLayer(QvDbStub* layer, QvGsBaseVectorizeView& view) {
  if (cursor_ == nullptr || layer == nullptr || runOnLayer(*cursor_, layer)) return;
  if (cursor_->deviceObject) view.endDeviceObject(cursor_->deviceObject.get());
  if (cursor_->layer != nullptr || cursor_->deviceObject) cursor_ = nextRun(*cursor_);
  cursor_->layer = layer;
  cursor_->layerNode = layerNode(layer, view);
}

void QvGsBaseModel::recordTraits(QvDbStub* layer, QvDbStub* material, QvGsBaseVectorizeView& view) {
  if (cursor_ == nullptr) return;
  // A new device object is needed when the run has none or is on another layer. After
  // recordLayer(A), traits on A open an object in that same run; traits on B then close it and
  // open one in a second run; more traits on B skip this block and only pass the material on.
  if (!cursor_->deviceObject || !runOnLayer(*cursor_, layer)) {
    if (cursor_->deviceObject) {
      view.endDeviceObject(cursor_->deviceObject.get());
      cursor_ = nextRun(*cursor_);
    } else if (cursor_->layer != nullptr && !runOnLayer(*cursor_, layer)) {
      cursor_ = nextRun(*cursor_);
    }
    // When the view creates no device object the run stays without one, and the next call tries
    // again.
    cursor_->deviceObject = view.createDeviceObject();
    if (cursor_->deviceObject) view.beginDeviceObject(cursor_->deviceObject.get());
    if (cursor_->layer != layer || (layer != nullptr && cursor_->layerNode == nullptr)) {
      cursor_->layer = layer;
      cursor_->layerNode = layer != nullptr ? layerNode(layer, view) : nullptr;
    }
  }
  // Comes after the device object is opened, so the change of material falls into the run it
  // applies to.
  if (material != nullptr) {
    QvGsMaterialNode* node = materials_->materialItem(view, material, false);
    view.onMaterialChange(material, node);
  }
  recordHighlight(view);
}
