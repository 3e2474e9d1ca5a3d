// The models of the ACDSDATA section, by the handle of the entity each belongs to.
#include "toolkit/dxf/detail/solid_model_section.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Groups come one at a time, so a record is known to be complete only when the next code 0
// arrives. That group stores the record before it, then decides whether the new one is collected.
void HctDxfSolidModels::addGroup(const HctDxfReader& reader) {
  const HctDxfGroup& group = reader.group;
  if (group.code == 0) {
    endRecord();
    inRecord_ = std::strcmp(group.text, "ACDSRECORD") == 0;
    return;
  }
  if (!inRecord_) return;
  switch (group.code) {
    case 2:
      if (std::strcmp(group.text, "AcDbDs::ID") == 0) part_ = Part::id;
      else if (std::strcmp(group.text, "ASM_Data") == 0) part_ = Part::model;
      else part_ = Part::other;
      break;
    case 320:
      if (part_ == Part::id) handle_ = group.handle;
      break;
    case 94:
      if (part_ == Part::model) count_ = hctDxfGroupInt32(group);
      break;
    case 310:
      // The 94 count caps the bytes: with a count of 200 and 127 bytes held, another 127-byte
      // chunk adds only 73. Chunks before the count add nothing, as count_ is still 0.
      if (part_ == Part::model && count_ > static_cast<int64_t>(bytes_.size())) {
        HctDxfChunkText chunk;
        const std::span<const uint8_t> chunkBytes = hctDxfChunkBytes(reader, &chunk);
        const size_t room = static_cast<size_t>(count_) - bytes_.size();
        bytes_.append(reinterpret_cast<const char*>(chunkBytes.data()), std::min(room, chunkBytes.size()));
      }
      break;
    default: break;
  }
}

void HctDxfSolidModels::finish() { endRecord(); }

void HctDxfSolidModels::endRecord() {
  // A later record with the same handle replaces the earlier model.
  if (inRecord_ && !hctHandleIsNull(handle_) && !bytes_.empty()) models_[hctHandleOrderKey(handle_)] = std::move(bytes_);
  inRecord_ = false;
  part_ = Part::other;
  handle_ = kHctNullHandle;
  count_ = 0;
  // A moved-from string has unspecified content, so it is emptied explicitly.
  bytes_.clear();
}

// The model leaves the map, so a second call for the same handle returns an empty string.
std::string HctDxfSolidModels::takeModel(const HctHandle& handle) {
  const auto found = models_.find(hctHandleOrderKey(handle));
  if (found == models_.end()) return {};
  std::string model = std::move(found->second);
  models_.erase(found);
  return model;
}

void HctDxfSolidModels::clear() { *this = HctDxfSolidModels(); }

HctDxfSolidModels& hctDxfSolidModels() {
  static HctDxfSolidModels models;
  return models;
}
