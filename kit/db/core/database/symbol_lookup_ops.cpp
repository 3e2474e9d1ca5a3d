/*
 * Forwards name lookups to the services record's symbolLookups object, fetched anew on each call.
 * Without that object, or with a null database or id, the wrappers return a null id or empty
 * string.
 */
#include "kit/db/core/database/symbol_lookup_ops.h"

#include "kit/db/core/database/db_services.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QvDbSymbolLookupOps* qvSymbolLookupOps() { return qvDbServices().symbolLookups; }

QvDbObjectId qvRegAppIdOfName(QvDbDatabase* database, const QvString& name) {
  if (qvSymbolLookupOps() == nullptr || database == nullptr) return QvDbObjectId();
  return qvSymbolLookupOps()->regAppIdOfName(database, name);
}

QvDbObjectId qvLayerIdOfName(QvDbDatabase* database, const QvString& name) {
  if (qvSymbolLookupOps() == nullptr || database == nullptr) return QvDbObjectId();
  return qvSymbolLookupOps()->layerIdOfName(database, name);
}

QvString qvTableRecordNameOfId(QvDbObjectId id) {
  if (qvSymbolLookupOps() == nullptr || id.isNull()) return QvString();
  return qvSymbolLookupOps()->recordNameOfId(id);
}

// Raises instead of returning a null id, which a caller could take for a result.
QvDbObjectId QvDbSymbolLookupOps::addBlockRecord(QvDbDatabase*, const QvString&) {
  qvRaise(eQvNotInitializedYet);
}

QvDbObjectId QvDbSymbolLookupOps::placeNewRecord(QvDbObjectId, const QvString&, const QvString&, QvDbObjectId) {
  qvRaise(eQvNotInitializedYet);
}
