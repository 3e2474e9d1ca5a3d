/*
 * Checks the byte layouts of counted texts, a stream that only measures, and a line reader that
 * finds a text's encoding from its leading bytes. The text tests compare written bytes with
 * literal arrays, then read literal bytes back, so a matching mistake in writer and reader can't
 * hide. Failures are compared by their numeric result code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/dwg/dwg_controller_texts.h"
#include "kit/db/dwg/dwg_file_controller.h"
#include "kit/db/dwg/measurement_io.h"
#include "kit/db/dwg/string_buf.h"
#include "kit/db/dwg/tests/dwg_test_support.h"
#include "kit/rx/memory_stream.h"

namespace {

TEST(DwgControllerTexts, ShortAndLongTextLayouts) {
  auto out = QvMemoryStream::newStream();
  // The short layout counts its closing zero in a 16-bit count, so "AB" gives 3; the long layout
  // has a 32-bit count without a zero, so the same text gives 2.
  qvDwgWriteShortText(*out, QvString(u"AB"), kQvCodePageAnsi1252);
  EXPECT_EQ(qvDwgTestContents(*out), (std::vector<std::uint8_t>{3, 0, 'A', 'B', 0}));
  auto longOut = QvMemoryStream::newStream();
  qvDwgWriteLongText(*longOut, QvString(u"AB"));
  EXPECT_EQ(qvDwgTestContents(*longOut), (std::vector<std::uint8_t>{2, 0, 0, 0, 'A', 'B'}));

  auto in = qvDwgTestStream({3, 0, 'A', 'B', 0, 1, 0, 0, 2, 0, 0, 0, 'C', 'D'});
  QvStaticRxObject<QvDwgFileController> controller;
  EXPECT_EQ(controller.dwgVersion(), 29);
  // Has to run before setStream: reading with no stream bound fails with code 20.
  EXPECT_EQ(qvDwgTestCode([&] { controller.readShortText(); }), 20u);
  controller.setStream(in.get());
  EXPECT_EQ(qvDwgTestText(controller.readShortText()), "AB");
  EXPECT_EQ(qvDwgTestText(controller.readShortText()), "");  // count 1
  EXPECT_EQ(qvDwgTestText(controller.readLongText()), "CD");
}

TEST(DwgControllerTexts, BadCountsFailWithoutLargeAllocations) {
  // The count is signed: FF FF is -1 and fails with 83, as does the long count 0x80000000 below.
  auto negative = qvDwgTestStream({0xFF, 0xFF, 'A'});
  EXPECT_EQ(qvDwgTestCode([&] { qvDwgReadShortText(*negative, 0); }), 83u);
  auto negativeLong = qvDwgTestStream({0, 0, 0, 0x80});
  EXPECT_EQ(qvDwgTestCode([&] { qvDwgReadLongText(*negativeLong); }), 83u);
  // 0x7FFFFFFF is a valid positive count with only two bytes behind it, so it fails with another
  // code, 46.
  auto huge = qvDwgTestStream({0xFF, 0xFF, 0xFF, 0x7F, 'A', 'B'});
  EXPECT_EQ(qvDwgTestCode([&] { qvDwgReadLongText(*huge); }), 46u);
}

TEST(DwgMeasurementIo, CountsWithoutStoringAndRefusesToSeek) {
  QvStaticRxObject<QvMeasurementIo> io;
  const char ten[10] = {};
  io.putBytes(ten, 10);
  io.putByte(1);
  EXPECT_EQ(io.position(), 11u);
  EXPECT_EQ(io.length(), 11u);
  // Length follows position, so the end is reached after every write here and a read gives 0.
  EXPECT_TRUE(io.isEof());
  EXPECT_EQ(io.getByte(), 0);
  EXPECT_EQ(qvDwgTestCode([&] { io.seek(0, 0); }), 4u);
  EXPECT_EQ(qvDwgTestCode([&] { io.truncate(); }), 4u);
}

std::vector<std::string> linesOf(const std::vector<std::uint8_t>& bytes, QvTextEncoding expected) {
  auto stream = qvDwgTestStream(bytes);
  QvStaticRxObject<QvStringBuf> reader;
  reader.setStream(stream.get());
  // Checked before the first readLine, so setStream alone must settle the encoding.
  EXPECT_EQ(reader.encoding(), expected);
  std::vector<std::string> lines;
  QvString line;
  while (reader.readLine(line)) {
    std::string utf8;
    for (const char16_t* u = line.c_str(); *u != 0; ++u)
      utf8 += *u < 128 ? char(*u) : '#';  // any other character shows as '#'
    lines.push_back(utf8);
  }
  return lines;
}

TEST(DwgStringBuf, DetectsTheMarkAndSplitsLines) {
  using L = std::vector<std::string>;
  // Adjacent line ends make one break, and one at the very end adds no empty line. FF FE begins
  // both little-endian marks; two zero bytes after it select UTF-32. There 0x1F600 comes back as
  // the reader's own '?', not the '#' that linesOf puts in.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    QvTextEncoding encoding;
    L lines;
  } cases[] = {
      {"CR LF", {'a', 'b', 13, 10, 'c', 'd'}, kQvTextAnsi, L{"ab", "cd"}},
      {"LF LF counts once", {'a', 10, 10, 'b', 'c'}, kQvTextAnsi, L{"a", "bc"}},
      {"CR alone", {'a', 'b', 13, 'c', 'd'}, kQvTextAnsi, L{"ab", "cd"}},
      {"line end last", {'a', 'b', 'c', 'd', 10}, kQvTextAnsi, L{"abcd"}},
      {"short file", {'a', 10}, kQvTextAnsi, L{"a"}},
      {"empty", {}, kQvTextNoMark, L{}},
      {"UTF-8", {0xEF, 0xBB, 0xBF, 'x', 0xC3, 0xA9, 10, 'y'}, kQvTextUtf8, L{"x#", "y"}},
      {"UTF-8 cut short", {0xEF, 0xBB, 0xBF, 'x', 0xC3}, kQvTextUtf8, L{"x#"}},
      {"UTF-16 LE", {0xFF, 0xFE, 'a', 0, 10, 0, 'b', 0}, kQvTextUtf16Le, L{"a", "b"}},
      {"UTF-16 BE", {0xFE, 0xFF, 0, 'a', 0, 13, 0, 10, 0, 'b'}, kQvTextUtf16Be, L{"a", "b"}},
      {"UTF-16 unit cut short", {0xFF, 0xFE, 'a', 0, 'b'}, kQvTextUtf16Le, L{"a#"}},
      {"UTF-32 LE", {0xFF, 0xFE, 0, 0, 'a', 0, 0, 0, 0x00, 0xF6, 0x01, 0}, kQvTextUtf32Le,
       L{"a?"}},
      {"UTF-32 BE", {0, 0, 0xFE, 0xFF, 0, 0, 0, 'z'}, kQvTextUtf32Be, L{"z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(linesOf(c.bytes, c.encoding), c.lines);
  }
}

}  // namespace
