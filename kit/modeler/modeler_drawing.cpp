// How solids, regions, bodies and surfaces draw: through the B-rep renderer behind their body,
// the isolines kept as wires beside the body so that later displays replay them.
#include "kit/db/core/database/database.h"
#include "kit/db/entities/explode_sink_variants.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/world_draw.h"
#include "kit/modeler/body.h"
#include "kit/modeler/modeler_geometry_record.h"
#include "kit/modeler/modeler_module.h"
#include "kit/modeler/modeler_wire_recorder.h"
#include "kit/modeler/region.h"
#include "kit/modeler/render/brep_renderer.h"
#include "kit/modeler/solid_3d.h"
#include "kit/modeler/surface.h"
#include "kit/rx/host_app_services.h"

namespace {

QvDbDatabase* databaseOf(const QvGiCommonDraw& draw) {
  const QvGiContext* context = draw.context();
  return context != nullptr ? context->database() : nullptr;
}

bool savesAsWires(const QvDbDatabase* database) {
  const QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  return services != nullptr && services->readAcisSaveAsMode() == 1;
}

}  // namespace

std::int32_t QvDbModelerGeometryImpl::isolineKey(const QvDbDatabase* database) const {
  std::int32_t counts[2] = {0, 0};
  if (isolineDrawMode() == kQvBrepDrawIsolinesGiven && isolineCounts(counts)) return counts[0] + counts[1];
  return database != nullptr ? std::int32_t(database->valueISOLINES()) : 0;
}

void QvDbModelerGeometryImpl::drawBody(QvGiCommonDraw* draw, std::uint32_t mode, const std::int32_t* counts) {
  QvModelerGeometryPtr body = acquireBody();
  QvBrBrep brep;
  if (!body->brepOfBody(brep)) return;
  // The faces are cut as finely as the drawing's FACETRES asks.
  QvBrepTessellationSettings settings;
  const QvDbDatabase* database = draw != nullptr ? databaseOf(*draw) : nullptr;
  double angle = 0;
  if (database != nullptr && qvNormalToleranceOfFacetRes(database->valueFACETRES(), angle))
    settings.angleTolerance = angle;
  QvBrepRendererImpl renderer;
  renderer.setBrepSource(&brep);
  renderer.setTessellationSettings(&settings);
  renderer.draw(draw, mode, counts);
}

void QvDbModelerGeometryImpl::drawEdges(QvGiWorldDraw* draw) {
  if (peekBody() == nullptr) return;
  drawBody(draw, kQvBrepDrawLoopEdges, nullptr);
}

void QvDbModelerGeometryImpl::drawWires(QvGiWorldDraw* draw, std::uint32_t mode, bool useStoredWires) {
  std::int32_t counts[2] = {0, 0};
  const std::int32_t* given = isolineCounts(counts) ? counts : nullptr;
  if (useStoredWires) {
    const std::int32_t key = isolineKey(databaseOf(*draw));
    bool record = true;
    if (isolineCount != -1 && isolineCount == key) {
      if (wires.empty()) {
        record = false;
      } else if (wiresChecked || !storedWiresUnusable(colorWord)) {
        wiresChecked = true;
        std::vector<std::shared_ptr<QvGeCurve3d>> curves;
        for (const QvDbModelerWire& wire : wires) {
          if (wire.type != 4) continue;
          if (QvModelerGeometryPtr edges = acquireEdgesBody()) edges->collectEdges(curves);
          break;
        }
        QvGiGeometry& geometry = draw->primitiveSink();
        geometry.pushModelTransform(wireTransform);
        qvDrawStoredWires(*draw, wires, curves);
        geometry.popModelTransform();
        record = false;
      }
    }
    if (record) {
      isolineCount = key;
      wires.clear();
      wireTransform.setToIdentity();
      wiresChecked = false;
      QvModelerWiresWorldDraw recorder(*draw, wires);
      drawBody(&recorder, isolineDrawMode(), given);
      wires.shrink_to_fit();
      QvGeTransform3d placed;
      if (acquireBody()->getBodyTransform(placed)) wireTransform = placed;
    }
  }
  drawBody(draw, mode, given);
}

bool QvDbModelerGeometryImpl::drawWorld(QvGiWorldDraw* draw) {
  if (draw == nullptr) return false;
  switch (draw->regenerationKind()) {
    case kQvGiRegenStandard:
    case kQvGiRegenExtents: drawWires(draw, kQvBrepDrawAllEdges, true); break;
    case kQvGiRegenExplode:
    case kQvGiRegenProxyGraphics:
      // Explode into R12 entities neither replays nor records the stored wires.
      if (savesAsWires(databaseOf(*draw))) {
        drawWires(draw, kQvBrepDrawLoopEdges, dynamic_cast<const QvDbR12ExplodeSink*>(draw) == nullptr);
        break;
      }
      [[fallthrough]];
    case kQvGiRegenHidden:
    case kQvGiRegenRendered: drawBody(draw, kQvBrepDrawShaded, nullptr); break;
    default: break;
  }
  return false;
}

namespace {

QvDbModelerGeometryImpl& recordOf(const QvDbEntity& entity) {
  return *static_cast<QvDbModelerGeometryImpl*>(entity.impl());
}

}  // namespace

bool QvDb3dSolid::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  return recordOf(*this).drawWorld(draw);
}

bool QvDbBody::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  return recordOf(*this).drawWorld(draw);
}

bool QvDbSurface::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  return recordOf(*this).drawWorld(draw);
}

bool QvDbRegion::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  if (draw == nullptr) return true;
  if (draw->regenerationKind() == kQvGiRegenStandard)
    recordOf(*this).drawEdges(draw);
  else
    recordOf(*this).drawWorld(draw);
  return true;
}
