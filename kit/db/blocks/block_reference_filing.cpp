// The block reference's DWG, DXF and R12 DXF records, and the DXF sequence of its attributes.
#include <cmath>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/dxf_load_resolver.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/dxf_r12_record.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

const char16_t kReferenceMarker[] = u"AcDbBlockReference";
const char16_t kArrayMarker[] = u"AcDbMInsertBlock";

// The block record of the name in database; null when absent.
QvDbObjectId blockNamed(QvDbDatabase* database, const QvString& name) {
  if (database == nullptr) return QvDbObjectId();
  QvDbObjectPtr opened = database->blockTableId().openObject(kQvDbForRead);
  auto* table = dynamic_cast<QvDbBlockTable*>(opened.get());
  return table != nullptr ? table->lookupRecordId(name) : QvDbObjectId();
}

// A reference read from DXF ahead of the block it names (an R12 file lists no block records
// before its blocks, and a block may insert one defined after it): the loader looks the name
// up again once the whole file is in.
class BlockNameDxfLoadResolver : public QvDbDxfLoadResolver {
 public:
  BlockNameDxfLoadResolver(QvDbObjectId reference, const QvString& name) : reference_(reference), name_(name) {}
  void resolve() override {
    if (reference_.isNull() || reference_.isErased()) return;
    QvDbObjectPtr opened = reference_.safeOpenObject(kQvDbForWrite);
    auto* reference = dynamic_cast<QvDbBlockReference*>(opened.get());
    if (reference == nullptr) return;
    reference->referenceImpl()->setBlockRecordId(reference, blockNamed(reference_.database(), name_));
  }

 private:
  QvDbObjectId reference_;
  QvString name_;
};

// The name of the block record of id; empty when it opens to no block record (mostly a block
// table record).
QvString blockName(QvDbObjectId id) {
  QvDbObjectPtr opened;
  if (id.isNull() || id.openObjectWithResult(opened, kQvDbForRead, true) != 0) return QvString();
  auto* record =
      qvLikelyPairCast<QvDbBlockTableRecord, QvDbBlockTableRecordImpl, QvDbSymbolTableRecord>(opened.get());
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
      return hasId && filer->dwgVersion() >= kQvDwgVersionCompact;
    }
    case kQvCopyFiler:
    case kQvDeepCloneFiler: return false;
    case kQvIdFiler: return impl.listedInBlock;
    default: return hasId;
  }
}

using Impl = QvDbBlockReferenceImpl;
using Context = QvFieldContext<Impl>;

// The three scale factors are one DWG item (the scale form packs them together), its range
// checked as soon as it is read.
void writeDwgScale(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeScale3d(QvGeScale3d(impl.scale[0], impl.scale[1], impl.scale[2]));
}
void readDwgScale(Context& context, QvDbDwgFiler* filer) {
  const QvGeScale3d scale = filer->readScale3d();
  context.impl.scale = {scale.sx, scale.sy, scale.sz};
  context.impl.validateScaleFactors(context.record, filer->auditRecord());
}

// The position is filed in the plane of the normal (R12 flat up to its last flat version); a
// position read stays there until the record ends.
void writeDwgPosition(Impl& impl, QvDbDwgFiler* filer) { filer->writePoint3d(impl.planePosition()); }
void writeDxfPosition(const Context& context, QvDbDxfFiler* filer, int group) {
  qvWriteDxfPoint(filer, group, context.impl.planePosition(), context.r12);
}
void positionToWorld(Context& context, QvDbFiler*) { context.impl.storePlanePosition(context.impl.position); }

// The normal: left out of DXF near Z (and of a flat R12 record); a DWG normal is taken as
// stored.
void readDwgNormal(Context& context, QvDbDwgFiler* filer) { context.impl.normal = qvDwgReadNormal(filer); }

