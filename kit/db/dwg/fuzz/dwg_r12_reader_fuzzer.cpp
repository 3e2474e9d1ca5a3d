// Fuzzes the R12 drawing reader: any bytes give DXF text or the kit's error, never a read past
// them, a hang or memory out of proportion to them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/db/dwg/r12/r12_drawing_reader.h"
#include "kit/db/dwg/r12_check_value_test.h"
#include "kit/rx/error.h"

// Each input is read twice: without and with its check values tested.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const QvR12CheckValueTest* checkValues : {static_cast<const QvR12CheckValueTest*>(nullptr), &qvR12CheckValueTest()}) {
    try {
      qvR12DwgToDxfText(std::string_view(reinterpret_cast<const char*>(data), size), checkValues);
    } catch (const QvError&) {
    }
  }
  return 0;
}
