// The common part of every entity's DWG record, for every version and filer kind.
//
// Two-flag fields (two booleans) by version: the entity mode (owner reference follows, paper
// space, model space), the linetype (by layer, by block, "Continuous", a pointer follows), the
// material (by layer, by block, global, a pointer follows) and the plot style kind (0, 2, 1,
// 3 with a pointer).
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/header/lineweight_index.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/rx/raise.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_container.h"
#include "kit/db/symtab/shared_services.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/color_word.h"
#include "kit/rx/result_codes.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {

constexpr int kAboveR2004 = 25;  // material and shadow from 2007 on
constexpr int kAboveR2007 = 27;  // visual styles from 2010 on
constexpr std::uint16_t kColorIndexMask = 0x1FF;
constexpr std::uint16_t kColorTransparency = 0x2000;
constexpr std::uint16_t kColorObject = 0x4000;
constexpr std::uint16_t kColorWordFollows = 0x8000;
constexpr std::uint8_t kShadowBits = 0x03;
constexpr std::uint8_t kPlotStyleKinds[4] = {0, 2, 1, 3};  // by the two flags

struct TwoFlags {
  bool first;
  bool second;
  int value() const { return (first ? 2 : 0) | (second ? 1 : 0); }
};

TwoFlags readFlags(QvDbDwgFiler* filer) {
  const bool first = filer->readBoolean();
  return {first, filer->readBoolean()};
}

void writeFlags(QvDbDwgFiler* filer, int value) {
  filer->writeBoolean((value & 2) != 0);
  filer->writeBoolean((value & 1) != 0);
}

// ---- the linetype and material flags

int linetypeFlags(QvDbEntityImpl& impl, QvDbDatabase& database) {
  const QvDbObjectId id = impl.storedLinetypeId;
  if (id.isNull() || id == database.byLayerLinetypeId()) return 0;
  if (id == database.byBlockLinetypeId()) return 1;
  if (id == database.continuousLinetypeId()) return 2;
  return 3;
}

QvDbObjectId linetypeOfFlags(int flags, QvDbDatabase& database) {
  switch (flags) {
    case 1: return database.byBlockLinetypeId();
    case 2: return database.continuousLinetypeId();
    default: return QvDbObjectId();
  }
}

// ---- repairs of what the record names

// Reports a dangling reference of entity through the filer's audit record, or warns.
void reportDangling(QvDbDwgFiler* filer, const QvDbEntity& entity, QvResultCode valueText, QvDbObjectId id,
                    QvResultCode fixText, const char16_t* fix, QvResultCode warning) {
  QvDbHostAppServices* services = qvFilerServices(filer);
  if (QvAuditInfo* audit = filer->auditRecord()) {
    audit->printObjectError(&entity, qvAuditMessage(services, valueText, qvAuditIdText(id)),
                            qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, fixText, QvString(fix)));
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  } else if (services != nullptr) {
    services->warnCodeForObject(warning, entity.objectId().handle(), qvAuditObjectText(&entity));
  }
}

bool leadsNowhere(QvDbObjectId id) { return id.isNull() || !id.hasObject(); }

void storeReadLayer(QvDbDwgFiler* filer, QvDbEntity& entity, QvDbObjectId layer) {
  QvDbEntityImpl& impl = *entity.entityImpl();
  if (!leadsNowhere(layer)) {
    impl.storeLayerId(layer, false);
    return;
  }
  reportDangling(filer, entity, eQvLayerIdText, layer, eQvSetToDefaultLayerText, u"0", eQvInvalidLayer);
  impl.storeLayerId(QvDbObjectId(), false);  // null reads as layer "0"
}

void storeReadLinetype(QvDbDwgFiler* filer, QvDbEntity& entity, QvDbObjectId linetype) {
  QvDbEntityImpl& impl = *entity.entityImpl();
  if (!leadsNowhere(linetype)) {
    impl.storeLinetypeId(linetype, false);
    return;
  }
  reportDangling(filer, entity, eQvLinetypeIdText, linetype, eQvSetToDefaultLinetypeText, u"ByLayer",
                 eQvUndefinedLinetype);
  impl.storeLinetypeId(QvDbObjectId(), false);  // null reads as ByLayer
}

// ---- colour

