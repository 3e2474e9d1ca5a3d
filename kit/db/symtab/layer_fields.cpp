// The layer record's rows (layer_fields.def) with their hand code, checks and fixes.
//
// The DWG flags word, versions above 21: 1 frozen, 2 off, 4 frozen in new viewports, 8 locked,
// 16 plottable, the lineweight's 5-bit index from bit 5; version 21 and below: four flags
// (frozen, off, frozen in new viewports, locked).
#include "kit/db/symtab/layer_fields.h"

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/audit_memo.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/header/lineweight_index.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/linetype_dxf_load_resolver.h"
#include "kit/db/symtab/shared_services.h"
#include "kit/db/symtab/standard_record_ids.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_messages.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {

using Impl = QvDbLayerTableRecordImpl;
using Context = QvFieldContext<Impl>;

constexpr QvFieldVersions kAboveR14{kQvDwgVersionR14};
constexpr QvFieldVersions kAboveR2000{kQvDwgVersionR2000};
constexpr QvFieldVersions kAboveR2004{kQvDwgVersionR2004};

constexpr std::uint16_t kWordFrozen = 1;
constexpr std::uint16_t kWordOff = 2;
constexpr std::uint16_t kWordFrozenInNewViewports = 4;
constexpr std::uint16_t kWordLocked = 8;
constexpr std::uint16_t kWordPlottable = 16;
constexpr int kLineWeightShift = 5;
constexpr int kLastLineWeightIndex = 23;
constexpr int kByLayerIndex = 29;
constexpr std::int16_t kRepairedColorIndex = 7;
// The true colour's names follow its value ten groups on.
constexpr int kColorNamesAfter = 10;

// --- the flags

std::uint16_t flagsWord(const Impl& impl) {
  const std::uint8_t flags = impl.flags();
  std::uint16_t word = 0;
  if (flags & Impl::kFrozen) word |= kWordFrozen;
  if (impl.off) word |= kWordOff;
  if (flags & Impl::kFrozenInNewViewports) word |= kWordFrozenInNewViewports;
  if (flags & Impl::kLocked) word |= kWordLocked;
  if (impl.plotsOut()) word |= kWordPlottable;
  // A lineweight without an index sets every bit from bit 5 up, which reads back as -3.
  const std::int16_t index = qvLineWeightToIndexTable(impl.lineWeight);
  return std::uint16_t(word | std::uint16_t(index << kLineWeightShift));
}

// The lineweight of a DWG index; an index that names no lineweight (24 to 28) becomes the
// default with a report.
std::int16_t lineWeightOfIndex(int index, const QvDbFiler* filer, const QvDbObject* record) {
  if (index <= kLastLineWeightIndex || index >= kByLayerIndex) return qvLineWeightFromIndexTable(index);
  QvDbHostAppServices* services = qvFilerServices(filer);
  qvReportReadRepair(filer, record, qvAuditMessage(services, eQvBadLineWeight),
                     qvAuditMessage(services, eQvNotInRangeText, 0, kLastLineWeightIndex),
                     qvAuditMessage(services, eQvSetToText, int(Impl::kDefaultLineWeight)));
  return Impl::kDefaultLineWeight;
}

void readFlagsWord(Impl& impl, std::uint16_t word, const QvDbFiler* filer, const QvDbObject* record) {
  impl.lineWeight = lineWeightOfIndex((word >> kLineWeightShift) & 0x1F, filer, record);
  impl.plottable = (word & kWordPlottable) != 0;
  impl.setFlag(Impl::kLocked, (word & kWordLocked) != 0);
  impl.setFlag(Impl::kFrozenInNewViewports, (word & kWordFrozenInNewViewports) != 0);
  impl.off = (word & kWordOff) != 0;
  impl.setFlag(Impl::kFrozen, (word & kWordFrozen) != 0);
}

void writeDwgFlags(Impl& impl, QvDbDwgFiler* filer) {
  if (filer->dwgVersion() > kQvDwgVersionR14) {
    filer->writeInt16(std::int16_t(flagsWord(impl)));
    return;
  }
  const std::uint8_t flags = impl.flags();
  filer->writeBoolean((flags & Impl::kFrozen) != 0);
  filer->writeBoolean(impl.off);
  filer->writeBoolean((flags & Impl::kFrozenInNewViewports) != 0);
  filer->writeBoolean((flags & Impl::kLocked) != 0);
}

