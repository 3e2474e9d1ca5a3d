// The header damage check: walks the check values of R11/R12 ("AC1009") and R13 to R2000
// ("AC1012", "AC1014", "AC1015") DWG files before a drawing is opened. Its header-only
// mode is the first step of the DWG reader.
#pragma once

#include <cstdint>

#include "toolkit/codec/bit_reader.h"
#include "toolkit/core/runtime.h"
#include "toolkit/dwg/detail/r12_header.h"

// Check modes.
inline constexpr int16_t kHctCheckFull = 1;        // every check value
inline constexpr int16_t kHctCheckHeaderOnly = 2;  // header block and section table only

// Results of the last check (process-wide, like the context's work fields).
struct HctFileCheck {
  uint16_t headerDetail = 0;  // reason of a bad section table (186): 1, 2, 3, 5, 7 to 16
  uint16_t recordDetail = 0;  // reason of a bad entity record: 1 type, 2 length, 3 CRC
  uint32_t fileSize = 0;
  HctR12Sections r12Sections;                          // R11/R12 files
  HctR12TableDescriptor r12Tables[kHctR12TableCount];  // R11/R12 files
  // Bytes the check left at the start of the read buffer: R11/R12 the header block; R13
  // to R2000 the header-variables section from its 32-bit size on (size, data, CRC).
  uint32_t loaded = 0;
  // The read buffer the check fills while there is no context (hctCheckReadBuffer).
  uint8_t ownBuffer[kHctReadBufferSize];
};

// The results of the last check.
HctFileCheck* hctFileCheckState();

// The read buffer the check fills (kHctReadBufferSize bytes): the context's first record
// buffer when a context exists, else a buffer of the check's own.
uint8_t* hctCheckReadBuffer();

// Checks the file at path. -1 when its version is not checked (anything but "AC1009",
// "AC1012", "AC1014", "AC1015": DXF files, older DWG files, unknown files; lastError 0);
// 0 when every check value matches (lastError 0); 1 when the check failed or the file
// cannot be opened. lastError then holds the reason: 3 cannot open; 184 header size out of
// range; 185 header CRC; 186 bad section table (header detail) or a section past the end
// of the file; 187 bad entity record (record detail); 188 to 197 a bad record of table 0
// to 9; 198 a bad block entity; 199 a bad extra entity; 200 a bad second header; 201 a bad
// object or object map (also an entry naming no object's start or a handle other than the one
// its object carries); 202 a bad class section.
int16_t hctCheckFile(const char* path);

// The same check on an open file; mode kHctCheckFull or kHctCheckHeaderOnly (which stops
// after the header block and the section table, leaving the header in the read buffer).
// An unknown mode counts as the full check.
int16_t hctCheckFileHeader(HctFile* file, int16_t mode);
