// Reads arbitrary bytes as the texts a user or a drawing's fields give the units readers: a
// distance, an angle, a colour and a bounded integer, each unit of the text one byte (a byte
// 0x80 and above stands for a unit of its value plus 0x100, to reach beyond Latin-1). Only
// invalid input (5) may stop a reader; any other error is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kit/db/core/database/units_text.h"
#include "kit/db/core/object/color_text.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"

namespace {

template <class Read>
void expectOnlyInvalidInput(Read read) {
  try {
    read();
  } catch (const QvError& error) {
    if (error.code() != eQvInvalidInput) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  std::u16string units;
  for (std::size_t i = 0; i < size; ++i) units += char16_t(data[i] < 0x80 ? data[i] : data[i] + 0x100);
  const QvString text(units.c_str(), int(units.size()));
  expectOnlyInvalidInput([&] { qvParseLength(text); });
  expectOnlyInvalidInput([&] { qvParseAngle(text); });
  expectOnlyInvalidInput([&] { qvParseIntInRange(text, -1000, 1000); });
  expectOnlyInvalidInput([&] {
    QvCmColor color;
    qvColorFromText(text, color);
  });
  QvString rest = text;
  while (!rest.isEmpty()) qvSplitToken(rest, u",");
  return 0;
}
