/*
 * Converts between table positions and object ids, and between lineweights and small indexes. The
 * linetype and layer calls open the database's table for read and pass it to one shared lookup per
 * direction. The directions differ on a miss: a bad position gives the caller's fallback, while an
 * unknown id lets the lookup's exception through.
 */
#include "kit/db/symtab/table_index.h"

#include "kit/db/core/database/database.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/db/core/header/lineweight_index.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/raise.h"

namespace {

// The table of tableId opened for read as a Table: the open's code or 63 thrown.
template <class Table>
QvSmartPtr<Table> openTable(QvDbObjectId tableId) {
  return QvSmartPtr<Table>(tableId.safeOpenObject(kQvDbForRead));
}

constexpr int kLastWeightIndex = 23;
constexpr int kByBlockIndex = 30;
constexpr int kDefaultIndex = 31;

}  // namespace

QvDbObjectId qvRecordIdAtIndex(const QvDbSymbolTable* table, std::int16_t position,
                               QvDbObjectId fallback) {
  // Stays outside the try, so a failed access check is thrown and not mistaken for a missing
  // position; only QvError_InvalidIndex turns into the fallback.
  table->requireReadAccess();
  try {
    return table->tableImpl()->idAtIndex(position);
  } catch (const QvError_InvalidIndex&) {
    return fallback;
  }
}

QvDbObjectId qvLinetypeIdAtIndex(std::int16_t position, QvDbDatabase* database,
                                 QvDbObjectId fallback) {
  auto table = openTable<QvDbSymbolTable>(database->linetypeTableId());
  return qvRecordIdAtIndex(table.get(), position, fallback);
}

QvDbObjectId qvLayerIdAtIndex(std::int16_t position, QvDbDatabase* database,
                              QvDbObjectId fallback) {
  auto table = openTable<QvDbSymbolTable>(database->layerTableId());
  return qvRecordIdAtIndex(table.get(), position, fallback);
}

std::int16_t qvSymbolTableForward(const QvDbSymbolTable* table, QvDbObjectId id) {
  table->requireReadAccess();
  return table->tableImpl()->indexOfId(id);
}

std::int16_t qvLinetypeIndexOfId(QvDbObjectId id, QvDbDatabase* database) {
  // The temporary smart pointer lives until the full expression ends, so the table is held while
  // the lookup uses the raw pointer.
  return qvSymbolTableForward(openTable<QvDbLinetypeTable>(database->linetypeTableId()).get(), id);
}

std::int16_t qvLayerIndexOfId(QvDbObjectId id, QvDbDatabase* database) {
  return qvSymbolTableForward(openTable<QvDbLayerTable>(database->layerTableId()).get(), id);
}

QvDbObjectId qvPlotStyleNameIdAtIndex(QvDbDatabase* database, std::int32_t position) {
  const QvDbObjectId dictionaryId = database->plotStyleNameDictionaryId(true);
  if (dictionaryId.isNull()) return QvDbObjectId();
  auto dictionary = openTable<QvDbDictionaryWithDefault>(dictionaryId);
  if (position >= 0) {
    QvDbDictionaryIteratorPtr entry = dictionary->createIterator(kQvDictionaryItemOrder);
    // With two entries, position 1 is found after one step; position 2 exhausts the iterator and
    // falls through to the default entry.
    for (std::int32_t at = 0; !entry->done(); entry->next(), ++at)
      if (at == position) return entry->objectId();
  }
  return dictionary->defaultId();
}

std::uint8_t qvLineWeightToIndex(std::int32_t lineWeight) {
  // A value outside 16 bits, such as 40000, gives 0 without reaching the lookup.
  if (lineWeight < INT16_MIN || lineWeight > INT16_MAX) return 0;
  const std::int16_t index = qvLineWeightToIndexTable(lineWeight);
  return index < 0 ? 0 : std::uint8_t(index);
}

std::int32_t qvLineWeightFromIndex(std::int8_t index) {
  // 29 is left out, so it gives -1 just as 24 does.
  const bool inTable = (index >= 0 && index <= kLastWeightIndex) || index == kByBlockIndex ||
                       index == kDefaultIndex;
  return inTable ? qvLineWeightFromIndexTable(index) : -1;
}
