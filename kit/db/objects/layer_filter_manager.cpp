// The layer filter manager: the tree of filters read from and written to the "ACLYDICTIONARY"
// dictionaries of the layer table and of the filters' xrecords.
#include <set>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/objects/layer_filter_tree.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrec_dxf_filer.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/runtime.h"

QV_RX_DEFINE_MEMBERS(QvLyLayerFilterManager, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvLyLayerFilterManagerImpl, QvLyLayerFilterManager, QvLyLayerFilterManagerImpl::create)

namespace {

const char16_t* const kFilterDictionary = u"ACLYDICTIONARY";

// What a stored filter holds before its fields: the current mark and its class name.
struct EntryHead {
  bool current = false;
  QvString className;
};

QV_FIELD_ROWS_BEGIN(EntryHead)
    {QV_MEMBER(current), .type = QvFieldType::kBool, .dxf = 290, .dxfWrite = QvDxfWrite::kUnlessDefault},
    {QV_MEMBER(className), .type = QvFieldType::kText, .dxf = 1},
QV_FIELD_ROWS_END(kHeadRows)

// Reads the head: an optional current mark, then the class name (empty when missing).
EntryHead readHead(QvDbDxfFiler* filer) {
  EntryHead head;
  QvFieldContext<EntryHead> context{head, nullptr, false};
  for (int items = 0; items < 2 && head.className.isEmpty() && !filer->atSubclassDataEnd(); ++items) {
    if (!kHeadRows.readDxf(context, filer, filer->nextGroupCode())) break;
  }
  return head;
}

// A filter of the stored class; null when the class is unknown or no layer filter.
QvLyLayerFilterPtr filterOfClass(const QvString& name) {
  auto* cls = dynamic_cast<QvRxClass*>(qvClassDictionary()->itemByName(name).get());
  if (cls == nullptr || !cls->isDescendantOf(QvLyLayerFilter::staticClass())) return QvLyLayerFilterPtr();
  return QvLyLayerFilterPtr::cast(QvRxObjectPtr::adopt(cls->createInstance()).get());
}

// Tells the host that an entry of a filter dictionary was passed over.
void reportSkipped(QvDbDatabase* database, QvResultCode code, QvDbObjectId id, const QvDbObject* object) {
  QvDbHostAppServices* services = database->appServices();
  if (services == nullptr) return;
  services->warnCodeForObject(code, std::uint64_t(id.handle()),
                              object != nullptr ? object->runtimeClass()->className() : QvString());
}

// The filter dictionary of owner for read; null when it has none. An entry of that name that
// is no dictionary is reported and counts as none.
QvDbDictionaryPtr filterDictionaryOf(const QvDbObject& owner) {
  const QvDbObjectId extension = owner.extensionDictionary();
  if (extension.isNull()) return QvDbDictionaryPtr();
  const QvDbDictionaryPtr dictionary = QvDbDictionaryPtr::cast(extension.openObject(kQvDbForRead).get());
  if (!dictionary || !dictionary->hasName(kFilterDictionary)) return QvDbDictionaryPtr();
  const QvDbObjectPtr entry = dictionary->openEntry(kFilterDictionary, kQvDbForRead);
  const QvDbDictionaryPtr level = QvDbDictionaryPtr::cast(entry.get());
  if (!level) reportSkipped(owner.database(), eQvNotThatKindOfClass, dictionary->lookupId(kFilterDictionary), entry.get());
  return level;
}

struct Level {
  QvDbDictionaryIteratorPtr entries;
  QvLyLayerFilter* parent;
};

// The filter of one entry with its current mark; null (reported) for a bad entry.
QvLyLayerFilterPtr readEntry(QvDbDatabase* database, const QvDbDictionaryIterator& entry, const QvDbXrecordPtr& xrecord,
                             bool& current) {
  if (!xrecord) {
    reportSkipped(database, eQvNotThatKindOfClass, entry.objectId(), entry.openObject(kQvDbForRead).get());
    return QvLyLayerFilterPtr();
  }
  QvStaticRxObject<QvDbXrecDxfFiler> filer(xrecord.get(), database);
  const EntryHead head = readHead(&filer);
  if (head.className.isEmpty()) {
    reportSkipped(database, eQvInvalidInput, entry.objectId(), xrecord.get());
    return QvLyLayerFilterPtr();
  }
  QvLyLayerFilterPtr filter = filterOfClass(head.className);
  if (!filter || filter->readFields(&filer) != eQvOk) {
    reportSkipped(database, eQvNotThatKindOfClass, entry.objectId(), xrecord.get());
    return QvLyLayerFilterPtr();
  }
  current = head.current;
  return filter;
}

// Reads the levels depth first, each in the order its entries were added. An xrecord met a
// second time (a damaged file looping back) is passed over.
void readLevels(QvDbDatabase* database, const QvDbObject& owner, QvLyLayerFilter* root, QvLyLayerFilterPtr& current) {
  std::vector<Level> levels;
  std::set<QvDbObjectId> seen;
  if (const QvDbDictionaryPtr top = filterDictionaryOf(owner))
    levels.push_back({top->createIterator(kQvDictionaryItemOrder), root});
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.entries->done()) {
      levels.pop_back();
      continue;
    }
    const QvDbDictionaryIteratorPtr entry = level.entries;
    QvLyLayerFilter* parent = level.parent;
    const QvDbXrecordPtr xrecord = QvDbXrecordPtr::cast(entry->openObject(kQvDbForRead).get());
    const bool repeated = xrecord && !seen.insert(entry->objectId()).second;
    bool marked = false;
    QvLyLayerFilterPtr filter = repeated ? QvLyLayerFilterPtr() : readEntry(database, *entry, xrecord, marked);
    if (repeated) reportSkipped(database, eQvInvalidInput, entry->objectId(), xrecord.get());
    entry->next();
    if (!filter) continue;
    parent->addNestedFilter(filter.get());
    if (marked) current = filter;
    if (const QvDbDictionaryPtr nested = filterDictionaryOf(*xrecord))
      levels.push_back({nested->createIterator(kQvDictionaryItemOrder), filter.get()});
  }
}

