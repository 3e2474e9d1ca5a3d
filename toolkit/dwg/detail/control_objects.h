// The table control objects of R13 to R2000 files: each lists the handles of its table's
// entries.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/dwg/detail/dwg_file.h"

struct HctStream;

// The ten control objects in the order the header names them.
enum HctControlKind : int {
  kHctControlBlocks, kHctControlLayers, kHctControlTextStyles, kHctControlLinetypes,
  kHctControlViews, kHctControlUcs, kHctControlVports, kHctControlAppIds,
  kHctControlDimStyles, kHctControlVpEntHeaders, kHctControlCount
};

// Object type numbers of the ten control objects (48 blocks ... 70 viewport entity headers).
extern const uint16_t hctControlObjectTypes[kHctControlCount];

// Positions the file at the control object of handle, starts it and reads its entry count
// (a bit long), the one extra byte when withExtraByte is set (the R2000 dimension-style
// control), the owner handle, the reactor handles the object start counted and the
// extension-dictionary handle; the bit reader is left at the entry handles. 1 with *count
// set; 0 when the handle is not in the map, the object cannot be started or the count
// exceeds what the object holds (*count 0).
int hctReadControlObject(HctDwgFile* dwg, const HctHandle& control, int withExtraByte,
                         uint32_t* count);

// Reads *count entry handles from the current bit reader; every null handle reduces
// *count by one. The non-null ones are appended to entries (when not null) as one byte n,
// their number of significant bytes, followed by those bytes. 1; 0 when the handles run
// past the object or entries cannot take them.
int hctCountControlEntries(uint32_t* count, HctStream* entries);
