#include "kit/rx/message_table.h"

#include <iterator>

#include "kit/rx/system_services.h"

namespace {

const char16_t* const messageTable[] = {
#define QV_MESSAGE(code, text, ...) text,
#include "kit/rx/messages.def"
#undef QV_MESSAGE
};
static_assert(std::size(messageTable) == eQvMessageCount);

}  // namespace

const char16_t* qvMessageTableEntry(QvResultCode code) {
  return code < eQvMessageCount ? messageTable[code] : nullptr;
}

QvString qvFormatMessageFromTable(QvResultCode code, QvFormatArgs args) {
  QvString text;
  if (const char16_t* entry = qvMessageTableEntry(code)) {
    text.formatArgs(entry, args);
  } else {
    const QvFormatArg number[] = {code};
    text.formatArgs(u"Unknown message (code: %d)", number);
  }
  return text;
}

QvString qvMessageText(QvResultCode code, QvFormatArgs args) {
  const QvMessageFormatter formatter = qvSystemHooks().messageFormatter.load();
  return formatter != nullptr ? formatter(code, args) : qvFormatMessageFromTable(code, args);
}
