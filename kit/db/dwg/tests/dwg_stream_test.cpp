#include "kit/db/dwg/dwg_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/core/filers/stored_real_bits.h"
#include "kit/db/dwg/tests/dwg_test_support.h"
#include "kit/db/core/ids/stub.h"
#include "kit/rx/code_page_names.h"
#include "kit/rx/error.h"

namespace {

// A stream that answers an older drawing version (the scale triple codes by it).
class OldVersionStream : public QvDwgStream {
 public:
  int dwgVersion(int* maintenanceRelease) const override {
    if (maintenanceRelease != nullptr) *maintenanceRelease = 0;
    return kQvDwgVersionR14;
  }
};

struct ValueCase {
  const char* name;
  std::uint32_t bits;                           // what the value costs
  std::function<void(QvDwgStream&)> write;
  std::function<void(QvDwgStream&)> readCheck;  // reads it back and checks it
};

// Attaches s to bytes and runs write on it.
void writeAttached(QvDwgStream& s, QvArray<std::uint8_t>& bytes, const std::function<void(QvDwgStream&)>& write) {
  s.attachBuffer(&bytes);
  write(s);
}

double realFromBits(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

// Two streams writing into copies of the same bytes, both from one bit position: one way of
// writing a value against another.
struct WrittenTwice {
  WrittenTwice(const QvArray<std::uint8_t>& bytes, unsigned start) : a(bytes), b(bytes) {
    first.attachBuffer(&a);
    second.attachBuffer(&b);
    first.seek(start, 0);
    second.seek(start, 0);
  }
  QvArray<std::uint8_t> a, b;
  QvDwgStream first, second;
};

// size bytes drawn from random.
QvArray<std::uint8_t> randomBytes(std::mt19937& random, unsigned size) {
  QvArray<std::uint8_t> bytes;
  bytes.resize(size);
  for (std::uint8_t& b : QvDwgTestSpan(bytes)) b = std::uint8_t(random());
  return bytes;
}

// Binds a plain stream to bytes and puts it at bit start.
void openAt(QvDwgStream& stream, const QvArray<std::uint8_t>& bytes, unsigned start) {
  stream.init(&bytes);
  stream.seek(start, 0);
}

// The n bits of bytes from bit start, read one bit at a time, first bit highest.
std::uint64_t bitByBit(const QvArray<std::uint8_t>& bytes, unsigned start, unsigned n) {
  QvDwgStream single;
  openAt(single, bytes, start);
  std::uint64_t bits = 0;
  for (unsigned k = 0; k < n; ++k) bits = bits << 1 | (single.readBoolean() ? 1 : 0);
  return bits;
}

constexpr char16_t kFortyUnits[] = u"0123456789abcdefghijABCDEFGHIJ!#$%&()*+,";
constexpr std::uint8_t kBlockBytes[37] = {0x01, 0x80, 0xFF, 0x7E, 0x55, 0xAA, 0x00, 0x3C, 0xC3, 0x10,
                                          0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x81, 0x92, 0xA3, 0xB4,
                                          0xC5, 0xD6, 0xE7, 0xF8, 0x09, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E,
                                          0x6F, 0x70, 0x88, 0x99, 0xEE, 0x11, 0x5A};

// Reads count bytes of a block and checks they are kBlockBytes' first count.
void expectBlock(QvDwgStream& s, std::uint32_t count) {
  std::uint8_t read[sizeof kBlockBytes] = {};
  s.readBytes(read, count);
  EXPECT_EQ(std::vector<std::uint8_t>(read, read + count), std::vector<std::uint8_t>(kBlockBytes, kBlockBytes + count));
}

std::vector<ValueCase> valueCases() {
  const double base = 12345.678;
  const double low4 = realFromBits(qvDwgTestRealBits(base) ^ 0x01020304);    // bytes 1-4
  const double mid6 = realFromBits(qvDwgTestRealBits(base) ^ 0x0000110001020304ull);  // 5-6
  const QvGePoint3d p(1.5, -2.25, 1e10);
  return {
      {"bit", 1, [](QvDwgStream& s) { s.writeBoolean(true); },
       [](QvDwgStream& s) { EXPECT_TRUE(s.readBoolean()); }},
      {"bit pair", 2, [](QvDwgStream& s) { s.writeTwoBits(2 * 2); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readTwoBits(), 2); }},
      {"raw byte", 8, [](QvDwgStream& s) { s.writeInt8(-3); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readInt8(), -3); }},
      {"raw short", 16, [](QvDwgStream& s) { s.writeRawShort(-12345); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readRawShort(), -12345); }},
      {"raw long", 32, [](QvDwgStream& s) { s.writeRawLong(-123456789); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readRawLong(), -123456789); }},
      {"raw real", 64, [](QvDwgStream& s) { s.writeRawDouble(-0.1); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readRawDouble(), -0.1); }},
      {"coded short 256", 2, [](QvDwgStream& s) { s.writeInt16(256); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readInt16(), 256); }},
      {"coded short 255", 10, [](QvDwgStream& s) { s.writeInt16(255); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readInt16(), 255); }},
      {"coded short 257", 18, [](QvDwgStream& s) { s.writeInt16(257); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readInt16(), 257); }},
      {"coded short -1", 18, [](QvDwgStream& s) { s.writeInt16(-1); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readInt16(), -1); }},
      {"coded short 0", 2, [](QvDwgStream& s) { s.writeInt16(0); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readInt16(), 0); }},
      {"coded long 256", 34, [](QvDwgStream& s) { s.writeInt32(256); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readInt32(), 256); }},
      {"coded long 0", 2, [](QvDwgStream& s) { s.writeInt32(0); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readInt32(), 0); }},
      {"coded long 200", 10, [](QvDwgStream& s) { s.writeInt32(200); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readInt32(), 200); }},
      {"coded long -7", 34, [](QvDwgStream& s) { s.writeInt32(-7); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readInt32(), -7); }},
      {"coded long long 0", 3, [](QvDwgStream& s) { s.writeInt64(0); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readInt64(), 0); }},
      {"coded long long 0x123456", 27, [](QvDwgStream& s) { s.writeInt64(0x123456); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readInt64(), 0x123456); }},
      {"coded long long 2^56-1", 59, [](QvDwgStream& s) { s.writeInt64((1ll << 56) - 1); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readInt64(), (1ll << 56) - 1); }},
      {"coded real 1.0", 2, [](QvDwgStream& s) { s.writeDouble(1.0); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readDouble(), 1.0); }},
      {"coded real -0.0", 2, [](QvDwgStream& s) { s.writeDouble(-0.0); },
       [](QvDwgStream& s) { EXPECT_FALSE(std::signbit(s.readDouble())); }},
      {"coded real 2.5", 66, [](QvDwgStream& s) { s.writeDouble(2.5); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readDouble(), 2.5); }},
      {"real equal to default", 2, [=](QvDwgStream& s) { s.writeDoubleWithDefault(base, base); },
       [=](QvDwgStream& s) { EXPECT_EQ(s.readDoubleWithDefault(base), base); }},
      {"real differing in bytes 1-4", 34,
       [=](QvDwgStream& s) { s.writeDoubleWithDefault(low4, base); },
       [=](QvDwgStream& s) { EXPECT_EQ(s.readDoubleWithDefault(base), low4); }},
      {"real differing in bytes 5-6", 50,
       [=](QvDwgStream& s) { s.writeDoubleWithDefault(mid6, base); },
       [=](QvDwgStream& s) { EXPECT_EQ(s.readDoubleWithDefault(base), mid6); }},
      {"real differing in its top", 66,
       [=](QvDwgStream& s) { s.writeDoubleWithDefault(-base, base); },
       [=](QvDwgStream& s) { EXPECT_EQ(s.readDoubleWithDefault(base), -base); }},
      {"handle 0 code 3", 8, [](QvDwgStream& s) { s.writeHandleWithCode(3, 0); },
       [](QvDwgStream& s) {
         std::uint64_t h = 1;
         EXPECT_EQ(s.readHandleWithCode(h), 0x30);
         EXPECT_EQ(h, 0u);
       }},
      {"handle 0x1234 code 5", 24, [](QvDwgStream& s) { s.writeHandleWithCode(5, 0x1234); },
       [](QvDwgStream& s) {
         std::uint64_t h = 0;
         EXPECT_EQ(s.readHandleWithCode(h), 0x52);
         EXPECT_EQ(h, 0x1234u);
       }},
      {"handle of 8 bytes", 72, [](QvDwgStream& s) { s.writeHandle(0x8877665544332211ull); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readHandle(), 0x8877665544332211ull); }},
      {"handle of 6 bytes", 56, [](QvDwgStream& s) { s.writeHandleWithCode(4, 0x665544332211ull); },
       [](QvDwgStream& s) {
         std::uint64_t h = 0;
         EXPECT_EQ(s.readHandleWithCode(h), 0x46);
         EXPECT_EQ(h, 0x665544332211ull);
       }},
      {"handle of 7 bytes", 64, [](QvDwgStream& s) { s.writeHandleWithCode(2, 0x77665544332211ull); },
       [](QvDwgStream& s) {
         std::uint64_t h = 0;
         EXPECT_EQ(s.readHandleWithCode(h), 0x27);
         EXPECT_EQ(h, 0x77665544332211ull);
       }},
      {"relative handle 6", 8, [](QvDwgStream& s) { s.writeRelativeHandle(0x2F, 0x30); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readRawByte(), 0x60); }},
      {"relative handle 8", 8, [](QvDwgStream& s) { s.writeRelativeHandle(0x2F, 0x2E); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readRawByte(), 0x80); }},
      {"relative handle 10", 24, [](QvDwgStream& s) { s.writeRelativeHandle(0x2F, 0x1000); },
       [](QvDwgStream& s) {
         std::uint64_t h = 0;
         EXPECT_EQ(s.readHandleWithCode(h), 0xA2);
         EXPECT_EQ(h, 0x0FD1u);
       }},
      {"relative handle 12", 16, [](QvDwgStream& s) { s.writeRelativeHandle(0x2F, 0x2C); },
       [](QvDwgStream& s) {
         std::uint64_t h = 0;
         EXPECT_EQ(s.readHandleWithCode(h), 0xC1);
         EXPECT_EQ(h, 3u);
       }},
      {"narrow text", 2 + 8 + 24, [](QvDwgStream& s) { s.writeString(QvString(u"abc")); },
       [](QvDwgStream& s) { EXPECT_EQ(qvDwgTestText(s.readString()), "abc"); }},
      {"narrow text of 40 units", 10 + 320, [](QvDwgStream& s) { s.writeString(QvString(kFortyUnits)); },
       [](QvDwgStream& s) { EXPECT_EQ(qvDwgTestText(s.readString()), qvDwgTestText(QvString(kFortyUnits))); }},
      {"byte block of 5", 40, [](QvDwgStream& s) { s.writeBytes(kBlockBytes, 5); },
       [](QvDwgStream& s) { expectBlock(s, 5); }},
      {"byte block of 37", 296, [](QvDwgStream& s) { s.writeBytes(kBlockBytes, 37); },
       [](QvDwgStream& s) { expectBlock(s, 37); }},
      {"empty narrow text", 2, [](QvDwgStream& s) { s.writeString(QvString()); },
       [](QvDwgStream& s) { EXPECT_TRUE(s.readString().isEmpty()); }},
      {"2D point", 128, [](QvDwgStream& s) { s.writePoint2d(QvGePoint2d(3.5, -1.0)); },
       [](QvDwgStream& s) {
         const QvGePoint2d q = s.readPoint2d();
         EXPECT_EQ(q.x, 3.5);
         EXPECT_EQ(q.y, -1.0);
       }},
      {"3D point", 66 + 66 + 66, [=](QvDwgStream& s) { s.writePoint3d(p); },
       [=](QvDwgStream& s) {
         const QvGePoint3d q = s.readPoint3d();
         EXPECT_EQ(q.x, p.x);
         EXPECT_EQ(q.y, p.y);
         EXPECT_EQ(q.z, p.z);
       }},
      {"line points in the plane", 1 + 64 + 34 + 64 + 2,
       [](QvDwgStream& s) {
         s.writeLinePoints(QvGePoint3d(4.0, 7.0, 0.0),
                           QvGePoint3d(realFromBits(qvDwgTestRealBits(4.0) + 1), 7.0, 0.0));
       },
       [](QvDwgStream& s) {
         QvGePoint3d a, b;
         s.readLinePoints(a, b);
         EXPECT_EQ(qvDwgTestRealBits(b.x), qvDwgTestRealBits(4.0) + 1);
         EXPECT_EQ(b.y, 7.0);
         EXPECT_EQ(a.z, 0.0);
       }},
      {"scale (2,2,2)", 66, [](QvDwgStream& s) { s.writeScale3d({2, 2, 2}); },
       [](QvDwgStream& s) {
         const QvGeScale3d q = s.readScale3d();
         EXPECT_EQ(q.sz, 2.0);
       }},
      {"scale (1,1,1)", 2, [](QvDwgStream& s) { s.writeScale3d({1, 1, 1}); },
       [](QvDwgStream& s) { EXPECT_EQ(s.readScale3d().sy, 1.0); }},
      {"scale (1,3,1)", 2 + 66 + 2, [](QvDwgStream& s) { s.writeScale3d({1, 3, 1}); },
       [](QvDwgStream& s) {
         const QvGeScale3d q = s.readScale3d();
         EXPECT_EQ(q, QvGeScale3d(1, 3, 1));
       }},
      {"scale (2,-2,2)", 2 + 64 + 66 + 2, [](QvDwgStream& s) { s.writeScale3d({2, -2, 2}); },
       [](QvDwgStream& s) {
         const QvGeScale3d q = s.readScale3d();
         EXPECT_EQ(q, QvGeScale3d(2, -2, 2));
       }},
      {"memory reference", 2 + 8 * sizeof(std::uintptr_t),
       [](QvDwgStream& s) { s.writeReference(kQvSoftOwnerRef, std::uintptr_t(0x1122334455667788)); },
       [](QvDwgStream& s) {
         QvDbReferenceType kind = kQvSoftPointerRef;
         EXPECT_EQ(s.readReference(&kind), std::uintptr_t(0x1122334455667788));
         EXPECT_EQ(kind, kQvSoftOwnerRef);
       }},
  };
}

