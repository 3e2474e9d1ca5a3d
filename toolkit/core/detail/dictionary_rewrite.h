// Rewriting a dictionary's entry blob in one piece: renamed entries and entries appended,
// built beside the old blob so that a failure leaves the dictionary as it was.
#pragma once

#include <cstdint>

#include "toolkit/core/dictionary_entry.h"
#include "toolkit/core/object_records.h"

struct HctBlob;

// A rename applied while rewriting: an entry named from (exactly) is named to.
struct HctEntryRename {
  const char* from;
  const char* to;
};

// A new entry blob holding the dictionary's stored entries in order (at most entryCount,
// no further than the old blob holds; each renamed by the first rename whose from equals
// its name, a to longer than 511 bytes being cut), then the appended entries. *count
// receives the number of entries written. The caller owns the new blob; the old one is
// not touched. Null on memory shortage (nothing left allocated) or for null arguments.
HctBlob* hctRewriteDictionaryEntries(const HctDictionaryData* dictionary, const HctEntryRename* renames,
                                     int32_t renameCount, const HctDictionaryEntry* appended,
                                     int32_t appendedCount, int32_t* count);
