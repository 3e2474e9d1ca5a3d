// How solids, regions, bodies and surfaces draw: through the B-rep renderer behind their body,
// the isolines kept as wires beside the body so that later displays replay them.
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/entities/explode_sink_variants.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/viewport.h"
#include "kit/gi/world_draw.h"
#include "kit/modeler/body.h"
#include "kit/modeler/modeler_geometry_impl.h"
#include "kit/modeler/modeler_geometry_keeper.h"
#include "kit/modeler/modeler_geometry_record.h"
#include "kit/modeler/modeler_module.h"
#include "kit/modeler/modeler_wire_recorder.h"
#include "kit/modeler/region.h"
#include "kit/modeler/render/brep_renderer.h"
#include "kit/modeler/solid_3d.h"
#include "kit/modeler/surface.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/modeler_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_class.h"

namespace {

QvDbDatabase* databaseOf(const QvGiCommonDraw& draw) {
  const QvGiContext* context = draw.context();
  return context != nullptr ? context->database() : nullptr;
}

bool savesAsWires(const QvDbDatabase* database) {
  const QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  return services != nullptr && services->readAcisSaveAsMode() == 1;
}

// Whether body is a holder of kept bytes that still stands in slot after it was asked for its
// B-rep: the bytes made no body, the reader refused them as damaged.
bool refusedByReader(const QvModelerGeometry& body, const QvModelerGeometryPtr& slot) {
  const auto* holder = dynamic_cast<const QvModelerGeometryOnDemand*>(&body);
  return holder != nullptr && slot.get() == holder && holder->keptData()->length() > 0;
}

// Hands use the renderer over the B-rep of the body in slot, the faces cut as finely as the
// process's settings and the drawing's FACETRES ask; nothing when the body gives no B-rep. A
// body that keeps its renderer lends it, so that its mesh cache serves the next draw. False
// when the body's ACIS data is damaged: the reader refused it, or the walk met the damage and
// stopped (what use drew until then stays drawn; the kept renderer lets go of its cache).
template <class Use>
bool renderBody(const QvModelerGeometryPtr& slot, const QvDbDatabase* database, Use use) {
  const QvModelerGeometryPtr body = slot;
  QvBrBrep brep;
  if (!body->brepOfBody(brep)) return true;
  if (brep.isEmpty() && refusedByReader(*body, slot)) return false;
  QvBrepTessellationSettings settings = qvRendererSettings();
  double angle = 0;
  if (database != nullptr && qvNormalToleranceOfFacetRes(database->valueFACETRES(), angle))
    settings.angleTolerance = angle;
  auto* keeper = dynamic_cast<QvModelerGeometryImpl*>(slot.get());
  const QvModelerGeometryPtr kept(keeper);
  try {
    if (keeper != nullptr && keeper->prepareRenderer(settings)) {
      use(keeper->renderer());
      return true;
    }
    QvBrepRendererImpl renderer;
    renderer.setBrepSource(&brep);
    renderer.setTessellationSettings(&settings);
    use(renderer);
  } catch (const ACIS::ABException&) {
    if (keeper != nullptr) keeper->refreshCaches();
    return false;
  }
  return true;
}

}  // namespace

void QvDbModelerGeometryImpl::warnDamagedBody(const QvDbEntity* owner, const QvDbDatabase* database) {
  if (damagedBodyWarned) return;
  damagedBodyWarned = true;
  if (owner != nullptr && owner->database() != nullptr) database = owner->database();
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  if (services == nullptr) return;
  const bool named = owner != nullptr && !owner->objectId().isNull();
  services->warnText(qvAuditMessage(services, eQvDamagedBodyLeftOutText,
                                    named ? owner->runtimeClass()->dxfRecordName() : QvString(u"BODY"),
                                    named ? qvHandleHexText(owner->objectId().handle()) : QvString(u"?")));
}

namespace {

}  // namespace

std::int32_t QvDbModelerGeometryImpl::isolineKey(const QvDbDatabase* database) const {
  std::int32_t counts[2] = {0, 0};
  if (isolineDrawMode() == kQvBrepDrawIsolinesGiven && isolineCounts(counts)) return counts[0] + counts[1];
  return database != nullptr ? std::int32_t(database->valueISOLINES()) : 0;
}

bool QvDbModelerGeometryImpl::drawBody(QvGiCommonDraw* draw, std::uint32_t mode, const std::int32_t* counts,
                                       const QvDbEntity* owner) {
  acquireBody();
  const QvDbDatabase* database = draw != nullptr ? databaseOf(*draw) : nullptr;
  const bool whole = renderBody(modelerGeometry, database, [&](QvBrepRendererImpl& renderer) {
    if (owner != nullptr && !owner->objectId().isNull())
      renderer.setOwner(owner->runtimeClass()->dxfRecordName(), qvHandleHexText(owner->objectId().handle()));
    renderer.draw(draw, mode, counts);
  });
  if (!whole) warnDamagedBody(owner, database);
  return whole;
}

