// What an older DWG file cannot hold of an entity travels in its "ACAD" extended data: the
// lineweight before R2000 ("RTLwPs") and a true colour up to R2000 ("RTTcAl"). The items are
// added before the save and taken out again, restoring the property, after a load. An entity
// that bounds an associative hatch saved as R13 lists the hatch in an "ASC_BOUNDS" section
// there instead of having it among its reactors; a load gives the reactors back.
#include <algorithm>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/header/lineweight_index.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/xdata/xdata_block.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/entities/xdata_items.h"
#include "kit/db/entities/entity.h"
#include "kit/rx/color_word.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"

namespace {

constexpr int kLineWeightIndexOffset = 128;
constexpr std::int16_t kTrueColorFlags = std::int16_t(0x9200);
constexpr std::int16_t kNamedColorFlags = std::int16_t(0xD200);
constexpr std::int16_t kNamedColorBit = 0x4000;
const char16_t kAcadApp[] = u"ACAD";
const char16_t kLineWeightMarker[] = u"RTLwPs";
const char16_t kTrueColorMarker[] = u"RTTcAl";
const char16_t kNoColorName[] = u"$$NoName$$";
const char16_t kHatchBoundsMarker[] = u"ASC_BOUNDS";
const char16_t kHatchMarker[] = u"HATCH";
const char16_t kOpenBrace[] = u"{";

constexpr std::uint32_t kXDataSizeLimit = 16383;

QvResBufPtr newText(int code, const QvString& text) {
  QvResBufPtr item = QvResBuf::create(code);
  item->setString(text);
  return item;
}

// The items of one application as a list (its 1001 buffer first).
using Items = QvXDataItems;


bool isMarker(const QvResBufPtr& item, const char16_t* marker) {
  return item->typeCode() == kQvXDataText && item->getString() == marker;
}

bool hasCode(const Items& items, std::size_t at, int code) { return at < items.size() && items[at]->typeCode() == code; }

// The number of items a marker at `at` takes with it (0 when its items are not there).
std::size_t markerLength(const Items& items, std::size_t at) {
  if (isMarker(items[at], kLineWeightMarker)) return hasCode(items, at + 1, kQvXDataInt16) ? 2 : 0;
  if (!isMarker(items[at], kTrueColorMarker)) return 0;
  if (!hasCode(items, at + 1, kQvXDataInt16) || !hasCode(items, at + 2, kQvXDataInt32)) throw QvError(eQvInvalidResBuf);
  return hasCode(items, at + 3, kQvXDataText) ? 4 : 3;
}

// Applies the marker at `at` to impl.
void restoreMarker(QvDbEntityImpl& impl, const Items& items, std::size_t at) {
  if (isMarker(items[at], kLineWeightMarker)) {
    impl.lineWeight = qvLineWeightFromIndexTable(items[at + 1]->getInt16() - kLineWeightIndexOffset);
    return;
  }
  // The entity takes the colour word the items keep. A colour of a colour book (flag 0x4000)
  // names its entry of the colour dictionary too, made when missing: the entity is tied to it
  // when its colour is that word.
  const std::uint32_t word = std::uint32_t(items[at + 2]->getInt32());
  impl.colorWord = word;
  if ((items[at + 1]->getInt16() & kNamedColorBit) == 0 || !hasCode(items, at + 3, kQvXDataText) ||
      items[at + 3]->getString() == kNoColorName)
    return;
  QvCmColor named;
  named.setEntityColor(word);
  if (named.setNamesFromText(items[at + 3]->getString()))
    impl.colorObjectId = qvNamedColorEntryOfFile(impl.database(), named, word);
}

// Takes the markers out of the "ACAD" items (applying them to impl when given); whether any
// was found.
bool takeMarkers(Items& items, QvDbEntityImpl* impl) {
  bool found = false;
  for (std::size_t at = 1; at < items.size();) {
    const std::size_t length = markerLength(items, at);
    if (length == 0) {
      ++at;
      continue;
    }
    if (impl != nullptr) restoreMarker(*impl, items, at);
    items.erase(items.begin() + std::ptrdiff_t(at), items.begin() + std::ptrdiff_t(at + length));
    found = true;
  }
  return found;
}

// Takes the "ASC_BOUNDS" sections out of the "ACAD" items, each hatch they list (by handle)
// becoming a persistent reactor of impl; whether any was found. The items of a block
// reference standing for a hatch (they hold "HATCH") list its boundary, not hatches using
// this entity: they stay.
bool takeHatchBackReferences(Items& items, QvDbEntityImpl& impl) {
  for (const QvResBufPtr& item : items)
    if (isMarker(item, kHatchMarker)) return false;
  bool found = false;
  for (std::size_t at = 1; at < items.size();) {
    if (!isMarker(items[at], kHatchBoundsMarker)) {
      ++at;
      continue;
    }
    std::size_t end = at + 1;
    if (end < items.size() && qvXDataIsBrace(items[end], kOpenBrace))
      end = std::min(qvXDataClosingBrace(items, end) + 1, items.size());
    else
      while (hasCode(items, end, kQvXDataHandle)) ++end;
    for (std::size_t k = at + 1; k < end; ++k) {
      if (items[k]->typeCode() != kQvXDataHandle || impl.database() == nullptr) continue;
      const QvDbObjectId hatch = impl.database()->idFromHandle(items[k]->getHandle());
      QvArray<QvDbObjectId>& reactors = impl.persistentReactors();
      QvArray<QvDbObjectId>::size_type index = 0;
      if (!hatch.isNull() && !reactors.find(hatch, index)) reactors.append(hatch);
    }
    items.erase(items.begin() + std::ptrdiff_t(at), items.begin() + std::ptrdiff_t(end));
    found = true;
  }
  return found;
}

// The markers an older file needs: the lineweight's before R2000, the true colour's up to
// R2000.
struct Markers {
  bool lineWeight = false;
  bool trueColor = false;
  QvCmColor color;  // the entity's colour, for a true colour's marker

