/*
 * Builds and words the error for a text whose length exceeds a DWG text's limit. The check throws
 * the context inside a QvError, while a caller that only wants the wording can take the context
 * alone.
 */
#include "kit/db/dwg/dwg_text_too_long.h"

#include <string>

#include "kit/db/core/filers/text_too_long_words.h"
#include "kit/rx/rx_object.h"

QvDwgTextTooLongContext::QvDwgTextTooLongContext(std::uint32_t units, const QvString& text, bool narrow)
    : units_(units), text_(text), narrow_(narrow) {}

QvString QvDwgTextTooLongContext::description() const {
  const std::string holder = "a DWG text holds at most " + std::to_string(kQvDwgMaxTextUnits);
  // Worded from the fields as they stand at the call, so details set after construction appear.
  return qvTextTooLongWords(units_, text_, narrow_, holder.c_str(), {record_, entity_, field_, place_, cutTo_});
}

QvSmartPtr<QvDwgTextTooLongContext> qvDwgTextTooLong(std::uint32_t units, const QvString& text, bool narrow) {
  return QvSmartPtr<QvDwgTextTooLongContext>::adopt(
      new QvRxObjectImpl<QvDwgTextTooLongContext>(units, text, narrow));
}

void qvRequireDwgTextFits(std::uint32_t units, const QvString& text, bool narrow) {
  // 65535 units pass, 65536 throw.
  if (units <= kQvDwgMaxTextUnits) return;
  // The error holds the only reference to the context.
  const QvSmartPtr<QvDwgTextTooLongContext> context = qvDwgTextTooLong(units, text, narrow);
  throw QvError(context.get());
}