// Writes each value kind after 0 to 7 leading bits (0x55's last ones) into bytes through out,
// then calls check(c, phase, out, bytes) with the value written.
template <class Check>
void forEveryKindAtEveryPhase(Check check) {
  for (const ValueCase& c : valueCases()) {
    for (unsigned phase = 0; phase < 8; ++phase) {
      SCOPED_TRACE(std::string(c.name) + " at phase " + std::to_string(phase));
      QvArray<std::uint8_t> bytes;
      QvDwgStream out;
      out.attachBuffer(&bytes);
      if (phase != 0) out.writeBits(0x55 >> (8 - phase), phase);
      c.write(out);
      check(c, phase, out, bytes);
    }
  }
}

// Every value kind, after 0 to 7 leading bits, costs its bits, reads back, and leaves the bits
// around it alone.
TEST(DwgStreamValues, EveryKindAtEveryBitPhase) {
  forEveryKindAtEveryPhase([](const ValueCase& c, unsigned phase, QvDwgStream& out, QvArray<std::uint8_t>& bytes) {
    EXPECT_EQ(out.position(), phase + c.bits);
    out.writeBits(0x2D, 7);  // a trailing marker
    out.finishBuffer();

    QvDwgStream in;
    in.init(&bytes);
    if (phase != 0) {
      EXPECT_EQ(in.readBits(phase), 0x55u >> (8 - phase));
    }
    c.readCheck(in);
    EXPECT_EQ(in.position(), phase + c.bits);
    EXPECT_EQ(in.readBits(7), 0x2Du);
  });
}

// Where the array goes on past the record's end mark (by more than a word), each value kind at
// every bit phase whose last bit is the record's last reads back and ends there; with that bit
// cut off by the end mark it fails with 83, though the array holds the bits. With the end mark
// at the array's end, well past the value, it reads back and ends at the same bit.
TEST(DwgStreamValues, EveryKindReadsUpToAnEndMarkInsideTheArray) {
  forEveryKindAtEveryPhase([](const ValueCase& c, unsigned phase, QvDwgStream& out, QvArray<std::uint8_t>& bytes) {
    const std::uint32_t end = out.position();
    for (int k = 0; k < 3; ++k) out.writeRawDouble(-0.1);
    out.finishBuffer();
    std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());
    exact.shrink_to_fit();
    QvDwgStream in;
    in.init(exact.data(), std::uint32_t(exact.size()));
    in.setEndMark(std::uint32_t(exact.size()) * 8);
    in.seek(phase, 0);
    c.readCheck(in);
    EXPECT_EQ(in.position(), end);
    in.setEndMark(end);
    in.seek(phase, 0);
    c.readCheck(in);
    EXPECT_EQ(in.position(), end);
    in.setEndMark(end - 1);
    in.seek(phase, 0);
    EXPECT_EQ(qvDwgTestCode([&] { c.readCheck(in); }), 83u);
  });
}

// The bits n bits long from bit start of each array are the same (compared 32 at a time).
void expectSameBits(const QvArray<std::uint8_t>& a, unsigned aStart, const QvArray<std::uint8_t>& b,
                    unsigned bStart, unsigned n) {
  for (unsigned k = 0; k < n; k += 32) {
    const unsigned step = std::min(32u, n - k);
    ASSERT_EQ(bitByBit(a, aStart + k, step), bitByBit(b, bStart + k, step)) << "bits " << k << " on";
  }
}

// Each value kind of a file record (every kind but the memory reference, whose bytes are the
// machine's pointer) stores the bits of the format (the bytes written from bit 0 are fixed
// here), and the same bits after any lead: 0 to 7 bits, and leads that put the value
// in the first array's last word or across its end, where the write lengthens the array. Read
// from an array of exactly the bytes written (the value ending on its last bit at one phase),
// each reads back and ends where it was written to.
TEST(DwgStreamValues, EveryKindStoresTheFormatsBitsAfterAnyLead) {
  const struct {
    const char* name;
    const char* bytes;
  } stored[] = {
      {"bit", "80"},
      {"bit pair", "80"},
      {"raw byte", "FD"},
      {"raw short", "C7 CF"},
      {"raw long", "EB 32 A4 F8"},
      {"raw real", "9A 99 99 99 99 99 B9 BF"},
      {"coded short 256", "C0"},
      {"coded short 255", "7F C0"},
      {"coded short 257", "00 40 40"},
      {"coded short -1", "3F FF C0"},
      {"coded short 0", "80"},
      {"coded long 256", "00 00 40 00 00"},
      {"coded long 0", "80"},
      {"coded long 200", "72 00"},
      {"coded long -7", "3E 7F FF FF C0"},
      {"coded long long 0", "00"},
      {"coded long long 0x123456", "6A C6 82 40"},
      {"coded long long 2^56-1", "FF FF FF FF FF FF FF E0"},
      {"coded real 1.0", "40"},
      {"coded real -0.0", "80"},
      {"coded real 2.5", "00 00 00 00 00 00 01 10 00"},
      {"real equal to default", "00"},
      {"real differing in bytes 1-4", "57 0E AD B2 40"},
      {"real differing in bytes 5-6", "B5 83 57 0E AD B2 40"},
      {"real differing in its top", "D6 0E 6D 32 35 87 32 30 00"},
      {"handle 0 code 3", "30"},
      {"handle 0x1234 code 5", "52 12 34"},
      {"handle of 8 bytes", "08 88 77 66 55 44 33 22 11"},
      {"handle of 6 bytes", "46 66 55 44 33 22 11"},
      {"handle of 7 bytes", "27 77 66 55 44 33 22 11"},
      {"relative handle 6", "60"},
      {"relative handle 8", "80"},
      {"relative handle 10", "A2 0F D1"},
      {"relative handle 12", "C1 03"},
      {"narrow text", "40 D8 58 98 C0"},
      {"narrow text of 40 units",
       "4A 0C 0C 4C 8C CD 0D 4D 8D CE 0E 58 58 98 D9 19 59 99 DA 1A 5A "
       "90 50 90 D1 11 51 91 D2 12 52 88 48 C9 09 49 8A 0A 4A 8A CB 00"},
      {"byte block of 5", "01 80 FF 7E 55"},
      {"byte block of 37",
       "01 80 FF 7E 55 AA 00 3C C3 10 20 30 40 50 60 70 81 92 A3 B4 "
       "C5 D6 E7 F8 09 1A 2B 3C 4D 5E 6F 70 88 99 EE 11 5A"},
      {"empty narrow text", "80"},
      {"2D point", "00 00 00 00 00 00 0C 40 00 00 00 00 00 00 F0 BF"},
      {"3D point", "00 00 00 00 00 00 3E 0F C0 00 00 00 00 00 00 2C 00 00 00 00 81 7E 80 09 08"},
      {"line points in the plane", "80 00 00 00 00 00 08 20 20 20 00 00 00 00 00 00 00 00 03 88 00"},
      {"scale (2,2,2)", "80 00 00 00 00 00 00 10 00"},
      {"scale (1,1,1)", "C0"},
      {"scale (1,3,1)", "70 00 00 00 00 00 00 84 00"},
      {"scale (2,-2,2)", "00 00 00 00 00 00 00 10 30 00 00 00 00 00 00 0C 00"},
  };
  const std::vector<ValueCase> cases = valueCases();
  for (const auto& pinned : stored) {
    const auto c = std::find_if(cases.begin(), cases.end(),
                                [&](const ValueCase& v) { return std::string(v.name) == pinned.name; });
    ASSERT_NE(c, cases.end()) << pinned.name;
    SCOPED_TRACE(pinned.name);
    QvArray<std::uint8_t> alone;
    QvDwgStream first;
    writeAttached(first, alone, c->write);
    first.finishBuffer();
    EXPECT_EQ(qvDwgTestHex(alone), pinned.bytes);
    for (const unsigned lead : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 1987u, 2043u, 2047u}) {
      SCOPED_TRACE("after " + std::to_string(lead) + " bits");
      const auto writeLead = [lead](QvDwgStream& s) {
        for (unsigned k = 0; k < lead; k += 32) s.writeBits(0xA5C3F00Fu, std::min(32u, lead - k));
      };
      QvArray<std::uint8_t> leadAlone, bytes;
      QvDwgStream leadOut, out;
      writeAttached(leadOut, leadAlone, writeLead);
      leadOut.finishBuffer();
      writeAttached(out, bytes, writeLead);
      c->write(out);
      out.finishBuffer();
      ASSERT_EQ(bytes.length(), (lead + c->bits + 7) / 8);
      expectSameBits(bytes, 0, leadAlone, 0, lead);
      expectSameBits(bytes, lead, alone, 0, c->bits);
      std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());
      exact.shrink_to_fit();
      QvDwgStream in;
      in.init(exact.data(), std::uint32_t(exact.size()));
      in.seek(lead, 0);
      c->readCheck(in);
      EXPECT_EQ(in.position(), lead + c->bits);
    }
  }
}

