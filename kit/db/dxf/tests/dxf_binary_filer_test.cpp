// The binary DXF filer: one- and two-byte group codes, values by their kind, points as one item
// from R13 on and as one item per coordinate before (each coordinate's code checked, the repeated
// y and z of old extended-data points taken), reals that are no finite numbers, and readers asked
// for a value of another kind.
#include <cstring>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

#include "kit/db/dxf/dxf_file_controller.h"
#include "kit/db/dxf/tests/dxf_filer_test_support.h"
#include "kit/db/symtab/xrecord_items.h"

namespace {

using BinaryFiler = FilerOver<QvDbBinaryDxfFiler>;

class DxfBinaryFilerTest : public KitRunTime {};

std::string code16(int code) { return {char(code & 0xff), char((code >> 8) & 0xff)}; }
std::string real(double value) {
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}

// A text or name whose bytes would pass 2,049 is written as its longest prefix of whole
// characters that fits, as the text filer writes it (the toolkit's reader refuses a longer
// string), and counted as cut; one that fits is written whole.
TEST_F(DxfBinaryFilerTest, StringsPastTheLongestAreCutAtAWholeCharacter) {
  expectTextsCut<QvDbBinaryDxfFiler>(
      {
          {"fits exactly", 23, false, std::u16string(2049, u'a'), 2049},
          {"one byte over", 23, false, std::u16string(2050, u'a'), 2049},
          {"name", 23, true, std::u16string(3000, u'b'), 2049},
          {"UTF-8", 27, false, u"a" + std::u16string(1100, u'\u00e9'), 1 + 1024},
      },
      2 + 1);
}

TEST_F(DxfBinaryFilerTest, OldFilesHaveOneByteCodesWithAnEscapeForLargeOnes) {
  BinaryFiler out(16);
  out.filer->writeInt16(70, 0);
  out.filer->writeInt32(1071, 7);
  EXPECT_EQ(out.output(), std::string("\x46\0\0\xff\x2f\x04\x07\0\0\0", 10));
  BinaryFiler in(out.output(), 16);
  in.filer->setCodeWidth(1);
  EXPECT_EQ(in.filer->nextGroupCode(), 70);
  EXPECT_EQ(in.filer->nextGroupCode(), 1071);
  EXPECT_EQ(in.filer->readInt32(), 7);
}

// A point with no z item, followed by a code past one byte (escaped: three bytes), leaves that
// item whole for the next read.
TEST_F(DxfBinaryFilerTest, APointWithoutZLeavesAnEscapedCodeAfterItWhole) {
  const std::string escaped1071("\xff\x2f\x04", 3);
  BinaryFiler in(std::string("\x0a") + real(1.5) + "\x14" + real(2.5) + escaped1071 + std::string("\x07\0\0\0", 4), 23);
  in.filer->setCodeWidth(1);
  EXPECT_EQ(in.filer->nextGroupCode(), 10);
  const QvGePoint3d point = in.filer->readPoint3d();
  EXPECT_EQ(point.x, 1.5);
  EXPECT_EQ(point.y, 2.5);
  EXPECT_EQ(point.z, 0.0);
  EXPECT_EQ(in.filer->nextGroupCode(), 1071);
  EXPECT_EQ(in.filer->readInt32(), 7);
}

TEST_F(DxfBinaryFilerTest, BytesWidenOnWritingAndReadBackAsTheirLowByte) {
  BinaryFiler out(23);
  out.filer->writeInt8(280, -1);
  out.filer->writeUInt8(280, 255);
  EXPECT_EQ(out.output(), code16(280) + "\xff\xff" + code16(280) + std::string("\xff\0", 2));
  BinaryFiler in(out.output(), 23);
  for (int i = 0; i < 2; ++i) {
    in.filer->nextGroupCode();
    EXPECT_EQ(in.filer->readUInt8(), 0xFF);
  }
}

// A flag is one byte in the groups of flags and the group's integer elsewhere, so a flag
// written under a 16-bit or 32-bit group reads back and the items after it stay in step.
TEST_F(DxfBinaryFilerTest, FlagsTakeTheSizeOfTheirGroup) {
  BinaryFiler out(23);
  out.filer->writeBool(290, true);
  out.filer->writeBool(70, true);
  out.filer->writeBool(90, true);
  out.filer->writeInt16(71, 5);
  EXPECT_EQ(out.output(), code16(290) + "\x01" + code16(70) + std::string("\x01\0", 2) + code16(90) +
                              std::string("\x01\0\0\0", 4) + code16(71) + std::string("\x05\0", 2));
  BinaryFiler in(out.output(), 23);
  for (const int code : {290, 70, 90}) {
    EXPECT_EQ(in.filer->nextGroupCode(), code);
    EXPECT_TRUE(in.filer->readBool());
  }
  EXPECT_EQ(in.filer->nextGroupCode(), 71);
  EXPECT_EQ(in.filer->readInt16(), 5);
}

TEST_F(DxfBinaryFilerTest, PointsAreOneItemFromR13On) {
  const std::string full = code16(10) + real(1) + code16(20) + real(2) + code16(30) + real(3) + code16(0) + "EOF" + '\0';
  BinaryFiler a(full, 23);
  a.filer->nextGroupCode();
  EXPECT_EQ(a.filer->readPoint3d(), QvGePoint3d(1, 2, 3));
  EXPECT_EQ(a.filer->nextGroupCode(), 0);
  const std::string flat =
      code16(10) + real(1) + code16(20) + real(2) + code16(11) + real(4) + code16(21) + real(5) + code16(0) + "EOF" + '\0';
  BinaryFiler b(flat, 23);
  b.filer->nextGroupCode();
  EXPECT_EQ(b.filer->readPoint3d(), QvGePoint3d(1, 2, 0));
  EXPECT_EQ(b.filer->nextGroupCode(), 11);
}

// An old file's point reads one item per coordinate; a coordinate under another point's code is
// a broken record (67), not a value to read out of step.
TEST_F(DxfBinaryFilerTest, OldPointsCheckTheCodeOfEachCoordinate) {
  auto items = [](std::initializer_list<int> codes) {
    std::string bytes;
    double value = 1;
    for (int code : codes) bytes += char(code) + real(value++);
    return bytes + std::string("\0EOF\0", 5);
  };
  struct Case {
    const char* what;
    std::string bytes;
    int expectedCode;
  };
  const Case cases[] = {
      {"vector in order", items({210, 220, 230}), 0},
      {"vector with a foreign y", items({210, 221, 230}), 67},
      {"scale with a foreign z", items({41, 42, 44}), 67},
  };
  for (const Case& c : cases) {
    BinaryFiler in(c.bytes, 16);
    in.filer->setCodeWidth(1);
    in.filer->nextGroupCode();
    EXPECT_EQ(errorCodeOf([&] {
                if (c.bytes[0] == char(41)) {
                  in.filer->readScale3d();
                } else {
                  in.filer->readVector3d();
                }
              }),
              c.expectedCode)
        << c.what;
  }
  // Extended-data points have escaped codes of two bytes; those of old files may repeat their y
  // and z, the later pair being the point's (the first holds whatever the writer had).
  const auto escaped = [](int code, double value) { return std::string("\xff", 1) + code16(code) + real(value); };
  const std::string plain = escaped(1011, 1) + escaped(1021, 2) + escaped(1031, 3);
  for (const std::string& bytes : {plain, escaped(1011, 1) + escaped(1021, 1e-300) + escaped(1031, 9) +
                                              escaped(1021, 2) + escaped(1031, 3)}) {
    BinaryFiler extended(bytes + std::string("\0EOF\0", 5), 16);
    extended.filer->setCodeWidth(1);
    EXPECT_EQ(extended.filer->nextGroupCode(), 1011);
    EXPECT_EQ(extended.filer->readPoint3d(), QvGePoint3d(1, 2, 3));
    EXPECT_EQ(extended.filer->nextGroupCode(), 0);
  }
  BinaryFiler point(items({10, 20, 40}), 16);
  point.filer->setCodeWidth(1);
  point.filer->nextGroupCode();
  EXPECT_EQ(point.filer->readPoint3d(), QvGePoint3d(1, 2, 0));
  EXPECT_EQ(point.filer->nextGroupCode(), 40);
}

TEST_F(DxfBinaryFilerTest, ValuesOfAnotherKindAreRefusedAndNonFiniteRealsReadAsZero) {
  const double infinity = std::numeric_limits<double>::infinity();
  BinaryFiler in(code16(40) + real(infinity) + code16(1) + "AcDbText" + '\0' + code16(100) + "AcDbText" + '\0', 23);
  in.filer->nextGroupCode();
  EXPECT_EQ(in.filer->readDouble(), 0.0);
  in.filer->nextGroupCode();
  EXPECT_EQ(errorCodeOf([&] { in.filer->readInt16(); }), 68);
  EXPECT_FALSE(in.filer->atSubclassMarker(u"AcDbEntity"));
  EXPECT_TRUE(in.filer->atSubclassMarker(u"AcDbText"));
}

TEST_F(DxfBinaryFilerTest, AnglesAndChunks) {
  BinaryFiler out(23);
  out.filer->writeDouble(50, std::numbers::pi / 2);
  const std::vector<std::uint8_t> data(300, 7);
  out.filer->writeBinaryChunk(310, data.data(), 300);
  out.filer->writeBinaryChunk(310, data.data(), 0);
  const std::string bytes = out.output();
  EXPECT_EQ(bytes.substr(0, 10), code16(50) + real(90.0));
  EXPECT_EQ(bytes.size(), 10u + 3 * 3 + 300);
  BinaryFiler in(bytes, 23);
  in.filer->nextGroupCode();
  EXPECT_NEAR(in.filer->readAngle(), std::numbers::pi / 2, 1e-15);
  for (int length : {127, 127, 46}) {
    in.filer->nextGroupCode();
    QvBinaryData chunk;
    in.filer->readBinaryChunk(chunk);
    EXPECT_EQ(chunk.length(), length);
  }
}

// Items of every length over several read blocks: each reads as written wherever a block ends,
// the same when it was first looked at and pushed back, and the position after each is where
// the writer put the next.
TEST_F(DxfBinaryFilerTest, ItemsReadAlikeWhereverTheBlocksOfTheStreamEnd) {
  BinaryFiler out(23);
  std::vector<std::uint64_t> ends;
  const auto mark = [&] { ends.push_back(out.written->length()); };
  for (int i = 0; i < 400; ++i) {
    out.filer->writeString(1, QvString(std::string(std::size_t(i % 41), char('a' + i % 26)).c_str(), 0));
    mark();
    out.filer->writeDouble(40, i * 0.5);
    mark();
    const std::vector<std::uint8_t> data(std::size_t(i % 128), std::uint8_t(i));
    out.filer->writeBinaryChunk(310, data.data(), std::uint32_t(data.size()));
    if (!data.empty()) mark();
    out.filer->writeHandle(5, QvDbHandle(i + 1));
    mark();
  }
  ASSERT_GT(ends.back(), 3u * 4096);
  for (const bool lookFirst : {false, true}) {
    SCOPED_TRACE(lookFirst ? "each item looked at first" : "straight");
    BinaryFiler in(out.output(), 23);
    std::size_t item = 0;
    const auto next = [&](int code) {
      if (lookFirst) EXPECT_FALSE(in.filer->atObjectEnd());
      EXPECT_EQ(in.filer->nextGroupCode(), code);
      EXPECT_EQ(in.filer->tell(), ends[item++]);
    };
    for (int i = 0; i < 400; ++i) {
      next(1);
      QvString text;
      in.filer->readString(text);
      EXPECT_EQ(narrowOf(text), std::string(std::size_t(i % 41), char('a' + i % 26)));
      next(40);
      EXPECT_EQ(in.filer->readDouble(), i * 0.5);
      if (i % 128 != 0) {
        next(310);
        QvBinaryData chunk;
        in.filer->readBinaryChunk(chunk);
        EXPECT_EQ(chunk.length(), i % 128);
        EXPECT_EQ(chunk[0], std::uint8_t(i));
      }
      next(5);
      EXPECT_EQ(in.filer->readHandle(), QvDbHandle(i + 1));
    }
    EXPECT_EQ(errorCodeOf([&] { in.filer->nextGroupCode(); }), 46);
    in.filer->seek(std::int64_t(ends[4]), kQvSeekFromStart);  // the second chunk
    EXPECT_EQ(in.filer->nextGroupCode(), 310);
    EXPECT_EQ(in.filer->tell(), ends[5]);
  }
}

// An item pushed back reads again as its decoding now gives it: its text after the version
// has changed from one with a code page to one with UTF-8, a point's first coordinate read as
// the whole point once the version has point items.
TEST_F(DxfBinaryFilerTest, AnItemPushedBackIsDecodedAgainWhenItsDecodingChanged) {
  BinaryFiler point(code16(10) + real(1) + code16(20) + real(2) + code16(30) + real(3) + code16(0) + "EOF" + '\0',
                    kQvDwgVersionR12);
  EXPECT_FALSE(point.filer->atObjectEnd());
  EXPECT_EQ(point.filer->readDouble(), 1.0);
  point.controller.version = 23;
  EXPECT_EQ(point.filer->nextGroupCode(), 10);
  EXPECT_EQ(point.filer->readPoint3d(), QvGePoint3d(1, 2, 3));
  EXPECT_TRUE(point.filer->atObjectEnd());

  BinaryFiler in(code16(1) + "caf\xc3\xa9" + '\0' + code16(0) + "EOF" + '\0', 23);
  EXPECT_FALSE(in.filer->atObjectEnd());
  QvString text;
  in.filer->readString(text);
  EXPECT_EQ(std::u16string(text.c_str()), u"caf\u00c3\u00a9");
  in.controller.version = 27;
  EXPECT_EQ(in.filer->nextGroupCode(), 1);
  in.filer->readString(text);
  EXPECT_EQ(std::u16string(text.c_str()), u"caf\u00e9");
  EXPECT_TRUE(in.filer->atObjectEnd());
}

// An item looked at before its read (and so pushed back) reads as it would have without the
// look, however often and by whichever question it was looked at: the same code and value, the
// filer's position at its start while it waits and at its end once read, a seek from the
// current position counted from its start, and a write made while it waits put at its start.
TEST_F(DxfBinaryFilerTest, AnItemLookedAtFirstReadsAsIfNotLookedAt) {
  const std::string chunk("\x03\x01\x02\x03", 4);
  const std::string bytes = code16(1) + "abc" + '\0' + code16(40) + real(2.5) + code16(310) + chunk + code16(5) +
                            "1F" + '\0' + code16(100) + "AcDbX" + '\0' + code16(0) + "EOF" + '\0';
  const std::vector<std::uint64_t> starts = {0, 6, 16, 22, 27, 35, 41};
  const std::vector<int> codes = {1, 40, 310, 5, 100, 0};
  using Look = void (*)(QvDbBinaryDxfFiler&);
  const std::pair<const char*, Look> looks[] = {
      {"not looked at", [](QvDbBinaryDxfFiler&) {}},
      {"object end", [](QvDbBinaryDxfFiler& f) { f.atObjectEnd(); }},
      {"subclass data end twice", [](QvDbBinaryDxfFiler& f) { f.atSubclassDataEnd(); f.atSubclassDataEnd(); }},
      {"extended data, then object end", [](QvDbBinaryDxfFiler& f) { f.atExtendedData(); f.atObjectEnd(); }},
      {"another marker", [](QvDbBinaryDxfFiler& f) { f.atSubclassMarker(QvString(u"AcDbY")); }},
      {"read and pushed back twice", [](QvDbBinaryDxfFiler& f) { f.nextGroupCode(); f.pushBackItem(); f.pushBackItem(); }},
      {"seek by nothing from here", [](QvDbBinaryDxfFiler& f) { f.atObjectEnd(); f.seek(0, kQvSeekFromCurrent); }},
  };
  for (const auto& [name, look] : looks) {
    SCOPED_TRACE(name);
    BinaryFiler in(bytes, 23);
    for (std::size_t k = 0; k < codes.size(); ++k) {
      look(*in.filer);
      EXPECT_EQ(in.filer->tell(), starts[k]) << k;
      EXPECT_EQ(in.filer->nextGroupCode(), codes[k]) << k;
      EXPECT_EQ(in.filer->tell(), starts[k + 1]) << k;
    }
    in.filer->seek(std::int64_t(starts[1]), kQvSeekFromStart);
    look(*in.filer);
    in.filer->nextGroupCode();
    EXPECT_EQ(in.filer->readDouble(), 2.5);
    look(*in.filer);
    in.filer->nextGroupCode();
    QvBinaryData read;
    in.filer->readBinaryChunk(read);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.begin()), std::size_t(read.length())), chunk.substr(1));
    look(*in.filer);
    in.filer->nextGroupCode();
    EXPECT_EQ(in.filer->readHandle(), 0x1Fu);
  }
  // A seek from the current position while the 40 waits: past it to the chunk; while the
  // handle waits: back to the text.
  BinaryFiler in(bytes, 23);
  in.filer->nextGroupCode();
  EXPECT_FALSE(in.filer->atObjectEnd());
  in.filer->seek(std::int64_t(starts[2] - starts[1]), kQvSeekFromCurrent);
  EXPECT_EQ(in.filer->nextGroupCode(), 310);
  EXPECT_FALSE(in.filer->atObjectEnd());
  in.filer->seek(-std::int64_t(starts[3]), kQvSeekFromCurrent);
  EXPECT_EQ(in.filer->tell(), 0u);
  EXPECT_EQ(in.filer->nextGroupCode(), 1);
  // A write while the 40 waits goes where the 40 starts.
  QvMemoryStreamPtr stream = QvMemoryStream::newStream(256);
  stream->putBytes(bytes.data(), std::uint32_t(bytes.size()));
  stream->seek(0, kQvSeekFromStart);
  auto filer = QvSmartPtr<QvDbBinaryDxfFiler>::adopt(new QvRxObjectImpl<QvDbBinaryDxfFiler>(stream.get()));
  filer->setController(&in.controller);
  filer->nextGroupCode();
  EXPECT_FALSE(filer->atObjectEnd());
  filer->writeInt16(70, 7);
  std::string written(bytes.size(), '\0');
  stream->seek(0, kQvSeekFromStart);
  stream->getBytes(written.data(), std::uint32_t(written.size()));
  EXPECT_EQ(written.substr(0, 10), bytes.substr(0, 6) + code16(70) + std::string("\x07\0", 2));
  EXPECT_EQ(written.substr(10), bytes.substr(10));
}

