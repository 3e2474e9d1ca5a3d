/*
 * Decodes and encodes the 2004-format header block and computes page checksums. read unscrambles
 * the block, tests its id, takes the fields in order and compares the CRC; write lays out the same
 * fields, adds the CRC of the plain bytes and scrambles last, so a change to one layout needs the
 * same change in the other. qvDwgPageChecksum stands apart and shares no state with them.
 */
#include "kit/db/dwg/dwg_r18_container.h"

#include <cstring>

#include "kit/db/dwg/dwg_page_sums.h"
#include "kit/db/dwg/stream_with_crc.h"
#include "kit/rx/error.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/dwg_messages.h"

namespace {

// Eleven characters and the closing zero fill the 12 bytes; all 12 are written and compared.
constexpr char kBlockId[12] = "AcFssFcAJMB";
constexpr std::size_t kCrcAt = 0x68;
constexpr std::uint32_t kChecksumModulus = 65521;
constexpr std::size_t kChecksumChunk = 5552;

// Little-endian fields of a byte buffer, one after the other.
class FieldCursor {
 public:
  explicit FieldCursor(std::uint8_t* bytes) : bytes_(bytes) {}
  std::uint64_t get(int width) {
    std::uint64_t value = 0;
    // Takes the highest byte first, so the bytes 0x34, 0x12 give 0x1234 whatever the machine's
    // byte order. The caller keeps at_ + width within the buffer.
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes_[at_ + std::size_t(i)];
    at_ += std::size_t(width);
    return value;
  }
  std::int32_t get32() { return std::int32_t(std::uint32_t(get(4))); }
  std::int64_t get64() { return std::int64_t(get(8)); }
  void put(std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes_[at_++] = std::uint8_t(value >> (8 * i));
  }
  void skip(std::size_t count) { at_ += count; }

 private:
  std::uint8_t* bytes_;
  std::size_t at_ = 0;
};

// The CRC covers the block with its own field zeroed. Working on a copy lets read test a block
// whose field is filled and leaves the caller's bytes as they are.
std::uint32_t blockCrc(const std::uint8_t* plain) {
  std::uint8_t copy[kQvDwgR18HeaderBlockSize];
  std::memcpy(copy, plain, sizeof copy);
  std::memset(copy + kCrcAt, 0, 4);
  return ~qvCrc32(0xFFFFFFFF, copy, sizeof copy);
}

}  // namespace

const std::array<std::uint8_t, 256>& qvDwgR18Sequence() {
  static const std::array<std::uint8_t, 256> sequence = [] {
    std::array<std::uint8_t, 256> bytes{};
    std::uint32_t state = 1;
    for (std::uint8_t& b : bytes) {
      // The product wraps at 32 bits, which is part of the sequence. From state 1 the first step
      // gives 2745024, and its bits 16 to 23 make the first byte, 41.
      state = state * 214013u + 2531011u;
      b = std::uint8_t(state >> 16);
    }
    return bytes;
  }();
  return sequence;
}

namespace {

// The bytes of a block are fed in their order: the first stays in the first sum for all 16.
constexpr QvDwgBlockWeights kInOrder = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

}  // namespace

std::uint32_t qvDwgPageChecksum(std::uint32_t seed, const std::uint8_t* data, std::size_t count) {
  // The seed is packed as the result is, so one call's result passed to the next carries the sums
  // on. With seed 0 and the bytes 1, 2, sum1 ends at 3 and sum2 at 1 + 3 = 4, giving 0x00040003.
  std::uint32_t sum1 = seed & 0xFFFF, sum2 = seed >> 16;
  while (count != 0) {
    const std::size_t chunk = count < kChecksumChunk ? count : kChecksumChunk;
    std::size_t i = qvDwgSumBlocks(sum1, sum2, data, chunk, kInOrder);
    // Eight bytes a step: the second sum gains eight times the first plus each byte weighted
    // by the steps it stays in the first.
    for (; i + 8 <= chunk; i += 8) {
      const std::uint8_t* d = data + i;
      // sum2 goes first, as it needs sum1 from before these eight bytes.
      sum2 += 8 * sum1 + 8u * d[0] + 7u * d[1] + 6u * d[2] + 5u * d[3] + 4u * d[4] + 3u * d[5] + 2u * d[6] + d[7];
      sum1 += std::uint32_t(d[0]) + d[1] + d[2] + d[3] + d[4] + d[5] + d[6] + d[7];
    }
    for (; i < chunk; ++i) {
      sum1 += data[i];
      sum2 += sum1;
    }
    // Reducing after each chunk keeps the next one from overflowing 32 bits and lets each sum fit
    // its 16-bit half of the result.
    sum1 %= kChecksumModulus;
    sum2 %= kChecksumModulus;
    data += chunk;
    count -= chunk;
  }
  return sum2 << 16 | sum1;
}