TEST(DwgStreamValues, CodedBitsAndBytesAreThoseOfTheFormat) {
  const struct {
    const char* name;
    std::function<void(QvDwgStream&)> write;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"coded short -1: 00 FF FF", [](QvDwgStream& s) { s.writeInt16(-1); }, {0x3F, 0xFF, 0xC0}},
      {"coded short 255: 01 FF", [](QvDwgStream& s) { s.writeInt16(255); }, {0x7F, 0xC0}},
      {"handle 0x1234 code 5", [](QvDwgStream& s) { s.writeHandleWithCode(5, 0x1234); },
       {0x52, 0x12, 0x34}},
      {"raw long is least significant first", [](QvDwgStream& s) { s.writeRawLong(0x11223344); },
       {0x44, 0x33, 0x22, 0x11}},
      {"coded long long 0x0102: 010 02 01", [](QvDwgStream& s) { s.writeInt64(0x0102); },
       {0x40, 0x40, 0x20}},
      {"scale (2,2,2): 10 then the raw real", [](QvDwgStream& s) { s.writeScale3d({2, 2, 2}); },
       {0x80, 0, 0, 0, 0, 0, 0, 0x10, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvArray<std::uint8_t> bytes;
    QvDwgStream s;
    writeAttached(s, bytes, c.write);
    s.finishBuffer();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), c.bytes);
  }
  // Before version 22 a scale triple is three coded reals.
  QvArray<std::uint8_t> bytes;
  OldVersionStream old;
  old.attachBuffer(&bytes);
  old.writeScale3d({1, 0, 1});
  EXPECT_EQ(old.position(), 6u);
  old.finishBuffer();
  EXPECT_EQ(qvDwgTestHex(bytes), "64");
}

TEST(DwgStreamValues, StoredRealsOutsideTheNormalRangeReadAsZero) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double stored : {inf, -inf, nan, 4.9e-324}) {
    QvArray<std::uint8_t> bytes;
    QvDwgStream s;
    s.attachBuffer(&bytes);
    s.writeRawDouble(stored);
    s.writeBits(0, 2);  // coded real 00: a raw real follows
    s.writeRawDouble(stored);
    s.finishBuffer();
    QvDwgStream in;
    in.init(&bytes);
    EXPECT_EQ(in.readRawDouble(), 0.0);
    EXPECT_EQ(in.readDouble(), 0.0);
  }
  // A default whose low bytes are patched into a not-a-number.
  QvArray<std::uint8_t> bytes = qvDwgTestBits("01", {0x01, 0, 0, 0});
  QvDwgStream in;
  in.init(&bytes);
  EXPECT_EQ(in.readDoubleWithDefault(inf), 0.0);
}

TEST(DwgStreamValues, PointsAreClampedAndTextsKeepTheirBytes) {
  QvArray<std::uint8_t> bytes;
  QvDwgStream s;
  s.attachBuffer(&bytes);
  s.writePoint3d(QvGePoint3d(1e300, -1e300, 5.0));
  s.writePoint2d(QvGePoint2d(-1e200, 1e101));
  s.writeInt16(3);
  s.writeBytes("ab\0", 3);  // a stored final zero byte is not part of the text
  QvDwgR21Stream wide;
  QvArray<std::uint8_t> wideBytes;
  wide.attachBuffer(&wideBytes);
  wide.writeBoolean(true);
  wide.writeString(QvString(u"\u00e9t\u00e9"));
  s.finishBuffer();
  wide.finishBuffer();

  QvDwgStream in;
  in.init(&bytes);
  const QvGePoint3d p = in.readPoint3d();
  EXPECT_EQ(p.x, 1e100);
  EXPECT_EQ(p.y, -1e100);
  EXPECT_EQ(p.z, 5.0);
  const QvGePoint2d q = in.readPoint2d();
  EXPECT_EQ(q.x, -1e100);
  EXPECT_EQ(q.y, 1e100);
  EXPECT_EQ(qvDwgTestText(in.readString()), "ab");

  QvDwgR21Stream wideIn;
  wideIn.init(&wideBytes);
  EXPECT_TRUE(wideIn.readBoolean());
  EXPECT_EQ(std::u16string(wideIn.readString().c_str()), u"\u00e9t\u00e9");
  EXPECT_EQ(wideIn.position(), 1u + 10 + 48);
}

