/*
 * Codes and decodes the header block that opens a 2007 file. Reading goes from the outside in: the
 * code words give the packet, whose check guards the key, then the stored data passes its own
 * check, is expanded and checked again as values, and only then are the hidden seeds revealed.
 * Writing runs that path backwards. Both directions share the check helpers, so their seeds and
 * byte layouts must stay in step. The writer draws every random byte from one generator, so the
 * order of its steps decides the bytes of the block.
 */
#include "kit/db/dwg/dwg_r21_header_block.h"

#include <cstring>
#include <vector>

#include "kit/db/dwg/dwg_messages.h"
#include "kit/db/dwg/dwg_r21_checks.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"

namespace {

constexpr std::size_t kWords = 3;
// Fills the words exactly: 3 * 239 = 717 data bytes, coded as 3 * 255 = 765.
constexpr std::size_t kPacketSize = 717;
constexpr std::size_t kPacketHeadSize = 32;
constexpr std::size_t kCodedSize = 765;
// Leaves 0x400 - 984 = 40 bytes, the trailer's five 64-bit values.
constexpr std::size_t kTrailerAt = 984;
constexpr std::uint64_t kPacketSeed = 0x4211F0F5FFA5216C;
// Where the pre-release form keeps its values (byte offsets in its 232 bytes); -1: not kept.
constexpr int kPreReleaseOffsets[QvDwgR21FileHeader::kValueCount] = {
    0,  8,  152, 144, -1,  80,  72,  64,  88, 104, 96, 112, 120, -1, -1, -1, 160,
    -1, -1, -1,  -1,  184, 208, 176, 168, 192, 200, 224, -1, -1, -1, -1, -1, 48};
// 8 * 33 = 264, the last 8 of the 272 bytes.
constexpr std::size_t kHeaderCheckAt = 8 * QvDwgR21FileHeader::kHeaderCheck;
constexpr std::size_t kPreReleaseHeaderCheckAt = 48;

[[noreturn]] void crcMismatch() { throw QvError(eQvDwgCrcDoesNotMatch); }

// The packet check over a key: the key and its rotation (the key again in the pre-release).
std::uint64_t packetCheck(std::uint64_t key, bool preRelease) {
  std::uint8_t bytes[16];
  qvDwgStore64(bytes, key);
  qvDwgStore64(bytes + 8, preRelease ? key : qvDwgR21Rotate(key, key));
  return preRelease ? qvDwgCrc64Reflected(bytes, sizeof bytes, kPacketSeed) : qvDwgCrc64(bytes, sizeof bytes, kPacketSeed);
}

// The values' own check over data with the check's 8 bytes (at checkAt) zero.
std::uint64_t valuesCheck(std::vector<std::uint8_t> data, std::size_t checkAt, bool preRelease) {
  // The check was computed while its own field held zero. The vector is a copy, so the caller's
  // bytes keep their check.
  std::memset(data.data() + checkAt, 0, 8);
  const std::uint64_t seed = preRelease ? qvDwgR21PageSeed(data.size()) : qvDwgR21LengthSeed(data.size());
  return qvDwgCrc64(data.data(), data.size(), seed);
}

// The trailer: two checks over blocks of rotated random words, the words, the hidden seed.
void writeTrailer(std::uint8_t* trailer, std::uint64_t checkSeed, QvDwgR21Random& random) {
  const std::uint64_t r1 = random.next64(), r2 = random.next64();
  const std::uint64_t hidden = qvDwgR21EncodeSmallValue(checkSeed, random.next64());
  std::uint64_t p[8];
  p[0] = qvDwgR21Rotate(r1, r2);
  p[1] = qvDwgR21Rotate(p[0], p[0]);
  p[2] = qvDwgR21Rotate(r2, p[1]);
  p[3] = qvDwgR21Rotate(p[2], p[2]);
  p[4] = qvDwgR21Rotate(r1, p[3]);
  p[5] = qvDwgR21Rotate(p[4], p[4]);
  p[6] = qvDwgR21Rotate(p[5], p[5]);
  p[7] = qvDwgR21Rotate(p[6], p[6]);
  std::uint8_t bytes[64];
  for (std::size_t i = 0; i < 8; ++i) qvDwgStore64(bytes + 8 * i, p[i]);
  // Must be taken before bytes is filled again below: a goes into the second block, so the second
  // check depends on the first.
  const std::uint64_t a = qvDwgCrc64(bytes, sizeof bytes, ~r2);
  std::uint64_t q[8];
  q[0] = qvDwgR21Rotate(r1, r2);
  q[1] = qvDwgR21Rotate(a, q[0]);
  q[2] = qvDwgR21Rotate(r2, q[1]);
  q[3] = qvDwgR21Rotate(a, q[2]);
  q[4] = qvDwgR21Rotate(r1, q[3]);
  q[5] = qvDwgR21Rotate(a, q[4]);
  q[6] = qvDwgR21Rotate(r2, q[5]);
  q[7] = qvDwgR21Rotate(q[6], q[6]);
  for (std::size_t i = 0; i < 8; ++i) qvDwgStore64(bytes + 8 * i, q[i]);
  const std::uint64_t b = qvDwgCrc64Reflected(bytes, sizeof bytes, ~r1);
  for (std::uint64_t value : {a, b, r1, r2, hidden}) {
    qvDwgStore64(trailer, value);
    trailer += 8;
  }
}

}  // namespace

