/*
 * Implements a one-byte XOR cipher whose key is set by initialize, and the scope that registers it
 * as a service.
 */
#include "kit/db/module/tests/xor_test_crypt.h"

#include "kit/rx/rx_class.h"
#include "kit/rx/runtime.h"

namespace {

QvRxObject* newXorTestCrypt() { return new QvRxObjectImpl<QvXorTestCrypt>(); }

}  // namespace

QV_RX_DEFINE_MEMBERS(QvXorTestCrypt, QvCrypt, newXorTestCrypt)

bool QvXorTestCrypt::initialize(const QvDwgSecurityData& data) {
  // Only the low 8 bits of the unit are kept: U+0141 gives 0x41.
  key_ = data.password.isEmpty() ? 0 : std::uint8_t(data.password.charAt(0));
  return true;
}

bool QvXorTestCrypt::apply(std::uint8_t* buffer, std::uint32_t length) {
  // XOR undoes itself, so one routine serves both directions: 0x41 with key 0x61 gives 0x20, then
  // 0x41 again.
  for (std::uint32_t i = 0; i < length; ++i) buffer[i] ^= key_;
  return true;
}

QvXorTestCryptScope::QvXorTestCryptScope() {
  // The base class may already be registered; the destructor leaves it so.
  if (QvCrypt::staticClass() == nullptr) QvCrypt::registerClass();
  QvXorTestCrypt::registerClass();
  qvServiceDictionary()->setItem(u"QvCrypt", QvXorTestCrypt::staticClass());
}

QvXorTestCryptScope::~QvXorTestCryptScope() {
  // The entry goes first, so the dictionary never holds an unregistered class.
  qvServiceDictionary()->removeByName(u"QvCrypt");
  QvXorTestCrypt::unregisterClass();
}
