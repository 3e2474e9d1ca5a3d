#include "kit/db/blocks/block_markers.h"

#include "kit/db/blocks/block_messages.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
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

QvDbBlockTableRecordPtr ownerRecord(const QvDbObject& entity, QvDbOpenMode mode) {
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

using Context = QvFieldContext<QvDbEntityImpl>;

// The block markers keep no rows of their own.
const QvFieldRows<QvDbEntityImpl> kNoMarkerFields;

// After the common part, file records carry the block's name.
QvResultCode writeDwgName(Context& context, QvDbDwgFiler* filer) {
  if (filer->filerKind() != kQvFileFiler) return eQvOk;
  QvDbBlockTableRecordPtr record = ownerRecord(*context.record, kQvDbForRead);
  filer->writeString(record ? record->recordName() : QvString());
  return eQvOk;
}

// An anonymous name read becomes the owner's full name (a record whose base name is not
// anonymous is renamed, with warning 103).
QvResultCode readDwgName(Context& context, QvDbDwgFiler* filer) {
  if (filer->filerKind() != kQvFileFiler) return eQvOk;
  const QvString name = filer->readString();
  if (name.isEmpty() || !name.startsWith(u"*")) return eQvOk;
  QvDbBlockTableRecordPtr record = ownerRecord(*context.record, kQvDbForWrite);
  if (!record) return eQvOk;
  QvDbBlockTableRecordImpl& impl = *record->blockImpl();
  if (impl.QvDbSymbolTableRecordImpl::name().startsWith(u"*")) {
    impl.indexName = name;
    return eQvOk;
  }
  if (QvDbDatabase* owner = context.record->database(); owner != nullptr && owner->appServices() != nullptr)
    owner->appServices()->warnCodeForObject(eQvInvalidBlockRecordName, context.record->objectId().handle(), QvString());
  impl.storeLoadedName(name, filer->dwgVersion());
  return eQvOk;
}

// The owner record's groups, in both DXF forms (a begin without an owner writes none).
QvResultCode writeBlockGroups(const Context& context, QvDbDxfFiler* filer) {
  QvDbBlockTableRecordPtr record = ownerRecord(*context.record, kQvDbForRead);
  if (!record) return eQvOk;
  kBlockGroups.writeDxf({*record->blockImpl(), record.get(), false}, filer);
  return eQvOk;
}
QvResultCode writeDxfBlockGroups(Context& context, QvDbDxfFiler* filer) { return writeBlockGroups(context, filer); }

// The block's own groups, in both DXF forms, go to the owner record, which the loader has set
// (a record that reads no owner keeps nothing).
QvResultCode readBlockGroups(Context& context, QvDbDxfFiler* filer) {
  QvDbBlockTableRecordPtr record = ownerRecord(*context.record, kQvDbForWrite);
  const bool r12 = context.r12;
  while (r12 ? !filer->atObjectEnd() && !filer->atExtendedData() : !filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (!record) continue;
    RecordContext recordContext{*record->blockImpl(), record.get(), false};
    kBlockGroups.readDxf(recordContext, filer, code);
  }
  return eQvOk;
}
QvResultCode readR12BlockGroups(const QvFieldRows<QvDbEntityImpl>&, Context& context, QvDbDxfFiler* filer) {
  return readBlockGroups(context, filer);
}

const QvRowFiling<QvDbEntityImpl> kBeginFiling{.rows = kNoMarkerFields,
                                               .marker = u"AcDbBlockBegin",
                                               .writeDwgItems = writeDwgName,
                                               .readDwgItems = readDwgName,
                                               .writeDxfGroups = writeDxfBlockGroups,
                                               .readDxfGroupsBy = readBlockGroups,
                                               .readDxfR12By = readR12BlockGroups,
                                               .writeDxfR12By = writeBlockGroups};

// The block end's marker holds no groups: nothing is read after it (a record without it is
// read all the same).
QvResultCode readNothing(Context&, QvDbDxfFiler*) { return eQvOk; }
const QvRowFiling<QvDbEntityImpl> kEndFiling{
    .rows = kNoMarkerFields, .marker = u"AcDbBlockEnd", .readDxfGroupsBy = readNothing};

}  // namespace

QV_ROW_FILING(QvDbBlockBegin, QvDbEntity, entityImpl, kBeginFiling)
QV_ROW_FILING_R12(QvDbBlockBegin, QvDbEntity, entityImpl, kBeginFiling)
QV_ROW_FILING_DXF(QvDbBlockEnd, QvDbEntity, entityImpl, kEndFiling)
