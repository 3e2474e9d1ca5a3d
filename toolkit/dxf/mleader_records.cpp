// The entity reader's side of a MULTILEADER read as plain entities: its style taken, its
// records made and kept, and each handed out with the names the loader resolves and its blobs.
#include "toolkit/dxf/detail/mleader_records.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/names.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/detail/mleader_entity.h"
#include "toolkit/dxf/detail/mleader_style.h"
#include "toolkit/dxf/detail/record_groups.h"
#include "toolkit/dxf/skipped_entities.h"

namespace {

// The name of the block record of handle, for a multileader's arrowheads and block content.
HctDxfBlockNameOf blockNamesOf(HctDrawing* drawing) {
  return [drawing](const HctHandle& handle, std::string* name) {
    auto block = std::make_unique<HctBlockRecord>();
    if (!hctGetBlockByHandle(drawing, handle, block.get())) return false;
    *name = block->name;
    return true;
  };
}

// The name of a multileader's leader linetype: "" (the multileader's own) for none, for an
// unknown one and for BYBLOCK.
std::string leaderLinetypeName(HctDrawing* drawing, const HctHandle& handle) {
  auto linetype = std::make_unique<HctLinetypeRecord>();
  if (hctHandleIsNull(handle) || !hctGetLinetypeByHandle(drawing, handle, linetype.get()) ||
      hctStrCmpNoCase(linetype->name, "ByBlock") == 0)
    return "";
  return linetype->name;
}

// A blob of what write (given its write cursor, false when a write fails) puts in; null when
// it cannot be written.
template <typename Write>
HctBlob* blobWrittenBy(Write write) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = blob != nullptr ? hctStreamOpenWrite(blob) : nullptr;
  const bool written = stream != nullptr && write(stream);
  if (hctStreamClose(stream) == 1 && written) return blob;
  hctBlobFree(blob);
  return nullptr;
}

// A blob of the values, one real after another.
HctBlob* realsBlob(const std::vector<double>& values) {
  return blobWrittenBy([&](HctStream* stream) {
    for (const double value : values)
      if (hctStreamPutReal(stream, value) != 1) return false;
    return true;
  });
}

// A blob of the text's bytes.
HctBlob* textBlob(const std::string& text) {
  return blobWrittenBy([&](HctStream* stream) { return hctStreamWrite(stream, text.data(), text.size()) == 1; });
}

// The MText's text into its record or a blob, its style's name for the loader to resolve.
void takeText(HctDxfState* state, const std::string& text, HctMTextData* mtext) {
  auto style = std::make_unique<HctTextStyleRecord>();
  if (hctGetTextStyleByHandle(state->drawing, mtext->style, style.get()))
    hctDxfCopyText(state->textStyleName, kHctDxfNameCapacity, style->name);
  if (text.size() < sizeof mtext->shortText) std::memcpy(mtext->shortText, text.c_str(), text.size() + 1);
  else mtext->longText = textBlob(text);
}

}  // namespace

bool hctDxfFinishMLeader(HctDxfState* state, HctEntityHeader* header, HctEntityData* data,
                         HctDxfMLeaderCollector* mleader) {
  hctDxfApplyMLeaderStyle(state, mleader);
  const HctDxfMLeaderOwn own{header->colour, header->lineWeight, state->entityLinetypeName,
                             leaderLinetypeName(state->drawing, mleader->leaderLinetype)};
  std::vector<HctDxfMLeaderRecord> records;
  const bool sound = hctDxfMLeaderRecords(*mleader, own, blockNamesOf(state->drawing), &records);
  if (!sound)
    hctDxfNoteSkippedEntity(kHctDxfMLeaderName, state->blockEntitiesMode ? state->currentBlockName : "",
                            header->handle, true);
  if (records.empty()) {
    hctFreeEntityData(state->drawing, header, data);
    return false;
  }
  hctDxfKeepMLeaderRecords(std::move(records), *header, hctDxfTell(&state->reader));
  return hctDxfTakeMLeaderEntity(state, header, data);
}

bool hctDxfTakeMLeaderEntity(HctDxfState* state, HctEntityHeader* header, HctEntityData* data) {
  const HctDxfMLeaderRecord* record = hctDxfTakeMLeaderRecord(hctDxfTell(&state->reader), header);
  if (record == nullptr) return false;
  std::memcpy(data, &record->data, sizeof *data);
  hctDxfCopyText(state->entityLinetypeName, kHctDxfNameCapacity, record->linetype.c_str());
  if (record->type == kHctEntSpline) data->spline.data = realsBlob(record->values);
  if (record->type == kHctEntMText) takeText(state, record->text, &data->mtext);
  return true;
}

