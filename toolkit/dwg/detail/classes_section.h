// The classes section of R13 to R2000 files: the custom classes and their numbers.
#pragma once

#include <cstdint>

#include "toolkit/core/table_records.h"
#include "toolkit/dwg/detail/dwg_file.h"

// Loads the classes section (section record 1) into the read buffer and sets the bit
// reader up over its data. 1; 0 with lastError 12 when a larger read buffer is needed
// and cannot be had (fatal 2), or with lastError 202 when the section does not lie
// inside the file.
int hctDwgBeginClasses(HctDwgFile* dwg);

// Reads the next class record: number, proxy flags, application name, class name, DXF name
// (511 characters each at most), was-a-zombie flag, item class id. 1 with *out filled; 0
// when the section's data are used up (before any field whose start would lie beyond the
// data) or damaged; 0 with lastError 202 for a class numbered below 500, a number of a fixed
// object type.
int hctDwgNextClass(HctDwgFile* dwg, HctClassRecord* out);
