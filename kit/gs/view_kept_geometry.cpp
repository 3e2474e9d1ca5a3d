// The view's device objects: what an entity's drawing delivers to the view's output is written
// into a stream, with the effective traits at each primitive's start, and later delivered again
// from there instead of drawing the entity.
#include <algorithm>

#include "kit/gi/conveyor/geometry_recorder.h"
#include "kit/gs/base_view.h"
#include "kit/gs/gs_cache.h"

// The recorder behind a device object while it is the output's target; what holds addresses
// that do not outlive the drawing (text styles, images, metafiles) or is not recorded
// (lightweight polylines) spoils the object.
class QvGsBaseVectorizeView::Keeping : public QvGiGeometryRecorder {
 public:
  explicit Keeping(QvGsDeviceGeometry& kept) : kept_(kept) {}
  void note(const QvGiSubEntityTraitsData& traits) { kept_.runs.push_back({stream().position(), traits}); }
  void onPline(const QvGiPolyline&, const QvGeTransform3d*, std::uint32_t, std::uint32_t) override {
    kept_.spoiled = true;
  }
  void onText(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const char16_t*, std::int32_t, bool,
              const QvGiTextStyle*, const QvGeVector3d*) override {
    kept_.spoiled = true;
  }
  void onShape(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, std::int32_t, const QvGiTextStyle*,
               const QvGeVector3d*) override {
    kept_.spoiled = true;
  }
  void onRasterImage(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const QvGiRasterImage*,
                     const QvGePoint2d*, std::uint32_t, bool, double, double, double) override {
    kept_.spoiled = true;
  }
  void onMetafile(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const QvRxObject*, bool,
                  bool) override {
    kept_.spoiled = true;
  }
  QvGsDeviceGeometry& kept() { return kept_; }

 private:
  QvGsDeviceGeometry& kept_;
};

namespace {

// A device object of the base view, with the recorder that fills it while it is the target.
class DeviceGeometry : public QvGsDeviceGeometry {
 public:
  std::unique_ptr<QvGiConveyorGeometry> recorder;
};

DeviceGeometry* deviceGeometryOf(QvRxObject* object) {
  return object != nullptr ? dynamic_cast<DeviceGeometry*>(object) : nullptr;
}

}  // namespace

void QvGsBaseVectorizeView::keepTraits() { keeping_->note(resolvedTraits()); }

bool QvGsDeviceGeometry::fits(QvGsBaseVectorizeView& view) const {
  return viewNumber == view.viewNumber() && renderMode == view.renderMode() && worldToDevice == view.worldToDeviceMatrix();
}

bool QvGsBaseVectorizeView::mayRecord() {
  QvGiConveyorGeometry* const sink = outputConnector().sink();
  return mayReplay() && sink != nullptr && sink != qvGiEmptySink();
}

QvRxObjectPtr QvGsBaseVectorizeView::createDeviceObject() {
  // Highlighting, which the drawing may switch per sub-entity, does not matter to what is kept.
  QvGiConveyorGeometry* const sink = outputConnector().sink();
  if (selecting_ != nullptr || sink == nullptr || sink == qvGiEmptySink()) return {};
  auto* made = new QvRxObjectImpl<DeviceGeometry>();
  QvRxObjectPtr held = QvRxObjectPtr::adopt(made);
  made->viewNumber = viewNumber();
  made->worldToDevice = worldToDeviceMatrix();
  made->renderMode = renderMode();
  made->recorder = std::make_unique<Keeping>(*made);
  return held;
}

void QvGsBaseVectorizeView::beginDeviceObject(QvRxObject* object) {
  DeviceGeometry* kept = deviceGeometryOf(object);
  if (kept == nullptr || !kept->recorder || keeping_ != nullptr) return;
  keeping_ = static_cast<Keeping*>(kept->recorder.get());
  keptDestination_ = outputConnector().sink();
  outputConnector().setSink(keeping_);
}

void QvGsBaseVectorizeView::endDeviceObject(QvRxObject* object) {
  DeviceGeometry* kept = deviceGeometryOf(object);
  if (kept == nullptr || keeping_ == nullptr || &keeping_->kept() != kept) return;
  outputConnector().setSink(keptDestination_);
  keptDestination_ = nullptr;
  kept->size = keeping_->stream().position();
  kept->stream = QvMemoryStreamPtr(&keeping_->stream());
  keeping_ = nullptr;
  kept->recorder.reset();
}

void QvGsBaseVectorizeView::playDeviceObject(const QvRxObject* object) {
  const auto* kept = object != nullptr ? dynamic_cast<const QvGsDeviceGeometry*>(object) : nullptr;
  QvGiConveyorGeometry* const destination = outputConnector().sink();
  if (kept == nullptr || !kept->stream || destination == nullptr) return;
  for (std::size_t i = 0; i < kept->runs.size(); ++i) {
    const QvGsDeviceGeometry::Run& run = kept->runs[i];
    if (std::find(frozen_.begin(), frozen_.end(), run.traits.layer) != frozen_.end()) continue;
    const std::uint64_t end = i + 1 < kept->runs.size() ? kept->runs[i + 1].start : kept->size;
    if (end <= run.start) continue;
    setResolvedTraits(run.traits);
    kept->stream->seek(std::int64_t(run.start), kQvSeekFromStart);
    QvGiGeometryPlayer(*kept->stream, *destination).play(end);
  }
  invalidateEffectiveTraits();
}

void QvGsBaseVectorizeView::setLayer(QvDbStub* layer) {
  QvGiBaseVectorizer::setLayer(layer);
  if (cacheModel_ != nullptr && cacheModel_->recordingView() == this) cacheModel_->recordLayer(layer, *this);
}

QvGsRecording::~QvGsRecording() {
  // The chain is freed run by run: a long one must not recurse as deep as it is long.
  std::unique_ptr<QvGsMetafileRun> run = std::move(firstRun.next);
  while (run) run = std::move(run->next);
}

QvGsMetafileRun* QvGsRecording::appendRun(QvGsMetafileRun& after) {
  QvGsMetafileRun* last = &after;
  while (last->next) last = last->next.get();
  last->next = std::make_unique<QvGsMetafileRun>();
  return last->next.get();
}

std::int32_t QvGsRecording::runCount() const {
  std::int32_t count = 0;
  for (const QvGsMetafileRun* run = &firstRun; run != nullptr; run = run->next.get()) ++count;
  return count;
}

bool QvGsRecording::isSpoiled() const {
  for (const QvGsMetafileRun* run = &firstRun; run != nullptr; run = run->next.get())
    if (const auto* kept = dynamic_cast<const QvGsDeviceGeometry*>(run->deviceObject.get()); kept && kept->spoiled)
      return true;
  return false;
}

bool QvGsRecording::replayableIn(QvGsBaseVectorizeView& view) const {
  if (!recorded) return false;
  for (const QvGsMetafileRun* run = &firstRun; run != nullptr; run = run->next.get()) {
    if (!run->deviceObject) continue;
    const auto* kept = dynamic_cast<const QvGsDeviceGeometry*>(run->deviceObject.get());
    if (kept == nullptr || kept->spoiled || !kept->fits(view)) return false;
  }
  return true;
}