void writeColor(QvDbDwgFiler* filer, const QvDbEntityImpl& impl) {
  const int index = QvCmColorWord::colorIndexOf(impl.colorWord);
  if (filer->dwgVersion() <= kQvDwgVersionR2000) {
    filer->writeInt16(std::int16_t(index));
    return;
  }
  const std::uint8_t method = QvCmColorWord::methodOf(impl.colorWord);
  std::uint16_t flags = std::uint16_t(index & kColorIndexMask);
  if (!impl.colorObjectId.isNull()) {
    flags |= kColorObject | kColorWordFollows;
  } else if (method == kQvColorByColor || method == kQvColorByPen) {
    flags |= kColorWordFollows;
  }
  if ((impl.transparency >> 24) != 0) flags |= kColorTransparency;
  filer->writeInt16(std::int16_t(flags));
  if (flags & kColorObject) {
    filer->writeHardPointer(impl.colorObjectId);
  } else if (flags & kColorWordFollows) {
    filer->writeInt32(std::int32_t(impl.colorWord));
  }
  if (flags & kColorTransparency) filer->writeInt32(std::int32_t(impl.transparency));
}

void readColor(QvDbDwgFiler* filer, QvDbEntity& entity) {
  QvDbEntityImpl& impl = *entity.entityImpl();
  const bool wide = filer->dwgVersion() > kQvDwgVersionR2000;
  const std::uint16_t flags = std::uint16_t(filer->readInt16());
  std::int16_t index = wide ? std::int16_t(flags & kColorIndexMask) : std::int16_t(flags);
  qvColorFromDxfIndexGroup(index, filer, &entity);
  QvCmColorWord::setColorIndexOf(impl.colorWord, index);
  if (!wide) return;
  if ((flags & (kColorObject | kColorWordFollows)) == (kColorObject | kColorWordFollows)) {
    // Colour objects are not built: the reference is kept, the index stays the colour.
    impl.colorObjectId = filer->readHardPointer();
  } else if (flags & kColorWordFollows) {
    impl.colorWord = std::uint32_t(filer->readInt32());
  }
  if (flags & kColorTransparency) impl.transparency = std::uint32_t(filer->readInt32());
}

// ---- neighbour links (file records up to R2000)

void writeLinks(QvDbDwgFiler* filer, const QvDbEntity& entity) {
  QvDbEntityImpl& impl = *entity.entityImpl();
  if (!entity.isResidentId()) {
    filer->writeInt32(0);
    filer->writeInt32(0);
    return;
  }
  QvDbObjectId previous, next;
  if (std::shared_ptr<QvDbNeighbourLinks> links = impl.takeNeighbourLinks()) {
    previous = links->previous;
    next = links->next;
  } else {
    QvDbObjectPtr owner = entity.ownerId().openObject(kQvDbForRead);
    if (QvEntityContainer* list = qvEntityContainerOf(owner.get())) list->neighboursOf(entity.objectId(), previous, next);
  }
  const QvDbHandle handle = entity.objectId().handle();
  const bool noLinks = previous.handle() == handle - 1 && next.handle() == handle + 1;
  filer->writeBoolean(noLinks);
  if (noLinks) return;
  filer->writeSoftPointer(previous);
  filer->writeSoftPointer(next);
}

void readLinks(QvDbDwgFiler* filer, QvDbEntity& entity) {
  QvDbHandle handle = 0;
  if (entity.isResidentId()) {
    handle = entity.objectId().handle();
  } else if (!entity.linkHandleOutsideDatabase(handle)) {
    filer->readInt32();
    filer->readInt32();
    return;
  }
  QvDbObjectId previous, next;
  if (filer->readBoolean()) {
    QvDbDatabase* database = entity.database();
    previous = database->idFromHandle(handle - 1);
    next = database->idFromHandle(handle + 1);
  } else {
    previous = filer->readSoftPointer();
    next = filer->readSoftPointer();
  }
  entity.entityImpl()->setNeighbourLinks(previous, next);
}

// ---- in-memory filers: one fixed layout

constexpr int kNeighbourCopyKind = 5;

bool copiesGraphics(int kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 6 || kind == 9; }

