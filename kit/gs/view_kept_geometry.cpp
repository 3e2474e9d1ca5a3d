// Geometry kept for a view: what an entity's drawing delivers to the view's output is written
// into a stream, with the effective traits at each primitive's start, and later delivered again
// from there instead of drawing the entity.
#include <algorithm>

#include "kit/gi/conveyor/geometry_recorder.h"
#include "kit/gs/base_view.h"
#include "kit/gs/gs_cache.h"

// The recorder of a drawing being kept; what holds addresses that do not outlive the drawing
// (text styles, images, metafiles) or is not recorded (lightweight polylines) spoils it.
class QvGsBaseVectorizeView::Keeping : public QvGiGeometryRecorder {
 public:
  void note(const QvGiSubEntityTraitsData& traits) { runs.push_back({stream().position(), traits}); }
  void onPline(const QvGiPolyline&, const QvGeTransform3d*, std::uint32_t, std::uint32_t) override { spoiled = true; }
  void onText(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const char16_t*, std::int32_t, bool,
              const QvGiTextStyle*, const QvGeVector3d*) override {
    spoiled = true;
  }
  void onShape(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, std::int32_t, const QvGiTextStyle*,
               const QvGeVector3d*) override {
    spoiled = true;
  }
  void onRasterImage(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const QvGiRasterImage*,
                     const QvGePoint2d*, std::uint32_t, bool, double, double, double) override {
    spoiled = true;
  }
  void onMetafile(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const QvRxObject*, bool,
                  bool) override {
    spoiled = true;
  }

  std::vector<QvGsKeptGeometry::Run> runs;
  bool spoiled = false;
};

void QvGsBaseVectorizeView::keepTraits() { keeping_->note(resolvedTraits()); }

std::shared_ptr<const QvGsKeptGeometry> QvGsBaseVectorizeView::drawKeeping(const QvGiDrawable& drawable) {
  Keeping keeping;
  QvGiConveyorOutput& output = outputConnector();
  QvGiConveyorGeometry* const destination = output.sink();
  struct Restore {
    QvGsBaseVectorizeView& view;
    QvGiConveyorOutput& output;
    QvGiConveyorGeometry* destination;
    ~Restore() {
      view.keeping_ = nullptr;
      output.setSink(destination);
    }
  } restore{*this, output, destination};
  output.setSink(&keeping);
  keeping_ = &keeping;
  draw(drawable);
  keeping_ = nullptr;
  output.setSink(destination);
  if (keeping.spoiled || isDrawAborted()) {
    draw(drawable);
    return {};
  }
  auto kept = std::make_shared<QvGsKeptGeometry>();
  kept->viewNumber = viewNumber();
  kept->worldToDevice = worldToDeviceMatrix();
  kept->renderMode = renderMode();
  kept->size = keeping.stream().position();
  kept->stream = QvMemoryStreamPtr(&keeping.stream());
  kept->runs = std::move(keeping.runs);
  drawKept(*kept);
  return kept;
}

void QvGsBaseVectorizeView::drawKept(const QvGsKeptGeometry& kept) {
  QvGiConveyorGeometry* const destination = outputConnector().sink();
  if (destination == nullptr) return;
  for (std::size_t i = 0; i < kept.runs.size(); ++i) {
    const QvGsKeptGeometry::Run& run = kept.runs[i];
    if (std::find(frozen_.begin(), frozen_.end(), run.traits.layer) != frozen_.end()) continue;
    const std::uint64_t end = i + 1 < kept.runs.size() ? kept.runs[i + 1].start : kept.size;
    if (end <= run.start) continue;
    setResolvedTraits(run.traits);
    kept.stream->seek(std::int64_t(run.start), kQvSeekFromStart);
    QvGiGeometryPlayer(*kept.stream, *destination).play(end);
  }
  invalidateEffectiveTraits();
}

const QvGsKeptGeometry* QvGsRecording::keptFor(QvGsBaseVectorizeView& view) const {
  for (const auto& kept : geometry)
    if (kept->viewNumber == view.viewNumber() && kept->renderMode == view.renderMode() &&
        kept->worldToDevice == view.worldToDeviceMatrix())
      return kept.get();
  return nullptr;
}

void QvGsRecording::keep(std::shared_ptr<const QvGsKeptGeometry> kept) {
  const auto same = [&](const std::shared_ptr<const QvGsKeptGeometry>& k) { return k->viewNumber == kept->viewNumber; };
  geometry.erase(std::remove_if(geometry.begin(), geometry.end(), same), geometry.end());
  geometry.push_back(std::move(kept));
}
