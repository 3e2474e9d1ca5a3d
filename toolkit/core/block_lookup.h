// Block records found by handle for drawing: each handle's record is copied once and the
// copy shared by later look-ups until the drawing's block table changes
// (hctNoteBlockTableWrite), so a reference drawn many times neither searches the handle map
// nor copies its block's record again.
#pragma once

#include <memory>

struct HctBlockRecord;
struct HctDrawing;
struct HctHandle;

// The block record stored under the handle, as hctGetBlockByHandle reads it (the block
// list's cursor then stands after it, the error cleared); null, with that function's error,
// when the handle names no block record. The copy stays what it was when made while the
// holder keeps it, whatever the table does meanwhile.
std::shared_ptr<const HctBlockRecord> hctKeptBlockByHandle(HctDrawing* drawing, const HctHandle& handle);

// Marks the drawing's block table changed: the kept copies no longer serve. Every write of
// a block record calls it.
void hctNoteBlockTableWrite(HctDrawing* drawing);

// Frees the kept copies (the drawing is being freed; copies still held live on).
void hctFreeBlockLookups(HctDrawing* drawing);
