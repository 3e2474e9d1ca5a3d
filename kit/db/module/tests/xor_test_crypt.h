// A trivial cipher standing in for the host's encryption service where protected drawings are
// written or read in tests and test fixtures: each byte XORed with the password's first unit.
#pragma once

#include <cstdint>

#include "kit/db/dwg/dwg_file_security.h"

class QvXorTestCrypt : public QvCrypt {
  QV_RX_DECLARE_MEMBERS(QvXorTestCrypt)
  bool initialize(const QvDwgSecurityData& data) override;
  bool encryptData(std::uint8_t* buffer, std::uint32_t length) override { return apply(buffer, length); }
  bool decryptData(std::uint8_t* buffer, std::uint32_t length) override { return apply(buffer, length); }

 private:
  bool apply(std::uint8_t* buffer, std::uint32_t length);
  std::uint8_t key_ = 0;
};

// Offers the cipher as the "QvCrypt" service of the started kit for the scope's life; at its
// end the service entry and the cipher's class are gone again.
class QvXorTestCryptScope {
 public:
  QvXorTestCryptScope();
  ~QvXorTestCryptScope();
  QvXorTestCryptScope(const QvXorTestCryptScope&) = delete;
  QvXorTestCryptScope& operator=(const QvXorTestCryptScope&) = delete;
};
