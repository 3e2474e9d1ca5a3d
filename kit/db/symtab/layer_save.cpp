// What a layer does around a save in an older version and after a load: the names beginning
// with "*" that versions up to 25 cannot hold, and their return.
#include <string>

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/raise.h"

namespace {

constexpr int kDwgSave = 0;
const char16_t kLightsLayer[] = u"ADSK_SYSTEM_LIGHTS";
const char16_t kConstraintsLayer[] = u"ADSK_CONSTRAINTS";
const char16_t kDynamicConstraintLayer[] = u"*LayerNameForDynamicConstraint";
const char16_t kLightsDescription[] = u"Special layer for Autodesk lights, do not use";
const char16_t kExemptApp[] = u"ACAD_EXEMPT_FROM_CAD_STANDARDS";

using Impl = QvDbLayerTableRecordImpl;

// base, else base1, base2 ... : the first name no record of layer's table holds (any case).
QvString freeName(const QvDbLayerTableRecord* layer, const QvString& base) {
  auto table = QvDbSymbolTablePtr::cast(layer->ownerId().openObject(kQvDbForRead).get());
  QvString candidate = base;
  for (int number = 1; table && table->hasRecordName(candidate); ++number) {
    candidate = base;
    candidate.appendNarrowText(std::to_string(number).c_str());
  }
  return candidate;
}

// The special layer's marks in a file that cannot hold its "*" name, set or cleared.
void markLightsLayer(QvDbLayerTableRecord* layer, bool saving) {
  layer->setDescription(saving ? QvString(kLightsDescription) : QvString());
  layer->setIsFrozen(saving);
  layer->setIsLocked(saving);
}

// A "*" name made one versions up to 25 hold; false when the layer was erased instead.
bool dropStar(QvDbLayerTableRecord* layer, const QvString& name) {
  const QvString base = name.substringFrom(1);
  if (base.isEmpty()) {
    layer->erase();
    return false;
  }
  if (base == kLightsLayer) markLightsLayer(layer, true);
  layer->setRecordName(freeName(layer, base));
  return true;
}

// The name a save took away, stored as it is: the table may still be loading (and then is
// open for read at most), so only its name index is told to sort again.
void giveBackName(QvDbLayerTableRecord* layer, const QvString& name) {
  qvAssignRecordName(layer, name);
  layer->layerImpl()->invalidateOwnerIndex();
}

}  // namespace

void QvDbLayerTableRecordImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  auto* layer = static_cast<QvDbLayerTableRecord*>(object);
  const QvString saved = name();
  const bool starred = !saved.isEmpty() && saved.charAt(0) == u'*';
  if (version <= kQvDwgVersionR2004 && starred && !dropStar(layer, saved)) return;
  if (fileKind == kDwgSave && version <= kQvDwgVersionR2004)
    QV_NOT_BUILT_NOOP("the layer's round-trip xrecord of lineweight, plot style, colour and material");
  QvPlotStyleRef<QvDbSymbolTableRecordImpl>::prepareForSave(object, fileKind, version);
  if (fileKind != kDwgSave && version <= kQvDwgVersionR14 && xdataToResBuf(kExemptApp, false)) {
    QvResBufPtr nameOnly = QvResBuf::create(1001);
    nameOnly->setString(QvString(kExemptApp));
    layer->setXData(nameOnly.get());
  }
}

void QvDbLayerTableRecordImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvPlotStyleRef<QvDbSymbolTableRecordImpl>::convertForVersion(object, context, version);
  if (!isBeingSaved()) restoreAfterLoad(object, context, version);
}

void QvDbLayerTableRecordImpl::restoreAfterLoad(QvDbObject* object, int, int) {
  auto* layer = static_cast<QvDbLayerTableRecord*>(object);
  const QvString loaded = name();
  if (loaded == kDynamicConstraintLayer) {
    giveBackName(layer, qvConcat(u"*", QvString(kConstraintsLayer)));
  } else if (loaded == kLightsLayer || loaded == kConstraintsLayer) {
    markLightsLayer(layer, false);
    giveBackName(layer, qvConcat(u"*", loaded));
  }
  QV_NOT_BUILT_NOOP("the round-trip xrecord's values read back (xrecords)");
  layer->releaseExtensionDictionary();
}
