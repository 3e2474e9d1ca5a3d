// The entity's common rows (entity_fields.def) with their DXF hand code, checks and fixes; the
// DWG hand code is entity_dwg_fields.cpp's.
#include "kit/db/entities/entity_fields.h"

#include <array>
#include <iterator>
#include <utility>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/audit_memo.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/color_groups.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/entities/entity_dwg_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/entity_dxf_resolvers.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/shared_services.h"
#include "kit/db/symtab/standard_record_ids.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_class.h"

namespace {

using Impl = QvDbEntityImpl;
using Context = QvFieldContext<Impl>;

constexpr QvFieldVersions kAboveR14{kQvDwgVersionR14};
constexpr QvFieldVersions kAboveR2000{kQvDwgVersionR2000};
constexpr QvFieldVersions kAboveR2004{kQvDwgVersionR2004};
constexpr QvFieldVersions kAboveR2007{kQvDwgVersionR2007};
constexpr QvFieldVersions kUpToR14{-1, kQvDwgVersionR14};
constexpr QvFieldVersions kUpToR2000{-1, kQvDwgVersionR2000};
constexpr std::uint8_t kPlotStyleById = 3;
constexpr std::uint8_t kShadowBits = 0x03;

// A DWG record holds each entity's own values: a reading of one passes nothing on to the
// entities the record owns.
bool passesOn(const QvDbFiler* filer) { return filer == nullptr || filer->dwgFiler() == nullptr; }

// A hand whose DWG part is the one entity_dwg_fields.cpp gives.
QvFieldHand<Impl> withDxf(const QvFieldHand<Impl>& dwg, decltype(QvFieldHand<Impl>::writeDxf) write,
                          decltype(QvFieldHand<Impl>::readDxf) read) {
  return {dwg.writeDwg, dwg.readDwg, write, read};
}
const QvEntityDwgHands& dwgHands = qvEntityDwgHands();

const QvFieldHand<Impl> kNoHand{};

// --- layer and linetype by name

void writeLayerName(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeName(group, context.impl.layerName());
}

// A name the layer table has is stored; an empty name gives layer "0"; a name the table does
// not have (yet) keeps layer "0" until its resolver gives the entity that layer, made when the
// file never defines it. Layer "0" itself is not made so: a file without it has the audit make
// the drawing's standard layer 0.
bool readLayerName(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const QvString name = filer->readNameValue();
  QvDbDatabase* database = filer->database();
  if (database == nullptr) database = context.impl.database();
  if (database == nullptr) throw QvError(eQvNoDatabase);
  const QvDbObjectId id = name.isEmpty() ? QvDbObjectId() : qvTableRecordIdByName(database->layerTableId(), name);
  context.impl.storeLayerId(id.isNull() ? database->layerZeroId() : id, true);
  if (const QvDbObjectId self = context.recordId(); id.isNull() && !name.isEmpty() && name != u"0" && !self.isNull())
    qvNoteMissingLayerReference(filer, self, name);
  return true;
}

// Group 6 only for a linetype that is set and is not ByLayer: "Continuous" and "ByBlock" in
// capitals before R13.
void writeLinetypeName(const Context& context, QvDbDxfFiler* filer, int group) {
  Impl& impl = context.impl;
  QvDbDatabase* database = impl.database();
  const QvDbObjectId id = impl.storedLinetypeId;
  if (id.isNull() || database == nullptr || id == database->byLayerLinetypeId()) return;
  const bool capitals = context.r12 || filer->dwgVersion() < kQvDwgVersionCompact;
  if (id == database->continuousLinetypeId()) {
    filer->writeName(group, capitals ? QvString(u"CONTINUOUS") : QvString(qvDbNameContinuous));
  } else if (id == database->byBlockLinetypeId()) {
    filer->writeName(group, capitals ? QvString(u"BYBLOCK") : QvString(u"ByBlock"));
  } else {
    filer->writeName(group, impl.linetypeName());
  }
}

// A name the linetype table does not have gives ByLayer, reported through the audit record.
bool readLinetypeName(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const QvString name = filer->readNameValue();
  QvDbDatabase* database = filer->database();
  if (database == nullptr) database = context.impl.database();
  if (database == nullptr) throw QvError(eQvNoDatabase);
  QvDbObjectId id = qvTableRecordIdByName(database->linetypeTableId(), name);
  if (id.isNull()) {
    id = database->byLayerLinetypeId();
    QvDbHostAppServices* services = qvFilerServices(filer);
    if (QvAuditInfo* audit = filer->auditRecord()) {
      audit->printObjectError(context.record, qvAuditMessage(services, eQvLinetypeNameText, name),
                              qvAuditMessage(services, eQvInvalidText),
                              qvAuditMessage(services, eQvSetToDefaultLinetypeText, QvString(u"ByLayer")));
      audit->countErrorsFound(1);
      audit->countErrorsFixed(1);
    }
  }
  context.impl.storeLinetypeId(id, true);
  return true;
}

const QvFieldHand<Impl> kLayerHand = withDxf(dwgHands.layer, writeLayerName, readLayerName);
const QvFieldHand<Impl> kLinetypeHand = withDxf(dwgHands.linetype, writeLinetypeName, readLinetypeName);
const QvFieldHand<Impl> kOldLayerHand = dwgHands.layer;
const QvFieldHand<Impl> kOldLinetypeHand = dwgHands.oldLinetype;
const QvFieldHand<Impl> kLinksHand = dwgHands.links;
const QvFieldHand<Impl> kVisualStylesHand = dwgHands.visualStyles;
const QvFieldHand<Impl> kLineWeightHand = dwgHands.lineWeight;

// --- the R12 form's handle, the space

void writeR12Handle(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.r12 && filer->dwgVersion() > kQvDwgVersionR9)
    filer->writeHandle(group, context.impl.objectId().handle());
}

