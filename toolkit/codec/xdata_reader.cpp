#include "toolkit/codec/xdata_reader.h"

#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/codec/raw_double.h"

namespace {

// A bounded view of the bytes the walk may still read: up to the filled length, and for
// R13 and later also up to the end of the current application record.
struct Window {
  const uint8_t* data;
  uint32_t position;
  uint32_t end;

  // 1 when count more bytes can be read.
  bool has(uint32_t count) const { return count <= end - position; }
  uint8_t byte() { return data[position++]; }
  uint32_t little(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value |= uint32_t{data[position + i]} << (8 * i);
    position += static_cast<uint32_t>(count);
    return value;
  }
  double real() {
    const double value = hctDoubleFromBytesChecked(data + position);
    position += 8;
    return value;
  }
  void copy(void* out, uint32_t count) {
    std::memcpy(out, data + position, count);
    position += count;
  }
};

// Reads a length byte and that many bytes as a NUL-terminated text (out holds 256 bytes);
// skip is the number of bytes between the length and the text. false when it does not fit.
bool readCountedText(Window& w, uint32_t skip, char* out) {
  if (!w.has(1)) return false;
  const uint32_t length = w.byte();
  if (!w.has(skip + length)) return false;
  w.position += skip;
  w.copy(out, length);
  out[length] = '\0';
  return true;
}

// Starts the next application record (R13 and later) and delivers its 1001 item.
// 1; 0 at the end of the records or for a record that does not fit.
int startRecord(HctXdataBuffer* b, HctXdataItem* item) {
  Window w{b->data, b->position, b->filled};
  b->recordStart = w.position;
  if (!w.has(2)) return 0;
  const uint32_t size = w.little(2);
  if (size == 0 || !w.has(1)) return 0;
  const uint8_t codeCounter = w.byte();
  const uint32_t counter = codeCounter & 0x0F;
  if (counter > 8 || !w.has(counter + size)) return 0;
  item->code = 1001;
  item->length = 0;
  item->value.handle = kHctNullHandle;
  w.copy(item->value.handle.bytes + 8 - counter, counter);
  b->recordLeft = 2 + 1 + counter + size;
  b->position = w.position;
  return 1;
}

// Decodes the value of group code into item; false when it does not fit or the code is
// not known in this form.
bool readValue(HctXdataBuffer* b, Window& w, int code, HctXdataItem* item) {
  const bool r13 = b->form == HctXdataForm::kR13;
  const bool older = b->form == HctXdataForm::kOlder;
  switch (code) {
    case 1000: return readCountedText(w, r13 ? 2 : 0, item->value.text);
    case 1001:
      if (r13) return false;
      if (older) {
        if (!w.has(2)) return false;
        b->applicationIndex = static_cast<int16_t>(w.little(2));
        return true;
      }
      return readCountedText(w, 0, b->applicationName);
    case 1002:
      if (!w.has(1)) return false;
      item->value.brace = w.byte() == 0 ? '{' : '}';
      return true;
    case 1003:
      if (older) {
        if (!w.has(2)) return false;
        b->layerIndex = static_cast<int16_t>(w.little(2));
        return true;
      }
      if (!r13) return readCountedText(w, 0, b->layerName);
      [[fallthrough]];
    case 1005:
      if (!w.has(8)) return false;
      w.copy(item->value.handle.bytes, 8);
      return true;
    case 1004: {
      if (!w.has(1)) return false;
      const uint32_t length = w.byte();
      if (!w.has(length)) return false;
      item->length = static_cast<int16_t>(length);
      w.copy(item->value.bytes, length);
      return true;
    }
    case 1010: case 1011: case 1012: case 1013:
      if (!w.has(24)) return false;
      for (double& v : item->value.point) v = w.real();
      return true;
    case 1040: case 1041: case 1042:
      if (!w.has(8)) return false;
      item->value.real = w.real();
      return true;
    case 1070:
      if (!w.has(2)) return false;
      item->value.int16 = static_cast<int16_t>(w.little(2));
      return true;
    case 1071:
      if (!w.has(4)) return false;
      item->value.int32 = static_cast<int32_t>(w.little(4));
      return true;
    default: return false;
  }
}

}  // namespace

void hctRewindXdata(HctXdataBuffer* buffer) {
  buffer->position = 0;
  buffer->recordStart = 0;
  if (buffer->form == HctXdataForm::kR13) buffer->recordLeft = 0;
}

int hctNextXdataItem(HctXdataBuffer* b, HctXdataItem* item) {
  if (b->data == nullptr) return 0;
  if (b->filled > kHctXdataBufferSize) b->filled = kHctXdataBufferSize;
  if (b->position >= b->filled) return 0;
  const bool r13 = b->form == HctXdataForm::kR13;
  if (r13 && b->recordLeft == 0) return startRecord(b, item);

  const uint32_t end = r13 ? b->recordStart + b->recordLeft : b->filled;
  Window w{b->data, b->position, end};
  if (!w.has(1)) return 0;
  const int code = 1000 + w.byte();
  item->code = static_cast<int16_t>(code);
  item->length = 0;
  if (!readValue(b, w, code, item)) {
    b->position = b->filled;  // the rest is not read
    return 0;
  }
  b->position = w.position;
  if (r13 && b->position - b->recordStart >= b->recordLeft) b->recordLeft = 0;
  return 1;
}

int hctXdataToBlob(HctXdataBuffer* buffer, HctXdataItemFix fix, const void* context, HctBlob** out) {
  *out = nullptr;
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = blob != nullptr ? hctStreamOpenWrite(blob) : nullptr;
  bool ok = stream != nullptr;
  HctXdataItem item{};
  while (ok && hctNextXdataItem(buffer, &item) == 1) {
    if (fix != nullptr) fix(*buffer, &item, context);
    ok = hctWriteXdataItem(stream, &item) == 1;
  }
  if (stream != nullptr && hctStreamClose(stream) != 1) ok = false;
  if (!ok || hctBlobSize(blob) == 0) {
    hctBlobFree(blob);
    return ok ? 1 : 0;
  }
  *out = blob;
  return 1;
}