// Hostile records fail with their code and never read past the record.
TEST(DwgStreamErrors, BadRecordsGiveTheirCodes) {
  const struct {
    const char* name;
    const char* bits;
    std::vector<std::uint8_t> bytes;
    std::function<void(QvDwgStream&)> read;
    QvResultCode code;
  } cases[] = {
      {"bit pair 11 before a coded long", "11", {}, [](QvDwgStream& s) { s.readInt32(); }, 83},
      {"bit pair 11 before a coded real", "11", {}, [](QvDwgStream& s) { s.readDouble(); }, 83},
      // The same with a whole raw value's bits after the pair, where the value is read at once.
      {"bit pair 11 before a coded long, bits after it", "11", std::vector<std::uint8_t>(16, 0),
       [](QvDwgStream& s) { s.readInt32(); }, 83},
      {"bit pair 11 before a coded real, bits after it", "11", std::vector<std::uint8_t>(16, 0),
       [](QvDwgStream& s) { s.readDouble(); }, 83},
      {"handle byte count 9", "", {0x49, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       [](QvDwgStream& s) { s.readHandle(); }, 83},
      {"handle count beyond the record", "", {0x44, 1, 2},
       [](QvDwgStream& s) { s.readHandle(); }, 83},
      {"text count beyond the record", "00", {0xFF, 0x7F, 'a', 'b'},
       [](QvDwgStream& s) { s.readString(); }, 83},
      {"wide text count beyond the record", "01", {0x02, 'a', 0},
       [](QvDwgStream& s) {
         QvDwgR21Stream wide;
         QvArray<std::uint8_t> copy = qvDwgTestBits("01", {0x02, 'a', 0});
         wide.init(&copy);
         wide.readString();
       },
       83},
      {"raw real cut short", "", {1, 2, 3}, [](QvDwgStream& s) { s.readRawDouble(); }, 83},
      {"coded real at the last bit position", "", std::vector<std::uint8_t>(16, 0x55),
       [](QvDwgStream& s) {
         s.seek(UINT32_MAX, 0);
         s.readDouble();
       },
       83},
      {"coded short at the last bit position", "", std::vector<std::uint8_t>(16, 0x55),
       [](QvDwgStream& s) {
         s.seek(UINT32_MAX, 0);
         s.readInt16();
       },
       83},
      {"coded long long cut short", "111", {1, 2},
       [](QvDwgStream& s) { s.readInt64(); }, 83},
      {"bytes cut short", "1", {1, 2},
       [](QvDwgStream& s) {
         s.readBoolean();
         char out[4];
         s.readBytes(out, 3);
       },
       83},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvArray<std::uint8_t> bytes = qvDwgTestBits(c.bits, c.bytes);
    QvDwgStream s;
    s.init(&bytes);
    try {
      c.read(s);
      ADD_FAILURE() << "no error";
    } catch (const QvError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
  }
}

TEST(DwgStreamErrors, EndMarksSeeksAndWriterLimits) {
  QvDwgBitArray bits;
  bits.bytes.resize(1);
  bits.bitCount = 12;  // claims more bits than its one byte holds
  QvDwgStream s;
  s.attachBits(&bits);
  s.readBits(8);
  EXPECT_EQ(qvDwgTestCode([&] { s.readBoolean(); }), 28u);
  s.setEndMark(4);
  s.seek(0, 0);
  s.readBits(4);
  EXPECT_EQ(qvDwgTestCode([&] { s.readBoolean(); }), 83u);
  EXPECT_EQ(qvDwgTestCode([&] { s.seek(-5, 1); }), 145u);
  EXPECT_EQ(s.position(), 4u);
  EXPECT_EQ(qvDwgTestCode([&] { s.seek(0, 3); }), 5u);

  QvDwgStream empty;
  empty.init(nullptr);
  EXPECT_TRUE(empty.atEnd());
  EXPECT_EQ(qvDwgTestCode([&] { empty.readBoolean(); }), 83u);

  QvArray<std::uint8_t> bytes;
  QvDwgStream w;
  w.attachBuffer(&bytes);
  EXPECT_EQ(qvDwgTestCode([&] { w.writeInt64(-1); }), 5u);
  EXPECT_EQ(qvDwgTestCode([&] { w.writeInt64(1ll << 56); }), 5u);
  EXPECT_EQ(w.position(), 0u);
}

// The units a count read from a stream may describe are the bits from its position to its end
// mark, none past it, for a stream reading a byte array or a bit array and for one still
// writing; the position is kept, and a writing stream's array is not lengthened.
TEST(DwgStreamErrors, UnitsLeftAreTheBitsBeforeTheEndMark) {
  const std::vector<std::uint8_t> stored(5, 0x5A);
  QvArray<std::uint8_t> bytes;
  for (const std::uint8_t b : stored) bytes.append(b);
  QvDwgBitArray bits;
  bits.bytes = bytes;
  bits.bitCount = 100;  // claims more bits than its five bytes hold
  const struct {
    const char* name;
    std::function<void(QvDwgStream&)> bind;
    std::uint32_t at;
    std::uint64_t left;
  } cases[] = {
      {"a byte array at its start", [&](QvDwgStream& s) { s.init(&bytes); }, 0, 40},
      {"a byte array at a bit phase", [&](QvDwgStream& s) { s.init(&bytes); }, 13, 27},
      {"a byte array at its end", [&](QvDwgStream& s) { s.init(&bytes); }, 40, 0},
      {"a byte array past its end", [&](QvDwgStream& s) { s.init(&bytes); }, 47, 0},
      {"a lowered end mark", [&](QvDwgStream& s) { s.init(&bytes); s.setEndMark(20); }, 3, 17},
      {"past a lowered end mark", [&](QvDwgStream& s) { s.init(&bytes); s.setEndMark(20); }, 30, 0},
      {"a bit array's end mark beyond its bytes", [&](QvDwgStream& s) { s.attachBits(&bits); }, 60, 40},
      {"no array", [](QvDwgStream& s) { s.init(nullptr); }, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvDwgStream s;
    c.bind(s);
    s.seek(c.at, 0);
    EXPECT_EQ(qvDwgUnitsLeft(&s), c.left);
    EXPECT_EQ(s.position(), c.at);
  }
  QvArray<std::uint8_t> written;
  QvDwgStream w;
  w.attachBuffer(&written);
  w.writeRawLong(-1);
  const std::uint32_t length = written.length();
  for (const std::uint32_t at : {0u, 7u, 32u}) {
    w.seek(at, 0);
    EXPECT_EQ(qvDwgUnitsLeft(&w), 32u - at);
    EXPECT_EQ(w.position(), at);
  }
  EXPECT_EQ(written.length(), length);
}

// However bits are written (a word in place, a byte block at a shift, writes that grow the
// array, a rewrite behind the end), the stream reads back every bit up to the end mark and
// not one past it.
TEST(DwgStreamErrors, WrittenBitsReadBackUpToTheEndMarkAlone) {
  const std::vector<std::uint8_t> block(1000, 0xA5);
  const struct {
    const char* name;
    std::function<void(QvDwgStream&)> write;
    std::uint32_t endMark;
  } cases[] = {
      {"bits in place", [](QvDwgStream& s) { s.writeBits(0x15, 5); }, 5},
      {"bytes at a shift", [&](QvDwgStream& s) { s.writeBits(5, 3); s.writeBytes(block.data(), 3); }, 27},
      {"bytes growing the array", [&](QvDwgStream& s) { s.writeBoolean(true); s.writeBytes(block.data(), 1000); }, 8001},
      {"bits growing the array", [](QvDwgStream& s) { for (int i = 0; i < 300; ++i) s.writeBits(1, 7); }, 2100},
      {"a rewrite behind the end", [](QvDwgStream& s) { s.writeRawLong(-1); s.seek(3, 0); s.writeBits(0, 9); }, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvArray<std::uint8_t> bytes;
    QvDwgStream s;
    writeAttached(s, bytes, c.write);
    EXPECT_EQ(s.endMark(), c.endMark);
    s.seek(0, 0);
    for (std::uint32_t left = c.endMark; left > 0; left -= std::min<std::uint32_t>(left, 32))
      s.readBits(std::min<std::uint32_t>(left, 32));
    EXPECT_EQ(s.position(), c.endMark);
    EXPECT_EQ(qvDwgTestCode([&] { s.readBoolean(); }), 83u);
  }
}

TEST(DwgStreamBuffer, GrowsInItsStepsAndFinishesToTheBitsWritten) {
  QvArray<std::uint8_t> bytes;
  QvDwgStream s;
  s.attachBuffer(&bytes);
  EXPECT_EQ(bytes.length(), 256u);
  EXPECT_EQ(bytes.growBy(), 4096);
  for (int i = 0; i < 300; ++i) s.writeRawByte(std::uint8_t(i));
  EXPECT_EQ(bytes.capacity(), 4096u);
  for (int i = 0; i < 4000; ++i) s.writeRawByte(std::uint8_t(i));
  EXPECT_EQ(bytes.capacity(), 8192u);
  s.finishBuffer();
  EXPECT_EQ(bytes.length(), 4300u);
  EXPECT_EQ(bytes[299], 43);

  QvDwgStream nine;
  QvArray<std::uint8_t> small;
  nine.attachBuffer(&small);
  nine.writeBits(0x1FF, 9);
  nine.finishBuffer();
  EXPECT_EQ(small.length(), 2u);
  EXPECT_EQ(small[1], 0x80);

  // A shared buffer is copied before the stream writes into it.
  QvArray<std::uint8_t> shared = qvDwgTestBits("", {1, 2, 3});
  const QvArray<std::uint8_t> kept = shared;
  QvDwgStream over;
  over.attachBuffer(&shared);
  over.writeRawByte(9);
  over.finishBuffer();
  EXPECT_EQ(kept[0], 1);
  EXPECT_EQ(shared[0], 9);
}

// A stream bound again writes only where its new binding lets it, whatever its earlier write
// left it able to write: every value kind into a stream bound for reading exact bytes (after a
// finished write, or in the middle of one) fails as into a stream that only ever read, the
// bytes left alone; into a fresh array after a long one it writes what a new stream writes.
TEST(DwgStreamBuffer, ABindingAfterALongWriteWritesOnlyWhereItLets) {
  const auto longWrite = [](QvDwgStream& s, QvArray<std::uint8_t>& bytes) {
    s.attachBuffer(&bytes);
    for (int i = 0; i < 4300; ++i) s.writeRawByte(std::uint8_t(i));
  };
  std::vector<std::uint8_t> stored(24, 0x5A);
  stored.shrink_to_fit();
  const struct {
    const char* what;
    std::function<void(QvDwgStream&)> rebind;
  } readings[] = {
      {"reading after a finished write", [&](QvDwgStream& s) { s.finishBuffer(); s.init(stored.data(), 24); }},
      {"reading in the middle of a write", [&](QvDwgStream& s) { s.init(stored.data(), 24); }},
  };
  for (const ValueCase& c : valueCases()) {
    SCOPED_TRACE(c.name);
    QvDwgStream reader;
    reader.init(stored.data(), 24);
    const QvResultCode readOnly = qvDwgTestCode([&] { c.write(reader); });
    ASSERT_NE(readOnly, QvResultCode(0));
    for (const auto& r : readings) {
      SCOPED_TRACE(r.what);
      QvArray<std::uint8_t> bytes;
      QvDwgStream s;
      longWrite(s, bytes);
      r.rebind(s);
      EXPECT_EQ(qvDwgTestCode([&] { for (int i = 0; i < 8; ++i) c.write(s); }), readOnly);
      EXPECT_EQ(stored, std::vector<std::uint8_t>(24, 0x5A));
    }
    QvArray<std::uint8_t> fresh, expected, longer;
    QvDwgStream once;
    once.attachBuffer(&expected);
    QvDwgStream again;
    longWrite(again, longer);
    again.attachBuffer(&fresh);
    for (int i = 0; i < 300; ++i) {
      c.write(once);
      c.write(again);
    }
    once.finishBuffer();
    again.finishBuffer();
    EXPECT_EQ(qvDwgTestHex(fresh), qvDwgTestHex(expected));
  }
}

TEST(DwgStreamBuffer, RewritingAfterASeekChangesOnlyTheWrittenBits) {
  QvArray<std::uint8_t> bytes;
  QvDwgStream s;
  s.attachBuffer(&bytes);
  for (int i = 0; i < 6; ++i) s.writeRawByte(0xFF);
  s.seek(5, 0);
  s.writeBoolean(false);
  s.writeRawShort(0);
  EXPECT_EQ(s.endMark(), 48u);
  s.seek(3, 2);  // three bits past the end mark: the array grows to hold them
  s.writeBoolean(true);
  s.seek(28, 0);
  const std::uint8_t two[] = {0x00, 0x00};
  s.writeBytes(two, 2);  // clears the rest of its last byte too
  s.seek(52, 0);
  s.finishBuffer();
  EXPECT_EQ(qvDwgTestHex(bytes), "F8 00 03 F0 00 00 10");
}

// Writes that leave bits unwritten (a gap after a seek past the end, the rest of the last
// byte, a seek back before the finish) and writes that grow the array: what a recycled array
// holds after each is what a fresh one holds, whatever the array held before.
TEST(DwgStreamBuffer, ARecycledArrayWritesAsAFreshOne) {
  const std::uint8_t block[300] = {0x5A, 0xC3, 0x0F};
  const struct {
    const char* what;
    std::function<void(QvDwgStream&)> write;
    std::uint32_t kept;  // the length the array keeps for the next write (0: let go)
  } cases[] = {
      {"nine bits", [](QvDwgStream& s) { s.writeBits(0x1FF, 9); }, 256},
      {"nothing", [](QvDwgStream&) {}, 256},
      {"a gap after a seek past the end",
       [](QvDwgStream& s) {
         s.writeBits(1, 1);
         s.seek(70, 1);
         s.writeBits(3, 2);
       },
       256},
      {"a seek back before the finish",
       [](QvDwgStream& s) {
         for (int i = 0; i < 40; ++i) s.writeRawByte(0xFF);
         s.seek(13, 0);
       },
       256},
      {"a byte block at bit 3",
       [&](QvDwgStream& s) {
         s.writeBits(5, 3);
         s.writeBytes(block, 200);
       },
       256},
      {"all 256 bytes", [](QvDwgStream& s) { for (int i = 0; i < 256; ++i) s.writeRawByte(std::uint8_t(i | 1)); }, 256},
      {"a block past the first length",
       [&](QvDwgStream& s) {
         s.writeBits(1, 1);
         s.writeBytes(block, 300);
       },
       4096},
      {"bits past the longest kept write",
       [](QvDwgStream& s) { for (int i = 0; i < 300; ++i) s.writeRawDouble(-1.5); }, 0},
      {"a seek back after growing",
       [](QvDwgStream& s) {
         for (int i = 0; i < 300; ++i) s.writeRawDouble(-1.5);
         s.seek(2000, 0);
       },
       4096},
      {"a seek back after growing past the longest kept array",
       [](QvDwgStream& s) {
         s.seek(8 << 20, 0);
         s.writeBits(1, 1);
         s.seek(5, 0);
       },
       0},
  };
  for (const auto& before : cases) {
    for (const auto& now : cases) {
      SCOPED_TRACE(std::string(before.what) + ", then " + now.what);
      QvArray<std::uint8_t> recycled;
      QvDwgStream first;
      first.attachBuffer(&recycled);
      for (int i = 0; i < 32; ++i) first.writeRawDouble(-0.1);  // every bit of the first length
      first.seek(0, 0);
      before.write(first);
      first.finishBuffer();
      QvDwgStream::recycleBuffer(recycled);
      EXPECT_EQ(recycled.length(), before.kept);
      QvArray<std::uint8_t> fresh;
      QvDwgStream second, third;
      second.attachBuffer(&recycled);
      third.attachBuffer(&fresh);
      now.write(second);
      now.write(third);
      second.finishBuffer();
      third.finishBuffer();
      ASSERT_EQ(qvDwgTestHex(recycled), qvDwgTestHex(fresh));
    }
  }
  // An array held elsewhere too is let go, and the other holder keeps its bytes.
  QvArray<std::uint8_t> bytes;
  QvDwgStream s;
  s.attachBuffer(&bytes);
  s.writeRawByte(7);
  s.finishBuffer();
  const QvArray<std::uint8_t> other = bytes;
  QvDwgStream::recycleBuffer(bytes);
  EXPECT_TRUE(bytes.isEmpty());
  EXPECT_EQ(qvDwgTestHex(other), "07");
}

// A stream that writes its array again from the start, keeping it bound, writes what a fresh
// array takes, whatever its write before left (bits past the position after a seek back, a
// grown array, a seek past the end). It refuses, leaving the stream as it stands, where the
// bits past the end mark are not known to be zero (a lowered end mark), where the write reached
// more than a recycled array has cleared, and for an array it does not write as last seen.
TEST(DwgStreamBuffer, AWriteFromTheStartAgainWritesAsOverAFreshArray) {
  std::uint8_t block[300];
  for (std::size_t i = 0; i < sizeof block; ++i) block[i] = std::uint8_t(0xA5 ^ i);
  const struct {
    const char* what;
    std::function<void(QvDwgStream&)> write;
    bool rewinds;
  } cases[] = {
      {"nothing", [](QvDwgStream&) {}, true},
      {"a few bits", [](QvDwgStream& s) { s.writeBits(5, 3); }, true},
      {"a block that grows the array",
       [&](QvDwgStream& s) {
         s.writeBits(1, 1);
         s.writeBytes(block, 300);
       },
       true},
      {"a rewrite after a seek back",
       [](QvDwgStream& s) {
         for (int i = 0; i < 5; ++i) s.writeRawDouble(-0.1);
         s.seek(13, 0);
         s.writeBits(0, 9);
       },
       true},
      {"a seek past the end",
       [](QvDwgStream& s) {
         s.writeRawLong(-1);
         s.seek(600 * 8, 0);
       },
       true},
      {"a lowered end mark",
       [](QvDwgStream& s) {
         for (int i = 0; i < 3; ++i) s.writeRawLong(-1);
         s.setEndMark(20);
       },
       false},
      {"more than a recycled array clears",
       [](QvDwgStream& s) { for (int i = 0; i < 300; ++i) s.writeRawDouble(-1.5); }, false},
  };
  // Bits written one by one keep the rest of the byte they are written into, which the values
  // after them take as it stands.
  const auto now = [](QvDwgStream& s) {
    for (int i = 0; i < 29; ++i) s.writeBoolean(i % 3 == 0);
    for (int i = 0; i < 40; ++i) {
      s.writeBits(std::uint64_t(i) & 3, 2);
      s.writeRawDouble(i * 0.5);
    }
  };
  QvArray<std::uint8_t> fresh;
  QvDwgStream once;
  once.attachBuffer(&fresh);
  now(once);
  once.finishBuffer();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvArray<std::uint8_t> bytes;
    QvDwgStream s;
    s.attachBuffer(&bytes);
    c.write(s);
    const std::uint32_t position = s.position();
    const std::uint32_t endMark = s.endMark();
    ASSERT_EQ(s.rewriteFromStart(&bytes), c.rewinds);
    if (!c.rewinds) {
      EXPECT_EQ(s.position(), position);
      EXPECT_EQ(s.endMark(), endMark);
      continue;
    }
    EXPECT_EQ(s.endMark(), 0u);
    now(s);
    const std::span<const std::uint8_t> written = s.leadingBytes(s.position());
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()),
              std::vector<std::uint8_t>(fresh.begin(), fresh.end()));
    s.finishBuffer();
    EXPECT_EQ(qvDwgTestHex(bytes), qvDwgTestHex(fresh));
  }
  // Another array, one no longer as last seen, and a stream that is not writing.
  QvArray<std::uint8_t> bytes, other;
  QvDwgStream s;
  s.attachBuffer(&bytes);
  s.writeRawByte(7);
  EXPECT_FALSE(s.rewriteFromStart(&other));
  const QvArray<std::uint8_t> held = bytes;
  EXPECT_FALSE(s.rewriteFromStart(&bytes));
  EXPECT_EQ(s.position(), 8u);
  s.finishBuffer();
  EXPECT_FALSE(s.rewriteFromStart(&bytes));
  EXPECT_EQ(qvDwgTestHex(held).substr(0, 2), "07");
}

// Writes at the end of a fresh or recycled array store their words without reading the bytes
// after them; an array bound with bytes of its own is written bit by bit over what it holds.
// Both give the same bytes: every value kind at every bit phase, values with bits above their
// width, byte blocks, writes after a seek back or past the end, and after the end mark is
// lowered over bits already written (which a write then leaves alone).
TEST(DwgStreamBuffer, WritesAtTheEndGiveWhatWritesOverHeldBytesGive) {
  std::vector<std::pair<std::string, std::function<void(QvDwgStream&)>>> writes;
  for (const ValueCase& c : valueCases()) writes.emplace_back(c.name, c.write);
  writes.emplace_back("bits above the width", [](QvDwgStream& s) {
    s.writeBits(0xFFFFFFFFFFFF0005ull, 3);
    s.writeBits(~std::uint64_t(0), 57);
  });
  writes.emplace_back("byte blocks of 3, 13 and 21 bytes", [](QvDwgStream& s) {
    const std::uint8_t block[21] = {0xF1, 0x02, 0xE3, 0x04, 0xD5, 0x06, 0xC7, 0x08, 0xB9, 0x0A, 0xAB,
                                    0x0C, 0x9D, 0x0E, 0x8F, 0x10, 0x71, 0x12, 0x63, 0x14, 0x55};
    for (const std::uint32_t count : {3u, 13u, 21u}) {
      s.writeBytes(block, count);
      s.writeBits(1, 1);
    }
  });
  writes.emplace_back("a rewrite after a seek back", [](QvDwgStream& s) {
    for (int i = 0; i < 5; ++i) s.writeRawDouble(-0.1);
    s.seek(13, 0);
    s.writeBits(0, 40);
    s.seek(0, 2);
    s.writeBits(0x2A, 6);
  });
  writes.emplace_back("a write past the end after a seek", [](QvDwgStream& s) {
    s.writeBits(1, 1);
    s.seek(21, 1);
    s.writeRawDouble(3.5);
  });
  writes.emplace_back("a write at a lowered end mark", [](QvDwgStream& s) {
    for (int i = 0; i < 3; ++i) s.writeRawLong(-1);
    s.setEndMark(20);
    s.seek(20, 0);
    s.writeBits(0, 4);
    s.seek(0, 2);
    s.writeBits(0, 9);
  });
  for (const auto& [name, write] : writes) {
    for (unsigned phase = 0; phase < 8; ++phase) {
      SCOPED_TRACE(name + " at phase " + std::to_string(phase));
      const auto run = [&](QvDwgStream& s) {
        if (phase != 0) s.writeBits(0x55 >> (8 - phase), phase);
        write(s);
        s.writeBits(0x2D, 7);
        s.finishBuffer();
      };
      QvArray<std::uint8_t> held(4096, 4096), fresh, recycled;
      held.resize(4096);  // bytes of its own, all zero
      QvDwgStream overHeld, atFreshEnd, atRecycledEnd, before;
      overHeld.attachBuffer(&held);
      run(overHeld);
      atFreshEnd.attachBuffer(&fresh);
      run(atFreshEnd);
      before.attachBuffer(&recycled);
      for (int i = 0; i < 32; ++i) before.writeRawDouble(-0.1);
      before.finishBuffer();
      atRecycledEnd.attachRecycledBuffer(&recycled);
      run(atRecycledEnd);
      ASSERT_EQ(qvDwgTestHex(fresh), qvDwgTestHex(held));
      ASSERT_EQ(qvDwgTestHex(recycled), qvDwgTestHex(held));
    }
  }
}

// A byte block that lengthens the array leaves zeros in the bytes it gains past its end (the
// rest of its last byte, a gap a seek leaves past the end), whatever the array's memory held
// there: it writes what the block written byte by byte writes, at every bit phase.
TEST(DwgStreamBuffer, ABlockThatLengthensTheArrayLeavesZerosAfterIt) {
  std::vector<std::uint8_t> block(1000);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = std::uint8_t(i * 7 + 1);
  constexpr std::uint32_t kHeld = 10;  // bytes the array holds when the block is written
  for (const std::uint32_t count : {300u, 1000u}) {
    for (unsigned phase = 0; phase < 8; ++phase) {
      SCOPED_TRACE(std::to_string(count) + " bytes at phase " + std::to_string(phase));
      QvArray<std::uint8_t> dirty(4096, 4096);
      dirty.resize(4096, 0xFF);
      dirty.resize(kHeld);  // the memory past the length still holds 0xFF
      QvArray<std::uint8_t> fresh;
      QvDwgStream blockWise, byteWise;
      blockWise.attachBuffer(&dirty);
      byteWise.attachBuffer(&fresh);
      for (std::uint32_t k = 0; k < kHeld; ++k) byteWise.writeRawByte(0xFF);
      blockWise.seek(8 + phase, 0);
      byteWise.seek(8 + phase, 0);
      blockWise.writeBytes(block.data(), count);
      for (std::uint32_t k = 0; k < count; ++k) byteWise.writeRawByte(block[k]);
      for (QvDwgStream* s : {&blockWise, &byteWise}) {
        s->seek(40, 1);
        s->writeBits(1, 1);
        s->finishBuffer();
      }
      ASSERT_EQ(qvDwgTestHex(dirty), qvDwgTestHex(fresh));
    }
  }
}

TEST(DwgStreamBits, TakeAndPutKeepExactlyTheBits) {
  for (unsigned phase = 0; phase < 8; ++phase) {
    SCOPED_TRACE(phase);
    QvArray<std::uint8_t> bytes = qvDwgTestBits("", {0xA5, 0x3C, 0xFF});
    QvDwgStream in;
    in.init(&bytes);
    in.setEndMark(3 + phase);
    in.seek(phase, 0);
    QvDwgBitArray bits;
    EXPECT_EQ(in.takeBits(bits), 3u);
    EXPECT_EQ(bits.bytes.length(), 1u);
    EXPECT_EQ(bits.bytes[0], std::uint8_t((0xA53C >> (13 - phase)) << 5 & 0xE0));

    QvArray<std::uint8_t> out = qvDwgTestBits("", {0xFF, 0xFF});
    QvDwgStream w;
    w.attachBuffer(&out);
    w.seek(phase, 0);
    EXPECT_EQ(w.putBits(bits), 3u);
    EXPECT_EQ(w.position(), phase + 3);
    w.seek(16, 0);
    w.finishBuffer();
    const unsigned want = (0xFFFF & ~(0x7u << (13 - phase))) |
                          unsigned(bits.bytes[0] >> 5) << (13 - phase);
    EXPECT_EQ(unsigned(out[0]) << 8 | out[1], want);
  }
  // A long run, unaligned on both sides.
  std::mt19937 random(7);
  QvDwgBitArray run;
  run.bytes.resize(40);
  for (std::uint8_t& b : QvDwgTestSpan(run.bytes)) b = std::uint8_t(random());
  run.bitCount = 317;
  run.bytes.at(39) &= 0xE0;
  QvArray<std::uint8_t> bytes;
  QvDwgStream w;
  w.attachBuffer(&bytes);
  w.writeBits(5, 3);
  w.putBits(run);
  w.finishBuffer();
  QvDwgStream r;
  r.init(&bytes);
  r.setEndMark(320);
  r.readBits(3);
  QvDwgBitArray back;
  r.takeBits(back);
  EXPECT_EQ(back.bitCount, 317u);
  EXPECT_EQ(qvDwgTestHex(back.bytes), qvDwgTestHex(run.bytes));
}

// The word-at-a-time readers and writers give what reading and writing bit by bit gives, at
// every phase and near the array's end.
TEST(DwgStreamBits, FastPathsMatchBitByBit) {
  std::mt19937 random(11);
  const QvArray<std::uint8_t> bytes = randomBytes(random, 37);
  for (unsigned n = 1; n <= 57; ++n) {
    for (unsigned start = 0; start + n <= 37 * 8; start += 5) {
      QvDwgStream whole;
      openAt(whole, bytes, start);
      ASSERT_EQ(whole.readBits(n), bitByBit(bytes, start, n)) << n << " bits at " << start;
    }
  }
  for (unsigned n = 1; n <= 57; n += 4) {
    for (unsigned start = 0; start < 24; ++start) {
      const std::uint64_t value = (std::uint64_t(random()) << 32 | random());
      const unsigned at = 37 * 8 - n - start;  // ends close to the array's end
      WrittenTwice w(bytes, at);
      w.first.writeBits(value, n);
      for (unsigned k = n; k > 0; --k) w.second.writeBoolean((value >> (k - 1)) & 1);
      ASSERT_EQ(qvDwgTestHex(w.a), qvDwgTestHex(w.b)) << n << " bits at " << at;
    }
  }
  // Runs of every length at every phase inside the array (one word written in place), over
  // bytes holding other bits on both sides.
  for (unsigned n = 1; n <= 57; ++n) {
    for (unsigned start = 40; start < 56; ++start) {
      const std::uint64_t value = (std::uint64_t(random()) << 32 | random());
      WrittenTwice w(bytes, start);
      w.first.writeBits(value, n);
      for (unsigned k = n; k > 0; --k) w.second.writeBoolean((value >> (k - 1)) & 1);
      ASSERT_EQ(w.first.position(), start + n);
      ASSERT_EQ(qvDwgTestHex(w.a), qvDwgTestHex(w.b)) << n << " bits at " << start;
    }
  }
  // Byte blocks at every bit phase, some ending on the array's last bit.
  for (unsigned count = 1; count <= 20; ++count) {
    for (unsigned start : {0u, 1u, 3u, 7u, 9u, 37 * 8 - 8 * count, 37 * 8 - 8 * count - 5}) {
      QvDwgStream block, single;
      block.init(&bytes);
      single.init(&bytes);
      block.seek(start, 0);
      single.seek(start, 0);
      std::uint8_t read[20] = {}, expected[20] = {};
      block.readBytes(read, count);
      for (unsigned k = 0; k < count; ++k) expected[k] = std::uint8_t(single.readBits(8));
      ASSERT_EQ(std::vector<std::uint8_t>(read, read + count), std::vector<std::uint8_t>(expected, expected + count))
          << count << " bytes at " << start;
      ASSERT_EQ(block.position(), start + 8 * count);
    }
  }
  // Written byte blocks at every bit phase against a byte at a time; the block also clears
  // the bits after it in its last byte.
  for (unsigned count = 1; count <= 20; ++count) {
    for (unsigned start : {0u, 1u, 3u, 7u, 9u, 14u, 37 * 8 - 8 * count - 13}) {
      WrittenTwice w(bytes, start);
      std::uint8_t source[20];
      for (std::uint8_t& v : source) v = std::uint8_t(random());
      w.first.writeBytes(source, count);
      for (unsigned k = 0; k < count; ++k) w.second.writeRawByte(source[k]);
      if (const unsigned rest = w.second.position() % 8) w.second.writeBits(0, 8 - rest);
      ASSERT_EQ(w.first.position(), start + 8 * count);
      ASSERT_EQ(qvDwgTestHex(w.a).substr(0, 37 * 3), qvDwgTestHex(w.b).substr(0, 37 * 3))
          << count << " bytes at " << start;
    }
  }
}

// Reads that reach the array's end (the word taken from the array's last bytes, zeros past
// it) give what reading bit by bit gives, for arrays shorter and longer than a word, at every
// bit position and every length that fits; so do raw reals up to the array's end.
TEST(DwgStreamBits, ReadsAtTheArraysEndMatchBitByBit) {
  std::mt19937 random(17);
  for (unsigned size = 1; size <= 12; ++size) {
    const QvArray<std::uint8_t> bytes = randomBytes(random, size);
    for (unsigned start = 0; start < size * 8; ++start) {
      for (unsigned n = 1; n <= 57 && start + n <= size * 8; ++n) {
        QvDwgStream whole;
        openAt(whole, bytes, start);
        ASSERT_EQ(whole.readBits(n), bitByBit(bytes, start, n)) << n << " bits at " << start << " of " << size << " bytes";
        ASSERT_EQ(whole.position(), start + n);
      }
      // A raw real from there (one word while the array holds nine bytes from its first) reads
      // as its two halves do.
      if (start + 64 > size * 8) continue;
      QvDwgStream word;
      openAt(word, bytes, start);
      const double expected = qvDwgSaneReal(__builtin_bswap64(bitByBit(bytes, start, 32) << 32 | bitByBit(bytes, start + 32, 32)));
      const double read = word.readRawDouble();
      ASSERT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << "real at " << start << " of " << size << " bytes";
      ASSERT_EQ(word.position(), start + 64);
    }
  }
}

// The bits at a position are those a read there gives, at every position and width up to the
// array's last bit, and the stream stays where it stood; past the read limit they fail as the
// read does there (83 past the end mark, 28 past the array), the position kept.
TEST(DwgStreamBits, BitsAtAPositionAreWhatAReadThereGives) {
  std::mt19937 random(23);
  for (unsigned size = 1; size <= 12; ++size) {
    const QvArray<std::uint8_t> bytes = randomBytes(random, size);
    QvDwgStream s;
    openAt(s, bytes, size * 4);
    for (unsigned start = 0; start < size * 8; ++start) {
      for (unsigned n = 1; n <= 57 && start + n <= size * 8; ++n) {
        ASSERT_EQ(s.bitsAt(start, n), bitByBit(bytes, start, n)) << n << " bits at " << start << " of " << size << " bytes";
        ASSERT_EQ(s.position(), size * 4);
      }
    }
  }
  QvDwgBitArray bits;
  bits.bytes = qvDwgTestBits("1011", {0x5A});
  bits.bitCount = 20;  // claims more bits than its two bytes hold
  QvDwgStream claimed;
  claimed.attachBits(&bits);
  claimed.readBits(3);
  EXPECT_EQ(claimed.bitsAt(8, 4), 0xAu);
  EXPECT_EQ(qvDwgTestCode([&] { claimed.bitsAt(14, 3); }), 28u);
  claimed.setEndMark(10);
  EXPECT_EQ(qvDwgTestCode([&] { claimed.bitsAt(9, 2); }), 83u);
  EXPECT_EQ(claimed.bitsAt(8, 2), 2u);
  EXPECT_EQ(claimed.position(), 3u);
}

// Byte runs of every length up to 24 from every bit position of arrays of exact length (no
// byte past the last one to read), up to the last bit: a run shorter than a word, a run whose
// last bytes are made as the last eight over those before, and runs of sixteen-byte steps read
// as the bytes one at a time do, and no byte beyond the array is looked at.
TEST(DwgStreamBits, ByteRunsReadUpToTheLastByteOfAnExactArray) {
  std::mt19937 random(31);
  for (unsigned size = 1; size <= 24; ++size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& b : bytes) b = std::uint8_t(random());
    for (unsigned count = 1; count <= size; ++count) {
      for (unsigned start = 0; start + 8 * count <= 8 * size; ++start) {
        QvDwgStream run, single;
        for (QvDwgStream* s : {&run, &single}) {
          s->init(bytes.data(), size);
          s->seek(start, 0);
        }
        std::vector<std::uint8_t> read(count), expected(count);
        run.readBytes(read.data(), count);
        for (std::uint8_t& b : expected) b = std::uint8_t(single.readBits(8));
        ASSERT_EQ(read, expected) << count << " bytes at " << start << " of " << size;
        ASSERT_EQ(run.position(), start + 8 * count);
      }
    }
  }
}

