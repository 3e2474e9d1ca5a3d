// The annotation context data of an entity: found for the drawing's current annotation scale,
// loaded after a reading and written back when a changed entity closes.
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/entities/entity.h"
#include "kit/rx/error.h"

QvDbObjectContextDataPtr QvDbEntityImpl::currentContextData(const QvDbObject* entity) const {
  const QvDbContextDataManager* manager = contextDataManager();
  QvDbDatabase* database = entity != nullptr ? entity->database() : nullptr;
  if (manager == nullptr || database == nullptr) return QvDbObjectContextDataPtr();
  const QvDbContextDataSet* set = manager->findSet(kQvAnnotationScalesCollection);
  if (set == nullptr) return QvDbObjectContextDataPtr();
  const QvDbObjectContextManagerPtr contexts = database->objectContextManager();
  const QvDbObjectContextCollection* scales =
      contexts ? contexts->collectionByName(kQvAnnotationScalesCollection) : nullptr;
  if (scales != nullptr) {
    const QvDbObjectContextPtr current = scales->currentContext(entity);
    if (QvDbObjectContextDataPtr found = set->findByContext(current.get())) return found;
  }
  return set->defaultEntry();
}

void QvDbEntityImpl::loadContextData(const QvDbObject* entity) {
  if (entity->extensionDictionary().isNull()) return;
  QvDbContextDataManager* manager = contextDataManager();
  if (manager == nullptr) return;
  try {
    manager->loadFromObject(entity);
  } catch (const QvError&) {
    // A damaged manager dictionary leaves the entity with the data read so far.
  }
}

void QvDbEntity::onClose() {
  QvDbObject::onClose();
  QvDbContextDataManager* manager = entityImpl()->builtContextDataManager();
  if (manager == nullptr || manager->sets().empty() || !isWriteEnabled()) return;
  if (!impl()->hasState(kQvOpenGraphicsModified | kQvOpenChanged)) return;
  if (database() != nullptr && database()->isReadingFile()) return;  // the data were just read
  manager->saveToObject(this);
}
