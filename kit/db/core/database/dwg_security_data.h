// A drawing's protection: what the security section of a 2004-and-later file says about its
// encryption, and the password that opened it. The database keeps it so that a protected
// drawing is saved protected again.
#pragma once

#include <cstdint>

#include "kit/rx/wide_string.h"

struct QvDwgSecurityData {
  // 0: the drawing is not protected; bit 0 section data encrypted, bit 1 properties too.
  std::uint32_t flags = 0;
  QvString password;
  std::uint32_t providerType = 0;
  QvString providerName;
  // The platform's identifier of the RC4 stream cipher.
  std::uint32_t algorithmId = 0x6801;
  std::uint32_t keyLength = 40;
  // Texts no reader fills and no writer stores.
  QvString extraTexts[5];

  void setPassword(const QvString& text) { password = text; }
  // Saving asks for protection: flags not 0 and a password that is not empty.
  bool asksForProtection() const { return flags != 0 && password.length() != 0; }
};
