/*
 * Looks a layer up by name in the database's layer table and, when the lookup gives a null id,
 * builds a record and adds it. The table is opened for read and upgraded just before the addition,
 * so finding an existing layer needs no write access.
 */
#include "kit/db/symtab/layer_by_name.h"

#include "kit/db/core/database/database.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// A new layer record of name holding traits.
QvDbLayerTableRecordPtr newLayer(QvDbDatabase& database, const QvString& name, const QvDbNewLayerTraits& traits) {
  QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
  if (layer.isNull()) qvRaise(eQvNotInitializedYet);
  layer->setRecordName(name);
  layer->setIsPlottable(traits.plottable);
  if (traits.defaultPlotStyle) layer->setPlotStyleNameId(qvPlotStyleDefaultId(database.plotStyleNameDictionaryId()));
  return layer;
}

}  // namespace

QvDbObjectId qvLayerIdMadeWhenMissing(QvDbDatabase& database, const QvString& name, const QvDbNewLayerTraits& traits) {
  const QvDbObjectPtr opened = database.layerTableId().safeOpenObject(kQvDbForRead);
  const auto layers = QvSmartPtr<QvDbSymbolTable>::cast(opened.get());
  if (!layers) return QvDbObjectId();
  const QvDbObjectId found = layers->lookupRecordId(name);
  if (!found.isNull()) return found;
  // The record is named and filled before the upgrade, so a failure while building it leaves the
  // table unchanged and still open for read.
  QvDbLayerTableRecordPtr layer = newLayer(database, name, traits);
  layers->upgradeToWrite();
  return layers->addRecord(layer.get());
}
