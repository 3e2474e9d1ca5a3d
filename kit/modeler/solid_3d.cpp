#include "kit/modeler/solid_3d.h"

#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/modeler/body.h"
#include "kit/modeler/modeler_entity_filing.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"

QV_RX_DEFINE_MEMBERS(QvDb3dSolid, QvDbEntity, QvDb3dSolid::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDb3dSolid, QvDb3dSolidImpl)

namespace {

// The DXF group, filed by the hand code below: the history record.
QV_FIELD_ROWS_BEGIN(QvDb3dSolidImpl)
    {.member = "historyId", .dxf = 350},
QV_FIELD_ROWS_END(kSolidFields)

int groupOf(const char* member) { return qvRowGroupOf(kSolidFields, member); }

const char16_t kSolidMarker[] = u"AcDb3dSolid";

}  // namespace

void QvDb3dSolidImpl::dropCaches() {
  QvDbModelerGeometryImpl::dropCaches();
  historyId = QvDbObjectId();
}

QvModelerGeometry* QvDb3dSolid::body() const {
  requireReadAccess();
  return solidImpl()->peekBody();
}

QvResultCode QvDb3dSolid::setBody(QvModelerGeometry* body) {
  requireWriteAccess();
  solidImpl()->setBody(body);
  return eQvOk;
}

QvResultCode QvDb3dSolid::makePrimitive(const QvModelerPrimitive& primitive) {
  requireWriteAccess();
  return solidImpl()->makePrimitive(primitive);
}

QvResultCode QvDb3dSolid::makeBox(double x, double y, double z) {
  return makePrimitive({QvModelerPrimitive::kBox, {x, y, z, 0}});
}
QvResultCode QvDb3dSolid::makeFrustum(double height, double baseMajor, double baseMinor, double topMajor) {
  return makePrimitive({QvModelerPrimitive::kFrustum, {height, baseMajor, baseMinor, topMajor}});
}
QvResultCode QvDb3dSolid::makeSphere(double radius) { return makePrimitive({QvModelerPrimitive::kSphere, {radius, 0, 0, 0}}); }
QvResultCode QvDb3dSolid::makeTorus(double major, double minor) {
  return makePrimitive({QvModelerPrimitive::kTorus, {major, minor, 0, 0}});
}
QvResultCode QvDb3dSolid::makeWedge(double x, double y, double z) {
  return makePrimitive({QvModelerPrimitive::kWedge, {x, y, z, 0}});
}

QvResultCode QvDb3dSolid::extrudeProfile(const QvDbRegion* profile, double height, double taper) {
  requireWriteAccess();
  if (profile == nullptr || profile->isNull()) return eQvInvalidInput;
  return solidImpl()->extrudeProfile(profile->body(), height, taper);
}

QvResultCode QvDb3dSolid::revolveProfile(const QvDbRegion* profile, const QvGePoint3d& axisPoint,
                                         const QvGeVector3d& axisDirection, double angle) {
  requireWriteAccess();
  if (profile == nullptr || profile->isNull()) return eQvInvalidInput;
  return solidImpl()->revolveProfile(profile->body(), axisPoint, axisDirection, angle);
}

QvDbObjectId QvDb3dSolid::historyId() const {
  requireReadAccess();
  return solidImpl()->historyId;
}

void QvDb3dSolid::setHistoryId(QvDbObjectId id) {
  requireWriteAccess();
  solidImpl()->historyId = id;
}

std::int32_t QvDb3dSolid::modificationCount() const {
  requireReadAccess();
  return solidImpl()->modificationCount;
}

QvResultCode QvDb3dSolid::readDwgFields(QvDbDwgFiler* filer) {
  const QvResultCode code = qvModelerReadDwg(*this, *solidImpl(), filer);
  if (code == eQvOk && filer->dwgVersion() >= kQvDwgVersionR2007Early)
    solidImpl()->historyId = filer->readHardOwner();
  return code;
}

QvResultCode QvDb3dSolid::writeDwgFields(QvDbDwgFiler* filer) const {
  const QvResultCode code = qvModelerWriteDwg(*this, *solidImpl(), filer);
  if (code == eQvOk && filer->dwgVersion() >= kQvDwgVersionR2007Early)
    filer->writeHardOwner(solidImpl()->historyId);
  return code;
}

QvResultCode QvDb3dSolid::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = qvModelerReadDxf(*this, *solidImpl(), filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kSolidMarker)) return eQvOk;
  while (!filer->atSubclassDataEnd()) {
    if (filer->nextGroupCode() == groupOf("historyId"))
      solidImpl()->historyId = filer->readObjectId();
    else
      qvSkipDxfGroup(filer);
  }
  return eQvOk;
}

QvResultCode QvDb3dSolid::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = qvModelerWriteDxf(*this, *solidImpl(), filer); code != eQvOk) return code;
  if (filer->dwgVersion() < kQvDwgVersionR2007Early) return eQvOk;
  filer->writeSubclassMarker(kSolidMarker);
  filer->writeObjectId(groupOf("historyId"), solidImpl()->historyId);
  return eQvOk;
}

QvResultCode QvDb3dSolid::applyTransform(const QvGeTransform3d& m) {
  requireWriteAccess();
  solidImpl()->historyId = QvDbObjectId();
  const QvResultCode code = solidImpl()->transformBy(m);
  if (code == eQvOk) transformXData(m);
  return code;
}

// The body handed to the fallback is the one the explode tried: a real body, or a holder whose
// bytes make none (so it never replaces itself in the solid's member while shared).
QvResultCode QvDb3dSolid::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  const QvResultCode code = solidImpl()->explode(pieces);
  if (code != eQvCannotExplode || !qvModelerGeometryCreator()) return code;
  QvDbBodyPtr whole = QvDbBody::newInstance();
  whole->setBody(solidImpl()->acquireBody().get());
  whole->copyPropertiesFrom(this);
  pieces.append(QvRxObjectPtr(whole));
  return eQvOk;
}
