// The DWG, DXF and R12 DXF forms of a layer record: the record base's part, then the layer's
// rows (layer_fields.def).
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/symtab/layer_fields.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_class.h"

QvResultCode QvDbLayerTableRecord::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbSymbolTableRecord::readDwgFields(filer); code != eQvOk) return code;
  QvFieldContext<QvDbLayerTableRecordImpl> context{*layerImpl(), this, false};
  qvLayerFields().readDwg(context, filer);
  return eQvOk;
}

QvResultCode QvDbLayerTableRecord::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (const QvResultCode code = QvDbSymbolTableRecord::writeDwgFields(filer); code != eQvOk) return code;
  qvLayerFields().writeDwg(*layerImpl(), filer);
  return eQvOk;
}

QvResultCode QvDbLayerTableRecord::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbSymbolTableRecord::readDxfFields(filer); code != eQvOk) return code;
  // "AcDbLayerTableRecord" once the module has named the class.
  if (!filer->atSubclassMarker(runtimeClass()->className())) return eQvOk;
  QvFieldContext<QvDbLayerTableRecordImpl> context{*layerImpl(), this, false};
  while (!filer->atSubclassDataEnd()) {
    if (!qvLayerFields().readDxf(context, filer, filer->nextGroupCode())) filer->readResBuf();
  }
  return eQvOk;
}

QvResultCode QvDbLayerTableRecord::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbSymbolTableRecord::writeDxfFields(filer); code != eQvOk) return code;
  const QvFieldContext<QvDbLayerTableRecordImpl> context{*layerImpl(), const_cast<QvDbLayerTableRecord*>(this), false};
  qvLayerFields().writeDxf(context, filer);
  return eQvOk;
}

QvResultCode QvDbLayerTableRecord::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvFieldContext<QvDbLayerTableRecordImpl> context{*layerImpl(), this, true};
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    if (!qvLayerFields().readDxf(context, filer, filer->nextGroupCode())) filer->readResBuf();
  }
  return eQvOk;
}

QvResultCode QvDbLayerTableRecord::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbSymbolTableRecord::writeDxfR12Fields(filer); code != eQvOk) return code;
  const QvFieldContext<QvDbLayerTableRecordImpl> context{*layerImpl(), const_cast<QvDbLayerTableRecord*>(this), true};
  qvLayerFields().writeDxf(context, filer);
  return eQvOk;
}