// Long byte runs at every bit phase (1 to 7): the lengths around the vector steps of 16 and
// 32 bytes and the turns of four 32-byte steps, each run ending in the last byte of an array of
// exact length (the last step's second load reaches that byte, nothing past it) or starting in
// the array's first byte with bytes after it, read as the bytes one at a time do.
TEST(DwgStreamBits, LongByteRunsAtABitShiftReadUpToTheLastByte) {
  std::mt19937 random(37);
  for (unsigned count : {31u, 32u, 33u, 48u, 63u, 64u, 65u, 96u, 127u, 128u, 129u, 159u, 160u, 161u, 255u, 256u,
                         257u, 300u, 4096u}) {
    for (unsigned phase = 1; phase < 8; ++phase) {
      for (const bool atEnd : {true, false}) {
        // The run spans count + 1 bytes: two bytes before it when it ends in the last one,
        // five after it otherwise.
        const unsigned before = atEnd ? 2 : 0, after = atEnd ? 0 : 5;
        std::vector<std::uint8_t> bytes(before + count + 1 + after);
        for (std::uint8_t& b : bytes) b = std::uint8_t(random());
        const unsigned start = 8 * before + phase;
        QvDwgStream run, single;
        for (QvDwgStream* s : {&run, &single}) {
          s->init(bytes.data(), std::uint32_t(bytes.size()));
          s->seek(start, 0);
        }
        std::vector<std::uint8_t> read(count), expected(count);
        run.readBytes(read.data(), count);
        for (std::uint8_t& b : expected) b = std::uint8_t(single.readBits(8));
        ASSERT_EQ(read, expected) << count << " bytes at bit " << start << " of " << bytes.size() << " bytes";
        ASSERT_EQ(run.position(), start + 8 * count);
      }
    }
  }
}

