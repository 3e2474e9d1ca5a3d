// Feeds arbitrary texts to DIESEL and to the value formats: the first byte picks what the rest
// is (an expression, or a format applied to an integer, a real, a text, a date and a point),
// read as 16-bit units. An expression's result stays within its 256 characters and every
// evaluation ends; a format gives some text or a clear error, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/db/fields/diesel.h"
#include "kit/db/fields/field_clock.h"
#include "kit/db/fields/value.h"
#include "kit/rx/error.h"

namespace {

void checkAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "diesel_fuzzer: check at line %d failed\n", line);
  std::abort();
}

std::int64_t fixedNow() { return 1205485507; }

void formatEach(const QvString& format) {
  void (*setters[])(QvValue&) = {
      [](QvValue& v) { v.setInt32(-1536); },
      [](QvValue& v) { v.setDouble(-14.53125); },
      [](QvValue& v) { v.setString(QvString(u"C:\\dwg/plan.dwg")); },
      [](QvValue& v) { v.setDate(1205485507); },
      [](QvValue& v) { v.setPoint3d(QvGePoint3d(1.5, -2.25, 1e300)); },
  };
  for (auto set : setters) {
    QvStaticRxObject<QvValue> value;
    set(value);
    QvString out;
    try {
      value.formatWith(format, out);
    } catch (const QvError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  qvSetFieldClock(fixedNow);
  std::u16string units;
  for (std::size_t i = 1; i + 1 < size; i += 2) units.push_back(char16_t(data[i] | data[i + 1] << 8));
  const QvString text(units.c_str(), int(units.size()));
  if ((data[0] & 1) == 0) {
    QvString out;
    qvDieselEvaluate(text, out, nullptr);
    checkAt(out.length() < kQvDieselResultSize, __LINE__);
  } else {
    formatEach(text);
  }
  return 0;
}