void writeGraphicsBytes(QvDbDwgFiler* filer, const QvArray<std::uint8_t>& graphics) {
  filer->writeInt32(std::int32_t(graphics.length()));
  if (graphics.length() != 0) filer->writeBytes(graphics.begin(), std::uint32_t(graphics.length()));
}

void readGraphicsBytes(QvDbDwgFiler* filer, QvArray<std::uint8_t>& graphics) {
  const std::uint32_t length = std::uint32_t(filer->readInt32());
  if (length > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  graphics.resize(length);
  if (length != 0) filer->readBytes(graphics.mutableData(), length);
}

}  // namespace

QvResultCode QvDbEntity::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  QvDbEntityImpl& impl = *entityImpl();
  const int kind = filer->filerKind();
  if (kind != kQvFileFiler) {
    QvDbObject::writeDwgFields(filer);
    filer->writeHardPointer(impl.colorObjectId);
    filer->writeInt32(std::int32_t(impl.colorWord));
    filer->writeInt32(std::int32_t(impl.transparency));
    filer->writeDouble(impl.linetypeScale);
    filer->writeHardPointer(impl.layerId());
    filer->writeHardPointer(impl.linetypeId());
    filer->writeHardPointer(impl.plotStyleId);
    filer->writeUInt8(impl.plotStyleKind);
    for (QvDbObjectId style : impl.visualStyleIds) filer->writeHardPointer(style);
    filer->writeHardPointer(impl.storedMaterialId);
    filer->writeUInt8(std::uint8_t(impl.propertyFlags & ~QvDbEntityImpl::kMapperCached));
    filer->writeInt16(impl.lineWeight);
    if (kind == kNeighbourCopyKind) {
      filer->writeSoftPointer(previousEntityId());
      filer->writeSoftPointer(nextEntityId());
    }
    if (kind == kNeighbourCopyKind || copiesGraphics(kind)) writeGraphicsBytes(filer, impl.graphics);
    filer->writeBoolean(false);  // no annotation context data
    return eQvOk;
  }
  const int version = filer->dwgVersion();
  QvDbDatabase* database = this->database();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  if (isOwnedByModelSpace()) {
    writeFlags(filer, 2);
  } else if (isOwnedByPaperSpace()) {
    writeFlags(filer, 1);
  } else {
    writeFlags(filer, 0);
  }
  // The spaces' entities carry only the reactors and the extension dictionary: the owner is
  // left out of the object part.
  writeDwgObjectPart(filer, !isOwnedByModelSpace() && !isOwnedByPaperSpace());
  const int linetype = linetypeFlags(impl, *database);
  if (version <= kQvDwgVersionR14) {
    filer->writeHardPointer(impl.layerId());
    filer->writeBoolean(linetype == 0);
    if (linetype != 0) filer->writeHardPointer(impl.linetypeId());
  }
  if (version <= kQvDwgVersionR2000) writeLinks(filer, *this);
  writeColor(filer, impl);
  filer->writeDouble(impl.linetypeScale);
  if (version <= kQvDwgVersionR14) {
    filer->writeInt16(visibility() != 0 ? 1 : 0);
    return eQvOk;
  }
  filer->writeHardPointer(impl.layerId());
  writeFlags(filer, linetype);
  if (linetype == 3) filer->writeHardPointer(impl.storedLinetypeId);
  if (version > kAboveR2004) {
    const int material = (impl.propertyFlags & QvDbEntityImpl::kMaterialKindMask) >> 3;
    writeFlags(filer, material);
    if (material == 3) filer->writeHardPointer(impl.storedMaterialId);
    filer->writeUInt8(impl.propertyFlags & kShadowBits);
  }
  const std::uint8_t kind3 = impl.plotStyleKind;
  writeFlags(filer, kind3 == 3 ? 3 : kind3 == 1 ? 2 : kind3 == 2 ? 1 : 0);
  if (kind3 == 3) filer->writeHardPointer(impl.plotStyleNameId());
  if (version > kAboveR2007) {
    for (QvDbObjectId style : impl.visualStyleIds) {
      filer->writeBoolean(!style.isNull());
      if (!style.isNull()) filer->writeHardPointer(style);
    }
  }
  filer->writeInt16(visibility() != 0 ? 1 : 0);
  filer->writeUInt8(std::uint8_t(qvLineWeightToIndexTable(impl.lineWeight)));
  return eQvOk;
}

