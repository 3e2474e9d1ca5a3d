/*
 * Tests visibility before it opens the owner, so visible entities cost no open, and tells the host
 * before the erase, while the entity is still live.
 */
#include "kit/db/blocks/invisible_entities.h"

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/version_explode.h"

bool qvLeaveOutInvisibleEntity(QvDbObject& object, QvResultCode message) {
  auto* entity = dynamic_cast<QvDbEntity*>(&object);
  if (entity == nullptr || entity->visibility() == 0) return false;
  if (!QvDbBlockTableRecordPtr::cast(entity->ownerId().openObject(kQvDbForRead).get())) return false;
  qvTellObjectLeftOut(*entity, message);
  entity->erase();
  return true;
}
