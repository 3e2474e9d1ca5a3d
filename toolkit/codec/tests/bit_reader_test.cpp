// The bit reader's decoding rules, fast paths and bounds, on hand-made bit strings.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "toolkit/codec/bit_reader.h"
#include "toolkit/codec/handle_arith.h"
#include "toolkit/codec/raw_double.h"
#include "toolkit/codec/tests/bit_test_support.h"

namespace {

using bit_test::MemoryReader;
using Bytes = std::vector<uint8_t>;

// Bytes holding the bits of a string of '0' and '1' (other characters ignored), padded
// with 0 bits to a whole byte.
Bytes fromBits(const std::string& text) {
  Bytes bytes;
  int n = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    // Ignored characters do not advance n, so a new zero byte starts at every eighth digit and
    // bytes.back() is valid from the first digit on.
    if (n % 8 == 0) bytes.push_back(0);
    // The first digit becomes the top bit: "101" gives 0x80 | 0x20 = 0xA0.
    if (c == '1') bytes.back() |= static_cast<uint8_t>(0x80 >> (n % 8));
    ++n;
  }
  return bytes;
}

// Tests compare these bits rather than the doubles, because -0.0 == 0.0 is true and a NaN is
// unequal to itself.
uint64_t doubleBits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// "00" followed by the 64 bits of the 8 little-endian bytes of value.
std::string rawDoubleBits(uint64_t value) {
  // Starts empty, so the result is 64 digits and callers put their own two-bit code in front. Byte
  // k of the value sits at digits 8k to 8k + 7, which the substr calls of the partial-default test
  // rely on.
  std::string s;
  for (int i = 0; i < 8; ++i)
    for (int bit = 7; bit >= 0; --bit) s += ((value >> (8 * i + bit)) & 1) ? '1' : '0';
  return s;
}

