// The header block of 2007 files: 0x400 bytes at 0x80 (and a copy after the last page) whose
// first 765 bytes are three interleaved Reed-Solomon code words (239 data bytes each, 16 check
// bytes) carrying the header packet: a packet check over a random key, the check and length of
// the stored header data, the stored (compressed or plain) 272 bytes of values H0..H33, and
// the packet repeated and completed with filler. Filler and a trailer of five 64-bit values
// (two checks over random words, which readers skip) end the block.
//
// The pre-release form "AC701a" orders the packet's first four values otherwise, checks with
// the reflected CRC and keeps 29 values in 232 bytes; it is read, never written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "kit/db/dwg/dwg_r21_compressor.h"
#include "kit/db/dwg/dwg_r21_random.h"
#include "kit/db/dwg/reed_solomon_coder.h"

inline constexpr std::uint64_t kQvDwgR21HeaderBlockAt = 0x80;
inline constexpr std::size_t kQvDwgR21HeaderBlockSize = 0x400;
// Pages are placed at offsets counted from here.
inline constexpr std::uint64_t kQvDwgR21DataAreaAt = 0x480;

// The header values H0..H33 with their defaults, by role.
struct QvDwgR21FileHeader {
  static constexpr std::size_t kValueCount = 34;
  static constexpr std::size_t kDataSize = 272;
  static constexpr std::size_t kPreReleaseDataSize = 232;
  enum Value : std::size_t {
    kFileSize = 1,
    kPageMapCheck = 2,
    kPageMapRepeat = 3,
    kPageMapSeed = 4,
    kPageMapCopyOffset = 5,
    kPageMapCopyId = 6,
    kPageMapOffset = 7,
    kPageMapId = 8,
    kSecondBlockOffset = 9,
    kPageMapStored = 10,
    kPageMapSize = 11,
    kPageCount = 12,
    kHighestPageId = 13,
    kPageMapDataCheck = 16,
    kSectionCount = 20,
    kSectionMapDataCheck = 21,
    kSectionMapStored = 22,
    kSectionMapCopyId = 23,
    kSectionMapId = 24,
    kSectionMapSize = 25,
    kSectionMapCheck = 26,
    kSectionMapRepeat = 27,
    kSectionMapSeed = 28,
    kStreamVersion = 29,
    kCheckSeed = 30,
    kHiddenCheckSeed = 31,
    kFillerSeeds = 32,
    kHeaderCheck = 33,
  };

  std::array<std::int64_t, kValueCount> values = {0x70, 0, 0, 0, 0,    0, 0, 0, 0, 0, 0, 0,       0, 0, 0x20, 0x40, 0,
                                                  0xF800, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60100, 0, 0, 0, 0};

  std::int64_t& operator[](Value value) { return values[value]; }
  std::int64_t operator[](Value value) const { return values[value]; }
  std::uint64_t unsignedValue(Value value) const { return std::uint64_t(values[value]); }
};

// The tools a header block is coded with: the 239/16 coder, a compression engine, and (for
// writing) the filler generator.
struct QvDwgR21BlockTools {
  const QvReedSolomonCoder& coder;
  QvDwgR21Compressor& compressor;
  QvDwgR21Random* random = nullptr;
};

// Decodes a header block into header: 81 when the packet check, the stored data's check or the
// values' own check (H33) fails, 5 for a stored length that is neither 1 to the data size nor
// minus the data size. H4 and H28 become the small values hidden in them (0 without a check
// seed H30).
void qvDwgR21ReadHeaderBlock(const std::uint8_t* block, bool preRelease, QvDwgR21FileHeader& header,
                             const QvDwgR21BlockTools& tools);
// Codes header into a block for a file whose last page ends at end (counted from the file's
// start): completes H1, H9, hides H4, H28 and H30 (as H31) in random words and computes H33.
void qvDwgR21WriteHeaderBlock(QvDwgR21FileHeader& header, std::uint64_t end, std::uint8_t* block,
                              const QvDwgR21BlockTools& tools);
