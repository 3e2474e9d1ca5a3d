// Reading every symbol table of a DWG file into a drawing through the access layer, so
// that the load driver makes one call per file.
#pragma once

#include <cstdint>

#include "toolkit/core/runtime.h"
#include "toolkit/dwg/detail/dwg_file.h"
#include "toolkit/dwg/detail/file_walk.h"
#include "toolkit/dwg/detail/r12_header.h"
#include "toolkit/dwg/detail/vport_entity_headers.h"

struct HctDrawing;

// Reads the tables of the R13 to R2000 file that dwg and walk describe (after
// hctWalkDwgFile) into drawing, in the order linetypes, layers, text styles, block
// records (the listed ones, then *MODEL_SPACE and *PAPER_SPACE), dimension styles,
// application ids, viewports, views, UCSs and the viewport entity headers (read with
// their chain positions and kept in headers, when given, for the viewport-entity
// resolution; they are not table records of the drawing). BYBLOCK and BYLAYER linetypes
// are stored under the header's handles, last. The drawing's table counts, space-block and
// BYBLOCK/BYLAYER handles are set. 1; 0 with lastError 22 when a control object or record
// cannot be read or has the wrong type, the access layer's error when a record cannot be
// stored, or 22 with fatal 2 when the headers cannot be kept.
int hctDwgReadTables(HctDwgFile* dwg, const HctDwgWalk& walk, HctDrawing* drawing,
                     HctVpEntHdrStore* headers = nullptr);

// Reads the tables of an older-layout file (version index 0 to 4) whose fixed block and
// header extension gave header into drawing, every record under a new handle (absent
// records are passed over): "ByBlock" and "ByLayer" first, then linetypes, layers (their
// linetype index resolved against the file's linetypes), text styles, block records,
// dimension styles, application ids, viewports, views and UCSs. viewportIndex is the
// header's index of the current viewport entity header (its chain is checked). 1; 0 with
// lastError 22 when a table does not lie inside the file or its records are shorter than
// a name, or the access layer's error.
int hctR12ReadTables(HctFile* file, int16_t versionIndex, const HctR12FileHeader& header,
                     int16_t viewportIndex, HctDrawing* drawing);
