// The contents a newer program kept of an MTEXT it flattened for an older file, and the MTEXT
// drawn with them.
#include "toolkit/render/detail/mtext_kept_contents.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/context.h"
#include "toolkit/core/dictionary.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/group_item.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/text/mtext_codes.h"

namespace {

// The record a later release writes takes precedence over the one of the release before.
constexpr const char* kLaterRecordName = "ACAD_MTEXT_2008_RT";
constexpr const char* kRecordName = "ACAD_MTEXT_RT";
constexpr int16_t kChecksumGroup = 40;
constexpr int16_t kTextGroup = 1;

// The checksum a record keeps of the flattened text, taken of the MText's own text up to its
// terminator: the sum of each byte (unsigned) times its place, counted from 1. None when the
// text cannot be had or reads empty (as a long text that cannot be read does): no record's
// contents stand in for it then.
std::optional<double> ownChecksum(const HctMTextData& mtext) {
  char* text = nullptr;
  if (hctGetMTextString(&mtext, &text) != 1) return std::nullopt;
  uint64_t sum = 0;
  for (size_t i = 0; text[i] != '\0'; ++i) sum += (i + 1) * static_cast<uint8_t>(text[i]);
  const bool empty = text[0] == '\0';
  hctSysFree(text);
  if (empty) return std::nullopt;
  return static_cast<double>(sum);
}

// The bytes of an object record the lookups read: the header and the data of a dictionary
// or of an xrecord.
constexpr size_t kRecordPart = kHctObjectHeaderSize + std::max(sizeof(HctDictionaryData), sizeof(HctXrecordData));

// The xrecord listed under name in the dictionary.
bool xrecordEntry(HctDrawing* drawing, const HctObjectRecord& dictionary, const char* name,
                  HctObjectRecord* record) {
  HctHandle handle{};
  const uint16_t xrecordClass = hctClassXrecord(drawing);
  return xrecordClass != 0 && hctDictionaryFind(drawing, &dictionary.data.dictionary, name, &handle) == 1 &&
         hctPeekObjectPart(drawing, handle, record, kRecordPart) == 1 &&
         record->type == xrecordClass;
}

// The later record of the entity's extension dictionary, else the earlier one.
bool contentsRecord(HctDrawing* drawing, const HctEntityHeader& header, HctObjectRecord* record) {
  auto dictionary = std::make_unique_for_overwrite<HctObjectRecord>();
  if (hctHandleIsNull(header.extensionDictionary) ||
      hctPeekObjectPart(drawing, header.extensionDictionary, dictionary.get(), kRecordPart) != 1 ||
      dictionary->type != kHctObjDictionary)
    return false;
  return xrecordEntry(drawing, *dictionary, kLaterRecordName, record) ||
         xrecordEntry(drawing, *dictionary, kRecordName, record);
}

// The record's checksum (none when it gives none) and its text items joined. False when an
// item cannot be read.
bool readRecord(const HctXrecordData& data, std::optional<double>* checksum, std::string* text) {
  HctStream* stream = data.data != nullptr ? hctStreamOpenRead(data.data) : nullptr;
  if (stream == nullptr) return false;
  auto item = std::make_unique_for_overwrite<HctGroupItem>();
  bool whole = true;
  while (whole && hctStreamTell(stream) < hctStreamSize(stream)) {
    whole = hctReadGroupItem(stream, item.get()) == 1;
    if (whole && item->code == kChecksumGroup) *checksum = item->value.real;
    if (whole && item->code == kTextGroup) text->append(item->value.text);
  }
  hctStreamFree(stream);
  return whole;
}

}  // namespace

HctBlob* hctMTextKeptContents(HctDrawing* drawing, const HctEntityHeader& header, const HctMTextData& mtext) {
  if (drawing == nullptr || hctHandleIsNull(header.extensionDictionary)) return nullptr;
  const int32_t error = hctGetLastError();
  auto record = std::make_unique_for_overwrite<HctObjectRecord>();
  std::optional<double> checksum;
  std::string kept;
  const bool read = contentsRecord(drawing, header, record.get()) &&
                    readRecord(record->data.xrecord, &checksum, &kept) && !kept.empty();
  hctSetLastError(error);
  if (!read || !checksum) return nullptr;
  const std::optional<double> own = ownChecksum(mtext);
  if (!own || !(std::abs(*own - *checksum) <= 1e-10)) return nullptr;  // a NaN matches nothing
  return hctTextBlob(kept.data(), kept.size());
}

HctMTextToDraw::HctMTextToDraw(HctDrawing* drawing, const HctEntityHeader& header, const HctMTextData& mtext)
    : mtext_(hctMTextAsDrawn(drawing, header, mtext)), keptText_(hctMTextKeptContents(drawing, header, mtext)) {
  if (keptText_ != nullptr) mtext_.longText = keptText_;
}

HctMTextToDraw::~HctMTextToDraw() { hctBlobFree(keptText_); }
