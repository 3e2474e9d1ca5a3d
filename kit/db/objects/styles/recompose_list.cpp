#include "kit/db/objects/styles/recompose_list.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/xdata/res_buf_links.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/symtab/xrecord_items.h"
#include "kit/db/symtab/xrecord_rows.h"

namespace {

// The list's mark, then one listed id.
struct RecomposeEntry {
  std::int32_t mark = 1;
  QvDbObjectId listed;
};

namespace recompose {
QV_FIELD_ROWS_BEGIN(RecomposeEntry)
{QV_MEMBER(mark), .type = QvFieldType::kInt32, .dxf = 90},
{QV_MEMBER(listed), .type = QvFieldType::kId, .dxf = 330},
QV_FIELD_ROWS_END(kRecomposeRows)
}  // namespace recompose
using recompose::kRecomposeRows;

int listedCode() { return kRecomposeRows.rows().back().dxf; }

// The list's name, made once: every annotative entity read asks for the list.
const QvString& listName() {
  static const QvString name(kQvRecomposeRecord);
  return name;
}

QvDbDictionaryPtr namedDictionary(QvDbDatabase& database, QvDbOpenMode mode) {
  const QvDbObjectId id = database.namedObjectsDictionaryId();
  if (id.isErased()) return {};
  return QvDbDictionaryPtr::cast(id.openObject(mode).get());
}

// The list's xrecord open for write; made with its mark when create is set and it is missing.
QvDbObjectPtr listForWrite(QvDbDatabase& database, bool create) {
  if (!qvXrecordsRegistered()) return {};
  QvDbDictionaryPtr named = namedDictionary(database, kQvDbForWrite);
  if (!named) return {};
  if (!create && named->lookupId(listName()).isErased()) return {};
  return qvXrecordEntry(named.get(), listName(), create, -1);
}

bool lists(const QvResBuf& item, QvDbObjectId id) {
  return item.typeCode() == listedCode() && item.getHandle() == id.handle();
}

std::vector<QvResBufPtr> itemsOf(const QvDbObject* list) {
  std::vector<QvResBufPtr> items;
  for (QvResBufPtr item = qvXrecordItems(list); item; item = item->next()) items.push_back(item);
  return items;
}

void storeItems(QvDbObject* list, const std::vector<QvResBufPtr>& items) {
  qvAssignXrecordItems(list, qvLinkResBufs(items).get());
}

auto listing(std::vector<QvResBufPtr>& items, QvDbObjectId id) {
  return std::find_if(items.begin(), items.end(), [&](const QvResBufPtr& item) { return lists(*item, id); });
}

// Whether the list's items hold id, read where they are stored. Every item is stepped over, so
// a damaged one raises what turning the items into result buffers raises.
bool holdsListed(const QvDbXrecord& list, QvDbObjectId id) {
  const QvDbXrecordImpl& impl = *list.xrecordImpl();
  const int code = listedCode();
  const std::uint64_t handle = id.handle();
  bool found = false;
  for (QvXrecordItemCursor cursor(&impl.items, impl.form); !cursor.atEnd(); cursor.next())
    found = found || (cursor.groupCode() == code && cursor.currentHandle() == handle);
  return found;
}

}  // namespace

void qvAddUniqueIdToResBufChain(QvDbDatabase* database, QvDbObjectId id) {
  if (database == nullptr) return;
  const QvDbObjectPtr list = listForWrite(*database, true);
  if (!list) return;
  std::vector<QvResBufPtr> items = itemsOf(list.get());
  if (listing(items, id) != items.end()) return;
  RecomposeEntry entry{.listed = id};
  QvResBufPtr added = qvXrecordItemsOfRows(kRecomposeRows, entry, database);
  if (!items.empty()) added = added->next();  // the mark opens the list only
  for (QvResBufPtr item = added; item; item = item->next()) items.push_back(item);
  storeItems(list.get(), items);
}

void qvRecomposeListRemove(QvDbDatabase* database, QvDbObjectId id) {
  // Looked up for read first: every annotative entity read asks, and few are listed.
  if (!qvRecomposeListContains(database, id)) return;
  const QvDbObjectPtr list = listForWrite(*database, false);
  if (!list) return;
  std::vector<QvResBufPtr> items = itemsOf(list.get());
  const auto found = listing(items, id);
  if (found == items.end()) return;
  items.erase(found);
  storeItems(list.get(), items);
}

bool qvRecomposeListContains(QvDbDatabase* database, QvDbObjectId id) {
  if (database == nullptr || !qvXrecordsRegistered()) return false;
  QvDbDictionaryPtr named = namedDictionary(*database, kQvDbForRead);
  if (!named) return false;
  const QvDbObjectPtr opened = named->openEntry(listName(), kQvDbForRead);
  if (!opened) return false;
  const QvDbXrecordPtr list = QvDbXrecordPtr::cast(opened.get());
  if (!list) return false;
  list->requireReadAccess();
  return holdsListed(*list, id);
}
