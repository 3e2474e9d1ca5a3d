#include "kit/db/blocks/block_markers.h"

#include "kit/db/blocks/block_messages.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"

QV_RX_DEFINE_MEMBERS(QvDbBlockBegin, QvDbEntity, QvDbBlockBegin::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbBlockBegin, QvDbBlockBeginImpl)
QV_RX_DEFINE_MEMBERS(QvDbBlockEnd, QvDbEntity, QvDbBlockEnd::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbBlockEnd, QvDbBlockEndImpl)

namespace {

constexpr std::int16_t kDxfFlagBits = 0x02 | 0x04 | 0x10;
constexpr std::int16_t kXrefDxfBits = 0x08 | 0x20 | 0x40;

// Whether the record's name is one of an anonymous block ("*U", "*D"; not a space's).
bool mayBeAnonymous(const QvDbBlockTableRecordImpl& impl) {
  const QvString& name = impl.QvDbSymbolTableRecordImpl::name();
  return name.startsWith(u"*") && !qvIsSpaceBlockName(name);
}

QvDbBlockTableRecordPtr ownerRecord(const QvDbEntity& entity, QvDbOpenMode mode) {
  QvDbObjectPtr owner;
  if (entity.ownerId().openObjectWithResult(owner, mode, true) != 0) return nullptr;
  return QvDbBlockTableRecordPtr::cast(owner.get());
}

using RecordImpl = QvDbBlockTableRecordImpl;
using RecordContext = QvFieldContext<RecordImpl>;

void writeDxfName(const RecordContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeName(group, context.impl.indexName);
}

// The flags the file keeps: the anonymous mark is taken for a name that can bear it and never
// taken away (an R12 read marks a block by its name alone).
void writeDxfFlags(const RecordContext& context, QvDbDxfFiler* filer, int group) {
  const std::int16_t stored = context.impl.flags();
  std::int16_t flags = std::int16_t(stored & (kDxfFlagBits | RecordImpl::kAnonymous));
  if (stored & RecordImpl::kXref) flags = std::int16_t(flags | (stored & kXrefDxfBits));
  filer->writeInt16(group, flags);
}
bool readDxfFlags(RecordContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  RecordImpl& impl = context.impl;
  constexpr std::int16_t kFileBits = kDxfFlagBits | kXrefDxfBits;
  const auto read = filer->readInt16();
  auto flags = std::int16_t(read & kFileBits);
  if ((read & RecordImpl::kAnonymous) != 0 && mayBeAnonymous(impl)) flags = std::int16_t(flags | RecordImpl::kAnonymous);
  impl.setFlags(std::uint8_t((impl.flags() & ~kFileBits) | flags));
  return true;
}

void writeDxfUnloaded(const RecordContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16Opt(group, (context.impl.blockFlags & RecordImpl::kUnloaded) != 0 ? 1 : 0, 0);
}

// The block record's groups of the block begin's record, in both DXF forms: its name twice,
// the flags kept by the file, the unloaded mark, the origin, the external file and the
// description (the names and the mark are not read back).
QV_FIELD_ROWS_BEGIN(RecordImpl)
    {.member = "indexName", .dxf = 2, .inR12 = true, .hand = {.writeDxf = writeDxfName}},
    {.member = "flags", .dxf = 70, .inR12 = true, .hand = {.writeDxf = writeDxfFlags, .readDxf = readDxfFlags}},
    {.member = "unloaded", .dxf = 71, .inR12 = true, .hand = {.writeDxf = writeDxfUnloaded}},
    {QV_MEMBER(origin), .type = QvFieldType::kPoint3d, .dxf = 10, .inR12 = true},
    {.member = "indexName", .dxf = 3, .inR12 = true, .hand = {.writeDxf = writeDxfName}},
    {QV_MEMBER(xrefPath), .type = QvFieldType::kText, .dxf = 1, .inR12 = true},
    {QV_MEMBER(description), .type = QvFieldType::kText, .dxf = 4, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true},
QV_FIELD_ROWS_END(kBlockGroups)

}  // namespace

QvResultCode QvDbBlockBegin::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  if (filer->filerKind() != kQvFileFiler) return eQvOk;
  QvDbBlockTableRecordPtr record = ownerRecord(*this, kQvDbForRead);
  filer->writeString(record ? record->recordName() : QvString());
  return eQvOk;
}

QvResultCode QvDbBlockBegin::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  if (filer->filerKind() != kQvFileFiler) return eQvOk;
  const QvString name = filer->readString();
  if (name.isEmpty() || !name.startsWith(u"*")) return eQvOk;
  QvDbBlockTableRecordPtr record = ownerRecord(*this, kQvDbForWrite);
  if (!record) return eQvOk;
  QvDbBlockTableRecordImpl& impl = *record->blockImpl();
  if (impl.QvDbSymbolTableRecordImpl::name().startsWith(u"*")) {
    impl.indexName = name;
    return eQvOk;
  }
  if (QvDbDatabase* owner = database(); owner != nullptr && owner->appServices() != nullptr)
    owner->appServices()->warnCodeForObject(eQvInvalidBlockRecordName, objectId().handle(), QvString());
  impl.storeLoadedName(name, filer->dwgVersion());
  return eQvOk;
}

QvResultCode QvDbBlockBegin::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  filer->writeSubclassMarker(u"AcDbBlockBegin");
  return writeBlockGroups(filer);
}

QvResultCode QvDbBlockBegin::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  return writeBlockGroups(filer);
}

QvResultCode QvDbBlockBegin::writeBlockGroups(QvDbDxfFiler* filer) const {
  QvDbBlockTableRecordPtr record = ownerRecord(*this, kQvDbForRead);
  if (!record) return eQvOk;
  kBlockGroups.writeDxf({*record->blockImpl(), record.get(), false}, filer);
  return eQvOk;
}

// The block's own groups, in both DXF forms, go to the owner record, which the loader has set
// (a record that reads no owner keeps nothing).
QvResultCode QvDbBlockBegin::readBlockGroups(QvDbDxfFiler* filer, bool r12) {
  QvDbBlockTableRecordPtr record = ownerRecord(*this, kQvDbForWrite);
  while (r12 ? !filer->atObjectEnd() && !filer->atExtendedData() : !filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (!record) continue;
    RecordContext context{*record->blockImpl(), record.get(), false};
    kBlockGroups.readDxf(context, filer, code);
  }
  return eQvOk;
}

QvResultCode QvDbBlockBegin::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(u"AcDbBlockBegin")) return eQvOk;
  return readBlockGroups(filer, false);
}

QvResultCode QvDbBlockBegin::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  return readBlockGroups(filer, true);
}

QvResultCode QvDbBlockEnd::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  filer->atSubclassMarker(u"AcDbBlockEnd");
  return eQvOk;
}

QvResultCode QvDbBlockEnd::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  filer->writeSubclassMarker(u"AcDbBlockEnd");
  return eQvOk;
}
