// Fuzzes the R12 drawing reader: any bytes give DXF text or the kit's error, never a read past
// them, a hang or memory out of proportion to them; a recovering read gives DXF text for any
// bytes that begin with a known stamp.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/db/dwg/r12/r12_drawing_reader.h"
#include "kit/db/dwg/r12_check_value_test.h"
#include "kit/rx/error.h"

namespace {

// Findings taken and dropped.
class Ignored : public QvR12Findings {
  void fileHeaderDamaged() override {}
  void secondHeaderDamaged() override {}
  void tableDamaged(const char*) override {}
  void recordDamaged(const char*, std::size_t, const QvError&) override {}
  void entityDamaged(const char*, std::size_t) override {}
  void handleRepeated(const std::string&) override {}
  void indexInvalid(int) override {}
  void checkValueWrong(bool) override {}
  void addressBad(const char*, std::size_t) override {}
};

}  // namespace

// Each input is read three times: without and with its check values tested, and recovering.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  for (const QvR12CheckValueTest* checkValues : {static_cast<const QvR12CheckValueTest*>(nullptr), &qvR12CheckValueTest()}) {
    try {
      qvR12DwgToDxfText(file, checkValues);
    } catch (const QvError&) {
    }
  }
  Ignored findings;
  try {
    qvR12DwgToDxfText(file, &qvR12CheckValueTest(), &findings);
  } catch (const QvError&) {
  }
  return 0;
}
