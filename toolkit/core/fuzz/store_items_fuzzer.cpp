// Feeds arbitrary bytes, stored in a blob, to the blob readers: group-code items,
// extended-data items, length-prefixed strings, name records, seeks and ungets. The first
// byte chooses the chunk size, so chunk boundaries fall everywhere.
#include <cstddef>
#include <cstdint>

#include "toolkit/core/group_item.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/xdata_item.h"

namespace {

// One read step chosen by a selector byte; false when the cursor is exhausted or refused.
bool step(HctStream* stream, uint8_t selector) {
  switch (selector % 6) {
    case 0: {
      HctGroupItem item;
      return hctReadGroupItem(stream, &item) == 1;
    }
    case 1: {
      HctXdataItem item;
      return hctReadXdataItem(stream, &item) == 1;
    }
    case 2: {
      char text[64];
      return hctStreamReadString(stream, text, sizeof text - 1) == 1;
    }
    case 3: {
      HctDictionaryEntry entry;
      return hctStreamReadNameRecord(stream, &entry) == 1;
    }
    case 4: {
      uint8_t byte = 0;
      if (!hctStreamGetByte(stream, &byte)) return false;
      hctStreamUngetByte(stream, byte);
      return hctStreamGetByte(stream, &byte) == 1;
    }
    default: return hctStreamSeek(stream, hctStreamTell(stream) + selector % 13 - 4) == 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  HctBlob* blob = hctBlobNew(static_cast<int16_t>(1 + data[0] % 64));
  HctStream* writer = hctStreamOpenWrite(blob);
  hctStreamWrite(writer, data + 1, size - 1);
  hctStreamClose(writer);
  HctStream* reader = hctStreamOpenRead(blob);
  // Each step's selector is the byte under the cursor, so the input steers its own reading.
  for (int steps = 0; steps < 4096; ++steps) {
    uint8_t selector = 0;
    if (!hctStreamGetByte(reader, &selector) || !step(reader, selector)) break;
  }
  hctStreamFree(reader);
  hctBlobFree(blob);
  return 0;
}
