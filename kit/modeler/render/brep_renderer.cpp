/*
 * Draws a body by the one mode that modeOf picks from the flags, either straight from the B-rep
 * source or, for shaded faces and silhouettes, through a cache of face meshes. Both cache users go
 * through fillCache, which meshes the source, and both drop the cache after use while caching is
 * off. The modes that can leave something out of the body put that in report_, which warnOf turns
 * into warnings.
 */
#include "kit/modeler/render/brep_renderer.h"

#include "kit/gi/viewport.h"
#include "kit/gi/world_draw.h"
#include "kit/modeler/render/edge_drawing.h"
#include "kit/modeler/render/render_guards.h"
#include "kit/modeler/render/render_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

namespace {

// The first mode of the flags; 0 for none.
std::uint32_t modeOf(std::uint32_t flags) {
  // The order of this list decides, not the bit values: flags 0x6 hold shaded (0x4) and all edges
  // (0x2) and give 0x4, while 0x3 gives isolines (0x1) before all edges.
  for (const std::uint32_t mode : {kQvBrepDrawShaded, kQvBrepDrawIsolinesGiven, kQvBrepDrawIsolines,
                                   kQvBrepDrawLoopEdges, kQvBrepDrawAllEdges})
    if ((flags & mode) != 0) return mode;
  return 0;
}

// One warning for each thing the draw left out of the body, the faces left out naming the
// body's entity when it is known.
void warnOf(const QvBrepDrawReport& report, const QvString& kind, const QvString& handle) {
  // Without a running kit or its services nothing is reported here, but the caller's report still
  // holds the figures.
  if (!qvIsKitRunning()) return;
  QvRxSystemServices* services = qvSystemServices();
  if (services == nullptr) return;
  if (report.budgetReached)
    services->reportWarning(services->formatMessage(eQvBrepIsolineBudgetText, kQvBrepIsolineVertexBudget));
  if (report.foreignMaterialFaces > 0)
    services->reportWarning(
        handle.isEmpty()
            ? services->formatMessage(eQvBrepBodyForeignFaceMaterialText, report.foreignMaterialFaces)
            : services->formatMessage(eQvBrepForeignFaceMaterialText, kind, handle, report.foreignMaterialFaces));
  if (report.skippedFaces <= 0) return;
  services->reportWarning(handle.isEmpty()
                              ? services->formatMessage(eQvBrepFacesSkippedText, report.skippedFaces)
                              : services->formatMessage(eQvBrepEntityFacesSkippedText, kind, handle, report.skippedFaces));
}

}  // namespace

bool QvBrepRendererImpl::draw(QvGiCommonDraw* context, std::uint32_t flags, const std::int32_t* counts) {
  // Cleared before any return, so that lastReport never shows the figures of an earlier draw; the
  // two edge modes leave it empty.
  report_ = QvBrepDrawReport();
  if (flags == 0 || source_ == nullptr || source_->isEmpty()) return true;
  const std::uint32_t mode = modeOf(flags);
  // Reached only with something to draw: flags 0x20 give false for a filled body but true for an
  // empty one.
  if (mode == 0) return false;
  switch (mode) {
    case kQvBrepDrawShaded:
      drawShaded(context);
      warnOf(report_, ownerKind_, ownerHandle_);
      qvDrawWireEdges(*source_, context);
      return true;
    case kQvBrepDrawIsolinesGiven:
    case kQvBrepDrawIsolines: {
      // counts is read only when this holds, so a null array falls back to the context's count, or
      // to 0 without a context.
      const bool given = mode == kQvBrepDrawIsolinesGiven && counts != nullptr;
      const std::int32_t own = context != nullptr ? context->isolinesCount() : 0;
      const QvBrepIsolineCounts capped =
          qvBrepCappedCounts(given ? counts[0] : own, given ? counts[1] : own, mode == kQvBrepDrawIsolinesGiven);
      report_ = qvDrawIsolines(*source_, context, capped);
      warnOf(report_, ownerKind_, ownerHandle_);
      return true;
    }
    case kQvBrepDrawLoopEdges:
      qvDrawLoopEdges(*source_, context);
      return true;
    default:
      qvDrawAllEdges(*source_, context);
      return true;
  }
}

void QvBrepRendererImpl::fillCache(const QvBrepTessellationSettings& settings, QvGiCommonDraw* context) {
  if (!cache_) cache_ = std::make_unique<QvBrepRenderCache>();
  cache_->elements.clear();
  // Matrices put on through transformCache are dropped here; the new cache starts again from the
  // body's own transform, applied last.
  cache_->transform.setToIdentity();
  ++meshings_;
  std::vector<QvBrepFaceMesh> meshes;
  report_ = qvBrepMeshFaces(*source_, settings, context, meshes);
  cache_->elements.reserve(meshes.size());
  for (const QvBrepFaceMesh& mesh : meshes) cache_->elements.push_back(qvBrepCacheElementOf(mesh, context));
  // Lets drawShaded tell a cache filled without a context from one it can use.
  cache_->madeWithContext = context != nullptr;
  cache_->settings = settings;
  QvGeTransform3d body;
  if (source_->bodyTransform(body)) cache_->transformBy(body);
}

void QvBrepRendererImpl::drawShaded(QvGiCommonDraw* context) {
  const QvBrepTessellationSettings defaults;
  const QvBrepTessellationSettings& settings = settings_ != nullptr ? *settings_ : defaults;
  // A cache made for the silhouettes alone holds no materials: a shaded draw makes it again.
  if (!cacheOn_ || !cache_ || cache_->elements.empty() || !cache_->matches(settings) ||
      (context != nullptr && !cache_->madeWithContext))
    fillCache(settings, context);
  // After a refill report_ holds what the meshing left out; a kept cache leaves it as draw cleared
  // it, so no warning is repeated.
  cache_->draw(context);
  if (!cacheOn_) cache_.reset();
}

bool QvBrepRendererImpl::drawSilhouettes(QvGiCommonDraw* context, const QvGeVector3d& viewDirection) {
  if (source_ == nullptr) return false;
  // Any cache at hand will do here, whatever settings it was made with, unlike in drawShaded.
  if (!cache_) {
    const QvBrepTessellationSettings defaults;
    fillCache(settings_ != nullptr ? *settings_ : defaults, nullptr);
  }
  if (context != nullptr) {
    QvGiGeometry& geometry = context->primitiveSink();
    const QvBrepAutoModelTransform transform(cache_->transform, geometry);
    qvBrepDrawCacheSilhouettes(cache_->elements, viewDirection, context->subEntityTraits(), geometry);
  }
  if (!cacheOn_) cache_.reset();
  return true;
}

bool QvBrepRendererImpl::drawCache(QvGiViewportDraw* context) {
  // With a null context this only fills the cache, so the direction given plays no part.
  if (context == nullptr) return drawSilhouettes(nullptr, QvGeVector3d(0, 0, 1));
  return drawSilhouettes(context, context->viewport().viewDirection());
}

void QvBrepRendererImpl::transformCache(const QvGeTransform3d& matrix) {
  // Without a cache the matrix is not remembered for a later one.
  if (cache_) cache_->transformBy(matrix);
}
