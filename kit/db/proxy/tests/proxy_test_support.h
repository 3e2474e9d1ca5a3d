// What the proxy tests share: the code a call throws and byte arrays written out.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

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
