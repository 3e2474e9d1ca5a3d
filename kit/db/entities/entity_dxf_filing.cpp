// The common part of every entity's DXF record: the "AcDbEntity" subclass through the rows of
// entity_fields.def, and the R12 form (its handle and space are rows too).
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer_controller.h"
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

QvResultCode QvDbEntity::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (const QvResultCode code = QvDbObject::writeDxfFields(filer); code != eQvOk) return code;
  filer->writeSubclassMarker(kEntityMarker);
  const QvFieldContext<QvDbEntityImpl> context{*entityImpl(), const_cast<QvDbEntity*>(this), false};
  qvEntityFields().writeDxf(context, filer);
  return eQvOk;
}

QvResultCode QvDbEntity::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbObject::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kEntityMarker)) return eQvOk;
  QvDbEntityImpl& impl = *entityImpl();
  impl.expectedGraphicsSize = 0;
  impl.graphics.resize(0);
  QvFieldContext<QvDbEntityImpl> context{impl, this, false};
  while (!filer->atSubclassDataEnd()) {
    if (!qvEntityFields().readDxf(context, filer, filer->nextGroupCode())) qvSkipDxfGroup(filer);
  }
  return eQvOk;
}

QvResultCode QvDbEntity::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvFieldContext<QvDbEntityImpl> context{*entityImpl(), this, true};
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    if (!qvEntityFields().readDxf(context, filer, filer->nextGroupCode())) qvSkipDxfGroup(filer);
  }
  entityImpl()->graphics.resize(0);
  return eQvOk;
}

QvResultCode QvDbEntity::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  const QvFieldContext<QvDbEntityImpl> context{*entityImpl(), const_cast<QvDbEntity*>(this), true};
  qvEntityFields().writeDxf(context, filer);
  return eQvOk;
}
