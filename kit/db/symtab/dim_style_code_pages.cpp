/*
 * Moves dimension style texts between the drawing's code page and that of a big font, found by
 * opening the text style. Writing encodes into the font's page and then labels the bytes with the
 * drawing's page; reading undoes this by narrowing in the drawing's page and decoding the same
 * bytes in the font's. A null database or an empty text returns the text unchanged.
 */
#include "kit/db/symtab/dim_style_code_pages.h"

#include "kit/db/core/database/database.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/gi/text_iterator.h"
#include "kit/rx/code_page_table.h"

namespace {

QvCodePageId drawingCodePage(QvDbDatabase* database) { return QvCodePageId(database->valueDWGCODEPAGE()); }

// The code page of the style's big font; 0 without one (or when the style does not open).
QvCodePageId bigFontCodePage(QvDbObjectId textStyleId) {
  QvDbObjectPtr object;
  if (textStyleId.isNull() || textStyleId.openObjectWithResult(object, kQvDbForRead, true) != eQvOk) return 0;
  auto style = QvSmartPtr<QvDbTextStyleTableRecord>::cast(object.get());
  if (!style || style->bigFontFileName().isEmpty()) return 0;
  return qvFontFileCodePage(style->bigFontFileName().c_str());
}

}  // namespace

QvString qvDimStyleTextForOldFile(const QvString& text, QvDbDatabase* database, QvDbObjectId textStyleId) {
  if (database == nullptr || text.isEmpty()) return text;
  return qvTextForOldFileInCodePage(text, database, bigFontCodePage(textStyleId));
}

QvString qvTextForOldFileInCodePage(const QvString& text, QvDbDatabase* database, QvCodePageId bigFont) {
  if (database == nullptr || text.isEmpty()) return text;
  const QvCodePageId own = drawingCodePage(database);
  QvAnsiString narrow =
      QvTextIterator(text.c_str(), text.length(), true, own, nullptr, nullptr).encodeForCodePage(bigFont != 0 ? bigFont : own);
  // Bytes of another code page come out as escapes, which read alike in the drawing's.
  narrow.setCodePage(own);
  return QvString(narrow);
}

QvString qvDimStyleTextFromOldFile(const QvString& text, QvDbDatabase* database, QvDbObjectId textStyleId) {
  if (database == nullptr || text.isEmpty()) return text;
  const QvCodePageId own = drawingCodePage(database);
  const QvCodePageId bigFont = bigFontCodePage(textStyleId);
  // Without a big font, or with one in the drawing's own page, the text was already decoded in the
  // right page.
  if (bigFont == 0 || bigFont == own) return text;
  const QvAnsiString bytes = text.narrowForm(own);
  const std::string raw(bytes.c_str(), std::size_t(bytes.length()));
  // One escape anywhere keeps the whole text as read, its other characters included.
  if (raw.find("\\U+") != std::string::npos || raw.find("\\M+") != std::string::npos) return text;
  return QvString(bytes.c_str(), bytes.length(), bigFont);
}
