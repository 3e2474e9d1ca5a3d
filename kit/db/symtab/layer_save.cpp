// What a layer does around a save in an older version and after a load: the names beginning
// with "*" that versions up to 25 cannot hold, the values older DWG files keep in the
// round-trip xrecord, and their return.
#include <array>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/table_index.h"
#include "kit/rx/color_word.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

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

// The special name a save in an older version took away, given back with the lights layer's
// marks cleared.
void giveBackSpecialName(QvDbLayerTableRecord* layer) {
  const QvString loaded = layer->layerImpl()->name();
  if (loaded == kDynamicConstraintLayer) {
    giveBackName(layer, qvConcat(u"*", QvString(kConstraintsLayer)));
  } else if (loaded == kLightsLayer || loaded == kConstraintsLayer) {
    markLightsLayer(layer, false);
    giveBackName(layer, qvConcat(u"*", loaded));
  }
}

using Layer = QvDbLayerTableRecord;

Impl& implOf(const Layer& layer) { return *layer.layerImpl(); }

// One value of the round-trip xrecord: its 102 key, the code of its value item, whether a save
// in version keeps it, the value, and the value given back after a load.
struct RoundTripValue {
  const char16_t* key;
  int code;
  bool (*kept)(const Layer& layer, int version);
  void (*store)(QvResBuf& item, const Layer& layer);
  void (*restore)(Layer& layer, const QvResBuf& item);
};

bool trueColor(const Layer& layer, int version) {
  return version <= kQvDwgVersionR2000 && implOf(layer).color.colorMethod() == kQvColorByColor;
}

bool plotStyleKept(const Layer& layer, int version) {
  if (version > kQvDwgVersionR14) return false;
  const QvString name = layer.plotStyleName();
  return !qvSameIgnoringCase(name, u"Normal");
}

// A layer reading its material fills in "Global", which every layer of an older file takes
// anyway: only another material is kept.
bool materialKept(const Layer& layer, int version) {
  const QvDbObjectId material = implOf(layer).storedMaterialId();
  if (version > kQvDwgVersionR2004 || material.isNull()) return false;
  QvDbDatabase* database = layer.database();
  return database == nullptr || material != database->globalMaterialId();
}

const std::array<RoundTripValue, 7> kRoundTripValues = {{
    {u"LINEWEIGHT", 280,
     [](const Layer& l, int v) { return v <= kQvDwgVersionR14 && implOf(l).lineWeight != Impl::kDefaultLineWeight; },
     [](QvResBuf& item, const Layer& l) { item.setInt8(std::int8_t(qvLineWeightToIndex(implOf(l).lineWeight))); },
     [](Layer& l, const QvResBuf& item) { implOf(l).lineWeight = std::int16_t(qvLineWeightFromIndex(item.getInt8())); }},
    {u"PLOTSTYLENAMESTR", 1, plotStyleKept,
     [](QvResBuf& item, const Layer& l) { item.setString(l.plotStyleName()); },
     [](Layer& l, const QvResBuf& item) { l.setPlotStyleName(item.getString()); }},
    {u"PLOTBIT", 280, [](const Layer& l, int v) { return v <= kQvDwgVersionR14 && !implOf(l).plotsOut(); },
     [](QvResBuf& item, const Layer&) { item.setInt8(0); },
     [](Layer& l, const QvResBuf& item) { implOf(l).plottable = item.getInt8() != 0; }},
    {u"COLORACI", 70, trueColor,
     [](QvResBuf& item, const Layer& l) {
       const QvCmColor& color = implOf(l).color;
       item.setInt16(std::int16_t(qvNearestPaletteIndex(color.red(), color.green(), color.blue())));
     },
     [](Layer& l, const QvResBuf& item) { implOf(l).color.setColorIndex(item.getInt16()); }},
    {u"COLORTRUE", 90, trueColor,
     [](QvResBuf& item, const Layer& l) { item.setInt32(std::int32_t(implOf(l).color.entityColor())); },
     [](Layer& l, const QvResBuf& item) { implOf(l).color.setEntityColor(std::uint32_t(item.getInt32())); }},
    {u"COLORNAME", 1, [](const Layer& l, int v) { return trueColor(l, v) && !implOf(l).color.colorName().isEmpty(); },
     [](QvResBuf& item, const Layer& l) { item.setString(implOf(l).color.colorName()); },
     [](Layer& l, const QvResBuf& item) { implOf(l).color.setNames(item.getString(), QvString()); }},
    {u"MATERIAL", 340, materialKept,
     [](QvResBuf& item, const Layer& l) { item.setObjectId(implOf(l).storedMaterialId()); },
     [](Layer& l, const QvResBuf& item) { implOf(l).storeMaterialId(item.getObjectId(l.database())); }},
}};

QvResBufPtr roundTripChain(const QvDbLayerTableRecord& layer, int version) {
  QvResBufChainBuilder chain;
  for (const RoundTripValue& value : kRoundTripValues)
    if (value.kept(layer, version)) value.store(*chain.addKey(QvString(value.key), value.code), layer);
  return chain.take();
}

// Each value found under its key is given back and taken out with its key; a key whose value
// item is missing or of another kind is code 68.
void restoreRoundTripValues(QvDbLayerTableRecord& layer) {
  QvRoundTripItems items(&layer);
  if (!items.found()) return;  // no record: no key to look for
  for (const RoundTripValue& value : kRoundTripValues) {
    const std::size_t at = items.findKey(QvString(value.key));
    if (at == QvRoundTripItems::npos) continue;
    if (at + 1 >= items.size() || qvDxfValueKind(items.at(at + 1)->typeCode()) != qvDxfValueKind(value.code))
      throw QvError_InvalidResBuf();
    value.restore(layer, *items.at(at + 1));
    items.erase(at, 2);
  }
  items.store();
}

}  // namespace

void QvDbLayerTableRecordImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  auto* layer = static_cast<QvDbLayerTableRecord*>(object);
  const QvString saved = name();
  const bool starred = !saved.isEmpty() && saved.charAt(0) == u'*';
  if (version <= kQvDwgVersionR2004 && starred && !dropStar(layer, saved)) return;
  if (fileKind == kDwgSave && version <= kQvDwgVersionR2004 &&
      qvKeepsRoundTripData(database()))
    qvAppendRoundTripItems(object, roundTripChain(*layer, version));
  QvPlotStyleRef<QvDbSymbolTableRecordImpl>::prepareForSave(object, fileKind, version);
  if (fileKind != kDwgSave && version <= kQvDwgVersionR14 && hasXData(QvString(kExemptApp))) {
    QvResBufPtr nameOnly = QvResBuf::create(1001);
    nameOnly->setString(QvString(kExemptApp));
    layer->setXData(nameOnly.get());
  }
}

void QvDbLayerTableRecordImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvPlotStyleRef<QvDbSymbolTableRecordImpl>::convertForVersion(object, context, version);
  if (!isBeingSaved()) restoreAfterLoad(object, context, version);
}

void QvDbLayerTableRecordImpl::restoreAfterLoad(QvDbObject* object, int, int version) {
  auto* layer = static_cast<QvDbLayerTableRecord*>(object);
  // An R12 file's names are kept as read: the file holds them, and so does an R12 copy.
  if (version > kQvDwgVersionR12) giveBackSpecialName(layer);
  restoreRoundTripValues(*layer);
  layer->releaseExtensionDictionary();
}