// A handle of every byte count (0 to 8) and code, at every bit phase, ending on the array's
// last bit, just before it or well inside the array, reads as its code byte and then its bytes
// one at a time; a count past 8 or past the record's end fails with 83 whatever the phase and
// whether or not the array goes on past the end mark.
TEST(DwgStreamBits, HandlesOfEveryCountReadAsTheirBytesInTurn) {
  std::mt19937 random(23);
  for (unsigned count = 0; count <= 8; ++count) {
    for (unsigned code : {0u, 2u, 3u, 4u, 5u, 6u, 8u, 10u, 12u}) {
      for (unsigned phase = 0; phase < 8; ++phase) {
        for (unsigned after : {0u, 3u, 9u, 80u}) {
          SCOPED_TRACE(testing::Message() << count << " bytes, code " << code << ", phase " << phase
                                          << ", " << after << " bits after");
          QvArray<std::uint8_t> bytes;
          QvDwgStream out;
          out.attachBuffer(&bytes);
          if (phase != 0) out.writeBits(random() & ((1u << phase) - 1), phase);
          out.writeRawByte(std::uint8_t(code << 4 | count));
          for (unsigned k = 0; k < count; ++k) out.writeRawByte(std::uint8_t(random()));
          for (unsigned left = after; left != 0; left -= std::min(left, 8u)) out.writeBits(0, std::min(left, 8u));
          out.finishBuffer();
          QvDwgStream fast, simple;
          openAt(fast, bytes, phase);
          openAt(simple, bytes, phase);
          std::uint64_t handle = 0;
          const std::uint8_t first = fast.readHandleWithCode(handle);
          EXPECT_EQ(first, simple.readBits(8));
          std::uint64_t expected = 0;
          for (unsigned k = 0; k < count; ++k) expected = expected << 8 | simple.readBits(8);
          EXPECT_EQ(handle, expected);
          EXPECT_EQ(fast.position(), simple.position());
        }
      }
    }
  }
  for (unsigned phase = 0; phase < 8; ++phase) {
    for (const auto& [first, stored] : {std::pair{0x09u, 9u}, std::pair{0x4Fu, 15u}, std::pair{0x48u, 7u}, std::pair{0x43u, 2u}}) {
      for (unsigned pad : {0u, 16u}) {
        QvArray<std::uint8_t> bytes;
        QvDwgStream out;
        out.attachBuffer(&bytes);
        if (phase != 0) out.writeBits(0, phase);
        out.writeRawByte(std::uint8_t(first));
        for (unsigned k = 0; k < stored + pad; ++k) out.writeRawByte(std::uint8_t(k + 1));
        out.finishBuffer();
        QvDwgStream in;
        openAt(in, bytes, phase);
        in.setEndMark(phase + 8 * (1 + stored));
        std::uint64_t handle = 0;
        EXPECT_EQ(qvDwgTestCode([&] { in.readHandleWithCode(handle); }), 83)
            << "code byte " << first << " with " << stored << " bytes at phase " << phase << ", " << pad << " after";
      }
    }
  }
}

