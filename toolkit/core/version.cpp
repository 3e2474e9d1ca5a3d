/*
 * Maps version stamps to indexes and tests drawings for the older layout, both resting on the
 * order of hctVersionNames.
 */
#include "toolkit/core/version.h"

#include <cstring>

#include "toolkit/core/drawing.h"

#ifndef MIREVAL_VERSION
#define MIREVAL_VERSION "0.0.0"
#endif

const char* const hctVersionNames[kHctVersionCount] = {
    "AC1002", "AC1003", "AC1004", "AC1006", "AC1009", "AC1012", "AC1014", "AC1015",
};

int16_t hctVersionIndex(const char* versionText) {
  if (versionText == nullptr) return -1;
  for (int16_t i = 0; i < kHctVersionCount; ++i) {
    if (std::strcmp(versionText, hctVersionNames[i]) == 0) return i;
  }
  return -1;
}

int16_t hctIsPreR11Drawing(const HctDrawing* drawing, int16_t force) {
  if (force != 0) return 1;
  // A null drawing gives 0 unless force is set, and so does index 4.
  return drawing != nullptr && drawing->versionIndex < 4 ? 1 : 0;
}

const char* hctToolkitVersion() { return MIREVAL_VERSION; }
