// The toolkit's error codes 0 to 309 and their message texts.
#pragma once

#include <cstdint>
#include <string>

// Error codes named where the core sets them; every other code is used by its number.
enum HctErrorCode : int32_t {
  kHctErrNone = 0,
  kHctErrGeneral = 2,
  kHctErrTextBuffer = 9,          // first 32,768-byte scratch buffer
  kHctErrSpareTextBuffer = 10,    // second 32,768-byte scratch buffer
  kHctErrRecordBuffer = 11,       // first 131,072-byte scratch buffer
  kHctErrSpareRecordBuffer = 12,  // second 131,072-byte scratch buffer
  kHctErrReadingInitData = 15,
  kHctErrInitFileOpen = 182,      // "Unable to open init file"
  kHctErrInitFileVersion = 183,   // "Incorrect init file version"
  kHctErrContext = 284,
  kHctErrDefaultFonts = 293,      // "Error allocating shapefile"
  kHctErrDefaultFontsInit = 294,  // "Can't init shfile system"
  kHctErrOutOfRange = 309,        // "Error number out of range"
};

// Number of codes in the table (0 to 309).
inline constexpr int32_t kHctErrorCodeCount = 310;

// One table entry: the text is the opening named by `opening` (-1 for none) followed by
// `text`. Codes used only for memory shortages at specific places have an empty text.
struct HctErrorEntry {
  int8_t opening;
  const char* text;
};

// The ten shared openings ("Can't ", "Error loading ", ...), indexed 0 to 9.
extern const char* const hctErrorOpenings[10];

// The table of codes 0 to 309, indexed by code.
extern const HctErrorEntry hctErrorMessages[kHctErrorCodeCount];

// The full text of a code (opening and rest joined), for diagnostics. A code outside 0 to
// 309 gives the text of 309, "Error number out of range".
std::string hctErrorText(int32_t code);
