// Recognising the version of a DWG file from its six-byte stamp.
#pragma once

#include <cstdint>

#include "toolkit/core/runtime.h"

// Linetype-index codes of files that name a linetype by index.
struct HctLinetypeCodes {
  int16_t byLayer;  // 32,767 for version index above 3, else 256
  int16_t byBlock;  // 32,766 for version index above 3, else 255
};

// The version found by the probe.
struct HctDwgVersion {
  char stamp[7] = {};      // the six stamp bytes, NUL-terminated
  int16_t index = -1;      // 0 "AC1002" .. 7 "AC1015"
  HctLinetypeCodes linetypeCodes{};
};

// The version index of a six-byte stamp (not NUL-terminated): the known stamps give 0 to
// 7; "AC1013" gives 6 when hctAllowAC1013 was called, else -1 with *error 286; "AC1500"
// gives 7; "AC1018" gives -1 with *error 309; anything else -1 with *error 8. *error is
// 0 on success; error may be null.
int16_t hctDwgVersionFromStamp(const char* stamp, int32_t* error);

// The linetype-index codes of a version index.
HctLinetypeCodes hctLinetypeCodesFor(int16_t versionIndex);

// The first step of reading a DWG file: the header damage check in its header-only mode
// (a damaged header or section table fails with the check's code), then the stamp at
// offset 0. 1 with out filled; 0 with lastError set (the check's code, 286, 309 or 8).
int hctProbeDwgFile(HctFile* file, HctDwgVersion* out);
