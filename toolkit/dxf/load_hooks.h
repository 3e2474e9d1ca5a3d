// What the load driver needs from the DXF reader besides its operation slots: the names
// an entity gives for its table references, and the end of reading (slot 28).
#pragma once

struct HctDrawing;
struct HctEntityNames;
struct HctHeaderNames;

// The names the entity read last by slot 7 gave (layer, linetype, text style, block,
// dimension style), pointing into the reader state. 1; 0 when the state is not the
// drawing's.
int hctDxfEntityNames(HctDrawing* drawing, HctEntityNames* names);

// The names the HEADER section gave for the current layer, linetype, text style,
// dimension style, dimension text style, multiline style and UCSs, pointing into the
// reader state. 1; 0 when the state is not the drawing's.
int hctDxfHeaderNames(HctDrawing* drawing, HctHeaderNames* names);

// Registers the DXF operation table with slot 28 (end of reading: hctDxfFinishLoading),
// slot 4 (a null record rewinds the BLOCK_RECORD table, else its next entry)
// and puts hctDxfEntityNames / hctDxfHeaderNames and the extended data of the record read
// last into the context's reader hooks. Call after hctInit (without a context the hooks are
// not kept), instead of or after hctRegisterDxfReaders and before hctInstallDxfReaders.
void hctRegisterDxfLoadHooks();
