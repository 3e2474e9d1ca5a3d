// The common part of every entity's DXF record: the "AcDbEntity" subclass through the rows of
// entity_fields.def, and the R12 form (its handle and space are rows too).
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/version_explode.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_class.h"

namespace {

const char16_t kEntityMarker[] = u"AcDbEntity";
// The record names of the entity kinds R12 files hold.
constexpr const char16_t* kR12RecordNames[] = {
    u"TEXT",  u"ATTRIB",    u"ATTDEF", u"BLOCK", u"ENDBLK", u"SEQEND",   u"INSERT",  u"VERTEX",
    u"POLYLINE", u"ARC",    u"CIRCLE", u"LINE",  u"DIMENSION", u"POINT", u"3DFACE",  u"SOLID",
    u"TRACE", u"SHAPE",     u"VIEWPORT"};

bool r12HasClass(const QvRxClass* cls) {
  if (cls == nullptr) return false;
  const QvString name = cls->dxfRecordName();
  for (const char16_t* known : kR12RecordNames)
    if (name == QvString(known)) return true;
  return false;
}

using Context = QvFieldContext<QvDbEntityImpl>;

// The R12 record's groups up to its end, the ones no row takes passed over; the graphics kept
// are dropped (R12 has none).
QvResultCode readDxfR12Groups(const QvFieldRows<QvDbEntityImpl>& rows, Context& context, QvDbDxfFiler* filer) {
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    if (!rows.readDxf(context, filer, filer->nextGroupCode())) qvSkipDxfGroup(filer);
  }
  context.impl.graphics.resize(0);
  return eQvOk;
}

// A DXF reading drops the graphics kept: the record gives its own again.
void startDxf(Context& context) {
  context.impl.expectedGraphicsSize = 0;
  context.impl.graphics.resize(0);
}

// The common part under its marker. The entity's DWG part is filed by hand
// (entity_dwg_filing.cpp): its mode flags come before the object's part, which it files itself.
const QvRowFiling<QvDbEntityImpl> kEntityFiling{.rows = qvEntityFields(),
                                                .marker = kEntityMarker,
                                                .startDxf = startDxf,
                                                .checksAccess = true,
                                                .readDxfR12By = readDxfR12Groups};

}  // namespace

// An entity read from a file whose record names no owner belongs to model space; an owner the
// loader gave it before (an R12 block's begin marker, owned by the record of its name) stays.
QvResultCode QvDbEntity::readDxf(QvDbDxfFiler* filer) {
  QvDbEntityImpl& impl = *entityImpl();
  if (filer->filerKind() == kQvFileFiler && database() != nullptr && impl.stub() != nullptr && impl.ownerIdOfStub().isNull())
    impl.setOwnerIdOfStub(database()->modelSpaceId());
  return QvDbObject::readDxf(filer);
}

// An R12 file holds only the kinds R12 has: the save's preparation turns what it can into them;
// an entity left of another kind is left out, told to the host with its class and handle.
QvResultCode QvDbEntity::writeDxf(QvDbDxfFiler* filer) const {
  if (filer->dwgVersion() <= kQvDwgVersionR12 && !r12HasClass(classToSaveAs(runtimeClass()))) {
    if (filer->controller() != nullptr) qvTellLeftOutOfR12(*this);
    return eQvOk;
  }
  return QvDbObject::writeDxf(filer);
}

QV_ROW_FILING_DXF(QvDbEntity, QvDbObject, entityImpl, kEntityFiling)
QV_ROW_FILING_R12(QvDbEntity, QvDbObject, entityImpl, kEntityFiling)
