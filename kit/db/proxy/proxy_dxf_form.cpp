/*
 * Keeps the DXF form handler as a protocol extension on the proxy object class, so the lookup
 * succeeds only between attach and detach.
 */
#include "kit/db/proxy/proxy_dxf_form.h"

#include "kit/db/proxy/proxy_object.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvProxyDxfFormPE, QvRxObject, nullptr)

const QvProxyDxfFormPE& qvProxyDxfForm() {
  const QvRxClass* holder = QvDbProxyObject::staticClass();
  const QvRxClass* protocol = QvProxyDxfFormPE::staticClass();
  // A null class object, a missing extension and one of another type all end as a null form, and
  // so in the one error below.
  const auto* form = holder != nullptr && protocol != nullptr
                         ? dynamic_cast<const QvProxyDxfFormPE*>(holder->findProtocolExtension(protocol))
                         : nullptr;
  if (form == nullptr) QV_MODULE_NOT_STARTED("proxy data kept in DXF form without the database module");
  return *form;
}

void qvAttachProxyDxfForm(QvProxyDxfFormPE* form) {
  QvDbProxyObject::staticClass()->attachProtocolExtension(QvProxyDxfFormPE::staticClass(), form);
}

void qvDetachProxyDxfForm() {
  QvDbProxyObject::staticClass()->detachProtocolExtension(QvProxyDxfFormPE::staticClass());
}
