// The file header of the R13, R14 and R2000 layouts: maintenance release, preview
// position, code page and the section locator records.
#pragma once

#include <cstdint>

#include "toolkit/core/runtime.h"

// Section records by position.
enum HctDwgSection : int {
  kHctSectionHeaderVars = 0,
  kHctSectionClasses = 1,
  kHctSectionObjectMap = 2,
  kHctSectionThird = 3,        // only compared with the file size
  kHctSectionMeasurement = 4,  // holds the MEASUREMENT byte (R14 and R2000)
};

// The file header holds at most this many records (the count is one byte).
inline constexpr int kHctMaxSectionRecords = 255;
// Every section read here starts with a sentinel of this size.
inline constexpr uint32_t kHctSectionSentinelSize = 16;

// One section locator record.
struct HctDwgSectionRecord {
  uint8_t number = 0;  // not used: records are taken by position
  uint32_t position = 0;
  uint32_t size = 0;
};

// The file header.
struct HctDwgFileHeader {
  uint32_t fileSize = 0;
  int16_t maintenanceRelease = 0;  // offset 11, sign-extended ("ACADMAINTVER")
  uint32_t previewPosition = 0;    // offset 13
  int16_t codePage = 0;            // offset 19 ("DWGCODEPAGE")
  uint8_t recordCount = 0;         // offset 21
  HctDwgSectionRecord records[kHctMaxSectionRecords];
};

// Reads the file header and its section records. 1; 0 with lastError 186 ("Bad DWG
// info") when the file has fewer than three records or one of records 0 to 3 lies beyond
// the end of the file; 0 with lastError untouched when a later record does, or when the
// records run past the end of the file.
int hctReadDwgFileHeader(HctFile* file, HctDwgFileHeader* out);

// The MEASUREMENT byte of R14 and R2000 files: at record 4's position a 16-bit length L,
// L bytes, then the byte. 1 with *out set; 0 (nothing stored) when there is no record 4 or
// the byte lies beyond the end of the file.
int hctReadMeasurement(HctFile* file, const HctDwgFileHeader& header, uint8_t* out);
