#include "toolkit/solids/sat/drawing_sat_texts.h"

#include <memory>

#include "toolkit/core/blob.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"

namespace {

bool isSolidType(uint16_t type) { return type == kHctEntRegion || type == kHctEnt3dSolid || type == kHctEntBody; }

std::string blobText(HctBlob* blob) {
  std::string text(static_cast<size_t>(std::max(hctBlobSize(blob), 0)), '\0');
  HctStream* stream = hctStreamOpenRead(blob);
  if (stream == nullptr || hctStreamRead(stream, text.data(), text.size()) != 1) text.clear();
  hctStreamFree(stream);
  return text;
}

}  // namespace

std::string hctSolidHandleText(const HctHandle& handle) {
  char hex[17];
  hctBytesToHex(handle.bytes, sizeof handle.bytes, hex);
  const std::string text(hex);
  const size_t first = text.find_first_not_of('0');
  return first == std::string::npos ? "0" : text.substr(first);
}

namespace {

void collectFrom(HctList* list, const std::string& block, std::vector<HctSatText>& out) {
  if (list == nullptr || hctRewindEntities(list) == 0) return;
  auto header = std::make_unique<HctEntityHeader>();
  auto data = std::make_unique<HctEntityData>();
  while (hctNextEntity(list, header.get(), data.get()) != 0) {
    if (!isSolidType(header->type) || data->solidModel.satText == nullptr) continue;
    out.push_back({hctSolidHandleText(header->handle), header->type, block, blobText(data->solidModel.satText)});
  }
}

}  // namespace

std::vector<HctSatText> hctCollectSatTexts(HctDrawing* drawing) {
  std::vector<HctSatText> texts;
  std::vector<HctBlockRecord> blocks;
  if (drawing == nullptr || hctRewindBlocks(drawing) == 0) return texts;
  auto record = std::make_unique<HctBlockRecord>();
  while (hctNextBlock(drawing, record.get()) != 0) {
    if (record->placeholder == 0) blocks.push_back(*record);
  }
  for (const HctBlockRecord& block : blocks) {
    HctList* list = block.entities;
    if (block.handle == drawing->modelSpaceBlock) list = drawing->modelSpace;
    if (block.handle == drawing->paperSpaceBlock) list = drawing->paperSpace;
    collectFrom(list, block.name, texts);
  }
  return texts;
}

const char* hctSolidTypeName(uint16_t type) {
  switch (type) {
    case kHctEntRegion: return "REGION";
    case kHctEnt3dSolid: return "3DSOLID";
    case kHctEntBody: return "BODY";
    default: return "";
  }
}
