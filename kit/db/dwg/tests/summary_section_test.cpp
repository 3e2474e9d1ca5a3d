// The summary section of 2004 and later files: its byte layout written and read back in both
// text forms, and damaged contents refused with an error code before anything is allocated by
// a count the bytes cannot hold.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/dwg_controller_texts.h"
#include "kit/db/dwg/dwg_summary_section.h"
#include "kit/db/dwg/dwg_wide_texts.h"
#include "kit/db/dwg/tests/dwg_test_support.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/memory_stream.h"

namespace {

// Each row pairs the reader and writer of one text form, so the same test body runs for both. The
// unit enters the expected sizes.
struct SummaryTextForm {
  const char* name;
  QvDwgTextReader read;
  QvDwgTextWriter write;
  std::size_t unit;  // bytes of a character
};

// The narrow row must stay first: the test of damaged contents reads its hand-made narrow bytes
// through kForms[0].
const SummaryTextForm kForms[] = {
    {"narrow", [](QvStreamBuf& in) { return qvDwgReadShortText(in, kQvCodePageAnsi1252); },
     [](QvStreamBuf& out, const QvString& text) { qvDwgWriteShortText(out, text, kQvCodePageAnsi1252); }, 1},
    {"wide", [](QvStreamBuf& in) { return qvDwgReadWideShortText(in); },
     [](QvStreamBuf& out, const QvString& text) { qvDwgWriteWideShortText(out, text); }, 2}};

// The list covers an empty text and an accented letter that is not ASCII but still one byte in
// code page 1252. The lengths of the custom names and values are repeated by hand in the size sum
// of the round trip, so a change here needs one there.
QvDbSummaryRecord sampleRecord() {
  QvDbSummaryRecord record;
  const char16_t* texts[] = {u"Ground floor", u"Plan", u"R\u00e9my", u"walls", u"", u"kit", u"B", u"http://x/"};
  for (int i = 0; i < QvDbSummaryRecord::kTextCount; ++i) record.texts[i] = QvString(texts[i]);
  record.custom = {{QvString(u"Sheet"), QvString(u"A1")}, {QvString(u"Scale"), QvString(u"1=50")}};
  return record;
}

TEST(DwgSummarySection, WrittenAndReadBackInEitherTextForm) {
  QvDateTime created, updated;
  // The two days differ, so swapped dates would be noticed.
  created.setDayAndMilliseconds(2459000, 1000);
  updated.setDayAndMilliseconds(2459001, 2000);
  const QvDbSummaryRecord record = sampleRecord();
  for (const SummaryTextForm& form : kForms) {
    SCOPED_TRACE(form.name);
    QvSmartPtr<QvMemoryStream> out = QvMemoryStream::newStream();
    qvDwgWriteSummarySection(*out, form.write, record, created, updated);
    const std::vector<std::uint8_t> bytes = qvDwgTestContents(*out);
    // Texts: count, characters, terminator; then 6 words, the 16-bit count, the pairs, 2 words.
    std::size_t texts = 0;
    // The count takes two bytes and the terminator one character: "Plan" needs 2 + 5 = 7 bytes
    // when narrow and 2 + 10 = 12 when wide.
    for (const QvString& text : record.texts) texts += 2 + form.unit * std::size_t(text.length() + 1);
    // Four counts of two bytes, then Sheet, A1, Scale and 1=50 with their terminators, 20
    // characters in all: 28 bytes when narrow, 48 when wide.
    const std::size_t pairs = 2 * 4 + form.unit * (5 + 1 + 2 + 1 + 5 + 1 + 4 + 1);
    // A wrong size ends the test here, as the checks below index into the bytes.
    ASSERT_EQ(bytes.size(), texts + 6 * 4 + 2 + pairs + 2 * 4);
    // Two words stand before the dates. Each date takes two words with its day first, so the
    // second day is 8 bytes on.
    const std::uint8_t* dates = bytes.data() + texts + 2 * 4;
    EXPECT_EQ(dates[0] | dates[1] << 8 | dates[2] << 16 | dates[3] << 24, 2459000);
    EXPECT_EQ(dates[8] | dates[9] << 8 | dates[10] << 16 | dates[11] << 24, 2459001);
    // The low byte of the 16-bit pair count, for the two custom pairs.
    EXPECT_EQ(bytes[texts + 6 * 4], 2);

    QvSmartPtr<QvMemoryStream> in = qvDwgTestStream(bytes);
    const QvDbSummaryRecord read = qvDwgReadSummarySection(*in, form.read);
    for (int i = 0; i < QvDbSummaryRecord::kTextCount; ++i) EXPECT_EQ(read.texts[i], record.texts[i]) << i;
    EXPECT_EQ(read.custom, record.custom);
  }
}

// The eight empty texts and six words of a narrow section, then the given bytes.
std::vector<std::uint8_t> afterEmptyTexts(const std::vector<std::uint8_t>& rest) {
  // An empty text is a count of 1, which covers the terminator, and the terminator itself. Eight
  // of these and the words make 48 bytes.
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < QvDbSummaryRecord::kTextCount; ++i) bytes.insert(bytes.end(), {1, 0, 0});
  bytes.insert(bytes.end(), 6 * 4, 0);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// The count must not exceed the size of the bytes.
std::vector<std::uint8_t> cutBy(std::vector<std::uint8_t> bytes, std::size_t count) {
  bytes.erase(bytes.end() - std::ptrdiff_t(count), bytes.end());
  return bytes;
}

TEST(DwgSummarySection, DamagedContentsGiveErrorCodes) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    QvResultCode code;
  };
  // The first row ends right after a pair count of 0, so the two words that the writer puts last
  // are not needed for a read to succeed. 0xFFFF as pair count asks for 65535 pairs from six
  // bytes; as a text count it is taken as negative. The name of 0x40 characters has two bytes
  // left.
  const Case cases[] = {
      {"no custom properties", afterEmptyTexts({0, 0}), eQvOk},
      {"a count the bytes cannot hold", afterEmptyTexts({0xFF, 0xFF, 1, 0, 0, 1, 0, 0}), eQvDwgFileNeedsRecovery},
      {"a name running past the end", afterEmptyTexts({1, 0, 0x40, 0, 'A', 'B'}), eQvUnexpectedEof},
      {"a negative text count", afterEmptyTexts({1, 0, 0xFF, 0xFF, 0, 0}), eQvObjectImproperlyRead},
      {"cut inside the dates", cutBy(afterEmptyTexts({}), 5), eQvUnexpectedEof},
      {"nothing at all", {}, eQvUnexpectedEof}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvSmartPtr<QvMemoryStream> in = qvDwgTestStream(c.bytes);
    EXPECT_EQ(qvDwgTestCode([&] { qvDwgReadSummarySection(*in, kForms[0].read); }), c.code);
  }
}

}  // namespace
