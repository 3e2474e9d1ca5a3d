// A class descriptor is a proxy class where a dynamic cast finds one, the proxy class
// registered or not.
#include <gtest/gtest.h>

#include "kit/db/core/object/proxy_class.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

namespace {

using ProxyClassKind = KitRunTime;

TEST_F(ProxyClassKind, AClassIsAProxyClassWhereADynamicCastFindsOne) {
  QvProxyClass::registerClass();
  const QvProxyClassPtr proxy = QvProxyClass::newInstance();
  ASSERT_TRUE(proxy);
  for (const bool registered : {true, false}) {
    if (!registered) QvProxyClass::unregisterClass();
    // The proxy class's own descriptor is no proxy class (and is gone once unregistered).
    const QvRxClass* classes[] = {proxy.get(), QvRxObject::staticClass(), QvRxClass::staticClass(),
                                  QvProxyClass::staticClass()};
    for (const QvRxClass* cls : classes) {
      if (cls == nullptr) continue;
      EXPECT_EQ(qvAsProxyClass(*cls), dynamic_cast<const QvProxyClass*>(cls))
          << (registered ? "registered, " : "unregistered, ") << cls->className().narrowText();
    }
  }
  EXPECT_EQ(qvAsProxyClass(*proxy), proxy.get());
}

}  // namespace
