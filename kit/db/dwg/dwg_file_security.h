// Drawing passwords: the security section of 2004-and-later files ("AcDb:Security") and the
// search for a password that opens a protected file. The kit encrypts nothing itself: the host
// registers an encryption service under "QvCrypt" in the service dictionary, and every page of
// a protected section goes through it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kit/db/core/database/dwg_security_data.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/stream_buf.h"

class QvDbDatabase;

// The encryption service's interface.
class QvCrypt : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvCrypt)

  // Prepares the key from password, provider, algorithm and key length; false on failure.
  virtual bool initialize(const QvDwgSecurityData& data) = 0;
  // Encrypt or decrypt length bytes of buffer in place; false on failure.
  virtual bool encryptData(std::uint8_t* buffer, std::uint32_t length) = 0;
  virtual bool decryptData(std::uint8_t* buffer, std::uint32_t length) = 0;
};

class QvDwgFileSecurity {
 public:
  // The 16 bytes whose encrypted form proves a password right.
  static const std::array<std::uint8_t, 16>& testBlock();

  QvDwgSecurityData& securityData() { return data_; }
  const QvDwgSecurityData& securityData() const { return data_; }
  // The encryption service, null until obtainCrypt.
  QvCrypt* crypt() const { return crypt_.get(); }

  // Creates the service the "QvCrypt" entry of the service dictionary describes: 307 without
  // the entry, 63 when it creates something else, 305 when it creates nothing.
  void obtainCrypt();
  // Prepares the service with the security data and decrypts a copy of encrypted: true when it
  // is the test block (a block of another length is not). 307 when decryption fails.
  bool testPassword(const std::vector<std::uint8_t>& encrypted);
  // Reads the security section, finds a password that opens it (the caller's, then the host's
  // password cache, then the host's answers) and stores the data in database. 306 for a wrong
  // password given by the caller (after two seconds), 305 when no password is found, 46 for a
  // section shorter than its fields.
  void readSecuritySection(QvStreamBuf& section, QvDbDatabase* database);
  // Writes the section from the security data, the test block encrypted (307 on refusal).
  void writeSecuritySection(QvStreamBuf& section);

 private:
  QvSmartPtr<QvCrypt> crypt_;
  QvDwgSecurityData data_;
};
