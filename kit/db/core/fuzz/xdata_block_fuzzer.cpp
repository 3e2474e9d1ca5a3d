// Reads arbitrary bytes as an extended-data block read from a file (the first byte picks the
// item form): its records as result buffers, a conversion to the other form and back, and a
// transformation. Only a damaged length (83), a group code of no value kind (67), an index
// past an empty array (28) or a record outgrowing 16-bit lengths in the wide form (5) may stop
// it; any other error, or a read past the bytes, is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/db/core/filers/filing_classes.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/xdata_block.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/system_services.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static QvSmartPtr<ExSystemServices> services = QvRxObjectImpl<ExSystemServices>::createObject();
  if (!qvRuntimeInitialize(services.get())) std::abort();
  qvRegisterFilingClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  QvDbXDataBlock block;
  block.assignRead(QvDbXDataBlock::Bytes(data + 1, data + size), (data[0] & 1) != 0);
  try {
    static_cast<void>(block.toResBuf(QvString(), (data[0] & 2) != 0, nullptr));
    block.convertTo(!block.preR21(), nullptr);
    block.convertTo(!block.preR21(), nullptr);
    block.transform(QvGeTransform3d::uniformScaling(2.0), [] {});
  } catch (const QvError& error) {
    const QvResultCode code = error.code();
    if (code != eQvObjectImproperlyRead && code != eQvInvalidGroupCode &&
        code != eQvInvalidIndex && code != eQvInvalidInput) {
      std::abort();
    }
  }
  return 0;
}
