// Viewport-entity resolution: after an R13-and-later DWG file is read, its viewport entity
// headers give the paper-space VIEWPORT entities they name their on flag, chain position,
// xref index, header handle and viewport number. Also the header record the readers'
// slots 33 and 18 deliver.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/core/table_records.h"

struct HctDrawing;

// One viewport entity header (a VP_ENT_HDR object, or a record of the older table).
struct HctVpEntHdrRecord {
  int16_t cleared[2];     // two words the caller clears
  int16_t on;             // 1 when the viewport is on
  int16_t chainPosition;  // 0 off or first; 1..16 position in the chain; -1 not in it
  uint8_t absent;         // 1: no record in the file, or one naming a missing entity
  int16_t xrefIndex;
  HctHandle viewportEntity;
  char name[kHctRecordNameCapacity];
  HctHandle handle;         // the record's own handle (R13 and later)
  HctHandle nextHeader;     // next header of the chain; null at its end
  uint32_t entityPosition;  // older layout: file position of the VIEWPORT entity
  int16_t nextIndex;        // older layout: table index of the next header
};

// Most header records one resolution reads: the first (passed over) and headers 1 to
// 32,767, the largest viewport number a VIEWPORT holds. Readers keep no more.
inline constexpr uint32_t kHctMaxVpEntHeaderRecords = 32768;

// The viewport-entity resolution step (load error 70). Nothing for DXF sources, for files
// older than R13 (their reader resolves the headers while reading the entities), when the
// drawing's header count is 0 or the reader fills no slot 33 / 18. Otherwise slot 33
// begins the headers, slot 18 reads the first (passed over), then header k for k = 1 ..
// count - 1: a header that is absent, names no entity, or names one that is not in the
// viewport-entity list is passed over; else that entity receives the header's on flag,
// chain position, xref index, absent flag, the header's handle and viewport number k and
// is written back. Header 1's entity then leads the viewport-entity list, the others keep
// their order. A drawing whose header 1 names no listed entity still loads (its viewports
// keep the numbers they got; none is the sheet). 1; 0 when a slot fails (the reader's code,
// else 70) or an entity cannot be read (70) or written back (the access layer's code).
int hctResolveViewportEntities(HctDrawing* drawing);