// Owners walked up from an entity to its block record: an attribute's or a vertex's owner is
// the entity it belongs to (a damaged chain ends the walk).
constexpr int kOwnerWalkLimit = 4;

// Whether the nearest block record among the entity's owners is a paper layout's: the paper
// space block or another layout's "*Paper_Space" block.
bool ownedByPaperSpace(const Impl& impl) {
  QvDbDatabase* database = impl.database();
  if (database == nullptr) return false;
  const QvDbObjectId modelSpace = database->modelSpaceId();
  const QvDbObjectId paperSpace = database->paperSpaceId();
  QvDbObjectId owner = impl.ownerIdOfStub();
  for (int step = 0; step < kOwnerWalkLimit && !owner.isNull(); ++step) {
    if (owner == modelSpace) return false;
    if (owner == paperSpace) return true;
    const QvDbObjectPtr opened = owner.openObject(kQvDbForRead);
    if (opened.isNull()) return false;
    if (qvIsKindOf(opened.get(), QvDbSymbolTableRecord::staticClass()))
      return qvIsPaperLayoutBlockName(static_cast<const QvDbSymbolTableRecord*>(opened.get())->recordImpl()->name());
    if (!qvIsKindOf(opened.get(), QvDbEntity::staticClass())) return false;
    owner = opened->ownerId();
  }
  return false;
}

void writeSpace(const Context& context, QvDbDxfFiler* filer, int group) {
  if (ownedByPaperSpace(context.impl)) filer->writeInt16(group, 1);
}

// The space read passes: the owner says it.
bool readSpace(Context&, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->readInt16();
  return true;
}

const QvFieldHand<Impl> kHandleHand{nullptr, nullptr, writeR12Handle, nullptr};
const QvFieldHand<Impl> kSpaceHand{nullptr, nullptr, writeSpace, readSpace};

// --- material, colour, transparency, plot style, shadow

