// Drawing version indexes and the toolkit's own version.
#pragma once

#include <cstdint>

struct HctDrawing;

// Number of drawing versions the toolkit reads.
inline constexpr int kHctVersionCount = 8;

// Version stamps by index: "AC1002", "AC1003", "AC1004", "AC1006", "AC1009", "AC1012",
// "AC1014", "AC1015"; 0 to 4 are the older file layout.
extern const char* const hctVersionNames[kHctVersionCount];

// The index 0..7 of an exactly matching version stamp; -1 for any other text or null.
int16_t hctVersionIndex(const char* versionText);

// 1 when the drawing's version index is below 4 ("AC1009") or force is set, else 0.
int16_t hctIsPreR11Drawing(const HctDrawing* drawing, int16_t force);

// The toolkit's version text, such as "0.1.0".
const char* hctToolkitVersion();
