#include "kit/db/module/graphics_to_write.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/entities/file_graphics.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/proxy/graphics_recorder.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/tables/table.h"
#include "kit/rx/rx_class.h"

namespace {

// Whether graphics kept from database's file may go out as they are in a file of version: not
// when that file is newer than the one written (its records older files draw by other rules).
bool versionsKeepGraphics(const QvDbDatabase* database, int version) {
  if (database == nullptr) return true;
  const int source = int(database->originalFileVersion());
  return !(source > kQvDwgVersionR2000 && version < source);
}

// Whether entity is a proxy whose own graphics go out as they are: kept graphics do unless they
// came from DXF or from a file newer than the one written.
// The versions are asked first, and once, of the database the entity's record holds (the one
// entity.database() answers): where they keep no graphics, no proxy's do, and the entity's
// class needs no looking up.
bool proxyKeepsItsGraphics(const QvDbEntity& entity, int version) {
  if (!versionsKeepGraphics(entity.impl()->database(), version)) return false;
  const auto* proxy = dynamic_cast<const QvDbProxyEntity*>(&entity);
  return proxy != nullptr && qvGraphicsFromDwg(*proxy, &proxy->proxyImpl()->graphics);
}

// A table of a newer file goes out with what it draws: the save writes its "*T" block, made
// again from its cells, and the graphics show that block as the copy holds it (the graphics
// the newer file stored lay its texts out by another program's measure).
bool drawsItsOwnBlock(const QvRxClass* cls) { return cls->isDescendantOf(QvDbTable::staticClass()); }

}  // namespace

bool qvGraphicsToWrite(const QvDbObject& object, int version, QvArray<std::uint8_t>& out) {
  const auto* entity = dynamic_cast<const QvDbEntity*>(&object);
  if (entity == nullptr) return false;
  const QvRxClass* cls = object.runtimeClass();
  if (cls == QvDbPolyline::staticClass() || cls == QvDbHatch::staticClass()) return false;
  if (proxyKeepsItsGraphics(*entity, version)) return false;
  // A class newer than the file goes out as an older reader sees a proxy: with the graphics
  // it was read with (those its own program drew; from a newer file, recorded again for this
  // one, a table's drawn again), else with what it draws.
  const QvArray<std::uint8_t>* kept = object.impl()->graphicsBytes();
  if (cls->classVersion() > version && qvGraphicsFromDwg(*entity, kept)) {
    if (versionsKeepGraphics(entity->database(), version)) return false;
    if (!drawsItsOwnBlock(cls)) {
      out = qvRecordStoredGraphics(*entity, version);
      return true;
    }
  }
  entity->entityImpl()->saveProxyGraphics(*entity, out, version);
  return true;
}
