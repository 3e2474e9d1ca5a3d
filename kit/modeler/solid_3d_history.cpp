// The solid's history id across files older than 2007, whose solid record has no place for it:
// the save puts it into the solid's round-trip xrecord beside the solid's handle, and the load
// of such a file gives it back when the handle is still the solid's own.
#include <algorithm>
#include <iterator>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/modeler/solid_3d.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_class.h"

namespace {

// The three keys, each with the code of the value after it and how the solid fills it.
struct HistoryItem {
  const char16_t* key;
  int valueCode;
  void (*store)(QvResBuf& value, const QvDbObject& solid, QvDbObjectId historyId);
};
constexpr HistoryItem kHistoryItems[] = {
    {u"ACAD_SOLID_HIST", 360, [](QvResBuf& value, const QvDbObject&, QvDbObjectId id) { value.setObjectId(id); }},
    {u"ACAD_SOLID_HIST1", 90, [](QvResBuf& value, const QvDbObject&, QvDbObjectId) { value.setInt32(0); }},
    {u"ACAD_SOLID_HIST2", 90,
     [](QvResBuf& value, const QvDbObject& solid, QvDbObjectId) {
       value.setInt32(std::int32_t(std::uint32_t(solid.objectId().handle())));
     }},
};
const HistoryItem& kHandleItem = kHistoryItems[2];

// The 32 bits of the handle the xrecord keeps; -1 for a handle beyond them (never matched).
std::int64_t keptHandle(const QvDbObject& solid) {
  const QvDbHandle handle = solid.objectId().handle();
  return handle >> 32 != 0 ? -1 : std::int64_t(handle);
}

QvResBufPtr historyChain(const QvDbObject& solid, QvDbObjectId historyId) {
  QvResBufChainBuilder chain;
  for (const HistoryItem& item : kHistoryItems)
    item.store(*chain.addKey(QvString(item.key), item.valueCode), solid, historyId);
  return chain.take();
}

// How many of the history items from position on are in place, and the history id they hold
// when all six are and the handle is the solid's.
std::size_t matchHistory(const QvRoundTripItems& items, std::size_t position, const QvDbObject& solid,
                         QvDbObjectId& found) {
  std::size_t matched = 0;
  QvDbObjectId candidate;
  for (const HistoryItem& expected : kHistoryItems) {
    const std::size_t at = position + matched;
    if (items.findKey(QvString(expected.key), at) != at) return matched;
    const QvResBufPtr value = items.valueAfter(at, expected.valueCode);
    if (value.isNull()) return matched + 1;
    if (&expected == &kHistoryItems[0]) candidate = value->getObjectId(solid.database());
    // Another solid's handle: the whole run goes, naming nothing.
    if (&expected == &kHandleItem && std::int64_t(std::uint32_t(value->getInt32())) != keptHandle(solid))
      return matched + 2;
    matched += 2;
  }
  found = candidate;
  return matched;
}

// Takes the history items out of the solid's xrecord (a save before this one left them); the
// id they hold when they are whole and name the solid's handle.
QvDbObjectId takeHistoryItems(QvDbObject& solid) {
  // A record whose items read and hold none is looked through where it is stored.
  if (const QvRoundTripItemView view(&solid); !view.found() ||
      (view.readable() && view.findKey(QvString(kHistoryItems[0].key)) == QvRoundTripItemView::npos))
    return QvDbObjectId();
  QvRoundTripItems items(&solid);
  QvDbObjectId found;
  for (std::size_t at = items.findKey(QvString(kHistoryItems[0].key)); at != QvRoundTripItems::npos;
       at = items.findKey(QvString(kHistoryItems[0].key), at)) {
    items.erase(at, std::max<std::size_t>(1, matchHistory(items, at, solid, found)));
  }
  items.store();
  return found;
}

// Whether the history object's class belongs to drawings newer than the version saved.
bool historyTooNew(QvDbObjectId historyId, int version) {
  const QvDbObjectPtr history = historyId.openObject(kQvDbForRead);
  return !history.isNull() && version < kQvDwgVersionNewest &&
         history->runtimeClass()->classVersion() > kQvDwgVersionR2007;
}

}  // namespace

// The items go in before the record's own step, which hands the extension dictionary on to
// the save.
void QvDb3dSolidImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  if (preparedForSave()) return;
  const bool kept = keepHistory(object, version);
  QvDbModelerGeometryImpl::prepareForSave(object, fileKind, version);
  if (kept) prepareForSaveInTurn(historyId, fileKind, version);
}

bool QvDb3dSolidImpl::keepHistory(QvDbObject* object, int version) {
  if (object->objectId().isNull() || version <= kQvDwgVersionR12 || historyId.isNull()) return false;
  if (historyId.openObject(kQvDbForRead).isNull()) return false;
  if (hasState(kQvOpenForWrite)) object->requireWriteAccess();
  if (historyTooNew(historyId, version)) {
    historyId = QvDbObjectId();
    return false;
  }
  if (version < kQvDwgVersionR2007Early && qvKeepsRoundTripData(database())) {
    takeHistoryItems(*object);
    qvAppendRoundTripItems(object, historyChain(*object, historyId));
  }
  return true;
}

void QvDb3dSolidImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbModelerGeometryImpl::convertForVersion(object, context, version);
  if (isBeingSaved()) return;
  try {
    const QvDbObjectId found = takeHistoryItems(*object);
    if (!found.isNull()) historyId = found;
  } catch (const QvError& error) {
    if (database() != nullptr && database()->appServices() != nullptr)
      database()->appServices()->warnCodeForObject(error.code(), object->objectId().handle(), QvString());
  }
  object->releaseExtensionDictionary();
}
