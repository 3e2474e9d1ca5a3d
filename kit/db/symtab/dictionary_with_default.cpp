#include "kit/db/symtab/dictionary_with_default.h"

#include <algorithm>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbDictionaryWithDefault, "AcDbDictionaryWithDefault", QvDbDictionary,
                           QvDbDictionaryWithDefault::constructInstance, kQvDwgVersionCompact, 42, 0x8000,
                           u"ACDBDICTIONARYWDFLT", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbDictionaryWithDefault, QvDbDictionaryWithDefaultImpl)

QV_RX_DEFINE_MEMBERS_NAMED(QvDbPlaceHolder, "AcDbPlaceHolder", QvDbObject, QvDbPlaceHolder::constructInstance,
                           kQvDwgVersionCompact, 42, 0, u"ACDBPLACEHOLDER", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbPlaceHolder, QvDbObjectImpl)

namespace {

const char16_t kDefaultMarker[] = u"AcDbDictionaryWithDefault";
const char16_t kPlaceHolderMarker[] = u"AcDbPlaceHolder";

// The DXF group, filed by the hand code below: the default entry.
QV_FIELD_ROWS_BEGIN(QvDbDictionaryWithDefaultImpl)
    {.member = "defaultId", .dxf = 340},
QV_FIELD_ROWS_END(kDictionaryWithDefaultFields)

int groupOf(const char* member) { return qvRowGroupOf(kDictionaryWithDefaultFields, member); }

}  // namespace

void QvDbDictionaryWithDefaultImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  const int classVersion = object->runtimeClass()->classVersion(nullptr);
  QvDbDictionaryImpl::prepareForSave(object, fileKind, std::max(version, classVersion));
}

QvResultCode QvDbDictionaryWithDefault::writeDwgFields(QvDbDwgFiler* filer) const {
  if (QvResultCode result = QvDbDictionary::writeDwgFields(filer)) return result;
  filer->writeHardPointer(defaultId());
  return eQvOk;
}

QvResultCode QvDbDictionaryWithDefault::readDwgFields(QvDbDwgFiler* filer) {
  if (QvResultCode result = QvDbDictionary::readDwgFields(filer)) return result;
  assignDefaultId(filer->readHardPointer());
  return eQvOk;
}

QvResultCode QvDbDictionaryWithDefault::writeDxfFields(QvDbDxfFiler* filer) const {
  if (QvResultCode result = QvDbDictionary::writeDxfFields(filer)) return result;
  filer->writeSubclassMarker(kDefaultMarker);
  filer->writeObjectId(groupOf("defaultId"), defaultId());
  return eQvOk;
}

QvResultCode QvDbDictionaryWithDefault::readDxfFields(QvDbDxfFiler* filer) {
  if (QvResultCode result = QvDbDictionary::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(kDefaultMarker)) return eQvOk;
  while (!filer->atSubclassDataEnd())
    if (filer->nextGroupCode() == groupOf("defaultId")) assignDefaultId(filer->readObjectId());
  return eQvOk;
}

QvResultCode QvDbPlaceHolder::writeDxfFields(QvDbDxfFiler* filer) const {
  if (QvResultCode result = QvDbObject::writeDxfFields(filer)) return result;
  if (saveVersionFor(filer, nullptr) <= kQvDwgVersionR14) filer->writeSubclassMarker(kPlaceHolderMarker);
  return eQvOk;
}

QvResultCode QvDbPlaceHolder::readDxfFields(QvDbDxfFiler* filer) {
  const QvResultCode result = QvDbObject::readDxfFields(filer);
  if (result == eQvOk && filer->atSubclassMarker(kPlaceHolderMarker))
    while (!filer->atSubclassDataEnd()) filer->nextGroupCode();
  return result;
}

QvDbObjectId qvPlotStyleDefaultId(QvDbObjectId dictionaryId) {
  QvDbObjectPtr opened;
  if (dictionaryId.isNull() || dictionaryId.openObjectWithResult(opened, kQvDbForRead) != eQvOk)
    return QvDbObjectId();
  const QvDbDictionaryWithDefaultPtr dictionary = QvDbDictionaryWithDefaultPtr::cast(opened.get());
  return dictionary ? dictionary->defaultId() : QvDbObjectId();
}
