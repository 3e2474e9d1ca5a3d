// The linetype record's DWG, DXF and R12 DXF forms: the record base's part, then the linetype's
// rows (linetype_fields.def) under the class's registered name, the elements read as they come.
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/linetype_fields.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/record_rows.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr std::size_t kMaxDwgDashes = 255;  // the DWG count is one byte

using Context = QvFieldContext<QvDbLinetypeTableRecordImpl>;

// The count is one byte: a longer pattern (possible from DXF) cannot go to DWG unchanged.
void checkDashCount(const Context& context) {
  if (context.impl.dashes.size() > kMaxDwgDashes) qvRaise(eQvInvalidInput);
}

// The groups up to the subclass's end (R12: the object's end or its extended data), each to
// its row or else to the elements; a file's record then drops a dependence its name does not
// bear out. The R12 form stores its last element as it reads it.
QvResultCode readGroups(Context& context, QvDbDxfFiler* filer) {
  const bool r12 = context.r12;
  QvLinetypeDxfDashReader dashes(context.impl, r12);
  while (r12 ? !filer->atObjectEnd() && !filer->atExtendedData() : !filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (!qvLinetypeFields().readDxf(context, filer, code)) dashes.read(filer, code);
  }
  if (filer->filerKind() == kQvFileFiler) context.impl.dropDependenceWithoutBar();
  if (!r12) dashes.finish();
  return eQvOk;
}
QvResultCode readR12Groups(const QvFieldRows<QvDbLinetypeTableRecordImpl>&, Context& context, QvDbDxfFiler* filer) {
  return readGroups(context, filer);
}

// The record base writes the marker; a record without it reads no more (0).
const QvRowFiling<QvDbLinetypeTableRecordImpl> kLinetypeFiling{.rows = qvLinetypeFields(),
                                                               .writesMarker = false,
                                                               .markerOf = qvRecordClassMarker,
                                                               .checksAccess = true,
                                                               .checkDwgWrite = checkDashCount,
                                                               .readDxfGroupsBy = readGroups,
                                                               .readDxfR12By = readR12Groups};

}  // namespace

QV_ROW_FILING(QvDbLinetypeTableRecord, QvDbSymbolTableRecord, linetypeImpl, kLinetypeFiling)
QV_ROW_FILING_R12(QvDbLinetypeTableRecord, QvDbSymbolTableRecord, linetypeImpl, kLinetypeFiling)
