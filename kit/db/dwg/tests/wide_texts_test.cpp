// The controller texts of 2010 contents: 16-bit characters with their counts, empty forms, and
// counts that pass the end of the stream.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/dwg/dwg_wide_texts.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/memory_stream.h"

namespace {

// Writing leaves the stream at its end, so it is moved back to the start before the bytes are
// fetched.
std::vector<std::uint8_t> wideWritten(void (*write)(QvStreamBuf&, const QvString&), const QvString& text) {
  QvSmartPtr<QvMemoryStream> out = QvMemoryStream::newStream();
  write(*out, text);
  std::vector<std::uint8_t> bytes(out->length());
  out->seek(0, kQvSeekFromStart);
  if (!bytes.empty()) out->getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

// Gives 0 when the read succeeds, else the code of the error thrown. The text is assigned just on
// success, so after an error it keeps what it held before.
QvResultCode wideReadCode(QvString (*read)(QvStreamBuf&), std::vector<std::uint8_t> bytes, QvString* text) {
  auto in = QvFlatMemStream::newStream(bytes.data(), bytes.size());
  try {
    *text = read(*in);
  } catch (const QvError& error) {
    return error.code();
  }
  return 0;
}

}  // namespace

TEST(DwgWideTextsTest, TextsAreStoredAsCountedUtf16) {
  using Bytes = std::vector<std::uint8_t>;
  // The short form counts characters with the terminator: 3 + 1 = 4.
  EXPECT_EQ(wideWritten(qvDwgWriteWideShortText, u"abc"), (Bytes{4, 0, 'a', 0, 'b', 0, 'c', 0, 0, 0}));
  // The long form counts bytes and has no terminator: 3 * 2 = 6.
  EXPECT_EQ(wideWritten(qvDwgWriteWideLongText, u"abc"), (Bytes{6, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0}));
  EXPECT_EQ(wideWritten(qvDwgWriteWideLongText, u""), (Bytes{0, 0, 0, 0}));
  // A long count of 1 is too small for a character and gives an empty text; a count of 3 gives one
  // character and drops the odd byte. The short count of 9 would need 18 bytes where two are left,
  // which is refused with 83.
  const struct {
    const char* what;
    QvString (*read)(QvStreamBuf&);
    Bytes bytes;
    QvResultCode code;
    const char16_t* text;
  } cases[] = {
      {"short abc", qvDwgReadWideShortText, {4, 0, 'a', 0, 'b', 0, 'c', 0, 0, 0}, 0, u"abc"},
      {"short count 0", qvDwgReadWideShortText, {0, 0}, 0, u""},
      {"short count past the end", qvDwgReadWideShortText, {9, 0, 'a', 0}, 83, u""},
      {"long abc", qvDwgReadWideLongText, {6, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0}, 0, u"abc"},
      {"long count 1", qvDwgReadWideLongText, {1, 0, 0, 0, 'a'}, 0, u""},
      {"long odd count", qvDwgReadWideLongText, {3, 0, 0, 0, 'a', 0, 'b'}, 0, u"a"},
      {"long count past the end", qvDwgReadWideLongText, {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}, 83, u""},
  };
  for (const auto& c : cases) {
    QvString text;
    EXPECT_EQ(wideReadCode(c.read, c.bytes, &text), c.code) << c.what;
    // After a refused read there is no text to compare.
    if (c.code == 0) {
      EXPECT_EQ(text.compare(c.text), 0) << c.what;
    }
  }
}
