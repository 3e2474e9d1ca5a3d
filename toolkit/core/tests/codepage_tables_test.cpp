// The generated init data's character tables against glibc iconv.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "tests/support/test_paths.h"

namespace {

// The iconv name of each slot's code page (slots 0 and 1 are built in).
const char* const kIconvNames[kHctCodePageSlotCount] = {
    nullptr,      nullptr,      "ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4",
    "ISO-8859-5", "ISO-8859-6", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "CP437",
    "CP850",      "CP852",      "CP855",      "CP857",      "CP860",      "CP861",
    "CP863",      "CP864",      "CP865",      "CP869",      "MACINTOSH",  "JOHAB",
    "CP866",      "CP1250",     "CP1251",     "CP1252",     "CP1253",     "CP1254",
    "CP1255",     "CP1256",     "CP1257",     "CP874",      "CP932",      "CP936",
    "CP949",      "CP950",
};

// Decodes bytes as one character of a code page; 0 when iconv does not give exactly one
// character of the Basic Multilingual Plane for them.
class Decoder {
 public:
  // Naming the byte order keeps iconv from writing a byte-order mark, so one decoded character is
  // exactly the four bytes that decode() tests for.
  explicit Decoder(const char* name) : cd_(iconv_open("UTF-32LE", name)) {}
  ~Decoder() {
    // A failed iconv_open gives (iconv_t)-1, which is no descriptor and must not be closed.
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  uint32_t decode(const std::vector<uint8_t>& bytes) {
    // The descriptor is shared by successive calls, so its state is reset first; a call that
    // failed halfway or left a letter held back would otherwise affect the next one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> in(bytes.begin(), bytes.end());
    // There is room for four characters, so two short ones show up as a length of 8 and are turned
    // down by the length test.
    char out[16];
    char* inPtr = in.data();
    char* outPtr = out;
    size_t inLeft = in.size(), outLeft = sizeof out;
    // Code pages with combining marks (CP1255) hold a letter back until the flush.
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1) || outPtr - out != 4) {
      return 0;
    }
    // The top byte is widened to unsigned before its shift, since shifting an int by 24 could
    // reach the sign bit.
    uint32_t value = static_cast<uint8_t>(out[0]) | static_cast<uint8_t>(out[1]) << 8 |
                     static_cast<uint8_t>(out[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(out[3])) << 24;
    return value <= 0xFFFF ? value : 0;
  }

 private:
  iconv_t cd_;
};

// The highest code-page index of a slot.
int32_t indexOfSlot(int slot) {
  // Several indexes can share a slot, so the search runs downwards and the first match is the
  // highest.
  for (int32_t index = kHctCodePageCount - 1; index >= 0; --index) {
    if (hctCodePageNames[index].slot == slot) return index;
  }
  return -1;
}

class GeneratedTables : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("MIREVAL_DATA_DIR");
    std::string path = std::string(dir != nullptr ? dir : testBinDir()) + "/cvt.dat";
    // FAIL returns from SetUp and the test body is then not run; TearDown still is, and hctTerm
    // accepts having no context.
    if (access(path.c_str(), R_OK) != 0) FAIL() << path << " has not been generated";
    ASSERT_EQ(hctInit(path.c_str(), nullptr), 1) << path;
  }
  void TearDown() override { hctTerm(); }
};

}  // namespace

TEST_F(GeneratedTables, EverySlotAndHighByteAgreesWithIconv) {
  for (int slot = 2; slot < kHctCodePageSlotCount; ++slot) {
    Decoder decoder(kIconvNames[slot]);
    ASSERT_TRUE(decoder.ok()) << kIconvNames[slot];
    int32_t index = indexOfSlot(slot);
    for (int byte = 0; byte < 256; ++byte) {
      uint16_t value = 0;
      ASSERT_EQ(hctConvertChar(index, static_cast<uint16_t>(byte), &value), 1) << kIconvNames[slot];
      // Bytes below 128 must map to themselves whatever iconv says. A lead byte alone is an
      // incomplete character to iconv, so decode() gives 0 and the table must hold 0 there: 0x81
      // in CP932, for example.
      uint32_t expected = byte < 128 ? static_cast<uint32_t>(byte) : decoder.decode({static_cast<uint8_t>(byte)});
      EXPECT_EQ(value, expected) << kIconvNames[slot] << " byte " << byte;
    }
  }
}

TEST_F(GeneratedTables, DoubleByteCodesRoundTripAndLeadBytesAreExact) {
  // These slots are CP932, CP936, CP949 and CP950.
  for (int slot : {34, 35, 36, 37}) {
    Decoder decoder(kIconvNames[slot]);
    ASSERT_TRUE(decoder.ok());
    int32_t index = indexOfSlot(slot);
    const HctCodePageSlot* table = hctLoadCodePageSlot(slot);
    ASSERT_NE(table, nullptr);
    ASSERT_GT(table->dbcsCount, 0) << kIconvNames[slot];
    for (int lead = 0x80; lead < 256; ++lead) {
      bool single = decoder.decode({static_cast<uint8_t>(lead)}) != 0;
      bool hasPairs = false;
      for (int trail = 0x40; trail < 0xFF; ++trail) {
        uint32_t expected = decoder.decode({static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)});
        // Pairs that iconv does not define are passed over, and so is a byte that is already a
        // character by itself. Neither makes the byte a lead byte.
        if (single || expected == 0) continue;
        hasPairs = true;
        // The lead byte goes in the high half: 0x81 and 0x40 give 0x8140.
        auto code = static_cast<uint16_t>(lead << 8 | trail);
        uint16_t value = 0;
        ASSERT_EQ(hctConvertChar(index, code, &value), 1) << kIconvNames[slot] << " " << code;
        ASSERT_EQ(value, expected) << kIconvNames[slot] << " " << code;
        uint16_t back = 0;
        // Two codes may stand for the same character, as some do in CP932, so the code that comes
        // back need not be the one sent. It is converted once more and the characters are compared
        // instead.
        ASSERT_EQ(hctConvertDbcsChar(value, index, &back), 1);
        uint16_t again = 0;
        hctConvertChar(index, back, &again);
        ASSERT_EQ(again, value) << kIconvNames[slot] << " " << code;
      }
      // This holds in both directions: a byte with at least one valid pair must be a lead byte,
      // and one with none must not be.
      EXPECT_EQ(hctIsLeadByte(static_cast<uint8_t>(lead), index), hasPairs ? 1 : 0)
          << kIconvNames[slot] << " byte " << lead;
    }
    for (int byte = 0; byte < 0x80; ++byte) EXPECT_EQ(hctIsLeadByte(static_cast<uint8_t>(byte), index), 0);
  }
}
