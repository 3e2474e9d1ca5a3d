// Feeds arbitrary contents to the readers of drawing texts: the first byte picks the reading
// (raw or decoding, MText or word mode, fields, code page), the rest is the text as 16-bit
// units. Every run and every piece must stay inside the contents; the narrow readers get the
// same bytes. The contents are laid out too (plainly, in columns and vertically), measured by a
// stand-in that gives every character a cell: each layout succeeds (columns without a height
// fail with 28) and places every fragment at a finite point.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <cmath>

#include "kit/db/text/mtext_code_pages.h"
#include "kit/db/text/mtext_iterator.h"
#include "kit/db/text/mtext_layout.h"
#include "kit/gi/context.h"
#include "kit/gi/text_iterator.h"
#include "kit/gi/text_style.h"

namespace {

void checkAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "mtext_runs_fuzzer: check at line %d failed\n", line);
  std::abort();
}
#define check(condition) checkAt((condition), __LINE__)

void readRuns(const std::u16string& contents, std::uint8_t mode, QvCodePageId codePage) {
  QvMTextIterator it(contents.c_str(), (mode & 1) != 0, codePage, nullptr, nullptr);
  it.setConversionMode(true);
  it.setFieldsEnabled((mode & 2) != 0);
  it.setAcceptEmptyChar((mode & 8) != 0);
  std::vector<TextProps> runs;
  QvMTextStyleStack styles(1);
  std::vector<QvMTextParagraphProps> paragraphs;
  it.readRuns(runs, styles, paragraphs, (mode & 4) != 0);
  const char16_t* begin = contents.c_str();
  const char16_t* end = begin + contents.size();
  // In conversion mode the runs' source spans tile the contents.
  std::u16string tiled;
  for (const TextProps& run : runs)
    if (run.sourceStart != nullptr) tiled.append(run.sourceStart, std::size_t(run.sourceLength));
  check(tiled == contents);
  for (const TextProps& run : runs) {
    if (run.textStart != nullptr && !run.textInRunText)
      check(run.textStart >= begin && run.textStart + run.textLength <= end && run.textLength >= 0);
    if (run.sourceStart != nullptr)
      check(run.sourceStart >= begin && run.sourceStart + run.sourceLength <= end);
    check(run.stack.upperStart + run.stack.upperLength <= run.runText.length() || !run.stacked);
  }
  QvMTextIterator scan(contents.c_str(), (mode & 1) != 0, codePage, nullptr, nullptr);
  scan.isFreeOfTabsAndParagraphCodes();
}

void walkText(const std::u16string& contents, std::uint8_t mode, QvCodePageId codePage) {
  // A bounded walk over units without a terminator: the sanitizer sees any read past them.
  std::vector<char16_t> units(contents.begin(), contents.end());
  QvTextIterator it(units.data(), int(units.size()), (mode & 1) != 0, codePage, nullptr, nullptr);
  it.setAcceptEmptyChar((mode & 8) != 0);
  QvArray<std::uint16_t> codes;
  it.appendAllChars(codes);
  QvTextIterator chunks(units.data(), int(units.size()), false, codePage, nullptr, nullptr);
  QvString piece;
  int total = 0;
  for (int result; (result = chunks.nextChunk(1 + mode % 7, piece)) != 0;) {
    total += piece.length();
    check(total <= int(units.size()));
  }
  QvTextIterator encoder(contents.c_str(), -1, true, codePage, nullptr, nullptr);
  encoder.encodeForCodePage(QvCodePageId(mode >> 3) % 46);
}

void walkNarrow(const std::uint8_t* data, std::size_t size, QvCodePageId codePage) {
  const QvAnsiString text(reinterpret_cast<const char*>(data), int(size), codePage);
  QvAnsiTextIterator it(text, codePage);
  QvAnsiString piece;
  int total = 0;
  for (int result; (result = it.nextChunk(3, piece)) != 0;) {
    check(piece.length() > 0);
    total += piece.length();
    check(total <= text.length());
  }
  check(total == text.length());
}

// Every character a cell 0.6 of the height wide, inked from the baseline to the height.
class CellMeasure : public QvGiContext {
 public:
  void textExtents(const QvGiTextStyle& style, const char16_t*, std::int32_t count, bool, QvGePoint3d& low,
                   QvGePoint3d& high, QvGePoint3d* end) const override {
    const double w = 0.6 * style.textSize() * style.xScale();
    low = QvGePoint3d();
    high = QvGePoint3d(count * w, style.textSize(), 0.0);
    if (end != nullptr) *end = QvGePoint3d(count * w, 0.0, 0.0);
  }
};

void checkPlaced(const QvMTextFragments& fragments) {
  for (const QvMTextFragmentData& f : fragments)
    check(std::isfinite(f.position.x) && std::isfinite(f.position.y) && std::isfinite(f.position.z));
}

void layOut(const std::u16string& contents, std::uint8_t mode) {
  static QvStaticRxObject<CellMeasure> measure;
  QvMTextRendererData data;
  data.contents = QvString(contents.c_str());
  data.textHeight = (mode & 16) != 0 ? 0.0 : 2.5;
  data.referenceWidth = double(mode % 5) * 4.0;
  data.attachment = std::uint8_t(1 + mode % 9);
  data.lineSpacingStyle = std::int16_t(1 + (mode >> 7));
  data.hasFieldMarkers = (mode & 2) != 0;
  data.definedHeight = 6.0;
  QvGiTextStyle base;
  base.setTextSize(data.textHeight);
  QvMTextFragments fragments;
  check(qvLayOutMText(measure, data, base, fragments) == 0);
  checkPlaced(fragments);
  QvMTextColumnSettings columns;
  columns.columnType = 1 + (mode & 1);
  columns.columnCount = 1 + mode % 3;
  columns.columnWidth = 10.0;
  columns.columnGutter = 1.0;
  columns.columnAutoHeight = (mode & 32) != 0;
  columns.columnHeights = {6.0, 3.0};
  QvMTextFragments inColumns;
  const QvResultCode result = qvLayOutMTextColumns(measure, data, columns, base, inColumns);
  check(result == 0 || (result == eQvInvalidIndex && columns.columnType == 2 && !columns.columnAutoHeight));
  if (result != 0) check(inColumns.empty());
  checkPlaced(inColumns);
  QvMTextFragments vertical;
  check(qvLayOutMTextVertical(measure, data, base, vertical) == 0);
  checkPlaced(vertical);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1 << 14) return 0;
  const std::uint8_t mode = data[0];
  const QvCodePageId codePage = QvCodePageId(data[1]) % 46;
  std::u16string contents;
  for (std::size_t i = 2; i + 1 < size; i += 2) {
    const char16_t unit = char16_t(data[i] | data[i + 1] << 8);
    if (unit != 0) contents.push_back(unit);
  }
  readRuns(contents, mode, codePage);
  const QvAnsiString narrow = qvMTextToAnsi(QvString(contents.c_str()), codePage, QvString());
  qvTextFromAnsi(QvString(narrow.c_str(), narrow.length(), codePage), codePage, QvString(u"gbcbig"));
  walkText(contents, mode, codePage);
  walkNarrow(data + 2, size - 2, codePage);
  layOut(contents, mode);
  return 0;
}
