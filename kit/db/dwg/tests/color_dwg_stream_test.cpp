// A colour's DWG forms through the bit stream of object records: the bits written for files
// of versions 23 and 25 are spelled out here from the coded-value rules, and reading them back
// gives the colour again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kit/db/core/object/color.h"
#include "kit/db/core/tests/color_test_support.h"
#include "kit/db/dwg/dwg_stream.h"

namespace {

class VersionStream : public QvDwgStream {
 public:
  explicit VersionStream(int version) : version_(version) {}
  int dwgVersion(int* maintenanceRelease) const override {
    if (maintenanceRelease != nullptr) *maintenanceRelease = 0;
    return version_;
  }

 private:
  int version_;
};

// The coded values of the stream as bit texts, first bit first.
std::string bitsOf(std::uint64_t value, int count) {
  std::string out;
  for (int bit = count - 1; bit >= 0; --bit) out += ((value >> bit) & 1) != 0 ? '1' : '0';
  return out;
}
std::string rawLittleEndian(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += bitsOf(value >> (8 * i), 8);
  return out;
}
std::string codedShort(std::uint16_t v) {
  if (v == 0) return "10";
  if (v < 256) return "01" + bitsOf(v, 8);
  if (v == 256) return "11";
  return "00" + rawLittleEndian(v, 2);
}
std::string codedLong(std::uint32_t v) {
  if (v == 0) return "10";
  if (v < 256) return "01" + bitsOf(v, 8);
  return "00" + rawLittleEndian(v, 4);
}
std::string text(const std::string& s) {
  std::string out = codedShort(std::uint16_t(s.size()));
  for (char c : s) out += bitsOf(std::uint8_t(c), 8);
  return out;
}

std::string writtenBits(const QvArray<std::uint8_t>& bytes, std::uint32_t count) {
  std::string out;
  for (std::uint32_t i = 0; i < count; ++i) out += bitsOf(bytes[i / 8] >> (7 - i % 8), 1);
  return out;
}

struct ColorCase {
  const char* what;
  QvCmColor color;
  std::uint16_t index;       // the 16-bit value of the version 23 form
  std::uint32_t word;        // the word of the 2004 form
  std::string colorName;     // the 2004 form's texts (a true colour's only)
  std::string bookName;
};

TEST(ColorThroughTheDwgStream, EveryMethodAndANamedColourKeepTheirBitsInVersions23And25) {
  const ColorCase cases[] = {
      {"by layer", QvCmColor(192), 256, 0xC0000000, "", ""},
      {"by block", QvCmColor(193), 0, 0xC1000000, "", ""},
      {"true colour", qvTestGreenColor(u"", u""), 3, 0xC200FF00, "", ""},
      {"index 5", qvTestIndexedColor(5), 5, 0xC3000005, "", ""},
      {"index 255", qvTestIndexedColor(255), 255, 0xC30000FF, "", ""},
      {"method 196", QvCmColor(196), 7, 0xC4000000, "", ""},
      {"foreground", QvCmColor(197), 7, 0xC3000007, "", ""},
      {"none", QvCmColor(200), 257, 0xC8000000, "", ""},
      {"named", qvTestGreenColor(u"Leaf", u""), 3, 0xC200FF00, "Leaf", ""},
      {"named from a book", qvTestGreenColor(u"Leaf", u"GREENS"), 3, 0xC200FF00, "Leaf", "GREENS"},
  };
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint8_t flags =
        std::uint8_t((c.colorName.empty() ? 0 : 1) | (c.bookName.empty() ? 0 : 2));
    std::string r18 = codedShort(0) + codedLong(c.word) + bitsOf(flags, 8);
    if (!c.colorName.empty()) r18 += text(c.colorName);
    if (!c.bookName.empty()) r18 += text(c.bookName);
    const std::pair<int, std::string> forms[] = {{23, codedShort(c.index)}, {25, r18}};
    for (const auto& [version, expected] : forms) {
      SCOPED_TRACE(version);
      QvArray<std::uint8_t> bytes;
      VersionStream writer(version);
      writer.attachBuffer(&bytes);
      c.color.writeDwg(&writer);
      const std::uint32_t count = writer.position();
      writer.finishBuffer();
      EXPECT_EQ(writtenBits(bytes, count), expected);

      VersionStream reader(version);
      reader.init(&bytes);
      QvCmColor back;
      back.readDwg(&reader);
      EXPECT_EQ(reader.position(), count);
      // Version 23 keeps only the index: a true colour comes back as its nearest index.
      EXPECT_TRUE(back == (version == 23 ? qvTestIndexedColor(c.index) : c.color))
          << std::hex << back.entityColor();
    }
  }
}

}  // namespace
