#include "kit/db/text/mtext_code_pages.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kit/db/core/database/database.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/text/mtext_iterator.h"
#include "kit/rx/code_page_table.h"
#include "kit/rx/error.h"

namespace {

std::string bytesOf(const QvAnsiString& text) {
  return std::string(text.c_str(), std::size_t(text.length()));
}

// Units of text (in the drawing's code page) as bytes of target.
std::string encoded(const char16_t* units, int count, QvCodePageId own, QvCodePageId target) {
  if (count <= 0) return std::string();
  return bytesOf(QvTextIterator(units, count, true, own, nullptr, nullptr).encodeForCodePage(target));
}

std::string encoded(const QvString& text, QvCodePageId own, QvCodePageId target) {
  return encoded(text.c_str(), text.length(), own, target);
}

QvCodePageId runCodePage(const TextProps& run, QvCodePageId databaseCodePage) {
  if (!run.style.bigFontFileName().isEmpty()) {
    const QvCodePageId bigFont = qvFontFileCodePage(run.style.bigFontFileName().c_str());
    return bigFont != 0 ? bigFont : databaseCodePage;
  }
  const QvCodePageId own = QvCodePageId(run.style.codePage());
  return own != 0 ? own : databaseCodePage;
}

// The position of the next font code ("\f" first, "\F" only when there is none) at or after
// from; npos when neither follows.
std::size_t nextFontCode(const std::string& bytes, std::size_t from) {
  const std::size_t lower = bytes.find("\\f", from);
  return lower != std::string::npos ? lower : bytes.find("\\F", from);
}

// The code page a font code's "c" option names, or the drawing's.
QvCodePageId fontCodeCodePage(const std::string& bytes, std::size_t code, QvCodePageId fallback) {
  const std::size_t end = std::min(bytes.find(';', code), bytes.size());
  const std::size_t bar = bytes.find('|', code);
  if (bar == std::string::npos || bar > end) return fallback;
  for (std::size_t c = bytes.find('c', bar); c < end; c = bytes.find('c', c + 1)) {
    int charset = 0, digits = 0;
    for (std::size_t i = c + 1; i < end && bytes[i] >= '0' && bytes[i] <= '9' && digits < 4; ++i, ++digits)
      charset = charset * 10 + (bytes[i] - '0');
    if (digits > 0) {
      const QvCodePageId id = qvCharsetCodePage(charset);
      return id != 0 ? id : fallback;
    }
  }
  return fallback;
}

// The characters that open a code, an escape, a group or a special character.
constexpr char16_t kOpenings[] = {u'\\', u'{', u'}', u'%', u'^'};

// The units plain contents hold: printable ASCII but the openings, and the line end.
constexpr std::array<bool, 0x80> kPlainUnits = [] {
  std::array<bool, 0x80> plain{};
  for (std::size_t unit = 0x20; unit < 0x7F; ++unit) plain[unit] = true;
  for (const char16_t opening : kOpenings) plain[std::size_t(opening)] = false;
  plain['\n'] = true;
  return plain;
}();

bool plainUnit(char16_t unit) { return unit < kPlainUnits.size() && kPlainUnits[unit]; }

#if defined(__SSE2__)
// Whether the eight units at units are all plain (kPlainUnits), looked at together.
bool plainBlock(const char16_t* units) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
  const auto equal = [&](char16_t unit) { return _mm_cmpeq_epi16(block, _mm_set1_epi16(short(unit))); };
  // Signed compares: units from 0x8000 on are negative, below the printable ones.
  const __m128i printable =
      _mm_and_si128(_mm_cmpgt_epi16(block, _mm_set1_epi16(0x1F)), _mm_cmplt_epi16(block, _mm_set1_epi16(0x7F)));
  __m128i opening = _mm_setzero_si128();
  for (const char16_t unit : kOpenings) opening = _mm_or_si128(opening, equal(unit));
  const __m128i plain = _mm_or_si128(_mm_andnot_si128(opening, printable), equal(u'\n'));
  return _mm_movemask_epi8(plain) == 0xFFFF;
}
#endif

QvString decoded(const std::string& bytes, std::size_t from, std::size_t to, QvCodePageId id) {
  return QvString(bytes.data() + from, int(to - from), id);
}

// The big font of the text style, or of the table's first style when the given one does not
// open; the style is opened once.
QvString bigFontOfStyle(QvDbDatabase* database, QvDbObjectId textStyleId) {
  QvDbObjectPtr opened = textStyleId.isNull() ? QvDbObjectPtr() : textStyleId.openObject(kQvDbForRead);
  if (!opened) {
    auto table = QvSmartPtr<QvDbSymbolTable>::cast(
        database->textStyleTableId().safeOpenObject(kQvDbForRead).get());
    QvDbSymbolTableIteratorPtr records = table->createIterator();
    const QvDbObjectId first = records->done() ? QvDbObjectId() : records->getRecordId();
    opened = first.safeOpenObject(kQvDbForRead);
  }
  auto style = QvSmartPtr<QvDbTextStyleTableRecord>::cast(opened.get());
  return style ? style->bigFontFileName() : QvString();
}

}  // namespace

