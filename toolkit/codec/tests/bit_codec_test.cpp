// The bit writer's exact output, and writer → reader round trips of every code at all
// eight bit phases, across the writer's 16,384-byte spill and the reader's refills.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/core/runtime.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/codec/bit_writer.h"
#include "toolkit/codec/raw_double.h"
#include "toolkit/codec/tests/bit_test_support.h"

namespace {

using bit_test::MemoryReader;
using bit_test::written;
using Bytes = std::vector<uint8_t>;

// The bit pattern of v, for comparing doubles exactly: with == the values -0.0 and +0.0 would
// count as equal.
uint64_t bitsOf(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// --- Exact writer output ------------------------------------------------------------------

TEST(BitWriter, ExactOutputs) {
  // One write and the output it must give. The unused low bits of the last byte are 0, and bits
  // counts the bits written without that padding.
  struct Case {
    const char* name;
    std::function<void()> write;
    Bytes bytes;
    uint32_t bits;
  };
  const HctHandle a12 = hctHandleFromU64(0xA12);
  // BS 300 shows the layout: code 00, low byte 00101100, high byte 00000001. Regrouped from the
  // top that is 00001011 00000000 01, so 0x0B 0x00 0x40 after padding, 18 bits long.
  const Case cases[] = {
      {"nothing", [] {}, {}, 0},
      {"one bit", [] { hctWriteBit(1); }, {0x80}, 1},
      {"BS 300", [] { hctWriteBitShort(300); }, {0x0B, 0x00, 0x40}, 18},
      {"BS 0", [] { hctWriteBitShort(0); }, {0x80}, 2},
      {"BS 256", [] { hctWriteBitShort(256); }, {0xC0}, 2},
      {"BS 255", [] { hctWriteBitShort(255); }, {0x7F, 0xC0}, 10},
      {"BL 0", [] { hctWriteBitLong(0); }, {0x80}, 2},
      {"BL 256", [] { hctWriteBitLong(256); }, {0x00, 0x00, 0x40, 0x00, 0x00}, 34},
      {"BD 1.0", [] { hctWriteBitDouble(1.0); }, {0x40}, 2},
      {"BD 0.0", [] { hctWriteBitDouble(0.0); }, {0x80}, 2},
      {"BD 2.0", [] { hctWriteBitDouble(2.0); }, {0, 0, 0, 0, 0, 0, 0, 0x10, 0x00}, 66},
      {"BD -0.0 in full", [] { hctWriteBitDouble(-0.0); }, {0, 0, 0, 0, 0, 0, 0, 0x20, 0x00}, 66},
      {"H A12 code 4", [&] { hctWriteBitHandle(&a12, 0x40); }, {0x42, 0x0A, 0x12}, 24},
      {"H null", [] { hctWriteBitHandle(&kHctNullHandle, 0x50); }, {0x50}, 8},
      {"T abc", [] { hctWriteBitText("abc"); }, {0x40, 0xD8, 0x58, 0x98, 0xC0}, 34},
      {"RC after 3 bits",
       [] {
         // Three 1 bits put the byte out of step: its first five bits finish byte 0 and its last
         // three open byte 1, giving 0xFF 0xE0.
         hctWriteBit(1);
         hctWriteBit(1);
         hctWriteBit(1);
         hctWriteRawChar(0xFF);
       },
       {0xFF, 0xE0},
       11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t bits = 0;
    EXPECT_EQ(written(c.write, &bits), c.bytes);
    EXPECT_EQ(bits, c.bits);
  }
}

// One byte more than the work area holds forces a spill, and End must then join the spilled area
// and the single byte left: 16,385 * 8 = 131,080 bits.
TEST(BitWriter, SpillsFullWorkAreas) {
  Bytes data(16385);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
  uint32_t bits = 0;
  EXPECT_EQ(written([&] { hctWriteRawBytes(data.data(), 16385); }, &bits), data);
  EXPECT_EQ(bits, 131080u);

  // Exactly one full area: nothing spilled before End, all of it written then.
  EXPECT_EQ(written([&] { hctWriteRawBytes(data.data(), 16384); }, &bits).size(), 16384u);
  EXPECT_EQ(bits, 131072u);
}

TEST(BitWriter, RawByteRunsEqualSingleBytesAtEveryPhase) {
  Bytes data(40000);
  // XOR with the page number makes the 256-byte pages differ from one another, so an area lost,
  // repeated or swapped at a spill shows up in the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 131) ^ (i >> 8));
  // Leads are in bits. The last two end 37 and 5 bits before the area is full, so with phases 0 to
  // 7 added the run starts just before, at or just after the spill; its 40,000 bytes then fill
  // further areas.
  for (uint32_t lead : {0u, 16384u * 8 - 37, 16384u * 8 - 5}) {
    for (int phase = 0; phase < 8; ++phase) {
      SCOPED_TRACE(testing::Message() << "lead " << lead << " phase " << phase);
      auto prefix = [&] {
        for (uint32_t i = 0; i < lead + static_cast<uint32_t>(phase); ++i) hctWriteBit(i & 1);
      };
      uint32_t bitsRun = 0, bitsSingle = 0;
      const Bytes run = written([&] { prefix(); hctWriteRawBytes(data.data(), 40000); }, &bitsRun);
      const Bytes single = written([&] {
        prefix();
        for (uint8_t b : data) hctWriteRawChar(b);
      }, &bitsSingle);
      EXPECT_EQ(run, single);
      EXPECT_EQ(bitsRun, bitsSingle);
    }
  }
}

// Every coded value goes out as a run of bits; written after a lead of any length (every
// bit phase, and every place of the work area's last 80 bits and the spill) its bits are
// those it writes into a writer of its own, written one at a time.
TEST(BitWriter, CodedValuesAreTheirOwnBitsOneByOneAfterEveryLead) {
  const uint8_t bytes[9] = {0x81, 0x42, 0x24, 0x18, 0xE7, 0xBD, 0xDB, 0x7E, 0x5A};
  std::vector<HctHandle> handles;
  // These handles have 0, 1, 2, 3, 5 and 8 significant bytes, so the count in the low nibble of
  // the code byte covers both ends of its range.
  for (uint64_t h : {0ull, 0x7Full, 0xA12ull, 0x123456ull, 0x8000000000ull, 0xFEDCBA9876543210ull})
    handles.push_back(hctHandleFromU64(h));
  std::vector<std::pair<std::string, std::function<void()>>> values;
  for (int16_t v : {0, 1, 255, 256, 257, 300, -1, INT16_MIN, INT16_MAX})
    values.emplace_back("BS " + std::to_string(v), [v] { hctWriteBitShort(v); });
  for (int32_t v : {0, 1, 255, 256, -1, INT32_MIN, 0x12345678})
    values.emplace_back("BL " + std::to_string(v), [v] { hctWriteBitLong(v); });
  for (double v : {1.0, 0.0, -0.0, 2.0, -1.0, 1e-300, 3.141592653589793})
    values.emplace_back("BD " + std::to_string(v), [v] { hctWriteBitDouble(v); });
  // The lambdas refer to the elements of handles instead of copying them, so the vector must not
  // grow or go away while values is in use.
  for (const HctHandle& h : handles)
    values.emplace_back("H " + std::to_string(hctHandleSignificantBytes(&h)) + " bytes",
                        [&h] { hctWriteBitHandle(&h, 0x40); });
  for (uint32_t n = 0; n <= 9; ++n)
    values.emplace_back("raw " + std::to_string(n), [&bytes, n] { hctWriteRawBytes(bytes, n); });
  values.emplace_back("RC", [] { hctWriteRawChar(0xA5); });
  values.emplace_back("T empty", [] { hctWriteBitText(""); });
  values.emplace_back("T abc", [] { hctWriteBitText("abc"); });

  // The longest lead is the full area plus 8 bits, 16,385 bytes, so the buffer has to reach past
  // the work area.
  Bytes lead(kHctBitWorkAreaSize + 2);
  for (size_t i = 0; i < lead.size(); ++i) lead[i] = static_cast<uint8_t>(i * 37 + 11);
  // Writes the first bits of lead: whole bytes as a run, then the rest one at a time from the top.
  // 13 bits give byte 0 and the upper five bits of byte 1.
  auto writeLead = [&](uint32_t bits) {
    hctWriteRawBytes(lead.data(), bits / 8);
    for (uint32_t i = 0; i < bits % 8; ++i) hctWriteBit(lead[bits / 8] >> (7 - i) & 1u);
  };
  std::vector<uint32_t> leads;
  for (uint32_t bits = 0; bits < 8; ++bits) leads.push_back(bits);
  // The longest values take 72 bits (nine raw bytes, or a handle with eight bytes). Starting 80
  // bits before the end, they first fit with room to spare, then cross the end at each possible
  // bit, and finally start in the new area.
  for (uint32_t bits = kHctBitWorkAreaSize * 8 - 80; bits <= kHctBitWorkAreaSize * 8 + 8; ++bits)
    leads.push_back(bits);
  for (const auto& [name, write] : values) {
    // The value written alone from bit 0 is the reference, and ownBits keeps the zero padding of
    // its last byte out of the replay below.
    uint32_t ownBits = 0;
    const Bytes own = written(write, &ownBits);
    for (uint32_t leadBits : leads) {
      SCOPED_TRACE(testing::Message() << name << " after " << leadBits << " bits");
      uint32_t runBits = 0, singleBits = 0;
      const Bytes run = written([&] { writeLead(leadBits); write(); }, &runBits);
      const Bytes single = written([&] {
        writeLead(leadBits);
        // Bit i sits in byte i / 8, counted from the top: bit 10 is bit 5 of byte 1. Single-bit
        // writes make the expected output independent of how the coded writers group their bits.
        for (uint32_t i = 0; i < ownBits; ++i) hctWriteBit(own[i / 8] >> (7 - i % 8) & 1u);
      }, &singleBits);
      // ASSERT ends the test at the first mismatch, and the trace then names the value and the
      // lead that caused it.
      ASSERT_EQ(run, single);
      ASSERT_EQ(runBits, singleBits);
    }
  }
}

// Reset alone leaves output null, so the area filled by the first 16,384 bytes goes to the
// fallback blob when the last byte needs room.
TEST(BitWriter, WithoutBeginSpillsIntoTheFallbackBlob) {
  auto writer = std::make_unique<HctBitWriter>();
  hctBitWriterReset(writer.get());
  Bytes data(16385, 0xAB);
  EXPECT_EQ(hctWriteRawBytes(data.data(), data.size()), 1);
  ASSERT_NE(writer->fallbackBlob, nullptr);
  // End still reports the bit count when it has no blob to return: the spilled area's 131,072 bits
  // plus 8 from the last byte.
  uint32_t bits = 0;
  EXPECT_EQ(hctBitWriterEnd(writer.get(), &bits), nullptr);  // no output to finish
  EXPECT_EQ(bits, 131080u);
  hctBitWriterRelease(writer.get());
  EXPECT_EQ(writer->fallbackBlob, nullptr);
}

TEST(BitWriter, FailedSpillsAndBlobsAreReported) {
  auto writer = std::make_unique<HctBitWriter>();
  // As used here, 0 makes the next allocation fail and -1 switches the failures off again. It must
  // be switched off before the next Begin, which needs a blob and a cursor.
  hctSysFailAllocationAfter(0);
  EXPECT_EQ(hctBitWriterBegin(writer.get()), 0);
  hctSysFailAllocationAfter(-1);

  ASSERT_EQ(hctBitWriterBegin(writer.get()), 1);
  Bytes data(16385, 0x11);
  // Set after Begin, so that the blob and cursor exist and storing the spill is what fails.
  hctSysFailAllocationAfter(0);  // the spilled chunks cannot be stored
  EXPECT_EQ(hctWriteRawBytes(data.data(), data.size()), -1);
  hctSysFailAllocationAfter(-1);
  EXPECT_EQ(hctWriteBit(1), 1);  // later bits go on into the restarted area
  uint32_t bits = 0;
  HctBlob* blob = hctBitWriterEnd(writer.get(), &bits);
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(bits, 9u);  // the last byte and the bit; the lost area is not counted
  hctBlobFree(blob);
  hctBitWriterRelease(writer.get());
}

// --- Round trips ----------------------------------------------------------------------------

// One code written and read back.
struct Code {
  // Goes into the failure trace when the code is read back, since one stream holds the whole list.
  std::string name;
  std::function<void()> write;
  // Must read exactly the bits that write put out. The codes follow one another without
  // separators, so one bit too many or too few shifts everything behind it.
  std::function<void()> check;
};

// Writes the eight bytes low first with no code bits in front, so it also serves as the tail of
// codes that carry a full double.
void writeRawDouble(double v) {
  uint8_t b[8];
  hctDoubleToBytes(v, b);
  hctWriteRawBytes(b, 8);
}

// Takes a bit pattern instead of a value, for doubles such as infinity that the reader is expected
// to replace.
void writeRawBits(uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  writeRawDouble(v);
}

// Builds the list shared by the round-trip tests. The write and check functions run after this
// function has returned, so they capture their values by copy and build handles and byte arrays
// inside themselves.
std::vector<Code> allCodes() {
  std::vector<Code> codes;
  auto add = [&](std::string name, std::function<void()> w, std::function<void()> c) {
    codes.push_back({std::move(name), std::move(w), std::move(c)});
  };
  for (uint32_t bit : {0u, 1u})
    add("B " + std::to_string(bit), [=] { hctWriteBit(bit); }, [=] { EXPECT_EQ(hctReadBit(), bit); });
  // The first bit read is the high one: 1 then 0 gives 2.
  add("BB", [] { hctWriteBit(1); hctWriteBit(0); }, [] { EXPECT_EQ(hctReadBitPair(), 2u); });
  for (int16_t v : {0, 256, 1, 255, 300, -1, INT16_MIN, INT16_MAX})
    add("BS " + std::to_string(v), [=] { hctWriteBitShort(v); },
        [=] { EXPECT_EQ(hctReadBitShort(), v); });
  for (int32_t v : {0, 1, 255, 256, -1, INT32_MIN, 0x12345678})
    add("BL " + std::to_string(v), [=] { hctWriteBitLong(v); },
        [=] { EXPECT_EQ(hctReadBitLong(), v); });
  for (uint8_t v : {0x00, 0xFF, 0xA5})
    add("RC " + std::to_string(v), [=] { hctWriteRawChar(v); },
        [=] { EXPECT_EQ(hctReadRawChar(), v); });
  // The low byte comes first, and 0x9234 has its top bit set, so the result must come back
  // negative, as -28108.
  add("RS", [] { const uint8_t b[] = {0x34, 0x92}; hctWriteRawBytes(b, 2); },
      [] { EXPECT_EQ(hctReadRawShort(), static_cast<int16_t>(0x9234)); });
  add("RL", [] { const uint8_t b[] = {0x78, 0x56, 0x34, 0x12}; hctWriteRawBytes(b, 4); },
      [] { EXPECT_EQ(hctReadRawLong(), 0x12345678); });
  add("RD", [] { writeRawDouble(-3.25); }, [] { double v; hctReadRawDouble(&v); EXPECT_EQ(v, -3.25); });
  // Compared by bit pattern. -0.0 is left out here because it does not come back unchanged; it has
  // its own entry below.
  for (double v : {0.0, 1.0, 2.0, -1.5, 1e300, 123456.789})
    add("BD " + std::to_string(v), [=] { hctWriteBitDouble(v); }, [=] {
      double r;
      hctReadBitDouble(&r);
      EXPECT_EQ(bitsOf(r), bitsOf(v));
    });
  // The writer stores -0.0 in full, 66 bits, but its exponent field is all zero, so the reader
  // turns it into +0.0 and the sign is lost.
  add("BD -0.0 reads +0.0", [] { hctWriteBitDouble(-0.0); }, [] {
    double r;
    hctReadBitDouble(&r);
    EXPECT_EQ(bitsOf(r), 0u);
  });
  // Code 00 has no data behind it: the default itself is the value.
  add("BD with default 00", [] { hctWriteBit(0); hctWriteBit(0); }, [] {
    double r;
    hctReadBitDoubleDefault(&r, 7.5);
    EXPECT_EQ(r, 7.5);
  });
  // Code 01 replaces the low four bytes of the default. 1.0 is 0x3FF0000000000000, and the bytes
  // 1, 2, 3, 4 turn its lower half into 0x04030201.
  add("BD with default 01", [] {
    hctWriteBit(0);
    hctWriteBit(1);
    const uint8_t low[] = {1, 2, 3, 4};
    hctWriteRawBytes(low, 4);
  }, [] {
    double r;
    hctReadBitDoubleDefault(&r, 1.0);
    EXPECT_EQ(bitsOf(r), 0x3FF0000004030201ull);
  });
  // Code 10 carries six bytes in an unusual order: the first two go to bytes 4 and 5 of the
  // default, low first, and the other four to bytes 0 to 3. The top 0x3FF0 of 1.0 stays, giving
  // 0x3FF0BBAA04030201.
  add("BD with default 10", [] {
    hctWriteBit(1);
    hctWriteBit(0);
    const uint8_t mid[] = {0xAA, 0xBB, 1, 2, 3, 4};
    hctWriteRawBytes(mid, 6);
  }, [] {
    double r;
    hctReadBitDoubleDefault(&r, 1.0);
    EXPECT_EQ(bitsOf(r), 0x3FF0BBAA04030201ull);
  });
  // Code 11 ignores the default and is followed by a full raw double.
  add("BD with default 11", [] { hctWriteBit(1); hctWriteBit(1); writeRawDouble(-8.0); }, [] {
    double r;
    hctReadBitDoubleDefault(&r, 1.0);
    EXPECT_EQ(r, -8.0);
  });
  // The three coordinates are coded separately: 2 bits for 1.0, 2 for 0.0 and 66 for -2.5, 70 in
  // total.
  add("3BD", [] { hctWriteBitPoint3d(1.0, 0.0, -2.5); }, [] {
    double p[3];
    hctReadPoint3d(p);
    EXPECT_EQ(p[0], 1.0);
    EXPECT_EQ(p[1], 0.0);
    EXPECT_EQ(p[2], -2.5);
  });
  add("2RD", [] { writeRawDouble(4.5); writeRawBits(0x7FF0000000000000ull); }, [] {
    double p[2];
    hctReadPoint2dRaw(p);
    EXPECT_EQ(p[0], 4.5);
    EXPECT_EQ(p[1], 0.0);  // infinity read as 0.0
  });
  add("flagged point, flat", [] { hctWriteBit(1); writeRawDouble(1.5); writeRawDouble(2.5); }, [] {
    // Flag 1 means no z was stored. The 9s make sure that the 0.0 in z comes from the reader and
    // was not there before.
    double p[3] = {9, 9, 9};
    hctReadFlaggedPoint(p);
    EXPECT_EQ(p[0], 1.5);
    EXPECT_EQ(p[1], 2.5);
    EXPECT_EQ(p[2], 0.0);
  });
  add("flagged point, with z", [] {
    hctWriteBit(0);
    writeRawDouble(1.5);
    writeRawDouble(2.5);
    writeRawDouble(3.5);
  }, [] {
    double p[3];
    hctReadFlaggedPoint(p);
    EXPECT_EQ(p[2], 3.5);
  });
  // After the flag bit, each axis holds the start value raw and then the end value coded with that
  // start as its default. Unchanged ends therefore cost 2 bits: here 1 + 66 + 130 + 66 = 263 bits.
  add("line points", [] {
    hctWriteBit(0);
    writeRawDouble(10.0);            // start.x
    hctWriteBit(0); hctWriteBit(0);  // end.x = start.x
    writeRawDouble(20.0);            // start.y
    hctWriteBit(1); hctWriteBit(1); writeRawDouble(-4.0);  // end.y in full
    writeRawDouble(30.0);            // start.z
    hctWriteBit(0); hctWriteBit(0);  // end.z = start.z
  }, [] {
    double s[3], e[3];
    hctReadLinePoints(s, e);
    EXPECT_EQ(s[0], 10.0); EXPECT_EQ(e[0], 10.0);
    EXPECT_EQ(s[1], 20.0); EXPECT_EQ(e[1], -4.0);
    EXPECT_EQ(s[2], 30.0); EXPECT_EQ(e[2], 30.0);
  });
  // Flag 1 leaves out the z pair, and the reader must set both z values to 0.0 over the 9s placed
  // there.
  add("line points, flat", [] {
    hctWriteBit(1);
    writeRawDouble(1.0); hctWriteBit(0); hctWriteBit(0);
    writeRawDouble(2.0); hctWriteBit(0); hctWriteBit(0);
  }, [] {
    double s[3] = {9, 9, 9}, e[3] = {9, 9, 9};
    hctReadLinePoints(s, e);
    EXPECT_EQ(s[2], 0.0);
    EXPECT_EQ(e[2], 0.0);
    EXPECT_EQ(e[1], 2.0);
  });
  // Each coordinate has a default of its own: x and z take 1.0 and 3.0 from def, while y is stored
  // in full.
  add("point with default", [] {
    hctWriteBit(0); hctWriteBit(0);
    hctWriteBit(1); hctWriteBit(1); writeRawDouble(5.0);
    hctWriteBit(0); hctWriteBit(0);
  }, [] {
    const double def[3] = {1.0, 2.0, 3.0};
    double p[3];
    hctReadPointDefault(p, def);
    EXPECT_EQ(p[0], 1.0); EXPECT_EQ(p[1], 5.0); EXPECT_EQ(p[2], 3.0);
  });
  // The three lengths use different BS forms: 0 takes 2 bits, 3 takes 10 and 300 takes 18.
  for (const std::string& text : {std::string(), std::string("abc"), std::string(300, 'x')})
    add("T length " + std::to_string(text.size()), [=] { hctWriteBitText(text.c_str()); }, [=] {
      char buffer[513];
      EXPECT_EQ(hctReadText(buffer, 512), text.size());
      EXPECT_EQ(std::string(buffer), text);
    });
  for (uint64_t value : {0ull, 0xA12ull, 0x0102030405060708ull})
    add("H " + std::to_string(value), [=] {
      // The code byte joins 0x50 with the number of significant bytes: 0x50 for the null handle,
      // 0x52 for 0xA12 and 0x58 for the eight-byte value.
      const HctHandle h = hctHandleFromU64(value);
      hctWriteBitHandle(&h, 0x50);
    }, [=] {
      HctHandleRef ref;
      hctReadHandleRef(&ref);
      EXPECT_EQ(hctHandleToU64(ref.handle), value);
      EXPECT_EQ(ref.kind, 2);  // code 5: hard pointer
    });
  // The stored 5 is added to the base handle. 0x1FF + 5 = 0x204 also needs a carry out of the last
  // byte.
  add("H relative +5", [] {
    const HctHandle five = hctHandleFromU64(5);
    hctWriteBitHandle(&five, 0xA0);
  }, [] {
    const HctHandle base = hctHandleFromU64(0x1FF);
    HctHandle out;
    hctReadRelativeHandle(&base, &out);
    EXPECT_EQ(hctHandleToU64(out), 0x204u);
  });
  add("bytes", [] {
    const uint8_t b[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    hctWriteRawBytes(b, sizeof b);
  }, [] {
    uint8_t b[11];
    EXPECT_EQ(hctReadBytes(b, 11), 1);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(b[i], i + 1);
  });
  return codes;
}

// Written after the last code. Reading it back intact shows that the checks before it used up the
// right number of bits.
constexpr uint8_t kSentinel = 0x5A;

// Writes lead zero bytes, phase bits, every code and a sentinel byte.
Bytes writeAllCodes(const std::vector<Code>& codes, uint32_t leadBytes, int phase) {
  return written([&] {
    const Bytes zeros(leadBytes, 0);
    hctWriteRawBytes(zeros.data(), leadBytes);
    // The phase bits alternate 0, 1, 0 and so on, and shift the codes off the byte boundary by 0
    // to 7 bits.
    for (int i = 0; i < phase; ++i) hctWriteBit(i & 1);
    for (const Code& c : codes) c.write();
    hctWriteRawChar(kSentinel);
  });
}

// Reads back what writeAllCodes wrote through the current reader.
void readAllCodes(const std::vector<Code>& codes, uint32_t leadBytes, int phase) {
  // leadBytes and phase must be those given to writeAllCodes, or the checks start at the wrong
  // bit.
  hctSkipBits(leadBytes * 8);
  for (int i = 0; i < phase; ++i) EXPECT_EQ(hctReadBit(), static_cast<uint32_t>(i & 1));
  for (const Code& c : codes) {
    SCOPED_TRACE(c.name);
    c.check();
  }
  EXPECT_EQ(hctReadRawChar(), kSentinel);
  // The flag must still be clear after the sentinel: nothing so far may have read past the end.
  EXPECT_EQ(hctBitReaderDamaged(), 0);
}

TEST(BitCodec, EveryCodeRoundTripsAtEveryPhase) {
  const std::vector<Code> codes = allCodes();
  for (int phase = 0; phase < 8; ++phase) {
    SCOPED_TRACE(testing::Message() << "phase " << phase);
    MemoryReader reader(writeAllCodes(codes, 0, phase));
    readAllCodes(codes, 0, phase);
    // What remains can be no more than the zero padding of the last byte.
    EXPECT_LT(hctBitsLeft(), 8u);
  }
}

TEST(BitCodec, EveryCodeRoundTripsAcrossTheWriterSpill) {
  const std::vector<Code> codes = allCodes();
  // The number of bytes still free in the work area when the codes begin. Different distances put
  // different codes on the spill; with 4, the lead is 16,380 zero bytes.
  for (uint32_t before : {1u, 4u, 9u, 60u}) {
    for (int phase = 0; phase < 8; ++phase) {
      SCOPED_TRACE(testing::Message() << before << " bytes before the spill, phase " << phase);
      const uint32_t lead = kHctBitWorkAreaSize - before;
      MemoryReader reader(writeAllCodes(codes, lead, phase));
      readAllCodes(codes, lead, phase);
    }
  }
}

// Object layout in a file: 4 bytes of size words at objectStart, then the data in blocks.
struct FileObject {
  // Not 0, so a reader that forgets to add the object's place in the file lands on the wrong
  // bytes.
  static constexpr uint32_t kObjectStart = 100;
  static constexpr uint32_t kDataStart = kObjectStart + 4;
  static constexpr uint32_t kFirstBlock = 32768 + 100;

  explicit FileObject(Bytes data) {
    // First block, one middle block, and the last block of 32,768 bytes + 2 CRC bytes.
    data.resize(kFirstBlock + 32768 + 32770, 0);
    file = std::tmpfile();
    // The 0xEE filler before the data differs from the zero padding after it, so a refill from too
    // early a position is noticed.
    const Bytes header(kDataStart, 0xEE);
    std::fwrite(header.data(), 1, header.size(), file);
    std::fwrite(data.data(), 1, data.size(), file);
    buffer.resize(kHctReadBufferSize);
    // The buffer starts with the first block alone; the reader has to fetch the other two from the
    // file.
    std::memcpy(buffer.data(), data.data(), kFirstBlock);
    HctBitFileBlocks blocks;
    blocks.file = file;
    blocks.objectStart = kObjectStart;
    blocks.dataStart = kDataStart;
    blocks.blockCount = 3;
    blocks.firstBlockSize = kFirstBlock;
    blocks.largeObject = 1;
    hctBitReaderOpenFile(&reader, buffer.data(), kHctReadBufferSize, kFirstBlock, blocks);
    hctSetCurrentBitReader(&reader);
  }
  ~FileObject() {
    // The reader is taken out of use before its file is closed and its buffer is destroyed with
    // the object.
    hctSetCurrentBitReader(nullptr);
    std::fclose(file);
  }
  // The reader works on this file and this buffer, so both must stay open and in place as long as
  // it is in use.
  std::FILE* file;
  Bytes buffer;
  HctBitReader reader;
};

TEST(BitCodec, EveryCodeRoundTripsAcrossFileBlockRefills) {
  const std::vector<Code> codes = allCodes();
  // The ends of the first and the middle block, at data bytes 32,868 and 65,636, which are the two
  // places where a refill happens.
  for (uint32_t boundary : {FileObject::kFirstBlock, FileObject::kFirstBlock + 32768}) {
    for (uint32_t before : {1u, 3u, 4u, 9u, 60u}) {
      for (int phase = 0; phase < 8; ++phase) {
        SCOPED_TRACE(testing::Message() << before << " bytes before " << boundary << ", phase " << phase);
        const uint32_t lead = boundary - before;
        FileObject object(writeAllCodes(codes, lead, phase));
        readAllCodes(codes, lead, phase);
      }
    }
  }
}

TEST(BitCodec, FileObjectEndsAfterItsLastBlock) {
  FileObject object(Bytes{0xFF});
  // 98,406 bytes, or 787,248 bits: the two CRC bytes of the last block count as readable data.
  EXPECT_EQ(hctBitsLeft(), (FileObject::kFirstBlock + 32768 + 32770) * 8ull);
  // Leaves a single bit, to show that reading the very last one is not yet damage. The reads after
  // it return 0 and set the flag.
  hctSkipBits((FileObject::kFirstBlock + 32768 + 32770) * 8 - 1);
  EXPECT_EQ(hctBitReaderDamaged(), 0);
  EXPECT_EQ(hctReadBit(), 0u);
  EXPECT_EQ(hctBitReaderDamaged(), 0);
  EXPECT_EQ(hctBitsLeft(), 0u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(hctReadRawChar(), 0);  // stays inside the buffer
  EXPECT_EQ(hctBitReaderDamaged(), 1);
}

// The blocks of a large object whose data start after its 4 bytes of size words.
HctBitFileBlocks largeObjectAt4(std::FILE* file, int16_t blockCount, uint32_t firstBlock) {
  HctBitFileBlocks blocks;
  blocks.file = file;
  blocks.dataStart = 4;
  blocks.blockCount = blockCount;
  blocks.firstBlockSize = firstBlock;
  blocks.largeObject = 1;
  return blocks;
}

TEST(BitCodec, BlocksClaimedBeyondTheFileDoNotCount) {
  // The size words claim 3,000 blocks; the file ends 1,000 bytes into the second one.
  constexpr uint32_t kFirst = 32768 + 100;
  std::FILE* file = std::tmpfile();
  Bytes data(4 + kFirst + 1000, 0x55);
  data[4] = 0x7F;  // BL 01 and the byte 255: bits 01 11111111
  data[5] = 0xC0;
  std::fwrite(data.data(), 1, data.size(), file);
  Bytes buffer(kHctReadBufferSize);
  std::memcpy(buffer.data(), data.data() + 4, kFirst);
  const HctBitFileBlocks blocks = largeObjectAt4(file, 3000, kFirst);
  HctBitReader reader;
  hctBitReaderOpenFile(&reader, buffer.data(), kHctReadBufferSize, kFirst, blocks);
  hctSetCurrentBitReader(&reader);
  // The file's real end limits the count: 33,868 bytes after the size words, not the roughly 98 MB
  // that 3,000 blocks would hold.
  EXPECT_EQ(hctBitsLeft(), (kFirst + 1000) * 8ull);
  uint32_t count = 0;
  EXPECT_EQ(hctReadCount(&count, 8 * 33000), 0);  // 255 items of 33,000 bytes: refused
  // A skip far beyond the end must stop there, leave no bits and set the damage flag.
  hctSkipBits(UINT32_MAX);
  EXPECT_EQ(hctBitsLeft(), 0u);
  EXPECT_EQ(hctBitReaderDamaged(), 1);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(hctReadRawChar(), 0);
  hctSetCurrentBitReader(nullptr);
  std::fclose(file);
}

TEST(BitCodec, AFileSizeTheCallerGivesCountsAsTheMeasuredOne) {
  // Three blocks claimed; the file holds them all, or ends 1,000 bytes into the second.
  constexpr uint32_t kFirst = 32768 + 100;
  for (const uint32_t fileBytes : {4 + kFirst + 32768 + 32770, 4 + kFirst + 1000}) {
    std::FILE* file = std::tmpfile();
    Bytes data(fileBytes);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31 + 7);
    std::fwrite(data.data(), 1, data.size(), file);
    // What a reader sees: bits left at the start, the bytes around the first refill, the end.
    auto seen = [&](uint64_t givenSize) {
      Bytes buffer(kHctReadBufferSize);
      std::memcpy(buffer.data(), data.data() + 4, kFirst);
      HctBitFileBlocks blocks = largeObjectAt4(file, 3, kFirst);
      // 0 leaves the reader to find the size itself. The two calls below compare that with the
      // size handed over, and the results must match.
      blocks.fileSize = givenSize;
      HctBitReader reader;
      hctBitReaderOpenFile(&reader, buffer.data(), kHctReadBufferSize, kFirst, blocks);
      hctSetCurrentBitReader(&reader);
      std::vector<uint64_t> out{hctBitsLeft()};
      // Stops 19 bits before the end of the first block. The third of the eight bytes read next
      // then takes 3 bits from the old block and 5 from the new one.
      hctSkipBits((kFirst - 3) * 8 + 5);
      for (int i = 0; i < 8; ++i) out.push_back(hctReadRawChar());
      out.push_back(hctBitsLeft());
      hctSkipBits(UINT32_MAX);
      out.push_back(hctBitReaderDamaged());
      hctSetCurrentBitReader(nullptr);
      return out;
    };
    SCOPED_TRACE(fileBytes);
    EXPECT_EQ(seen(fileBytes), seen(0));
    std::fclose(file);
  }
}

TEST(BitCodec, TellGivesTheFilePositionOfTheCurrentByte) {
  FileObject object(Bytes{});
  // The offsets must ascend, since the reader is moved by forward skips. They include both sides
  // of the first refill and the last byte of the data.
  for (uint32_t offset : {0u, 17u, FileObject::kFirstBlock - 1, FileObject::kFirstBlock,
                          FileObject::kFirstBlock + 40000, FileObject::kFirstBlock + 32768 + 32769}) {
    SCOPED_TRACE(offset);
    // The position reached so far, worked out from the bits left. After offset 0 it is 8, so
    // reaching offset 17 takes a skip of 136 - 8 = 128 bits.
    const uint64_t consumed = (FileObject::kFirstBlock + 32768 + 32770) * 8ull - hctBitsLeft();
    hctSkipBits(static_cast<uint32_t>(offset * 8ull - consumed));
    hctReadBit();  // the byte at offset is now the current byte
    EXPECT_EQ(hctBitTell(), FileObject::kDataStart + offset);
    // Finishes the byte whose first bit was read, so the next pass starts on a byte boundary.
    hctSkipBits(7);
  }
}

TEST(BitCodec, EveryCodeRoundTripsAcrossStreamRefills) {
  const std::vector<Code> codes = allCodes();
  for (int phase = 0; phase < 8; ++phase) {
    SCOPED_TRACE(testing::Message() << "phase " << phase);
    // The codes start 5 bytes before the end of a stream piece and so run across the refill.
    const uint32_t lead = kHctBitStreamPiece - 5;
    const Bytes data = writeAllCodes(codes, lead, phase);
    HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
    HctStream* out = hctStreamOpenWrite(blob);
    hctStreamWrite(out, data.data(), data.size());
    hctStreamClose(out);
    HctStream* in = hctStreamOpenRead(blob);
    Bytes buffer(kHctReadBufferSize);
    HctBitReader reader;
    hctBitReaderOpenStream(&reader, buffer.data(), kHctReadBufferSize, in, UINT32_MAX);
    hctSetCurrentBitReader(&reader);
    // The limit passed to the reader is UINT32_MAX, so it is the length of the stream that must
    // set the count.
    EXPECT_EQ(hctBitsLeft(), data.size() * 8);
    readAllCodes(codes, lead, phase);
    // Taken down in reverse order: the reader uses the stream, and the stream reads from the blob.
    hctSetCurrentBitReader(nullptr);
    hctStreamFree(in);
    hctBlobFree(blob);
  }
}

}  // namespace
