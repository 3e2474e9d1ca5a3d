#include "kit/modeler/render/brep_renderer.h"

#include "kit/gi/world_draw.h"
#include "kit/modeler/render/edge_drawing.h"
#include "kit/modeler/render/render_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

namespace {

// The first mode of the flags; 0 for none.
std::uint32_t modeOf(std::uint32_t flags) {
  for (const std::uint32_t mode : {kQvBrepDrawShaded, kQvBrepDrawIsolinesGiven, kQvBrepDrawIsolines,
                                   kQvBrepDrawLoopEdges, kQvBrepDrawAllEdges})
    if ((flags & mode) != 0) return mode;
  return 0;
}

// One warning for each thing the draw left out of the body.
void warnOf(const QvBrepDrawReport& report) {
  if (!qvIsKitRunning()) return;
  QvRxSystemServices* services = qvSystemServices();
  if (services == nullptr) return;
  if (report.budgetReached)
    services->reportWarning(services->formatMessage(eQvBrepIsolineBudgetText, kQvBrepIsolineVertexBudget));
  if (report.skippedFaces > 0) services->reportWarning(services->formatMessage(eQvBrepFacesSkippedText, report.skippedFaces));
}

}  // namespace

bool QvBrepRendererImpl::draw(QvGiCommonDraw* context, std::uint32_t flags, const std::int32_t* counts) {
  report_ = QvBrepDrawReport();
  if (flags == 0 || source_ == nullptr || source_->isEmpty()) return true;
  const std::uint32_t mode = modeOf(flags);
  if (mode == 0) return false;
  switch (mode) {
    case kQvBrepDrawShaded:
      QV_NOT_BUILT("the shaded mesh of a body's faces (M03b)");
    case kQvBrepDrawIsolinesGiven:
    case kQvBrepDrawIsolines: {
      const bool given = mode == kQvBrepDrawIsolinesGiven && counts != nullptr;
      const std::int32_t own = context != nullptr ? context->isolinesCount() : 0;
      const QvBrepIsolineCounts capped =
          qvBrepCappedCounts(given ? counts[0] : own, given ? counts[1] : own, mode == kQvBrepDrawIsolinesGiven);
      report_ = qvDrawIsolines(*source_, context, capped);
      warnOf(report_);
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

bool QvBrepRendererImpl::drawCache(QvGiViewportDraw*) { QV_NOT_BUILT("the render cache of shaded bodies (M03b)"); }

void QvBrepRendererImpl::transformCache(const QvGeTransform3d&) {
  // No draw keeps a cache yet, so there is nothing to move.
}
