// What saves in older versions keep of the newer view and viewport settings in the
// "ACAD_XREC_ROUNDTRIP" xrecords of the records and the viewport table, and their return after
// a load: the records' UCS and render mode (up to version 21), the viewport table's visual
// style, grid, lighting and sun per rectangle (21 to 25) and the view records' camera, section,
// background, visual style and sun (up to 25).
#include <algorithm>
#include <iterator>
#include <set>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/raise.h"

namespace {

constexpr int kDwgFile = 0;
constexpr int kModernAmbientColorIndex = 250;

// A chain grown at its end, with the value kinds the blocks hold.
class RoundTripChain : public QvResBufChainBuilder {
 public:
  using QvResBufChainBuilder::addText;
  void addText(int code, const char16_t* text) { add(code)->setString(QvString(text)); }
  void addInt8(int code, int value) { add(code)->setInt8(std::int8_t(value)); }
  void addInt16(int code, int value) { add(code)->setInt16(std::int16_t(value)); }
  void addDouble(int code, double value) { add(code)->setDouble(value); }
  void addPoint(int code, const QvGePoint3d& value) { add(code)->setPoint3d(value); }
  void addVector(int code, const QvGeVector3d& value) { add(code)->setVector3d(value); }
  void addId(int code, QvDbObjectId id) { add(code)->setObjectId(id); }
};

// Appends the chain to the object's round-trip xrecord while saves keep round-trip data. A
// sun the chain names (its hard-owned 360 item) belongs to the xrecord in the file, as in the
// files that keep such blocks; the save's take-back gives it back to its record.
void appendRoundTripItems(QvDbObject* object, const QvResBufPtr& items) {
  if (items.isNull() || !qvKeepsRoundTripData(object->database())) return;
  qvAppendRoundTripItems(object, items);
  QvDbObjectPtr xrecord;
  for (QvResBufPtr item = items; item; item = item->next()) {
    if (item->typeCode() != kQvRoundTripHardOwner) continue;
    if (!xrecord) xrecord = object->xrecordInExtensionDictionary(QvString(kQvRoundTripXrecordName), false);
    if (!xrecord) return;
    const QvDbObjectId sun = item->getObjectId(object->database());
    if (sun.isNull() || sun.isErased()) continue;
    const QvDbObjectPtr opened = sun.openObject(kQvDbForWrite);
    if (opened && opened->ownerId() != xrecord->objectId()) opened->setOwnerId(xrecord->objectId());
  }
}

// Reads items in order from a position on; a required item of another code (or none) is 68.
class ItemCursor {
 public:
  ItemCursor(const QvRoundTripItems& items, std::size_t at) : items_(items), at_(at) {}
  const QvResBuf& take(int code) {
    const QvResBuf* item = takeIf(code);
    if (item == nullptr) throw QvError_InvalidResBuf();
    return *item;
  }
  const QvResBuf* takeIf(int code) {
    if (at_ >= items_.size() || items_.at(at_)->typeCode() != code) return nullptr;
    return items_.at(at_++).get();
  }
  QvGeVector3d takeVector(int code) { return take(code).getPoint3d().asVector(); }
  std::size_t position() const { return at_; }

