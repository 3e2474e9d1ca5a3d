#include "kit/db/objects/styles/recompose_list.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/object_reactor.h"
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

// The position of the first item listing id, read where the items are stored; none when no
// item does. The items must all read.
std::optional<std::uint32_t> listingPosition(const QvXrecordBytes& items, QvXrecordForm form, QvDbObjectId id) {
  const int code = listedCode();
  for (QvXrecordItemCursor cursor(&items, form); !cursor.atEnd(); cursor.next())
    if (cursor.groupCode() == code && cursor.currentHandle() == id.handle()) return cursor.position();
  return std::nullopt;
}

// Drops the first listing of id where the list stores its items: the others are written as
// storing them turned into result buffers writes them (a cursor's append, which fails as that
// store fails: the items before the failing one stay). True once the items were taken in place,
// whether an item listed id or none did; false, nothing done, when an item does not read:
// turning the items into result buffers then raises its error.
bool removedInPlace(QvDbXrecord& list, QvDbObjectId id) {
  list.requireReadAccess();
  QvDbXrecordImpl& impl = *list.xrecordImpl();
  if (impl.itemsStatus() != eQvOk) return false;
  const QvXrecordBytes& items = impl.items();
  const std::optional<std::uint32_t> found = listingPosition(items, impl.form, id);
  if (!found) return true;
  QvXrecordBytes kept;
  kept.reserve(items.size());
  const auto store = [&] {
    list.requireWriteAccess();
    impl.changeItems() = std::move(kept);
  };
  try {
    for (QvXrecordItemCursor cursor(&items, impl.form); !cursor.atEnd();) {
      if (cursor.position() == *found)
        cursor.next();
      else
        cursor.appendCurrentAndNext(kept, impl.form);
    }
  } catch (...) {
    store();
    throw;
  }
  store();
  return true;
}

// The handles the list's items hold under the listed code, read where they are stored. Every
// item is stepped over, so a damaged one raises what turning the items into result buffers
// raises.
std::vector<std::uint64_t> listedHandles(const QvDbXrecord& list) {
  const QvDbXrecordImpl& impl = *list.xrecordImpl();
  const int code = listedCode();
  std::vector<std::uint64_t> handles;
  for (QvXrecordItemCursor cursor(&impl.items(), impl.form); !cursor.atEnd(); cursor.next())
    if (cursor.groupCode() == code) handles.push_back(cursor.currentHandle());
  return handles;
}

// A database's list as last read: the handles it lists (none when the named objects dictionary
// has no entry of its name). The answer rides as a transient reactor on the database, where a
// look-up finds it, and on the dictionary and the list's xrecord it was read from: any notice
// of theirs (a change, an erase, an undo, leaving memory) drops it.
class KnownList : public QvDbObjectReactor {
 public:
  // Whether the answer was read from the named objects dictionary of that id.
  bool readFrom(QvDbObjectId dictionary) const { return held_ && dictionary_ == dictionary; }
  bool lists(std::uint64_t handle) const { return std::find(handles_.begin(), handles_.end(), handle) != handles_.end(); }
  void hold(QvDbObjectId dictionary, std::vector<std::uint64_t> handles) {
    dictionary_ = dictionary;
    handles_ = std::move(handles);
    held_ = true;
  }
  // Rides on object from now on (once).
  void watch(QvDbObject& object) {
    for (const QvDbObjectReactorPtr& reactor : object.impl()->transientReactors())
      if (reactor.get() == this) return;
    object.addTransientReactor(this);
  }

  void auxiliaryNotice(const QvDbObject*) override { drop(); }
  void copyNotice(const QvDbObject*, const QvDbObject*) override { drop(); }
  void eraseNotice(const QvDbObject*, bool) override { drop(); }
  void deleteNotice(const QvDbObject*) override { drop(); }
  void openForChangeNotice(const QvDbObject*) override { drop(); }
  void modifyNotice(const QvDbObject*) override { drop(); }
  void graphicsNotice(const QvDbObject*) override { drop(); }
  void auxiliaryPairNotice(const QvDbObject*, const QvDbObject*) override { drop(); }
  void undoNotice(const QvDbObject*) override { drop(); }
  void xdataNotice(const QvDbObject*) override { drop(); }
  void unaddNotice(const QvDbObject*) override { drop(); }
  void readdNotice(const QvDbObject*) override { drop(); }
  void closeNotice(QvDbObjectId) override { drop(); }

 private:
  void drop() {
    held_ = false;
    handles_.clear();
  }

  bool held_ = false;
  QvDbObjectId dictionary_;
  std::vector<std::uint64_t> handles_;
};

// The database's answer, made (empty) at the first look-up.
KnownList& knownListOf(QvDbDatabase& database) {
  QvArray<QvDbObjectReactorPtr>& reactors = database.impl()->transientReactors();
  for (const QvDbObjectReactorPtr& reactor : reactors)
    if (typeid(*reactor) == typeid(QvRxObjectImpl<KnownList>)) return static_cast<KnownList&>(*reactor);
  const QvSmartPtr<KnownList> made = QvRxObjectImpl<KnownList>::createObject();
  reactors.append(QvDbObjectReactorPtr(made.get()));
  return *made;
}

// The list read from the named objects dictionary; kept as the database's answer unless the
// dictionary or the list is open for write (changes made before its close send no notice).
bool readListing(QvDbDatabase& database, QvDbObjectId id, KnownList& known) {
  QvDbDictionaryPtr named = namedDictionary(database, kQvDbForRead);
  if (!named) return false;
  const QvDbObjectPtr opened = named->openEntry(listName(), kQvDbForRead);
  if (!opened) {
    // No entry, rather than one that does not open: no list until the dictionary changes.
    if (!named->isWriteEnabled() && named->lookupId(listName()).isNull()) {
      known.watch(*named);
      known.hold(database.namedObjectsDictionaryId(), {});
    }
    return false;
  }
  const QvDbXrecordPtr list = QvDbXrecordPtr::cast(opened.get());
  if (!list) return false;
  list->requireReadAccess();
  std::vector<std::uint64_t> handles = listedHandles(*list);
  const bool found = std::find(handles.begin(), handles.end(), id.handle()) != handles.end();
  if (!named->isWriteEnabled() && !list->isWriteEnabled()) {
    known.watch(*named);
    known.watch(*list);
    known.hold(database.namedObjectsDictionaryId(), std::move(handles));
  }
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
  if (!list || removedInPlace(qvXrecordOf(list.get()), id)) return;
  std::vector<QvResBufPtr> items = itemsOf(list.get());
  const auto found = listing(items, id);
  if (found == items.end()) return;
  items.erase(found);
  storeItems(list.get(), items);
}

bool qvRecomposeListContains(QvDbDatabase* database, QvDbObjectId id) {
  if (database == nullptr || !qvXrecordsRegistered()) return false;
  KnownList& known = knownListOf(*database);
  if (known.readFrom(database->namedObjectsDictionaryId())) return known.lists(id.handle());
  return readListing(*database, id, known);
}
