// What the versions before 2007 have no fields for travels beside the block record: the
// scaling and explodability in an xrecord of its extension dictionary, the insert units in its
// "ACAD" extended data and, up to R14, an unloaded xref's state in an extension-dictionary
// entry. The save preparation writes them; the after-load step takes them back.
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/entities/xdata_items.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

namespace {

const char16_t kAcadApp[] = u"ACAD";
const char16_t kDesignCenterData[] = u"DesignCenter Data";
constexpr std::uint32_t kXDataSizeLimit = 16383;

QvResBufPtr newItem(int code, const char16_t* text) {
  QvResBufPtr item = QvResBuf::create(code);
  item->setString(QvString(text));
  return item;
}

// The "DesignCenter Data" item of chain, null when it has none.
QvResBufPtr designCenterItem(const QvResBufPtr& chain) {
  for (QvResBufPtr item = chain; item; item = item->next())
    if (item->typeCode() == kQvXDataText && item->getString() == kDesignCenterData) return item;
  return QvResBufPtr();
}

constinit const QvProgramText kBlockDataEntry = QV_PROGRAM_TEXT("AcDbBlockTableRecordData");
constinit const QvProgramText kEditEntry = QV_PROGRAM_TEXT("Edit");
const char16_t kUnloadEntry[] = u"ACAD_UNLOAD";
const char16_t kBlockRefsEntry[] = u"ACAD_BLKREFS";
// Positions of the scaling and the explodability among the items of "Edit".
constexpr std::size_t kScalingItem = 1;
constexpr std::size_t kExplodableItem = 2;

bool keepsRoundTripData(const QvDbDatabase* database) {
  const QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  return services == nullptr || services->readSAVEROUNDTRIP();
}

}  // namespace

// The insert units travel in the "ACAD" extended data: 1000 "DesignCenter Data", 1002 "{",
// 1070 1, 1070 the units, 1002 "}" (the units item updated when the items are there).
void QvDbBlockTableRecordImpl::writeDesignCenterXData() {
  QvResBufPtr chain = xdataToResBuf(qvFixedText<kAcadApp>(), false);
  if (QvResBufPtr found = designCenterItem(chain)) {
    QvResBufPtr units = found->next() ? found->next()->next() : QvResBufPtr();
    if (units) units = units->next();
    if (units && units->typeCode() == kQvXDataInt16) {
      units->setInt16(insertUnits);
      setXDataFromResBuf(chain.get(), false, kXDataSizeLimit);
      return;
    }
  }
  const std::vector<QvResBufPtr> items = {newItem(kQvXDataText, kDesignCenterData), newItem(kQvXDataControl, u"{"),
                                          qvNewResBufInt16(kQvXDataInt16, 1), qvNewResBufInt16(kQvXDataInt16, insertUnits),
                                          newItem(kQvXDataControl, u"}")};
  for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i]->setNext(items[i + 1].get());
  if (!chain) {
    chain = newItem(kQvXDataAppName, kAcadApp);
    chain->setNext(items.front().get());
  } else {
    QvResBufPtr last = chain;
    while (last->next()) last = last->next();
    last->setNext(items.front().get());
  }
  setXDataFromResBuf(chain.get(), false, kXDataSizeLimit);
}

std::int16_t QvDbBlockTableRecordImpl::readDesignCenterUnits() const {
  const QvResBufPtr found = designCenterItem(xdataToResBuf(qvFixedText<kAcadApp>(), false));
  const QvResBufPtr brace = found ? found->next() : QvResBufPtr();
  const QvResBufPtr first = brace && brace->typeCode() == kQvXDataControl ? brace->next() : QvResBufPtr();
  const QvResBufPtr units = first && first->typeCode() == kQvXDataInt16 ? first->next() : QvResBufPtr();
  return units && units->typeCode() == kQvXDataInt16 ? units->getInt16() : std::int16_t(0);
}


namespace {

// The record's extension dictionary opened in mode; null when it has none that opens as a
// dictionary.
QvDbDictionaryPtr extensionDictionaryOf(const QvDbObject* record, QvDbOpenMode mode) {
  const QvDbObjectId id = record->extensionDictionary();
  if (id.isErased()) return nullptr;
  return QvDbDictionaryPtr::cast(id.openObject(mode).get());
}

// The extension dictionary opened for write, made when there is none.
QvDbDictionaryPtr madeExtensionDictionary(QvDbObject* record) {
  record->createExtensionDictionary();
  return QvDbDictionaryPtr(record->extensionDictionary().safeOpenObject(kQvDbForWrite));
}

// Erases the entry's object (erased ones too) and leaves the dictionary without the entry;
// whether there was one.
bool dropEntry(QvDbDictionary& dictionary, const char16_t* name) {
  const QvDbObjectId id = dictionary.removeByName(QvString(name));
  if (id.isNull()) return false;
  if (QvDbObjectPtr entry = id.openObject(kQvDbForWrite, true); entry && !entry->isErasedState()) entry->erase();
  return true;
}

}  // namespace

// "AcDbBlockTableRecordData" is a dictionary whose xrecord "Edit" holds 1070 0, 1070 the
// scaling, 1070 the explodability (0 or 1).
void QvDbBlockTableRecordImpl::writeBlockDataXrecord(QvDbObject* record) {
  qvRequireXrecords();
  QvDbDictionaryPtr extension = madeExtensionDictionary(record);
  QvDbDictionaryPtr data = QvDbDictionaryPtr::cast(extension->openEntry(QvString(kBlockDataEntry), kQvDbForWrite).get());
  if (!data) {
    data = QvDbDictionary::newInstance();
    extension->putEntry(QvString(kBlockDataEntry), data.get());
  }
  const QvDbObjectPtr edit = qvXrecordEntry(data.get(), QvString(kEditEntry), true, -1);
  const std::vector<QvResBufPtr> items = {qvNewResBufInt16(kQvXDataInt16, 0), qvNewResBufInt16(kQvXDataInt16, blockScaling),
                                          qvNewResBufInt16(kQvXDataInt16, explodable ? 1 : 0)};
  for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i]->setNext(items[i + 1].get());
  qvAssignXrecordItems(edit.get(), items.front().get());
}