QvResultCode QvDbEntity::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  QvDbEntityImpl& impl = *entityImpl();
  const int kind = filer->filerKind();
  if (kind != kQvFileFiler) {
    QvDbObject::readDwgFields(filer);
    impl.colorObjectId = filer->readHardPointer();
    impl.colorWord = std::uint32_t(filer->readInt32());
    impl.transparency = std::uint32_t(filer->readInt32());
    impl.linetypeScale = filer->readDouble();
    impl.storedLayerId = filer->readHardPointer();
    impl.storedLinetypeId = filer->readHardPointer();
    impl.plotStyleId = filer->readHardPointer();
    impl.plotStyleKind = filer->readUInt8();
    for (QvDbObjectId& style : impl.visualStyleIds) style = filer->readHardPointer();
    impl.storedMaterialId = filer->readHardPointer();
    impl.propertyFlags = std::uint8_t(filer->readUInt8() & ~QvDbEntityImpl::kMapperCached);
    impl.lineWeight = filer->readInt16();
    if (kind == kNeighbourCopyKind) {
      const QvDbObjectId previous = filer->readSoftPointer();
      const QvDbObjectId next = filer->readSoftPointer();
      if (!previous.isNull() || !next.isNull()) impl.setNeighbourLinks(previous, next);
    }
    if (kind == kNeighbourCopyKind || copiesGraphics(kind)) readGraphicsBytes(filer, impl.graphics);
    filer->readBoolean();  // annotation context data: none kept
    return eQvOk;
  }
  const int version = filer->dwgVersion();
  QvDbDatabase* database = this->database();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  const TwoFlags mode = readFlags(filer);
  readDwgObjectPart(filer, mode.value() == 0);
  if (mode.value() != 0 && impl.stub() != nullptr)
    impl.setOwnerIdOfStub(mode.value() == 2 ? database->modelSpaceId() : database->paperSpaceId());
  QvDbObjectId layer, linetype;
  bool linetypeRead = false;
  if (version <= kQvDwgVersionR14) {
    layer = filer->readHardPointer();
    if (!filer->readBoolean()) {
      linetype = filer->readHardPointer();
      linetypeRead = true;
    }
  }
  if (version <= kQvDwgVersionR2000) readLinks(filer, *this);
  readColor(filer, *this);
  impl.linetypeScale = filer->readDouble();
  if (version <= kQvDwgVersionR14) {
    impl.storeVisibility(filer->readInt16() & 1, false);
  } else {
    layer = filer->readHardPointer();
    const TwoFlags linetypeFlagsRead = readFlags(filer);
    if (linetypeFlagsRead.value() == 3) {
      linetype = filer->readHardPointer();
      linetypeRead = true;
    } else {
      linetype = linetypeOfFlags(linetypeFlagsRead.value(), *database);
    }
    if (version > kAboveR2004) {
      const TwoFlags material = readFlags(filer);
      impl.propertyFlags = std::uint8_t((impl.propertyFlags & ~QvDbEntityImpl::kMaterialKindMask) | (material.value() << 3));
      impl.storedMaterialId = material.value() == 3 ? filer->readHardPointer() : QvDbObjectId();
      impl.propertyFlags = std::uint8_t((impl.propertyFlags & ~kShadowBits) | (filer->readUInt8() & kShadowBits));
    }
    const std::uint8_t plotKind = kPlotStyleKinds[readFlags(filer).value()];
    impl.plotStyleKind = plotKind;
    impl.plotStyleId = plotKind == 3 ? filer->readHardPointer() : QvDbObjectId();
    if (version > kAboveR2007) {
      for (QvDbObjectId& style : impl.visualStyleIds) style = filer->readBoolean() ? filer->readHardPointer() : QvDbObjectId();
    }
    impl.storeVisibility(filer->readInt16() & 1, false);
    impl.lineWeight = qvLineWeightFromIndexTable(filer->readUInt8());
  }
  storeReadLayer(filer, *this, layer);
  if (linetypeRead) {
    storeReadLinetype(filer, *this, linetype);
  } else {
    impl.storeLinetypeId(linetype, false);
  }
  return eQvOk;
}
