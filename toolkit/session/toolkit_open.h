// Start-up of the toolkit with the DWG and DXF readers installed, and the damage check
// before a drawing is opened, for programs that open drawings (the converter, tools,
// benches, fuzz targets).
#pragma once

#include <cstdint>
#include <string>

// Finds the init data, starts the toolkit, registers and installs both readers, allows
// "AC1013" and sets the code page from the locale. 1 on success; 0 with the start-up
// error code in *error when the toolkit cannot start.
int16_t hctStartWithReaders(int16_t* error);

struct HctDrawing;

// Opens path as hctOpenDrawing(path, loadMode, upgrade) does, with the load ending at the
// first solid, region or body of a newer model format it stores where the block records list
// it: such an open fails with hctLoadEndedAtSolid() true. The DXF opening pass ends at that
// solid (hctDxfSetOpeningPassEndsAtSolid); when the load then fails for another reason, the
// drawing is opened again with the whole pass, so that every open ends, fails or reads as
// the open with the whole pass does, but for damage after the solid, which is not looked for.
HctDrawing* hctOpenDrawingEndingAtNewerSolid(const char* path, int16_t loadMode, int16_t upgrade);

// The toolkit's damage check of the drawing file at path (hctCheckFile) as one line for a
// person: "the drawing is damaged: <the toolkit's text> (<its code>)" when a check value
// fails; empty when they all match, when the file's kind is not checked (DXF, DWG before
// R11) and when the file cannot be opened (opening it reports that).
std::string hctDamageText(const char* path);

// For the tools, which still read a damaged drawing for inspection: prints
// "<program>: <path>: warning: <hctDamageText>" to standard error when the check fails.
void hctWarnIfDamaged(const char* program, const char* path);

// What the last read of a drawing lost to damage the check values do not show, as one line
// for a person: "the drawing is damaged: <n> entity list(s) end at a record that cannot be
// read" when the DWG reader cut entity lists short; empty otherwise.
std::string hctReadDamageText();

// For the tools, after a drawing is opened: prints "<program>: <path>: warning:
// <hctReadDamageText>" to standard error when the read cut entity lists short.
void hctWarnIfReadDamaged(const char* program, const char* path);
