/*
 * Replaces entities that an R12 file cannot hold, through one function pointer that a higher
 * module sets, and tells the host which objects a save leaves out. A save either explodes the
 * entity in place or asks for a substitute and leaves the entity where it is. Both need a resident
 * entity and a pointer that is set; otherwise they answer false or null.
 */
#include "kit/db/entities/version_explode.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_messages.h"

// Answers a reference so that the caller can assign the pointer; it is null until then.
QvEntityVersionExplode& qvEntityVersionExplode() {
  static QvEntityVersionExplode explode = nullptr;
  return explode;
}

// The version is asked first: a save of a later one (most saves) needs no look at the class.
bool qvExplodedForR12Save(QvDbObject* object, int version, int lastVersion) {
  if (version > lastVersion) return false;
  auto* entity = dynamic_cast<QvDbEntity*>(object);
  if (entity == nullptr || object->objectId().isNull()) return false;
  const QvEntityVersionExplode explode = qvEntityVersionExplode();
  if (explode == nullptr) return false;
  object->requireWriteAccess();
  // The pieces are made for R12 whatever version is saved, even when lastVersion lets a later one
  // through.
  explode(*entity, kQvDwgVersionR12, true);
  return true;
}

void qvTellLeftOutOfR12(const QvDbObject& object) {
  const QvDbDatabase* database = object.database();
  // An object without a database, or a database without services, is passed over silently.
  if (QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr)
    services->warnCodeForObject(eQvIllegalEntityType, object.objectId().handle(), object.runtimeClass()->className());
}

void qvTellLeftOutOfVersion(const QvDbObject& object) { qvTellObjectLeftOut(object, eQvLeftOutOfVersionText); }

QvDbEntityPtr qvR12SaveSubstitute(const QvDbEntity& entity, int version) {
  const QvEntityVersionExplode explode = qvEntityVersionExplode();
  if (version > kQvDwgVersionR12 || explode == nullptr || entity.objectId().isNull()) return {};
  // The explode takes an entity it may change, hence the cast; the false below keeps the entity in
  // its place.
  auto& target = const_cast<QvDbEntity&>(entity);
  target.requireWriteAccess();
  return explode(target, version, false);
}