void readDwgFlags(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  if (filer->dwgVersion() > kQvDwgVersionR14) {
    readFlagsWord(impl, std::uint16_t(filer->readInt16()), filer, context.record);
    return;
  }
  impl.setFlag(Impl::kFrozen, filer->readBoolean());
  impl.off = filer->readBoolean();
  impl.setFlag(Impl::kFrozenInNewViewports, filer->readBoolean());
  impl.setFlag(Impl::kLocked, filer->readBoolean());
}

bool readDxfFlags(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.setFlags(std::uint8_t(filer->readInt16()));
  return true;
}

bool readDxfName(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.storeName(filer->readNameValue());
  return true;
}

// --- the colour

void writeDwgColor(Impl& impl, QvDbDwgFiler* filer) { impl.color.writeDwg(filer); }

void readDwgColor(Context& context, QvDbDwgFiler* filer) {
  context.impl.color.readDwg(filer);
  if (context.impl.color.isByBlock()) context.impl.color.setColorIndex(kRepairedColorIndex);
}

void writeDxfColor(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, context.impl.signedColorIndex(true));
}

// The index's sign says off.
bool readDxfColor(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  std::int16_t index = filer->readInt16();
  context.impl.off = index < 0;
  if (index < 0) index = std::int16_t(-index);
  qvCheckLayerColorIndex(index, filer, context.record);
  context.impl.color.setColorIndex(index);
  return true;
}

void writeDxfTrueColor(const Context& context, QvDbDxfFiler* filer, int group) {
  const QvCmColor& color = context.impl.color;
  if (color.colorMethod() != kQvColorByColor) return;
  filer->writeInt32(group, std::int32_t(color.entityColor() & 0xFFFFFF));
  filer->writeStringOpt(group + kColorNamesAfter, color.namesAsText());
}

bool readDxfTrueColor(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->pushBackItem();
  context.impl.color.readDxf(filer, 0);
  return true;
}

// --- the linetype

// A layer read without a linetype takes the database's "ByLayer" one, with a report.
QvDbObjectId repairedLinetype(const QvDbFiler* filer, const QvDbObject* record) {
  QvDbHostAppServices* services = qvFilerServices(filer);
  if (QvAuditInfo* audit = filer->auditRecord()) {
    audit->printObjectError(record, qvAuditMessage(services, eQvLinetypeIdText, qvAuditIdText(QvDbObjectId())),
                            qvAuditMessage(services, eQvInvalidText),
                            qvAuditMessage(services, eQvSetToDefaultLinetypeText, QvString(u"ByLayer")));
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  } else if (services != nullptr) {
    services->warnCodeForObject(eQvUndefinedLinetype, record->objectId().handle(),
                                qvAuditObjectText(record));
  }
  // A database without its "ByLayer" linetype (a damaged drawing) leaves the id null for the
  // audit to report, rather than ending the read.
  QvDbDatabase* database = record->database();
  if (database == nullptr) return QvDbObjectId();
  try {
    return database->byLayerLinetypeId();
  } catch (const QvError&) {
    return QvDbObjectId();
  }
}

// The linetype of the name in the linetype table of the filer's database (null when absent).
QvDbObjectId linetypeNamed(const QvDbFiler* filer, const QvString& name) {
  QvDbDatabase* database = filer->database();
  return database != nullptr ? qvTableRecordIdByName(database->linetypeTableId(), name)
                             : QvDbObjectId();
}

void writeDxfLinetype(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeName(group, context.impl.linetypeName());
}

// The linetype of the name in the linetype table of the filer's database (null when not
// found); while that table does not open, a DXF loader is handed a resolver that sets it once
// the whole file is read. The R12 form looks the name up alone.
bool readDxfLinetype(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const QvString name = filer->readNameValue();
  if (context.r12) {
    context.impl.storeLinetypeId(linetypeNamed(filer, name));
    return true;
  }
  QvDbObjectPtr opened;
  if (QvDbDatabase* database = filer->database())
    database->linetypeTableId().openObjectWithResult(opened, kQvDbForRead);
  if (auto* table = qvAsLinetypeTable(opened.get())) {
    context.impl.storeLinetypeId(table->lookupRecordId(name));
    return true;
  }
  QvDbFilerController* controller = filer->controller();
  if (controller != nullptr && controller->isDxfLoader())
    controller->addResolver(qvNewLinetypeDxfLoadResolver(context.record->objectId(), name).get());
  return true;
}

// --- the audit's checks and fixes