  std::size_t count() const { return (lineWeight ? 2 : 0) + (trueColor ? 4 : 0); }
};

Markers markersFor(const QvDbEntityImpl& impl, int version) {
  Markers markers;
  markers.lineWeight = version <= kQvDwgVersionR14 && impl.lineWeight != QvDbEntityImpl::kLineWeightByLayer;
  if (version <= kQvDwgVersionR2000) {
    markers.color = qvEntityColor(impl);
    markers.trueColor = markers.color.isByColor();
  }
  return markers;
}

// The markers' items put right after the application's name (the first item), the lineweight's
// first: the gap for all of them is opened at once (the tail moved once), then filled in order.
void insertMarkers(Items& items, const QvDbEntityImpl& impl, const Markers& markers) {
  auto slot = items.insert(items.begin() + 1, markers.count(), QvResBufPtr());
  const auto put = [&](QvResBufPtr item) { *slot++ = std::move(item); };
  if (markers.lineWeight) {
    put(newText(kQvXDataText, qvFixedText<kLineWeightMarker>()));
    put(qvNewResBufInt16(kQvXDataInt16, std::int16_t(qvLineWeightToIndexTable(impl.lineWeight) + kLineWeightIndexOffset)));
  }
  if (markers.trueColor) {
    // A colour of a colour book is marked with its names, one without by the text for none.
    const QvCmColor& color = markers.color;
    const bool named = !color.colorName().isEmpty();
    const int nearest = QvCmColorWord::colorIndexOf(color.entityColor());
    const std::int16_t flags = named ? kNamedColorFlags : kTrueColorFlags;
    put(newText(kQvXDataText, qvFixedText<kTrueColorMarker>()));
    put(qvNewResBufInt16(kQvXDataInt16, std::int16_t(nearest | flags)));
    put(qvNewResBufInt32(kQvXDataInt32, std::int32_t(color.entityColor())));
    put(newText(kQvXDataText, named ? color.namesAsText() : qvFixedText<kNoColorName>()));
  }
}

// Whether an annotative entity saved into a file that holds no annotative data (R2000 and 2004
// files, R13 and R14 DWG) had its copies at each of its scales take its place; one that did not
// is saved at its current scale (the annotative extension says how).
bool decomposedForSave(QvDbEntityImpl& impl, QvDbObject* object, int fileKind, int version) {
  if (version <= kQvDwgVersionR12 || version > kQvDwgVersionR2004) return false;
  if (version < kQvDwgVersionCompact && fileKind != 0) return false;
  const QvDbContextDataManager* manager = impl.contextDataManager();
  if (manager == nullptr || impl.database() == nullptr) return false;
  // An entity an undo made again holds its data in its extension dictionary only.
  if (manager->sets().empty()) impl.loadContextData(object);
  const QvDbContextDataSet* set = manager->findSet(qvFixedText<kQvAnnotationScalesCollection>());
  if (set == nullptr || set->entries().empty()) return false;
  try {
    if (!qvIsAnnotative(object)) return false;
  } catch (const QvError& error) {
    // A damaged annotative record: saved as it stands. Memory running out fails the save.
    if (error.code() == eQvOutOfMemory) throw;
    return false;
  }
  return qvAnnotativeObjectPE(object).decomposeForSave(object, fileKind, version);
}

}  // namespace

