// Byte-aligned readers: the drawing file, the object map's modular chars, the fixed-layout
// cursor, and the bridges between blob streams and the bit reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/stream.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/dwg/detail/file_reader.h"
#include "toolkit/dwg/detail/fixed_reader.h"
#include "toolkit/codec/raw_double.h"
#include "toolkit/dwg/detail/stream_readers.h"
#include "toolkit/codec/tests/bit_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes doubleBytesOf(double v) {
  Bytes b(8);
  hctDoubleToBytes(v, b.data());
  return b;
}

// A temporary file holding the bytes, positioned at its start.
class TempFile {
 public:
  explicit TempFile(const Bytes& bytes) : file_(std::tmpfile()) {
    // An empty vector may give a null data pointer, so nothing is written for it and the file
    // stays empty.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file_);
    // C requires a repositioning call between writing and reading the same stream; this one also
    // makes the first read start at byte 0.
    std::rewind(file_);
  }
  ~TempFile() { std::fclose(file_); }
  HctFile* get() { return file_; }

 private:
  std::FILE* file_;
};

// A blob holding the bytes; freed with the object.
class BlobOf {
 public:
  // The write stream is closed before the constructor returns, so a test opens its read stream on
  // a finished blob.
  explicit BlobOf(const std::string& text) : blob_(hctBlobNew(kHctDefaultChunkSize)) {
    HctStream* out = hctStreamOpenWrite(blob_);
    hctStreamWrite(out, text.data(), text.size());
    hctStreamClose(out);
  }
  ~BlobOf() { hctBlobFree(blob_); }
  HctBlob* get() { return blob_; }

 private:
  HctBlob* blob_;
};

// Each byte with 0x80 set adds seven low bits and continues; the last byte adds six, its 0x40
// being the sign. So 0x85 0x41 gives 5 + (1 << 7) = 133, negated to -133. Four 0xFF bytes fill 28
// bits, so a last byte of 0x07 just reaches INT32_MAX, while 0x3F there needs more than 32 bits.
TEST(MapModularChar, SignedValues) {
  struct Case {
    const char* name;
    Bytes bytes;
    // Return value expected from the reader: the bytes taken, or 0 when the value is refused or
    // cut short.
    int count;
    int32_t value;
  } const cases[] = {
      {"one byte", {0x05}, 1, 5},
      {"negative", {0x45}, 1, -5},
      {"two bytes", {0x81, 0x01}, 2, 129},
      {"negative map offset", {0x85, 0x41}, 2, -133},
      {"six bytes are accepted", {0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, 6, 0},
      {"seven bytes are refused", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, 0, 0},
      {"beyond 32 bits is refused", {0xFF, 0xFF, 0xFF, 0xFF, 0x3F}, 0, 0},
      {"largest 32-bit value", {0xFF, 0xFF, 0xFF, 0xFF, 0x07}, 5, INT32_MAX},
      {"cut short by the end of the file", {0x81}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile file(c.bytes);
    // Starts at a value no case expects, so the refused cases prove that the reader stores 0 and
    // does not leave the output untouched.
    int32_t value = 77;
    EXPECT_EQ(hctReadMapModularChar(file.get(), &value), c.count);
    EXPECT_EQ(value, c.value);
  }
}

// Handle deltas have no sign, so the last byte gives seven data bits: 0xC1 0x01 is 0x41 + (1 << 7)
// = 0xC1. Nine continued bytes carry 63 bits and a tenth supplies the last one, which makes ten
// bytes the longest form accepted.
TEST(MapModularChar, HandleDeltas) {
  struct Case {
    Bytes bytes;
    int count;
    uint64_t value;
  } const cases[] = {
      {{0x01}, 1, 1},
      {{0xC1, 0x01}, 2, 0xC1},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, 10, UINT64_MAX},
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 0, 0},
      {{0x80}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    TempFile file(c.bytes);
    HctHandle h = hctHandleFromU64(77);
    EXPECT_EQ(hctReadMapHandleDelta(file.get(), &h), c.count);
    EXPECT_EQ(hctHandleToU64(h), c.value);
  }
}

TEST(FileReader, LittleEndianValuesAndShortFiles) {
  Bytes bytes = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12};
  const Bytes half = doubleBytesOf(0.5);
  bytes.insert(bytes.end(), half.begin(), half.end());
  // 0xAB is the byte passed over by the skip; the three after it leave the last long one byte
  // short.
  bytes.insert(bytes.end(), {0xAB, 0x01, 0x02, 0x03});
  TempFile file(bytes);
  EXPECT_EQ(hctFileReadShort(file.get()), 0x1234);
  EXPECT_EQ(hctFileReadLong(file.get()), 0x12345678);
  EXPECT_EQ(hctFileReadDouble(file.get()), 0.5);
  EXPECT_EQ(hctFileSkip(file.get(), 1), 0);
  EXPECT_EQ(hctFileReadLong(file.get()), 0x030201);  // the missing byte counts as 0
  // At the end of the file a single byte reads as -1, but a double reads as 0.0, which the caller
  // cannot tell from a stored zero.
  EXPECT_EQ(hctFileGetByte(file.get()), -1);
  EXPECT_EQ(hctFileReadDouble(file.get()), 0.0);
}

