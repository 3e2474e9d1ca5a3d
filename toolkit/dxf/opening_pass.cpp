// The opening pass: sections, HEADER, and the positions the record slots seek to later.
#include "toolkit/dxf/detail/opening_pass.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/header.h"
#include "toolkit/core/kept_names.h"
#include "toolkit/core/names.h"
#include "toolkit/core/stream.h"
#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/detail/entity_reader.h"
#include "toolkit/dxf/detail/group_index.h"
#include "toolkit/dxf/detail/header_section.h"
#include "toolkit/dxf/detail/section_search.h"
#include "toolkit/dxf/detail/solid_model_section.h"
#include "toolkit/dxf/dxf_readers.h"
#include "toolkit/dxf/skipped_entities.h"

namespace {

constexpr int kProgressGroups = 100;

// The names of the solids the walk of the space entities may look at (isSolidName).
constexpr const char* kSolidNames[] = {"3DSOLID", "REGION", "BODY"};

// hctDxfSetOpeningPassEndsAtSolid, and whether the last pass ended so.
bool g_endsAtSolid = false;
bool g_endedAtSolid = false;

// A table the pass records: its name and its table-present bit.
struct TableName {
  const char* name;
  HctDxfTable table;
  uint16_t presentBit;
};

constexpr TableName kTableNames[] = {
    {"VPORT", kHctDxfVportTable, 0x0020},     {"LTYPE", kHctDxfLtypeTable, 0x0002},
    {"LAYER", kHctDxfLayerTable, 0x0004},     {"STYLE", kHctDxfStyleTable, 0x0008},
    {"VIEW", kHctDxfViewTable, 0x0010},       {"UCS", kHctDxfUcsTable, 0x0100},
    {"APPID", kHctDxfAppIdTable, 0x0040},     {"DIMSTYLE", kHctDxfDimStyleTable, 0x0080},
    {"BLOCK_RECORD", kHctDxfBlockRecordTable, 0x0200},
};

const TableName* findTable(const char* name) {
  for (const TableName& entry : kTableNames) {
    if (std::strcmp(entry.name, name) == 0) return &entry;
  }
  return nullptr;
}

// Why a name of a table or section the reader knows none of was passed over: it is one of
// names (nameOf gives each) in other letter cases, which tells of a damaged file, as DXF
// writers write them in capitals and the reader matches them exactly; else it is unknown.
template <typename Names, typename NameOf>
HctDxfSkipReason unknownNameReason(const char* name, const Names& names, NameOf nameOf) {
  const bool miscased = std::any_of(std::begin(names), std::end(names),
                                    [&](const auto& entry) { return hctStrCmpNoCase(nameOf(entry), name) == 0; });
  return miscased ? HctDxfSkipReason::miscasedName : HctDxfSkipReason::unknownName;
}

// The sections the pass reads or passes over knowingly: THUMBNAILIMAGE holds only the preview
// image other programs show, which no page draws.
constexpr const char* kSectionNames[] = {"HEADER",  "TABLES",   "BLOCKS",  "ENTITIES",
                                         "OBJECTS", "ACDSDATA", "CLASSES", "THUMBNAILIMAGE"};

bool knownSection(const char* name) {
  return std::any_of(std::begin(kSectionNames), std::end(kSectionNames),
                     [&](const char* known) { return std::strcmp(known, name) == 0; });
}

void reportProgress(HctDxfState* state) {
  const int64_t position = hctDxfTell(&state->reader);
  const int16_t before = state->percent;
  while (state->progressStep > 0 && state->progressThreshold < position && state->percent < 100) {
    state->progressThreshold += state->progressStep;
    state->percent = static_cast<int16_t>(state->percent + 5);
  }
  if (state->percent > 100) state->percent = 100;
  const HctContext* context = hctContext();
  if (state->percent != before && context != nullptr && context->hostProcs.progress != nullptr) {
    context->hostProcs.progress(state->percent);
  }
}

// Reads the next group inside a section; the end of the file sets failCode.
bool next(HctDxfState* state, int32_t failCode) {
  if (++state->groupCounter % kProgressGroups == 0) reportProgress(state);
  const HctDxfReadResult result = hctDxfReadGroup(&state->reader);
  if (result == kHctDxfReadEnd) hctSetLastError(failCode);
  return result == kHctDxfReadOk;
}

// The names of the groups 0 a section's walk acts on: name (when not null), ENDSEC, and the
// solids' while the walk may look at one (looksAtSolid); at every other group 0 it reads on.
HctDxfNames walkedNames(const HctDxfState* state, const char* name, const char* (&names)[std::size(kSolidNames) + 2]) {
  size_t count = 0;
  if (name != nullptr) names[count++] = name;
  names[count++] = "ENDSEC";
  if (state->solidLooks > 0) {
    for (const char* solid : kSolidNames) names[count++] = solid;
  }
  return HctDxfNames(names, count);
}

// Reads groups, skimming, up to the next group of code 0 (for a binary file, the next named one
// of walked), each counted and reported as next counts and reports it; the end of the file sets
// failCode.
bool nextName(HctDxfState* state, int32_t failCode, HctDxfNames walked) {
  for (;;) {
    if (++state->groupCounter % kProgressGroups == 0) reportProgress(state);
    int reads = 0;  // this read and those up to the next report
    const HctDxfReadResult result = hctDxfSkimToNames(
        &state->reader, kProgressGroups - state->groupCounter % kProgressGroups, walked, &reads);
    state->groupCounter += reads - 1;
    if (result == kHctDxfReadEnd) hctSetLastError(failCode);
    if (result != kHctDxfReadOk) return false;
    if (state->reader.group.code == 0) return true;
  }
}

// The code is looked at first: most groups are not 0, and the look-up is a call.
bool atEndSec(const HctDxfState* state) {
  return state->reader.group.code == 0 && hctDxfGroupIs(&state->reader, 0, "ENDSEC");
}

int32_t groupPosition(const HctDxfState* state) { return static_cast<int32_t>(state->reader.groupStart); }

// One TABLE of the TABLES section, the reader at its 0 "TABLE" group. Leaves the group
// after its ENDTAB (or its ENDSEC) current. A table of a name the reader knows no table of is
// passed over and noted with the count of its records (hctDxfNoteSkippedTable), and whether its
// name is a known one in other letter cases.
bool scanTable(HctDxfState* state) {
  const HctDxfGroup& group = state->reader.group;
  if (!next(state, kHctErrDxfTables)) return false;
  const TableName* table = group.code == 2 ? findTable(group.text) : nullptr;
  const std::string unknown = table == nullptr && group.code == 2 ? group.text : "";
  if (group.code == 2 && !next(state, kHctErrDxfTables)) return false;
  size_t unknownRecords = 0;
  const auto noteUnknown = [&] {
    const auto nameOf = [](const TableName& known) { return known.name; };
    if (table == nullptr)
      hctDxfNoteSkippedTable(unknown.c_str(), unknownRecords, unknownNameReason(unknown.c_str(), kTableNames, nameOf));
  };
  HctDrawing* drawing = state->drawing;
  if (table != nullptr && drawing->versionIndex >= 5 && hctDxfValueKind(group.code, false) == HctDxfValueKind::handle) {
    drawing->tableControls[table->table] = group.handle;
    if (!next(state, kHctErrDxfTables)) return false;
  }
  while (!hctDxfGroupIs(&state->reader, 0, "ENDTAB")) {
    if (atEndSec(state)) {
      noteUnknown();
      return true;
    }
    if (table == nullptr && group.code == 0) ++unknownRecords;
    // A record's name a name kept for a longer one is not to take.
    if (group.code == 2) hctReserveName(drawing, group.text);
    if (table != nullptr && group.code == 0 && std::strcmp(group.text, table->name) == 0) {
      HctDxfTablePlace& place = state->tables[table->table];
      if (place.count++ == 0) place.firstRecord = groupPosition(state);
      state->tablePresent |= table->presentBit;
    }
    if (!next(state, kHctErrDxfTables)) return false;
  }
  noteUnknown();
  return next(state, kHctErrDxfTables);
}

bool scanTables(HctDxfState* state) {
  if (!next(state, kHctErrDxfTables)) return false;
  while (!atEndSec(state)) {
    if (hctDxfGroupIs(&state->reader, 0, "TABLE")) {
      if (!scanTable(state)) return false;
    } else if (!next(state, kHctErrDxfTables)) {
      return false;
    }
  }
  return true;
}

// Solids of the space entities the walk looks at, at most: a drawing's solids mostly share
// one format, and a drawing of many older ones is not to pay for looking at each twice.
constexpr int32_t kSolidsLookedAt = 8;

// REGION, 3DSOLID or BODY; the first letter is looked at first, as most names are others.
// The look at solids is inlined into the walk, whose code lies with what a load runs.
[[gnu::always_inline]] inline bool isSolidName(const char* name) {
  switch (name[0]) {
    case '3': return std::strcmp(name, "3DSOLID") == 0;
    case 'R': return std::strcmp(name, "REGION") == 0;
    case 'B': return std::strcmp(name, "BODY") == 0;
    default: return false;
  }
}

// Whether the walk may end at the accepted solid at solidStart: the option is on and no
// section that follows can change what the load reads before the space entities (HEADER,
// BLOCKS, ENTITIES, whose later sections add to what is read, and CLASSES and TABLES
// when none came yet). Looked for in the bytes (hctDxfMayBeginSection), which costs far less
// than walking the groups.
[[gnu::noinline]] bool endsAtSolid(const HctDxfState* state, int64_t solidStart) {
  if (!g_endsAtSolid) return false;
  const char* names[5] = {"HEADER", "BLOCKS", "ENTITIES"};
  size_t count = 3;
  if (state->classesStart == 0) names[count++] = "CLASSES";
  if (state->tablesSeen == 0) names[count++] = "TABLES";
  return !hctDxfMayBeginSection(state->reader, solidStart, HctDxfNames(names, count));
}

// Whether the walk looks at the solid whose group 0 is current: one of the first solids of the
// space entities (HctDxfState::solidLooks), while the load has a judge of stored solids and
// either the reader records the groups it reads or the walk may end at an accepted solid.
[[gnu::always_inline]] inline bool looksAtSolid(const HctDxfState* state) {
  if (state->solidLooks <= 0 || state->reader.group.code != 0 || !isSolidName(state->reader.group.text)) return false;
  const HctContext* context = hctContext();
  const HctDxfGroupIndex* index = state->reader.index;
  return context != nullptr && context->solidLoadStop != nullptr &&
         (g_endsAtSolid || (index != nullptr && index->recording()));
}

// A solid of the space entities, the reader at its group 0: its groups are read with their
// values, counted as next counts them, until the head of its solid-model text can be judged,
// the text ends or the entity does. When the load's judge accepts the head, the load ends at
// that solid or fails before it, unless the solid is not stored where it ends the load: the
// passes that read the rest of the file again (the block entities, the objects) are then not
// expected to run, and the record of the groups stops, so that the walk passes over the rest
// without recording it. The record only spares the later passes finding lines, so that a
// wrong guess costs time and never changes a load. With hctDxfSetOpeningPassEndsAtSolid on,
// the walk ends at the accepted solid (HctDxfState::passEnd) unless the rest of the file may
// hold a section the load reads before the space entities (endsAtSolid). *atName when the
// read ended at a group 0, which the walk has yet to look at. False when a read fails, as
// nextName fails.
[[gnu::always_inline]] inline bool lookAtSolid(HctDxfState* state, int32_t failCode, bool* atName) {
  --state->solidLooks;
  HctDxfReader* reader = &state->reader;
  const int64_t solidStart = reader->groupStart;
  const HctDxfGroup& group = reader->group;
  std::string text;
  HctDxfSolidHead head = HctDxfSolidHead::tooShort;
  bool ok = true;
  reader->skim = 0;
  while (head == HctDxfSolidHead::tooShort && (ok = next(state, failCode))) {
    if (group.code == 0) {
      *atName = true;
      break;
    }
    if (group.code == 1 || group.code == 3) {
      hctDxfAppendSolidText(group, &text);
      head = hctDxfJudgeSolidHead(text, state->drawing->versionIndex);
    } else if (!text.empty()) {
      break;  // the first other group ends the text
    }
  }
  reader->skim = 1;
  if (ok && head == HctDxfSolidHead::accepted) {
    hctDxfStopGroupIndex(reader);
    if (endsAtSolid(state, solidStart)) state->passEnd = static_cast<int32_t>(solidStart);
    state->solidLooks = 0;  // nothing is left to look for
  }
  return ok;
}

// Walks a section to its ENDSEC, calling mark for every group 0 named name. Only names are
// looked at, so the values of other groups are passed over unread, and only the groups of
// code 0 that nextName stops at are looked at here, and the solids looksAtSolid chooses as
// lookAtSolid looks at them.
template <typename Mark>
[[gnu::always_inline]] inline bool scanSection(HctDxfState* state, int32_t failCode, const char* name, Mark mark) {
  state->reader.skim = 1;
  bool ok = true;
  bool atName = false;  // the current group 0 was read by the look at a solid
  const char* names[std::size(kSolidNames) + 2];
  HctDxfNames walked = walkedNames(state, name, names);
  do {
    ok = atName || nextName(state, failCode, walked);
    atName = false;
    if (ok && name != nullptr && hctDxfGroupIs(&state->reader, 0, name) && !mark()) {
      hctSetLastError(failCode);
      ok = false;
    }
    if (ok && looksAtSolid(state)) {
      ok = lookAtSolid(state, failCode, &atName);
      walked = walkedNames(state, name, names);  // the look may end the looks at solids
    }
  } while (ok && state->passEnd == 0 && !atEndSec(state));
  state->reader.skim = 0;
  return ok;
}

// Appends a position to a blob through a write cursor opened for the section.
bool scanPositions(HctDxfState* state, HctBlob* blob, int32_t failCode, const char* name, int32_t* count,
                   bool record) {
  HctStream* stream = hctStreamOpenAppend(blob);  // a later section of the kind adds to the list
  if (stream == nullptr) {
    hctSetLastError(failCode);
    return false;
  }
  const bool ok = scanSection(state, failCode, record ? name : nullptr, [&] {
    ++*count;
    return hctStreamPutLong(stream, groupPosition(state)) == 1;
  });
  const int32_t error = hctGetLastError();
  const bool closed = hctStreamClose(stream) == 1;
  hctSetLastError(ok && !closed ? failCode : error);
  return ok && closed;
}

// Every BLOCKS section's blocks are read: the list of block positions grows, section by section.
bool scanBlocks(HctDxfState* state) {
  if (state->blocksStart == 0) state->blocksStart = static_cast<int32_t>(hctDxfTell(&state->reader));
  return scanPositions(state, state->drawing->dxfBlockPositions, kHctErrDxfBlocks, "BLOCK", &state->blockCount,
                       true);
}

// Every ENTITIES section's entities are read, in file order (HctDxfState::entitySections).
bool scanEntities(HctDxfState* state) {
  const int32_t start = static_cast<int32_t>(hctDxfTell(&state->reader));
  if (state->entitySectionCount == 0) state->entitiesStart = start;
  const bool record = state->drawing->versionIndex >= 4;
  state->solidLooks = kSolidsLookedAt;
  const bool ok = scanPositions(state, state->drawing->dxfViewportPositions, kHctErrDxfEntities, "VIEWPORT",
                                &state->viewportCount, record);
  state->solidLooks = 0;
  if (!ok) return false;
  // Ended at a solid: the load ends there, or fails past it (hctDxfNextEntity).
  const int32_t end = state->passEnd > 0 ? INT32_MAX : groupPosition(state);
  if (state->entitySectionCount == 0) state->entitiesEnd = end;
  state->entitySections[state->entitySectionCount++] = HctDxfRange{start, end};
  return true;
}

bool scanObjects(HctDxfState* state) {
  state->objectsStart = static_cast<int32_t>(hctDxfTell(&state->reader));
  return scanSection(state, kHctErrDxfObjects, "MLINESTYLE", [&] {
    if (state->mlineStyleCount++ == 0) state->firstMlineStyle = groupPosition(state);
    return true;
  });
}

// The ACDSDATA section, the reader at its name group: the models of its records are kept
// (hctDxfSolidModels). Leaves its ENDSEC current, or the reader before a 0 "SECTION" or
// "EOF" that comes first, which the walk then reads as it reads them anywhere.
bool readSolidModels(HctDxfState* state) {
  HctDxfSolidModels& models = hctDxfSolidModels();
  bool ok = true;
  while ((ok = next(state, kHctErrEndOfFile)) && !atEndSec(state)) {
    if (hctDxfGroupIs(&state->reader, 0, "SECTION") || hctDxfGroupIs(&state->reader, 0, "EOF")) {
      hctDxfSeek(&state->reader, state->reader.groupStart);
      break;
    }
    models.addGroup(state->reader);
  }
  models.finish();
  return ok;
}

// A section the pass reads nothing of, the reader at its name group: read to its 0 "ENDSEC"
// or to a 0 "SECTION" or "EOF" that comes first, which the reader is left before for the walk
// to read. When noted (why given), the section is noted passed over (hctDxfNoteSkippedSection)
// with its records of entity kinds (hctDxfNamesEntityKind), which tell, in a section of no
// known name, of a damaged file whose entities are lost, and whether a SECTION came first (the
// file is damaged: what follows was read as a section of its own).
bool passOverSection(HctDxfState* state, const std::string& name, const HctDxfSkipReason* why) {
  size_t entities = 0;
  bool ok = true;
  bool unended = false;
  while ((ok = next(state, kHctErrEndOfFile)) && !atEndSec(state)) {
    if (state->reader.group.code != 0) continue;
    if (hctDxfGroupIs(&state->reader, 0, "SECTION") || hctDxfGroupIs(&state->reader, 0, "EOF")) {
      unended = hctDxfGroupIs(&state->reader, 0, "SECTION");
      hctDxfSeek(&state->reader, state->reader.groupStart);
      break;
    }
    if (why != nullptr && hctDxfNamesEntityKind(state->reader.group.text)) ++entities;
  }
  if (ok && why != nullptr) hctDxfNoteSkippedSection(name.c_str(), *why, entities, unended);
  return ok;
}

// One section, the reader at its name group.
bool readSection(HctDxfState* state) {
  const char* name = state->reader.group.text;
  if (std::strcmp(name, "HEADER") == 0) {
    state->tablePresent |= kHctDxfHeaderPresent;
    if (hctDxfReadHeaderSection(state, state->drawing->header)) {
      hctDxfFinishHeader(state, state->drawing);
      return true;
    }
    if (hctGetLastError() == kHctErrDxfEndOfFile) hctSetLastError(kHctErrDxfHeaderSection);
    return false;
  }
  if (std::strcmp(name, "TABLES") == 0 && state->tablesSeen == 0) {
    state->tablesSeen = 1;
    return scanTables(state);
  }
  // Only the first TABLES and CLASSES sections are read, and the first kHctDxfEntitySections
  // ENTITIES sections: a later one is passed over, told.
  if ((std::strcmp(name, "TABLES") == 0) || (std::strcmp(name, "CLASSES") == 0 && state->classesStart != 0) ||
      (std::strcmp(name, "ENTITIES") == 0 && state->entitySectionCount == kHctDxfEntitySections)) {
    const HctDxfSkipReason why = name[0] == 'E' ? HctDxfSkipReason::pastRead : HctDxfSkipReason::repeated;
    return passOverSection(state, name, &why);
  }
  if (std::strcmp(name, "BLOCKS") == 0) return scanBlocks(state);
  if (std::strcmp(name, "ENTITIES") == 0) return scanEntities(state);
  if (std::strcmp(name, "OBJECTS") == 0) return scanObjects(state);
  if (std::strcmp(name, "ACDSDATA") == 0) return readSolidModels(state);
  if (std::strcmp(name, "CLASSES") == 0 && state->classesStart == 0) {
    state->classesStart = static_cast<int32_t>(hctDxfTell(&state->reader));
  }
  // Other sections are passed over; one of a name the pass knows none of is noted, once for
  // its name.
  if (knownSection(name)) return passOverSection(state, name, nullptr);
  const HctDxfSkipReason unknown = unknownNameReason(name, kSectionNames, [](const char* known) { return known; });
  return passOverSection(state, name, &unknown);
}

bool prepare(HctDrawing* drawing, HctDxfState* state) {
  hctDxfResetState();
  hctDxfForgetSkippedEntities();
  hctDxfCloseReader(&state->reader);  // the bytes of a load that never finished
  hctDxfClearState(state);
  if (drawing == nullptr || drawing->file == nullptr || drawing->header == nullptr) return false;
  state->drawing = drawing;
  if (!hctDxfOpenReader(&state->reader, drawing->file, drawing->sourceFormat == kHctSourceBinaryDxf,
                        drawing->versionIndex)) {
    return false;
  }
  drawing->readPosition = &state->reader.position;
  hctDxfStartGroupIndex(&state->reader);  // the record passes read the same groups again
  hctBlobFree(drawing->dxfBlockPositions);
  hctBlobFree(drawing->dxfViewportPositions);
  drawing->dxfBlockPositions = hctBlobNew(kHctDefaultChunkSize);
  drawing->dxfViewportPositions = hctBlobNew(kHctDefaultChunkSize);
  if (drawing->dxfBlockPositions == nullptr || drawing->dxfViewportPositions == nullptr) return false;
  hctSetDefaultHeader(drawing->header);
  drawing->header->handling = 1;
  drawing->header->acadver[0] = '\0';
  hctDxfResetHeaderNames(state);
  state->progressStep = state->reader.size / 20;
  state->progressThreshold = state->progressStep;
  return true;
}

void releasePositions(HctDrawing* drawing) {
  hctBlobFree(drawing->dxfBlockPositions);
  hctBlobFree(drawing->dxfViewportPositions);
  drawing->dxfBlockPositions = nullptr;
  drawing->dxfViewportPositions = nullptr;
}

// The walk over the sections; 1 at 0 "EOF" or at the solid the walk ended at.
bool walkSections(HctDxfState* state) {
  for (;;) {
    if (!next(state, kHctErrEndOfFile)) return false;
    const HctDxfGroup& group = state->reader.group;
    if (hctDxfGroupIs(&state->reader, 0, "EOF")) {
      hctDxfMarkDataEnd(&state->reader);  // whatever follows is not part of the drawing
      return true;
    }
    if (!hctDxfGroupIs(&state->reader, 0, "SECTION")) continue;
    if (!next(state, kHctErrEndOfFile)) return false;
    if (group.code == 2 && !readSection(state)) return false;
    if (state->passEnd > 0) return true;
  }
}

void finish(HctDxfState* state, HctDrawing* drawing) {
  // A header name kept before the tables were walked follows its name kept now.
  for (char* name : state->headerNames) hctMovedName(drawing, name, kHctDxfNameCapacity);
  if (!(state->tablePresent & kHctDxfHeaderPresent) && drawing->versionIndex < 0) {
    drawing->versionIndex = 4;
    drawing->noHandles = 1;
  }
  drawing->handlesOn = drawing->header->handling != 0 ? 1 : 0;
  if (drawing->handlesOn && !hctHandleIsNull(drawing->header->handseed)) drawing->nextHandle = drawing->header->handseed;
  const HctContext* context = hctContext();
  if (context != nullptr && context->hostProcs.progress != nullptr) context->hostProcs.progress(100);
}

}  // namespace

int32_t hctDxfReadFile(HctDrawing* drawing, void*, void*, void*) {
  g_endedAtSolid = false;
  hctSetLastError(kHctErrDxfPrepare);
  HctDxfState* state = hctDxfState();
  if (!prepare(drawing, state)) {
    if (drawing != nullptr) releasePositions(drawing);
    hctDxfResetState();
    if (drawing != nullptr) drawing->readPosition = nullptr;
    hctSetLastError(kHctErrDxfPrepare);
    return 0;
  }
  if (!walkSections(state)) {
    releasePositions(drawing);
    hctDxfResetState();
    drawing->readPosition = nullptr;
    return 0;
  }
  hctDxfStopGroupIndex(&state->reader);
  g_endedAtSolid = state->passEnd > 0;
  finish(state, drawing);
  hctSetLastError(kHctErrNone);
  return 1;
}

void hctDxfSetOpeningPassEndsAtSolid(bool on) {
  g_endsAtSolid = on;
  g_endedAtSolid = false;
}

bool hctDxfOpeningPassEndedAtSolid() { return g_endedAtSolid; }
