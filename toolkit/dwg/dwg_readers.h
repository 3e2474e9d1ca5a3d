// The DWG reader's operation table: adapters that give the load driver the file-level
// readers of R13, R14 and R2000 files in the reader-slot form.
#pragma once

#include "toolkit/core/context.h"

// The DWG operation table. Filled: 9 version and header (file header, header variables,
// object map, control objects), 21 and 5 the classes, 25 every symbol table at once (the
// other table slots are empty: their records are already stored), 23 and 7 the entities of
// both spaces, 20 and 3 the block records (for the block-entities step) with 19 a block's
// entities, 27 and 0 the objects pass (slot 0 reads each object, 1, 8, 12 and 2 hand it
// over; objects that cannot be decoded are skipped), 33 and 18 the viewport entity headers
// the tables pass kept (for the viewport-entity resolution), 26 the file back at the block
// control and 28 the end of reading. For files older than R13 slot 9 hands the drawing
// to the older layout's table (hctR12ReaderTable, r12_readers.h) for the rest of the load.
const HctReaderTable& hctDwgReaderTable();

// Registers the table with the core (hctRegisterReaders), so that hctInstallDwgReaders
// puts it into the context. Call once at start-up, before hctInstallDwgReaders.
void hctRegisterDwgReaders();

// The number of entity lists (the spaces' and the blocks') the last R13 to R2000 read cut
// short at a record it could not read: the rest of each such list is missing from the
// drawing. 0 after a read of a sound file.
uint32_t hctDwgLastCutLists();