void QvDbModelerGeometryImpl::drawEdges(QvGiWorldDraw* draw, const QvDbEntity* owner) {
  if (peekBody() == nullptr) return;
  drawBody(draw, kQvBrepDrawLoopEdges, nullptr, owner);
}

void QvDbModelerGeometryImpl::drawWires(QvGiWorldDraw* draw, std::uint32_t mode, bool useStoredWires,
                                        const QvDbEntity* owner) {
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
        for (const QvDbModelerWire& wire : wires) {
          if (wire.type != 4) continue;
          acquireEdgesBody();
          fillCurveStore();
          break;
        }
        QvGiGeometry& geometry = draw->primitiveSink();
        geometry.pushModelTransform(wireTransform);
        qvDrawStoredWires(*draw, wires, curveStore);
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
      // A damaged body keeps no wires: a replay would draw what the walk reached as whole.
      if (!drawBody(&recorder, isolineDrawMode(), given, owner)) wires.clear();
      wires.shrink_to_fit();
      QvGeTransform3d placed;
      if (acquireBody()->getBodyTransform(placed)) wireTransform = placed;
    }
  }
  drawBody(draw, mode, given, owner);
}

bool QvDbModelerGeometryImpl::drawWorld(QvGiWorldDraw* draw, const QvDbEntity* owner) {
  if (draw == nullptr) return false;
  switch (draw->regenerationKind()) {
    case kQvGiRegenStandard:
    case kQvGiRegenExtents: drawWires(draw, kQvBrepDrawAllEdges, true, owner); break;
    case kQvGiRegenExplode:
    case kQvGiRegenProxyGraphics:
      // Explode into R12 entities neither replays nor records the stored wires.
      if (savesAsWires(databaseOf(*draw))) {
        drawWires(draw, kQvBrepDrawLoopEdges, dynamic_cast<const QvGiDrawObjectForExplodeAsR12*>(draw) == nullptr, owner);
        break;
      }
      [[fallthrough]];
    case kQvGiRegenHidden:
    case kQvGiRegenRendered: drawBody(draw, kQvBrepDrawShaded, nullptr, owner); break;
    default: break;
  }
  return false;
}

// ---- silhouettes

namespace {

// Calls take(i, id) for the viewports of the current space in order, i counting them from 0:
// the records of the viewport table in model space, the active viewports of the layout on a
// sheet. Open failures of the table or the layout pass on.
template <class Take>
void walkSilhouetteViewports(QvDbDatabase& database, Take take) {
  if (database.valueTILEMODE()) {
    const QvDbSymbolTablePtr table(database.viewportTableId().safeOpenObject(kQvDbForRead));
    std::int32_t i = 0;
    for (QvDbSymbolTableIteratorPtr it = table->createIterator(true, true); !it->done(); it->step(), ++i)
      take(i, it->getRecordId());
    return;
  }
  const QvDbBlockTableRecordPtr space(database.currentSpaceId().safeOpenObject(kQvDbForRead));
  const QvDbLayoutPtr layout(space->layoutId().safeOpenObject(kQvDbForRead));
  std::int32_t i = 0;
  for (QvDbObjectIteratorPtr it = layout->newViewportIterator(); !it->done(); it->step()) {
    const QvSmartPtr<QvDbViewport> viewport = QvSmartPtr<QvDbViewport>::cast(it->entity(kQvDbForRead).get());
    if (!viewport.isNull() && viewport->isActive()) take(i++, it->objectId());
  }
}

QvDbModelerSilhouette* silhouetteOf(std::vector<QvDbModelerSilhouette>& silhouettes, QvDbObjectId viewport) {
  if (viewport.isNull()) return nullptr;
  for (QvDbModelerSilhouette& silhouette : silhouettes)
    if (silhouette.viewportId == viewport) return &silhouette;
  return nullptr;
}

// Whether a silhouette was made for a view along direction with that up vector and projection.
bool madeForView(const QvDbModelerSilhouette& silhouette, const QvGeVector3d& direction, const QvGeVector3d& up,
                 bool perspective) {
  QvGeVector3d made = silhouette.cameraPosition - silhouette.cameraTarget;
  QvGeVector3d madeUp = silhouette.upVector;
  // A camera without a direction or an up vector (a damaged file's) fits no view.
  if (made.isZeroWithin() || madeUp.isZeroWithin()) return false;
  made.normalizeInPlace();
  madeUp.normalizeInPlace();
  const QvGeTolerance close{1e-7, 1e-7};
  return made.equalsWithin(direction, close) && madeUp.equalsWithin(up, close) &&
         silhouette.isPerspective == perspective;
}

}  // namespace

