#include "kit/db/objects/raster_image_def_reactor.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/rx/common_messages.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbRasterImageDefReactor, "AcDbRasterImageDefReactor", QvDbObject,
                           QvDbRasterImageDefReactor::constructInstance, 21, 0, 0x8001, u"IMAGEDEF_REACTOR", u"ISM")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRasterImageDefReactor, QvDbRasterImageDefReactorImpl)

namespace {

const char16_t kReactorMarker[] = u"AcDbRasterImageDefReactor";
constexpr int kClassVersionGroup = 90;
constexpr int kOwnerGroup = 330;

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
  filer->writeInt32(kClassVersionGroup, reactorImpl()->classVersion);
  filer->writeObjectId(kOwnerGroup, impl()->ownerIdOfStub());
  return eQvOk;
}

QvResultCode QvDbRasterImageDefReactor::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(kReactorMarker)) return eQvOk;
  while (!filer->atSubclassDataEnd()) {
    switch (filer->nextGroupCode()) {
      case kClassVersionGroup:
        reactorImpl()->classVersion = filer->readInt32();
        break;
      case kOwnerGroup:
        if (const QvDbObjectId owner = filer->readObjectId(); impl()->ownerIdOfStub().isNull())
          impl()->setOwnerIdOfStub(owner);
        break;
      default:
        break;
    }
  }
  return eQvOk;
}
