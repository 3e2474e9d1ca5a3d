#include "kit/db/dwg/dwg_text_too_long.h"

#include <string>

#include "kit/db/core/object/core_messages.h"
#include "kit/rx/message_table.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/shown_text.h"

namespace {

// How much of the text the description shows.
constexpr std::uint32_t kShownUnits = 32;

QvString ascii(const std::string& text) { return QvString(std::u16string(text.begin(), text.end()).c_str()); }

}  // namespace

QvDwgTextTooLongContext::QvDwgTextTooLongContext(std::uint32_t units, const QvString& text, bool narrow)
    : units_(units), text_(text), narrow_(narrow) {}

QvString QvDwgTextTooLongContext::description() const {
  const char* counted = narrow_ ? " bytes in the file's code page" : " units";
  const std::string length = ": a text of " + std::to_string(units_) + counted + " (a DWG text holds at most " +
                             std::to_string(kQvDwgMaxTextUnits) + "), \"";
  QvString line =
      qvConcat(qvConcat(qvConcat(qvMessageText(eQvStringTooLong), ascii(length)), qvShownTextBeginning(text_, int(kShownUnits))), u"\"");
  if (!field_.isEmpty()) line = qvConcat(qvConcat(line, u", field "), field_);
  if (!record_.isEmpty()) line = qvConcat(qvConcat(line, entity_ ? u" of entity " : u" of record "), record_);
  if (!place_.isEmpty()) line = qvConcat(qvConcat(line, u", in "), place_);
  if (cutTo_ != 0)
    line = qvConcat(line, ascii(", cut to " + std::to_string(cutTo_) + (narrow_ ? " bytes" : " units")));
  return line;
}

QvSmartPtr<QvDwgTextTooLongContext> qvDwgTextTooLong(std::uint32_t units, const QvString& text, bool narrow) {
  return QvSmartPtr<QvDwgTextTooLongContext>::adopt(
      new QvRxObjectImpl<QvDwgTextTooLongContext>(units, text, narrow));
}

void qvRequireDwgTextFits(std::uint32_t units, const QvString& text, bool narrow) {
  if (units <= kQvDwgMaxTextUnits) return;
  // The error holds the only reference to the context.
  const QvSmartPtr<QvDwgTextTooLongContext> context = qvDwgTextTooLong(units, text, narrow);
  throw QvError(context.get());
}
