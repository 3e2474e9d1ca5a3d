#include "kit/db/dims/arc_dimension.h"

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/rx/result_codes.h"

// A class of the classes section: registered under its drawing name with its file facts.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbArcDimension, "AcDbArcDimension", QvDbDimension, QvDbArcDimension::constructInstance,
                           25, 0, 1025, u"ARC_DIMENSION", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbArcDimension, QvDbArcDimensionImpl)

namespace {

const char16_t kMarker[] = u"AcDbArcDimension";

enum Group : int {
  kFirstExtension = 13,
  kSecondExtension = 14,
  kCenter = 15,
  kFirstLeader = 16,
  kSecondLeader = 17,
  kStart = 40,
  kEnd = 41,
  kPartial = 70,
  kLeader = 71,
};

}  // namespace

#define QV_ARC_ACCESSORS(TYPE, ARG, GET, ASSIGN, FIELD) \
  TYPE QvDbArcDimension::GET() const {              \
    requireReadAccess();                            \
    return arcImpl()->FIELD;                        \
  }                                                 \
  void QvDbArcDimension::ASSIGN(ARG value) {        \
    requireWriteAccess();                           \
    arcImpl()->FIELD = value;                       \
  }
QV_ARC_ACCESSORS(QvGePoint3d, const QvGePoint3d&, arcPointLocation, assignArcPointLocation, arcPoint)
QV_ARC_ACCESSORS(QvGePoint3d, const QvGePoint3d&, firstExtensionPoint, assignFirstExtensionPoint, firstExtensionPoint)
QV_ARC_ACCESSORS(QvGePoint3d, const QvGePoint3d&, secondExtensionPoint, assignSecondExtensionPoint, secondExtensionPoint)
QV_ARC_ACCESSORS(QvGePoint3d, const QvGePoint3d&, centerPoint, assignCenterPoint, center)
QV_ARC_ACCESSORS(bool, bool, partialFlag, assignPartialFlag, partial)
QV_ARC_ACCESSORS(double, double, startParameter, assignStartParameter, startParameter)
QV_ARC_ACCESSORS(double, double, endParameter, assignEndParameter, endParameter)
QV_ARC_ACCESSORS(bool, bool, leaderFlag, assignLeaderFlag, hasLeader)
QV_ARC_ACCESSORS(QvGePoint3d, const QvGePoint3d&, firstLeaderPoint, assignFirstLeaderPoint, firstLeaderPoint)
QV_ARC_ACCESSORS(QvGePoint3d, const QvGePoint3d&, secondLeaderPoint, assignSecondLeaderPoint, secondLeaderPoint)
#undef QV_ARC_ACCESSORS

QvResultCode QvDbArcDimension::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbDimension::writeDwgFields(filer); code != eQvOk) return code;
  const QvDbArcDimensionImpl& impl = *arcImpl();
  filer->writePoint3d(impl.arcPoint);
  filer->writePoint3d(impl.firstExtensionPoint);
  filer->writePoint3d(impl.secondExtensionPoint);
  filer->writePoint3d(impl.center);
  filer->writeBoolean(impl.partial);
  filer->writeDouble(impl.startParameter);
  filer->writeDouble(impl.endParameter);
  filer->writeBoolean(impl.hasLeader);
  filer->writePoint3d(impl.firstLeaderPoint);
  filer->writePoint3d(impl.secondLeaderPoint);
  return eQvOk;
}

QvResultCode QvDbArcDimension::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbDimension::readDwgFields(filer); code != eQvOk) return code;
  QvDbArcDimensionImpl& impl = *arcImpl();
  impl.arcPoint = filer->readPoint3d();
  impl.definitionPoint = impl.arcPoint;
  impl.firstExtensionPoint = filer->readPoint3d();
  impl.secondExtensionPoint = filer->readPoint3d();
  impl.center = filer->readPoint3d();
  impl.partial = filer->readBoolean();
  impl.startParameter = filer->readDouble();
  impl.endParameter = filer->readDouble();
  impl.hasLeader = filer->readBoolean();
  impl.firstLeaderPoint = filer->readPoint3d();
  impl.secondLeaderPoint = filer->readPoint3d();
  return eQvOk;
}

QvResultCode QvDbArcDimension::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbDimension::writeDxfFields(filer); code != eQvOk) return code;
  const QvDbArcDimensionImpl& impl = *arcImpl();
  filer->writeSubclassMarker(kMarker);
  filer->writePoint3d(kFirstExtension, impl.firstExtensionPoint);
  filer->writePoint3d(kSecondExtension, impl.secondExtensionPoint);
  filer->writePoint3d(kCenter, impl.center);
  filer->writeInt16(kPartial, impl.partial ? 1 : 0);
  filer->writeDouble(kStart, impl.startParameter);
  filer->writeDouble(kEnd, impl.endParameter);
  filer->writeInt16(kLeader, impl.hasLeader ? 1 : 0);
  filer->writePoint3d(kFirstLeader, impl.firstLeaderPoint);
  filer->writePoint3d(kSecondLeader, impl.secondLeaderPoint);
  return eQvOk;
}

QvResultCode QvDbArcDimension::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbDimension::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kMarker)) return eQvOk;
  QvDbArcDimensionImpl& impl = *arcImpl();
  while (!filer->atSubclassDataEnd()) {
    switch (filer->nextGroupCode()) {
      case kFirstExtension: impl.firstExtensionPoint = filer->readPoint3d(); break;
      case kSecondExtension: impl.secondExtensionPoint = filer->readPoint3d(); break;
      case kCenter: impl.center = filer->readPoint3d(); break;
      case kFirstLeader: impl.firstLeaderPoint = filer->readPoint3d(); break;
      case kSecondLeader: impl.secondLeaderPoint = filer->readPoint3d(); break;
      case kStart: impl.startParameter = filer->readDouble(); break;
      case kEnd: impl.endParameter = filer->readDouble(); break;
      case kPartial: impl.partial = filer->readInt16() != 0; break;
      case kLeader: impl.hasLeader = filer->readInt16() != 0; break;
      default: qvSkipDxfGroup(filer);
    }
  }
  impl.arcPoint = impl.definitionPoint;
  return eQvOk;
}
