// The body that keeps its renderer: the B-rep handle and the cached mesh live between draws
// and go with every change of the model.
#include <cmath>
#include <utility>

#include "kit/gi/viewport.h"
#include "kit/gi/world_draw.h"
#include "kit/modeler/modeler_geometry_impl.h"
#include "kit/modeler/modeler_module.h"
#include "kit/modeler/subentity_path.h"

namespace {

// Gives the class definition below a way to make an empty body of this class.
QvRxObject* newRenderedBody() { return new QvRxObjectImpl<QvModelerGeometryImpl>(); }

}  // namespace

QV_RX_DEFINE_MEMBERS(QvModelerGeometryImpl, QvModelerGeometryNRImpl, newRenderedBody)

QvBrepTessellationSettings qvRendererSettings() {
  // The result is a copy under the renderer's field names: maxEdgeLength becomes the distance
  // tolerance and normalTolerance the angle tolerance. A later change of the process's record
  // therefore reaches a body only when this is called again, as each draw does.
  const QvModelerTessellationSettings& process = qvBrepTessellationSettings();
  QvBrepTessellationSettings settings;
  settings.countLimit = process.countLimit;
  settings.distanceTolerance = process.maxEdgeLength;
  settings.angleTolerance = process.normalTolerance;
  settings.auxTolerance1 = process.auxValue1;
  settings.auxTolerance2 = process.auxValue2;
  settings.gridDivisions = std::uint16_t(process.nurbsParam);
  settings.edgeSampleCount = process.pointsPerEdge;
  return settings;
}

// An empty brep_ is the sign on which prepareRenderer builds the handle again from the model. The
// render cache is switched off and on only if it was on, so a body without one does not gain one
// here.
void QvModelerGeometryImpl::refreshCaches() {
  brep_ = QvBrBrep();
  if (isRenderCacheOn()) {
    turnRenderCacheOff(true);
    turnRenderCacheOn();
  }
}

void QvModelerGeometryImpl::applyTransform(const QvGeTransform3d& transform) {
  QvModelerGeometryNRImpl::applyTransform(transform);
  renderer_.transformCache(transform);
}

// True means that FACETRES governs the tolerance, even when nothing had to change. With
// useFacetRes on and the default 15, a facetRes of 1 gives 12.342, which is stored and drops the
// caches; a second call with 1 finds no difference and keeps them.
bool QvModelerGeometryImpl::updateViewDeviation(double facetRes) {
  QvModelerTessellationSettings& process = qvBrepTessellationSettings();
  double tolerance = 0;
  if (!process.useFacetRes || !qvNormalToleranceOfFacetRes(facetRes, tolerance)) return false;
  if (std::fabs(tolerance - process.normalTolerance) > 1e-10) {
    process.normalTolerance = tolerance;
    refreshCaches();
  }
  return true;
}

bool QvModelerGeometryImpl::prepareRenderer(const QvBrepTessellationSettings& settings) {
  if (brep_.isEmpty()) {
    // The handle is built in a local, so a failed or empty result leaves brep_ empty and the next
    // draw tries again.
    QvBrBrep made;
    if (!brepOfBody(made) || made.isEmpty()) return false;
    brep_ = std::move(made);
  }
  // The renderer gets the addresses of members, not of the locals, so both pointers stay good
  // after this call returns.
  renderer_.setBrepSource(&brep_);
  settings_ = settings;
  renderer_.setTessellationSettings(&settings_);
  renderer_.turnCacheOn();
  return true;
}

bool QvModelerGeometryImpl::drawBody(QvGiCommonDraw* context, std::uint32_t mode, const std::int32_t* isolines) {
  try {
    // A body with no B-rep has nothing to draw and counts as drawn, whereas drawFromRenderCache
    // answers false for it.
    if (!prepareRenderer(qvRendererSettings())) return true;
    if (isolines == nullptr) return renderer_.draw(context, mode, nullptr);
    // The renderer takes the two isoline counts in the opposite order: {4, 7} is passed on as {7,
    // 4}.
    const std::int32_t exchanged[2] = {isolines[1], isolines[0]};
    return renderer_.draw(context, mode, exchanged);
  } catch (...) {
    return false;
  }
}

bool QvModelerGeometryImpl::drawFromRenderCache(QvGiCommonDraw* context) {
  try {
    if (!prepareRenderer(qvRendererSettings())) return false;
    return renderer_.drawCache(dynamic_cast<QvGiViewportDraw*>(context));
  } catch (...) {
    return false;
  }
}
