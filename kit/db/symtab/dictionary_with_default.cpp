/*
 * Defines two classes and how they are filed: a dictionary that also names a default entry, and a
 * place holder object with no fields of its own. The default id is a single field row filed under
 * the class's own marker, on top of what the base dictionary files. Saving goes through the base
 * dictionary's preparation with a version raised to at least that of the class. A free function
 * reads the default id from a dictionary given only by its id.
 */
#include "kit/db/symtab/dictionary_with_default.h"

#include <algorithm>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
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

using PlaceHolderContext = QvFieldContext<QvDbObjectImpl>;

// The default entry, a hard pointer in DWG.
QV_FIELD_ROWS_BEGIN(QvDbDictionaryWithDefaultImpl)
    {QV_MEMBER(defaultId), .type = QvFieldType::kId, .dxf = 340, .dwg = kQvDwgPlain},
QV_FIELD_ROWS_END(kDictionaryWithDefaultFields)

const QvRowFiling<QvDbDictionaryWithDefaultImpl> kDefaultFiling{.rows = kDictionaryWithDefaultFields,
                                                                .marker = u"AcDbDictionaryWithDefault"};

// A place holder files no fields; the versions up to R14 write its marker (later ones leave it
// out), and a reading passes over whatever its marker holds.
const QvFieldRows<QvDbObjectImpl> kPlaceHolderFields;

// Runs ahead of the DXF fields and succeeds whether or not it writes, so a save to a later version
// simply goes on without the marker.
QvResultCode writePlaceHolderMarker(const PlaceHolderContext& context, QvDbDxfFiler* filer) {
  if (context.record->saveVersionFor(filer, nullptr) <= kQvDwgVersionR14)
    filer->writeSubclassMarker(u"AcDbPlaceHolder");
  return eQvOk;
}

// writesMarker is off because the hook above decides by version whether the marker appears.
const QvRowFiling<QvDbObjectImpl> kPlaceHolderFiling{.rows = kPlaceHolderFields,
                                                     .marker = u"AcDbPlaceHolder",
                                                     .writesMarker = false,
                                                     .beforeWriteDxf = writePlaceHolderMarker};

}  // namespace

void QvDbDictionaryWithDefaultImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  const int classVersion = object->runtimeClass()->classVersion(nullptr);
  // The base compares this version with its limits for shortening names and for storing the
  // hard-ownership flag. If the class version is above R14, a save as R13 thus does neither here.
  // The base also hands the raised version on to the entries it prepares.
  QvDbDictionaryImpl::prepareForSave(object, fileKind, std::max(version, classVersion));
}

QV_ROW_FILING(QvDbDictionaryWithDefault, QvDbDictionary, defaultImpl, kDefaultFiling)
QV_ROW_FILING(QvDbPlaceHolder, QvDbObject, impl, kPlaceHolderFiling)

QvDbObjectId qvPlotStyleDefaultId(QvDbObjectId dictionaryId) {
  // A null id, an id that cannot be opened and an object of another class all end in a null id,
  // the same answer as a dictionary whose default is unset. Callers cannot tell these cases apart.
  QvDbObjectPtr opened;
  if (dictionaryId.isNull() || dictionaryId.openObjectWithResult(opened, kQvDbForRead) != eQvOk)
    return QvDbObjectId();
  // The cast gives null for a plain dictionary, hence the test before defaultId() is read.
  const QvDbDictionaryWithDefaultPtr dictionary = QvDbDictionaryWithDefaultPtr::cast(opened.get());
  return dictionary ? dictionary->defaultId() : QvDbObjectId();
}
