// The protocols an extension was ever attached for, by any descriptor, as bits of a filter:
// a protocol's bit is set before its first extension is attached and never cleared, so a clear
// bit means no descriptor holds an extension for any protocol of that bit. Read without a lock.
// The protocol walk asks a level for its extension only when the wanted protocol's bit is set.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class QvRxClass;

class QvRxExtendedProtocols {
 public:
  bool mayHold(const QvRxClass* protocol) const {
    const std::size_t bit = bitOf(protocol);
    return (words_[bit / 64].load(std::memory_order_acquire) >> (bit % 64) & 1) != 0;
  }
  void add(const QvRxClass* protocol) {
    const std::size_t bit = bitOf(protocol);
    words_[bit / 64].fetch_or(std::uint64_t(1) << (bit % 64), std::memory_order_release);
  }

 private:
  static constexpr std::size_t kBits = 4096;
  static std::size_t bitOf(const QvRxClass* protocol) {
    return std::size_t((std::uintptr_t(protocol) >> 4) * 0x9E3779B97F4A7C15ull >> 52);
  }

  std::atomic<std::uint64_t> words_[kBits / 64] = {};
};

// The filter of every descriptor's extensions (set by attachProtocolExtension, rx_class.cpp).
extern QvRxExtendedProtocols qvRxProtocolsExtended;

// Whether some descriptor may hold an extension for protocol. False means none does: a walk
// for protocol then answers the object itself or null, by its classes alone. Inline: an open
// asks it for the object class every time.
inline bool qvProtocolMayBeExtended(const QvRxClass* protocol) { return qvRxProtocolsExtended.mayHold(protocol); }
