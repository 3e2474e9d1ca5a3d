// The file-level walk of an R13, R14 or R2000 file: file header, header variables,
// MEASUREMENT, preview images, object map and the table control objects. The block
// records of the two spaces and the multiline-style dictionary are read afterwards by the
// table and object readers, which need the drawing.
#pragma once

#include <cstdint>

#include "toolkit/core/header.h"
#include "toolkit/dwg/detail/control_objects.h"
#include "toolkit/dwg/detail/dwg_file.h"
#include "toolkit/dwg/detail/header_reader.h"
#include "toolkit/dwg/detail/preview.h"

// What the walk found besides the header block.
struct HctDwgWalk {
  HctDwgHeaderHandles handles;
  uint32_t tableCounts[kHctControlCount] = {};  // non-null entries; linetypes + 2 (BYLAYER,
                                                // BYBLOCK)
  uint32_t firstControlPosition = 0;  // file position of the block control object
  HctDwgPreview preview;              // owned: hctFreePreview, or handed to the
                                      // drawing (hctGivePreviewToDrawing)
};

// Walks the file that hctDwgFileBegin set up, filling header (which should hold the
// defaults) and walk. 1; 0 with lastError 186 (a section outside the file), 300 (a null
// control or required handle) or 22 (header variables cut short, a preview image that
// cannot be copied, a damaged object map or a control object that cannot be read).
int hctWalkDwgFile(HctDwgFile* dwg, HctHeader* header, HctDwgWalk* walk);
