// The entity reader's side of a MULTILEADER read as plain entities: its style taken, its
// records made and kept here, and each handed out with the names the loader resolves and its
// blobs.
#include "toolkit/dxf/detail/mleader_records.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/kept_names.h"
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

// The kept records and where the reader stands when they are to be handed out.
std::vector<HctDxfMLeaderRecord> g_records;
HctEntityHeader g_header{};
size_t g_next = 0;
int64_t g_position = -1;

// Keeps the records of the multileader just read, each to be handed out under header (its type
// that of the record) while the reader stands at position, the entity after the multileader.
void keepRecords(std::vector<HctDxfMLeaderRecord> records, const HctEntityHeader& header, int64_t position) {
  g_records = std::move(records);
  g_header = header;
  g_next = 0;
  g_position = position;
}

// The next kept record, its header made in header: the first under the multileader's handle,
// the others under none and without its extended data.
const HctDxfMLeaderRecord& takeRecord(HctEntityHeader* header) {
  const HctDxfMLeaderRecord& record = g_records[g_next];
  *header = g_header;
  if (g_next > 0) {  // the first record is the multileader's: the others own no handle nor blobs
    header->handle = kHctNullHandle;
    header->extensionDictionary = kHctNullHandle;
    header->xdata = nullptr;
    header->xdataSize = 0;
    header->reactors = nullptr;
    header->reactorCount = 0;
  }
  header->type = record.type;
  header->colour = record.colour;
  header->lineWeight = record.lineWeight;
  header->extrusion = record.extrusion;
  hctUpdateExtrusionFlag(header);
  ++g_next;
  return record;
}

// The record of handle that get (a table's look-up by handle) copies into out, the last error
// left as it was whether it finds one or not, as the look-ups by name leave it: a record the
// multileader names that the drawing lacks is no failure of the load.
template <typename Record>
bool lookUp(int (*get)(HctDrawing*, const HctHandle&, Record*), HctDrawing* drawing, const HctHandle& handle,
            Record* out) {
  const int32_t error = hctGetLastError();
  const bool found = get(drawing, handle, out) == 1;
  hctSetLastError(error);
  return found;
}

// The name of the block record of handle, for a multileader's arrowheads and block content.
HctDxfBlockNameOf blockNamesOf(HctDrawing* drawing) {
  return [drawing](const HctHandle& handle, std::string* name) {
    auto block = std::make_unique<HctBlockRecord>();
    if (!lookUp(hctGetBlockByHandle, drawing, handle, block.get())) return false;
    *name = block->name;
    return true;
  };
}

// The name of a multileader's leader linetype: "" (the multileader's own) for none, for an
// unknown one and for BYBLOCK.
std::string leaderLinetypeName(HctDrawing* drawing, const HctHandle& handle) {
  auto linetype = std::make_unique<HctLinetypeRecord>();
  if (hctHandleIsNull(handle) || !lookUp(hctGetLinetypeByHandle, drawing, handle, linetype.get()) ||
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
  if (lookUp(hctGetTextStyleByHandle, state->drawing, mtext->style, style.get()))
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
  const HctDxfMLeaderLayout laid = hctDxfMLeaderRecords(*mleader, own, blockNamesOf(state->drawing), &records);
  const char* block = state->blockEntitiesMode ? state->currentBlockName : "";
  const bool paperSpace = (header->flags & kHctEntFlagPaperSpace) != 0;
  const HctHandle layer = hctDxfEntityLayer(state);
  // Told as damaged: one that is, and one that draws nothing for the loss of a part it holds;
  // one drawn without a part, for each part left out.
  if (laid.damaged || (records.empty() && !laid.lost.empty()))
    hctDxfNoteSkippedEntity(kHctDxfMLeaderName, block, header->handle, true, layer, paperSpace);
  else if (!records.empty())
    for (const HctDxfPartLeftOut part : laid.lost)
      hctDxfNotePartLeftOut(kHctDxfMLeaderName, block, header->handle, layer, paperSpace, part);
  if (records.empty()) {
    hctFreeEntityData(state->drawing, header, data);
    return false;
  }
  keepRecords(std::move(records), *header, hctDxfTell(&state->reader));
  return hctDxfTakeMLeaderEntity(state, header, data);
}

bool hctDxfTakeMLeaderEntity(HctDxfState* state, HctEntityHeader* header, HctEntityData* data) {
  if (g_records.empty()) return false;  // at once: most entities read are no multileader's
  if (g_next >= g_records.size() || hctDxfTell(&state->reader) != g_position) {
    hctDxfForgetMLeaderRecords();
    return false;
  }
  const HctDxfMLeaderRecord& record = takeRecord(header);
  std::memcpy(data, &record.data, sizeof *data);
  hctKeepName(state->drawing, state->entityLinetypeName, kHctDxfNameCapacity, record.linetype.c_str());
  if (record.type == kHctEntSpline) data->spline.data = realsBlob(record.values);
  if (record.type == kHctEntMText) takeText(state, record.text, &data->mtext);
  return true;
}

void hctDxfForgetMLeaderRecords() {
  g_records = {};
  g_next = 0;
  g_position = -1;
}

