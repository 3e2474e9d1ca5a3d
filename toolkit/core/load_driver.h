// Opening, loading and freeing drawings: the load driver that sniffs a file, drives the
// DWG or DXF reader operation table of the context step by step, and completes what older
// files leave out. No partial drawing is ever returned: a failed load frees what it made.
#pragma once

#include <cstddef>
#include <cstdint>

struct HctDrawing;
union HctEntityData;

// Bytes of a file the sniff reads at most.
inline constexpr int kHctSniffSize = 2000;
// Deepest chain of external references hctOpenXrefDrawing follows.
inline constexpr int kHctMaxXrefDepth = 16;

// Where a failed load stopped reading, for messages: the position of the group (DXF) the
// reader failed on, as far as its reader tells.
struct HctLoadStop {
  int64_t line = 0;     // ASCII DXF: the line of that group's code (1 is the first); 0 unknown
  int64_t offset = -1;  // the byte offset of that group in the file; -1 unknown
};

// Where the last hctLoadDrawing stopped when it failed, kept in the context; unknown after a
// successful load, without a context and when the reader does not say (the DWG readers, a
// file that failed before it was read).
HctLoadStop hctLastLoadStop();

// Judges the data of a REGION, 3DSOLID or BODY a load has just stored: true ends the load.
// A judge looks at the first kHctSolidJudgedBytes bytes of the solid's SAT text only, so
// that a reader may judge a solid from the head of its text.
using HctSolidLoadStop = bool (*)(const HctEntityData& data);
inline constexpr size_t kHctSolidJudgedBytes = 32;

// Sets the judge of the loads that follow (null, the start-up state: none). A load with a
// judge ends as soon as it has stored a solid the judge accepts in the entity list of a
// block record that is not a placeholder (the space lists through their blocks' records):
// it fails as a load fails, with no drawing and the step's error but no place where it
// stopped (hctLastLoadStop), and hctLoadEndedAtSolid() then says why. Nothing else of a
// load changes with a judge. Does nothing without a context. While an entity list whose
// every target list is listed loads (HctContext::solidStopListed), a solid the judge accepts
// either ends the load or fails it, so a reader may pass over the rest of its SAT text once
// its head is judged.
void hctSetSolidLoadStop(HctSolidLoadStop stop);
// Whether the last hctLoadDrawing ended so; false without a context.
bool hctLoadEndedAtSolid();

// What the sniff of a file's first bytes found.
struct HctSniffResult {
  uint8_t isDxf;          // the file does not start with "AC"
  uint8_t sourceFormat;   // 0 DWG, 1 ASCII DXF, 2 binary DXF
  uint8_t sectionFound;   // "SECTION" in the bytes, or they start with "999"
  uint8_t ac1013Seen;     // stamped "AC1013"
  int16_t versionIndex;   // 0..7, -1 when no version text was found
};

// Classifies the first n bytes of a file (n at most kHctSniffSize) and probes their
// version text. Never reads outside the n bytes.
HctSniffResult hctSniffDrawing(const uint8_t* bytes, size_t n);

// Opens path and loads it with the reader of its format. loadMode 1 loads every entity,
// 2 only the types set in the context's entity filter; upgrade asks for the R2000 layout
// objects of older files (accepted, not acted on yet). The new drawing (user value 0), or null with the
// failing step's code in lastError: 3 cannot open, 11 no sniff memory, 286 "AC1013" not
// allowed, 5 DXF without "SECTION", 22 or the reader's code for the header, 45..56, 130,
// 70, 131, 133 the table and entity steps (or the code set inside them), 2 without a
// context, 1 no memory for the record, 4 no memory for the header block.
HctDrawing* hctOpenDrawing(const char* path, int16_t loadMode, int16_t upgrade);

// The load driver behind hctOpenDrawing. *out holds the drawing while it loads and the
// result after; it is null again when the load fails. 1 on success, 0 on failure.
int hctLoadDrawing(const char* path, int16_t loadMode, HctDrawing** out, int16_t upgrade, void* userValue);

// The parent's sub-drawing opened from exactly this path (case-sensitive), or a newly
// opened one (load mode 1, upgrade 1) added to the parent's cache. Null (nothing cached)
// when it cannot be opened; when the cache is full (error 2); when the path is the
// parent's own or that of a drawing on the chain being opened (a reference cycle, error
// 2); or when the chain is already kHctMaxXrefDepth deep (error 2).
HctDrawing* hctOpenXrefDrawing(HctDrawing* parent, const char* path);