// Wide texts of every length class (none, short, the local room's edge, longer) at every bit
// phase read as their units one at a time, leave the position after the last unit, and a count
// past the record fails with 83 before anything is read.
TEST(DwgStreamValues, WideTextsReadAsTheirUnitsOneAtATime) {
  std::mt19937 random(29);
  for (unsigned length : {0u, 1u, 2u, 7u, 255u, 256u, 257u, 600u}) {
    for (unsigned phase = 0; phase < 8; ++phase) {
      SCOPED_TRACE(testing::Message() << length << " units at phase " << phase);
      std::u16string units(length, u'\0');
      for (char16_t& u : units) u = char16_t(1 + random() % 0xFFFE);
      QvArray<std::uint8_t> bytes;
      QvDwgR21Stream out;
      out.attachBuffer(&bytes);
      if (phase != 0) out.writeBits(random() & ((1u << phase) - 1), phase);
      out.writeInt16(std::int16_t(length));
      for (char16_t u : units) out.writeBits(__builtin_bswap16(std::uint16_t(u)), 16);
      out.writeBits(0x5, 3);
      out.finishBuffer();
      QvDwgR21Stream in;
      in.init(&bytes);
      in.seek(phase, 0);
      const QvString text = in.readString();
      EXPECT_EQ(std::u16string(text.c_str(), std::size_t(text.length())), units);
      EXPECT_EQ(in.readBits(3), 0x5u);

      if (length == 0) continue;
      QvDwgR21Stream cut;
      cut.init(&bytes);
      cut.setEndMark(std::uint32_t(in.position() - 3 - 1));
      cut.seek(phase, 0);
      EXPECT_EQ(qvDwgTestCode([&] { cut.readString(); }), 83);
    }
  }
}

// Narrow texts (plain, with a backslash or an escape, accented, about the stack room's edge)
// at bit phases 0 and 3 read as the code page conversion reads their bytes, and written again
// give back the bytes they were read from.
TEST(DwgStreamValues, NarrowTextsReadAsTheirCodePageReadsThemAndWriteTheirBytesBack) {
  const std::vector<std::string> texts = {"LAYER_0", "tail\\", "\\U+00E9x", "caf\xe9", "\x7f\x01",
                                          std::string(255, 'p'), std::string(256, 'q'), std::string(257, 'r'),
                                          std::string(600, 's'), std::string(300, '\xe9')};
  for (const std::string& bytes : texts) {
    for (const unsigned phase : {0u, 3u}) {
      SCOPED_TRACE(testing::Message() << bytes.substr(0, 12) << " (" << bytes.size() << ") at phase " << phase);
      QvArray<std::uint8_t> stored;
      QvDwgStream out;
      out.attachBuffer(&stored);
      if (phase != 0) out.writeBits(0, phase);
      out.writeInt16(std::int16_t(bytes.size()));
      out.writeBytes(bytes.data(), std::uint32_t(bytes.size()));
      out.finishBuffer();
      QvDwgStream in;
      in.init(&stored);
      in.seek(phase, 0);
      const QvString text = in.readString();
      const QvString expected(bytes.data(), int(bytes.size()), in.textCodePage());
      EXPECT_EQ(std::u16string(text.c_str(), std::size_t(text.length())),
                std::u16string(expected.c_str(), std::size_t(expected.length())));

      QvArray<std::uint8_t> again;
      QvDwgStream rewrite;
      rewrite.attachBuffer(&again);
      if (phase != 0) rewrite.writeBits(0, phase);
      rewrite.writeString(text);
      rewrite.finishBuffer();
      EXPECT_EQ(std::vector<std::uint8_t>(again.begin(), again.end()),
                std::vector<std::uint8_t>(stored.begin(), stored.end()));
    }
  }
}

// A narrow stream of the Japanese code page, whose lead bytes start two-byte characters.
class ShiftJisStream : public QvDwgStream {
 public:
  QvCodePageId textCodePage() const override { return qvCodePageFromName(QvString(u"ANSI_932")); }
};

// A text over 65,535 units is refused by a stream without a list of cut texts; with one it is
// written as its first 65,535 units, less the part of a two-byte character, surrogate pair or
// "\U+XXXX" escape (a pair of them for a character beyond U+FFFF) the cut would split, and noted
// with its full length (bytes of the narrow form when narrow) and the units kept.
TEST(DwgStreamValues, TextsLongerThanACountHoldsAreCutToWholeCharactersOrRefused) {
  const std::u16string plain(70000, u'a');
  const std::u16string kana = std::u16string(65534, u'a') + u"\u3042b";  // あ is two bytes in 932
  const std::u16string pair = std::u16string(65534, u'a') + u"\U0001F600b";
  const std::u16string exact(65535, u'w');
  // Code page 1252 lacks these: the narrow form escapes them, 7 bytes for 一, 14 for the pair.
  const std::u16string escaped = std::u16string(65530, u'a') + u"\u4E00b";
  const std::u16string escapedPair = std::u16string(65528, u'a') + u"\U0001F600b";
  struct Case {
    const char* name;
    bool wide;
    bool japanese;
    const std::u16string* text;
    bool noting;
    std::size_t written;  // units read back; 0 when the write fails with 154
    std::size_t noted;    // the length noted of a cut text (bytes when narrow); 0 for none
  };
  const Case cases[] = {
      {"narrow, cut", false, false, &plain, true, 65535, 70000},
      {"narrow, a two-byte character at the cut", false, true, &kana, true, 65534, 65537},
      {"narrow, an escape at the cut", false, false, &escaped, true, 65530, 65538},
      {"narrow, the second escape of a pair at the cut", false, false, &escapedPair, true, 65528, 65543},
      {"wide, cut", true, false, &plain, true, 65535, 70000},
      {"wide, a surrogate pair at the cut", true, false, &pair, true, 65534, 65537},
      {"wide, exactly 65535", true, false, &exact, true, 65535, 0},
      {"narrow, exactly 65535", false, false, &exact, false, 65535, 0},
      {"narrow, refused", false, false, &plain, false, 0, 0},
      {"wide, refused", true, false, &pair, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShiftJisStream japanese;
    QvDwgStream narrow;
    QvDwgR21Stream wide;
    QvDwgStream& out = c.wide ? wide : c.japanese ? static_cast<QvDwgStream&>(japanese) : narrow;
    std::vector<QvDwgCutText> cuts;
    if (c.noting) out.cutLongTextsInto(&cuts);
    QvArray<std::uint8_t> bytes;
    out.attachBuffer(&bytes);
    const QvString text(c.text->c_str(), int(c.text->size()));
    const QvResultCode code = qvDwgTestCode([&] { out.writeString(text); });
    out.finishBuffer();
    if (c.written == 0) {
      EXPECT_EQ(code, 154u);
      continue;
    }
    ASSERT_EQ(code, 0u);
    out.init(&bytes);
    const QvString read = out.readString();
    EXPECT_EQ(std::u16string(read.c_str(), std::size_t(read.length())), c.text->substr(0, c.written));
    EXPECT_LT(out.bitsLeft(), 8u);  // nothing after the text but the last byte's padding
    ASSERT_EQ(cuts.size(), c.noted != 0 ? 1u : 0u);
    if (cuts.empty()) continue;
    EXPECT_EQ(cuts[0].units, c.noted);
    EXPECT_EQ(cuts[0].kept, c.written);  // the kept text is all one-byte characters
    EXPECT_EQ(cuts[0].narrow, !c.wide);
  }
}

// A text a stream reads and the earlier read whose record it shares (-1 for none).
struct SharedTextRead {
  QvString expected;
  int sharesWith;
};

std::u16string unitsOf(const QvString& text) { return std::u16string(text.c_str(), std::size_t(text.length())); }

// Reads stored with a stream of type Stream: each text as expected, sharing the record of the
// read its case names.
template <class Stream>
void expectTextsRead(QvArray<std::uint8_t>& stored, const std::vector<SharedTextRead>& reads) {
  Stream in;
  in.init(&stored);
  std::vector<QvString> texts;
  for (const SharedTextRead& read : reads) {
    SCOPED_TRACE(testing::Message() << "read " << texts.size() << ", " << read.expected.length() << " units");
    texts.push_back(in.readString());
    EXPECT_EQ(unitsOf(texts.back()), unitsOf(read.expected));
    if (read.sharesWith >= 0) {
      EXPECT_EQ(texts.back().c_str(), texts[std::size_t(read.sharesWith)].c_str());
    }
  }
}

// A text read again shares the record of the one read last with its length, and only the
// same units share one: a text of the same length that differs in its last unit, texts whose
// lengths take the same place, one too long to be kept and a narrow one not plain read as
// themselves.
TEST(DwgStreamValues, PlainTextsReadAgainShareTheRecordOfTheSameText) {
  const std::string long64(64, 'k'), long65(65, 'k'), thirtyThree(33, 'a');
  const std::vector<std::pair<std::string, int>> cases = {
      {"ACAD_XREC_ROUNDTRIP", -1}, {"ACAD_XREC_ROUNDTRIP", 0}, {"ACAD_XREC_ROUNDTRIQ", -1},
      {"ACAD_XREC_ROUNDTRIQ", 2},  {"ACAD_XREC_ROUNDTRIP", -1}, {"a", -1},
      {thirtyThree, -1},           {"a", -1},                  {"b", -1},
      {long64, -1},                {long64, 9},                {long65, -1},
      {long65, -1},                {"caf\xe9", -1},            {"caf\xe9", -1},
      {"b", 8},
  };
  QvArray<std::uint8_t> stored;
  QvDwgStream out;
  out.attachBuffer(&stored);
  std::vector<SharedTextRead> reads;
  for (const auto& [bytes, sharesWith] : cases) {
    out.writeInt16(std::int16_t(bytes.size()));
    out.writeBytes(bytes.data(), std::uint32_t(bytes.size()));
    reads.push_back({QvString(bytes.data(), int(bytes.size()), out.textCodePage()), sharesWith});
  }
  out.finishBuffer();
  expectTextsRead<QvDwgStream>(stored, reads);
}

// The wide texts of 2007-format records share the same way, whatever their units.
TEST(DwgStreamValues, WideTextsReadAgainShareTheRecordOfTheSameText) {
  const QvString long64(u'k', 64), long65(u'k', 65);
  const std::vector<SharedTextRead> reads = {
      {QvString(u"ACAD_XREC_ROUNDTRIP"), -1}, {QvString(u"ACAD_XREC_ROUNDTRIP"), 0},
      {QvString(u"ACAD_XREC_ROUNDTRIQ"), -1}, {QvString(u"\u00e9t\u00e9"), -1},
      {QvString(u"\u00e9t\u00e9"), 3},      {long64, -1},
      {long64, 5},                           {long65, -1},
      {long65, -1},
  };
  QvArray<std::uint8_t> stored;
  QvDwgR21Stream out;
  out.attachBuffer(&stored);
  for (const SharedTextRead& read : reads) out.writeString(read.expected);
  out.finishBuffer();
  expectTextsRead<QvDwgR21Stream>(stored, reads);
}

// Long byte blocks (15 to 150 bytes), which go sixteen bytes a step where the processor has
// such steps and, on a byte boundary, 32 or 128 bytes a step, write what a byte at a time
// writes at every bit phase, over bytes already holding other bits, up to the array's last bit.
TEST(DwgStreamBits, LongByteBlocksAreTheirBytesOneByOne) {
  std::mt19937 random(17);
  constexpr unsigned kLength = 160;
  const QvArray<std::uint8_t> bytes = randomBytes(random, kLength);
  std::vector<std::uint8_t> source(kLength);
  for (std::uint8_t& v : source) v = std::uint8_t(random());
  for (unsigned count = 15; count <= 150; ++count) {
    for (unsigned phase = 0; phase < 8; ++phase) {
      for (unsigned start : {phase, 8 + phase, kLength * 8 - 8 * count - 8 + phase}) {
        WrittenTwice w(bytes, start);
        w.first.writeBytes(source.data(), count);
        for (unsigned k = 0; k < count; ++k) w.second.writeRawByte(source[k]);
        if (const unsigned rest = w.second.position() % 8) w.second.writeBits(0, 8 - rest);
        ASSERT_EQ(w.first.position(), start + 8 * count);
        ASSERT_EQ(qvDwgTestHex(w.a).substr(0, kLength * 3 - 1), qvDwgTestHex(w.b).substr(0, kLength * 3 - 1))
            << count << " bytes at " << start;
      }
    }
  }
}

// Long byte blocks (read 32, sixteen and eight bytes a step, then one at a time) at every bit
// phase, some ending on the array's last bit, against a byte at a time.
TEST(DwgStreamBits, LongByteBlocksReadAsByteAfterByteAtEveryPhase) {
  constexpr unsigned kSize = 120;
  std::mt19937 random(13);
  const QvArray<std::uint8_t> bytes = randomBytes(random, kSize);
  for (unsigned count = 1; count < kSize; ++count) {
    for (unsigned phase = 0; phase < 8; ++phase) {
      const unsigned last = kSize * 8 - 8 * count;
      for (unsigned start : {phase, 8 + phase, last >= phase ? last - phase : phase}) {
        if (start > last) continue;
        QvDwgStream block, single;
        block.init(&bytes);
        single.init(&bytes);
        block.seek(start, 0);
        single.seek(start, 0);
        std::vector<std::uint8_t> read(count), expected(count);
        block.readBytes(read.data(), count);
        for (std::uint8_t& b : expected) b = std::uint8_t(single.readBits(8));
        ASSERT_EQ(read, expected) << count << " bytes at " << start;
        ASSERT_EQ(block.position(), start + 8 * count);
      }
    }
  }
}

// The coded writers that put their code and value in one run of bits (and the reals written
// as two runs) write what the code and the value written one after the other write, over bytes
// already holding other bits, at every phase, inside the array and up to past its end.
TEST(DwgStreamBits, CodedValuesInOneRunAreTheirCodeAndValueInTurn) {
  const auto raw = [](double v) { return qvDwgTestRealBits(v); };
  const auto rawDouble = [](QvDwgStream& s, std::uint64_t bits) {
    s.writeBits(__builtin_bswap64(bits) >> 32, 32);
    s.writeBits(__builtin_bswap64(bits) & 0xFFFFFFFF, 32);
  };
  const double base = 12345.678;
  const double low4 = realFromBits(raw(base) ^ 0x01020304);
  const double mid6 = realFromBits(raw(base) ^ 0x0000110001020304ull);
  const struct {
    const char* name;
    std::function<void(QvDwgStream&)> write;
    std::function<void(QvDwgStream&)> pieces;
  } cases[] = {
      {"bit set", [](QvDwgStream& s) { s.writeBoolean(true); }, [](QvDwgStream& s) { s.writeBits(1, 1); }},
      {"bit clear", [](QvDwgStream& s) { s.writeBoolean(false); }, [](QvDwgStream& s) { s.writeBits(0, 1); }},
      {"short 257", [](QvDwgStream& s) { s.writeInt16(257); },
       [](QvDwgStream& s) { s.writeBits(0, 2); s.writeBits(0x0101, 16); }},
      {"short -2", [](QvDwgStream& s) { s.writeInt16(-2); },
       [](QvDwgStream& s) { s.writeBits(0, 2); s.writeBits(0xFEFF, 16); }},
      {"long 0x12345678", [](QvDwgStream& s) { s.writeInt32(0x12345678); },
       [](QvDwgStream& s) { s.writeBits(0, 2); s.writeBits(0x78563412, 32); }},
      {"long -1", [](QvDwgStream& s) { s.writeInt32(-1); },
       [](QvDwgStream& s) { s.writeBits(0, 2); s.writeBits(0xFFFFFFFF, 32); }},
      {"real -0.1", [](QvDwgStream& s) { s.writeDouble(-0.1); },
       [=](QvDwgStream& s) { s.writeBits(0, 2); rawDouble(s, raw(-0.1)); }},
      {"raw real -0.1", [](QvDwgStream& s) { s.writeRawDouble(-0.1); }, [=](QvDwgStream& s) { rawDouble(s, raw(-0.1)); }},
      {"raw point", [](QvDwgStream& s) { s.writePoint2d(QvGePoint2d(3.5, -1e-7)); },
       [=](QvDwgStream& s) { rawDouble(s, raw(3.5)); rawDouble(s, raw(-1e-7)); }},
      {"real NaN", [](QvDwgStream& s) { s.writeDouble(std::numeric_limits<double>::quiet_NaN()); },
       [=](QvDwgStream& s) { s.writeBits(0, 2); rawDouble(s, raw(std::numeric_limits<double>::quiet_NaN())); }},
      {"real by default, new top", [=](QvDwgStream& s) { s.writeDoubleWithDefault(-base, base); },
       [=](QvDwgStream& s) { s.writeBits(3, 2); rawDouble(s, raw(-base)); }},
      {"real by default, bytes 1-4", [=](QvDwgStream& s) { s.writeDoubleWithDefault(low4, base); },
       [=](QvDwgStream& s) { s.writeBits(1, 2); s.writeBits(__builtin_bswap32(std::uint32_t(raw(low4))), 32); }},
      {"real by default, bytes 1-6", [=](QvDwgStream& s) { s.writeDoubleWithDefault(mid6, base); },
       [=](QvDwgStream& s) {
         s.writeBits(2, 2);
         s.writeBits(__builtin_bswap16(std::uint16_t(raw(mid6) >> 32)), 16);
         s.writeBits(__builtin_bswap32(std::uint32_t(raw(mid6))), 32);
       }},
  };
  std::vector<std::pair<int, std::uint64_t>> handles = {{0, 0}, {3, 0x5}, {5, 0x1234}, {12, 0xABCDEF}};
  for (int width = 4; width <= 8; ++width) handles.push_back({width + 2, 0x8877665544332211ull >> (64 - 8 * width)});
  std::mt19937 random(5);
  const QvArray<std::uint8_t> filled = randomBytes(random, 24);
  const auto same = [&](const std::function<void(QvDwgStream&)>& one, const std::function<void(QvDwgStream&)>& other,
                        unsigned phase) {
    WrittenTwice w(filled, phase);
    one(w.first);
    other(w.second);
    EXPECT_EQ(w.first.position(), w.second.position());
    EXPECT_EQ(qvDwgTestHex(w.a), qvDwgTestHex(w.b));
  };
  for (unsigned phase = 0; phase < 8; ++phase) {
    // At the start, where the array holds the 16 bytes a value may reach, and from where it
    // holds fewer, up to past its end (the array grows).
    for (unsigned start : {phase, 72 + phase, 130 + phase}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at bit " + std::to_string(start));
        same(c.write, c.pieces, start);
      }
    }
    for (const auto& [code, handle] : handles) {
      SCOPED_TRACE("handle " + std::to_string(handle) + " at phase " + std::to_string(phase));
      same([&](QvDwgStream& s) { s.writeHandleWithCode(code, handle); },
           [&](QvDwgStream& s) {
             unsigned count = 0;
             while (count < 8 && (handle >> (8 * count)) != 0) ++count;
             s.writeBits(std::uint64_t(code) << 4 | count, 8);
             for (unsigned k = count; k > 0; --k) s.writeBits((handle >> (8 * (k - 1))) & 0xFF, 8);
           },
           phase);
    }
  }
}

