// What saves in older versions keep of the newer view and viewport settings, as result-buffer
// chains for the "ACAD_XREC_ROUNDTRIP" xrecords of the records and the viewport table. The
// decisions and the chains are built; writing them into xrecords waits for xrecords, and so
// does taking them back after a load.
#include <set>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/raise.h"

namespace {

constexpr int kDwgFile = 0;
constexpr int kFirstRecordBlockVersion = 17;
constexpr int kFirstTableBlockVersion = 21;
constexpr int kFirstModernColorVersion = 27;
constexpr int kModernAmbientColorIndex = 250;

// A chain grown at its end.
class RoundTripChain {
 public:
  QvResBuf* add(int code) {
    QvResBufPtr item = QvResBuf::create(code);
    if (head_.isNull())
      head_ = item;
    else
      tail_->setNext(item.get());
    tail_ = item.get();
    return tail_;
  }
  void addText(int code, const char16_t* text) { add(code)->setString(QvString(text)); }
  void addInt8(int code, int value) { add(code)->setInt8(std::int8_t(value)); }
  void addInt16(int code, int value) { add(code)->setInt16(std::int16_t(value)); }
  void addDouble(int code, double value) { add(code)->setDouble(value); }
  void addPoint(int code, const QvGePoint3d& value) { add(code)->setPoint3d(value); }
  void addVector(int code, const QvGeVector3d& value) { add(code)->setVector3d(value); }
  void addId(int code, QvDbObjectId id) { add(code)->setObjectId(id); }
  // A marker 102 with text, then the value item.
  QvResBuf* addKey(const QvString& text, int code) {
    add(102)->setString(text);
    return add(code);
  }
  QvResBufPtr take() { return head_; }

 private:
  QvResBufPtr head_;
  QvResBuf* tail_ = nullptr;
};

// Appends the chain to the data of the object's "ACAD_XREC_ROUNDTRIP" xrecord.
void appendRoundTripItems(QvDbObject*, const QvResBufPtr& items) {
  if (items.isNull()) return;
  QV_NOT_BUILT_NOOP("xrecords: append the round-trip items to ACAD_XREC_ROUNDTRIP");
}

void restoreRoundTripItems() {
  QV_NOT_BUILT_NOOP("xrecords: take the round-trip items back out of ACAD_XREC_ROUNDTRIP");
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

void addTableEntries(RoundTripChain& chain, const QvString& prefix,
                     const QvDbViewportTableRecordImpl& impl) {
  auto key = [&](const char16_t* name) { return qvConcat(prefix, name); };
  if (opens(impl.visualStyleId)) {
    chain.addKey(key(u"VISUALSTYLE"), 340)->setObjectId(impl.visualStyleId);
    chain.addKey(key(u"GRIDDISPLAY"), 70)->setInt16(impl.gridFlags);
    chain.addKey(key(u"GRIDMAJOR"), 70)->setInt16(impl.gridMajor);
    chain.addKey(key(u"DEFAULTLIGHTING"), 280)->setInt8(impl.defaultLightingOn ? 1 : 0);
    chain.addKey(key(u"DEFAULTLIGHTINGTYPE"), 70)->setInt16(impl.defaultLightingType);
    chain.addKey(key(u"BRIGHTNESS"), 141)->setDouble(impl.brightness);
    chain.addKey(key(u"CONTRAST"), 142)->setDouble(impl.contrast);
  }
  if (opens(impl.sunId)) chain.addKey(key(u"SUNID"), 360)->setObjectId(impl.sunId);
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
  if (fileKind != kDwgFile || version < kFirstRecordBlockVersion || version > kQvDwgVersionR14)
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
  if (version < kFirstTableBlockVersion || version > kQvDwgVersionR2004) return nullptr;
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
  if (version == kFirstModernColorVersion && db != nullptr &&
      db->originalFileVersion() < kFirstModernColorVersion)
    ambientColor.setColorIndex(kModernAmbientColorIndex);
}

void QvDbViewportTableImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbTableImplOf<QvDbViewportTable>::prepareForSave(object, fileKind, version);
  appendRoundTripItems(object,
                       qvViewportTableRoundTrip(static_cast<QvDbViewportTable*>(object), version));
}

void QvDbViewTableRecordImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbAbstractViewTableRecordImpl::prepareForSave(object, fileKind, version);
  appendRoundTripItems(object, qvViewRecordRoundTrip(static_cast<QvDbViewTableRecord*>(object),
                                                     fileKind, version));
}

void QvDbViewportTableRecordImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbAbstractViewTableRecordImpl::convertForVersion(object, context, version);
  restoreRoundTripItems();
}

void QvDbViewportTableImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbTableImplOf<QvDbViewportTable>::convertForVersion(object, context, version);
  restoreRoundTripItems();
}

void QvDbViewTableRecordImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbAbstractViewTableRecordImpl::convertForVersion(object, context, version);
  restoreRoundTripItems();
}
