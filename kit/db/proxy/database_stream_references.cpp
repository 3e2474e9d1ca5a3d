/*
 * Translates between the numbers a graphics stream stores and the objects of one database. The
 * methods ending in At, with objectOfHandle, turn stored numbers into stubs; those ending in Of go
 * the other way, and QvGrRecorder calls them when it writes trait records. Apart from the database
 * pointer no state is kept, so each call looks its answer up afresh.
 */
#include "kit/db/proxy/database_stream_references.h"

#include <cstdint>

#include "kit/db/core/database/database.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/table_index.h"
#include "kit/gi/text_style.h"

namespace {

// Stored positions are 16-bit; a value outside that range names no record.
bool isPosition(std::int32_t index) { return index >= INT16_MIN && index <= INT16_MAX; }

}  // namespace

QvDbStub* QvGrDatabaseReferences::layerAt(std::int32_t index) const {
  // Tested before the cast below, which would wrap: 65537 would become 1 and name an unrelated
  // layer.
  if (!isPosition(index)) return nullptr;
  return qvLayerIdAtIndex(std::int16_t(index), database_, QvDbObjectId()).stub();
}

QvDbStub* QvGrDatabaseReferences::linetypeAt(std::int32_t index) const {
  if (!isPosition(index)) return nullptr;
  return qvLinetypeIdAtIndex(std::int16_t(index), database_, QvDbObjectId()).stub();
}

QvDbStub* QvGrDatabaseReferences::layerZero() const { return database_->layerZeroId().stub(); }

QvDbStub* QvGrDatabaseReferences::plotStyleNameAt(std::int32_t index) const {
  return qvPlotStyleNameIdAtIndex(database_, index).stub();
}

QvDbStub* QvGrDatabaseReferences::objectOfHandle(std::uint64_t handle) const {
  return database_->idFromHandle(QvDbHandle(handle)).stub();
}

void QvGrDatabaseReferences::loadFonts(QvGiTextStyle& style) const { style.loadFonts(database_); }

std::int32_t QvGrDatabaseReferences::layerIndexOf(QvDbStub* layer) const {
  return qvLayerIndexOfId(QvDbObjectId(layer), database_);
}

std::int32_t QvGrDatabaseReferences::linetypeIndexOf(QvDbStub* linetype) const {
  const QvDbObjectId id(linetype);
  // ByLayer and ByBlock have reserved numbers, so they are sorted out before the table is
  // searched. A null linetype counts as ByLayer.
  if (id.isNull() || id == database_->byLayerLinetypeId()) return kQvGrByLayerLinetype;
  if (id == database_->byBlockLinetypeId()) return kQvGrByBlockLinetype;
  return qvLinetypeIndexOfId(id, database_);
}

std::uint64_t QvGrDatabaseReferences::handleOf(QvDbStub* object) const {
  return QvDbObjectId(object).handle();
}

// Counted in the order the dictionary's iterator visits its entries, as the replay takes them.
std::int32_t QvGrDatabaseReferences::plotStyleNameIndexOf(QvDbStub* name) const {
  const QvDbObjectId id(name);
  if (id.isNull()) return 0;
  const QvDbObjectId dictionaryId = database_->plotStyleNameDictionaryId(false);
  if (dictionaryId.isNull()) return 0;
  const QvDbDictionaryPtr dictionary(dictionaryId.safeOpenObject(kQvDbForRead));
  // The position moves in step with the iterator, so the third entry visited gives 2. A name the
  // dictionary lacks falls back to 0, like a null one.
  std::int32_t at = 0;
  for (QvDbDictionaryIteratorPtr entry = dictionary->createIterator(kQvDictionaryItemOrder); !entry->done();
       entry->next(), ++at)
    if (entry->objectId() == id) return at;
  return 0;
}
