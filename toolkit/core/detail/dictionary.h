// The dictionary entry operations are public (toolkit/core/dictionary.h); the core's own
// sources keep including them from here.
#pragma once

#include "toolkit/core/blob_reader.h"
#include "toolkit/core/dictionary.h"
#include "toolkit/core/dictionary_entry.h"

// Reads the next entry record of a dictionary's entry blob as a read stream's
// hctStreamReadNameRecord does: false when the blob holds no whole record more; a name
// without its NUL is cut to its first 511 bytes.
inline bool hctReadDictionaryEntry(HctBlobReader& reader, HctDictionaryEntry* entry) {
  if (!reader.read(entry, sizeof *entry)) return false;
  entry->name[sizeof entry->name - 1] = '\0';
  return true;
}
