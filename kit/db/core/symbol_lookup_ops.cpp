/*
 * Forwards lookups of names and ids to one installed table of operations, shared by the whole
 * process; until one is installed, or when given a null database or id, the lookups answer a null
 * id or an empty string.
 */
#include "kit/db/core/symbol_lookup_ops.h"

namespace {

// Borrowed, never deleted here: the installed object must outlive its use, or be replaced or reset
// to null first.
QvDbSymbolLookupOps* installedLookups = nullptr;

}  // namespace

void qvSetSymbolLookupOps(QvDbSymbolLookupOps* ops) { installedLookups = ops; }

QvDbSymbolLookupOps* qvSymbolLookupOps() { return installedLookups; }

QvDbObjectId qvRegAppIdOfName(QvDbDatabase* database, const QvString& name) {
  if (installedLookups == nullptr || database == nullptr) return QvDbObjectId();
  return installedLookups->regAppIdOfName(database, name);
}

QvDbObjectId qvLayerIdOfName(QvDbDatabase* database, const QvString& name) {
  if (installedLookups == nullptr || database == nullptr) return QvDbObjectId();
  return installedLookups->layerIdOfName(database, name);
}

QvString qvTableRecordNameOfId(QvDbObjectId id) {
  if (installedLookups == nullptr || id.isNull()) return QvString();
  return installedLookups->recordNameOfId(id);
}
