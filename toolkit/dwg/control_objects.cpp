/*
 * Reads a table's control object in two steps that share the current bit reader:
 * hctReadControlObject stops at the first entry handle, and hctCountControlEntries must then
 * continue from there with the count it gave.
 */
#include "toolkit/dwg/detail/control_objects.h"

#include "toolkit/core/stream.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/dwg/detail/object_start.h"

// Indexed by HctControlKind, so the order must match that enum; the numbers have gaps.
const uint16_t hctControlObjectTypes[kHctControlCount] = {48, 50, 52, 56, 60, 62, 64, 66, 68, 70};

namespace {
constexpr uint32_t kMinHandleBits = 8;  // the code/counter byte of a handle
}

int hctReadControlObject(HctDwgFile* dwg, const HctHandle& control, int withExtraByte,
                         uint32_t* count) {
  *count = 0;
  if (hctDwgSeekObject(dwg, control) != 1) return 0;
  if (hctBeginObject(dwg, nullptr, nullptr, 0, nullptr) == 0) return 0;
  if (hctReadCount(count, kMinHandleBits) != 1) return 0;
  if (withExtraByte != 0) hctReadRawChar();
  HctHandle ignored;
  hctReadHandle(&ignored);  // owner
  for (uint32_t i = 0; i < dwg->reader.reactorCount && !hctBitReaderDamaged(); ++i)
    hctReadHandle(&ignored);
  hctReadHandle(&ignored);  // extension dictionary
  if (hctBitReaderDamaged()) {
    *count = 0;
    return 0;
  }
  return 1;
}

int hctCountControlEntries(uint32_t* count, HctStream* entries) {
  // The loop bound is a copy because *count shrinks on the way: 5 listed handles with 2 null ones
  // leave 3.
  const uint32_t listed = *count;
  for (uint32_t i = 0; i < listed; ++i) {
    HctHandle entry;
    const int counter = hctReadHandle(&entry);
    if (hctBitReaderDamaged()) return 0;
    if (hctHandleIsNull(entry)) {
      --*count;
      continue;
    }
    if (entries == nullptr) continue;
    const uint8_t n = static_cast<uint8_t>(counter);
    // Handles are right-aligned in their eight bytes, so n = 2 writes bytes[6] and bytes[7].
    if (hctStreamPutByte(entries, n) != 1 || hctStreamWrite(entries, entry.bytes + 8 - n, n) != 1)
      return 0;
  }
  return 1;
}