// A two-bit code picks the storage: 00 is the full little-endian value, 01 one unsigned byte, 10
// zero. Code 11 is where the two types differ: 256 for BS but 0 for BL. The bytes 00101100
// 00000001 are 0x2C and 0x01, so 0x012C = 300.
TEST(BitReaderNumbers, PrefixCodes) {
  struct Case {
    const char* bits;
    char code;  // 'S' BS, 'L' BL
    int32_t expected;
  } const cases[] = {
      {"11", 'S', 256},
      {"10", 'S', 0},
      {"01 11111111", 'S', 255},
      {"00 00101100 00000001", 'S', 300},
      {"00 11111111 11111111", 'S', -1},
      {"11", 'L', 0},
      {"10", 'L', 0},
      {"01 11111111", 'L', 255},
      {"00 11111111 11111111 11111111 11111111", 'L', -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // The constructor makes this the current reader, which is why the read functions take no
    // reader argument; the destructor sets the current reader back to null.
    MemoryReader reader(fromBits(c.bits));
    EXPECT_EQ(c.code == 'S' ? hctReadBitShort() : hctReadBitLong(), c.expected);
    EXPECT_EQ(hctBitReaderDamaged(), 0);
  }
}

TEST(BitReaderNumbers, BitDoublePrefixes) {
  for (const char* bits : {"11", "10"}) {
    MemoryReader reader(fromBits(bits));
    // Starts at a value that neither code yields, so a call that left v untouched would fail.
    double v = 5.0;
    hctReadBitDouble(&v);
    EXPECT_EQ(doubleBits(v), 0u) << bits;
    EXPECT_LT(hctBitsLeft(), 8u);  // both bits consumed
  }
  // The six padding bits could not supply a stored double, so 1.0 has to come from the code
  // itself.
  MemoryReader reader(fromBits("01"));
  double v;
  hctReadBitDouble(&v);
  EXPECT_EQ(v, 1.0);
}

// A double counts as damaged here when its exponent field is all zeros or all ones. The two
// undamaged rows sit just inside those limits, with exponent fields 0x001 and 0x7FE.
TEST(BitReaderNumbers, DamagedExponentsReadAsZeroExceptThroughPartialDefaults) {
  struct Case {
    const char* name;
    uint64_t bits;
    bool damaged;
  } const cases[] = {
      {"denormal", 0x0000000000000001ull, true},
      {"negative zero", 0x8000000000000000ull, true},
      {"infinity", 0x7FF0000000000000ull, true},
      {"negative infinity", 0xFFF0000000000000ull, true},
      {"NaN", 0x7FF8000000000000ull, true},
      {"smallest normal", 0x0010000000000000ull, false},
      {"largest finite", 0x7FEFFFFFFFFFFFFFull, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t expected = c.damaged ? 0 : c.bits;
    double v;
    {
      MemoryReader reader(fromBits(rawDoubleBits(c.bits)));
      hctReadRawDouble(&v);
      EXPECT_EQ(doubleBits(v), expected) << "RD";
    }
    {
      MemoryReader reader(fromBits("00" + rawDoubleBits(c.bits)));
      hctReadBitDouble(&v);
      EXPECT_EQ(doubleBits(v), expected) << "BD";
    }
    {
      MemoryReader reader(fromBits("11" + rawDoubleBits(c.bits)));
      // The default of 1.0 must have no influence under code 11: a damaged stored value reads as
      // 0, not as the default.
      hctReadBitDoubleDefault(&v, 1.0);
      EXPECT_EQ(doubleBits(v), expected) << "default code 11";
    }
    {
      // Code 10 takes bytes 4-5 and 0-3 from the stream: the same value arrives whole
      // when the default already holds its bytes 6 and 7, and stays as it is.
      double def;
      // Keeps bytes 6 and 7, the part code 10 does not replace. For infinity the default is then
      // infinity itself, and for the denormal it is 0.0, with the 1 arriving from the stream.
      const uint64_t high = c.bits & 0xFFFF000000000000ull;
      std::memcpy(&def, &high, sizeof def);
      const std::string all = rawDoubleBits(c.bits);
      // Digits 32 to 47 are bytes 4 and 5, which come first in the stream; digits 0 to 31 are
      // bytes 0 to 3.
      MemoryReader reader(fromBits("10" + all.substr(32, 16) + all.substr(0, 32)));
      hctReadBitDoubleDefault(&v, def);
      // Unlike the three reads above, the damaged patterns must come through unchanged, so this
      // compares with c.bits and not with expected.
      EXPECT_EQ(doubleBits(v), c.bits) << "default code 10";
    }
  }
}

TEST(BitReaderNumbers, DefaultCode10KeepsTheTopBytesOfTheDefault) {
  MemoryReader reader(fromBits("10 00000001 00000010 00000011 00000100 00000101 00000110"));
  double v;
  hctReadBitDoubleDefault(&v, 1.0);  // 1.0 is 00 00 00 00 00 00 F0 3F
  // Stream bytes 01 02 land in bytes 4 and 5, and 03 04 05 06 in bytes 0 to 3. In memory that is
  // 03 04 05 06 01 02 F0 3F, read as a little-endian number.
  EXPECT_EQ(doubleBits(v), 0x3FF0020106050403ull);
}

// The first byte holds a code in its high four bits and a counter in its low four; that many value
// bytes follow, most significant first. The kind is derived from the code and is not equal to it:
// 4 gives 1, 5 gives 2, 2 gives 3 and 3 gives 4.
TEST(BitReaderHandles, PlainAndKindKeeping) {
  struct Case {
    const char* bits;
    int counter;
    uint64_t value;
    uint8_t kind;
  } const cases[] = {
      {"0100 0000", 0, 0, 1},
      {"0100 0011 00000001 00000010 00000011", 3, 0x010203, 1},
      {"0101 0001 11111111", 1, 0xFF, 2},
      {"0010 0001 00000111", 1, 7, 3},
      {"0011 0001 00000111", 1, 7, 4},
      {"0101 1000 00000001 00000010 00000011 00000100 00000101 00000110 00000111 00001000", 8,
       0x0102030405060708ull, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    {
      // The same bits are read twice, by the function that drops the kind and by the one that
      // keeps it; both return the counter.
      MemoryReader reader(fromBits(c.bits));
      HctHandle h;
      EXPECT_EQ(hctReadHandle(&h), c.counter);
      EXPECT_EQ(hctHandleToU64(h), c.value);
    }
    MemoryReader reader(fromBits(c.bits));
    HctHandleRef ref;
    EXPECT_EQ(hctReadHandleRef(&ref), c.counter);
    EXPECT_EQ(hctHandleToU64(ref.handle), c.value);
    EXPECT_EQ(ref.kind, c.kind);
  }
}

TEST(BitReaderHandles, CounterAboveEightReadsAsNull) {
  const Bytes bytes = fromBits("0101 1001 11111111 11111111 11111111 11111111 11111111");
  {
    MemoryReader reader(bytes);
    // The outputs start with nonzero contents, so the null handle, and the kind of 0 below, must
    // be written on refusal and not merely left alone.
    HctHandle h = hctHandleFromU64(77);
    EXPECT_EQ(hctReadHandle(&h), 0);
    EXPECT_TRUE(hctHandleIsNull(h));
    EXPECT_EQ(hctBitReaderDamaged(), 1);
  }
  {
    MemoryReader reader(bytes);
    HctHandleRef ref{hctHandleFromU64(77), 9};
    EXPECT_EQ(hctReadHandleRef(&ref), 0);
    EXPECT_TRUE(hctHandleIsNull(ref.handle));
    EXPECT_EQ(ref.kind, 0);
  }
  {
    // Code 10 with a counter of 9: a refused relative reference yields null, not the base of 0x100
    // with nothing added.
    MemoryReader reader(fromBits("1010 1001 11111111"));
    const HctHandle base = hctHandleFromU64(0x100);
    HctHandle out;
    hctReadRelativeHandle(&base, &out);
    EXPECT_TRUE(hctHandleIsNull(out));
    EXPECT_EQ(hctBitReaderDamaged(), 1);
  }
}

// Codes 6 and 8 step by one without value bytes. Codes 10 and 12 use the bytes as an offset from
// the base, while codes 4 and 5 ignore the base.
TEST(BitReaderHandles, RelativeReferences) {
  struct Case {
    const char* bits;
    uint64_t base;
    uint64_t expected;
  } const cases[] = {
      {"0110 0000", 0xFF, 0x100},                       // code 6: +1
      {"1000 0000", 0x100, 0xFF},                       // code 8: -1
      {"1000 0000", 0, UINT64_MAX},                     // -1 below zero wraps
      {"1010 0001 00000101", 0x100, 0x105},             // code 10: +offset
      {"1100 0001 00000101", 0x100, 0xFB},              // code 12: -offset
      {"1100 0010 00000001 00000000", 0x1234, 0x1134},  // two offset bytes
      {"0100 0000", 0x1234, 0},                         // code 4, no bytes: null
      {"0101 0010 00010010 00110100", 0x9999, 0x1234},  // absolute
      {"1010 0001 00000001", UINT64_MAX, 0},            // carry out of 8 bytes is dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    MemoryReader reader(fromBits(c.bits));
    const HctHandle base = hctHandleFromU64(c.base);
    HctHandle out;
    hctReadRelativeHandle(&base, &out);
    EXPECT_EQ(hctHandleToU64(out), c.expected);
  }
}

TEST(BitReaderHandles, ArithmeticAndPrinting) {
  HctHandle h = hctHandleFromU64(5);
  // Two's complement over the 8 bytes: 5 becomes 0xFFFFFFFFFFFFFFFB.
  hctHandleNegate(&h);
  EXPECT_EQ(hctHandleToU64(h), static_cast<uint64_t>(-5));
  const HctHandle a = hctHandleFromU64(0x00FFFFFFFFFFFFFFull), one = hctHandleFromU64(1);
  // The carry out of the lowest byte has to travel through seven 0xFF bytes into the top one.
  hctHandleAdd(&a, &one, &h);
  EXPECT_EQ(hctHandleToU64(h), 0x0100000000000000ull);

  // Sixteen digits for a full 8-byte handle plus the terminating NUL.
  char text[17];
  const HctHandle printed = hctHandleFromU64(0x010A);
  // Leading zero bytes are dropped but digits stay in pairs, so 0x10A prints with its leading 0,
  // and null still prints one byte.
  EXPECT_STREQ(hctFormatHandle(text, &printed), "010A");
  EXPECT_STREQ(hctFormatHandle(text, &kHctNullHandle), "00");
  const HctHandle full = hctHandleFromU64(0xFEDCBA9876543210ull);
  EXPECT_STREQ(hctFormatHandle(text, &full), "FEDCBA9876543210");

  // Set bits are counted in the low four bits alone: 0x0B is 1011 and gives 3, while the high half
  // of 0xF0 adds nothing.
  EXPECT_EQ(hctCountLowBits(0xF0), 0);
  EXPECT_EQ(hctCountLowBits(0x0B), 3);
  EXPECT_EQ(hctCountLowBits(0xFF), 4);
}

// A text field with the given length prefix and bytes "A", "B", ..., then a BS of 7.
Bytes textField(uint32_t length, uint32_t present) {
  // Code 00 stores the length as a full BS whatever its size. Keeping length apart from present
  // lets a test claim more bytes than the data holds.
  std::string bits = "00";
  // The low byte goes first, each byte from its top bit: 300 is written as 0x2C, then 0x01.
  for (int i = 0; i < 16; ++i) bits += ((length >> ((i < 8 ? 0 : 8) + 7 - i % 8)) & 1) ? '1' : '0';
  for (uint32_t i = 0; i < present; ++i)
    for (int bit = 7; bit >= 0; --bit) bits += (((65 + i % 26) >> bit) & 1) ? '1' : '0';
  // The BS of 7 is a marker: it reads back correctly only if the text read consumed exactly the
  // stored bytes.
  return fromBits(bits + "01 00000111");
}

TEST(BitReaderText, LengthsAgainstTheField) {
  struct Case {
    const char* name;
    uint32_t length;
    uint32_t maximum;
    uint32_t kept;
  } const cases[] = {
      {"shorter", 3, 10, 3},
      {"equal to the field", 10, 10, 10},
      {"one longer than the field", 11, 10, 10},
      {"much longer than the field", 300, 4, 4},
      {"empty", 0, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryReader reader(textField(c.length, c.length));
    // One byte more than maximum, for the NUL that follows a text filling the field. The '#' fill
    // shows that the NUL was really written.
    std::vector<char> buffer(c.maximum + 1, '#');
    EXPECT_EQ(hctReadText(buffer.data(), c.maximum), c.length);  // the stored length, cut or not
    EXPECT_EQ(buffer[c.kept], '\0');
    for (uint32_t i = 0; i < c.kept; ++i) EXPECT_EQ(buffer[i], static_cast<char>(65 + i % 26));
    EXPECT_EQ(hctReadBitShort(), 7);  // the next field stays aligned
    EXPECT_EQ(hctBitReaderDamaged(), 0);
  }
}

TEST(BitReaderText, LengthBeyondTheDataIsRefused) {
  // 60000 is below the maximum of 65535, so the refusal can come only from the missing data, not
  // from the size of the field.
  MemoryReader reader(textField(60000, 5));
  char buffer[65536];
  EXPECT_EQ(hctReadText(buffer, 65535), 0u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(hctBitReaderDamaged(), 1);
  EXPECT_EQ(hctBitsLeft(), 0u);
}

// The bit at position index of data, most significant first.
uint32_t bitAt(const Bytes& data, size_t index) { return (data[index / 8] >> (7 - index % 8)) & 1; }

TEST(BitReaderFastPaths, WholeBytesMatchBitByBitAtEveryPosition) {
  Bytes data(40);
  // The factor is odd, so the 40 bytes are all different (0x35, 0x7E, 0xC7, ...) and a copy from
  // the wrong byte shows.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 73 + 0x35);
  const size_t totalBits = data.size() * 8;
  // The last start, 320, is the very end of the data, where no count fits.
  for (size_t start = 0; start <= totalBits; ++start) {
    for (uint32_t count : {1u, 2u, 3u, 4u, 5u, 8u, 9u, 16u, 17u, 39u}) {
      SCOPED_TRACE(testing::Message() << "start " << start << " count " << count);
      MemoryReader reader(data);
      hctSkipBits(static_cast<uint32_t>(start));
      // With 39 bytes, start 8 just fits (8 + 312 = 320) and start 9 is one bit too far.
      const bool fits = start + count * 8 <= totalBits;
      Bytes got(count, 0xEE);
      // A single byte goes through hctReadRawChar, so that function is covered at the same
      // positions.
      if (count == 1) {
        got[0] = hctReadRawChar();
      } else {
        EXPECT_EQ(hctReadBytes(got.data(), count), fits ? 1 : 0);
      }
      if (!fits) {
        EXPECT_EQ(hctBitReaderDamaged(), 1);
        continue;
      }
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t expected = 0;
        // Built from the data alone, without the reader, so a fault shared by the reading
        // functions cannot hide.
        for (size_t b = 0; b < 8; ++b) expected = (expected << 1) | bitAt(data, start + 8 * i + b);
        ASSERT_EQ(got[i], expected) << "byte " << i;
      }
      EXPECT_EQ(hctBitsLeft(), totalBits - start - count * 8);
      EXPECT_EQ(hctBitReaderDamaged(), 0);
    }
  }
}

// The bits of bytes, most significant first.
std::string bitsOf(const uint8_t* bytes, size_t count) {
  std::string s;
  for (size_t i = 0; i < count; ++i)
    for (int bit = 7; bit >= 0; --bit) s += ((bytes[i] >> bit) & 1) ? '1' : '0';
  return s;
}

// Byte copies at every bit phase (lead bits read one at a time, 8 leaving the last bit of
// a byte current) and every length from 0 to 17 bytes, from data that ends with the last
// byte copied; one byte more than that is refused.
TEST(BitReaderFastPaths, ByteCopiesEndingAtTheEndOfTheData) {
  static constexpr uint8_t kFixed[18] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE,
                                         0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10, 0x5A, 0xC3};
  for (uint32_t lead = 0; lead <= 8; ++lead) {
    for (uint32_t count = 0; count <= 17; ++count) {
      SCOPED_TRACE(testing::Message() << "lead bits " << lead << " bytes " << count);
      std::string text = std::string(lead, '1') + bitsOf(kFixed, count);
      // Fills the last byte up with ones. With 3 lead bits and 2 bytes the text has 19 digits,
      // gets 5 more, and 5 bits remain after the copy. The outer % 8 adds nothing when the text
      // already ends on a byte.
      text += std::string((8 - text.size() % 8) % 8, '1');
      Bytes data = fromBits(text);
      data.shrink_to_fit();
      // At most 7 padding bits remain after the copied bytes, so one extra byte cannot fit at any
      // lead.
      for (uint32_t extra : {0u, 1u}) {
        MemoryReader reader(data);
        for (uint32_t i = 0; i < lead; ++i) ASSERT_EQ(hctReadBit(), 1u);
        Bytes got(count + extra, 0xEE);
        const bool fits = extra == 0;
        // With no lead bits and count 0 the data is empty; reading zero bytes from it still
        // succeeds and leaves the reader undamaged.
        ASSERT_EQ(hctReadBytes(got.data(), count + extra), fits ? 1 : 0);
        EXPECT_EQ(hctBitReaderDamaged(), fits ? 0 : 1);
        // A refused copy must overwrite the whole 0xEE fill with zeros, with no partial data left
        // in front, and it uses up the remaining bits.
        if (fits) EXPECT_EQ(got, Bytes(kFixed, kFixed + count));
        else EXPECT_EQ(got, Bytes(count + extra, 0));
        EXPECT_EQ(hctBitsLeft(), fits ? (8 - lead % 8) % 8 : 0u);
      }
    }
  }
}

// Where a reader stands, down to how its position is held.
struct ReaderState {
  // Relative to the start of the buffer, because each MemoryReader owns its own copy and raw
  // pointers would differ.
  ptrdiff_t offset;
  uint32_t bytesLeft;
  uint16_t bitMask;
  uint8_t damaged;
  uint64_t bitsLeft;
  bool operator==(const ReaderState&) const = default;
};

ReaderState stateOf(const HctBitReader& r) {
  // hctBitsLeft reads the current reader, so r must be the current one when this is called.
  return {r.readPointer - r.bufferStart, r.bytesLeft, r.bitMask, r.damaged, hctBitsLeft()};
}

// count raw chars one at a time: the simple form of every raw value.
Bytes rawChars(uint32_t count) {
  Bytes bytes(count);
  for (uint8_t& b : bytes) b = hctReadRawChar();
  return bytes;
}

Bytes bytesOfDouble(double v) {
  Bytes bytes(8);
  hctDoubleToBytes(v, bytes.data());
  return bytes;
}

// A raw value read by its reading function and by single raw chars, both as bytes.
struct RawValueCase {
  const char* name;
  // Both functions work on the current reader and take no arguments, so the caller has to open and
  // position a reader before each call.
  Bytes (*read)();
  Bytes (*simple)();
};

const RawValueCase kRawValueCases[] = {
    {"RS",
     [] {
       // Made unsigned before the shift; the bytes are listed low one first, which is their order
       // in the stream.
       const auto v = static_cast<uint16_t>(hctReadRawShort());
       return Bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
     },
     [] { return rawChars(2); }},
    {"RL",
     [] {
       const auto v = static_cast<uint32_t>(hctReadRawLong());
       return Bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
     },
     [] { return rawChars(4); }},
    {"RD",
     [] {
       double v = 0.0;
       hctReadRawDouble(&v);
       return bytesOfDouble(v);
     },
     [] { return bytesOfDouble(hctDoubleFromBytesChecked(rawChars(8).data())); }},
    {"DD",
     [] {
       double v = 0.0;
       // This default has nonzero bytes throughout, so the bytes that codes 0, 1 and 2 keep from
       // it are visible in the result.
       hctReadBitDoubleDefault(&v, 1234.5678);
       return bytesOfDouble(v);
     },
     [] {
       const uint32_t code = hctReadBit() << 1 | hctReadBit();
       if (code == 3) return bytesOfDouble(hctDoubleFromBytesChecked(rawChars(8).data()));
       Bytes bytes = bytesOfDouble(1234.5678);
       // The order matters: code 2 stores bytes 4 and 5 ahead of bytes 0 to 3. Code 3 has already
       // returned, so the next line serves codes 1 and 2, and code 0 keeps the default whole.
       if (code == 2) std::memcpy(bytes.data() + 4, rawChars(2).data(), 2);
       if (code != 0) std::memcpy(bytes.data(), rawChars(4).data(), 4);
       // Uses the unchecked conversion, in contrast to code 3: a value patched into the default
       // keeps its bits even with a damaged exponent.
       return bytesOfDouble(hctDoubleFromBytes(bytes.data()));
     }},
    {"H",
     [] {
       HctHandle h{};
       hctReadHandle(&h);
       return Bytes(h.bytes, h.bytes + 8);
     },
     [] {
       Bytes bytes(8, 0);
       // Drops the code in the high four bits. The value bytes are right-aligned: a counter of 3
       // fills bytes 5 to 7 and leaves zeros before them.
       const uint32_t counter = hctReadRawChar() & 0x0F;
       if (counter > 8) hctCurrentBitReader()->damaged = 1;  // refused: no counter bytes read
       else if (counter != 0) std::memcpy(bytes.data() + 8 - counter, rawChars(counter).data(), counter);
       return bytes;
     }},
};

TEST(BitReaderFastPaths, RawValuesMatchSingleRawCharsAtEveryPosition) {
  Bytes data(40);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 73 + 0x35);
  data[25] = 0x08;  // a handle counter of 8 where a handle starts on a byte near the end
  for (const RawValueCase& c : kRawValueCases) {
    // Positions too close to the end are included, so failing reads must agree as well. From bit
    // 312 just the last byte, 0x54, is left: four raw chars give 54 00 00 00, and hctReadRawLong
    // must give 0x54.
    for (size_t start = 0; start <= data.size() * 8; ++start) {
      SCOPED_TRACE(testing::Message() << c.name << " from bit " << start);
      MemoryReader simpleReader(data);
      hctSkipBits(static_cast<uint32_t>(start));
      const Bytes expected = c.simple();
      // Must be taken before the second reader is opened, since that one becomes current and
      // hctBitsLeft would then describe it.
      const ReaderState expectedState = stateOf(simpleReader.reader());
      MemoryReader reader(data);
      hctSkipBits(static_cast<uint32_t>(start));
      ASSERT_EQ(c.read(), expected);
      ASSERT_EQ(stateOf(reader.reader()), expectedState);
    }
  }
}

TEST(BitReaderBounds, EndOfDataBehaviour) {
  {
    MemoryReader reader(Bytes{0xC0});
    EXPECT_EQ(hctReadBitShort(), 256);
    EXPECT_EQ(hctBitsLeft(), 6u);
    EXPECT_EQ(hctReadBitLong(), 0);  // code 00 with 32 bits of which 28 are missing
    EXPECT_EQ(hctBitReaderDamaged(), 1);
    EXPECT_EQ(hctBitsLeft(), 0u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(hctReadRawChar(), 0);
    uint8_t bytes[64];
    EXPECT_EQ(hctReadBytes(bytes, 64), 0);
  }
  {
    // MemoryReader allocates one byte for an empty vector but opens it with length 0, so the first
    // bit is already past the end.
    MemoryReader reader(Bytes{});
    EXPECT_EQ(hctReadBit(), 0u);
    EXPECT_EQ(hctBitReaderDamaged(), 1);
  }
  hctSetCurrentBitReader(nullptr);  // the empty reader
  EXPECT_EQ(hctReadRawChar(), 0);
  EXPECT_EQ(hctBitsLeft(), 0u);
}

// A count is refused when count times minBitsPerItem exceeds the bits left, padding included. The
// first row has 21 digits padded to 24; the count takes 10 and leaves 14, enough for 7 items of 2
// bits but not for 8.
TEST(BitReaderBounds, CountsAreCheckedAgainstTheBitsLeft) {
  struct Case {
    const char* name;
    const char* bits;
    uint32_t minBitsPerItem;
    int accepted;
    uint32_t count;
  } const cases[] = {
      {"exactly fits", "01 00000111 00000000000", 2, 1, 7},  // 7 items × 2 bits, 14 left
      {"one item too many", "01 00001000 00000000000", 2, 0, 0},
      {"huge", "00 11111111 11111111 11111111 01111111", 1, 0, 0},
      {"zero", "10", 8, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryReader reader(fromBits(c.bits));
    // Preset so that a refusal has to write 0 and not just leave the count unset.
    uint32_t count = 99;
    EXPECT_EQ(hctReadCount(&count, c.minBitsPerItem), c.accepted);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(hctBitReaderDamaged(), c.accepted == 1 ? 0 : 1);
  }
}

TEST(BitReaderBounds, SkippingBeyondTheEndStopsThere) {
  MemoryReader reader(Bytes(100, 0xAA));
  hctSkipBits(795);
  EXPECT_EQ(hctBitsLeft(), 5u);
  EXPECT_EQ(hctBitReaderDamaged(), 0);
  // In 32 bits 795 + UINT32_MAX wraps to 794, which would look like a position inside the data, so
  // this catches a bound check done on a wrapped sum.
  hctSkipBits(UINT32_MAX);
  EXPECT_EQ(hctBitsLeft(), 0u);
  EXPECT_EQ(hctBitReaderDamaged(), 1);
}

}  // namespace
