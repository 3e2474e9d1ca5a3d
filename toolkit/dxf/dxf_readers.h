// The DXF reader's operation table and its registration with the core context.
#pragma once

#include "toolkit/core/context.h"

struct HctDrawing;
struct HctLoadStop;
struct HctObjectRecord;

// The DXF operation table: slot 9 the opening pass, the table, class, block, viewport-
// entity, entity (7, 23) and object (0, 1, 2, 8, 12, 27) slots of this library; slots 26
// and 28 are empty.
const HctReaderTable& hctDxfReaderTable();

// Registers the table with the core (hctRegisterReaders), so that hctInstallDxfReaders
// puts it into the context. Call once at start-up, before hctInstallDxfReaders.
void hctRegisterDxfReaders();

// Reads every table, the classes and the blocks into the drawing (hctDxfLoadTables), walks
// the viewport entities and reads every entity of the ENTITIES section and of each block
// and then every object (entities and objects are read and their blobs freed, not stored:
// storing them is the loader's);
// for tools, tests and the fuzzer, which load without the load driver.
// 1; 0 with the failing step's error.
int hctDxfReadAllRecords(HctDrawing* drawing);

// Called with each object hctDxfReadObjects reads; the record's blobs are freed after the
// call.
using HctDxfObjectVisitor = void (*)(HctDrawing* drawing, const HctObjectRecord* record, void* context);

// Walks the OBJECTS section as the objects step does: slot 0 names each object and the
// matching slot reads it; an object of an undeclared class is skipped and the walk goes
// on; a kind of 0 ends it. Returns the number of objects read (0 without an OBJECTS
// section); for tools, tests and the fuzzer.
int hctDxfReadObjects(HctDrawing* drawing, HctDxfObjectVisitor visit, void* context);

// Ends the reader's work on the drawing: closes its cursors and forgets the drawing (the
// drawing frees its position blobs). When stop is not null and the reader read groups from
// the drawing's file, stop gets the offset of the group read last (the one reading stopped
// at) and, for an ASCII file, its line. Safe for any drawing, or null.
void hctDxfFinishLoading(HctDrawing* drawing, HctLoadStop* stop = nullptr);

// With on, the opening passes that follow, while the load has a judge of stored solids (the
// context's solidLoadStop), end at the first solid of the space entities whose model head the
// judge accepts, unless a section the load reads before the space entities (HEADER, BLOCKS,
// ENTITIES, or the first CLASSES or TABLES) may follow it, so that the rest of the file is
// not walked. The load then ends at that solid; a load that does not (it fails before the
// solid, or would read past it) fails, and only a load of the whole pass tells what the
// drawing holds: open it again with the option off. Damage after the solid is not found.
// Off at first; setting it forgets hctDxfOpeningPassEndedAtSolid.
void hctDxfSetOpeningPassEndsAtSolid(bool on);
// Whether the last opening pass ended at a solid so.
bool hctDxfOpeningPassEndedAtSolid();
