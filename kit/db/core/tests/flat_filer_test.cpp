/*
 * Checks the flat filer, which puts values into a stream as plain bytes without type marks, from
 * exact layouts and round trips to the errors for damaged input and for calls it does not support.
 * The filer and the test share one memory stream, so its position and length are common state.
 * Reading back needs a rewind after the writes, and a case that reuses the stream must rewind and
 * truncate it first.
 */
#include "kit/db/core/filers/flat_filer.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>
#include <vector>

#include "kit/rx/memory_stream.h"
#include "kit/rx/tests/kit_test_support.h"

namespace flat_filer_tests {

using Bytes = std::vector<std::uint8_t>;

// The stream is declared before the filer because members are built in order and the filer takes
// the stream in its constructor.
struct FlatFilerFixture : ::testing::Test {
  QvMemoryStreamPtr stream = QvMemoryStream::newStream(16);
  QvStaticRxObject<QvFlatFiler> filer{stream.get()};

  // Returns the whole stream, wherever its position stood, and leaves it rewound. An empty stream
  // skips the read, as the data pointer of an empty vector may be null.
  Bytes written() {
    Bytes bytes(stream->length());
    stream->seek(0, kQvSeekFromStart);
    if (!bytes.empty()) stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    stream->seek(0, kQvSeekFromStart);
    return bytes;
  }
  // Writes at the current position, so the stream should be empty and rewound beforehand. The
  // final rewind lets the filer read from the first stored byte.
  void store(const Bytes& bytes) {
    stream->putBytes(bytes.data(), std::uint32_t(bytes.size()));
    stream->seek(0, kQvSeekFromStart);
  }
};

TEST_F(FlatFilerFixture, FlatWritersLayOutPlainLittleEndianBytesAndHandlesBigEndian) {
  struct Case {
    const char* what;
    std::function<void(QvFlatFiler&)> write;
    Bytes bytes;
  };
  // 500 is 0x01F4 and so gives F4 01, whereas the handle puts its highest byte first. A text is a
  // 16-bit length followed by its characters with no terminator, so an empty one is just two zero
  // bytes.
  const Case cases[] = {
      {"int16 500", [](QvFlatFiler& f) { f.writeInt16(500); }, {0xF4, 0x01}},
      {"int32", [](QvFlatFiler& f) { f.writeInt32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"int64", [](QvFlatFiler& f) { f.writeInt64(0x0102030405060708); },
       {8, 7, 6, 5, 4, 3, 2, 1}},
      {"handle", [](QvFlatFiler& f) { f.writeHandle(0x1A2B); }, {0, 0, 0, 0, 0, 0, 0x1A, 0x2B}},
      {"flag", [](QvFlatFiler& f) { f.writeBoolean(true); }, {1}},
      {"text", [](QvFlatFiler& f) { f.writeString(u"abc"); }, {3, 0, 'a', 'b', 'c'}},
      {"empty text", [](QvFlatFiler& f) { f.writeString(u""); }, {0, 0}},
      {"real 1.5", [](QvFlatFiler& f) { f.writeDouble(1.5); }, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {"point2d", [](QvFlatFiler& f) { f.writePoint2d({1.5, 0}); },
       {0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Rewinding before truncating empties the stream; otherwise the tail of a longer case would
    // show up in the bytes of a shorter one.
    stream->seek(0, kQvSeekFromStart);
    stream->truncate();
    c.write(filer);
    EXPECT_EQ(written(), c.bytes) << c.what;
  }
}

// Nothing in the stream says what a value is, so the reads must repeat the types and order of the
// writes exactly.
TEST_F(FlatFilerFixture, EveryValueComesBackInOrder) {
  const std::uint8_t raw[3] = {9, 8, 7};
  filer.writeBoolean(false);
  filer.writeInt8(-5);
  filer.writeUInt8(250);
  filer.writeInt16(-30000);
  filer.writeInt32(INT32_MIN);
  filer.writeRawInt32(0x01020304);
  filer.writeInt64(INT64_MIN + 3);
  filer.writeDouble(-2.25e200);
  filer.writeHandle(0xFEDCBA9876543210ull);
  filer.writeString(u"Gr\u00f6\u00dfe");
  filer.writeBytes(raw, 3);
  filer.writePoint3d({1, 2, 3});
  filer.writeVector2d({4, 5});
  filer.writeVector3d({6, 7, 8});
  filer.writeScale3d({0.5, 2, -1});
  filer.seek(0, kQvSeekFromStart);

  EXPECT_FALSE(filer.readBoolean());
  EXPECT_EQ(filer.readInt8(), -5);
  EXPECT_EQ(filer.readUInt8(), 250);
  EXPECT_EQ(filer.readInt16(), -30000);
  EXPECT_EQ(filer.readInt32(), INT32_MIN);
  EXPECT_EQ(filer.readRawInt32(), 0x01020304);
  EXPECT_EQ(filer.readInt64(), INT64_MIN + 3);
  EXPECT_EQ(filer.readDouble(), -2.25e200);
  EXPECT_EQ(filer.readHandle(), 0xFEDCBA9876543210ull);
  EXPECT_EQ(qvText(filer.readString()), u"Gr\u00f6\u00dfe");
  std::uint8_t back[3] = {};
  filer.readBytes(back, 3);
  EXPECT_EQ(Bytes(back, back + 3), Bytes(raw, raw + 3));
  EXPECT_EQ(filer.readPoint3d(), QvGePoint3d(1, 2, 3));
  EXPECT_EQ(filer.readVector2d(), QvGeVector2d(4, 5));
  EXPECT_EQ(filer.readVector3d(), QvGeVector3d(6, 7, 8));
  const QvGeScale3d scale = filer.readScale3d();
  EXPECT_EQ(scale.sx, 0.5);
  EXPECT_EQ(scale.sy, 2.0);
  EXPECT_EQ(scale.sz, -1.0);
  // Ending at the stream's length shows that the reads together consumed every byte written.
  EXPECT_EQ(filer.tell(), stream->length());
}

// A real whose exponent bits are all ones or all zeros reads as plain zero, which covers
// infinities, NaN, denormals and negative zero. The writer still stores them, as the replacement
// is seen on reading.
TEST_F(FlatFilerFixture, RealsWithoutAUsableExponentReadAsZero) {
  const double cases[] = {std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::denorm_min(), -0.0};
  for (double value : cases) filer.writeDouble(value);
  filer.writePoint2d({std::numeric_limits<double>::infinity(), 3});
  filer.seek(0, kQvSeekFromStart);
  for (double value : cases) {
    const double back = filer.readDouble();
    // The bits are compared because -0.0 == 0.0 holds, so an ordinary comparison would miss a sign
    // that was kept.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back), 0u) << value;
  }
  // Each coordinate is treated by itself: the infinite x becomes 0 and y stays 3.
  EXPECT_EQ(filer.readPoint2d(), QvGePoint2d(0, 3));
}

TEST_F(FlatFilerFixture, TextLengthsThatCannotBeTrueGive83BeforeAnyAllocation) {
  // The length is a signed 16-bit number: FF FF is -1, 05 00 asks for five characters where two
  // bytes remain, and FF 7F asks for 32767 where none do.
  const Bytes cases[] = {
      {0xFF, 0xFF, 'a', 'b'},      // negative
      {0x05, 0x00, 'a', 'b'},      // past the end of the stream
      {0xFF, 0x7F},                // the longest length, nothing behind it
  };
  for (const Bytes& bytes : cases) {
    stream->seek(0, kQvSeekFromStart);
    stream->truncate();
    store(bytes);
    EXPECT_EQ(qvCodeThrownBy([&] { filer.readString(); }), 83u) << int(bytes[0]);
  }
}

TEST_F(FlatFilerFixture, ShortStreamsGive46AndOverlongTextsAreRefused) {
  store({0x01});
  EXPECT_EQ(qvCodeThrownBy([&] { filer.readInt32(); }), 46u);
  stream->seek(0, kQvSeekFromStart);
  stream->truncate();
  // 32767 is the most a signed 16-bit length can hold. One character more is refused before the
  // length goes out, so the stream stays empty and the longest allowed text can follow.
  EXPECT_EQ(qvCodeThrownBy([&] { filer.writeString(QvString(std::u16string(32768, u'x').c_str())); }), 5u);
  EXPECT_EQ(stream->length(), 0u);
  filer.writeString(QvString(std::u16string(32767, u'x').c_str()));
  filer.seek(0, kQvSeekFromStart);
  EXPECT_EQ(filer.readString().length(), 32767);
}

TEST_F(FlatFilerFixture, ControllerQuestionsAndReferencesAreNotApplicable) {
  EXPECT_EQ(filer.filerKind(), kQvCopyFiler);
  EXPECT_TRUE(filer.followsReferences());
  EXPECT_EQ(qvCodeThrownBy([&] { filer.dwgVersion(); }), 4u);
  EXPECT_EQ(qvCodeThrownBy([&] { filer.database(); }), 4u);
  EXPECT_EQ(qvCodeThrownBy([&] { filer.status(); }), 4u);
  EXPECT_EQ(qvCodeThrownBy([&] { filer.setController(nullptr); }), 4u);
  EXPECT_EQ(qvCodeThrownBy([&] { filer.writeHardOwner(QvDbObjectId()); }), 4u);
  EXPECT_EQ(qvCodeThrownBy([&] { filer.readSoftPointer(); }), 4u);
  // The refused owner write must not leave part of a value behind.
  EXPECT_EQ(stream->length(), 0u);

  // A filer may be built without a stream; the failure comes only when it is used.
  QvStaticRxObject<QvFlatFiler> withoutStream;
  EXPECT_EQ(qvCodeThrownBy([&] { withoutStream.writeInt16(1); }), 20u);
  EXPECT_EQ(qvCodeThrownBy([&] { withoutStream.readString(); }), 20u);
}

TEST_F(FlatFilerFixture, SetStreamReferencesTheNewStreamAndReleasesTheOld) {
  QvMemoryStreamPtr other = QvMemoryStream::newStream();
  // Counts are compared as differences because the test's own pointers hold references too.
  const long before = other->referenceCount();
  const long firstBefore = stream->referenceCount();
  filer.setStream(other.get());
  EXPECT_EQ(other->referenceCount(), before + 1);
  EXPECT_EQ(stream->referenceCount(), firstBefore - 1);
  filer.writeInt16(500);
  EXPECT_EQ(other->length(), 2u);
  EXPECT_EQ(stream->length(), 0u);
}

}  // namespace flat_filer_tests