 private:
  const QvRoundTripItems& items_;
  std::size_t at_;
};

// A render mode read back: one of 7 or more becomes 0.
std::uint8_t renderModeOf(const QvResBuf& item) {
  const auto mode = std::uint8_t(item.getInt8());
  return mode <= QvAbstractViewData::kLastRenderMode ? mode : 0;
}

// The sun a partial load would not reach otherwise is noted as a hard-owned reference of the
// load in progress, once.
void keepSunLoaded(QvDbDatabase* database, int fileKind, QvDbObjectId sun) {
  QvDbFilerController* loader = database != nullptr ? database->fileController() : nullptr;
  if (fileKind != kDwgFile || loader == nullptr || sun.isErased() || sun.stub()->hasFlags(kQvStubVisited)) return;
  loader->typedIds().push_back({sun, kQvHardOwnerRef});
  sun.stub()->setFlags(kQvStubVisited);
}

// The sun a record's block names belongs to the record again: its file made it an object of
// the round-trip xrecord that held its id. One that does not open is left.
void ownSun(QvDbObjectId sun, QvDbObjectId record) {
  if (sun.isNull() || sun.isErased()) return;
  const QvDbObjectPtr opened = sun.openObject(kQvDbForWrite);
  if (opened && opened->ownerId() != record) opened->setOwnerId(record);
}

bool opens(QvDbObjectId id) { return !id.openObject(kQvDbForRead).isNull(); }

void addUcsItems(RoundTripChain& chain, const QvAbstractViewData& view) {
  chain.addPoint(10, view.origin);
  chain.addVector(10, view.xAxis);
  chain.addVector(10, view.yAxis);
  chain.addDouble(146, view.elevation);
}

// The orthographic type a record keeps: its own when it is relative to its database's base.
int orthoTypeOf(const QvDbAbstractViewTableRecord* record) {
  int type = 0;
  if (record->database() == nullptr) return 0;
  return record->isUcsOrthographic(type, nullptr) ? type : 0;
}

using ViewportImpl = QvDbViewportTableRecordImpl;

// One entry of the viewport table's block: its key after the record's prefix, the code of its
// value item, the value and its return into the record.
struct TableEntry {
  const char16_t* key;
  int code;
  void (*store)(QvResBuf& item, const ViewportImpl& impl);
  void (*take)(ViewportImpl& impl, const QvResBuf& item, QvDbDatabase* database);
};

// The seven entries written when the visual style opens, then the sun's.
const TableEntry kTableEntries[] = {
    {u"VISUALSTYLE", 340, [](QvResBuf& item, const ViewportImpl& impl) { item.setObjectId(impl.visualStyleId); },
     [](ViewportImpl& impl, const QvResBuf& item, QvDbDatabase* db) { impl.visualStyleId = item.getObjectId(db); }},
    {u"GRIDDISPLAY", 70, [](QvResBuf& item, const ViewportImpl& impl) { item.setInt16(impl.gridFlags); },
     [](ViewportImpl& impl, const QvResBuf& item, QvDbDatabase*) { impl.gridFlags = item.getInt16(); }},
    {u"GRIDMAJOR", 70, [](QvResBuf& item, const ViewportImpl& impl) { item.setInt16(impl.gridMajor); },
     [](ViewportImpl& impl, const QvResBuf& item, QvDbDatabase*) { impl.gridMajor = item.getInt16(); }},
    {u"DEFAULTLIGHTING", 280,
     [](QvResBuf& item, const ViewportImpl& impl) { item.setInt8(impl.defaultLightingOn ? 1 : 0); },
     [](ViewportImpl& impl, const QvResBuf& item, QvDbDatabase*) { impl.defaultLightingOn = item.getInt8() != 0; }},
    {u"DEFAULTLIGHTINGTYPE", 70,
     [](QvResBuf& item, const ViewportImpl& impl) { item.setInt16(impl.defaultLightingType); },
     [](ViewportImpl& impl, const QvResBuf& item, QvDbDatabase*) {
       impl.defaultLightingType = std::uint8_t(item.getInt16() & 0xFF);
     }},
    {u"BRIGHTNESS", 141, [](QvResBuf& item, const ViewportImpl& impl) { item.setDouble(impl.brightness); },
     [](ViewportImpl& impl, const QvResBuf& item, QvDbDatabase*) { impl.brightness = item.getDouble(); }},
    {u"CONTRAST", 142, [](QvResBuf& item, const ViewportImpl& impl) { item.setDouble(impl.contrast); },
     [](ViewportImpl& impl, const QvResBuf& item, QvDbDatabase*) { impl.contrast = item.getDouble(); }},
    {u"SUNID", 360, [](QvResBuf& item, const ViewportImpl& impl) { item.setObjectId(impl.sunId); },
     [](ViewportImpl& impl, const QvResBuf& item, QvDbDatabase* db) { impl.sunId = item.getObjectId(db); }},
};
constexpr std::size_t kSunEntry = std::size(kTableEntries) - 1;

void addTableEntries(RoundTripChain& chain, const QvString& prefix, const ViewportImpl& impl) {
  const bool styled = opens(impl.visualStyleId);
  for (std::size_t i = 0; i < std::size(kTableEntries); ++i) {
    const TableEntry& entry = kTableEntries[i];
    if (i == kSunEntry ? opens(impl.sunId) : styled)
      entry.store(*chain.addKey(qvConcat(prefix, entry.key), entry.code), impl);
  }
}

// The record's UCS items of a block read back: origin, axes, elevation.
void takeUcsItems(ItemCursor& cursor, QvAbstractViewData& view) {
  view.origin = cursor.take(10).getPoint3d();
  view.xAxis = cursor.takeVector(10);
  view.yAxis = cursor.takeVector(10);
  view.elevation = cursor.take(146).getDouble();
}

// The record block from its "UCS" marker on; a damaged one is dropped with all after it.
void restoreRecordBlock(QvDbViewportTableRecord* record) {
  QvRoundTripItems items(record);
  const std::size_t at = items.findKey(QvString(u"UCS"));
  if (at == QvRoundTripItems::npos) return;
  ViewportImpl& impl = *record->viewportImpl();
  QvDbDatabase* db = record->database();
  ItemCursor cursor(items, at + 1);
  try {
    impl.iconFlag4 = cursor.take(74).getInt16() != 0;
    impl.ucsSaved = cursor.take(71).getInt16() != 0;
    takeUcsItems(cursor, impl);
    if (const QvResBuf* named = cursor.takeIf(340)) impl.namedUcsId = named->getObjectId(db);
    if (const QvResBuf* base = cursor.takeIf(341)) impl.baseUcsId = base->getObjectId(db);
    impl.orthoType = cursor.take(79).getInt16();
    if (!(cursor.take(kQvRoundTripKey).getString() == QvString(u"VIEW"))) throw QvError_InvalidResBuf();
    impl.renderMode = renderModeOf(cursor.take(281));
    items.erase(at, cursor.position() - at);
  } catch (const QvError_InvalidResBuf&) {
    items.erase(at, items.size() - at);
  }
  items.store();
  record->releaseExtensionDictionary();
}

// The table block's entries of each record's prefix go back into the first record of that
// prefix; a value of another code stays (its marker goes).
void restoreTableBlock(QvDbViewportTable* table, int fileKind) {
  QvRoundTripItems items(table);
  if (!items.found()) return;
  QvDbDatabase* db = table->database();
  for (QvDbObjectId id : table->tableImpl()->items()) {
    if (items.size() == 0) break;
    if (id.isNull() || id.isErased()) continue;
    auto record = QvDbViewportTableRecordPtr::cast(id.openObject(kQvDbForWrite).get());
    if (record.isNull()) continue;
    const QvString prefix = qvViewportRecordPrefix(record.get());
    for (std::size_t i = 0; i < std::size(kTableEntries); ++i) {
      const std::size_t at = items.findKey(qvConcat(prefix, kTableEntries[i].key));
      if (at == QvRoundTripItems::npos) continue;
      const QvResBufPtr value = items.valueAfter(at, kTableEntries[i].code);
      if (value) kTableEntries[i].take(*record->viewportImpl(), *value, db);
      if (value && i == kSunEntry) {
        keepSunLoaded(db, fileKind, record->viewportImpl()->sunId);
        ownSun(record->viewportImpl()->sunId, id);
      }
      items.erase(at, value ? 2 : 1);
    }
  }
  items.store();
  table->releaseExtensionDictionary();
}

using ViewImpl = QvDbViewTableRecordImpl;

// One simple item of a view record's block: the key (its first letter as written, the rest in
// any case), the value's code and its return.
struct ViewKey {
  const char16_t* key;
  int code;
  void (*take)(ViewImpl& impl, const QvResBuf& item, QvDbDatabase* database);
};

const ViewKey kViewKeys[] = {
    {u"CAMERAPLOTTABLE", 70,
     [](ViewImpl& impl, const QvResBuf& item, QvDbDatabase*) { impl.cameraPlottable = item.getInt16() != 0; }},
    {u"LIVESECTIONID", 330,
     [](ViewImpl& impl, const QvResBuf& item, QvDbDatabase* db) { impl.liveSectionId = item.getObjectId(db); }},
    {u"BACKGROUND", 330,
     [](ViewImpl& impl, const QvResBuf& item, QvDbDatabase* db) { impl.backgroundId = item.getObjectId(db); }},
    {u"VISUALSTYLE", 340,
     [](ViewImpl& impl, const QvResBuf& item, QvDbDatabase* db) { impl.visualStyleId = item.getObjectId(db); }},
    {u"VIEW", 281,
     [](ViewImpl& impl, const QvResBuf& item, QvDbDatabase*) { impl.renderMode = renderModeOf(item); }},
    {u"SUNID", 360,
     [](ViewImpl& impl, const QvResBuf& item, QvDbDatabase* db) { impl.sunId = item.getObjectId(db); }},
};

bool isViewKey(const QvString& text, const char16_t* key) {
  const QvString wanted(key);
  return !text.isEmpty() && text.charAt(0) == wanted.charAt(0) &&
         qvCompareIgnoringCase(text.c_str(), text.length(), wanted.c_str(), wanted.length()) == 0;
}

// The view's UCS items after the marker at `at`; how many items they took with the marker.
std::size_t takeViewUcs(const QvRoundTripItems& items, std::size_t at, QvDbViewTableRecordImpl& impl,
                        QvDbDatabase* db) {
  ItemCursor cursor(items, at + 1);
  impl.ucsSaved = cursor.take(72).getInt16() != 0;
  takeUcsItems(cursor, impl);
  if (const QvResBuf* base = cursor.takeIf(340)) impl.baseUcsId = base->getObjectId(db);
  impl.orthoType = cursor.take(79).getInt16();
  return cursor.position() - at;
}

// How many items of the view block the marker at `at` leads (0: none of the view's).
std::size_t takeViewItem(const QvRoundTripItems& items, std::size_t at, QvDbViewTableRecordImpl& impl,
                         QvDbDatabase* db, int fileKind) {
  const QvString text = items.at(at)->getString();
  if (isViewKey(text, u"UCS")) {
    try {
      return takeViewUcs(items, at, impl, db);
    } catch (const QvError_InvalidResBuf&) {
      return items.nextMarker(at + 1) - at;
    }
  }
  for (const ViewKey& key : kViewKeys) {
    if (!isViewKey(text, key.key)) continue;
    const QvResBufPtr value = items.valueAfter(at, key.code);
    if (value) key.take(impl, *value, db);
    if (value && key.code == kQvRoundTripHardOwner) {
      keepSunLoaded(db, fileKind, impl.sunId);
      ownSun(impl.sunId, impl.objectId());
    }
    return at + 1 < items.size() ? 2 : 1;
  }
  return 0;
}

void restoreViewBlock(QvDbViewTableRecord* record, int fileKind) {
  QvRoundTripItems items(record);
  if (!items.found()) return;
  QvDbViewTableRecordImpl& impl = *record->namedViewImpl();
  for (std::size_t at = 0; at < items.size();) {
    const std::size_t taken = items.at(at)->typeCode() == kQvRoundTripKey
                                  ? takeViewItem(items, at, impl, record->database(), fileKind)
                                  : 0;
    if (taken == 0)
      ++at;
    else
      items.erase(at, taken);
  }
  items.store();
  record->releaseExtensionDictionary();
}

// Whether text is the key of one of the view's own round-trip groups, as its read-back knows them.
bool isOwnViewKey(const QvString& text) {
  return isViewKey(text, u"UCS") || std::any_of(std::begin(kViewKeys), std::end(kViewKeys),
                                                 [&](const ViewKey& own) { return isViewKey(text, own.key); });
}

// Whether the view's round-trip xrecord came with its file: emptied by the load, holding the
// camera group, or holding groups of others. One holding only other groups of the view's own
// was made by an earlier save of this database (whose preparation is not taken back yet).
bool holdsFileRoundTrip(const QvDbViewTableRecord* record) {
  const QvRoundTripItems items(const_cast<QvDbViewTableRecord*>(record));
  if (!items.found()) return false;
  if (items.size() == 0 || items.findKey(QvString(u"CAMERAPLOTTABLE")) != QvRoundTripItems::npos) return true;
  for (std::size_t at = items.nextMarker(0); at < items.size(); at = items.nextMarker(at + 1)) {
    if (!isOwnViewKey(items.at(at)->getString())) return true;
  }
  return false;
}

}  // namespace

