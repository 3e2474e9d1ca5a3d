#include "kit/db/proxy/proxy_wrapper_classes.h"

#include "kit/db/core/filers/filer.h"
#include "kit/db/entities/entity.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/rx/class_registration.h"

namespace {

struct WrapperClass {
  const char16_t* name;
  const char16_t* dxfName;
  const char16_t* application;
  bool entity;
  int drawingVersion;
  QvRxCreationFunction creation;
  QvRxClass* descriptor = nullptr;
};

constexpr int kMaintenance = 49;

WrapperClass entityWrapper{u"AcDbProxyEntityWrapper", u"ACAD_PROXY_ENTITY_WRAPPER", u"AutoCAD 2000", true, kQvDwgVersionR2000,
                           &qvNewProxyEntityWrapper};
WrapperClass objectWrapper{u"AcDbProxyObjectWrapper", u"ACAD_PROXY_OBJECT_WRAPPER", u"AutoCAD 2000", false, kQvDwgVersionR2000,
                           &qvNewProxyObjectWrapper};
WrapperClass zombieEntity{u"AcDbDxfZombieEntity", u"DbDxfZombieEntity", u"AutoCAD", true, kQvDwgVersionR14, &qvNewDxfZombieEntity};
WrapperClass zombieObject{u"AcDbDxfZombieObject", u"DxfZombieObject", u"AutoCAD", false, kQvDwgVersionR14, &qvNewDxfZombieObject};

void registerClass(WrapperClass& row) {
  if (row.descriptor != nullptr) return;
  QvRxClass* parent = row.entity ? QvDbEntity::staticClass() : QvDbObject::staticClass();
  row.descriptor = qvRegisterClassDescriptor(QvString(row.name), parent, row.creation, row.drawingVersion,
                                             kMaintenance, 0, QvString(row.dxfName), QvString(row.application));
}

void unregisterClass(WrapperClass& row) {
  qvUnregisterClassDescriptor(row.descriptor);
  row.descriptor = nullptr;
}

}  // namespace

QvRxClass* qvProxyEntityWrapperClass() { return entityWrapper.descriptor; }
QvRxClass* qvProxyObjectWrapperClass() { return objectWrapper.descriptor; }

QvRxObject* qvNewProxyEntityWrapper() {
  QvDbProxyEntityPtr made = QvDbProxyEntity::newInstance();
  made->proxyImpl()->markAsWrapper();
  return made.detach();
}

QvRxObject* qvNewProxyObjectWrapper() {
  QvDbProxyObjectPtr made = QvDbProxyObject::newInstance();
  made->proxyImpl()->markAsWrapper();
  return made.detach();
}

QvRxObject* qvNewDxfZombieEntity() {
  QvDbProxyEntityPtr made = QvDbProxyEntity::newInstance();
  made->proxyImpl()->isDxfZombie = true;
  return made.detach();
}

QvRxObject* qvNewDxfZombieObject() {
  QvDbProxyObjectPtr made = QvDbProxyObject::newInstance();
  made->proxyImpl()->isDxfZombie = true;
  return made.detach();
}

void qvRegisterProxyEntityWrapperClass() { registerClass(entityWrapper); }
void qvUnregisterProxyEntityWrapperClass() { unregisterClass(entityWrapper); }
void qvRegisterProxyObjectWrapperClass() { registerClass(objectWrapper); }
void qvUnregisterProxyObjectWrapperClass() { unregisterClass(objectWrapper); }
void qvRegisterDxfZombieEntityClass() { registerClass(zombieEntity); }
void qvUnregisterDxfZombieEntityClass() { unregisterClass(zombieEntity); }
void qvRegisterDxfZombieObjectClass() { registerClass(zombieObject); }
void qvUnregisterDxfZombieObjectClass() { unregisterClass(zombieObject); }
