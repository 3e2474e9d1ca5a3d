#include "kit/db/proxy/proxy_queries.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/finishing_read.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/proxy/proxy_messages.h"
#include "kit/db/proxy/proxy_restore.h"
#include "kit/rx/host_app_services.h"

QvString qvProxyClassText(const QvDbObject& proxy, const QvProxyStuff& stuff, QvString (QvRxClass::*text)() const) {
  proxy.requireReadAccess();
  const QvRxClass* cls = stuff.originalClass();
  return cls != nullptr ? (cls->*text)() : QvString();
}

void qvPrepareProxyOwnedForSave(const QvProxyStuff& stuff, int fileKind, int version) {
  for (const QvProxyReference& reference : stuff.references)
    if ((reference.kind & kQvProxySoftOwner) != 0 && !reference.id.isNull())
      QvDbObjectImpl::prepareForSaveInTurn(reference.id, fileKind, version);
}

void qvTellProxyTextsLeftOut(const QvDbObject& proxy, const QvProxyStuff& stuff, int version) {
  if (stuff.dataIsDxf || stuff.stringBitCount == 0 || version <= kQvDwgVersionR12 || version >= kQvDwgVersionCompact)
    return;
  const QvDbDatabase* database = proxy.database();
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  if (services == nullptr || proxy.objectId().isNull()) return;
  const QvRxClass* cls = stuff.originalClass();
  const QvString name = cls != nullptr ? cls->className() : proxy.runtimeClass()->className();
  services->warnText(
      qvAuditMessage(services, eQvProxyTextsLeftOutText, name, qvHandleHexText(proxy.objectId().handle())));
}

void qvRestoreProxyAfterRead(QvDbObject* proxy, const QvProxyStuff& stuff) {
  QvDbDatabase* database = proxy->database();
  const QvDbFilerController* controller = qvReadingController(database);
  if (controller == nullptr || database->isBeingSaved()) return;
  qvRestoreFromProxy(proxy, stuff, controller);
}
