/*
 * Finds the annotation scale a drawing is made at and picks the entity data that belongs to it.
 * The functions build on one another: the data lookup asks for the draw's scale, which asks for
 * the viewport's own scale when the draw names a viewport. Both scale lookups fall back to the
 * current context of the database's scale collection. Without a database, a context manager or
 * that collection the scale is null.
 */
#include "kit/db/blocks/viewport_annotation_scale.h"

#include <vector>

#include "kit/db/blocks/annotation_scale_records.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/entities/entity.h"
#include "kit/gi/world_draw.h"

namespace {

QvDbObjectContextCollection* scalesOf(QvDbDatabase* database) {
  if (database == nullptr) return nullptr;
  const QvDbObjectContextManagerPtr contexts = database->objectContextManager();
  return contexts ? contexts->collectionByName(QvString(kQvAnnotationScalesCollection)) : nullptr;
}

}  // namespace

QvDbObjectContextPtr qvViewportAnnotationScale(const QvDbViewport& viewport, const QvDbObject* requester) {
  QvDbObjectContextCollection* scales = scalesOf(viewport.database());
  if (scales == nullptr) return {};
  const std::vector<QvDbObjectId> named = qvScaleRecordIds(viewport, kQvViewportScaleRecord);
  // Searched from the back so that the last usable id wins: of A, B and C, where C no longer has
  // an object, B is returned if the collection knows it.
  for (auto it = named.rbegin(); it != named.rend(); ++it) {
    if (!it->hasObject()) continue;
    // The collection is asked by the stub's address taken as an integer; an id it does not know
    // yields null and the search goes on.
    if (QvDbObjectContextPtr scale = scales->contextById(reinterpret_cast<std::uintptr_t>(it->stub()))) return scale;
  }
  return scales->currentContext(requester);
}

QvDbObjectContextPtr qvDrawAnnotationScale(const QvGiCommonDraw& draw, const QvDbObject& requester) {
  const auto* view = dynamic_cast<const QvGiViewportDraw*>(&draw);
  if (view != nullptr && view->viewportObjectId() != nullptr) {
    const QvDbObjectPtr named = QvDbObjectId(view->viewportObjectId()).openObject(kQvDbForRead);
    if (const auto* viewport = dynamic_cast<const QvDbViewport*>(named.get()))
      return qvViewportAnnotationScale(*viewport, &requester);
  }
  QvDbObjectContextCollection* scales = scalesOf(requester.database());
  return scales != nullptr ? scales->currentContext(&requester) : QvDbObjectContextPtr();
}

QvDbObjectContextDataPtr qvDrawContextData(const QvGiCommonDraw& draw, const QvDbEntity& entity) {
  const QvDbContextDataManager* manager = entity.impl()->contextDataManager();
  const QvDbContextDataSet* set = manager != nullptr ? manager->findSet(kQvAnnotationScalesCollection) : nullptr;
  if (set == nullptr || entity.database() == nullptr) return {};
  if (QvDbObjectContextDataPtr found = set->findByContext(qvDrawAnnotationScale(draw, entity).get())) return found;
  return set->defaultEntry();
}