// A coded short or long of every code, at every bit phase, whose last bit is the record's last
// reads as its value there; with its last bit cut off by the end mark it fails with 83, and
// with it cut off by the array (an end mark claiming bits the array lacks) with 28.
TEST(DwgStreamBits, CodedNumbersEndingOnTheRecordsEndReadOrFailThere) {
  const struct {
    const char* name;
    bool wide;
    std::int32_t value;
  } cases[] = {
      {"short raw", false, -2}, {"short byte", false, 200}, {"short 0", false, 0}, {"short 256", false, 256},
      {"long raw", true, 0x12345678}, {"long byte", true, 7}, {"long 0", true, 0},
  };
  for (const auto& c : cases) {
    for (unsigned phase = 0; phase < 8; ++phase) {
      SCOPED_TRACE(testing::Message() << c.name << " at phase " << phase);
      QvArray<std::uint8_t> bytes;
      QvDwgStream out;
      out.attachBuffer(&bytes);
      if (phase != 0) out.writeBits(0x55 >> (8 - phase), phase);
      c.wide ? out.writeInt32(c.value) : out.writeInt16(std::int16_t(c.value));
      const std::uint32_t end = out.position();
      out.finishBuffer();
      const auto read = [&](QvDwgStream& in) {
        in.seek(phase, 0);
        return c.wide ? in.readInt32() : std::int32_t(in.readInt16());
      };
      QvDwgStream whole;
      whole.init(&bytes);
      EXPECT_EQ(read(whole), c.value);
      EXPECT_EQ(whole.position(), end);
      whole.setEndMark(end - 1);
      EXPECT_EQ(qvDwgTestCode([&] { read(whole); }), 83u);
      QvDwgBitArray cut;
      cut.bytes = bytes;
      cut.bytes.resize((end - 1) / 8);
      cut.bitCount = end;
      QvDwgStream shortArray;
      shortArray.attachBits(&cut);
      EXPECT_EQ(qvDwgTestCode([&] { read(shortArray); }), 28u);
    }
  }
}

}  // namespace

namespace {

// Objects file themselves through the filer interface; the plain stream answers as the newest
// version's in-memory filer and keeps an id's identity in its references.
TEST(DwgStreamAsFiler, ObjectsFileThroughTheInterface) {
  QvDbStub stub(nullptr, 0x44);
  QvArray<std::uint8_t> bytes;
  QvDwgStream out;
  QvDbDwgFiler* filer = &out;
  out.attachBuffer(&bytes);
  int maintenance = 0;
  EXPECT_EQ(filer->dwgVersion(&maintenance), 29);
  EXPECT_EQ(maintenance, 6);
  EXPECT_EQ(filer->filerKind(), kQvCopyFiler);
  EXPECT_EQ(qvDwgTestCode([&] { filer->status(); }), 4u);
  EXPECT_EQ(qvDwgTestCode([&] { filer->setController(nullptr); }), 4u);
  qvDwgWriteThickness(filer, 0.0);
  filer->writeHardOwner(QvDbObjectId(&stub));
  filer->writeVector3d(QvGeVector3d(0, 0, 1));
  filer->writeUInt8(200);
  filer->writeRawInt32(-2);
  out.finishBuffer();
  EXPECT_EQ(bytes.length() * 8, (1 + 2 + 64 + 6 + 8 + 32 + 7) / 8 * 8);

  QvDwgStream in;
  in.init(&bytes);
  filer = &in;
  EXPECT_EQ(qvDwgReadThickness(filer), 0.0);
  EXPECT_EQ(filer->readSoftPointer().stub(), &stub);
  EXPECT_EQ(filer->readVector3d().z, 1.0);
  EXPECT_EQ(filer->readUInt8(), 200);
  EXPECT_EQ(filer->readRawInt32(), -2);
}

}  // namespace
