#include "kit/db/core/object/proxy_conversion.h"

#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbProxyConversionPE, QvRxObject, nullptr)

const QvDbProxyConversionPE& qvProxyConversion() {
  const QvRxClass* holder = QvDbObject::staticClass();
  const QvRxClass* protocol = QvDbProxyConversionPE::staticClass();
  QvRxObject* found = holder != nullptr && protocol != nullptr ? holder->findProtocolExtension(protocol) : nullptr;
  const auto* conversion = dynamic_cast<const QvDbProxyConversionPE*>(found);
  if (conversion == nullptr) qvRaise(eQvNotInitializedYet);
  return *conversion;
}

void qvAttachProxyConversion(QvDbProxyConversionPE* conversion) {
  QvDbObject::staticClass()->attachProtocolExtension(QvDbProxyConversionPE::staticClass(), conversion);
}

void qvDetachProxyConversion() {
  QvDbObject::staticClass()->detachProtocolExtension(QvDbProxyConversionPE::staticClass());
}
