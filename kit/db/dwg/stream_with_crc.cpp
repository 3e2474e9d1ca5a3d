#include "kit/db/dwg/stream_with_crc.h"

#include <array>
#include <cstddef>

QV_RX_DEFINE_MEMBERS(QvStreamWithCrc, QvStreamBuf, nullptr)
QV_RX_DEFINE_MEMBERS(QvStreamWithCrc16, QvStreamWithCrc, nullptr)
QV_RX_DEFINE_MEMBERS(QvStreamWithCrc32, QvStreamWithCrc, nullptr)

namespace {

constexpr int kSlices = 8;

// Table n, entry i: the CRC of the byte i followed by n zero bytes under the reflected
// polynomial, so that eight bytes fold in with eight look-ups.
template <class T, T kPolynomial>
constexpr std::array<std::array<T, 256>, kSlices> crcTables() {
  std::array<std::array<T, 256>, kSlices> tables{};
  for (unsigned i = 0; i < 256; ++i) {
    T v = T(i);
    for (int k = 0; k < 8; ++k) v = (v & 1) ? T((v >> 1) ^ kPolynomial) : T(v >> 1);
    tables[0][i] = v;
  }
  for (std::size_t n = 1; n < kSlices; ++n)
    for (unsigned i = 0; i < 256; ++i)
      tables[n][i] = T((tables[n - 1][i] >> 8) ^ tables[0][tables[n - 1][i] & 0xFF]);
  return tables;
}

constexpr auto kCrc16Tables = crcTables<std::uint16_t, 0xA001>();
constexpr auto kCrc32Tables = crcTables<std::uint32_t, 0xEDB88320u>();
static_assert(kCrc16Tables[0][1] == 0xC0C1 && kCrc16Tables[0][3] == 0x0140);
static_assert(kCrc32Tables[0][1] == 0x77073096 && kCrc32Tables[0][3] == 0x990951BA);

std::uint64_t littleEndian64(const std::uint8_t* p) {
  std::uint64_t word = 0;
  for (int i = 0; i < 8; ++i) word |= std::uint64_t(p[i]) << (8 * i);
  return word;
}

template <class T>
T foldBytes(const std::array<std::array<T, 256>, kSlices>& tables, T value, const void* bytes, std::uint32_t count) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  std::uint32_t v = value;
  for (; count >= 8; count -= 8, p += 8) {
    const std::uint64_t x = littleEndian64(p) ^ v;
    std::uint32_t folded = 0;
    for (int i = 0; i < kSlices; ++i) folded ^= tables[kSlices - 1 - i][(x >> (8 * i)) & 0xFF];
    v = folded;
  }
  for (; count > 0; --count, ++p) v = (v >> 8) ^ tables[0][(v ^ *p) & 0xFF];
  return T(v);
}

}  // namespace

std::uint16_t qvCrc16(std::uint16_t value, const void* bytes, std::uint32_t count) {
  return foldBytes(kCrc16Tables, value, bytes, count);
}

std::uint32_t qvCrc32(std::uint32_t value, const void* bytes, std::uint32_t count) {
  return foldBytes(kCrc32Tables, value, bytes, count);
}

QvSmartPtr<QvStreamWithCrc> QvStreamWithCrc16::create(QvStreamBuf* inner) {
  return QvRxObjectImpl<QvStreamWithCrc16, QvStreamWithCrc>::createObject(inner);
}

QvSmartPtr<QvStreamWithCrc> QvStreamWithCrc32::create(QvStreamBuf* inner) {
  return QvRxObjectImpl<QvStreamWithCrc32, QvStreamWithCrc>::createObject(inner);
}
