// What older files cannot hold of a viewport travels beside its record: up to R14 the view,
// snap, grid and frozen layers as the "MVIEW" block of the "ACAD" extended data, and, with
// SAVEROUNDTRIP on, the UCS, render mode, clip entity, on state and (up to R2000) shade-plot
// mode as sections of the "ACAD_XREC_ROUNDTRIP" xrecord. The save puts them there, the load
// takes them back into the fields and removes the carriers.
//
// The MVIEW block: 1000 "MVIEW", 1002 "{", 1070 16, the rows of kMviewRows, 1002 "{", one 1003
// name per frozen layer, 1002 "}", 1002 "}". The sections: 102 "UCS" (74, 71, 10 origin, 10 X
// axis, 10 Y axis, 146, optional 340 named and 341 base UCS, 79), 102 "VIEW" (281 render
// mode), 102 "NONRECTVIEWCLIP" (330 clip entity), 102 "NEWVIEWCONTROL" (280: 4 when not
// active, else 0), 102 "SHADEPLOT" (70 mode). The UCS values and the render mode go under the
// groups the viewport's record files them by.
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/db/blocks/annotation_scale_records.h"
#include "kit/db/blocks/block_messages.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/blocks/viewport_annotation_scale.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/entities/version_explode.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

namespace {

using Impl = QvDbViewportImpl;
using Items = std::vector<QvResBufPtr>;

const char16_t kAcad[] = u"ACAD";
const char16_t kMview[] = u"MVIEW";
const char16_t kOpen[] = u"{";
const char16_t kClose[] = u"}";
constexpr std::int16_t kMviewVersion = 16;
constexpr std::uint32_t kViewModeBits = 0x1F;
constexpr std::int16_t kNotActiveControl = 4;
constexpr int kFileFormat = 0;

// The group of the viewport's row of member, under which the round-trip sections keep its value.
int groupOf(const char* member) { return qvViewportGroupOf(member); }

// ---- the MVIEW rows

// What a load takes from the block: the fields, and the snap spacing that goes through its
// checked setter at the end.
struct Taken {
  Impl& impl;
  QvGeVector2d snapSpacing;
};

void setBits(std::uint32_t& flags, std::uint32_t bits, bool on) { flags = on ? flags | bits : flags & ~bits; }

std::int16_t bitValue(const Impl& impl, std::uint32_t bit) { return (impl.flags & bit) != 0 ? 1 : 0; }

struct MviewRow {
  int code;
  void (*put)(const Impl&, QvResBuf&);
  void (*take)(Taken&, const QvResBuf&);
};

#define QV_REAL_ROW(field)                                                  \
  MviewRow {                                                                \
    kQvXDataReal, [](const Impl& i, QvResBuf& b) { b.setDouble(i.field); },    \
        [](Taken& t, const QvResBuf& b) { t.impl.field = b.getDouble(); }   \
  }
#define QV_FLAG_ROW(bit)                                                                 \
  MviewRow {                                                                             \
    kQvXDataInt16, [](const Impl& i, QvResBuf& b) { b.setInt16(bitValue(i, bit)); },        \
        [](Taken& t, const QvResBuf& b) { setBits(t.impl.flags, bit, b.getInt16() != 0); } \
  }

const MviewRow kMviewRows[] = {
    {kQvXDataPoint, [](const Impl& i, QvResBuf& b) { b.setPoint3d(i.viewTarget); },
     [](Taken& t, const QvResBuf& b) { t.impl.viewTarget = b.getPoint3d(); }},
    {kQvXDataPoint,
     [](const Impl& i, QvResBuf& b) { b.setPoint3d(QvGePoint3d(i.viewDirection.x, i.viewDirection.y, i.viewDirection.z)); },
     [](Taken& t, const QvResBuf& b) {
       const QvGePoint3d p = b.getPoint3d();
       t.impl.viewDirection = QvGeVector3d(p.x, p.y, p.z);
     }},
    QV_REAL_ROW(twistAngle),
    QV_REAL_ROW(viewHeight),
    QV_REAL_ROW(viewCenter.x),
    QV_REAL_ROW(viewCenter.y),
    QV_REAL_ROW(lensLength),
    QV_REAL_ROW(frontClip),
    QV_REAL_ROW(backClip),
    {kQvXDataInt16, [](const Impl& i, QvResBuf& b) { b.setInt16(std::int16_t(i.flags & kViewModeBits)); },
     [](Taken& t, const QvResBuf& b) {
       for (std::uint32_t bit = 1; bit <= kViewModeBits; bit <<= 1)
         setBits(t.impl.flags, bit, (std::uint32_t(b.getInt16()) & bit) != 0);
     }},
    {kQvXDataInt16, [](const Impl& i, QvResBuf& b) { b.setInt16(i.circleZoomPercent); },
     [](Taken& t, const QvResBuf& b) { t.impl.circleZoomPercent = b.getInt16(); }},
    QV_FLAG_ROW(kQvViewportFastZoom),
    {kQvXDataInt16,
     [](const Impl& i, QvResBuf& b) {
       b.setInt16(std::int16_t(bitValue(i, kQvViewportUcsIcon) + 2 * bitValue(i, kQvViewportUcsIconAtOrigin)));
     },
     [](Taken& t, const QvResBuf& b) {
       setBits(t.impl.flags, kQvViewportUcsIcon, (b.getInt16() & 1) != 0);
       setBits(t.impl.flags, kQvViewportUcsIconAtOrigin, (b.getInt16() & 2) != 0);
     }},
    QV_FLAG_ROW(kQvViewportSnap),
    QV_FLAG_ROW(kQvViewportGrid),
    QV_FLAG_ROW(kQvViewportIsometricSnap),
    {kQvXDataInt16, [](const Impl& i, QvResBuf& b) { b.setInt16(i.snapIsoPair); },
     [](Taken& t, const QvResBuf& b) { t.impl.snapIsoPair = b.getInt16(); }},
    QV_REAL_ROW(snapAngle),
    QV_REAL_ROW(snapBase.x),
    QV_REAL_ROW(snapBase.y),
    {kQvXDataReal, [](const Impl& i, QvResBuf& b) { b.setDouble(i.snapSpacing.x); },
     [](Taken& t, const QvResBuf& b) { t.snapSpacing.x = b.getDouble(); }},
    {kQvXDataReal, [](const Impl& i, QvResBuf& b) { b.setDouble(i.snapSpacing.y); },
     [](Taken& t, const QvResBuf& b) { t.snapSpacing.y = b.getDouble(); }},
    QV_REAL_ROW(gridSpacing.x),
    QV_REAL_ROW(gridSpacing.y),
    QV_FLAG_ROW(kQvViewportHiddenInPlot),
};
#undef QV_REAL_ROW
#undef QV_FLAG_ROW

// ---- chains

// A new item of code holding value, stored through set.
template <class Value>
QvResBufPtr makeItem(int code, void (QvResBuf::*set)(Value), std::type_identity_t<Value> value) {
  QvResBufPtr item = QvResBuf::create(code);
  ((*item).*set)(value);
  return item;
}

QvResBufPtr textItem(int code, const char16_t* text) { return makeItem(code, &QvResBuf::setString, QvString(text)); }

QvResBufPtr pointItem(int code, const QvGePoint3d& p) { return makeItem(code, &QvResBuf::setPoint3d, p); }

QvResBufPtr idItem(int code, QvDbObjectId id) { return makeItem(code, &QvResBuf::setObjectId, id); }

bool isText(const QvResBuf& item, int code, const char16_t* text) {
  return item.typeCode() == code && item.getString() == QvString(text);
}

Items itemsOf(QvResBufPtr chain) {
  Items items;
  for (; chain; chain = chain->next()) items.push_back(chain);
  return items;
}

// A new chain of copies of items (null when empty).
QvResBufPtr chainOf(const Items& items) {
  QvResBufPtr head, last;
  for (const QvResBufPtr& item : items) {
    QvResBufPtr copy = QvResBuf::create(item->typeCode());
    copy->assignFrom(item.get());
    if (last)
      last->setNext(copy.get());
    else
      head = copy;
    last = copy;
  }
  return head;
}

QvSmartPtr<QvDbSymbolTable> layerTable(QvDbDatabase* database) {
  if (database == nullptr) return nullptr;
  QvDbObjectPtr table;
  if (database->layerTableId().openObjectWithResult(table, kQvDbForRead) != eQvOk) return nullptr;
  return QvSmartPtr<QvDbSymbolTable>::cast(table.get());
}

// ---- the save

Items mviewBlock(const Impl& impl) {
  Items items{textItem(kQvXDataText, kMview), textItem(kQvXDataControl, kOpen), qvNewResBufInt16(kQvXDataInt16, kMviewVersion)};
  for (const MviewRow& row : kMviewRows) {
    QvResBufPtr item = QvResBuf::create(row.code);
    row.put(impl, *item);
    items.push_back(item);
  }
  items.push_back(textItem(kQvXDataControl, kOpen));
  for (const QvDbObjectId& layer : impl.frozenLayers) {
    QvDbObjectPtr opened;
    if (layer.isErased() || layer.openObjectWithResult(opened, kQvDbForRead) != eQvOk) continue;
    if (const auto record = QvSmartPtr<QvDbLayerTableRecord>::cast(opened.get()))
      items.push_back(textItem(kQvXDataLayer, record->recordName().c_str()));
  }
  items.push_back(textItem(kQvXDataControl, kClose));
  items.push_back(textItem(kQvXDataControl, kClose));
  return items;
}

// The "ACAD" data with the MVIEW block appended (an earlier block of this object dropped).
void putMviewBlock(QvDbViewport& viewport) {
  Items items = itemsOf(viewport.xData(QvString(kAcad)));
  if (items.empty()) items.push_back(textItem(kQvXDataAppName, kAcad));
  for (std::size_t at = 1; at < items.size(); ++at)
    if (isText(*items[at], kQvXDataText, kMview)) items.resize(at);
  const Items block = mviewBlock(*viewport.viewportImpl());
  items.insert(items.end(), block.begin(), block.end());
  viewport.setXData(chainOf(items).get());
}

void appendUcs(const Impl& impl, Items& items) {
  items.push_back(textItem(kQvRoundTripKey, u"UCS"));
  items.push_back(qvNewResBufInt16(groupOf("ucsIconAtUcsOrigin"), impl.ucsIconAtUcsOrigin ? 1 : 0));
  items.push_back(qvNewResBufInt16(groupOf("ucsPerViewport"), impl.ucsPerViewport ? 1 : 0));
  items.push_back(pointItem(kQvRoundTripPoint, impl.ucsOrigin));
  items.push_back(pointItem(kQvRoundTripPoint, QvGePoint3d(impl.ucsXAxis.x, impl.ucsXAxis.y, impl.ucsXAxis.z)));
  items.push_back(pointItem(kQvRoundTripPoint, QvGePoint3d(impl.ucsYAxis.x, impl.ucsYAxis.y, impl.ucsYAxis.z)));
  items.push_back(qvNewResBufDouble(groupOf("ucsElevation"), impl.ucsElevation));
  if (!impl.namedUcs.isErased()) items.push_back(idItem(kQvRoundTripHardPointer, impl.namedUcs));
  if (!impl.baseUcs.isErased()) items.push_back(idItem(kQvRoundTripSecondHardPointer, impl.baseUcs));
  items.push_back(qvNewResBufInt16(groupOf("ucsOrthoType"), std::int16_t(impl.ucsOrthoType)));
}

// Appends items to the viewport's round-trip xrecord (made when missing).
void appendToRoundTrip(QvDbViewport& viewport, const Items& items) {
  if (items.empty()) return;
  qvRequireXrecords();
  viewport.createExtensionDictionary();
  QvDbDictionaryPtr extension(viewport.extensionDictionary().safeOpenObject(kQvDbForWrite));
  const QvDbObjectPtr xrecord = qvXrecordEntry(extension.get(), QvString(kQvRoundTripXrecordName), true, -1);
  Items all = itemsOf(qvXrecordItems(xrecord.get()));
  all.insert(all.end(), items.begin(), items.end());
  qvAssignXrecordItems(xrecord.get(), chainOf(all).get());
}

// A viewport an R13 file cannot hold: in model space or in a block that is no layout's (it has
// no layout, nor the name of a paper layout's block: an R12 file keeps a further layout's
// block, viewports and all, as a plain block "*PAPER_SPACE0").
bool outsideAnySheet(const QvDbViewport& viewport) {
  QvDbDatabase* database = viewport.database();
  if (database == nullptr) return false;
  if (viewport.ownerId() == database->modelSpaceId()) return true;
  QvDbObjectPtr owner;
  if (viewport.ownerId().openObjectWithResult(owner, kQvDbForRead) != eQvOk) return false;
  const auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(owner.get());
  return block && block->layoutId().isNull() && !qvIsPaperLayoutBlockName(block->recordName());
}

// ---- the load

[[noreturn]] void badItem() { qvRaise(eQvInvalidResBuf); }

// The item at `at` when it has code (68 otherwise), and `at` moved past it.
const QvResBuf& expect(const Items& items, std::size_t& at, int code) {
  if (at >= items.size() || items[at]->typeCode() != code) badItem();
  return *items[at++];
}

void expectText(const Items& items, std::size_t& at, int code, const char16_t* text) {
  if (!isText(expect(items, at, code), code, text)) badItem();
}

// Reads the MVIEW block starting at `start` into the viewport; the index past its end.
std::size_t takeMviewBlock(QvDbViewport& viewport, const Items& items, std::size_t start) {
  std::size_t at = start + 1;
  expectText(items, at, kQvXDataControl, kOpen);
  expect(items, at, kQvXDataInt16);
  Taken taken{*viewport.viewportImpl(), viewport.viewportImpl()->snapSpacing};
  for (const MviewRow& row : kMviewRows) row.take(taken, expect(items, at, row.code));
  viewport.setSnapSpacing(taken.snapSpacing);
  expectText(items, at, kQvXDataControl, kOpen);
  std::vector<QvDbObjectId> frozen;
  const QvSmartPtr<QvDbSymbolTable> layers = layerTable(viewport.database());
  while (at < items.size() && items[at]->typeCode() == kQvXDataLayer) {
    const QvDbObjectId layer = layers ? layers->lookupRecordId(items[at]->getString()) : QvDbObjectId();
    if (!layer.isNull()) frozen.push_back(layer);
    ++at;
  }
  viewport.freezeLayers(frozen);
  expectText(items, at, kQvXDataControl, kClose);
  expectText(items, at, kQvXDataControl, kClose);
  return at;
}

void takeMview(QvDbViewport& viewport) {
  const Items items = itemsOf(viewport.xData(QvString(kAcad)));
  std::size_t start = 1;
  while (start < items.size() && !isText(*items[start], kQvXDataText, kMview)) ++start;
  if (start >= items.size()) return;
  Items left(items.begin(), items.begin() + std::ptrdiff_t(start));
  try {
    const std::size_t end = takeMviewBlock(viewport, items, start);
    left.insert(left.end(), items.begin() + std::ptrdiff_t(end), items.end());
  } catch (const QvError& error) {
    if (error.code() != eQvInvalidResBuf) throw;
  }
  viewport.setXData(chainOf(left).get());
}

std::size_t findSection(const Items& items, const char16_t* name) {
  for (std::size_t at = 0; at < items.size(); ++at)
    if (isText(*items[at], kQvRoundTripKey, name)) return at;
  return items.size();
}

QvGeVector3d vectorOf(const QvResBuf& item) {
  const QvGePoint3d p = item.getPoint3d();
  return QvGeVector3d(p.x, p.y, p.z);
}

// The "UCS" section and the "VIEW" section behind it; a damaged one is cut off with all after it.
void takeUcs(QvDbViewport& viewport, Items& items) {
  const std::size_t start = findSection(items, u"UCS");
  if (start == items.size()) return;
  Impl& impl = *viewport.viewportImpl();
  QvDbDatabase* database = viewport.database();
  try {
    std::size_t at = start + 1;
    impl.ucsIconAtUcsOrigin = expect(items, at, groupOf("ucsIconAtUcsOrigin")).getInt16() != 0;
    impl.ucsPerViewport = expect(items, at, groupOf("ucsPerViewport")).getInt16() != 0;
    impl.ucsOrigin = expect(items, at, kQvRoundTripPoint).getPoint3d();
    impl.ucsXAxis = vectorOf(expect(items, at, kQvRoundTripPoint));
    impl.ucsYAxis = vectorOf(expect(items, at, kQvRoundTripPoint));
    impl.ucsElevation = expect(items, at, groupOf("ucsElevation")).getDouble();
    if (at < items.size() && items[at]->typeCode() == kQvRoundTripHardPointer)
      impl.namedUcs = items[at++]->getObjectId(database);
    if (at < items.size() && items[at]->typeCode() == kQvRoundTripSecondHardPointer) impl.baseUcs = items[at++]->getObjectId(database);
    impl.ucsOrthoType = expect(items, at, groupOf("ucsOrthoType")).getInt16();
    expectText(items, at, kQvRoundTripKey, u"VIEW");
    const std::int16_t mode = expect(items, at, groupOf("renderMode")).getInt16();
    impl.renderMode = mode >= 0 && mode <= 6 ? std::uint8_t(mode) : 0;
    items.erase(items.begin() + std::ptrdiff_t(start), items.begin() + std::ptrdiff_t(at));
  } catch (const QvError& error) {
    if (error.code() != eQvInvalidResBuf) throw;
    items.resize(start);
  }
}

void takeClip(QvDbViewport& viewport, Items& items) {
  const std::size_t start = findSection(items, u"NONRECTVIEWCLIP");
  if (start == items.size()) return;
  std::size_t at = start + 1;
  viewport.setClipEntityId(expect(items, at, kQvRoundTripSoftPointer).getObjectId(viewport.database()));
  viewport.setFlag(kQvViewportNonRectangularClip, true);
  items.erase(items.begin() + std::ptrdiff_t(start), items.begin() + std::ptrdiff_t(at));
}

void takeViewControl(QvDbViewport& viewport, Items& items) {
  const std::size_t start = findSection(items, u"NEWVIEWCONTROL");
  if (start == items.size()) return;
  std::size_t end = start + 1;
  bool off = false;
  for (; end < items.size() && items[end]->typeCode() != kQvRoundTripKey; ++end)
    if (items[end]->typeCode() == kQvRoundTripByte && (items[end]->getInt16() & 1) != 0) off = true;
  if (off) viewport.setFlag(kQvViewportOff, true);
  items.erase(items.begin() + std::ptrdiff_t(start), items.begin() + std::ptrdiff_t(end));
}

void takeShadePlot(QvDbViewport& viewport, Items& items) {
  const std::size_t start = findSection(items, u"SHADEPLOT");
  if (start == items.size()) return;
  std::size_t at = start + 1;
  viewport.viewportImpl()->shadePlotMode = expect(items, at, kQvRoundTripShort).getInt16();
  items.erase(items.begin() + std::ptrdiff_t(start), items.begin() + std::ptrdiff_t(at));
}

// Whether the item at cursor is the key of a section the load takes.
bool isTakenKey(const QvXrecordItemCursor& cursor) {
  static const QvString kKeys[] = {QvString(u"UCS"), QvString(u"NONRECTVIEWCLIP"), QvString(u"NEWVIEWCONTROL"),
                                   QvString(u"SHADEPLOT")};
  if (cursor.groupCode() != kQvRoundTripKey) return false;
  for (const QvString& key : kKeys)
    if (cursor.currentTextIs(key)) return true;
  return false;
}

// The load's step on a record that holds items but none of the sections it takes (newer
// files keep only their own items there), read where the record stores them: the items are
// written again as their result buffers would be, which leaves the bytes of a record as a
// save writes it. False, the record unchanged, for any other record (one holding a section or
// no item, one that is no xrecord or has an item that does not read): the walk over result
// buffers then takes it, or answers its damage.
bool keepsItemsWithoutSections(const QvDbObjectPtr& record) {
  const QvDbXrecordPtr xrecord = QvDbXrecordPtr::cast(record.get());
  if (!xrecord) return false;
  xrecord->requireReadAccess();
  QvDbXrecordImpl& stored = *xrecord->xrecordImpl();
  if (stored.items().empty()) return false;
  QvXrecordBytes copy;
  try {
    for (QvXrecordItemCursor cursor(&stored.items(), stored.form); !cursor.atEnd(); cursor.next())
      if (isTakenKey(cursor)) return false;
    copy.reserve(stored.items().size());
    qvXrecordCopyItems(copy, stored.items(), stored.form);
  } catch (const QvError&) {
    return false;
  }
  if (copy != stored.items()) {
    xrecord->requireWriteAccess();
    stored.changeItems() = std::move(copy);
  }
  return true;
}

void takeSections(QvDbViewport& viewport, QvDbDictionary& extension, const QvDbObjectPtr& xrecord) {
  Items items = itemsOf(qvXrecordItems(xrecord.get()));
  takeUcs(viewport, items);
  takeClip(viewport, items);
  takeViewControl(viewport, items);
  takeShadePlot(viewport, items);
  if (items.empty()) {
    extension.removeByName(QvString(kQvRoundTripXrecordName));
    xrecord->erase();
  } else {
    qvAssignXrecordItems(xrecord.get(), chainOf(items).get());
  }
}

void takeRoundTrip(QvDbViewport& viewport) {
  if (viewport.extensionDictionary().isErased() || !qvXrecordsRegistered()) return;
  QvDbDictionaryPtr extension = QvDbDictionaryPtr::cast(viewport.extensionDictionary().openObject(kQvDbForWrite).get());
  const QvDbObjectPtr xrecord =
      extension ? extension->openEntry(QvString(kQvRoundTripXrecordName), kQvDbForWrite) : QvDbObjectPtr();
  if (!xrecord) return;
  if (!keepsItemsWithoutSections(xrecord)) takeSections(viewport, *extension, xrecord);
  extension.release();
  viewport.releaseExtensionDictionary();
}

// Frozen-layer entries that do not open as layer records leave the list.
void dropLostLayers(Impl& impl) {
  for (std::size_t at = impl.frozenLayers.size(); at-- > 0;) {
    QvDbObjectPtr opened;
    const bool layer = impl.frozenLayers[at].openObjectWithResult(opened, kQvDbForRead) == eQvOk &&
                       QvSmartPtr<QvDbLayerTableRecord>::cast(opened.get());
    if (!layer) impl.frozenLayers.erase(impl.frozenLayers.begin() + std::ptrdiff_t(at));
  }
}

// ---- layers of other annotation scales

// An annotation scale as its collection identifies it: by its scale object's id.
std::uintptr_t scaleIdentifier(QvDbObjectId scale) { return reinterpret_cast<std::uintptr_t>(scale.stub()); }

// The identifier of the viewport's own annotation scale (qvViewportAnnotationScale); 0 for none.
std::uintptr_t viewportScale(const QvDbViewport& viewport) {
  const QvDbObjectContextPtr scale = qvViewportAnnotationScale(viewport, &viewport);
  return scale ? scale->uniqueIdentifier() : 0;
}

// Whether the save hides, in the viewport, the layers an older file's copies of annotative
// objects at other scales stand on: any viewport but its sheet's overall one, when the host
// saves with visual fidelity, for R2000 files and later and for R13 and R14 DWG files.
bool hidesOtherScales(const QvDbViewport& viewport, int fileKind, int version) {
  QvDbDatabase* database = viewport.database();
  if (database == nullptr || version <= kQvDwgVersionR12) return false;
  if (version <= kQvDwgVersionR14 && fileKind != kFileFormat) return false;
  const QvDbHostAppServices* services = database->appServices();
  if (services != nullptr && services->readSAVEFIDELITY() == 0) return false;
  const QvDbLayoutPtr layout = qvLayoutOfViewport(viewport);
  return !layout || layout->overallViewportId() != viewport.objectId();
}

// Freezes, in the viewport, every layer whose scale record names a scale other than its own
// (the viewport's scale is asked only when some layer has a record).
void freezeOtherScaleLayers(QvDbViewport& viewport) {
  const QvSmartPtr<QvDbSymbolTable> layers = layerTable(viewport.database());
  if (!layers) return;
  std::vector<std::pair<QvDbObjectId, std::uintptr_t>> scaled;
  for (QvDbSymbolTableIteratorPtr it = layers->createIterator(); !it->done(); it->step()) {
    const QvSmartPtr<QvDbSymbolTableRecord> layer = it->getRecord(kQvDbForRead);
    const std::vector<QvDbObjectId> scale = layer ? qvScaleRecordIds(*layer, kQvLayerScaleRecord) : std::vector<QvDbObjectId>();
    if (!scale.empty() && !scale.front().isNull()) scaled.emplace_back(layer->objectId(), scaleIdentifier(scale.front()));
  }
  if (scaled.empty()) return;
  const std::uintptr_t own = viewportScale(viewport);
  std::vector<QvDbObjectId> frozen;
  for (const auto& [layer, scale] : scaled)
    if (scale != own && !viewport.isLayerFrozen(layer)) frozen.push_back(layer);
  if (!frozen.empty()) viewport.freezeLayers(frozen);
}

}  // namespace

void QvDbViewportImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbViewport& viewport = *QvDbViewportPtr(object);
  if (version <= kQvDwgVersionR13 && outsideAnySheet(viewport)) {
    qvTellObjectLeftOut(viewport, eQvViewportOffSheetLeftOutText);
    object->erase();
    return;
  }
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
  if (hidesOtherScales(viewport, fileKind, version)) freezeOtherScaleLayers(viewport);
  const bool roundTrip = qvKeepsRoundTripData(database());
  Items items;
  if (version <= kQvDwgVersionR14) {
    putMviewBlock(viewport);
    if (fileKind == kFileFormat && roundTrip) {
      if (version > kQvDwgVersionR13) appendUcs(*this, items);
      items.push_back(textItem(kQvRoundTripKey, u"VIEW"));
      items.push_back(makeItem(groupOf("renderMode"), &QvResBuf::setInt8, std::int8_t(renderMode)));
      if (!clipEntity.isNull()) {
        items.push_back(textItem(kQvRoundTripKey, u"NONRECTVIEWCLIP"));
        items.push_back(idItem(kQvRoundTripSoftPointer, clipEntity));
      }
      items.push_back(textItem(kQvRoundTripKey, u"NEWVIEWCONTROL"));
      items.push_back(makeItem(kQvRoundTripByte, &QvResBuf::setInt8, std::int8_t(viewport.isActive() ? 0 : kNotActiveControl)));
    }
  }
  if (version <= kQvDwgVersionR2000 && roundTrip && shadePlotMode != 0) {
    items.push_back(textItem(kQvRoundTripKey, u"SHADEPLOT"));
    items.push_back(qvNewResBufInt16(kQvRoundTripShort, shadePlotMode));
  }
  appendToRoundTrip(viewport, items);
}

void QvDbViewportImpl::convertForVersion(QvDbObject* object, int context, int version) {
  if (isBeingSaved()) return QvDbEntityImpl::convertForVersion(object, context, version);
  QvDbViewport& viewport = *QvDbViewportPtr(object);
  takeMview(viewport);
  QvDbEntityImpl::convertForVersion(object, context, version);
  takeRoundTrip(viewport);
  dropLostLayers(*this);
}
