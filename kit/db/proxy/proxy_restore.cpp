#include "kit/db/proxy/proxy_restore.h"

#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/filers/id_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/proxy_conversion.h"
#include "kit/db/entities/entity.h"
#include "kit/db/proxy/proxy_dxf_form.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/proxy_entity_data.h"
#include "kit/db/proxy/proxy_messages.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

namespace {

// A new object of the built class stuff stands for; null when there is none or when that
// class makes proxies.
QvDbObjectPtr newOriginal(const QvProxyStuff& stuff) {
  const QvRxClass* stored = stuff.originalClass();
  const QvRxClass* cls = stored != nullptr ? qvFindRegisteredClass(stored->className()) : nullptr;
  if (cls == nullptr || cls->creationFunction() == nullptr) return QvDbObjectPtr();
  if (cls == QvDbProxyEntity::staticClass() || cls == QvDbProxyObject::staticClass()) return QvDbObjectPtr();
  QvRxObjectPtr made = QvRxObjectPtr::adopt(cls->createInstance());
  // A class whose objects are proxies themselves (the wrappers, the DXF zombies) has nothing
  // to restore: the proxy stays as it was read.
  if (dynamic_cast<QvDbProxyEntity*>(made.get()) != nullptr || dynamic_cast<QvDbProxyObject*>(made.get()) != nullptr)
    return QvDbObjectPtr();
  return QvDbObjectPtr::cast(made.get());
}

// The common part (the object's, and the entity's for entities) from proxy to made.
void copyCommonPart(QvDbObject* proxy, QvDbObject* made) {
  QvStaticRxObject<QvDbDwgCopyFiler> filer;
  filer.setDatabase(proxy->database());
  auto* entity = dynamic_cast<QvDbEntity*>(proxy);
  auto* madeEntity = dynamic_cast<QvDbEntity*>(made);
  if ((entity == nullptr) != (madeEntity == nullptr)) qvRaise(eQvNotThatKindOfClass);
  const QvResultCode written = entity != nullptr ? entity->QvDbEntity::writeDwgFields(&filer)
                                                 : proxy->QvDbObject::writeDwgFields(&filer);
  if (written != eQvOk) qvRaise(written);
  filer.seek(0, kQvSeekFromStart);
  const QvResultCode read = madeEntity != nullptr ? madeEntity->QvDbEntity::readDwgFields(&filer)
                                                  : made->QvDbObject::readDwgFields(&filer);
  if (read != eQvOk) qvRaise(read);
}

void restoreFromDxfForm(QvDbObject* proxy, const QvProxyStuff& stuff, QvDbObject* made) {
  copyCommonPart(proxy, made);
  proxy->transferIdentityTo(made, true, true);
  if (const QvResultCode read = qvProxyDxfForm().readInto(stuff, made); read != eQvOk) qvRaise(read);
}

// What made's fields own takes made as its owner again: handing the id over took it from the
// objects the proxy owned, and made had read no field then.
void ownWhatMadeOwns(QvDbObject* made) {
  QvStaticRxObject<QvOwnerIdUpdateFiler> owners(made->objectId());
  if (const QvResultCode written = made->writeDwgFields(&owners)) qvRaise(written);
}

// An entity keeps the graphics its file stored with it, as one read as itself does (what a copy
// for an older version writes for a class that version lacks).
void takeStoredGraphics(QvDbObject* proxy, QvDbObject* made) {
  QvArray<std::uint8_t>* kept = made->impl()->graphicsBytes();
  const QvArray<std::uint8_t>* stored = proxy->impl()->graphicsBytes();
  if (kept != nullptr && stored != nullptr && kept->isEmpty()) *kept = *stored;
}

void reportFailure(const QvDbFilerController* controller, const QvDbObject* proxy, const QvProxyStuff& stuff) {
  if (controller == nullptr) return;
  QvDbHostAppServices* services = controller->appServices();
  const QvString name = stuff.originalClass()->className();
  if (QvAuditInfo* info = controller->auditRecord()) {
    info->printObjectError(proxy, qvAuditMessage(services, eQvCantRestoreFromProxyText, name),
                           qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvSkipText));
    info->countErrorsFound(1);
  } else if (services != nullptr) {
    services->warnText(qvAuditMessage(services, eQvCantRestoreFromProxyText, name));
  }
}

}  // namespace

QvDbObjectPtr qvRestoreFromProxy(QvDbObject* proxy, const QvProxyStuff& stuff, const QvDbFilerController* controller) {
  if ((stuff.formatVersion & 0xFFFF) > kQvDwgVersionNewest) return QvDbObjectPtr();
  QvDbObjectPtr made = newOriginal(stuff);
  if (!made) return made;
  try {
    if (stuff.dataIsDxf) {
      restoreFromDxfForm(proxy, stuff, made.get());
    } else {
      qvProxyConversion().replayDwgForm(proxy, made.get());
    }
    ownWhatMadeOwns(made.get());
    qvApplyProxyEntityData(made.get());
    takeStoredGraphics(proxy, made.get());
  } catch (const QvError&) {
    if (proxy->objectId().isNull() && !made->objectId().isNull()) made->transferIdentityTo(proxy, true, true);
    reportFailure(controller, proxy, stuff);
    return QvDbObjectPtr();
  }
  return made;
}
