// The DWG reader's operation table: adapters that give the load driver the file-level
// readers of R13, R14 and R2000 files in the reader-slot form.
#pragma once

#include "toolkit/core/context.h"

// The DWG operation table. Filled: 9 version and header (file header, header variables,
// object map, control objects), 21 and 5 the classes, 25 every symbol table at once (the
// other table slots are empty: their records are already stored), 23 and 7 the entities of
// both spaces, 20 and 3 the block records (for the block-entities step) with 19 a block's
// entities, and 28 the end of reading. Files older than R13 fail slot 9 with 22 (their
// reader is not adapted yet); the object slots are empty.
const HctReaderTable& hctDwgReaderTable();

// Registers the table with the core (hctRegisterReaders), so that hctInstallDwgReaders
// puts it into the context. Call once at start-up, before hctInstallDwgReaders.
void hctRegisterDwgReaders();