bool opens(QvDbObjectId id, bool openErased = false) {
  return !id.openObject(kQvDbForRead, openErased).isNull();
}

// Whether id is an entry of the dictionary dictionaryId names (false when it does not open).
bool isEntryOf(QvDbObjectId dictionaryId, QvDbObjectId id) {
  const QvDbObjectPtr opened = dictionaryId.openObject(kQvDbForRead);
  QvDbDictionaryPtr dictionary = QvDbDictionaryPtr::cast(opened.get());
  return dictionary && !dictionary->nameOf(id).isEmpty();
}

// The standard dictionary getter answers; null when the named-object dictionary gives none.
QvDbObjectId standardDictionary(QvDbDatabase* database, QvDbObjectId (QvDbDatabase::*getter)(bool)) {
  try {
    return (database->*getter)(false);
  } catch (const QvError&) {
    return QvDbObjectId();
  }
}

bool linetypeOpens(Impl& impl) { return opens(impl.linetypeId()); }

QvString continuousLinetype(Impl& impl, QvDbHostAppServices* services, bool apply) {
  if (apply) impl.storeLinetypeId(qvContinuousLinetypeIdOf(impl.database()));
  return qvAuditMessage(services, eQvSetToDefaultLinetypeText, QvString(qvDbNameContinuous));
}

bool plotStyleIsEntry(Impl& impl) {
  const QvDbObjectId plotStyles =
      standardDictionary(impl.database(), &QvDbDatabase::plotStyleNameDictionaryId);
  return impl.plotStyleNameId.isNull() ||
         (opens(impl.plotStyleNameId) && isEntryOf(plotStyles, impl.plotStyleNameId));
}

QvString nullPlotStyle(Impl& impl, QvDbHostAppServices* services, bool apply) {
  if (apply) impl.plotStyleNameId = QvDbObjectId();
  return qvAuditMessage(services, eQvSetToNullText);
}

// Layers share a few materials: each is found in the dictionary once an audit.
bool materialIsEntry(Impl& impl) {
  const QvDbObjectId material = impl.materialId();
  if (material.isNull()) return true;
  const QvDbObjectId materials = standardDictionary(impl.database(), &QvDbDatabase::materialDictionaryId);
  return qvAuditHolds(QvAuditFact::LayerMaterial, material, materials, [&] {
    return opens(material, true) && !material.isErased() && isEntryOf(materials, material);
  });
}

QvString globalMaterial(Impl& impl, QvDbHostAppServices* services, bool apply) {
  const QvDbObjectId global = impl.database()->globalMaterialId();
  if (apply) impl.storeMaterialId(global);
  return qvAuditMessage(services, global.isNull() || global.isErased() ? eQvSetToNullText : eQvSetToGlobalText);
}

const QvFieldHand<Impl> kNoHand{};
const QvFieldHand<Impl> kNameHand{nullptr, nullptr, nullptr, &readDxfName};
const QvFieldHand<Impl> kFlagsHand{&writeDwgFlags, &readDwgFlags, nullptr, &readDxfFlags};
const QvFieldHand<Impl> kColorHand{&writeDwgColor, &readDwgColor, &writeDxfColor, &readDxfColor};
const QvFieldHand<Impl> kTrueColorHand{nullptr, nullptr, &writeDxfTrueColor, &readDxfTrueColor};
const QvFieldHand<Impl> kLinetypeHand{nullptr, nullptr, &writeDxfLinetype, &readDxfLinetype};

QV_FIELD_ROWS_BEGIN(Impl)
#define QV_FIELD QV_FIELD_ROW
#define QV_FIELD_HAND QV_FIELD_HAND_ROW
#include "kit/db/symtab/layer_fields.def"
QV_FIELD_ROWS_END(layerFields)

}  // namespace

const QvFieldRows<QvDbLayerTableRecordImpl>& qvLayerFields() { return layerFields; }

void qvCheckLayerColorIndex(std::int16_t& index, QvDbFiler* filer, const QvDbObject* record) {
  if (index >= 1 && index <= 255) return;
  QvDbHostAppServices* services = qvFilerServices(filer);
  qvReportReadRepair(filer, record, qvAuditMessage(services, eQvColorIndexText, int(index)),
                     qvAuditMessage(services, eQvColorIndexRule),
                     qvAuditMessage(services, eQvSetToText, int(kRepairedColorIndex)));
  index = kRepairedColorIndex;
}
