// The block reference's DWG, DXF and R12 DXF records, and the DXF sequence of its attributes.
#include <cmath>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

namespace {

const char16_t kReferenceMarker[] = u"AcDbBlockReference";
// Files from this version on list a block's references in the block record.
constexpr int kListedReferencesVersion = 22;

enum Group : int {
  kRecordStartGroup = 0,
  kNameGroup = 2,
  kPositionGroup = 10,
  kPositionZGroup = 30,
  kElevationGroup = 38,
  kXScaleGroup = 41,
  kYScaleGroup = 42,
  kZScaleGroup = 43,
  kColumnSpacingGroup = 44,
  kRowSpacingGroup = 45,
  kRotationGroup = 50,
  kAttributesFollowGroup = 66,
  kColumnCountGroup = 70,
  kRowCountGroup = 71,
  kNormalGroup = 210,
};

// The block record named in the database of the reference (or of the filer); null when absent.
QvDbObjectId blockNamed(const QvDbObject& reference, QvDbDxfFiler* filer, const QvString& name) {
  QvDbDatabase* database = reference.database() != nullptr ? reference.database() : filer->database();
  if (database == nullptr) return QvDbObjectId();
  QvDbObjectPtr opened = database->blockTableId().openObject(kQvDbForRead);
  auto* table = dynamic_cast<QvDbBlockTable*>(opened.get());
  return table != nullptr ? table->lookupRecordId(name) : QvDbObjectId();
}

// The name of the block record of id; empty when it opens to no block record.
QvString blockName(QvDbObjectId id) {
  QvDbObjectPtr opened;
  if (id.isNull() || id.openObjectWithResult(opened, kQvDbForRead, true) != 0) return QvString();
  auto* record = dynamic_cast<QvDbSymbolTableRecord*>(opened.get());
  return record != nullptr ? record->recordName() : QvString();
}

// After a DWG read: whether the reference counts as listed in its block's references.
bool listedAfterDwgRead(QvDbBlockReferenceImpl& impl, const QvDbObject& reference, QvDbDwgFiler* filer) {
  const bool hasId = !reference.objectId().isNull();
  switch (filer->filerKind()) {
    case kQvFileFiler: {
      QvDbStub* stub = impl.blockRecordId.stub();
      if (stub != nullptr && stub->hasFlags(kQvStubLoadPending)) {
        QvDbObjectPtr loaded;
        impl.blockRecordId.openObjectWithResult(loaded, kQvDbForRead, true);
      }
      return hasId && filer->dwgVersion() >= kListedReferencesVersion;
    }
    case kQvCopyFiler:
    case kQvDeepCloneFiler: return false;
    case kQvIdFiler: return impl.listedInBlock;
    default: return hasId;
  }
}

bool isRecordNamed(const QvString& name, const char16_t* expected) {
  const std::u16string wanted(expected);
  return qvCompareIgnoringCase(name.c_str(), name.length(), wanted.c_str(), int(wanted.size())) == 0;
}

}  // namespace

// ---- DWG

QvResultCode QvDbBlockReference::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  QvDbBlockReferenceImpl& impl = *referenceImpl();
  // A file never holds a reference to no block: the audit erases such references first.
  if (filer->filerKind() == kQvFileFiler && blockName(impl.blockRecordId).isEmpty() &&
      dynamic_cast<QvDbBlockTableRecord*>(impl.blockRecordId.openObject(kQvDbForRead, true).get()) == nullptr)
    qvRaise(eQvNotThatKindOfClass);
  filer->writePoint3d(impl.planePosition());
  filer->writeScale3d(QvGeScale3d(impl.scale[0], impl.scale[1], impl.scale[2]));
  filer->writeDouble(impl.rotation);
  qvDwgWriteNormal(filer, impl.normal);
  filer->writeHardPointer(impl.blockRecordId);
  const bool attributes = impl.hasAttributes();
  filer->writeBoolean(attributes);
  if (attributes) impl.attributes.writeDwgTail(filer);
  return eQvOk;
}

QvResultCode QvDbBlockReference::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  QvDbBlockReferenceImpl& impl = *referenceImpl();
  const QvGePoint3d planePoint = filer->readPoint3d();
  const QvGeScale3d scale = filer->readScale3d();
  impl.scale = {scale.sx, scale.sy, scale.sz};
  impl.validateScaleFactors(this, filer->auditRecord());
  impl.rotation = filer->readDouble();
  impl.normal = qvDwgReadNormal(filer);
  impl.blockRecordId = filer->readHardPointer();
  if (filer->readBoolean()) {
    impl.attributes.readDwgTail(filer);
  } else if (filer->filerKind() != kQvUndoFiler) {
    impl.attributes.clear();
    impl.attributes.sequenceEndId.setNull();
  }
  impl.storePlanePosition(planePoint);
  impl.listedInBlock = listedAfterDwgRead(impl, *this, filer);
  return eQvOk;
}

// ---- DXF

void QvDbBlockReference::writeDxfPlacement(QvDbDxfFiler* filer, bool listsAttributes) const {
  QvDbBlockReferenceImpl& impl = *referenceImpl();
  filer->writeInt16Opt(kAttributesFollowGroup, listsAttributes ? 1 : 0, 0);
  filer->writeName(kNameGroup, blockName(impl.blockRecordId));
  filer->writePoint3d(kPositionGroup, impl.planePosition());
  filer->writeDoubleOpt(kXScaleGroup, impl.scale[0], 1.0);
  filer->writeDoubleOpt(kYScaleGroup, impl.scale[1], 1.0);
}

