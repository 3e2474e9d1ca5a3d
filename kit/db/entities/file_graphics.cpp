#include "kit/db/entities/file_graphics.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/entities/entity.h"

namespace {

// The source format of a drawing read by a DXF loader.
constexpr std::int8_t kReadFromDxf = 1;

}  // namespace

bool qvGraphicsFromDwg(const QvDbEntity& entity, const QvArray<std::uint8_t>* graphics) {
  if (graphics == nullptr || graphics->length() <= 8) return false;
  const QvDbDatabase* database = entity.database();
  return database == nullptr || database->databaseImpl()->sourceFormat != kReadFromDxf;
}

bool qvKeepsDwgGraphics(const QvDbEntity& entity) { return qvGraphicsFromDwg(entity, entity.impl()->graphicsBytes()); }