// Streams of items of every kind, cut after every byte, read straight and read with looks of
// every kind before each item: the same codes at the same positions, and the same error where
// the cut item fails.
TEST_F(DxfBinaryFilerTest, LooksBeforeEachItemChangeNoReadOfACutStream) {
  std::mt19937 random(156);
  std::string bytes;
  for (int i = 0; i < 60; ++i) {
    switch (random() % 6) {
      case 0: bytes += code16(1) + std::string(random() % 5, 'x') + '\0'; break;
      case 1: bytes += code16(40) + real(i); break;
      case 2: bytes += code16(10) + real(1) + code16(20) + real(2) + (random() % 2 ? code16(30) + real(3) : ""); break;
      case 3: bytes += code16(310) + char(3) + "abc"; break;
      case 4: bytes += code16(70) + std::string("\x07\0", 2); break;
      default: bytes += code16(330) + "2A" + '\0'; break;
    }
  }
  struct Step {
    int code;
    std::uint64_t end;
    int error;
  };
  const auto read = [](const std::string& in, int look) {
    BinaryFiler filer(in, 23);
    std::vector<Step> steps;
    for (;;) {
      Step step{};
      step.error = errorCodeOf([&] {
        if (look == 1) filer.filer->atObjectEnd();
        if (look == 2) filer.filer->atSubclassDataEnd(), filer.filer->atExtendedData();
        if (look == 3) filer.filer->nextGroupCode(), filer.filer->pushBackItem();
        if (look == 4) filer.filer->atObjectEnd(), filer.filer->seek(0, kQvSeekFromCurrent);
        step.code = filer.filer->nextGroupCode();
      });
      step.end = filer.filer->tell();
      steps.push_back(step);
      if (step.error != 0) return steps;
    }
  };
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    const std::string in = bytes.substr(0, cut);
    const std::vector<Step> straight = read(in, 0);
    for (int look = 1; look <= 4; ++look) {
      const std::vector<Step> looked = read(in, look);
      ASSERT_EQ(looked.size(), straight.size()) << "cut " << cut << ", look " << look;
      for (std::size_t k = 0; k < straight.size(); ++k) {
        ASSERT_EQ(looked[k].error, straight[k].error) << "cut " << cut << ", look " << look << ", item " << k;
        if (straight[k].error != 0) continue;
        ASSERT_EQ(looked[k].code, straight[k].code) << "cut " << cut << ", look " << look << ", item " << k;
        ASSERT_EQ(looked[k].end, straight[k].end) << "cut " << cut << ", look " << look << ", item " << k;
      }
    }
  }
}