QvResultCode QvDbBlockReference::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  QvDbBlockReferenceImpl& impl = *referenceImpl();
  filer->writeSubclassMarker(kReferenceMarker);
  writeDxfPlacement(filer, impl.hasAttributes() || !impl.attributes.sequenceEndId.isNull());
  filer->writeDoubleOpt(kZScaleGroup, impl.scale[2], 1.0);
  filer->writeAngleOpt(kRotationGroup, impl.rotation, 0.0);
  qvDxfWriteNormal(filer, kNormalGroup, impl.normal);
  return eQvOk;
}

bool QvDbBlockReference::readDxfPlacementGroup(QvDbDxfFiler* filer, int code, QvGePoint3d& planePoint) {
  QvDbBlockReferenceImpl& impl = *referenceImpl();
  switch (code) {
    case kNameGroup: setBlockTableRecord(blockNamed(*this, filer, filer->readStringValue())); return true;
    case kPositionGroup: planePoint = filer->readPoint3d(); return true;
    case kXScaleGroup: impl.scale[0] = filer->readDouble(); return true;
    case kYScaleGroup: impl.scale[1] = filer->readDouble(); return true;
    case kZScaleGroup: impl.scale[2] = filer->readDouble(); return true;
    case kRotationGroup: impl.rotation = filer->readAngle(); return true;
    case kNormalGroup: impl.normal = qvAuditNormalVector(filer->readVector3d(), filer->auditRecord(), objectId()); return true;
    case kColumnSpacingGroup: impl.setColumnSpacing(filer->readDouble()); return true;
    case kRowSpacingGroup: impl.setRowSpacing(filer->readDouble()); return true;
    case kColumnCountGroup: impl.setColumnCount(filer->readInt16()); return true;
    case kRowCountGroup: impl.setRowCount(filer->readInt16()); return true;
    default: return false;
  }
}

void QvDbBlockReference::finishDxfRead(QvDbDxfFiler* filer, const QvGePoint3d& planePoint, bool checkScale) {
  QvDbBlockReferenceImpl& impl = *referenceImpl();
  if (checkScale) impl.validateScaleFactors(this, filer->auditRecord());
  impl.storePlanePosition(planePoint);
}

QvResultCode QvDbBlockReference::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kReferenceMarker)) return eQvOk;
  QvDbBlockReferenceImpl& impl = *referenceImpl();
  QvGePoint3d planePoint = impl.planePosition();
  QvFieldContext<QvDbEntityImpl> common{impl, this, false};
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == kAttributesFollowGroup || code == kColumnSpacingGroup || code == kRowSpacingGroup ||
        code == kColumnCountGroup || code == kRowCountGroup) {
      qvSkipDxfGroup(filer);
    } else if (!readDxfPlacementGroup(filer, code, planePoint) && !qvEntityFields().readDxf(common, filer, code)) {
      qvSkipDxfGroup(filer);
    }
  }
  finishDxfRead(filer, planePoint, true);
  return eQvOk;
}

QvResultCode QvDbBlockReference::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  QvDbBlockReferenceImpl& impl = *referenceImpl();
  filer->writeInt16Opt(kAttributesFollowGroup, impl.hasAttributes() || !impl.attributes.sequenceEndId.isNull() ? 1 : 0, 0);
  filer->writeName(kNameGroup, blockName(impl.blockRecordId));
  qvDxfR12WritePoint(filer, kPositionGroup, impl.planePosition());
  filer->writeDoubleOpt(kXScaleGroup, impl.scale[0], 1.0);
  filer->writeDoubleOpt(kYScaleGroup, impl.scale[1], 1.0);
  filer->writeDoubleOpt(kZScaleGroup, impl.scale[2], 1.0);
  filer->writeAngleOpt(kRotationGroup, impl.rotation, 0.0);
  writeDxfR12ArrayGroups(filer);
  if (!qvDxfR12WritesFlatPoints(filer)) qvDxfWriteNormal(filer, kNormalGroup, impl.normal);
  return eQvOk;
}

QvResultCode QvDbBlockReference::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvDbBlockReferenceImpl& impl = *referenceImpl();
  QvDxfR12Coordinates coordinates;
  QvFieldContext<QvDbEntityImpl> common{impl, this, true};
  QvGePoint3d unused;
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (coordinates.take(filer, code)) continue;
    if (!readDxfPlacementGroup(filer, code, unused) && !qvEntityFields().readDxf(common, filer, code))
      qvSkipDxfGroup(filer);
  }
  impl.normal = coordinates.normalOr(impl.normal, filer->auditRecord(), objectId());
  QvGePoint3d planePoint = coordinates.point(0);
  if (coordinates.hasElevation() && !coordinates.zRead[0]) planePoint.z = coordinates.elevation;
  finishDxfRead(filer, planePoint, true);
  return eQvOk;
}

// ---- the whole DXF record with its attributes

QvResultCode QvDbBlockReference::writeDxf(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxf(filer); code != eQvOk) return code;
  referenceImpl()->attributes.writeDxfSequence(filer);
  return eQvOk;
}

QvResultCode QvDbBlockReference::readDxf(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxf(filer); code != eQvOk) return code;
  // Only attributes and the sequence end belong to the reference: any other record is left to
  // the reader of the owner's list.
  if (filer->nextGroupCode() != kRecordStartGroup) qvRaise(eQvBadDxfSequence);
  QvString name;
  filer->readString(name);
  filer->pushBackItem();
  if (!isRecordNamed(name, u"ATTRIB") && !isRecordNamed(name, u"SEQEND")) return eQvOk;
  return referenceImpl()->attributes.readDxfSequence(*this, filer);
}