void writeMaterial(const Context& context, QvDbDxfFiler* filer, int group) {
  Impl& impl = context.impl;
  const bool set = !impl.storedMaterialId.isNull() || (impl.propertyFlags & Impl::kMaterialKindMask) != 0;
  QvDbDatabase* database = impl.database();
  const bool byLayer = database != nullptr && impl.storedMaterialId == database->byLayerMaterialId() &&
                       !impl.storedMaterialId.isNull();
  if (filer->writesDefaultValues() || (set && !byLayer)) filer->writeObjectId(group, impl.materialId());
}

// The entity's colour, with the book and colour names of its colour object when it has one.
void writeColor(const Context& context, QvDbDxfFiler* filer, int group) {
  const QvCmColor color = qvEntityColor(context.impl);
  if (color.isByLayer() && !filer->writesDefaultValues()) return;
  if (context.r12) {
    filer->writeInt16(group, std::int16_t(color.colorIndex()));
    return;
  }
  color.writeDxf(filer, qvColorGroupOffset(group));
}

bool readColor(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (!qvIsColorGroup(group, code)) return false;
  filer->pushBackItem();
  QvCmColor color;
  color.readDxf(filer, qvColorGroupOffset(group));
  context.impl.colorWord = color.entityColor();
  context.impl.colorObjectId.setNull();
  // A named colour is tied to its entry of the colour dictionary once the file's objects are read.
  if (const QvDbObjectId self = context.recordId(); !color.colorName().isEmpty() && !self.isNull())
    qvHandEntityResolver(filer, qvNewColorNameDxfLoadResolver(self, color.namesAsText()).get());
  return true;
}

void writeTransparency(const Context& context, QvDbDxfFiler* filer, int group) {
  if ((context.impl.transparency >> 24) != 0) filer->writeInt32(group, std::int32_t(context.impl.transparency));
}

bool readTransparency(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.transparency = std::uint32_t(filer->readInt32());
  return true;
}

// Kind 3 writes its id; kinds 1 and 2 write the kind (the next row).
void writePlotStyle(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.impl.plotStyleKind == kPlotStyleById) filer->writeObjectId(group, context.impl.plotStyleNameId());
}

bool readPlotStyle(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.storePlotStyleName(kPlotStyleById, filer->readObjectId(), true);
  return true;
}

void writePlotStyleKind(const Context& context, QvDbDxfFiler* filer, int group) {
  const std::uint8_t kind = context.impl.plotStyleKind;
  if (kind != kPlotStyleById && kind != 0) filer->writeInt16(group, kind);
}

bool readPlotStyleKind(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.storePlotStyleName(std::uint8_t(filer->readInt16() & 0xFF), QvDbObjectId(), true);
  return true;
}

void writeShadow(const Context& context, QvDbDxfFiler* filer, int group) {
  const std::uint8_t shadow = context.impl.propertyFlags & kShadowBits;
  if (shadow != 0 || filer->writesDefaultValues()) filer->writeUInt8(group, shadow);
}

bool readShadow(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  Impl& impl = context.impl;
  impl.propertyFlags = std::uint8_t((impl.propertyFlags & ~kShadowBits) | (filer->readUInt8() & kShadowBits));
  return true;
}

const QvFieldHand<Impl> kMaterialHand = withDxf(dwgHands.material, writeMaterial, nullptr);
const QvFieldHand<Impl> kColorHand = withDxf(dwgHands.color, writeColor, readColor);
const QvFieldHand<Impl> kTransparencyHand{nullptr, nullptr, writeTransparency, readTransparency};
const QvFieldHand<Impl> kPlotStyleHand = withDxf(dwgHands.plotStyle, writePlotStyle, readPlotStyle);
const QvFieldHand<Impl> kPlotStyleKindHand{nullptr, nullptr, writePlotStyleKind, readPlotStyleKind};
const QvFieldHand<Impl> kShadowHand = withDxf(dwgHands.shadow, writeShadow, readShadow);

// --- the graphics a reading keeps, and those a DXF file's record carries

constexpr std::uint32_t kEmptyGraphicsSize = 8;  // the empty stream's head

