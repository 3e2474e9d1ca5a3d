/*
 * Spells texts in a drawing's code page and references by record name, so that the dump sections
 * sharing these functions print the same value the same way.
 */
#include "kit/tools/dump_values.h"

#include "common/dump_text/dump_text.h"
#include "kit/db/core/database/database.h"
#include "kit/db/entities/mline_style_view.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/rx/ansi_string.h"
#include "kit/rx/error.h"

QvCodePageId qvDumpCodePage(const QvDbDatabase& database) {
  const auto codePage = static_cast<QvCodePageId>(database.valueDWGCODEPAGE());
  return codePage == kQvCodePageUndefined ? kQvCodePageAnsi1252 : codePage;
}

std::string qvDumpNarrowText(const QvString& text, QvCodePageId codePage) {
  const QvAnsiString narrow(text, codePage);
  return dumpText(narrow.c_str(), static_cast<size_t>(narrow.length()));
}

std::string qvDumpRecordReference(QvDbObjectId id, QvCodePageId codePage) {
  // Answered before opening anything; the quoted empty text keeps a null reference apart from the
  // "#" form of one that has no name to show.
  if (id.isNull()) return "\"\"";
  try {
    QvDbObjectPtr object = id.openObject(kQvDbForRead, true);
    auto record = QvSmartPtr<QvDbSymbolTableRecord>::cast(object.get());
    if (record) return qvDumpNarrowText(record->recordName(), codePage);
    // Multiline styles carry a name but fail the symbol table record cast above, so they are tried
    // separately. Objects failing both casts fall through to the handle.
    if (const auto* style = dynamic_cast<const QvDbMlineStyleView*>(object.get()))
      return qvDumpNarrowText(style->styleName(), codePage);
  } catch (const QvError&) {
    // A record that does not open prints by its handle.
  }
  return "#" + dumpHandle(id.handle());
}
