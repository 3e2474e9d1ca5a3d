#include "kit/db/dwg/dwg_text_too_long.h"

#include <string>

#include "kit/db/core/object/core_messages.h"
#include "kit/rx/message_table.h"
#include "kit/rx/rx_object.h"

namespace {

// How much of the text the description shows.
constexpr std::uint32_t kShownUnits = 32;

QvString ascii(const std::string& text) { return QvString(std::u16string(text.begin(), text.end()).c_str()); }

}  // namespace

QvDwgTextTooLongContext::QvDwgTextTooLongContext(std::uint32_t units, const QvString& text)
    : units_(units), text_(text) {}

QvString QvDwgTextTooLongContext::description() const {
  const QvString shown =
      text_.length() > int(kShownUnits) ? qvConcat(text_.leftChars(int(kShownUnits)), u"...") : text_;
  const std::string length = ": a text of " + std::to_string(units_) + " units (a DWG text holds at most " +
                             std::to_string(kQvDwgMaxTextUnits) + "), \"";
  QvString line = qvConcat(qvConcat(qvConcat(qvMessageText(eQvStringTooLong), ascii(length)), shown), u"\"");
  if (!field_.isEmpty()) line = qvConcat(qvConcat(line, u", field "), field_);
  if (!record_.isEmpty()) line = qvConcat(qvConcat(line, u" of record "), record_);
  if (!place_.isEmpty()) line = qvConcat(qvConcat(line, u", in "), place_);
  if (cutTo_ != 0) line = qvConcat(line, ascii(", cut to " + std::to_string(cutTo_) + " units"));
  return line;
}

QvSmartPtr<QvDwgTextTooLongContext> qvDwgTextTooLong(std::uint32_t units, const QvString& text) {
  return QvSmartPtr<QvDwgTextTooLongContext>::adopt(new QvRxObjectImpl<QvDwgTextTooLongContext>(units, text));
}

void qvRequireDwgTextFits(std::uint32_t units, const QvString& text) {
  if (units <= kQvDwgMaxTextUnits) return;
  // The error holds the only reference to the context.
  const QvSmartPtr<QvDwgTextTooLongContext> context = qvDwgTextTooLong(units, text);
  throw QvError(context.get());
}