// The graphics a DXF file's record carries for an entity of a class DWG files do not number
// themselves (nor for a proxy, whose own part carries them): those the entity keeps go out as
// they were read, unless they came from a file newer than the one written; then, and for an
// entity that keeps none, as the DWG writer writes them (recorded for the filer's version). A
// recording that fails leaves the entity without graphics, reported with its handle and class;
// memory running out fails the save.
bool graphicsToWrite(const Context& context, int version, QvArray<std::uint8_t>& recorded,
                     const QvArray<std::uint8_t>*& out) {
  const QvDbObject* record = context.record;
  const QvDbServices& services = qvDbServices();
  if (record == nullptr || record->impl()->proxyStuff() != nullptr || services.builtInClass == nullptr) return false;
  if (services.builtInClass(record->classToSaveAs(record->runtimeClass()))) return false;
  out = &context.impl.graphics;
  const QvDbDatabase* database = record->database();
  const int source = database != nullptr ? int(database->originalFileVersion()) : version;
  const bool fromNewerFile = source > kQvDwgVersionR2000 && version < source;
  if ((out->length() > kEmptyGraphicsSize && !fromNewerFile) || services.graphicsToWrite == nullptr) return true;
  try {
    if (services.graphicsToWrite(*record, version, recorded)) out = &recorded;
  } catch (const QvError& error) {
    if (error.code() == eQvOutOfMemory) throw;
    if (QvDbHostAppServices* host = database != nullptr ? database->appServices() : nullptr)
      host->warnCodeForObject(error.code(), record->objectId().handle(), record->runtimeClass()->className());
    out = nullptr;
  }
  return true;
}

void writeGraphics(const Context& context, QvDbDxfFiler* filer, int group) {
  const QvDbFilerController* controller = filer->controller();
  if (controller == nullptr || controller->isDxfLoader()) return;  // a file's writer only
  const int version = filer->dwgVersion();
  QvArray<std::uint8_t> recorded;
  const QvArray<std::uint8_t>* graphics = nullptr;
  if (!graphicsToWrite(context, version, recorded, graphics) || graphics == nullptr || graphics->length() == 0) return;
  if (version <= kQvDwgVersionR2007) {
    filer->writeInt32(group, std::int32_t(graphics->length()));
  } else {
    filer->writeInt64(qvRowGroupOf(qvEntityFields(), "longGraphicsSize"), std::int64_t(graphics->length()));
  }
  filer->writeBinaryChunk(qvRowGroupOf(qvEntityFields(), "graphics"), graphics->begin(), std::uint32_t(graphics->length()));
}

bool readGraphicsSize(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.expectedGraphicsSize = std::uint32_t(filer->readInt32());
  return true;
}

bool readLongGraphicsSize(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.expectedGraphicsSize = std::uint32_t(filer->readInt64());
  return true;
}

bool readGraphics(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  QvBinaryData chunk;
  filer->readBinaryChunk(chunk);
  context.impl.graphics.insertRange(context.impl.graphics.end(), chunk.begin(), chunk.end());
  return true;
}

const QvFieldHand<Impl> kGraphicsSizeHand{nullptr, nullptr, writeGraphics, readGraphicsSize};
const QvFieldHand<Impl> kLongGraphicsSizeHand{nullptr, nullptr, nullptr, readLongGraphicsSize};
const QvFieldHand<Impl> kGraphicsHand{nullptr, nullptr, nullptr, readGraphics};

// --- the audit's checks and fixes

// Entities share a few layers and linetypes: each record is opened once an audit.
template <class Record>
bool opensAs(QvDbObjectId id, QvAuditFact fact) {
  return qvAuditHolds(fact, id, QvDbObjectId(), [id] {
    try {
      QvDbObjectPtr opened = id.openObject(kQvDbForRead);
      return opened && QvSmartPtr<Record>::cast(opened.get());
    } catch (const QvError&) {
      return false;
    }
  });
}

bool layerOpens(Impl& impl) {
  return opensAs<QvDbLayerTableRecord>(impl.layerId(), QvAuditFact::OpensAsLayer);
}