QvString qvViewportRecordPrefix(const QvDbViewportTableRecord* record) {
  const QvGePoint2d low = record->lowerLeftCorner();
  const QvGePoint2d high = record->upperRightCorner();
  QvString prefix;
  prefix.format(u"VTR_%04.3f_%04.3f_%04.3f_%04.3f_", low.x, low.y, high.x, high.y);
  return prefix;
}

QvResBufPtr qvViewportRecordRoundTrip(const QvDbViewportTableRecord* record, int fileKind,
                                      int version) {
  if (fileKind != kDwgFile || version < kQvDwgVersionR13Early || version > kQvDwgVersionR14)
    return nullptr;
  record->requireReadAccess();
  const QvDbViewportTableRecordImpl& impl = *record->viewportImpl();
  RoundTripChain chain;
  chain.addText(102, u"UCS");
  chain.addInt16(74, impl.iconFlag4 ? 1 : 0);
  chain.addInt16(71, impl.ucsSaved ? 1 : 0);
  addUcsItems(chain, impl);
  chain.addInt16(79, orthoTypeOf(record));
  chain.addText(102, u"VIEW");
  chain.addInt8(281, impl.renderMode);
  return chain.take();
}

QvResBufPtr qvViewportTableRoundTrip(const QvDbViewportTable* table, int version) {
  if (version < kQvDwgVersionR14 || version > kQvDwgVersionR2004) return nullptr;
  table->requireReadAccess();
  RoundTripChain chain;
  std::set<std::u16string> prefixes;
  for (QvDbObjectId id : table->tableImpl()->items()) {
    if (id.isNull() || id.isErased()) continue;
    auto record = QvDbViewportTableRecordPtr::cast(id.openObject(kQvDbForRead).get());
    if (record.isNull()) continue;
    const QvString prefix = qvViewportRecordPrefix(record.get());
    if (!prefixes.insert(std::u16string(prefix.c_str(), prefix.length())).second) continue;
    addTableEntries(chain, prefix, *record->viewportImpl());
  }
  return chain.take();
}