void qvDwgR21ReadHeaderBlock(const std::uint8_t* block, bool preRelease, QvDwgR21FileHeader& header,
                             const QvDwgR21BlockTools& tools) {
  std::uint8_t packet[kPacketSize];
  tools.coder.decodeInterleaved(block, kWords, packet, kPacketSize);
  // The order is check, key, data check, length here, but key, check, length, data check in the
  // pre-release.
  const std::uint64_t check = qvDwgLoad64(packet + (preRelease ? 8 : 0));
  const std::uint64_t key = qvDwgLoad64(packet + (preRelease ? 0 : 8));
  if (packetCheck(key, preRelease) != check) crcMismatch();
  const std::uint64_t storedCheck = qvDwgLoad64(packet + (preRelease ? 24 : 16));
  const auto length = std::int64_t(qvDwgLoad64(packet + (preRelease ? 16 : 24)));
  const std::size_t size = preRelease ? QvDwgR21FileHeader::kPreReleaseDataSize : QvDwgR21FileHeader::kDataSize;
  // Bounds the length before it is used to read from the packet: at most 32 + 272 = 304 of the 717
  // bytes are touched. Of the negative lengths only minus the full size passes, so -272 is taken
  // and -100 throws.
  if (length > std::int64_t(size) || (length < 0 && length != -std::int64_t(size))) throw QvError(eQvInvalidInput);
  const std::size_t stored = std::size_t(length < 0 ? -length : length);
  const std::uint8_t* data = packet + kPacketHeadSize;
  const std::uint64_t seed = preRelease ? qvDwgR21PageSeed(stored) : qvDwgR21LengthSeed(stored);
  if (qvDwgCrc64(data, stored, seed) != storedCheck) crcMismatch();
  std::vector<std::uint8_t> values(size, 0);
  // A negative length marks values stored plain.
  if (length < 0) {
    std::memcpy(values.data(), data, size);
  } else {
    QvDwgR21Compressor::decompress(data, stored, values.data(), size);
  }
  // Starts from the defaults, which values without a place in the pre-release form keep: H29 stays
  // 0x60100 there.
  QvDwgR21FileHeader read;
  for (std::size_t i = 0; i < QvDwgR21FileHeader::kValueCount; ++i) {
    const int at = preRelease ? kPreReleaseOffsets[i] : int(8 * i);
    if (at >= 0) read.values[i] = std::int64_t(qvDwgLoad64(values.data() + at));
  }
  const std::size_t checkAt = preRelease ? kPreReleaseHeaderCheckAt : kHeaderCheckAt;
  if (valuesCheck(values, checkAt, preRelease) != std::uint64_t(read[QvDwgR21FileHeader::kHeaderCheck]))
    crcMismatch();
  // Comes after the values' check, which covers the seeds in their hidden form. The pre-release
  // has no place for H30, so it stays 0 and both seeds become 0.
  const bool seeded = read[QvDwgR21FileHeader::kCheckSeed] != 0;
  for (QvDwgR21FileHeader::Value hidden : {QvDwgR21FileHeader::kPageMapSeed, QvDwgR21FileHeader::kSectionMapSeed})
    read[hidden] = seeded ? std::int64_t(qvDwgR21DecodeSmallValue(read.unsignedValue(hidden))) : 0;
  // Assigned last, so a block that throws leaves the caller's header as it was.
  header = read;
}