QvString layerZero(Impl& impl, QvDbHostAppServices* services, bool apply) {
  if (apply && impl.database() != nullptr) impl.storeLayerId(impl.database()->layerZeroId(), true);
  return qvAuditMessage(services, eQvSetToDefaultLayerText, QvString(u"0"));
}

bool linetypeOpens(Impl& impl) {
  return opensAs<QvDbLinetypeTableRecord>(impl.linetypeId(), QvAuditFact::OpensAsLinetype);
}

QvString byLayerLinetype(Impl& impl, QvDbHostAppServices* services, bool apply) {
  if (apply && impl.database() != nullptr) impl.storeLinetypeId(impl.database()->byLayerLinetypeId(), true);
  return qvAuditMessage(services, eQvSetToDefaultLinetypeText, QvString(u"ByLayer"));
}

QV_FIELD_ROWS_BEGIN(QvDbEntityImpl)
#define QV_FIELD QV_FIELD_ROW
#define QV_FIELD_HAND QV_FIELD_HAND_ROW
#include "kit/db/entities/entity_fields.def"
QV_FIELD_ROWS_END(kEntityFields)

// --- the DWG walk known at compile time

// Each row's place in the DWG order and the versions that have its item, in list order.
struct DwgSpot {
  int place;
  QvFieldVersions versions;
};
constexpr DwgSpot kDwgSpots[] = {
#define QV_FIELD(MEMBER, TYPE, DXF, DXFVERSIONS, DXFWRITE, R12, DWGVERSIONS, DWGPLACE, ...) {DWGPLACE, DWGVERSIONS},
#define QV_FIELD_HAND(MEMBER, DXF, DXFVERSIONS, R12, DWGVERSIONS, DWGPLACE, ...) {DWGPLACE, DWGVERSIONS},
#include "kit/db/entities/entity_fields.def"
};
constexpr std::size_t kRowCount = std::size(kDwgSpots);
constexpr std::array<std::size_t, kRowCount> kDwgOrder = qvDwgOrderOfPlaces([] {
  std::array<int, kRowCount> places{};
  for (std::size_t row = 0; row < kRowCount; ++row) places[row] = kDwgSpots[row].place;
  return places;
}());

// Whether the row has an item in some version.
constexpr bool hasDwgItem(std::size_t row) {
  const QvFieldVersions versions = kDwgSpots[row].versions;
  return versions.above < versions.upTo;
}

// Calls step(std::integral_constant<std::size_t, Row>()) for each row Row in DWG order that
// has an item in version: a row without an item in any version is left out, the version
// checked once per row, and each row's step is a function of its own (its calls predicted at
// sites of their own).
template <class Step, std::size_t... At>
void forEachDwgRow(int version, const Step& step, std::index_sequence<At...>) {
  const auto one = [&]<std::size_t Row>(std::integral_constant<std::size_t, Row> row) {
    if constexpr (hasDwgItem(Row)) {
      if (kDwgSpots[Row].versions.has(version)) step(row);
    }
  };
  (one(std::integral_constant<std::size_t, kDwgOrder[At]>()), ...);
}

}  // namespace

const QvFieldRows<QvDbEntityImpl>& qvEntityFields() { return kEntityFields; }

void qvWriteEntityDwgRows(QvDbEntityImpl& impl, QvDbDwgFiler* filer) {
  const QvFieldRow<Impl>* rows = kEntityFields.rows().data();
  const int version = filer->filingVersion();
  forEachDwgRow(
      version, [&](auto row) { QvFieldRows<Impl>::writeDwgRow(rows[row.value], impl, filer, version); },
      std::make_index_sequence<kRowCount>());
}

void qvReadEntityDwgRows(QvFieldContext<QvDbEntityImpl>& context, QvDbDwgFiler* filer) {
  const QvFieldRow<Impl>* rows = kEntityFields.rows().data();
  const int version = filer->filingVersion();
  forEachDwgRow(
      version, [&](auto row) { QvFieldRows<Impl>::readDwgRow(rows[row.value], context, filer, version); },
      std::make_index_sequence<kRowCount>());
  kEntityFields.finishRead(context, filer);
}
