/*
 * Holds the steps that proxy entities and proxy objects share: class texts, class numbers, and the
 * work around saving and reading. Numbers are looked up in the database's class map, and those for
 * DWG files are kept in the database impl until the map's revision or the version changes. Before
 * a save, owned objects are prepared and lost texts reported; after a read, the round-trip record
 * is taken back and then the restore is tried.
 */
#include "kit/db/proxy/proxy_queries.h"

#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/file_class_registration.h"
#include "kit/db/core/database/finishing_read.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/dwg/dwg_class_map.h"
#include "kit/db/proxy/proxy_messages.h"
#include "kit/db/proxy/proxy_restore.h"
#include "kit/db/proxy/proxy_round_trip.h"
#include "kit/rx/host_app_services.h"

QvString qvProxyClassText(const QvDbObject& proxy, const QvProxyStuff& stuff, QvString (QvRxClass::*text)() const) {
  proxy.requireReadAccess();
  const QvRxClass* cls = stuff.originalClass();
  return cls != nullptr ? (cls->*text)() : QvString();
}

QvRxClass* qvDrawingClassNumbered(const QvDbDatabase* database, std::int32_t number) {
  if (database == nullptr) return nullptr;
  const QvRxClassesDictionaryImpl& map = database->databaseImpl()->classMap();
  // Number 502 gives index 2. A number without an entry, or an entry that is no QvRxClass, gives
  // null.
  const std::int32_t index = number - kQvFirstDrawingClassNumber;
  return map.hasIndex(index) ? dynamic_cast<QvRxClass*>(map.itemAtIndex(index).get()) : nullptr;
}

namespace {

// The numbers a DWG file of version gives database's classes: worked out again only once the
// class map changed or another version is asked for.
const QvDbDatabaseImpl::FileClassNumbers& dwgFileClassNumbers(const QvDbDatabase& database, int version) {
  QvDbDatabaseImpl& impl = *database.databaseImpl();
  QvDbDatabaseImpl::FileClassNumbers& kept = impl.fileClassNumbers;
  const std::uint64_t revision = impl.classMap().revision();
  // A listings count of 0 means nothing has been worked out yet, so the other two fields are not
  // to be relied on.
  if (kept.listings != 0 && kept.version == version && kept.revision == revision) return kept;
  const QvDwgFileClasses listed = QvDbDwgClassMap().fileClassesForWrite(qvDatabaseFileClasses(database), version);
  kept.numbers.clear();
  for (const QvRxClass* cls : listed.classes()) kept.numbers.emplace(cls, listed.numberOf(cls));
  kept.version = version;
  kept.revision = revision;
  ++kept.listings;
  // The reference is to the database's single kept table, which a later call for another version
  // refills.
  return kept;
}

}  // namespace

std::int32_t qvFileClassNumber(const QvDbDatabase& database, const QvRxClass* cls, int fileKind, int version) {
  constexpr int kDwgFile = 0;
  if (cls == nullptr) return 0;
  if (fileKind != kDwgFile) {
    const std::int32_t index = database.databaseImpl()->classMap().indexOfName(cls->className());
    // Index 0 becomes 500, which leaves 0 free to mean that the class is not listed.
    return index < 0 ? 0 : kQvFirstDrawingClassNumber + index;
  }
  const auto& numbers = dwgFileClassNumbers(database, version).numbers;
  // Looked up by class pointer, unlike the DXF branch, which goes by class name.
  const auto found = numbers.find(cls);
  return found == numbers.end() ? 0 : found->second;
}

void qvPrepareProxyOwnedForSave(const QvProxyStuff& stuff, int fileKind, int version) {
  // The kinds run from 0 to 3 in the order of DXF groups 330 to 360, so this bit picks both soft
  // owners (2) and hard owners (3) and passes over pointers.
  for (const QvProxyReference& reference : stuff.references)
    if ((reference.kind & kQvProxySoftOwner) != 0 && !reference.id.isNull())
      QvDbObjectImpl::prepareForSaveInTurn(reference.id, fileKind, version);
}

bool qvProxyLeavesTextsOut(const QvProxyStuff& stuff, int version) {
  // Both bounds are exclusive: R12 does not count, nor does kQvDwgVersionCompact, from which on
  // files can carry the texts.
  return !stuff.dataIsDxf && stuff.stringBitCount != 0 && version > kQvDwgVersionR12 && version < kQvDwgVersionCompact;
}

void qvTellProxyTextsLeftOut(const QvDbObject& proxy, const QvProxyStuff& stuff, int version) {
  if (!qvProxyLeavesTextsOut(stuff, version)) return;
  const QvDbDatabase* database = proxy.database();
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  // The message needs services to format and show it and a handle to name the proxy, so without
  // either nothing is told.
  if (services == nullptr || proxy.objectId().isNull()) return;
  const QvRxClass* cls = stuff.originalClass();
  const QvString name = cls != nullptr ? cls->className() : proxy.runtimeClass()->className();
  services->warnText(
      qvAuditMessage(services, eQvProxyTextsLeftOutText, name, qvHandleHexText(proxy.objectId().handle())));
}

void qvRestoreProxyAfterRead(QvDbObject* proxy, QvProxyStuff& stuff) {
  QvDbDatabase* database = proxy->database();
  const QvDbFilerController* controller = qvReadingController(database);
  if (controller == nullptr || database->isBeingSaved()) return;
  // Must come before the restore. Until the record is taken back, the stored class may be the
  // wrapper and the data counts as DXF form, as reading an R13 or R14 header marks it; the restore
  // picks both its class and its way of reading from these.
  qvTakeProxyRoundTrip(*proxy, stuff);
  qvRestoreFromProxy(proxy, stuff, controller);
}
