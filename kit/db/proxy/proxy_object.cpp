/*
 * Implements a non-graphical proxy by running the QvDbObject step first and then handing the rest
 * to the QvProxyStuff half of its impl. Queries check read access and answer from the class and
 * references held there. Erasing and cloning are decided by that class's proxy flags, which are 0
 * while no class is known. Before a save the data is made ready for the target version, and after
 * a read the proxy may give way to a real object.
 */
#include "kit/db/proxy/proxy_object.h"

#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/proxy/proxy_queries.h"
#include "kit/db/proxy/proxy_round_trip.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbProxyObject, "AcDbProxyObject", QvDbObject, QvDbProxyObject::constructInstance,
                           0, 0, 0, u"ACAD_PROXY_OBJECT", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbProxyObject, QvDbProxyObjectImpl)

void QvDbProxyObjectImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbObjectImpl::audit(object, info);
  auditReferences(object, info);
}

void QvDbProxyObjectImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
  // When texts would be left out, this call returns before turning the proxy into a wrapper, so
  // the warning below still names the class it really stands for.
  qvKeepProxyRoundTrip(*object, *this, fileKind, version);
  qvPrepareProxyOwnedForSave(*this, fileKind, version);
  qvTellProxyTextsLeftOut(*object, *this, version);
}

void QvDbProxyObjectImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbObjectImpl::convertForVersion(object, context, version);
  // Stays last, since a successful restore hands the proxy's id to the new object.
  qvRestoreProxyAfterRead(object, *this);
}

std::uint32_t QvDbProxyObject::proxyFlags() const {
  requireReadAccess();
  return proxyImpl()->proxyFlags();
}

QvString QvDbProxyObject::originalClassName() const { return qvProxyClassText(*this, *proxyImpl(), &QvRxClass::className); }

QvString QvDbProxyObject::originalDxfName() const {
  return qvProxyClassText(*this, *proxyImpl(), &QvRxClass::dxfRecordName);
}

QvString QvDbProxyObject::applicationDescription() const {
  return qvProxyClassText(*this, *proxyImpl(), &QvRxClass::applicationName);
}

std::vector<QvProxyReference> QvDbProxyObject::references() const {
  requireReadAccess();
  return proxyImpl()->references;
}

// The argument is ignored, so the same flag decides for either value.
QvResultCode QvDbProxyObject::checkErase(bool) const { return proxyImpl()->allowed(kQvProxyEraseAllowed); }

int QvDbProxyObject::mergeStyle() const {
  const std::uint32_t flags = proxyImpl()->proxyFlags();
  if (flags == 0) return 1;
  // The first match wins: flags 0x300 hold both bits and give 2, not 4.
  if ((flags & kQvProxyLineWeightChangeAllowed) != 0) return 2;
  if ((flags & kQvProxyPlotStyleNameChangeAllowed) != 0) return 4;
  return 1;
}

void QvDbProxyObject::cloneDeep(QvDbObject* owner, QvDbObjectPtr& clone, QvDbIdMapping& mapping, bool isPrimary) const {
  // With no result code to return, a refusal is raised, before any clone is made.
  if (QvResultCode refused = proxyImpl()->allowed(kQvProxyCloningAllowed)) qvRaise(refused);
  QvDbObject::cloneDeep(owner, clone, mapping, isPrimary);
}

void QvDbProxyObject::cloneForWblock(QvRxObject* owner, QvDbObjectPtr& clone, QvDbIdMapping& mapping,
                                     bool isPrimary) const {
  if (QvResultCode refused = proxyImpl()->allowed(kQvProxyCloningAllowed)) qvRaise(refused);
  QvDbObject::cloneForWblock(owner, clone, mapping, isPrimary);
}

QvResultCode QvDbProxyObject::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess(true, true);
  if (QvResultCode code = QvDbObject::readDwgFields(filer)) return code;
  // In a file read this takes all data bits and references still left, so the common part must be
  // read before it. Failures here are raised, not returned.
  proxyImpl()->readDwgFields(filer);
  return eQvOk;
}

QvResultCode QvDbProxyObject::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode code = QvDbObject::writeDwgFields(filer)) return code;
  proxyImpl()->writeDwgFields(filer);
  return eQvOk;
}

QvResultCode QvDbProxyObject::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess(true, true);
  if (QvResultCode code = QvDbObject::readDxfFields(filer)) return code;
  // No graphics are collected for an object; this is passed so that an audit entry about an
  // unknown class number can name it.
  return proxyImpl()->readDxfProxyPart(filer, nullptr, this);
}

QvResultCode QvDbProxyObject::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode code = QvDbObject::writeDxfFields(filer)) return code;
  return proxyImpl()->writeDxfFields(filer, nullptr);
}
