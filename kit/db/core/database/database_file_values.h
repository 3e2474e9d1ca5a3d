// The values a DWG file carries besides its header variables: kept as read so that a re-save
// writes them back, with the defaults a new drawing writes.
#pragma once

#include <cstdint>

#include "kit/db/core/database/dwg_security_data.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/rx/wide_string.h"

struct QvDbFileValues {
  double reals[4] = {412148564080.0, 1.0, 1.0, 1.0};
  QvString texts[4] = {QvString(u"m"), QvString(), QvString(), QvString()};
  std::int32_t longs[2] = {0, 0};
  std::int16_t shortValue = 0;
  // The current viewport entity header (files up to R2000).
  QvDbObjectId currentViewportEntityHeaderId;
  // The orthographic UCS references of paper and model space (R2000 on).
  QvDbObjectId paperUcsOrthoRefId, modelUcsOrthoRefId;
  // The paper space block as a file reader last saw it, and as the file writer last wrote it.
  QvDbObjectId paperSpaceId;
  // The auxiliary header's count of saves and the 32-bit value it carries (2004 and later files).
  std::uint32_t saveCount = 0;
  std::uint32_t auxiliaryValue = 0;
  // The seeds of the filler generator a 2007 file was read with, low word first (0: none); a
  // 2007 save takes them, so that the drawing keeps its filler.
  std::uint64_t fillerSeeds = 0;
  // The protection a 2004-and-later file was read with (and is saved with).
  QvDwgSecurityData security;
};
