// The common part of every entity's DWG record, for every version and filer kind: a file record
// starts with the entity mode (two flags: owner reference follows, paper space, model space)
// and the object part, then holds the common rows (entity_fields.def) in their DWG order; the
// in-memory filers use one fixed layout.
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_dwg_fields.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

enum EntityMode : int { kOwnerFollows = 0, kPaperSpace = 1, kModelSpace = 2 };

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

// The fields after the object part.
void writeMemoryFields(const QvDbEntity& entity, QvDbDwgFiler* filer) {
  QvDbEntityImpl& impl = *entity.entityImpl();
  const int kind = filer->filerKind();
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
    filer->writeSoftPointer(entity.previousEntityId());
    filer->writeSoftPointer(entity.nextEntityId());
  }
  if (kind == kNeighbourCopyKind || copiesGraphics(kind)) writeGraphicsBytes(filer, impl.graphics);
  filer->writeBoolean(false);  // no annotation context data
}

void readMemoryFields(QvDbEntityImpl& impl, QvDbDwgFiler* filer) {
  const int kind = filer->filerKind();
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
}

// The paper space block of the entity's database (which it has), asked of the filer's
// controller when it serves that database (a writer looks the block up once).
QvDbObjectId paperSpaceOf(const QvDbEntity& entity, const QvDbDwgFiler& filer) {
  QvDbDatabase* database = entity.database();
  QvDbFilerController* controller = filer.controller();
  return controller != nullptr && controller->database() == database ? controller->paperSpaceId()
                                                                      : database->paperSpaceId();
}

}  // namespace

QvResultCode QvDbEntity::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (filer->filerKind() != kQvFileFiler) {
    QvDbObject::writeDwgFields(filer);
    writeMemoryFields(*this, filer);
    return eQvOk;
  }
  if (database() == nullptr) qvRaise(eQvNoDatabase);
  // The paper space is looked up only for an entity the model space does not own.
  const bool modelSpace = isOwnedByModelSpace();
  const bool paperSpace = !modelSpace && !ownerId().isNull() && ownerId() == paperSpaceOf(*this, *filer);
  qvDwgWriteTwoFlags(filer, modelSpace ? kModelSpace : paperSpace ? kPaperSpace : kOwnerFollows);
  // The spaces' entities carry only the reactors and the extension dictionary: the owner is
  // left out of the object part.
  writeDwgObjectPart(filer, !modelSpace && !paperSpace);
  qvWriteEntityDwgRows(*entityImpl(), filer);
  return eQvOk;
}

QvResultCode QvDbEntity::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (filer->filerKind() != kQvFileFiler) {
    QvDbObject::readDwgFields(filer);
    readMemoryFields(*entityImpl(), filer);
    return eQvOk;
  }
  QvDbDatabase* database = this->database();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  QvDbEntityImpl& impl = *entityImpl();
  const int mode = qvDwgReadTwoFlags(filer);
  readDwgObjectPart(filer, mode == kOwnerFollows);
  if (mode != kOwnerFollows && impl.stub() != nullptr)
    impl.setOwnerIdOfStub(mode == kModelSpace ? database->modelSpaceId() : database->paperSpaceId());
  QvFieldContext<QvDbEntityImpl> context{impl, this, false};
  qvReadEntityDwgRows(context, filer);
  return eQvOk;
}
