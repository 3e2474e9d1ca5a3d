#include "kit/db/core/object/proxy_class.h"

#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvProxyClass, QvRxClass, QvProxyClass::constructInstance)

namespace {

// The entity class is built above this library: it is found by name.
constexpr const char16_t* kEntityClassName = u"AcDbEntity";
constinit const QvProgramText kProxyEntityName = QV_PROGRAM_TEXT("AcDbProxyEntity");
constinit const QvProgramText kProxyObjectName = QV_PROGRAM_TEXT("AcDbProxyObject");

const QvRxClass* entityClass() { return qvFindRegisteredClass(kEntityClassName); }

}  // namespace

const QvProxyClass* qvAsProxyClass(const QvRxClass& cls) {
  const QvRxClass* proxy = QvProxyClass::staticClass();
  if (proxy == nullptr) return dynamic_cast<const QvProxyClass*>(&cls);
  const QvRxClass* kind = cls.runtimeClass();
  return kind != nullptr && kind->isDescendantOf(proxy) ? static_cast<const QvProxyClass*>(&cls) : nullptr;
}

QvRxObject* QvProxyClass::constructInstance() {
  return QvRxObjectImpl<QvProxyClass>::createObject().detach();
}

void QvProxyClass::assignFrom(const QvRxObject* other) {
  const auto* cls = dynamic_cast<const QvRxClass*>(other);
  if (cls == nullptr) qvRaise(eQvObjectHasWrongType);
  className_ = cls->className();
  dxfRecordName_ = cls->dxfRecordName();
  applicationName_ = cls->applicationName();
  proxyFlags_ = cls->proxyCapabilities();
  const QvRxClass* entity = entityClass();
  entity_ = entity != nullptr && cls->isDescendantOf(entity);
  int maintenance = 0;
  drawingVersion_ = cls->classVersion(&maintenance);
  maintenanceVersion_ = maintenance;
}

QvRxObjectPtr QvProxyClass::attachProtocolExtension(const QvRxClass*, QvRxObject*) {
  qvRaise(eQvNotApplicable);
}

QvRxObject* QvProxyClass::findProtocolExtension(const QvRxClass*) const {
  qvRaise(eQvNotApplicable);
}

QvRxObjectPtr QvProxyClass::detachProtocolExtension(const QvRxClass*) {
  qvRaise(eQvNotApplicable);
}

QvRxObject* QvProxyClass::createInstance() const {
  if (QvRxObjectPtr real = qvCreateObjectByClassName(className_)) return real.detach();
  return createProxyInstance();
}

QvRxObject* QvProxyClass::createProxyInstance() const {
  QvRxObjectPtr made = qvCreateObjectByClassName(QvString(entity_ ? kProxyEntityName : kProxyObjectName));
  auto proxy = QvDbObjectPtr::cast(made.get());
  QvProxyClassLink* link = proxy ? proxy->impl()->proxyStuff() : nullptr;
  if (link == nullptr) return nullptr;
  link->setOriginalClass(const_cast<QvProxyClass*>(this));
  return made.detach();
}

int QvProxyClass::classVersion(int* maintenanceVersion) const {
  if (maintenanceVersion != nullptr) *maintenanceVersion = maintenanceVersion_;
  return drawingVersion_;
}

void QvProxyClass::setVersions(int drawingVersion, int maintenanceVersion) {
  drawingVersion_ = drawingVersion;
  maintenanceVersion_ = maintenanceVersion;
}

bool QvProxyClass::isDescendantOf(const QvRxClass* cls) const {
  const QvRxClass* standsFor = entity_ ? entityClass() : QvDbObject::staticClass();
  return standsFor != nullptr && standsFor->isDescendantOf(cls);
}

QvRxClass* QvProxyClass::parentClass() const { return QvRxObject::staticClass(); }