namespace {


// An R12 file gives handles to entities alone: an extended data handle naming anything else (a
// table record, a dictionary, a material) would name nothing there. It goes out null, recorded
// like any change (the save's undo gives it back), and the host is told what a reading of the
// copy would otherwise report.
void nullHandlesR12Lacks(QvDbEntityImpl& impl, QvDbObject* object, QvDbDatabase* database) {
  if (database == nullptr) return;
  QvResBufPtr chain = impl.xdataToResBuf(QvString(), false);
  std::vector<QvDbHandle> nulled;
  // A dimension's style overrides ("DSTYLE" of "ACAD") are turned into names by the dimension's
  // own step for R12: their handles stay for it. Any other entity's (a leader's, which R12
  // files explode, and the pieces that take its place) are handles like the rest.
  const QvRxClass* dimension = qvRegisteredClassNamed({u"AcDbDimension"});
  const bool namesOverrides = dimension != nullptr && object->runtimeClass()->isDescendantOf(dimension);
  bool acad = false;
  int overrides = 0;  // the braces open in the overrides, or -1 after the marker before its brace
  for (QvResBuf* item = chain.get(); item != nullptr; item = item->next().get()) {
    const int code = item->typeCode();
    if (code == kQvXDataAppName) acad = item->getString() == QvString(u"ACAD");
    if (code == kQvXDataAppName ||
        (namesOverrides && acad && code == kQvXDataText && item->getString() == QvString(u"DSTYLE"))) {
      overrides = code == kQvXDataAppName ? 0 : -1;
      continue;
    }
    if (code == kQvXDataControl && overrides != 0) {
      const bool opening = item->getString() == QvString(u"{");
      overrides = opening ? (overrides < 0 ? 1 : overrides + 1) : overrides - 1;
      continue;
    }
    if (code != kQvXDataHandle || overrides > 0) continue;
    const QvDbHandle handle = item->getHandle();
    if (handle == 0) continue;
    const QvDbObjectPtr named = database->idFromHandle(handle).openObject(kQvDbForRead);
    if (!named || QvDbEntityPtr::cast(named.get())) continue;
    item->setHandle(0);
    nulled.push_back(handle);
  }
  if (nulled.empty()) return;
  if (impl.hasState(kQvOpenForWrite)) object->requireWriteAccess();
  impl.setXDataFromResBuf(chain.get(), false, kXDataSizeLimit);
  QvDbHostAppServices* services = database->appServices();
  if (services == nullptr) return;
  for (const QvDbHandle handle : nulled) {
    QvString text = qvConcat(qvAuditObjectText(object), u": ");
    text = qvConcat(text, qvAuditMessage(services, eQvHandleText, qvAuditHandleText(handle)));
    text = qvConcat(qvConcat(text, u" ("), qvAuditMessage(services, eQvInvalidText));
    services->warnText(qvConcat(qvConcat(text, u"): "), qvAuditMessage(services, eQvSetToNullText)));
  }
}

}  // namespace

void QvDbEntityImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  const bool first = !preparedForSave();
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
  // A file up to R2000 has no place for an entity's transparency: the entities saved with one
  // are counted once each (a substitute that took the entity's place counts as itself), and the
  // preparation tells their count.
  if (first && version <= kQvDwgVersionR2000 && (transparency >> 24) != 0 && database() != nullptr)
    ++database()->databaseImpl()->transparenciesLeftOut;
  const bool wasModified = hasState(kQvOpenGraphicsModified);
  if (version <= kQvDwgVersionR12) {
    nullHandlesR12Lacks(*this, object, database());
    if (!wasModified) clearState(kQvOpenGraphicsModified);
  }
  // An R12 file knows no annotative objects: the entity goes without its annotative record.
  if (version <= kQvDwgVersionR12 && hasXData(QvString(kQvAnnotativeApplication))) {
    if (hasState(kQvOpenForWrite)) object->requireWriteAccess();
    setXDataFromResBuf(newText(kQvXDataAppName, QvString(kQvAnnotativeApplication)).get(), false, kXDataSizeLimit);
    if (!wasModified) clearState(kQvOpenGraphicsModified);
  }
  if (decomposedForSave(*this, object, fileKind, version)) return;
  if (fileKind != 0 || version <= kQvDwgVersionR12) return;
  const Markers markers = markersFor(*this, version);
  // With no marker to add and none left in the "ACAD" items there is nothing to change.
  if (markers.count() == 0 && !searchXDataTexts(qvFixedText<kAcadApp>(), {kLineWeightMarker, kTrueColorMarker}).holdsText) {
    if (!wasModified) clearState(kQvOpenGraphicsModified);
    return;
  }
  Items items = qvTakeAppItems(xdataToResBuf(qvFixedText<kAcadApp>(), false), qvFixedText<kAcadApp>(), markers.count());
  // A save before this one left its items: they are made again.
  bool changed = takeMarkers(items, nullptr);
  if (markers.count() != 0) {
    insertMarkers(items, *this, markers);
    changed = true;
  }
  if (changed) {
    // Recorded like any change, so that the save's undo takes the items out again.
    if (hasState(kQvOpenForWrite)) object->requireWriteAccess();
    setXDataFromResBuf(qvXDataChainOf(std::move(items)).get(), false, kXDataSizeLimit);
  }
  if (!wasModified) clearState(kQvOpenGraphicsModified);
}

void QvDbEntityImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbObjectImpl::convertForVersion(object, context, version);
  if (isBeingSaved()) return;
  loadContextData(object);
  // "ACAD" items holding no marker and no hatch list stay as they are.
  const QvXDataTextSearch acad = searchXDataTexts(qvFixedText<kAcadApp>(), {kLineWeightMarker, kTrueColorMarker, kHatchBoundsMarker});
  if (!acad.holdsText) {
    if (acad.hasRecord) clearState(kQvOpenGraphicsModified);
  } else if (QvResBufPtr chain = xdataToResBuf(qvFixedText<kAcadApp>(), false)) {
    try {
      Items items = qvTakeXDataItems(chain);
      const bool backReferences = takeHatchBackReferences(items, *this);
      if (takeMarkers(items, this) || backReferences)
        setXDataFromResBuf(qvXDataChainOf(std::move(items)).get(), false, kXDataSizeLimit);
    } catch (const QvError& error) {
      if (database() != nullptr && database()->appServices() != nullptr)
        database()->appServices()->warnCodeForObject(error.code(), objectId().handle(), QvString());
    }
    clearState(kQvOpenGraphicsModified);
  }
  // Last, what a save at one scale left (the annotative extension of the kind knows).
  if (const QvSmartPtr<QvDbAnnotativeObjectPE> annotative = QvSmartPtr<QvDbAnnotativeObjectPE>::cast(object))
    annotative->restoreAfterLoad(object);
}
