// Proxy data of undecoded classes, written with the bit-coded writer.
#include "toolkit/dxf/detail/proxy_encoding.h"

#include <cstring>
#include <numbers>

#include "toolkit/core/blob.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/stream.h"
#include "toolkit/codec/bit_writer.h"
#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/group_reader.h"

namespace {

// Encodes a record's groups as bit-coded proxy data: a bit short of the group code, then the value
// in the form its code range calls for, with a bit short of 0 closing the list. An encoder is
// begun, fed one group at a time, then ended, which hands the results over, or abandoned, which
// frees them. Handles of codes 330 to 369 go to a separate blob while their codes stay in the bit
// data, so the two must keep the same order.
bool in(uint16_t code, uint16_t first, uint16_t last) { return code >= first && code <= last; }

// The value of the current group after its code. False when the writer fails.
bool writeValue(HctDxfState* state, bool* readAhead) {
  HctDxfReader* reader = &state->reader;
  const HctDxfGroup& g = reader->group;
  const uint16_t code = g.code;
  if (in(code, 1, 9) || code == 100 || code == 102 || in(code, 300, 309)) return hctWriteBitText(g.text) == 1;
  if (in(code, 10, 18) || code == 210) {
    // The first value is taken before the loop, as g refers to the reader's group and changes with
    // the next read.
    double point[3] = {hctDxfGroupReal(g), 0.0, 0.0};
    for (int i = 1; i < 3; ++i) {
      const HctDxfReadResult result = hctDxfReadGroup(reader);
      // Code 11 expects 21 and then 31. Another code ends the point early, with 0.0 left for what
      // is missing, and that group is still to be encoded, so the caller must not read past it.
      if (result != kHctDxfReadOk || reader->group.code != code + 10 * i) {
        *readAhead = true;
        break;
      }
      point[i] = hctDxfGroupReal(reader->group);
    }
    return hctWriteBitPoint3d(point[0], point[1], point[2]) == 1;
  }
  if (in(code, 40, 49) || in(code, 140, 149)) return hctWriteBitDouble(hctDxfGroupReal(g)) == 1;
  // Angles come in degrees and are written in radians: 90 becomes about 1.5708.
  if (in(code, 50, 59)) return hctWriteBitDouble(hctDxfGroupReal(g) * std::numbers::pi / 180.0) == 1;
  if (in(code, 60, 79) || in(code, 170, 179) || in(code, 270, 299)) return hctWriteBitShort(hctDxfGroupInt16(g)) == 1;
  if (in(code, 90, 99)) return hctWriteBitLong(hctDxfGroupInt32(g)) == 1;
  if (in(code, 310, 319)) {
    HctDxfChunkText chunk;
    const std::span<const uint8_t> bytes = hctDxfChunkBytes(*reader, &chunk);
    return hctWriteBitShort(static_cast<int16_t>(bytes.size())) == 1 &&
           hctWriteRawBytes(bytes.data(), static_cast<uint32_t>(bytes.size())) == 1;
  }
  // These handles are written inline as raw bytes, unlike those from 330 on, which go to the
  // handle stream.
  if (in(code, 320, 329)) return hctWriteRawBytes(g.handle.bytes, sizeof g.handle.bytes) == 1;
  return true;  // other codes: nothing after the code
}

// Puts the encoder back in its new state, its writer given back.
void resetEncoder(HctDxfProxyEncoder* encoder) {
  hctBitWriterRelease(&encoder->writer);
  encoder->begun = false;
  encoder->handlePart = false;
  // The pointers are dropped here, not freed: the stream must be closed and the blob freed or
  // handed over before.
  encoder->handles = nullptr;
  encoder->handleStream = nullptr;
  encoder->handleCount = 0;
}

}  // namespace

HctDxfProxyEncoder::~HctDxfProxyEncoder() {
  if (begun) hctDxfProxyAbandon(this);
}

bool hctDxfProxyBegin(HctDxfProxyEncoder* encoder) {
  resetEncoder(encoder);
  if (hctBitWriterBegin(&encoder->writer) != 1) return false;
  encoder->begun = true;
  return true;
}