// The block record goes by handle in DWG and by name in DXF.
void writeDxfBlockName(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeName(group, blockName(context.impl.blockRecordId));
}
bool readDxfBlockName(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const QvString name = filer->readNameValue();
  QvDbDatabase* database = context.record->database() != nullptr ? context.record->database() : filer->database();
  const QvDbObjectId found = blockNamed(database, name);
  context.impl.setBlockRecordId(context.record, found);
  QvDbFilerController* controller = filer->controller();
  const QvDbObjectId self = context.record->objectId();
  if (found.isNull() && !name.isEmpty() && !self.isNull() && controller != nullptr && controller->isDxfLoader())
    controller->addResolver(QvRxObjectImpl<BlockNameDxfLoadResolver, QvDbDxfLoadResolver>::createObject(self, name).get());
  return true;
}

// DXF says whether attributes or a sequence end follow the record (the flag read says nothing
// the list does not); DWG whether attributes do, then the list and its sequence end.
QvFieldValue attributesFollow(Impl& impl) {
  return QvFieldValue::of(std::int32_t(impl.hasAttributes() || !impl.attributes.sequenceEndId.isNull()));
}
void ignoreRead(Context&, QvFieldValue, const QvDbFiler*) {}
void writeDwgAttributes(Impl& impl, QvDbDwgFiler* filer) {
  const bool attributes = impl.hasAttributes();
  filer->writeBoolean(attributes);
  if (attributes) impl.attributes.writeDwgTail(filer);
}
void readDwgAttributes(Context& context, QvDbDwgFiler* filer) {
  QvDbBlockReferenceImpl& impl = context.impl;
  if (filer->readBoolean()) {
    impl.attributes.readDwgTail(filer);
  } else if (filer->filerKind() != kQvUndoFiler) {
    impl.attributes.clear();
    impl.attributes.sequenceEndId.setNull();
  }
}

bool isArray(const Impl& impl) { return impl.isArray(); }

// DXF (and R12) order as listed; DWG: position, scale, rotation, normal, block, attributes,
// then the array. kitdump prints the block, position, scales, spacings, rotation, the
// attributes flag and the counts.
QV_FIELD_ROWS_BEGIN(QvDbBlockReferenceImpl)
    {.member = "attributes", .get = attributesFollow, .set = ignoreRead, .type = QvFieldType::kInt16, .dxf = 66,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 6, .dump = 9,
     .hand = {.writeDwg = writeDwgAttributes, .readDwg = readDwgAttributes}},
    {QV_MEMBER(blockRecordId), .type = QvFieldType::kId, .dxf = 2, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 5,
     .dump = 1, .hand = {.writeDxf = writeDxfBlockName, .readDxf = readDxfBlockName}},
    {QV_MEMBER(position), .type = QvFieldType::kPoint3d, .dxf = 10, .inR12 = true, .dwg = kQvDwgPlain,
     .dwgPlace = 1, .dump = 2, .hand = {.writeDwg = writeDwgPosition, .writeDxf = writeDxfPosition}},
    {QV_MEMBER(scale[0]), .type = QvFieldType::kReal, .dxf = 41, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .dump = 3, .byDefault = QvFieldValue::of(1.0)},
    {QV_MEMBER(scale[1]), .type = QvFieldType::kReal, .dxf = 42, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .dump = 4, .byDefault = QvFieldValue::of(1.0)},
    {QV_MEMBER(scale[2]), .type = QvFieldType::kReal, .dxf = 43, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .dump = 5, .byDefault = QvFieldValue::of(1.0)},
    {.member = "scale", .dwg = kQvDwgPlain, .dwgPlace = 2, .hand = {.writeDwg = writeDwgScale, .readDwg = readDwgScale}},
    {QV_MEMBER(rotation), .type = QvFieldType::kAngle, .dxf = 50, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 3, .dump = 8},
    {QV_MEMBER(columnCount), .present = isArray, .type = QvFieldType::kInt16, .dxf = 70, .inR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 7, .dump = 10},
    {QV_MEMBER(rowCount), .present = isArray, .type = QvFieldType::kInt16, .dxf = 71, .inR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 7, .dump = 11},
    {QV_MEMBER(columnSpacing), .present = isArray, .type = QvFieldType::kReal, .dxf = 44,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 7, .dump = 6},
    {QV_MEMBER(rowSpacing), .present = isArray, .type = QvFieldType::kReal, .dxf = 45,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 7, .dump = 7},
    {QV_MEMBER(normal), .type = QvFieldType::kNormal, .dxf = 210, .inR12 = true, .flatInR12 = true, .dwg = kQvDwgPlain,
     .dwgPlace = 4, .hand = {.readDwg = readDwgNormal, .writeDxf = qvWriteNormalRow<Impl>}},
