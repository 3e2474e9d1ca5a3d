// What the proxy tests share: the code a call throws, byte arrays written out and an audit
// record keeping its lines.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "kit/db/core/object/audit_info.h"

#include "kit/rx/error.h"
#include "kit/rx/shared_array.h"

// The code of the QvError run throws; 0 when it returns.
inline QvResultCode proxyThrownCode(const std::function<void()>& run) {
  try {
    run();
  } catch (const QvError& error) {
    return error.code();
  }
  return 0;
}

inline QvArray<std::uint8_t> proxyBytes(std::initializer_list<std::uint8_t> bytes) {
  QvArray<std::uint8_t> array;
  for (std::uint8_t b : bytes) array.append(b);
  return array;
}

// An audit record keeping each line as "value | rule | what follows".
class ProxyAuditLines : public QvAuditInfo {
 public:
  void printError(const QvString&, const QvString& value, const QvString& validation,
                  const QvString& defaultValue) override {
    lines.push_back(std::string(value.narrowText()) + " | " + validation.narrowText() + " | " +
                    defaultValue.narrowText());
  }
  std::vector<std::string> lines;
};
