// The stream reader's padded strings: where each one ends, and that a string without its
// terminator inside the data is an error rather than a read past the end.
#include "kit/db/proxy/graphics_stream_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"

namespace {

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
