// The linetype record's DWG, DXF and R12 DXF forms: the record base's part, then the linetype's
// rows (linetype_fields.def).
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/symtab/linetype_fields.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

namespace {

constexpr std::size_t kMaxDwgDashes = 255;  // the DWG count is one byte

using Context = QvFieldContext<QvDbLinetypeTableRecordImpl>;

}  // namespace

QvResultCode QvDbLinetypeTableRecord::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  QvDbLinetypeTableRecordImpl* linetype = linetypeImpl();
  // The count is one byte: a longer pattern (possible from DXF) cannot go to DWG unchanged.
  if (linetype->dashes.size() > kMaxDwgDashes) qvRaise(eQvInvalidInput);
  if (QvResultCode result = QvDbSymbolTableRecord::writeDwgFields(filer)) return result;
  qvLinetypeFields().writeDwg(*linetype, filer);
  return eQvOk;
}

QvResultCode QvDbLinetypeTableRecord::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::readDwgFields(filer)) return result;
  Context context{*linetypeImpl(), this, false};
  qvLinetypeFields().readDwg(context, filer);
  return eQvOk;
}

QvResultCode QvDbLinetypeTableRecord::writeDxfFields(QvDbDxfFiler* filer) const {
  if (QvResultCode result = QvDbSymbolTableRecord::writeDxfFields(filer)) return result;
  const Context context{*linetypeImpl(), const_cast<QvDbLinetypeTableRecord*>(this), false};
  qvLinetypeFields().writeDxf(context, filer);
  return eQvOk;
}

QvResultCode QvDbLinetypeTableRecord::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (QvResultCode result = QvDbSymbolTableRecord::writeDxfR12Fields(filer)) return result;
  const Context context{*linetypeImpl(), const_cast<QvDbLinetypeTableRecord*>(this), true};
  qvLinetypeFields().writeDxf(context, filer);
  return eQvOk;
}

QvResultCode QvDbLinetypeTableRecord::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::readDxfFields(filer)) return result;
  // The marker the writer puts: the class's registered name ("AcDbLinetypeTableRecord").
  if (!filer->atSubclassMarker(runtimeClass()->className())) return eQvOk;
  Context context{*linetypeImpl(), this, false};
  QvLinetypeDxfDashReader dashes(*linetypeImpl(), false);
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (!qvLinetypeFields().readDxf(context, filer, code)) dashes.read(filer, code);
  }
  if (filer->filerKind() == kQvFileFiler) linetypeImpl()->dropDependenceWithoutBar();
  dashes.finish();
  return eQvOk;
}

QvResultCode QvDbLinetypeTableRecord::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  Context context{*linetypeImpl(), this, true};
  QvLinetypeDxfDashReader dashes(*linetypeImpl(), true);
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (!qvLinetypeFields().readDxf(context, filer, code)) dashes.read(filer, code);
  }
  if (filer->filerKind() == kQvFileFiler) linetypeImpl()->dropDependenceWithoutBar();
  return eQvOk;
}
