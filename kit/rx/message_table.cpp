#include "kit/rx/message_table.h"

#include <array>
#include <iterator>

#include "kit/rx/system_services.h"

namespace {

struct MessageRow {
  QvResultCode code;
  const char16_t* text;
};

constexpr MessageRow kMessageRows[] = {
#define QV_MESSAGE(code, text, ...) {code, text},
#include "kit/rx/message_slices.def"
#undef QV_MESSAGE
};

using MessageTable = std::array<const char16_t*, std::size(kMessageRows)>;

// The texts indexed by code. The rows number the codes from 0 up, each once: a number past
// the count of rows, or one given twice, stops the build here.
consteval MessageTable tableByCode() {
  MessageTable table{};
  for (const MessageRow& row : kMessageRows) {
    if (row.code >= table.size() || table[row.code] != nullptr)
      throw "message numbers run from 0 up, each once";
    table[row.code] = row.text;
  }
  return table;
}

constexpr MessageTable kMessageTable = tableByCode();

}  // namespace

QvResultCode qvMessageTableSize() { return static_cast<QvResultCode>(kMessageTable.size()); }

const char16_t* qvMessageTableEntry(QvResultCode code) {
  return code < kMessageTable.size() ? kMessageTable[code] : nullptr;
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