void QvDbModelerGeometryImpl::resolveSilhouetteViewportIds(QvDbDatabase* database) {
  if (!silhouetteIdsPending || database == nullptr || database->currentSpaceId().isNull()) return;
  silhouetteIdsPending = false;
  walkSilhouetteViewports(*database, [&](std::int32_t i, QvDbObjectId id) {
    for (QvDbModelerSilhouette& silhouette : silhouettes)
      if (silhouette.viewportIndex == i) {
        silhouette.viewportId = id;
        break;
      }
  });
}

void QvDbModelerGeometryImpl::assignSilhouetteViewportIndices(QvDbDatabase* database) {
  if (silhouetteIndicesCurrent || database == nullptr) return;
  resolveSilhouetteViewportIds(database);
  for (QvDbModelerSilhouette& silhouette : silhouettes) silhouette.viewportIndex = -1;
  if (database->currentSpaceId().isNull()) return;
  walkSilhouetteViewports(*database, [&](std::int32_t i, QvDbObjectId id) {
    if (QvDbModelerSilhouette* silhouette = silhouetteOf(silhouettes, id)) silhouette->viewportIndex = i;
  });
  std::erase_if(silhouettes, [](const QvDbModelerSilhouette& silhouette) { return silhouette.viewportIndex == -1; });
  silhouetteIndicesCurrent = true;
}

void QvDbModelerGeometryImpl::drawSilhouettes(QvGiViewportDraw* draw, const QvDbEntity* owner) {
  QvDbDatabase* database = databaseOf(*draw);
  if (draw->regenerationKind() != kQvGiRegenStandard || database == nullptr || !database->valueDISPSILH()) return;
  resolveSilhouetteViewportIds(database);
  const QvGiViewport& viewport = draw->viewport();
  const QvDbObjectId viewportId(draw->viewportObjectId());
  const QvGeVector3d direction = viewport.viewDirection();
  const QvGeVector3d up = viewport.cameraUpVector();
  const bool perspective = viewport.isPerspective();
  QvDbModelerSilhouette* silhouette = silhouetteOf(silhouettes, viewportId);
  if (silhouette != nullptr && madeForView(*silhouette, direction, up, perspective) &&
      (silhouette->wiresChecked || !storedWiresUnusable(colorWord))) {
    silhouette->wiresChecked = true;
    QvGiGeometry& geometry = draw->viewportGeometry();
    geometry.pushModelTransform(silhouette->transform);
    qvDrawStoredWires(*draw, silhouette->wires, {});
    geometry.popModelTransform();
    return;
  }
  silhouetteIndicesCurrent = false;
  if (silhouette == nullptr) {
    if (viewportId.isNull()) return;
    silhouette = &silhouettes.emplace_back();
  }
  silhouette->wiresChecked = true;
  silhouette->wires.clear();
  silhouette->viewportId = viewportId;
  silhouette->cameraPosition = viewport.cameraLocation();
  silhouette->cameraTarget = viewport.cameraTarget();
  silhouette->upVector = up;
  silhouette->isPerspective = perspective;
  QvModelerGeometryPtr body = acquireBody();
  if (!body->getBodyTransform(silhouette->transform)) silhouette->transform.setToIdentity();
  const bool whole = renderBody(modelerGeometry, database, [&](QvBrepRendererImpl& renderer) {
    QvModelerWiresWorldDraw recorder(*draw, silhouette->wires);
    renderer.drawSilhouettes(&recorder, direction);
  });
  if (!whole) {
    silhouette->wires.clear();
    warnDamagedBody(owner, database);
  }
  silhouette->wires.shrink_to_fit();
}

namespace {

QvDbModelerGeometryImpl& recordOf(const QvDbEntity& entity) {
  return *static_cast<QvDbModelerGeometryImpl*>(entity.impl());
}

}  // namespace

bool QvDb3dSolid::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  return recordOf(*this).drawWorld(draw, this);
}

bool QvDbBody::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  return recordOf(*this).drawWorld(draw, this);
}

void QvDb3dSolid::drawViewport(QvGiViewportDraw* draw) const {
  requireReadAccess();
  if (draw != nullptr) recordOf(*this).drawSilhouettes(draw, this);
}

void QvDbBody::drawViewport(QvGiViewportDraw* draw) const {
  requireReadAccess();
  if (draw != nullptr) recordOf(*this).drawSilhouettes(draw, this);
}

bool QvDbSurface::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  return recordOf(*this).drawWorld(draw, this);
}

bool QvDbRegion::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  if (draw == nullptr) return true;
  if (draw->regenerationKind() == kQvGiRegenStandard)
    recordOf(*this).drawEdges(draw, this);
  else
    recordOf(*this).drawWorld(draw, this);
  return true;
}
