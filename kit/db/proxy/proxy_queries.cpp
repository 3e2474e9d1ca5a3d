#include "kit/db/proxy/proxy_queries.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/finishing_read.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/proxy/proxy_restore.h"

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

void qvRestoreProxyAfterRead(QvDbObject* proxy, const QvProxyStuff& stuff) {
  QvDbDatabase* database = proxy->database();
  const QvDbFilerController* controller = qvReadingController(database);
  if (controller == nullptr || database->isBeingSaved()) return;
  qvRestoreFromProxy(proxy, stuff, controller);
}
