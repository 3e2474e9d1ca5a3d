// The fixed pieces of the 2004-format container (versions 2004 and 2010): the byte sequence
// that scrambles the header block and fills alignment gaps, the page checksum, the type markers
// of system and data pages, and the 108-byte header block that locates the page map and the
// section map.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t kQvDwgR18PageMapMarker = 0x41630E3B;
inline constexpr std::uint32_t kQvDwgR18SectionMapMarker = 0x4163003B;
inline constexpr std::uint32_t kQvDwgR18DataPageMarker = 0x4163043B;
// Data page headers are XORed word by word with this constant XOR the page's address.
inline constexpr std::uint32_t kQvDwgR18PageHeaderMask = 0x4164536B;
inline constexpr std::uint64_t kQvDwgR18FileHeaderSize = 0x100;
inline constexpr std::uint64_t kQvDwgR18HeaderBlockAt = 0x80;
inline constexpr std::size_t kQvDwgR18HeaderBlockSize = 108;
inline constexpr std::size_t kQvDwgR18SystemPageHeaderSize = 20;
inline constexpr std::size_t kQvDwgR18DataPageHeaderSize = 32;
// Pages start on multiples of this.
inline constexpr std::uint64_t kQvDwgR18PageAlignment = 32;

// The 256 bytes of the generator (seed 1, multiplier 214013, addend 2531011; each byte bits 16
// to 23 of the new state).
const std::array<std::uint8_t, 256>& qvDwgR18Sequence();
// The page checksum: two 16-bit sums modulo 65521 over chunks of 5,552 bytes, seeded with
// seed's halves; seeds chain one checksum into the next.
std::uint32_t qvDwgPageChecksum(std::uint32_t seed, const std::uint8_t* data, std::size_t count);
// count rounded up to a multiple of 32.
constexpr std::uint64_t qvDwgR18Aligned(std::uint64_t count) { return (count + 31) & ~std::uint64_t(31); }

// The header block, in its plain form; both copies in the file are scrambled with the
// sequence and guarded by a CRC-32.
struct QvDwgR18HeaderBlock {
  // The values at 0x18 to 0x24, kept as read.
  std::int32_t values[4] = {0, 0, 0, 1};
  std::int32_t lastPageNumber = 0;
  // Address plus stored size of the last page, minus 0x100.
  std::int64_t lastPageEnd = 0;
  std::int64_t secondHeaderAddress = 0;
  std::int32_t gapAmount = 0;
  std::int32_t pageAmount = 0;
  std::int32_t pageMapNumber = 0;
  // The page map's file address (stored minus 0x100).
  std::int64_t pageMapAddress = 0;
  std::int32_t sectionMapNumber = 0;
  std::int32_t pageArraySize = 0;
  std::int32_t gapArraySize = 0;

  // Unscrambles bytes (as read from the file) in place and takes the fields: 169 when the id
  // text "AcFssFcAJMB" is not there, 81 when the CRC differs.
  void read(std::uint8_t* bytes);
  // The scrambled 108 bytes of the fields, CRC included.
  void write(std::uint8_t* bytes) const;
};

// XORs the first count bytes (whole 32-bit words) with the sequence: scrambles and unscrambles.
void qvDwgR18ScrambleHeaderBlock(std::uint8_t* bytes, std::size_t count);
