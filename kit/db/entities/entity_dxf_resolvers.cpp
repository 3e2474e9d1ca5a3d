#include "kit/db/entities/entity_dxf_resolvers.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/object/color.h"
#include "kit/db/entities/entity.h"
#include "kit/db/symtab/layer_by_name.h"

namespace {

// The entity of id opened for write; null for a null or erased id or one outside a database.
QvSmartPtr<QvDbEntity> entityToFix(QvDbObjectId id) {
  if (id.isNull() || id.isErased() || id.database() == nullptr) return {};
  return QvSmartPtr<QvDbEntity>::cast(id.safeOpenObject(kQvDbForWrite).get());
}

}  // namespace

void MissingLayerReferenceResolver::resolve() {
  // By index: an entity read while these resolve may note one more.
  for (std::size_t at = 0; at < references_.size(); ++at) {
    const Reference reference = references_[at];
    const QvSmartPtr<QvDbEntity> entity = entityToFix(reference.entityId);
    if (!entity) continue;
    const QvDbObjectId layer =
        qvLayerIdMadeWhenMissing(*reference.entityId.database(), reference.layerName, {.defaultPlotStyle = true});
    // Not passed on: what the entity owns by then (an insert's attributes, a polyline's
    // vertices) was read with layers of its own.
    if (!layer.isNull()) entity->assignLayerId(layer, false, true);
  }
}

void ColorNameDxfLoadResolver::resolve() {
  const QvSmartPtr<QvDbEntity> entity = entityToFix(entityId_);
  if (!entity) return;
  const std::uint32_t word = entity->entityImpl()->colorWord;
  QvCmColor color;
  color.setEntityColor(word);
  if (!color.setNamesFromText(namesText_)) return;
  entity->assignColorObjectId(qvNamedColorEntryOfFile(entityId_.database(), color, word), false);
}

void qvNoteMissingLayerReference(QvDbDxfFiler* filer, QvDbObjectId entityId, const QvString& layerName) {
  QvDbFilerController* controller = filer->controller();
  if (controller == nullptr || !controller->isDxfLoader()) {
    QvRxObjectImpl<MissingLayerReferenceResolver, QvDbDxfLoadResolver>::createObject(entityId, layerName)->resolve();
    return;
  }
  QvDbDxfLoadResolverPtr& kept = controller->missingLayerResolver();
  if (kept) {
    static_cast<MissingLayerReferenceResolver*>(kept.get())->note(entityId, layerName);
    return;
  }
  kept = QvRxObjectImpl<MissingLayerReferenceResolver, QvDbDxfLoadResolver>::createObject(entityId, layerName);
  controller->addResolver(kept.get());
}

QvDbDxfLoadResolverPtr qvNewColorNameDxfLoadResolver(QvDbObjectId entityId, const QvString& namesText) {
  return QvRxObjectImpl<ColorNameDxfLoadResolver, QvDbDxfLoadResolver>::createObject(entityId, namesText);
}

void qvHandEntityResolver(QvDbDxfFiler* filer, QvDbDxfLoadResolver* resolver) {
  QvDbFilerController* controller = filer->controller();
  if (controller != nullptr && controller->isDxfLoader())
    controller->addResolver(resolver);
  else
    resolver->resolve();
}
