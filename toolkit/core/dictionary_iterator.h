// Walking the entries of a named dictionary, and the lookups built on dictionaries: the
// plot-style names, DICTIONARYVAR values and the spatial filter of a clipped block
// reference.
#pragma once

#include <cstdint>

#include "toolkit/core/dictionary_entry.h"
#include "toolkit/core/handle.h"

struct HctDrawing;
struct HctEntityHeader;
struct HctStream;

// A read cursor over the entries of one dictionary. Set drawing, then open.
struct HctDictIterator {
  HctDrawing* drawing;
  int32_t count;          // entries of the dictionary
  int32_t index;          // entries read so far
  HctStream* stream;      // over the entry blob
  HctDictionaryEntry entry;  // the current entry
};

// Opens the dictionary listed under name in the named-object dictionary (the drawing's
// first object, which must be a dictionary); the listed object must be a dictionary or a
// dictionary with default. Reads the first entry. The entry count; 0 on any failure
// (nothing left open).
int32_t hctDictIterOpen(const char* name, HctDictIterator* iterator);
// As hctDictIterOpen, on the dictionary object of a handle.
int32_t hctDictIterOpenAt(const HctHandle& dictionary, HctDictIterator* iterator);
// The current entry's name ("" for no iterator) and handle.
const char* hctDictIterName(const HctDictIterator* iterator);
HctHandle hctDictIterHandle(const HctDictIterator* iterator);
// Reads the next entry. 1; 0 after the last entry or when the blob holds no more.
int hctDictIterNext(HctDictIterator* iterator);
// Frees the cursor (null allowed; closing twice is harmless).
void hctDictIterClose(HctDictIterator* iterator);

// The handle of the entry named name (exactly) of the "ACAD_PLOTSTYLENAME" dictionary. 1;
// 0 with the handle untouched when there is none.
int hctFindPlotStyleName(HctDrawing* drawing, const char* name, HctHandle* handle);

// The integer value of the first DICTIONARYVAR object any dictionary of the drawing lists
// under name (without regard to case); fallback when there is none or its text holds no
// number.
int32_t hctDictionaryVarInt(HctDrawing* drawing, const char* name, int32_t fallback);

// The SPATIAL_FILTER object of a block reference: its extension dictionary's
// "ACAD_FILTER" dictionary's "SPATIAL" entry. 1 with its handle; 0 with the handle cleared
// when any step fails.
int hctFindSpatialFilter(HctDrawing* drawing, const HctEntityHeader* header, HctHandle* handle);
