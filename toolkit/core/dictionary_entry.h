// The dictionary entry record: the unit of dictionary-entry blobs, written and read whole.
#pragma once

#include "toolkit/core/handle.h"

// One dictionary entry: the name (NUL-terminated, the rest undefined) and the handle of
// the entry's object; 520 bytes.
struct HctDictionaryEntry {
  char name[512];
  HctHandle handle;
};
static_assert(sizeof(HctDictionaryEntry) == 520, "dictionary entries are stored as 520 bytes");
