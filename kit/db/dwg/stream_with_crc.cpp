#include "kit/db/dwg/stream_with_crc.h"

#include <array>

QV_RX_DEFINE_MEMBERS(QvStreamWithCrc, QvStreamBuf, nullptr)
QV_RX_DEFINE_MEMBERS(QvStreamWithCrc16, QvStreamWithCrc, nullptr)
QV_RX_DEFINE_MEMBERS(QvStreamWithCrc32, QvStreamWithCrc, nullptr)

namespace {

// Entry i: the CRC of the byte i under the reflected polynomial.
template <class T, T kPolynomial>
constexpr std::array<T, 256> crcTable() {
  std::array<T, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    T v = T(i);
    for (int k = 0; k < 8; ++k) v = (v & 1) ? T((v >> 1) ^ kPolynomial) : T(v >> 1);
    table[i] = v;
  }
  return table;
}

constexpr auto kCrc16Table = crcTable<std::uint16_t, 0xA001>();
constexpr auto kCrc32Table = crcTable<std::uint32_t, 0xEDB88320u>();
static_assert(kCrc16Table[1] == 0xC0C1 && kCrc16Table[3] == 0x0140);
static_assert(kCrc32Table[1] == 0x77073096 && kCrc32Table[3] == 0x990951BA);

}  // namespace

std::uint16_t qvCrc16(std::uint16_t value, const void* bytes, std::uint32_t count) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  for (std::uint32_t k = 0; k < count; ++k)
    value = std::uint16_t((value >> 8) ^ kCrc16Table[(value ^ p[k]) & 0xFF]);
  return value;
}

std::uint32_t qvCrc32(std::uint32_t value, const void* bytes, std::uint32_t count) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  for (std::uint32_t k = 0; k < count; ++k)
    value = (value >> 8) ^ kCrc32Table[(value ^ p[k]) & 0xFF];
  return value;
}

QvSmartPtr<QvStreamWithCrc> QvStreamWithCrc16::create(QvStreamBuf* inner) {
  return QvRxObjectImpl<QvStreamWithCrc16, QvStreamWithCrc>::createObject(inner);
}

QvSmartPtr<QvStreamWithCrc> QvStreamWithCrc32::create(QvStreamBuf* inner) {
  return QvRxObjectImpl<QvStreamWithCrc32, QvStreamWithCrc>::createObject(inner);
}