QV_FIELD_ROWS_END_AFTER(kReferenceFields, positionToWorld)

// A file never holds a reference to no block: the audit erases such references first.
QvResultCode refuseNoBlock(const Context& context, QvDbDwgFiler* filer) {
  const QvDbObjectId block = context.impl.blockRecordId;
  if (filer->filerKind() == kQvFileFiler && blockName(block).isEmpty() &&
      dynamic_cast<QvDbBlockTableRecord*>(block.openObject(kQvDbForRead, true).get()) == nullptr)
    qvRaise(eQvNotThatKindOfClass);
  return eQvOk;
}
QvResultCode noteListedAfterDwgRead(Context& context, QvDbDwgFiler* filer) {
  context.impl.listedInBlock = listedAfterDwgRead(context.impl, *context.record, filer);
  return eQvOk;
}

// A DXF record is read into the plane of the normal, whichever normal it gives; a reference's
// scale factors are checked as soon as they are read (a multiple insert's by the audit).
void positionToPlane(Context& context) { context.impl.position = context.impl.planePosition(); }
QvResultCode checkScaleFactors(Context& context, QvDbDxfFiler* filer) {
  context.impl.validateScaleFactors(context.record, filer->auditRecord());
  return eQvOk;
}

// The R12 record: the coordinates one group at a time, the position's z the elevation when
// read without one.
void placeR12Position(Context& context, const QvDxfR12Coordinates& read, QvDbDxfFiler* filer) {
  Impl& impl = context.impl;
  impl.normal = read.normalOr(impl.normal, filer->auditRecord(), context.recordId());
  impl.position = read.point(0);
  if (read.hasElevation() && !read.zRead[0]) impl.position.z = read.elevation;
  kReferenceFields.finishRead(context, filer);
  checkScaleFactors(context, filer);
}

const QvRowFiling<Impl> kReferenceFiling{.rows = kReferenceFields,
                                         .marker = kReferenceMarker,
                                         .startDxf = positionToPlane,
                                         .finishDwg = noteListedAfterDwgRead,
                                         .finishDxf = checkScaleFactors,
                                         .others = qvReadEntityGroup<Impl>,
                                         .beforeWriteDwg = refuseNoBlock,
                                         .readDxfR12By = qvReadDxfR12Rows<Impl, placeR12Position>};
const QvRowFiling<Impl> kArrayFiling{.rows = kReferenceFields,
                                     .marker = kArrayMarker,
                                     .startDxf = positionToPlane,
                                     .others = qvReadEntityGroup<Impl>};

}  // namespace

const QvFieldRows<QvDbBlockReferenceImpl>& qvBlockReferenceFields() { return kReferenceFields; }

QV_ROW_FILING(QvDbBlockReference, QvDbEntity, referenceImpl, kReferenceFiling)
QV_ROW_FILING_R12(QvDbBlockReference, QvDbEntity, referenceImpl, kReferenceFiling)

const QvRowFiling<QvDbBlockReferenceImpl>& qvMInsertBlockFiling() { return kArrayFiling; }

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
  if (!filer->atObjectEnd()) qvRaise(eQvBadDxfSequence);
  filer->nextGroupCode();
  QvString name;
  filer->readString(name);
  filer->pushBackItem();
  if (!qvSameIgnoringCase(name, u"ATTRIB") && !qvSameIgnoringCase(name, u"SEQEND")) return eQvOk;
  return referenceImpl()->attributes.readDxfSequence(*this, filer);
}
