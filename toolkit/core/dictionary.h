// Dictionary entries: finding and adding the named entries of a DICTIONARY object (also
// for the libraries that make objects of their own).
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"

struct HctDictionaryData;
struct HctDrawing;
struct HctObjectRecord;

// Reads the dictionary's entry records in order (at most entryCount, and no further than
// the entry blob holds) and stops at the first whose name equals name exactly (case
// matters). 1 with the entry's handle in *handle (when not null); 0 when none matches, the
// dictionary has no entries or an argument is null. A stored name without its NUL is
// taken as its first 511 bytes.
int hctDictionaryFind(HctDrawing* drawing, const HctDictionaryData* dictionary, const char* name,
                      HctHandle* handle);

// Appends the entry (name, handle) and counts it. Creates the entry blob (4,096-byte
// chunks) when the dictionary has none. 1 on success; 0 when the name is already present,
// is empty or longer than 511 bytes, an argument is null, or the entry cannot be stored
// (memory shortage, with the stream's error code: the entry is then not counted). The
// owner record is not changed.
int hctDictionaryAdd(HctDrawing* drawing, HctObjectRecord* owner, HctDictionaryData* dictionary,
                     const char* name, const HctHandle& handle);