// Takes H4 and H28 as plain seeds and leaves them hidden in header, so they must be set again
// before another call. tools.random must not be null here.
void qvDwgR21WriteHeaderBlock(QvDwgR21FileHeader& header, std::uint64_t end, std::uint8_t* block,
                              const QvDwgR21BlockTools& tools) {
  QvDwgR21Random& random = *tools.random;
  // Counts the second block that follows the last page: an end of 0x1000 gives H1 = 0x1400 and H9
  // = 0x1000 - 0x480 = 0xB80.
  header[QvDwgR21FileHeader::kFileSize] = std::int64_t(end + kQvDwgR21HeaderBlockSize);
  header[QvDwgR21FileHeader::kSecondBlockOffset] = std::int64_t(end - kQvDwgR21DataAreaAt);
  for (QvDwgR21FileHeader::Value hidden : {QvDwgR21FileHeader::kSectionMapSeed, QvDwgR21FileHeader::kPageMapSeed})
    header[hidden] = std::int64_t(qvDwgR21EncodeSmallValue(header.unsignedValue(hidden), random.next64()));
  header[QvDwgR21FileHeader::kHiddenCheckSeed] =
      std::int64_t(qvDwgR21EncodeSmallValue(header.unsignedValue(QvDwgR21FileHeader::kCheckSeed), random.next64()));
  // Built here although it is stored last, so its random words are drawn before the key and the
  // filler.
  std::uint8_t trailer[kQvDwgR21HeaderBlockSize - kTrailerAt];
  writeTrailer(trailer, header.unsignedValue(QvDwgR21FileHeader::kCheckSeed), random);
  std::vector<std::uint8_t> values(QvDwgR21FileHeader::kDataSize, 0);
  header[QvDwgR21FileHeader::kHeaderCheck] = 0;
  for (std::size_t i = 0; i < QvDwgR21FileHeader::kValueCount; ++i)
    qvDwgStore64(values.data() + 8 * i, std::uint64_t(header.values[i]));
  // Every other value must be final by now, since a later change would make the reader's check
  // fail.
  header[QvDwgR21FileHeader::kHeaderCheck] = std::int64_t(valuesCheck(values, kHeaderCheckAt, false));
  qvDwgStore64(values.data() + kHeaderCheckAt, header.unsignedValue(QvDwgR21FileHeader::kHeaderCheck));
  std::vector<std::uint8_t> stored;
  tools.compressor.compress(values.data(), values.size(), stored);
  std::int64_t length = std::int64_t(stored.size());
  // Data that does not shrink below 272 bytes goes out plain, marked by the length -272.
  if (stored.size() >= values.size()) {
    stored = values;
    length = -std::int64_t(values.size());
  }
  std::uint8_t packet[kPacketSize];
  const std::uint64_t key = random.next64();
  qvDwgStore64(packet, packetCheck(key, false));
  qvDwgStore64(packet + 8, key);
  qvDwgStore64(packet + 16, qvDwgCrc64(stored.data(), stored.size(), qvDwgR21LengthSeed(stored.size())));
  qvDwgStore64(packet + 24, std::uint64_t(length));
  std::memcpy(packet + kPacketHeadSize, stored.data(), stored.size());
  const std::size_t used = kPacketHeadSize + stored.size();
  // With 150 stored bytes, used is 182 and repeated 184. Copies go to 184 and 368, a further one
  // would end at 736, past 717, so the last 165 bytes are filler.
  const auto repeated = std::size_t(qvDwgRoundUp8(used));
  // Filled before the copying, so that each repeat carries the same padding.
  random.fill(packet + used, repeated - used);
  std::size_t at = repeated;
  for (; at + repeated <= kPacketSize; at += repeated) std::memcpy(packet + at, packet, repeated);
  random.fill(packet + at, kPacketSize - at);
  tools.coder.encodeInterleaved(packet, kPacketSize, block, [&random] { return random.nextByte(); });
  random.fill(block + kCodedSize, kTrailerAt - kCodedSize);
  std::memcpy(block + kTrailerAt, trailer, sizeof trailer);
}
