#include "kit/db/tables/linked_data.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbLinkedData, "AcDbLinkedData", QvDbObject, QvDbLinkedData::constructInstance, kQvDwgVersionR2007, 25,
                           0x480, u"", u"")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLinkedData, QvDbLinkedDataImpl)

namespace {

const char16_t kLinkedDataMarker[] = u"AcDbLinkedData";

QV_FIELD_ROWS_BEGIN(QvDbLinkedDataImpl)
    {QV_MEMBER(name), .type = QvFieldType::kText, .dxf = 1, .dwg = kQvDwgPlain, .dwgPlace = 1},
    {QV_MEMBER(description), .type = QvFieldType::kText, .dxf = 300, .dwg = kQvDwgPlain, .dwgPlace = 2},
QV_FIELD_ROWS_END(kLinkedDataRows)

}  // namespace

QV_ROW_GETTER(QvDbLinkedData, QvDbLinkedDataImpl, linkedImpl, name, name)
QV_ROW_SETTER(QvDbLinkedData, QvDbLinkedDataImpl, linkedImpl, kLinkedDataRows, name, setName)
QV_ROW_GETTER(QvDbLinkedData, QvDbLinkedDataImpl, linkedImpl, description, description)
QV_ROW_SETTER(QvDbLinkedData, QvDbLinkedDataImpl, linkedImpl, kLinkedDataRows, description, setDescription)

QvResultCode QvDbLinkedData::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDwgFields(filer)) return result;
  QvFieldContext<QvDbLinkedDataImpl> context{*linkedImpl(), this, false};
  kLinkedDataRows.readDwg(context, filer);
  return eQvOk;
}

QvResultCode QvDbLinkedData::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDwgFields(filer)) return result;
  kLinkedDataRows.writeDwg(*linkedImpl(), filer);
  return eQvOk;
}

QvResultCode QvDbLinkedData::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(QvString(kLinkedDataMarker))) return eQvOk;
  QvFieldContext<QvDbLinkedDataImpl> context{*linkedImpl(), this, false};
  kLinkedDataRows.readDxfSubclass(context, filer, [](int) { return false; });
  return eQvOk;
}

QvResultCode QvDbLinkedData::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDxfFields(filer)) return result;
  filer->writeSubclassMarker(QvString(kLinkedDataMarker));
  const QvFieldContext<QvDbLinkedDataImpl> context{*linkedImpl(), const_cast<QvDbLinkedData*>(this), false};
  kLinkedDataRows.writeDxf(context, filer);
  return eQvOk;
}