TEST(FileReader, CopiesARangeIntoABlob) {
  Bytes bytes(20000);
  // The pattern repeats every 251 bytes, not at a power of two, so data shifted by 256 bytes, for
  // example, would not compare equal.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251);
  TempFile file(bytes);
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  EXPECT_EQ(hctFileToBlob(file.get(), blob, 100, 19000), 1);
  EXPECT_EQ(bit_test::blobBytes(blob), Bytes(bytes.begin() + 100, bytes.begin() + 19100));
  // 1001 + 19000 is 20001, one byte more than the file holds.
  EXPECT_EQ(hctFileToBlob(file.get(), blob, 1001, 19000), 0);  // past the end of the file
  // In 32 bits this start plus length wraps to 1, so a range check on the wrapped sum would accept
  // it.
  EXPECT_EQ(hctFileToBlob(file.get(), blob, UINT32_MAX, 2), 0);
  hctBlobFree(blob);
}

TEST(FixedReader, ValuesAndBounds) {
  const uint64_t infinity = 0x7FF0000000000000ull;
  const uint64_t two = 0x4000000000000000ull, one = 0x3FF0000000000000ull, three = 0x4008000000000000ull;
  Bytes bytes = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12};
  // The order matters: the 2D point takes the first two values, the 3D point the next three, and
  // 3.0 remains as the last 8 of the 55 bytes.
  for (uint64_t v : {infinity, infinity, two, infinity, one, three})
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  HctFixedCursor cursor = hctFixedCursor(bytes.data(), static_cast<uint32_t>(bytes.size()));
  uint8_t byte;
  int16_t s;
  int32_t l;
  double p2[2], p3[3];
  EXPECT_EQ(hctFixedReadByte(&cursor, &byte), 1);
  EXPECT_EQ(byte, 1);
  EXPECT_EQ(hctFixedReadShort(&cursor, &s), 1);
  EXPECT_EQ(s, 0x1234);
  EXPECT_EQ(hctFixedReadLong(&cursor, &l), 1);
  EXPECT_EQ(l, 0x12345678);
  EXPECT_EQ(hctFixedReadPoint2d(&cursor, p2), 1);
  EXPECT_TRUE(std::isinf(p2[0]) && std::isinf(p2[1]));  // taken as they stand
  // Unlike the 2D read, this one replaces the infinity in its middle coordinate with 0.0.
  EXPECT_EQ(hctFixedReadPoint3d(&cursor, p3), 1);
  EXPECT_EQ(p3[0], 2.0);
  EXPECT_EQ(p3[1], 0.0);  // exponent rule
  EXPECT_EQ(p3[2], 1.0);
  EXPECT_EQ(cursor.bytesLeft, 8u);
  double d = 9.0;
  EXPECT_EQ(hctFixedReadPoint2d(&cursor, p2), 0);  // does not fit: zeros, cursor kept
  EXPECT_EQ(p2[0], 0.0);
  EXPECT_EQ(cursor.bytesLeft, 8u);
  EXPECT_EQ(cursor.damaged, 1);
  // The damage mark does not block later reads: a double still fits in the 8 bytes the refused
  // point left.
  EXPECT_EQ(hctFixedReadDouble(&cursor, &d), 1);
  EXPECT_EQ(d, 3.0);
  EXPECT_EQ(hctFixedReadByte(&cursor, &byte), 0);
}