HctDxfProxyStep hctDxfProxyEncodeGroup(HctDxfState* state, HctDxfProxyEncoder* encoder) {
  if (!encoder->begun) return HctDxfProxyStep::failed;
  const HctDxfGroup& g = state->reader.group;
  const uint16_t code = g.code;
  // The marker itself is not written. Handles met before it are consumed without a trace, those
  // after it are kept.
  if (code == 100 && std::strcmp(g.text, "AcDbEntity") == 0) {
    encoder->handlePart = true;
    return HctDxfProxyStep::consumed;
  }
  if (code >= 330) {
    // A group 370 or an extended-data group 1001 is thus consumed with neither code nor value
    // written.
    if (!encoder->handlePart || code > 369) return HctDxfProxyStep::consumed;
    if (hctWriteBitShort(static_cast<int16_t>(code)) != 1) return HctDxfProxyStep::failed;
    // The blob and its stream are made at the first handle, so a record with none leaves both
    // null.
    if (encoder->handleStream == nullptr) {
      encoder->handles = hctBlobNew(kHctDefaultChunkSize);
      encoder->handleStream = encoder->handles != nullptr ? hctStreamOpenWrite(encoder->handles) : nullptr;
      if (encoder->handleStream == nullptr) return HctDxfProxyStep::failed;
    }
    if (hctStreamWriteHandle(encoder->handleStream, &g.handle) != 1) return HctDxfProxyStep::failed;
    ++encoder->handleCount;
    return HctDxfProxyStep::consumed;
  }
  // A code writeValue has no form for, such as 105, leaves just this bit short.
  if (hctWriteBitShort(static_cast<int16_t>(code)) != 1) return HctDxfProxyStep::failed;
  bool readAhead = false;
  if (!writeValue(state, &readAhead)) return HctDxfProxyStep::failed;
  return readAhead ? HctDxfProxyStep::readAhead : HctDxfProxyStep::consumed;
}

bool hctDxfProxyEnd(HctDxfProxyEncoder* encoder, HctBlob** data, int32_t* bitCount, HctBlob** handles,
                    int32_t* handleCount) {
  if (!encoder->begun) return false;
  bool ok = hctWriteBitShort(0) == 1;
  uint32_t bits = 0;
  // The blob is taken from the writer before the writer is released, and begun is cleared so that
  // the destructor does not abandon what was ended.
  HctBlob* blob = hctBitWriterEnd(&encoder->writer, &bits);
  hctBitWriterRelease(&encoder->writer);
  encoder->begun = false;
  if (encoder->handleStream != nullptr && hctStreamClose(encoder->handleStream) != 1) ok = false;
  encoder->handleStream = nullptr;
  // The bit count is handed out as an int32_t, so a larger one fails. On failure both blobs are
  // freed and the output arguments stay untouched.
  if (!ok || blob == nullptr || bits > INT32_MAX) {
    hctBlobFree(blob);
    hctBlobFree(encoder->handles);
    encoder->handles = nullptr;
    return false;
  }
  *data = blob;
  *bitCount = static_cast<int32_t>(bits);
  *handles = encoder->handleCount > 0 ? encoder->handles : nullptr;  // an empty handle blob is dropped
  if (encoder->handleCount == 0) hctBlobFree(encoder->handles);
  *handleCount = encoder->handleCount;
  // The caller owns the blobs from here on.
  encoder->handles = nullptr;
  return true;
}

void hctDxfProxyAbandon(HctDxfProxyEncoder* encoder) {
  // An unfinished writer is ended just to get hold of its blob and free it.
  if (encoder->begun) {
    uint32_t bits = 0;
    hctBlobFree(hctBitWriterEnd(&encoder->writer, &bits));
  }
  if (encoder->handleStream != nullptr) hctStreamClose(encoder->handleStream);
  hctBlobFree(encoder->handles);
  resetEncoder(encoder);
}
