/*
 * Gives access-checked entry to a region's body: each operation asks for read or write access and
 * then passes the work to the implementation object or to the body it holds. Queries that only
 * look use peekBody, which may give null, while those that need an answer from a body go through
 * acquireBody.
 */
#include "kit/modeler/region.h"

#include "kit/db/core/object/object_with_impl.h"
#include "kit/modeler/modeler_entity_filing.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbRegion, QvDbEntity, QvDbRegion::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRegion, QvDbRegionImpl)

QvModelerGeometry* QvDbRegion::body() const {
  requireReadAccess();
  return regionImpl()->peekBody();
}

QvResultCode QvDbRegion::setBody(QvModelerGeometry* body) {
  requireWriteAccess();
  regionImpl()->setBody(body);
  return eQvOk;
}

bool QvDbRegion::isNull() const {
  requireReadAccess();
  return regionImpl()->peekBody() == nullptr;
}

std::int32_t QvDbRegion::modificationCount() const {
  requireReadAccess();
  return regionImpl()->modificationCount;
}

QvResultCode QvDbRegion::planeOf(QvGePlane& plane, int& planarity) const {
  requireReadAccess();
  planarity = 1;
  return regionImpl()->acquireBody()->planeOfRegion(plane);
}

QvResultCode QvDbRegion::normal(QvGeVector3d& normal) const {
  QvGePlane plane;
  int planarity = 0;
  // The output is set on failure too, so a caller that ignores the code still gets a unit vector.
  const QvResultCode code = planeOf(plane, planarity);
  normal = code == eQvOk ? plane.normal() : QvGeVector3d(0.0, 0.0, 1.0);
  return code;
}

QvResultCode QvDbRegion::perimeter(double& length) const {
  requireReadAccess();
  return regionImpl()->acquireBody()->getEdgeLengthSum(length);
}

QvResultCode QvDbRegion::combine(int mode, QvDbRegion* other) {
  if (other == nullptr || other->isNull()) return eQvInvalidInput;
  requireWriteAccess();
  other->requireWriteAccess();
  if (mode < 0 || mode > 2) return eQvInvalidInput;
  // The other body can be peeked because isNull has already ruled out null; this region may still
  // be empty, so its body is acquired.
  return regionImpl()->acquireBody()->combine(mode, other->regionImpl()->peekBody());
}

QV_ROW_FILING(QvDbRegion, QvDbEntity, regionImpl, qvModelerEntityFiling())

QvResultCode QvDbRegion::applyTransform(const QvGeTransform3d& m) {
  requireWriteAccess();
  const QvResultCode code = regionImpl()->transformBy(m);
  // Extended data moves only after the body did, so the two stay in step on failure.
  if (code == eQvOk) transformXData(m);
  return code;
}

QvResultCode QvDbRegion::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  return regionImpl()->explode(pieces);
}
