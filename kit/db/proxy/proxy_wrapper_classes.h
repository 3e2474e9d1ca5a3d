// The classes a drawing's class list may name for proxies of its own making, which have no
// class of their own: the proxy wrappers ("ACAD_PROXY_ENTITY_WRAPPER",
// "ACAD_PROXY_OBJECT_WRAPPER") and the DXF zombies ("DbDxfZombieEntity", "DxfZombieObject").
// Their objects are proxy entities or proxy objects marked as a wrapper or a zombie; the
// database module registers the four descriptors at its start and takes them back at its stop.
#pragma once

class QvRxClass;
class QvRxObject;

// The wrappers' descriptors; null while they are not registered.
QvRxClass* qvProxyEntityWrapperClass();
QvRxClass* qvProxyObjectWrapperClass();

// The creation functions: a new proxy entity or proxy object (254 while its class is not
// registered), marked as a wrapper (of the wrapper class) or as a DXF zombie; one reference for
// the caller.
QvRxObject* qvNewProxyEntityWrapper();
QvRxObject* qvNewProxyObjectWrapper();
QvRxObject* qvNewDxfZombieEntity();
QvRxObject* qvNewDxfZombieObject();

void qvRegisterProxyEntityWrapperClass();
void qvUnregisterProxyEntityWrapperClass();
void qvRegisterProxyObjectWrapperClass();
void qvUnregisterProxyObjectWrapperClass();
void qvRegisterDxfZombieEntityClass();
void qvUnregisterDxfZombieEntityClass();
void qvRegisterDxfZombieObjectClass();
void qvUnregisterDxfZombieObjectClass();
