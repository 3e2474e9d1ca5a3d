// The DXF operation table.
#include "toolkit/dxf/dxf_readers.h"

#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/object_access.h"

#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/detail/entity_reader.h"
#include "toolkit/dxf/detail/object_reader.h"
#include "toolkit/dxf/detail/opening_pass.h"
#include "toolkit/dxf/detail/table_passes.h"
#include "toolkit/dxf/detail/table_record_reader.h"

namespace {

// Starts from a value-initialised table, so a slot without an assignment here, such as 26 or 28,
// stays empty. The index alone ties an operation to its slot; the order of the lines does not
// matter.
constexpr HctReaderTable makeTable() {
  HctReaderTable table{};
  table.ops[0] = hctDxfNextObjectKind;
  table.ops[1] = hctDxfNextDictionary;
  table.ops[2] = hctDxfNextObject;
  table.ops[8] = hctDxfNextGroup;
  table.ops[12] = hctDxfNextMlineStyle;
  table.ops[27] = hctDxfBeginObjects;
  table.ops[3] = hctDxfNextBlock;
  table.ops[4] = hctDxfNextBlockRecordEntry;
  table.ops[5] = hctDxfNextClass;
  table.ops[6] = hctDxfNextDimStyle;
  table.ops[7] = hctDxfNextEntity;
  table.ops[9] = hctDxfReadFile;
  table.ops[10] = hctDxfNextLayer;
  table.ops[11] = hctDxfNextLinetype;
  table.ops[13] = hctDxfNextAppId;
  table.ops[14] = hctDxfNextTextStyle;
  table.ops[15] = hctDxfNextUcs;
  table.ops[16] = hctDxfNextView;
  table.ops[17] = hctDxfNextVport;
  table.ops[18] = hctDxfNextViewportEntity;
  table.ops[19] = hctDxfBeginBlockEntities;
  table.ops[20] = hctDxfBeginBlocks;
  table.ops[21] = hctDxfBeginClasses;
  table.ops[22] = hctDxfBeginDimStyles;
  table.ops[23] = hctDxfBeginEntities;
  table.ops[24] = hctDxfBeginLayers;
  table.ops[25] = hctDxfBeginLinetypes;
  table.ops[29] = hctDxfBeginAppIds;
  table.ops[30] = hctDxfBeginTextStyles;
  table.ops[31] = hctDxfBeginUcs;
  table.ops[32] = hctDxfBeginViews;
  table.ops[33] = hctDxfBeginViewportEntities;
  table.ops[34] = hctDxfBeginVports;
  return table;
}

// Reads entities until the reader says there are no more (or, in a block, until ENDBLK)
// and frees what each one made.
void readAndDropEntities(HctDrawing* drawing, bool block = false) {
  HctEntityHeader header;
  HctEntityData data;
  for (;;) {
    const int32_t type = hctDxfNextEntity(drawing, &header, &data, nullptr);
    if (type == 0) return;
    // Freed before the ENDBLK test below, so the data of the ENDBLK itself is released too.
    hctFreeEntityData(drawing, &header, &data);
    if (block && type == kHctEntEndBlk) return;
  }
}

// True when the next group ends the OBJECTS section (ENDSEC, EOF, SECTION, not a group 0,
// or no group at all) rather than naming an object of an undeclared class.
bool sectionEnds(HctDxfState* state) {
  HctDxfReader* reader = &state->reader;
  const int64_t position = hctDxfTell(reader);
  const bool read = hctDxfReadGroup(reader) == kHctDxfReadOk;
  // Only a look ahead: the position goes back so that the next operation reads this group again,
  // while reader->group still holds it for the tests below.
  hctDxfSeek(reader, position);
  if (!read || reader->group.code != 0) return true;
  const char* name = reader->group.text;
  return !std::strcmp(name, "ENDSEC") || !std::strcmp(name, "EOF") || !std::strcmp(name, "SECTION");
}

// The object operation for a kind of slot 0.
HctReaderOp objectOperation(int32_t kind) {
  switch (kind) {
    case kHctObjDictionary: return hctDxfNextDictionary;
    case kHctObjGroup: return hctDxfNextGroup;
    case kHctObjMlineStyle: return hctDxfNextMlineStyle;
    // Also takes kind 0, an object whose class is undeclared: hctDxfNextObject then has to move
    // the reader past it, or the walk in hctDxfReadObjects stops.
    default: return hctDxfNextObject;
  }
}

}  // namespace

