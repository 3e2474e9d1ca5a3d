// Makes a mutated 2004/2010 drawing's guards agree with its bytes again, so a fuzzer's inputs
// get past the page checks to the section readers behind them: the header block's CRC, the
// checksum of every system page (page map, section map) and both checksums of every data page.
// Pages are found where the container puts them, on 32-byte boundaries after the file header,
// by their markers; a page whose stored size runs past the end is left as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kit/db/dwg/dwg_r18_container.h"
#include "kit/db/dwg/stream_with_crc.h"

namespace r18checksums {

constexpr std::size_t kBlockCrcAt = 0x68;
constexpr std::size_t kSystemChecksumAt = 16;
constexpr std::size_t kDataHeaderChecksumAt = 24;
constexpr std::size_t kDataChecksumAt = 28;

inline std::uint32_t little(const std::uint8_t* bytes) {
  return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
         std::uint32_t(bytes[3]) << 24;
}

inline void putLittle(std::uint8_t* bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = std::uint8_t(value >> (8 * i));
}

// The header block's CRC, when its id text is there.
inline void refreshHeaderBlock(std::uint8_t* data) {
  std::uint8_t plain[kQvDwgR18HeaderBlockSize];
  std::memcpy(plain, data + kQvDwgR18HeaderBlockAt, sizeof plain);
  qvDwgR18ScrambleHeaderBlock(plain, sizeof plain);
  if (std::memcmp(plain, "AcFssFcAJMB", 12) != 0) return;
  std::memset(plain + kBlockCrcAt, 0, 4);
  putLittle(plain + kBlockCrcAt, ~qvCrc32(0xFFFFFFFF, plain, sizeof plain));
  qvDwgR18ScrambleHeaderBlock(plain, sizeof plain);
  std::memcpy(data + kQvDwgR18HeaderBlockAt, plain, sizeof plain);
}

// The system page at; its length in the file (0 when there is none there).
inline std::size_t refreshSystemPage(std::uint8_t* page, std::size_t left) {
  if (left < kQvDwgR18SystemPageHeaderSize) return 0;
  const std::uint32_t marker = little(page);
  if (marker != kQvDwgR18PageMapMarker && marker != kQvDwgR18SectionMapMarker) return 0;
  const std::uint32_t stored = little(page + 8);
  if (stored > left - kQvDwgR18SystemPageHeaderSize) return 0;
  std::memset(page + kSystemChecksumAt, 0, 4);
  const std::uint32_t head = qvDwgPageChecksum(0, page, kQvDwgR18SystemPageHeaderSize);
  putLittle(page + kSystemChecksumAt, qvDwgPageChecksum(head, page + kQvDwgR18SystemPageHeaderSize, stored));
  return kQvDwgR18SystemPageHeaderSize + stored;
}

// XORs a data page's header with its mask (the constant XOR the page's address).
inline void maskDataHeader(std::uint8_t* header, std::uint64_t address) {
  const std::uint32_t mask = kQvDwgR18PageHeaderMask ^ std::uint32_t(address);
  for (std::size_t i = 0; i < kQvDwgR18DataPageHeaderSize; ++i) header[i] ^= std::uint8_t(mask >> (8 * (i % 4)));
}

// The data page at address; its length in the file (0 when there is none there).
inline std::size_t refreshDataPage(std::uint8_t* page, std::size_t left, std::uint64_t address) {
  if (left < kQvDwgR18DataPageHeaderSize) return 0;
  std::uint8_t header[kQvDwgR18DataPageHeaderSize];
  std::memcpy(header, page, sizeof header);
  maskDataHeader(header, address);
  const std::uint32_t stored = little(header + 8);
  if (little(header) != kQvDwgR18DataPageMarker || stored > left - sizeof header) return 0;
  const std::uint32_t check = qvDwgPageChecksum(0, page + sizeof header, stored);
  putLittle(header + kDataChecksumAt, check);
  std::memset(header + kDataHeaderChecksumAt, 0, 4);
  putLittle(header + kDataHeaderChecksumAt, qvDwgPageChecksum(check, header, sizeof header));
  maskDataHeader(header, address);
  std::memcpy(page, header, sizeof header);
  return sizeof header + stored;
}

}  // namespace r18checksums

// Refreshes the guards of data (size bytes) when it is a 2004 or 2010 drawing; other bytes are
// left as they are.
inline void fuzzRefreshR18Checksums(std::uint8_t* data, std::size_t size) {
  using namespace r18checksums;
  if (size < kQvDwgR18FileHeaderSize ||
      (std::memcmp(data, "AC1018", 6) != 0 && std::memcmp(data, "AC1024", 6) != 0))
    return;
  refreshHeaderBlock(data);
  for (std::size_t at = kQvDwgR18FileHeaderSize; at < size;) {
    std::size_t length = refreshSystemPage(data + at, size - at);
    if (length == 0) length = refreshDataPage(data + at, size - at, at);
    at += length == 0 ? kQvDwgR18PageAlignment : std::size_t(qvDwgR18Aligned(length));
  }
}
