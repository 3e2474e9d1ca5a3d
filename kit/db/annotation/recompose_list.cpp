/*
 * Keeps a list of object ids in one xrecord of the named objects dictionary. Both public functions
 * read the whole record into a DecomposedList, change it in memory and write it back whole. The
 * record is created on the first addition and erased with the last removal.
 */
#include "kit/db/annotation/recompose_list.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/rows/text_list_row.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/symtab/xrecord_rows.h"

namespace {

// The defaults are what a new record starts from: version 1 and no ids.
struct DecomposedList {
  std::int32_t version = 1;
  std::vector<QvDbObjectId> ids;
};

namespace decomposed_list {
// One table drives both reading and writing, so a change here alters both.
QV_FIELD_ROWS_BEGIN(DecomposedList)
{QV_MEMBER(version), .type = QvFieldType::kInt32, .dxf = 90},
{QV_ID_LIST_ROW(ids, 330)},
QV_FIELD_ROWS_END(kDecomposedRows)
}  // namespace decomposed_list

DecomposedList readList(QvDbObject& record, QvDbDatabase& database) {
  DecomposedList list;
  // A record without items yields the default, empty list.
  if (const QvResBufPtr items = qvXrecordItems(&record))
    qvReadXrecordItemsByRows(items.get(), decomposed_list::kDecomposedRows, list, &database);
  return list;
}

void writeList(QvDbObject& record, DecomposedList& list, QvDbDatabase& database) {
  const QvResBufPtr items = qvXrecordItemsOfRows(decomposed_list::kDecomposedRows, list, &database);
  qvAssignXrecordItems(&record, items.get());
}

}  // namespace

void qvListDecomposed(QvDbDatabase& database, QvDbObjectId id) {
  QvDbDictionaryPtr named(database.namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
  QvDbObjectPtr record = named->openEntry(QvString(kQvRecomposeRecord), kQvDbForWrite);
  if (!record) {
    record = QvDbObjectPtr(QvDbXrecord::newInstance().get());
    named->putEntry(QvString(kQvRecomposeRecord), record.get());
  }
  DecomposedList list = readList(*record, database);
  // Keeps the ids unique, which lets qvUnlistDecomposed stop after erasing a single match.
  if (std::find(list.ids.begin(), list.ids.end(), id) != list.ids.end()) return;
  list.ids.push_back(id);
  writeList(*record, list, database);
}

void qvUnlistDecomposed(QvDbDatabase& database, QvDbObjectId id) {
  // Looked up for read first: every entity read asks, and few are listed.
  QvDbObjectPtr opened;
  // A dictionary that cannot be opened ends the call quietly, as nothing can be unlisted.
  if (database.namedObjectsDictionaryId().openObjectWithResult(opened, kQvDbForRead) != eQvOk) return;
  QvDbDictionaryPtr named = QvDbDictionaryPtr::cast(opened.get());
  opened.release();
  QvDbObjectPtr record = named ? named->openEntry(QvString(kQvRecomposeRecord), kQvDbForRead) : QvDbObjectPtr();
  if (!record) return;
  DecomposedList list = readList(*record, database);
  const auto at = std::find(list.ids.begin(), list.ids.end(), id);
  if (at == list.ids.end()) return;
  list.ids.erase(at);
  // The id is kept because the pointers opened for read are let go before the same objects are
  // opened for write below.
  const QvDbObjectId recordId = record->objectId();
  record.release();
  named.release();
  if (!list.ids.empty()) {
    writeList(*recordId.safeOpenObject(kQvDbForWrite), list, database);
    return;
  }
  // With ids A and B, removing A rewrites the record with B; removing B then comes here, where the
  // entry leaves the dictionary before the record is erased.
  QvDbDictionaryPtr(database.namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite))->removeById(recordId);
  recordId.safeOpenObject(kQvDbForWrite)->erase(true);
}
