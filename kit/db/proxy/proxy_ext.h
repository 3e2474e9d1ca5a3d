// The proxy information extension: any part of the kit reads from a proxy entity or proxy
// object the class it stands for and its stored references without knowing the proxy classes,
// through the extension its class descriptor holds for QvDbProxyExt.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/proxy/proxy_stuff.h"
#include "kit/rx/rx_members.h"

class QvDbProxyExt : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbProxyExt)

  // Each forwards to the proxy's own query (read access required, 61).
  virtual std::uint32_t proxyFlags(const QvDbObject* proxy) const = 0;
  virtual QvString proxiedClassName(const QvDbObject* proxy) const = 0;
  virtual QvString proxiedDxfName(const QvDbObject* proxy) const = 0;
  virtual QvString proxiedAppName(const QvDbObject* proxy) const = 0;
  virtual std::vector<QvProxyReference> references(const QvDbObject* proxy) const = 0;

  // The extension the class of proxy holds; null for an object that is no proxy.
  static const QvDbProxyExt* of(const QvDbObject* proxy);
};

// Attaches the entity and the object singleton to the proxy entity and proxy object classes
// (registered before), and takes them off again.
void qvAttachProxyExtensions();
void qvDetachProxyExtensions();
