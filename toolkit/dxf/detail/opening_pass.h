// The opening pass over a DXF file (reader slot 9): one walk over the whole file that
// reads the HEADER section and records where each table's records, each block, the
// entities and the objects begin.
#pragma once

#include <cstdint>

#include "toolkit/core/errors.h"

struct HctDrawing;

// Error codes of the opening pass: kHctErrDxfPrepare, kHctErrEndOfFile (no EOF), and
// kHctErrDxfEntities, kHctErrDxfTables, kHctErrDxfBlocks, kHctErrDxfObjects by section.

// Slot 9. The drawing must have its open file, its header block, its source format (1
// ASCII, 2 binary) and the version index the sniff found (-1 unknown). Fills the header
// (the built-in defaults with the current code page, HANDLING 1 and an empty ACADVER,
// then the HEADER section), the reader state's bookkeeping and the drawing's block and
// viewport position blobs; on success the drawing takes HANDLING as handlesOn and
// HANDSEED as its next handle, and a file without a HEADER section gets version index 4
// and the no-handles flag when its version was unknown. 1; 0 with the error: 14 bad
// drawing or file, 30 no 0 "EOF" group before the end of the file, 31 HEADER (155 inside
// it), 32 ENTITIES, 33 TABLES, 34 BLOCKS, 35 OBJECTS, or the group reader's 298 / 299.
// The extra arguments are not used.
int32_t hctDxfReadFile(HctDrawing* drawing, void* unused1, void* unused2, void* unused3);
