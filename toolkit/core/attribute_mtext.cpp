// The multiline form of an attribute: the record of its multiline text, then the text.
#include "toolkit/core/attribute_mtext.h"

#include <cstring>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"

HctBlob* hctNewAttributeMText(const HctMTextData& mtext, const char* text) {
  HctMTextData record = mtext;
  // The record is stored as raw bytes, so a pointer kept in it would mean nothing to a later
  // reader and might be taken for a blob it owns. The text follows the record instead.
  record.longText = nullptr;
  record.shortText[0] = '\0';
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = blob != nullptr ? hctStreamOpenWrite(blob) : nullptr;
  bool ok = stream != nullptr && hctStreamWrite(stream, &record, sizeof record) == 1 &&
            hctStreamWrite(stream, text, std::strlen(text) + 1) == 1;
  // A failed close counts as a failed write, so a blob that may be incomplete is not returned.
  if (stream != nullptr && hctStreamClose(stream) != 1) ok = false;
  if (!ok) {
    hctBlobFree(blob);
    return nullptr;
  }
  return blob;
}

bool hctReadAttributeMText(HctBlob* blob, HctMTextData* mtext) {
  if (blob == nullptr) return false;
  const int32_t size = hctBlobSize(blob);
  // The smallest valid blob is the record plus the terminator of an empty text.
  if (size < static_cast<int32_t>(sizeof(HctMTextData)) + 1) return false;
  std::vector<char> bytes(static_cast<size_t>(size));
  HctStream* stream = hctStreamOpenRead(blob);
  if (stream == nullptr) return false;
  const bool read = hctStreamRead(stream, bytes.data(), bytes.size()) == 1;
  hctStreamFree(stream);
  if (!read) return false;
  HctMTextData record;
  std::memcpy(&record, bytes.data(), sizeof record);
  // Forces an end on the text, so that strlen below stays within bytes even when the stored text
  // has no terminator.
  bytes.back() = '\0';
  const char* text = bytes.data() + sizeof record;
  record.longText = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = record.longText != nullptr ? hctStreamOpenWrite(record.longText) : nullptr;
  bool ok = out != nullptr && hctStreamWrite(out, text, std::strlen(text) + 1) == 1;
  if (out != nullptr && hctStreamClose(out) != 1) ok = false;
  if (!ok) {
    hctBlobFree(record.longText);
    return false;
  }
  *mtext = record;
  // *mtext is assigned only after the new text blob is complete, so a failed read leaves the
  // caller's data as it was.
  return true;
}