// A value the end of the stream cuts reads nothing: code 46, and the position stays before it.
TEST_F(DxfBinaryFilerTest, AValueCutByTheEndOfTheStreamReadsNothing) {
  for (const std::size_t kept : {0u, 1u, 7u}) {
    BinaryFiler in(code16(40) + real(1.5).substr(0, kept), 23);
    EXPECT_EQ(errorCodeOf([&] { in.filer->nextGroupCode(); }), 46) << kept;
    EXPECT_EQ(in.filer->tell(), 2u) << kept;
  }
  BinaryFiler text(code16(1) + "abc", 23);
  EXPECT_EQ(errorCodeOf([&] { text.filer->nextGroupCode(); }), 46);
}

TEST_F(DxfBinaryFilerTest, TheSentinelIsKnownInAnyCase) {
  const std::string upper = "AutoCAD Binary DXF\r\n\x1a";
  std::string lower = "autocad binary dxf\r\n\x1a";
  EXPECT_TRUE(qvIsBinaryDxf(reinterpret_cast<const std::uint8_t*>(upper.data()), upper.size() + 1));
  EXPECT_TRUE(qvIsBinaryDxf(reinterpret_cast<const std::uint8_t*>(lower.data()), lower.size() + 1));
  const std::string text = "  0\r\nSECTION\r\n  2\r\nHEADER";
  EXPECT_FALSE(qvIsBinaryDxf(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace

// A text reads as the reading it was read under gives it, however late it is asked for (the
// version changed since), and its bytes stand for it only when they are plain ASCII: as its
// plain bytes, as the marker they match and as a handle's digits.
TEST_F(DxfBinaryFilerTest, ATextReadsAsItsReadingGaveItWheneverAskedFor) {
  const std::string bytes = code16(1) + "caf\xc3\xa9" + '\0' + code16(100) + "AcDb\xc3\xa9" + '\0' + code16(100) +
                            "AcDbLine" + '\0' + code16(5) + "1f" + '\0' + code16(70) + std::string("\x07\0", 2) +
                            code16(0) + "EOF" + '\0';
  BinaryFiler in(bytes, 23);
  EXPECT_EQ(in.filer->nextGroupCode(), 1);
  EXPECT_FALSE(in.filer->plainTextBytes());
  in.controller.version = 27;
  QvString text;
  in.filer->readString(text);
  EXPECT_EQ(std::u16string(text.c_str()), u"caf\u00c3\u00a9");
  in.filer->readString(text);
  EXPECT_EQ(std::u16string(text.c_str()), u"caf\u00c3\u00a9");
  in.controller.version = 23;
  EXPECT_FALSE(in.filer->atSubclassMarker(QvString(u"AcDb\u00e9")));
  EXPECT_TRUE(in.filer->atSubclassMarker(QvString(u"AcDb\u00c3\u00a9")));
  EXPECT_FALSE(in.filer->atSubclassMarker(QvString(u"AcDbLin")));
  EXPECT_FALSE(in.filer->atSubclassMarker(QvString(u"AcDbLines")));
  EXPECT_TRUE(in.filer->atSubclassMarker(QvString(u"AcDbLine")));
  EXPECT_EQ(in.filer->nextGroupCode(), 5);
  EXPECT_EQ(in.filer->plainTextBytes(), std::optional<std::string_view>("1f"));
  EXPECT_EQ(in.filer->readHandle(), 0x1Fu);
  EXPECT_EQ(in.filer->nextGroupCode(), 70);
  EXPECT_FALSE(in.filer->plainTextBytes());
  EXPECT_EQ(errorCodeOf([&] { in.filer->readString(text); }), errorCodeOf([&] { in.filer->readDouble(); }));
  EXPECT_NE(errorCodeOf([&] { in.filer->readString(text); }), 0);
  EXPECT_EQ(in.filer->nextGroupCode(), 0);
}

// A run of chunks taken at once, whatever the place of the read block's end in it, leaves the
// filer as reading the chunks one by one does: the same items, the last chunk the current item
// (its code, its bytes, its place when pushed back), the item after the run next; a run after a
// push back, or before an item of another code, takes nothing.
TEST_F(DxfBinaryFilerTest, ARunOfChunksLeavesTheFilerAsReadingThemOneByOne) {
  std::string run;
  std::vector<std::uint64_t> starts;
  for (int i = 0; i < 60; ++i) {
    starts.push_back(run.size());
    const std::size_t count = std::size_t(i * 37 % 256);
    run += code16(310) + char(count) + std::string(count, char('a' + i % 26));
  }
  const std::string after = code16(70) + std::string("\x01\x07", 2) + code16(0) + "EOF" + '\0';
  for (const std::size_t lead : {std::size_t(0), std::size_t(1), std::size_t(4090), std::size_t(4095)}) {
    SCOPED_TRACE(lead);
    const std::string bytes = code16(1) + std::string(lead, 'p') + '\0' + run + after;
    const std::uint64_t first = 3 + lead;
    // Item by item.
    BinaryFiler slow(bytes, 23);
    slow.filer->nextGroupCode();
    QvXrecordBytes expected;
    while (slow.filer->nextGroupCode() == 310) qvXrecordAppendDxfItem(expected, QvXrecordForm::kNarrow, *slow.filer, 310);
    // The first chunk read, then runs up to the 311.
    BinaryFiler in(bytes, 23);
    in.filer->nextGroupCode();
    ASSERT_EQ(in.filer->nextGroupCode(), 310);
    QvXrecordBytes items;
    qvXrecordAppendDxfItem(items, QvXrecordForm::kNarrow, *in.filer, 310);
    std::size_t taken = 1;
    for (;;) {
      const std::size_t more = in.filer->appendChunkRun(items, 310);
      if (more != 0) {
        taken += more;
        EXPECT_EQ(in.filer->tell(), first + (taken < starts.size() ? starts[taken] : run.size()));
        QvBinaryData last;
        in.filer->readBinaryChunk(last);
        EXPECT_EQ(std::size_t(last.length()), (taken - 1) * 37 % 256);
        in.filer->pushBackItem();
        EXPECT_EQ(in.filer->tell(), first + starts[taken - 1]);
        EXPECT_EQ(in.filer->appendChunkRun(items, 310), 0u);
        EXPECT_EQ(in.filer->nextGroupCode(), 310);
        EXPECT_EQ(in.filer->tell(), first + (taken < starts.size() ? starts[taken] : run.size()));
      }
      if (in.filer->nextGroupCode() != 310) break;
      qvXrecordAppendDxfItem(items, QvXrecordForm::kNarrow, *in.filer, 310);
      ++taken;
    }
    EXPECT_EQ(taken, starts.size());
    EXPECT_EQ(items, expected);
    EXPECT_EQ(in.filer->readInt16(), 0x0701);
    EXPECT_EQ(in.filer->appendChunkRun(items, 310), 0u);
    EXPECT_EQ(in.filer->nextGroupCode(), 0);
  }
}