bool qvIsPlainMTextContents(const QvString& contents) {
  const char16_t* units = contents.c_str();
  const auto count = std::size_t(contents.length());
  std::size_t at = 0;
#if defined(__SSE2__)
  for (; count - at >= 8; at += 8)
    if (!plainBlock(units + at)) return false;
#endif
  for (; at < count; ++at)
    if (!plainUnit(units[at])) return false;
  return true;
}

QvAnsiString qvMTextToAnsi(const QvString& contents, QvCodePageId databaseCodePage,
                           const QvString& bigFontFileName) {
  if (bigFontFileName.isEmpty() && !contents.isEmpty() && qvIsPlainMTextContents(contents)) {
    // Every run is in the drawing's code page and the runs are the contents end to end; their
    // units are ASCII, which every code page writes as the byte of the same value.
    const char16_t* units = contents.c_str();
    std::string bytes(std::size_t(contents.length()), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(units[i]);
    return QvAnsiString(bytes.data(), int(bytes.size()), databaseCodePage);
  }
  return qvMTextRunsToAnsi(contents, databaseCodePage, bigFontFileName);
}

QvAnsiString qvMTextRunsToAnsi(const QvString& contents, QvCodePageId databaseCodePage,
                               const QvString& bigFontFileName) {
  if (contents.isEmpty()) return QvAnsiString(static_cast<const char*>(""), databaseCodePage);
  QvMTextStyleStack styles(1);
  styles.back().style.setBigFontFileName(bigFontFileName);
  styles.back().style.setCodePage(std::int32_t(databaseCodePage));
  QvMTextIterator reader(contents.c_str(), false, databaseCodePage, nullptr, nullptr);
  reader.setConversionMode(true);
  std::vector<TextProps> runs;
  std::vector<QvMTextParagraphProps> paragraphs;
  reader.readRuns(runs, styles, paragraphs, false);
  std::string bytes;
  for (const TextProps& run : runs) {
    const char16_t* source = run.sourceStart;
    if (run.textLength <= 0) {
      if (source != nullptr) bytes += encoded(source, run.sourceLength, databaseCodePage, databaseCodePage);
    } else if (run.hardSpace || (source != nullptr && runCodePage(run, databaseCodePage) == databaseCodePage)) {
      // The joined words, and any run in the drawing's own code page, as typed: the codes and
      // escapes in them are plain ASCII, which every code page writes alike, and an escape the
      // file held stays the escape it was.
      bytes += encoded(source, run.sourceLength, databaseCodePage, runCodePage(run, databaseCodePage));
    } else {
      const int codes = std::max(0, run.sourceLength - run.textLength);
      bytes += encoded(source, codes, databaseCodePage, databaseCodePage);
      bytes += encoded(run.text(), databaseCodePage, runCodePage(run, databaseCodePage));
    }
  }
  return QvAnsiString(bytes.data(), int(bytes.size()), databaseCodePage);
}

QvString qvTextFromAnsi(const QvString& text, QvCodePageId databaseCodePage,
                        const QvString& bigFontFileName) {
  const std::string bytes = bytesOf(text.narrowForm(databaseCodePage));
  if (nextFontCode(bytes, 0) == std::string::npos) {
    if (bytes.find("\\U+") != std::string::npos || bytes.find("\\M+") != std::string::npos) return text;
    const QvCodePageId bigFont =
        bigFontFileName.isEmpty() ? 0 : qvFontFileCodePage(bigFontFileName.c_str());
    if (bigFont == 0 || bigFont == databaseCodePage) return text;
    return decoded(bytes, 0, bytes.size(), bigFont);
  }
  QvString result;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t code = nextFontCode(bytes, at);
    if (code == std::string::npos) {
      result.append(decoded(bytes, at, bytes.size(), databaseCodePage));
      break;
    }
    if (code > at) result.append(decoded(bytes, at, code, databaseCodePage));
    // The font's segment reaches the brace closing its group, or the next font code.
    std::size_t end = std::min(bytes.find('}', code), bytes.size());
    end = std::min(end, nextFontCode(bytes, code + 2));
    result.append(decoded(bytes, code, end, fontCodeCodePage(bytes, code, databaseCodePage)));
    at = end;
  }
  return result;
}

QvAnsiString qvMTextToAnsiByFont(const QvString& contents, QvDbDatabase* database,
                                 QvDbObjectId textStyleId) {
  return qvMTextToAnsi(contents, QvCodePageId(database->valueDWGCODEPAGE()),
                       bigFontOfStyle(database, textStyleId));
}

QvString qvTextFromAnsiByFont(const QvString& text, QvDbDatabase* database,
                              QvDbObjectId textStyleId) {
  return qvTextFromAnsi(text, QvCodePageId(database->valueDWGCODEPAGE()),
                        bigFontOfStyle(database, textStyleId));
}
