// The header variables of R13, R14 and R2000 files, read in exact bit order from the
// header-variables section. The order and codes come from the header table
// (toolkit/core/header.h); nothing here lists the variables again.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/core/header.h"
#include "toolkit/dwg/detail/control_objects.h"
#include "toolkit/dwg/detail/dwg_file.h"

// Handles of the header stream that the drawing keeps rather than the header block.
struct HctDwgHeaderHandles {
  HctHandle currentVportEntityHeader{};
  HctHandle controls[kHctControlCount] = {};  // HctControlKind order
  HctHandle groupDictionary{};
  HctHandle mlineStyleDictionary{};
  HctHandle namedObjectDictionary{};
  HctHandle layoutDictionary{};       // R2000
  HctHandle plotSettingsDictionary{};  // R2000
  HctHandle plotStyleDictionary{};     // R2000
  HctHandle paperSpaceBlock{};
  HctHandle modelSpaceBlock{};
  HctHandle byLayerLinetype{};
  HctHandle byBlockLinetype{};
  HctHandle continuousLinetype{};  // R2000
};

// Reads the header variables of version index 5 or 6 (R13/R14 order) or 7 (R2000 order)
// from the current bit reader into header and handles. Fields the version does not store
// keep their values. 1; 0 when the stream ran out before the last variable (the values read
// so far are kept) or for another version index.
int hctReadHeaderVariables(int16_t versionIndex, HctHeader* header, HctDwgHeaderHandles* handles);


// 1 when the ten control handles, the named-object dictionary, *MODEL_SPACE,
// *PAPER_SPACE, BYBLOCK and BYLAYER are all set; else 0 with lastError 300 ("Bad object
// handle in header -- possible beta format file").
int hctCheckHeaderHandles(const HctDwgHeaderHandles& handles);

// Loads the header-variables section (section record 0) of the file into the read buffer,
// reads the variables (R13/R14: DIMUNIT converted), sets HANDLING to 1 and checks the
// handles. 1; 0 with lastError 186 when the section does not lie inside the file or the
// read buffer, 22 when the variables run past the section, 300 as hctCheckHeaderHandles.
int hctDwgReadHeaderSection(HctDwgFile* dwg, HctHeader* header, HctDwgHeaderHandles* handles);