QvResBufPtr qvViewRecordRoundTrip(const QvDbViewTableRecord* record, int fileKind, int version) {
  if (fileKind != kDwgFile || version > kQvDwgVersionR2004) return nullptr;
  record->requireReadAccess();
  const QvDbViewTableRecordImpl& impl = *record->namedViewImpl();
  RoundTripChain chain;
  // The default camera goes only into a round-trip xrecord the view's file gave it: otherwise
  // every save would make one.
  if (impl.cameraPlottable || holdsFileRoundTrip(record))
    chain.addKey(QvString(u"CAMERAPLOTTABLE"), 70)->setInt16(impl.cameraPlottable ? 1 : 0);
  if (!impl.liveSectionId.isNull())
    chain.addKey(QvString(u"LIVESECTIONID"), 330)->setObjectId(impl.liveSectionId);
  if (!impl.backgroundId.isNull())
    chain.addKey(QvString(u"BACKGROUND"), 330)->setObjectId(impl.backgroundId);
  if (!impl.visualStyleId.isNull())
    chain.addKey(QvString(u"VISUALSTYLE"), 340)->setObjectId(impl.visualStyleId);
  if (!impl.sunId.isNull()) chain.addKey(QvString(u"SUNID"), 360)->setObjectId(impl.sunId);
  if (version > kQvDwgVersionR14) return chain.take();
  chain.addText(102, u"UCS");
  chain.addInt16(72, impl.ucsSaved ? 1 : 0);
  addUcsItems(chain, impl);
  if (!impl.baseUcsId.isNull()) chain.addId(340, impl.baseUcsId);
  chain.addInt16(79, impl.orthoType);
  chain.addText(102, u"VIEW");
  chain.addInt8(281, impl.renderMode);
  return chain.take();
}

void QvDbViewportTableRecordImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbAbstractViewTableRecordImpl::prepareForSave(object, fileKind, version);
  auto* record = static_cast<QvDbViewportTableRecord*>(object);
  appendRoundTripItems(object, qvViewportRecordRoundTrip(record, fileKind, version));
  QvDbDatabase* db = database();
  if (version == kQvDwgVersionR2007 && db != nullptr &&
      db->originalFileVersion() < kQvDwgVersionR2007)
    ambientColor.setColorIndex(kModernAmbientColorIndex);
}

void QvDbViewportTableImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbTableImplOf<QvDbViewportTable>::prepareForSave(object, fileKind, version);
  appendRoundTripItems(object, qvViewportTableRoundTrip(static_cast<QvDbViewportTable*>(object), version));
}

void QvDbViewTableRecordImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbAbstractViewTableRecordImpl::prepareForSave(object, fileKind, version);
  appendRoundTripItems(object, qvViewRecordRoundTrip(static_cast<QvDbViewTableRecord*>(object), fileKind, version));
}

void QvDbViewportTableRecordImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbAbstractViewTableRecordImpl::convertForVersion(object, context, version);
  if (!isBeingSaved()) restoreRecordBlock(static_cast<QvDbViewportTableRecord*>(object));
}

void QvDbViewportTableImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbTableImplOf<QvDbViewportTable>::convertForVersion(object, context, version);
  if (!isBeingSaved()) restoreTableBlock(static_cast<QvDbViewportTable*>(object), context);
}

void QvDbViewTableRecordImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbAbstractViewTableRecordImpl::convertForVersion(object, context, version);
  if (!isBeingSaved()) restoreViewBlock(static_cast<QvDbViewTableRecord*>(object), context);
}
