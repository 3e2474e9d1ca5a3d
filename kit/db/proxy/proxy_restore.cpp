#include "kit/db/proxy/proxy_restore.h"

#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/entities/entity.h"
#include "kit/db/proxy/proxy_dxf_form.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

constexpr int kNewestReadVersion = 29;

// A new object of the built class stuff stands for; null when there is none.
QvDbObjectPtr newOriginal(const QvProxyStuff& stuff) {
  const QvRxClass* stored = stuff.originalClass();
  const QvRxClass* cls = stored != nullptr ? qvFindRegisteredClass(stored->className()) : nullptr;
  if (cls == nullptr || cls->creationFunction() == nullptr) return QvDbObjectPtr();
  if (cls == QvDbProxyEntity::staticClass() || cls == QvDbProxyObject::staticClass()) return QvDbObjectPtr();
  QvRxObjectPtr made = QvRxObjectPtr::adopt(cls->createInstance());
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

}  // namespace

QvDbObjectPtr qvRestoreFromProxy(QvDbObject* proxy, const QvProxyStuff& stuff) {
  if ((stuff.formatVersion & 0xFFFF) > kNewestReadVersion || !stuff.dataIsDxf) return QvDbObjectPtr();
  QvDbObjectPtr made = newOriginal(stuff);
  if (!made) return made;
  bool handedOver = false;
  try {
    copyCommonPart(proxy, made.get());
    proxy->transferIdentityTo(made.get(), true, true);
    handedOver = true;
    if (const QvResultCode read = qvProxyDxfForm().readInto(stuff, made.get()); read != eQvOk) qvRaise(read);
  } catch (const QvError&) {
    if (handedOver) made->transferIdentityTo(proxy, true, true);
    return QvDbObjectPtr();
  }
  return made;
}