class FilterWriter {
 public:
  FilterWriter(QvDbDatabase* database, const QvLyLayerFilter* current) : database_(database), current_(current) {}

  void writeLevel(QvDbObject& owner, const QvLyLayerFilter& parent) {
    dropOldLevel(owner);
    QvDbDictionaryPtr level;
    for (const QvLyLayerFilterPtr& filter : parent.nestedFilters()) {
      if (filter->isBuiltIn() || !written_.insert(filter.get()).second) continue;
      if (!level) level = newLevel(owner);
      QvDbXrecordPtr xrecord = QvDbXrecord::newInstance();
      writeEntry(*xrecord, *filter);
      level->putEntry(kQvAnonymousEntryKey, xrecord.get());
      writeLevel(*xrecord, *filter);
    }
    const QvDbObjectId extension = owner.extensionDictionary();
    if (!extension.isNull()) owner.releaseExtensionDictionary();
  }

 private:
  // The old level's dictionary leaves the extension dictionary and is erased, with the
  // filters' xrecords it holds and the levels below them.
  static void dropOldLevel(QvDbObject& owner) {
    const QvDbObjectId extension = owner.extensionDictionary();
    if (extension.isNull()) return;
    const QvDbDictionaryPtr dictionary(extension.safeOpenObject(kQvDbForWrite));
    const QvDbObjectId old = dictionary->removeByName(kFilterDictionary);
    std::vector<QvDbObjectId> doomed;
    if (!old.isNull()) doomed.push_back(old);
    std::set<QvDbObjectId> seen;
    while (!doomed.empty()) {
      const QvDbObjectId id = doomed.back();
      doomed.pop_back();
      if (!seen.insert(id).second) continue;
      eraseStored(id, doomed);
    }
  }

  // Erases one stored object: a level with its entries, or a filter xrecord with the level
  // below it (their ids added to doomed).
  static void eraseStored(QvDbObjectId id, std::vector<QvDbObjectId>& doomed) {
    const QvDbObjectPtr object = id.openObject(kQvDbForWrite);
    if (!object) return;
    if (const QvDbDictionaryPtr level = QvDbDictionaryPtr::cast(object.get())) {
      for (QvDbDictionaryIteratorPtr it = level->createIterator(kQvDictionaryItemOrder); !it->done(); it->next())
        doomed.push_back(it->objectId());
    } else if (const QvDbDictionaryPtr below = filterDictionaryOf(*object)) {
      doomed.push_back(below->objectId());
    }
    object->erase();
  }

  static QvDbDictionaryPtr newLevel(QvDbObject& owner) {
    QvDbDictionaryPtr level = QvDbDictionary::newInstance();
    if (owner.extensionDictionary().isNull()) owner.createExtensionDictionary();
    const QvDbDictionaryPtr extension(owner.extensionDictionary().safeOpenObject(kQvDbForWrite));
    extension->putEntry(kFilterDictionary, level.get());
    return level;
  }

  void writeEntry(QvDbXrecord& xrecord, const QvLyLayerFilter& filter) {
    QvStaticRxObject<QvDbXrecDxfFiler> filer(&xrecord, database_);
    EntryHead head{&filter == current_, filter.runtimeClass()->className()};
    kHeadRows.writeDxf(QvFieldContext<EntryHead>{head, nullptr, false}, &filer);
    filter.writeFields(&filer);
  }

  QvDbDatabase* database_;
  const QvLyLayerFilter* current_;
  std::set<const QvLyLayerFilter*> written_;
};

}  // namespace

QvRxObject* QvLyLayerFilterManagerImpl::create() {
  return QvRxObjectImpl<QvLyLayerFilterManagerImpl>::createObject().detach();
}

QvLyLayerFilterManagerPtr QvLyLayerFilterManagerImpl::forDatabase(QvDbDatabase* database) {
  QvSmartPtr<QvLyLayerFilterManagerImpl> manager = QvRxObjectImpl<QvLyLayerFilterManagerImpl>::createObject();
  manager->database_ = QvDbDatabasePtr(database);
  return QvLyLayerFilterManagerPtr(manager.get());
}

QvDbDatabase* QvLyLayerFilterManagerImpl::requireDatabase() const {
  if (!database_) qvRaise(eQvInvalidInput);
  return database_.get();
}

QvResultCode QvLyLayerFilterManagerImpl::loadFilters(QvLyLayerFilterPtr& root, QvLyLayerFilterPtr& current) {
  QvDbDatabase* database = requireDatabase();
  root = QvLyLayerFilterPtr(QvLyRootFilter::newInstance().get());
  root->addNestedFilter(QvLyInUseFilter::newInstance().get());
  current = root;
  const QvDbObjectPtr layers = database->layerTableId().safeOpenObject(kQvDbForRead);
  readLevels(database, *layers, root.get(), current);
  return eQvOk;
}

void QvLyLayerFilterManagerImpl::saveFilters(const QvLyLayerFilter* root, const QvLyLayerFilter* current) {
  QvDbDatabase* database = requireDatabase();
  const QvDbObjectPtr layers = database->layerTableId().safeOpenObject(kQvDbForWrite);
  FilterWriter(database, current).writeLevel(*layers, *root);
}