void QvDbBlockTableRecordImpl::readBlockDataXrecord(QvDbObject* record) {
  QvDbDictionaryPtr extension = extensionDictionaryOf(record, kQvDbForRead);
  if (!extension) return;
  QvDbDictionaryPtr data = QvDbDictionaryPtr::cast(extension->openEntry(QvString(kBlockDataEntry), kQvDbForWrite).get());
  const QvDbObjectPtr edit = data ? data->openEntry(QvString(kEditEntry), kQvDbForRead) : QvDbObjectPtr();
  if (!edit) return;
  qvRequireXrecords();
  std::vector<QvResBufPtr> items;
  for (QvResBufPtr item = qvXrecordItems(edit.get()); item; item = item->next()) items.push_back(item);
  const auto shortAt = [&items](std::size_t at) {
    return at < items.size() && items[at]->typeCode() == kQvXDataInt16 ? items[at]->getInt16() : std::int16_t(0);
  };
  if (items.size() > kExplodableItem) {
    blockScaling = std::uint8_t(shortAt(kScalingItem));
    explodable = shortAt(kExplodableItem) != 0;
  }
  if (items.empty()) return;
  // Emptied, the xrecord stays under its handle for the next save in such a version to fill.
  const QvDbObjectPtr emptied = data->openEntry(QvString(kEditEntry), kQvDbForWrite);
  qvAssignXrecordItems(emptied.get(), nullptr);
}

bool QvDbBlockTableRecordImpl::holdsBlockDataXrecord(const QvDbObject* record) const {
  QvDbDictionaryPtr extension = extensionDictionaryOf(record, kQvDbForRead);
  if (!extension) return false;
  QvDbDictionaryPtr data = QvDbDictionaryPtr::cast(extension->openEntry(QvString(kBlockDataEntry), kQvDbForRead).get());
  return data && !data->lookupId(QvString(kEditEntry)).isErased();
}

void QvDbBlockTableRecordImpl::writeUnloadMarker(QvDbObject* record) {
  QvRxClass* cls = qvRegisteredClassNamed({u"AcDbIdBuffer"});
  if (cls == nullptr) qvRaise(eQvNotInitializedYet);
  const QvDbObjectPtr marker = QvDbObjectPtr::cast(QvRxObjectPtr::adopt(cls->createInstance()).get());
  if (!marker) qvRaise(eQvNotInitializedYet);
  madeExtensionDictionary(record)->putEntry(QvString(kUnloadEntry), marker.get());
}

void QvDbBlockTableRecordImpl::readOlderEntries(QvDbObject* record) {
  QvDbDictionaryPtr extension = extensionDictionaryOf(record, kQvDbForWrite);
  if (!extension) return;
  bool removed = dropEntry(*extension, kBlockRefsEntry);
  if (isXrefOrOverlay() && dropEntry(*extension, kUnloadEntry)) {
    blockFlags |= kUnloaded;
    removed = true;
  }
  if (removed && extension->entryCount() == 0) extension->erase();
}

void QvDbBlockTableRecordImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbSymbolTableRecordImpl::prepareForSave(object, fileKind, version);
  const bool olderVersion = version > kQvDwgVersionR12 && version <= kQvDwgVersionR2004;
  const bool space = qvIsSpaceBlockName(QvDbSymbolTableRecordImpl::name());
  // The "Edit" xrecord a load emptied goes back filled into every file of such a version: the
  // file it came from had it, and an empty one would be a stray record. The spaces' records
  // are never read, so theirs stay as they are.
  const bool refilled = olderVersion && !space && holdsBlockDataXrecord(object);
  if (refilled) writeBlockDataXrecord(object);
  if (fileKind != 0) return;
  // A DWG record names its markers: they are made before the writer lists the objects.
  auto* record = static_cast<QvDbBlockTableRecord*>(object);
  if (blockBeginId.isNull()) record->blockBegin(kQvDbForRead);
  if (blockEndId.isNull()) record->blockEnd(kQvDbForRead);
  const bool roundTrip = olderVersion && !isAnonymous() && !space && keepsRoundTripData(database());
  if (roundTrip && !refilled && (blockScaling != 0 || !explodable)) writeBlockDataXrecord(object);
  if (roundTrip && insertUnits != 0) writeDesignCenterXData();
  if ((flags() & kXref) != 0 && (blockFlags & kUnloaded) != 0 && version <= kQvDwgVersionR14) writeUnloadMarker(object);
}

void QvDbBlockTableRecordImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbSymbolTableRecordImpl::convertForVersion(object, context, version);
  if (version > kQvDwgVersionR2004 || isBeingSaved()) return;
  insertUnits = readDesignCenterUnits();
  // The spaces carry none of these, and an open on demand reads model space alone: their
  // extension dictionaries stay unread.
  if (qvIsSpaceBlockName(QvDbSymbolTableRecordImpl::name())) return;
  if (version <= kQvDwgVersionR14) readOlderEntries(object);
  readBlockDataXrecord(object);
  object->releaseExtensionDictionary();
}
