/*
 * Lets code that holds only a plain database object ask a proxy about the class it stands for. One
 * template forwards each question to the proxy's own method and is instantiated for entity proxies
 * and for object proxies. Each static instance is attached to its proxy class, and callers reach
 * it through the lookup by object.
 */
#include "kit/db/proxy/proxy_ext.h"

#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

QV_RX_DEFINE_MEMBERS(QvDbProxyExt, QvRxObject, nullptr)

namespace {

// The answers of one proxy class, whose proxies are Proxy.
template <class Proxy>
class ProxyExtOf : public QvDbProxyExt {
 public:
  std::uint32_t proxyFlags(const QvDbObject* proxy) const override { return cast(proxy).proxyFlags(); }
  QvString proxiedClassName(const QvDbObject* proxy) const override { return cast(proxy).originalClassName(); }
  QvString proxiedDxfName(const QvDbObject* proxy) const override { return cast(proxy).originalDxfName(); }
  QvString proxiedAppName(const QvDbObject* proxy) const override { return cast(proxy).applicationDescription(); }
  std::vector<QvProxyReference> references(const QvDbObject* proxy) const override {
    return cast(proxy).references();
  }

 private:
  // The cast is unchecked. It holds because each instance is attached to the class of its own
  // Proxy, so pass the same object the extension was looked up for.
  static const Proxy& cast(const QvDbObject* proxy) { return static_cast<const Proxy&>(*proxy); }
};

QvStaticRxObject<ProxyExtOf<QvDbProxyEntity>>& entityExtension() {
  return qvStaticRxObject<ProxyExtOf<QvDbProxyEntity>>();
}
QvStaticRxObject<ProxyExtOf<QvDbProxyObject>>& objectExtension() {
  return qvStaticRxObject<ProxyExtOf<QvDbProxyObject>>();
}

}  // namespace

const QvDbProxyExt* QvDbProxyExt::of(const QvDbObject* proxy) {
  if (proxy == nullptr || staticClass() == nullptr) return nullptr;
  const QvRxClass* cls = proxy->runtimeClass();
  // The runtime class must match exactly; an object of a class derived from a proxy class gets
  // null.
  if (cls != QvDbProxyEntity::staticClass() && cls != QvDbProxyObject::staticClass()) return nullptr;
  return dynamic_cast<const QvDbProxyExt*>(cls->findProtocolExtension(staticClass()));
}

// Both proxy classes and the extension class must be registered before this runs.
void qvAttachProxyExtensions() {
  QvDbProxyEntity::staticClass()->attachProtocolExtension(QvDbProxyExt::staticClass(), &entityExtension());
  QvDbProxyObject::staticClass()->attachProtocolExtension(QvDbProxyExt::staticClass(), &objectExtension());
}

void qvDetachProxyExtensions() {
  QvDbProxyEntity::staticClass()->detachProtocolExtension(QvDbProxyExt::staticClass());
  QvDbProxyObject::staticClass()->detachProtocolExtension(QvDbProxyExt::staticClass());
}