int hctDxfReadObjects(HctDrawing* drawing, HctDxfObjectVisitor visit, void* context) {
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr || !hctDxfBeginObjects(drawing, nullptr, nullptr, nullptr)) return 0;
  int count = 0;
  for (;;) {
    const int32_t kind = hctDxfNextObjectKind(drawing, nullptr, nullptr, nullptr);
    // Kind 0 has two meanings, told apart by the group that follows: "ENDSEC" ends the walk, while
    // a group 0 with some other name, say "FOO", is an object to pass over.
    if (kind == 0 && sectionEnds(state)) break;
    // Taken after slot 0 has run, so the check at the end of the loop measures the progress of the
    // object operation alone.
    const int64_t before = hctDxfTell(&state->reader);
    HctObjectRecord record;
    int16_t hasXdata = 0;
    // The record is not initialised here, so it is counted, shown and freed only when the
    // operation returns 1.
    if (objectOperation(kind)(drawing, &record, &hasXdata, nullptr) == 1) {
      ++count;
      if (visit != nullptr) visit(drawing, &record, context);
      hctFreeObjectData(drawing, &record);
    }
    if (hctDxfTell(&state->reader) <= before) break;  // nothing was read: a damaged file
  }
  return count;
}

const HctReaderTable& hctDxfReaderTable() {
  // Static, because hctRegisterDxfReaders hands its address to the core, which needs it to outlive
  // the call.
  static constexpr HctReaderTable table = makeTable();
  return table;
}

void hctRegisterDxfReaders() { hctRegisterReaders(HctReaderKind::Dxf, &hctDxfReaderTable()); }

int hctDxfReadAllRecords(HctDrawing* drawing) {
  if (!hctDxfLoadTables(drawing)) return 0;
  hctDxfBeginViewportEntities(drawing, nullptr, nullptr, nullptr);
  HctDxfViewportEntry entry;
  while (hctDxfNextViewportEntity(drawing, &entry, nullptr, nullptr)) {
  }
  hctDxfBeginEntities(drawing, nullptr, nullptr, nullptr);
  readAndDropEntities(drawing);
  HctDxfState* state = hctDxfStateFor(drawing);
  hctDxfBeginBlocks(drawing, nullptr, nullptr, nullptr);
  HctBlockRecord block;
  // Two limits: the block count and the first block that cannot be read. With a count of 3 and a
  // failure on the second, one block is walked.
  for (int32_t i = 0; state != nullptr && i < state->blockCount && hctDxfNextBlock(drawing, &block, nullptr, nullptr);
       ++i) {
    hctBlobFree(block.reactors);
    hctDxfBeginBlockEntities(drawing, nullptr, nullptr, nullptr);
    // Stopping at ENDBLK leaves the reader where the next hctDxfNextBlock takes over.
    readAndDropEntities(drawing, true);
  }
  hctDxfReadObjects(drawing, nullptr, nullptr);
  return 1;
}

void hctDxfFinishLoading(HctDrawing* drawing, HctLoadStop* stop) {
  // Fetched without asking which drawing the state belongs to: the file comparison below decides
  // about the reader, and the last test of the function decides about the rest of the state.
  HctDxfReader* reader = &hctDxfState()->reader;
  if (drawing != nullptr && drawing->file != nullptr && reader->file == drawing->file) {
    if (stop != nullptr) {
      // The offset and line must be taken before hctDxfCloseReader, since the line is worked out
      // from the reader. A binary file has no lines, so stop->line keeps the caller's value.
      stop->offset = reader->groupStart;
      if (!reader->binary) stop->line = hctDxfLineAt(reader, reader->groupStart);
    }
    hctDxfCloseReader(reader);  // the file goes with the drawing, its bytes with the reader
    drawing->readPosition = nullptr;
  }
  // A null drawing resets the state whoever holds it; a drawing that the state does not belong to
  // leaves it alone.
  if (drawing == nullptr || hctDxfStateFor(drawing) != nullptr) hctDxfResetState();
}
