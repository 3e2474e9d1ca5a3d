/*
 * Registers three kinds of symbol table record and lists, as field rows, what two of them file
 * beyond the record base; the font record has no rows here. The application rows serve DWG, DXF
 * and the R12 read, the viewport-entity rows serve DWG alone. A viewport-entity record read from a
 * file ends by passing its on flag to the viewport it names, so the flag and the viewport id must
 * both be read by then.
 */
#include "kit/db/symtab/plain_table_records.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/record_rows.h"
#include "kit/db/symtab/viewport_switch.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbRegAppTableRecord, QvDbSymbolTableRecord,
                     QvDbRegAppTableRecord::constructInstance)
QV_RX_DEFINE_MEMBERS(QvDbFontTableRecord, QvDbSymbolTableRecord,
                     QvDbFontTableRecord::constructInstance)
QV_RX_DEFINE_MEMBERS(QvDbVXTableRecord, QvDbSymbolTableRecord, QvDbVXTableRecord::constructInstance)

QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRegAppTableRecord, QvDbRegAppTableRecordImpl)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbFontTableRecord, QvDbFontTableRecordImpl)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbVXTableRecord, QvDbVXTableRecordImpl)

namespace {

// Shares the flags byte with the record base's own bits, so a change must leave the other seven as
// they are.
constexpr std::uint8_t kVXOnFlag = 0x01;

}  // namespace

bool QvDbVXTableRecord::isOn() const {
  requireReadAccess();
  return (recordImpl()->flags() & kVXOnFlag) != 0;
}

void QvDbVXTableRecord::setIsOn(bool on) {
  requireWriteAccess();
  const std::uint8_t flags = recordImpl()->flags();
  // The whole byte is stored back: flags 0x41 become 0x40 when switched off and 0x41 again when
  // switched on.
  recordImpl()->setFlags(on ? flags | kVXOnFlag : flags & ~kVXOnFlag);
}

void QvDbVXTableRecord::setRecordName(const QvString& name) {
  requireWriteAccess();
  recordImpl()->storeName(name);
}

void QvDbVXTableRecord::switchViewport() const {
  QvDbObjectPtr viewport;
  // The null test comes first, so an open is tried only for a viewport that is named.
  if (vxImpl()->viewportId.isNull() || vxImpl()->viewportId.openObjectWithResult(viewport, kQvDbForWrite) != eQvOk)
    return;
  qvSwitchViewport(viewport.get(), isOn());
}

namespace {

// The application record: the DWG byte after the record base's part; in DXF its name and flags
// read back inside its own subclass (the record base writes them).
namespace regapp_rows {
QV_FIELD_ROWS_BEGIN(QvDbRegAppTableRecordImpl)
    QV_RECORD_NAME_ROW,
    QV_RECORD_FLAGS_ROW(0),
    {QV_MEMBER(dwgByte), .type = QvFieldType::kUInt8, .dwg = kQvDwgPlain},
QV_FIELD_ROWS_END(kRegAppFields)
}  // namespace regapp_rows

// A record without its marker reads no more (0).
const QvRowFiling<QvDbRegAppTableRecordImpl> kRegAppFiling{
    .rows = regapp_rows::kRegAppFields, .writesMarker = false, .markerOf = qvRecordClassMarker};

using VXImpl = QvDbVXTableRecordImpl;
using VXContext = QvFieldContext<VXImpl>;

// The on flag, set through the record.
QvFieldValue vxOn(VXImpl& impl) { return QvFieldValue::of(std::int32_t((impl.flags() & kVXOnFlag) != 0)); }
// Going through setIsOn keeps the write check and the other flag bits. The cast holds because
// these rows are used for viewport-entity records alone.
void setVXOn(VXContext& context, QvFieldValue value, const QvDbFiler*) {
  static_cast<QvDbVXTableRecord*>(context.record)->setIsOn(value.integer != 0);
}

// A file's record switches its viewport on or off once read.
QvResultCode switchReadViewport(VXContext& context, QvDbDwgFiler* filer) {
  // Filers of other kinds read the same rows without touching the viewport.
  if (filer->filerKind() == kQvFileFiler) static_cast<QvDbVXTableRecord*>(context.record)->switchViewport();
  return eQvOk;
}

namespace vx_rows {
// The row order is the order in the DWG data, so moving a row changes the format.
QV_FIELD_ROWS_BEGIN(VXImpl)
    {.member = "isOn", .get = vxOn, .set = setVXOn, .type = QvFieldType::kBool, .dwg = kQvDwgPlain},
    {QV_MEMBER(viewportId), .type = QvFieldType::kId, .reference = kQvSoftPointerRef, .dwg = kQvDwgPlain},
    {QV_MEMBER(nextRecordId), .type = QvFieldType::kId, .dwg = kQvDwgPlain},
QV_FIELD_ROWS_END(kVXFields)
}  // namespace vx_rows

const QvRowFiling<VXImpl> kVXFiling{.rows = vx_rows::kVXFields, .finishDwg = switchReadViewport};

}  // namespace

QV_ROW_FILING(QvDbRegAppTableRecord, QvDbSymbolTableRecord, regAppImpl, kRegAppFiling)
QV_ROW_FILING_R12_READ(QvDbRegAppTableRecord, regAppImpl, kRegAppFiling)
QV_ROW_FILING_DWG(QvDbVXTableRecord, QvDbSymbolTableRecord, vxImpl, kVXFiling)
