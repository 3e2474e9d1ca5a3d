#include "toolkit/solids/sat/drawing_sat_texts.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "toolkit/core/blob.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/solids/sat/sat_parser.h"

namespace {

bool isSolidType(uint16_t type) { return type == kHctEntRegion || type == kHctEnt3dSolid || type == kHctEntBody; }

// The blob's bytes as text, at most limit of them.
std::string blobText(HctBlob* blob, size_t limit = SIZE_MAX) {
  std::string text(std::min(static_cast<size_t>(std::max(hctBlobSize(blob), 0)), limit), '\0');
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

// Bytes of a SAT text enough for its version or the binary form's mark.
constexpr size_t kSatHeadBytes = kHctSolidJudgedBytes;

// Calls visit(header, data, block name) for every REGION, 3DSOLID and BODY with a SAT text,
// block by block in the order of the block table, entities in their order within the block.
// A block's entities are walked by their headers; only the solids are read whole. A
// drawing that never stored a solid is not walked.
template <typename Visit>
void forEachSolid(HctDrawing* drawing, Visit visit) {
  std::vector<HctBlockRecord> blocks;
  if (drawing == nullptr || drawing->solidsStored == 0 || hctRewindBlocks(drawing) == 0) return;
  auto record = std::make_unique<HctBlockRecord>();
  while (hctNextBlock(drawing, record.get()) != 0) {
    if (record->placeholder == 0) blocks.push_back(*record);
  }
  auto header = std::make_unique<HctEntityHeader>();
  auto data = std::make_unique<HctEntityData>();
  for (const HctBlockRecord& block : blocks) {
    HctList* list = block.entities;
    if (block.handle == drawing->modelSpaceBlock) list = drawing->modelSpace;
    if (block.handle == drawing->paperSpaceBlock) list = drawing->paperSpace;
    if (list == nullptr || hctRewindEntities(list) == 0) continue;
    std::vector<HctHandle> solids;
    while (hctNextEntity(list, header.get(), nullptr) != 0)
      if (isSolidType(header->type)) solids.push_back(header->handle);
    for (const HctHandle& handle : solids) {
      if (hctGetEntityByHandle(drawing, list, handle, header.get(), data.get()) != 0 &&
          data->solidModel.satText != nullptr)
        visit(*header, *data, block.name);
    }
  }
}


}  // namespace

std::vector<HctSatText> hctCollectSatTexts(HctDrawing* drawing) {
  std::vector<HctSatText> texts;
  forEachSolid(drawing, [&texts](const HctEntityHeader& header, const HctEntityData& data, const std::string& block) {
    texts.push_back({hctSolidHandleText(header.handle), header.type, block, blobText(data.solidModel.satText)});
  });
  return texts;
}

bool hctSatTextOfNewerFormat(std::string_view head) {
  if (head.starts_with(kHctSabMark)) return true;
  satParser parser(head);
  return parser.readVersion() > satParser::kNewestVersion;
}

bool hctSolidDataOfNewerFormat(const HctEntityData& data) {
  return data.solidModel.satText != nullptr &&
         hctSatTextOfNewerFormat(blobText(data.solidModel.satText, kSatHeadBytes));
}

size_t hctCountSolidsOfNewerFormat(HctDrawing* drawing) {
  size_t count = 0;
  forEachSolid(drawing, [&count](const HctEntityHeader&, const HctEntityData& data, const std::string&) {
    if (hctSolidDataOfNewerFormat(data)) ++count;
  });
  return count;
}

const char* hctSolidTypeName(uint16_t type) {
  switch (type) {
    case kHctEntRegion: return "REGION";
    case kHctEnt3dSolid: return "3DSOLID";
    case kHctEntBody: return "BODY";
    default: return "";
  }
}