TEST(StreamReadLine, LineEnds) {
  struct Case {
    const char* name;
    std::string text;
    uint32_t size;
    // Text of each line; "~" + text when the size ran out (no NUL), "^" + text when the
    // stream ended before a line end (NUL stored).
    std::vector<std::string> lines;
    // A completed line's count includes its NUL, so "ab" gives 3. An unfinished one counts text
    // only: "d" gives 1 although a NUL is stored, and "abcd" fills its size of 4.
    std::vector<uint32_t> counts;
  } const cases[] = {
      {"CR LF", "ab\r\ncd\r\n", 16, {"ab", "cd"}, {3, 3}},
      {"LF CR and CR CR", "ab\n\rc\r\rd", 16, {"ab", "c", "^d"}, {3, 2, 1}},
      {"LF LF ends one line", "a\n\nb\n", 16, {"a", "b"}, {2, 2}},
      {"another byte is put back", "a\rbc\n", 16, {"a", "bc"}, {2, 3}},
      {"size runs out", "abcdef\n", 4, {"~abcd", "ef"}, {4, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlobOf blob(c.text);
    HctStream* in = hctStreamOpenRead(blob.get());
    for (size_t i = 0; i < c.lines.size(); ++i) {
      char buffer[32];
      // The filler shows at the end of each pass whether a NUL was written after the text.
      std::memset(buffer, '#', sizeof buffer);
      int ended = -1;
      const uint32_t count = hctStreamReadLine(in, buffer, c.size, &ended);
      EXPECT_EQ(count, c.counts[i]);
      const char mark = c.lines[i][0];
      const bool open = mark == '~' || mark == '^';
      EXPECT_EQ(ended, open ? 0 : 1);
      const std::string expected = open ? c.lines[i].substr(1) : c.lines[i];
      EXPECT_EQ(std::string(buffer, expected.size()), expected);
      EXPECT_EQ(buffer[expected.size()], mark == '~' ? '#' : '\0');
    }
    int ended = -1;
    char buffer[4];
    // With the text used up, a further read returns 0 and reports no line end.
    EXPECT_EQ(hctStreamReadLine(in, buffer, sizeof buffer, &ended), 0u);
    EXPECT_EQ(ended, 0);
    hctStreamFree(in);
  }
}

TEST(StreamReaders, Point2dTakesBytesAsTheyStand) {
  Bytes bytes = doubleBytesOf(1.25);
  bytes.insert(bytes.end(), {0, 0, 0, 0, 0, 0, 0xF0, 0x7F});
  // Built from a range, the string keeps the zero bytes inside the doubles; a C string would stop
  // at the first.
  BlobOf blob(std::string(bytes.begin(), bytes.end()));
  HctStream* in = hctStreamOpenRead(blob.get());
  double p[2] = {0, 0};
  EXPECT_EQ(hctStreamReadPoint2d(in, p), 1);
  EXPECT_EQ(p[0], 1.25);
  EXPECT_TRUE(std::isinf(p[1]));
  EXPECT_EQ(hctStreamReadPoint2d(in, p), 0);
  hctStreamFree(in);
}

TEST(StreamReaders, CopyFromBitsTakesBytesAtTheBitPosition) {
  Bytes data(1500);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31 + 7);
  const Bytes bits = bit_test::written([&] {
    // Three leading bits put the data off byte boundaries, so each copied byte is joined from two
    // source bytes.
    hctWriteBit(1);
    hctWriteBit(0);
    hctWriteBit(1);
    hctWriteRawBytes(data.data(), static_cast<uint32_t>(data.size()));
    hctWriteRawChar(0x5A);
  });
  bit_test::MemoryReader reader(bits);
  hctSkipBits(3);
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = hctStreamOpenWrite(blob);
  EXPECT_EQ(hctStreamCopyFromBits(out, 1500), 1);
  EXPECT_EQ(hctStreamCopyFromBits(out, 2), 0);  // only 1 byte and 5 bits are left
  EXPECT_EQ(hctBitReaderDamaged(), 1);
  EXPECT_EQ(hctReadRawChar(), 0x5A);  // the refused copy consumed nothing
  // The stream is closed before the blob's content is compared and the blob freed.
  hctStreamClose(out);
  EXPECT_EQ(bit_test::blobBytes(blob), data);
  hctBlobFree(blob);
}

}  // namespace