void qvDwgR18ScrambleHeaderBlock(std::uint8_t* bytes, std::size_t count) {
  const std::array<std::uint8_t, 256>& sequence = qvDwgR18Sequence();
  // XOR undoes itself, so the same call scrambles and unscrambles. A count of 10 changes 8 bytes;
  // rounded down to a multiple of 4, it must not exceed the sequence's 256.
  for (std::size_t i = 0; i < (count & ~std::size_t(3)); ++i) bytes[i] ^= sequence[i];
}

void QvDwgR18HeaderBlock::read(std::uint8_t* bytes) {
  // Works in the caller's buffer, which stays unscrambled afterwards; reading the same buffer
  // twice would scramble it again.
  qvDwgR18ScrambleHeaderBlock(bytes, kQvDwgR18HeaderBlockSize);
  if (std::memcmp(bytes, kBlockId, sizeof kBlockId) != 0) throw QvError(eQvDwgFileNeedsRecovery);
  FieldCursor in(bytes);
  in.skip(0x18);
  for (std::int32_t& value : values) value = in.get32();
  lastPageNumber = in.get32();
  lastPageEnd = in.get64();
  secondHeaderAddress = in.get64();
  gapAmount = in.get32();
  pageAmount = in.get32();
  in.skip(12);
  pageMapNumber = in.get32();
  // Added unsigned: a hostile value near the top wraps (to an address no page map is at)
  // instead of overflowing.
  pageMapAddress = std::int64_t(std::uint64_t(in.get64()) + kQvDwgR18FileHeaderSize);
  sectionMapNumber = in.get32();
  pageArraySize = in.get32();
  gapArraySize = in.get32();
  // Compared after the fields are taken, so on a mismatch the members already hold unverified
  // values.
  if (std::uint32_t(in.get(4)) != blockCrc(bytes)) throw QvError(eQvDwgCrcDoesNotMatch);
}

void QvDwgR18HeaderBlock::write(std::uint8_t* bytes) const {
  std::memset(bytes, 0, kQvDwgR18HeaderBlockSize);
  std::memcpy(bytes, kBlockId, sizeof kBlockId);
  FieldCursor out(bytes);
  out.skip(sizeof kBlockId);
  for (std::uint32_t value : {0u, 0x6Cu, 4u}) out.put(value, 4);
  for (std::int32_t value : values) out.put(std::uint32_t(value), 4);
  out.put(std::uint32_t(lastPageNumber), 4);
  out.put(std::uint64_t(lastPageEnd), 8);
  out.put(std::uint64_t(secondHeaderAddress), 8);
  out.put(std::uint32_t(gapAmount), 4);
  out.put(std::uint32_t(pageAmount), 4);
  for (std::uint32_t value : {0x20u, 0x80u, 0x40u}) out.put(value, 4);
  out.put(std::uint32_t(pageMapNumber), 4);
  // The stored address leaves out the file header's size, which read adds back.
  out.put(std::uint64_t(pageMapAddress) - kQvDwgR18FileHeaderSize, 8);
  out.put(std::uint32_t(sectionMapNumber), 4);
  out.put(std::uint32_t(pageArraySize), 4);
  out.put(std::uint32_t(gapArraySize), 4);
  // The fields before must add up to kCrcAt, where blockCrc zeroes the CRC's place.
  out.put(blockCrc(bytes), 4);
  qvDwgR18ScrambleHeaderBlock(bytes, kQvDwgR18HeaderBlockSize);
}
