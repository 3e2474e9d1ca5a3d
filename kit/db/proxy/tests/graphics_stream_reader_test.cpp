// The stream reader's values and padded strings: numbers read lowest byte first up to the
// very end of the data, where each string ends, and that a value or string not inside the
// data is an error rather than a read past the end.
#include "kit/db/proxy/graphics_stream_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"

namespace {

// Each value the last bytes of data exactly as long as the stream (bytes 1, 2, ... 8 in
// order); one byte fewer is cut short.
TEST(GraphicsStreamReaderTest, NumbersReadLowestByteFirstUpToTheEnd) {
  const struct {
    const char* name;
    std::size_t width;
    std::uint64_t (*read)(QvGrStreamReader&);
    std::uint64_t value;
  } cases[] = {
      {"int16", 2, [](QvGrStreamReader& in) { return std::uint64_t(std::uint16_t(in.readInt16())); }, 0x0201},
      {"int32", 4, [](QvGrStreamReader& in) { return std::uint64_t(in.readUInt32()); }, 0x04030201},
      {"uint64", 8, [](QvGrStreamReader& in) { return in.readUInt64(); }, 0x0807060504030201},
      {"double", 8,
       [](QvGrStreamReader& in) {
         const double value = in.readDouble();
         std::uint64_t bits;
         std::memcpy(&bits, &value, 8);
         return bits;
       },
       0x0807060504030201},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::size_t lead : {0u, 3u}) {
      std::vector<std::uint8_t> bytes(lead, 0xEE);
      for (std::size_t i = 0; i < c.width; ++i) bytes.push_back(std::uint8_t(i + 1));
      bytes.shrink_to_fit();
      QvGrStreamReader in(bytes);
      in.seek(lead);
      EXPECT_EQ(c.read(in), c.value);
      EXPECT_TRUE(in.atEnd());
      bytes.pop_back();
      bytes.shrink_to_fit();
      QvGrStreamReader cut(bytes);
      cut.seek(lead);
      EXPECT_THROW(c.read(cut), QvError);
    }
  }
}

TEST(GraphicsStreamReaderTest, EightBitStringsEndOnTheirPaddedSize) {
  const struct {
    std::string text;
    std::size_t padded;
  } cases[] = {{"", 4}, {"abc", 4}, {"abcd", 8}, {"abcde", 8}, {"abcdefgh", 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::uint8_t> bytes(c.text.begin(), c.text.end());
    bytes.resize(c.padded + 4, 0);
    bytes[c.padded] = 0x2A;
    QvGrStreamReader in(bytes);
    EXPECT_EQ(in.readText8(), c.text);
    EXPECT_EQ(in.position(), c.padded);
    EXPECT_EQ(in.readInt32(), 0x2A);
  }
}

TEST(GraphicsStreamReaderTest, SixteenBitStringsEndOnTheirPaddedSize) {
  const struct {
    std::u16string text;
    std::size_t padded;
  } cases[] = {{u"", 4}, {u"A", 4}, {u"AB", 8}, {u"ABC", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.padded);
    std::vector<std::uint8_t> bytes;
    for (char16_t unit : c.text) bytes.insert(bytes.end(), {std::uint8_t(unit), 0});
    bytes.resize(c.padded + 4, 0);
    QvGrStreamReader in(bytes);
    EXPECT_EQ(in.readText16(), c.text);
    EXPECT_EQ(in.position(), c.padded);
  }
}

TEST(GraphicsStreamReaderTest, StringsAndCountsBeyondTheDataAreErrors) {
  auto codeOf = [](auto read) {
    try {
      read();
    } catch (const QvError& error) {
      return error.code();
    }
    return QvResultCode(eQvOk);
  };
  std::vector<std::uint8_t> unterminated = {'a', 'b', 'c', 'd'};
  QvGrStreamReader text8(unterminated);
  EXPECT_EQ(codeOf([&] { text8.readText8(); }), eQvUnexpectedEof);
  std::vector<std::uint8_t> oddUnits = {'a', 0, 'b'};  // the last unit is cut short
  QvGrStreamReader text16(oddUnits);
  EXPECT_EQ(codeOf([&] { text16.readText16(); }), eQvUnexpectedEof);
  std::vector<std::uint8_t> small(48, 0);
  QvGrStreamReader points(small);
  EXPECT_EQ(codeOf([&] { points.readPoints(0x7FFFFFFF); }), eQvUnexpectedEof);
  EXPECT_EQ(codeOf([&] { points.readPoints2d(-1); }), eQvInvalidInput);
  EXPECT_EQ(codeOf([&] { points.readPoints(2); }), eQvOk);
  EXPECT_TRUE(points.atEnd());
}

}  // namespace
