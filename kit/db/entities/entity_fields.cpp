// The entity's common DXF rows (entity_fields.def) with their hand code, checks and fixes.
#include "kit/db/entities/entity_fields.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/shared_services.h"
#include "kit/db/symtab/standard_record_ids.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/error.h"

namespace {

using Impl = QvDbEntityImpl;
using Context = QvFieldContext<Impl>;

constexpr QvFieldVersions kAboveR14{kQvDwgVersionR14};
constexpr QvFieldVersions kAboveR2000{kQvDwgVersionR2000};
constexpr QvFieldVersions kAboveR2004{kQvDwgVersionR2004};
constexpr int kTransparencyGroup = 440;
constexpr int kPlotStyleKindGroup = 380;
constexpr int kTrueColorGroup = 420;
constexpr int kColorNameGroup = 430;
constexpr int kGraphicsSizeGroup = 92;
constexpr int kLongGraphicsSizeGroup = 160;
constexpr int kGraphicsGroup = 310;
constexpr int kThicknessGroup = 39;
constexpr int kSpaceGroup = 67;
constexpr std::uint8_t kPlotStyleById = 3;
constexpr std::uint8_t kShadowBits = 0x03;

const QvFieldHand<Impl> kNoHand{};

// --- layer and linetype by name

void writeLayerName(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeName(group, context.impl.layerName());
}

// A name the layer table has is stored; an empty name gives layer "0"; a name the table does
// not have (yet) keeps layer "0" (resolving it after a whole DXF file waits for the DXF loader).
bool readLayerName(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const QvString name = filer->readStringValue();
  QvDbDatabase* database = filer->database();
  if (database == nullptr) database = context.impl.database();
  if (database == nullptr) throw QvError(eQvNoDatabase);
  const QvDbObjectId id = name.isEmpty() ? QvDbObjectId() : qvTableRecordIdByName(database->layerTableId(), name);
  context.impl.storeLayerId(id.isNull() ? database->layerZeroId() : id, true);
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
  const QvString name = filer->readStringValue();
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

const QvFieldHand<Impl> kLayerHand{nullptr, nullptr, writeLayerName, readLayerName};
const QvFieldHand<Impl> kLinetypeHand{nullptr, nullptr, writeLinetypeName, readLinetypeName};

// --- material, colour, transparency, plot style, shadow

void writeMaterial(const Context& context, QvDbDxfFiler* filer, int group) {
  Impl& impl = context.impl;
  const bool set = !impl.storedMaterialId.isNull() || (impl.propertyFlags & Impl::kMaterialKindMask) != 0;
  QvDbDatabase* database = impl.database();
  const bool byLayer = database != nullptr && impl.storedMaterialId == database->byLayerMaterialId() &&
                       !impl.storedMaterialId.isNull();
  if (filer->writesDefaultValues() || (set && !byLayer)) filer->writeObjectId(group, impl.materialId());
}

void writeColor(const Context& context, QvDbDxfFiler* filer, int) {
  QvCmColor color;
  color.setEntityColor(context.impl.colorWord);
  if (color.isByLayer() && !filer->writesDefaultValues()) return;
  if (context.r12) {
    filer->writeInt16(62, std::int16_t(color.colorIndex()));
    return;
  }
  color.writeDxf(filer);
}

bool readColor(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group && code != kTrueColorGroup && code != kColorNameGroup) return false;
  filer->pushBackItem();
  QvCmColor color;
  color.readDxf(filer);
  context.impl.colorWord = color.entityColor();
  context.impl.colorObjectId.setNull();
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

// Kind 3 writes 390 with the id, kinds 1 and 2 write 380 with the kind.
void writePlotStyle(const Context& context, QvDbDxfFiler* filer, int group) {
  Impl& impl = context.impl;
  if (impl.plotStyleKind == kPlotStyleById) {
    filer->writeObjectId(group, impl.plotStyleNameId());
  } else if (impl.plotStyleKind != 0) {
    filer->writeInt16(kPlotStyleKindGroup, impl.plotStyleKind);
  }
}

bool readPlotStyle(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code == group) {
    context.impl.storePlotStyleName(kPlotStyleById, filer->readObjectId(), true);
    return true;
  }
  if (code != kPlotStyleKindGroup) return false;
  context.impl.storePlotStyleName(std::uint8_t(filer->readInt16() & 0xFF), QvDbObjectId(), true);
  return true;
}

void writeShadow(const Context& context, QvDbDxfFiler* filer, int group) {
  const std::uint8_t shadow = context.impl.propertyFlags & kShadowBits;
  if (shadow != 0 || filer->writesDefaultValues()) filer->writeUInt8(group, shadow);
}

// The shadow byte; also the groups of the subclass that only pass: the graphics sizes and
// bytes (kept), the thickness and the space flag.
bool readShadowAndPassing(Context& context, QvDbDxfFiler* filer, int group, int code) {
  Impl& impl = context.impl;
  if (code == group) {
    impl.propertyFlags = std::uint8_t((impl.propertyFlags & ~kShadowBits) | (filer->readUInt8() & kShadowBits));
  } else if (code == kGraphicsSizeGroup) {
    impl.expectedGraphicsSize = std::uint32_t(filer->readInt32());
  } else if (code == kLongGraphicsSizeGroup) {
    impl.expectedGraphicsSize = std::uint32_t(filer->readInt64());
  } else if (code == kGraphicsGroup) {
    QvBinaryData chunk;
    filer->readBinaryChunk(chunk);
    for (std::uint8_t byte : chunk) impl.graphics.append(byte);
  } else if (code == kThicknessGroup) {
    impl.storeThickness(filer->readDouble());
  } else if (code == kSpaceGroup) {
    filer->readInt16();  // the space: the owner says it
  } else {
    return false;
  }
  return true;
}

const QvFieldHand<Impl> kMaterialHand{nullptr, nullptr, writeMaterial, nullptr};
const QvFieldHand<Impl> kColorHand{nullptr, nullptr, writeColor, readColor};
const QvFieldHand<Impl> kTransparencyHand{nullptr, nullptr, writeTransparency, readTransparency};
const QvFieldHand<Impl> kPlotStyleHand{nullptr, nullptr, writePlotStyle, readPlotStyle};
const QvFieldHand<Impl> kShadowHand{nullptr, nullptr, writeShadow, readShadowAndPassing};

// --- the audit's checks and fixes

template <class Record>
bool opensAs(QvDbObjectId id) {
  try {
    QvDbObjectPtr opened = id.openObject(kQvDbForRead);
    return opened && QvSmartPtr<Record>::cast(opened.get());
  } catch (const QvError&) {
    return false;
  }
}

bool layerOpens(Impl& impl) { return opensAs<QvDbLayerTableRecord>(impl.layerId()); }

QvString layerZero(Impl& impl, QvDbHostAppServices* services, bool apply) {
  if (apply && impl.database() != nullptr) impl.storeLayerId(impl.database()->layerZeroId(), true);
  return qvAuditMessage(services, eQvSetToDefaultLayerText, QvString(u"0"));
}

bool linetypeOpens(Impl& impl) { return opensAs<QvDbLinetypeTableRecord>(impl.linetypeId()); }

QvString byLayerLinetype(Impl& impl, QvDbHostAppServices* services, bool apply) {
  if (apply && impl.database() != nullptr) impl.storeLinetypeId(impl.database()->byLayerLinetypeId(), true);
  return qvAuditMessage(services, eQvSetToDefaultLinetypeText, QvString(u"ByLayer"));
}

QV_FIELD_ROWS_BEGIN(QvDbEntityImpl)
#define QV_FIELD QV_FIELD_ROW
#define QV_FIELD_HAND QV_FIELD_HAND_ROW
#include "kit/db/entities/entity_fields.def"
QV_FIELD_ROWS_END(kEntityFields)

}  // namespace

const QvFieldRows<QvDbEntityImpl>& qvEntityFields() { return kEntityFields; }
