// The HEADER section of a DXF file into the drawing's header block, driven by the header
// item table (toolkit/core/header.h).
#pragma once

#include <cstdint>

#include "toolkit/core/errors.h"

struct HctDrawing;
struct HctDxfState;
struct HctHeader;

// Error codes of the HEADER section: kHctErrDxfHeaderSection, and kHctErrDxfEndOfFile when the
// file ends inside the section.

// The number of a release stamp "AC10nn" (two digits after "AC10"); -1 for any
// other text or null.
int hctDxfReleaseNumber(const char* stamp);

// True when the stamp's file stores its strings as UTF-8 (AC1021 and later).
bool hctDxfStampStoresUtf8(const char* stamp);

// Sets the header names to their initial texts ("Continuous", "0", "Standard" for the
// styles, empty for the UCS names) and clears the current-linetype marker.
void hctDxfResetHeaderNames(HctDxfState* state);

// Reads the section's variables, the reader standing after the section's name group,
// up to its ENDSEC group. Each "$NAME" of a group 9 that the header table knows takes the
// next group's value by the item's kind (angles in radians, points from the groups code,
// code + 10 and code + 20 that follow, texts cut to their field, Julian dates split into
// day and milliseconds, code-page names through hctCodePageFromName, table references as
// names in the state). From the release stamp on, the reader decodes the UTF-8 strings of
// AC1021 and later files into the code page $DWGCODEPAGE names. A value group of code 0 or 9 is not taken as a value. 1; 0 with
// 155 (the end of the file inside the section) or the group reader's error.
int hctDxfReadHeaderSection(HctDxfState* state, HctHeader* header);

// The steps after the section: "AC2.1" becomes "AC1002"; the version index from ACADVER
// ("AC1500" gives 7; a text not in the version table gives 4, ACADVER "AC1009" and the
// drawing's no-handles flag); the older DIMUNIT values of version index 5 and 6; the
// current-linetype marker from CELTYPE.
void hctDxfFinishHeader(HctDxfState* state, HctDrawing* drawing);
