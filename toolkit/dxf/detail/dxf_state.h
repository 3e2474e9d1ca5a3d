// What the DXF reader keeps while one drawing loads: the group reader over the drawing's
// file, where the opening pass found each table, block, the entities and the objects, the
// names the HEADER section gives for later resolution, and the extended-data buffer of the
// record just read. One load runs at a time, so the state is process-wide.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/dxf/group_reader.h"
#include "toolkit/dxf/skipped_entities.h"

struct HctDrawing;
struct HctStream;

// The tables the opening pass records, in the order of the drawing's table-control
// handles (HctDrawing::tableControls).
enum HctDxfTable : int {
  kHctDxfVportTable,
  kHctDxfLtypeTable,
  kHctDxfLayerTable,
  kHctDxfStyleTable,
  kHctDxfViewTable,
  kHctDxfUcsTable,
  kHctDxfAppIdTable,
  kHctDxfDimStyleTable,
  kHctDxfBlockRecordTable,
  kHctDxfTableCount
};

// Table-present bits (HctDxfState::tablePresent).
inline constexpr uint16_t kHctDxfHeaderPresent = 0x0001;

// The names of the HEADER section kept for resolution after loading.
enum HctDxfHeaderName : int {
  kHctDxfCeltype,
  kHctDxfClayer,
  kHctDxfCmlstyle,
  kHctDxfDimstyle,
  kHctDxfDimtxsty,
  kHctDxfTextstyle,
  kHctDxfPucsname,
  kHctDxfUcsname,
  kHctDxfPucsbase,
  kHctDxfPucsorthoref,
  kHctDxfUcsbase,
  kHctDxfUcsorthoref,
  kHctDxfHeaderNameCount
};

// Capacity of each header name.
inline constexpr int kHctDxfNameCapacity = 512;
// Bytes of the extended-data buffer; one record's extended data stays below this.
inline constexpr int kHctDxfXdataCapacity = 32768;
// Linetype markers of the current linetype name.
inline constexpr int16_t kHctDxfByLayerMarker = 0x7FFF;
inline constexpr int16_t kHctDxfByBlockMarker = 32766;

// Where one table's records start in the file and how many the file holds.
struct HctDxfTablePlace {
  int32_t firstRecord;
  int32_t count;
};

// Where one ENTITIES section's entities lie: from behind its name to its ENDSEC group.
struct HctDxfRange {
  int32_t start;
  int32_t end;
};

// The DXF reader's state for the drawing being loaded.
struct HctDxfState {
  HctDrawing* drawing;  // the drawing the state belongs to (null when none)
  HctDxfReader reader;

  // Opening-pass bookkeeping. Positions are file offsets; 0 means not found.
  HctDxfTablePlace tables[kHctDxfTableCount];
  uint16_t tablePresent;  // bit 0 HEADER, then LTYPE, LAYER, STYLE, VIEW, VPORT, APPID,
                          // DIMSTYLE; second byte: UCS, BLOCK_RECORD
  uint8_t tablesSeen;  // the first TABLES section was walked (a later one is passed over)
  int32_t classesStart;
  int32_t blocksStart;
  int32_t blockCount;
  int32_t currentBlockOffset;  // the block being read, from the BLOCKS start
  char currentBlockName[kHctDxfNameCapacity];  // and its name, as its block record gives it
  uint8_t blockEntitiesMode;   // 1 while a block's entities are read
  int32_t entitiesStart;  // the first ENTITIES section's
  int32_t entitiesEnd;    // position of the ENDSEC group of the ENTITIES section being read
  HctDxfRange entitySections[kHctDxfEntitySections];  // every ENTITIES section read, in file order
  uint8_t entitySectionCount;
  uint8_t entitySection;  // the one being read
  int32_t viewportCount;
  int32_t objectsStart;
  int32_t solidLooks;  // solids of the space entities the walk may still look at (opening_pass.cpp)
  int32_t passEnd;     // the solid the walk ended at (0: it walked the whole file)
  int32_t firstMlineStyle;
  int32_t mlineStyleCount;
  HctStream* blockCursor;     // read cursor over the block positions (slots 20 and 3)
  HctStream* viewportCursor;  // read cursor over the viewport positions (slots 33 and 18)
  int32_t viewportPosition;   // position of the viewport entity read last

  // Progress of the opening pass.
  int16_t percent;
  int64_t progressStep;
  int64_t progressThreshold;
  int32_t groupCounter;

  // Names from the HEADER section and the current-linetype marker (0, or one of the
  // kHctDxf*Marker values).
  char headerNames[kHctDxfHeaderNameCount][kHctDxfNameCapacity];
  int16_t currentLinetypeMarker;

  // The layer record just read names its linetype here (group 6).
  char layerLinetypeName[kHctDxfNameCapacity];

  // Names the entity just read gives for the loader to resolve, its last elevation, and
  // what a BLOCK entity gives for its block record.
  char entityLayerName[kHctDxfNameCapacity];     // "0" unless group 8
  char entityLinetypeName[kHctDxfNameCapacity];  // "ByLayer" unless group 6
  char textStyleName[kHctDxfNameCapacity];
  char blockName[kHctDxfNameCapacity];
  char dimStyleName[kHctDxfNameCapacity];
  char shapeName[kHctDxfNameCapacity];
  char mlineStyleName[kHctDxfNameCapacity];
  double lastElevation;
  int32_t entityTrueColour;  // the entity's true colour (group 420, 0xRRGGBB), -1 without one
  uint64_t madeRecords;      // records the reader made (of a MESH, a MULTILEADER) given handles
  bool entityTrueColourDamaged;  // the entity's group 420 is no number
  bool entityTransparent;    // the entity's group 440 gives a transparency other than by layer
  char blockDescription[1024];
  int16_t block71;
  // The polyface mesh whose vertices are being read (polyfaceOpen): the count of faces its
  // POLYLINE gives (72) and the face records read since.
  bool polyfaceOpen;
  int16_t polyfaceFacesSaid;
  int32_t polyfaceFaces;
  // A POLYLINE's vertices or an INSERT's attributes are being read: no SEQEND has ended them.
  bool sequenceOpen;
  uint16_t lastEntityType;  // of the entity read before, in this list (0 for none)

  // Extended data of the record just read, in the text-drawing form: its first xdataLength
  // bytes. The buffer comes last, so that hctDxfClearState leaves it alone.
  uint16_t xdataLength;
  uint8_t xdataFull;  // an append was refused: the record's later groups are not kept
  uint8_t xdata[kHctDxfXdataCapacity];
};

// Zeroes every field of state but the bytes of its extended-data buffer, which are read only
// up to xdataLength: the buffer's pages are then first touched by a drawing with extended
// data, not by every load.
void hctDxfClearState(HctDxfState* state);

// The process-wide state.
HctDxfState* hctDxfState();

// Closes the cursors and forgets the drawing (the drawing keeps and frees the position
// blobs). The group reader keeps the file's bytes, so that where reading stopped can still
// be told, until hctDxfFinishLoading or the next opening pass closes it. Safe to call at any
// time.
void hctDxfResetState();

// The state when it belongs to drawing (the opening pass ran for it), else null.
HctDxfState* hctDxfStateFor(HctDrawing* drawing);

// The handle of the layer the entity just read names (its group 8), null when the drawing
// holds no layer of that name.
HctHandle hctDxfEntityLayer(const HctDxfState* state);
