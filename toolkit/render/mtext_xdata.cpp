// Finding and reading the blocks of an MText's "ACAD" extended data.
#include "toolkit/render/detail/mtext_xdata.h"

#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"

namespace {

// Whether an application marker names "ACAD": its handle is that record's, or null (a name
// the reader did not find) in a drawing that has no such record.
bool namesAcad(HctDrawing* drawing, const HctXdataItem& marker) {
  if (marker.code != 1001) return false;
  HctHandle acad = kHctNullHandle;
  if (hctFindAppIdByName(drawing, "ACAD", &acad) != 1) return hctHandleIsNull(marker.value.handle);
  return marker.value.handle == acad;
}

// Whether the stream's bytes surely lack text: they all lie in its first chunk (the most
// extended data does) and do not hold it. A look before the items are read one by one.
bool surelyWithout(HctStream* stream, int32_t size, const char* text) {
  uint8_t first = 0;
  if (hctStreamGetByte(stream, &first) != 1) return true;
  hctStreamUngetByte(stream, first);
  const uint8_t* bytes = nullptr;
  const size_t buffered = hctStreamBufferedBytes(stream, &bytes);
  if (buffered != static_cast<size_t>(size)) return false;
  return memmem(bytes, buffered, text, std::strlen(text)) == nullptr;
}

}  // namespace

bool hctXdataItemIsText(const HctXdataItem& item, const char* text) {
  return item.code == 1000 && std::strcmp(item.value.text, text) == 0;
}

bool hctReadMTextXdataItem(HctStream* stream, int32_t size, HctXdataItem* item) {
  return hctStreamTell(stream) < size && hctReadXdataItem(stream, item) == 1;
}

bool hctReadMTextAcadBlockWith(HctDrawing* drawing, HctBlob* xdata, const char* opening,
                               void (*read)(HctStream* stream, int32_t size, void* context), void* context) {
  if (xdata == nullptr) return false;
  HctStream* stream = hctStreamOpenRead(xdata);
  if (stream == nullptr) return false;
  const int32_t size = hctBlobSize(xdata);
  bool found = false;
  if (!surelyWithout(stream, size, opening)) {
    HctXdataItem item{}, marker{};
    while (!found && hctReadMTextXdataItem(stream, size, &item)) {
      if (item.code == 1001) marker = item;
      found = hctXdataItemIsText(item, opening) && namesAcad(drawing, marker);
    }
  }
  if (found) read(stream, size, context);
  hctStreamFree(stream);
  return found;
}

std::vector<HctHandle> hctReadMTextColumnHandles(HctStream* stream, int32_t size) {
  std::vector<HctHandle> handles;
  HctXdataItem item{};
  while (hctReadMTextXdataItem(stream, size, &item) && item.code != 1001 &&
         !hctXdataItemIsText(item, "ACAD_MTEXT_COLUMNS_END"))
    if (item.code == 1005 && !hctHandleIsNull(item.value.handle)) handles.push_back(item.value.handle);
  return handles;
}
