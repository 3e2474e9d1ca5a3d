/*
 * Lets callers read, set, move and take apart the body that the entity's record holds. The methods
 * ask for read or write access first and then leave the work to bodyImpl().
 */
#include "kit/modeler/body.h"

#include "kit/db/core/object/object_with_impl.h"
#include "kit/modeler/modeler_entity_filing.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbBody, QvDbEntity, QvDbBody::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbBody, QvDbBodyImpl)

QvModelerGeometry* QvDbBody::body() const {
  requireReadAccess();
  return bodyImpl()->peekBody();
}

QvResultCode QvDbBody::setBody(QvModelerGeometry* body) {
  requireWriteAccess();
  bodyImpl()->setBody(body);
  return eQvOk;
}

std::int32_t QvDbBody::modificationCount() const {
  requireReadAccess();
  return bodyImpl()->modificationCount;
}

QV_ROW_FILING(QvDbBody, QvDbEntity, bodyImpl, qvModelerEntityFiling())

QvResultCode QvDbBody::applyTransform(const QvGeTransform3d& m) {
  requireWriteAccess();
  // The extended data is moved only after the record reports success, so a refused matrix leaves
  // it where it was.
  const QvResultCode code = bodyImpl()->transformBy(m);
  if (code == eQvOk) transformXData(m);
  return code;
}

QvResultCode QvDbBody::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  return bodyImpl()->explode(pieces);
}
