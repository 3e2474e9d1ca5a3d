#include "kit/db/objects/raster_image_def_reactor.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/rx/common_messages.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbRasterImageDefReactor, "AcDbRasterImageDefReactor", QvDbObject,
                           QvDbRasterImageDefReactor::constructInstance, kQvDwgVersionR14, 0, 0x8001, u"IMAGEDEF_REACTOR", u"ISM")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRasterImageDefReactor, QvDbRasterImageDefReactorImpl)

namespace {

const char16_t kReactorMarker[] = u"AcDbRasterImageDefReactor";

// The DXF groups, filed by the hand code below: the class version, then the owner.
QV_FIELD_ROWS_BEGIN(QvDbRasterImageDefReactorImpl)
    {.member = "classVersion", .dxf = 90},
    {.member = "owner", .dxf = 330},
QV_FIELD_ROWS_END(kReactorFields)

int groupOf(const char* member) { return qvRowGroupOf(kReactorFields, member); }

}  // namespace

std::int32_t QvDbRasterImageDefReactor::classVersion() const {
  requireReadAccess();
  return reactorImpl()->classVersion;
}

QvResultCode QvDbRasterImageDefReactor::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDwgFields(filer)) return result;
  filer->writeInt32(reactorImpl()->classVersion);
  return eQvOk;
}

QvResultCode QvDbRasterImageDefReactor::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDwgFields(filer)) return result;
  reactorImpl()->classVersion = filer->readInt32();
  return eQvOk;
}

QvResultCode QvDbRasterImageDefReactor::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDxfFields(filer)) return result;
  filer->writeSubclassMarker(kReactorMarker);
  filer->writeInt32(groupOf("classVersion"), reactorImpl()->classVersion);
  filer->writeObjectId(groupOf("owner"), impl()->ownerIdOfStub());
  return eQvOk;
}

QvResultCode QvDbRasterImageDefReactor::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(kReactorMarker)) return eQvOk;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (code == groupOf("classVersion")) {
      reactorImpl()->classVersion = filer->readInt32();
    } else if (code == groupOf("owner")) {
      if (const QvDbObjectId owner = filer->readObjectId(); impl()->ownerIdOfStub().isNull())
        impl()->setOwnerIdOfStub(owner);
    }
  }
  return eQvOk;
}
