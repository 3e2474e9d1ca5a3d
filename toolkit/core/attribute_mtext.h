// The multiline form of an attribute or attribute definition: the multiline text a later
// release embeds in it, kept with the attribute's record as one blob.
#pragma once

#include "toolkit/core/entity_records.h"

struct HctBlob;

// A new blob holding mtext (its long text not kept) and text; null on memory shortage.
HctBlob* hctNewAttributeMText(const HctMTextData& mtext, const char* text);

// The multiline text a blob of hctNewAttributeMText holds, into *mtext: its long text a new
// blob holding the text (the caller frees it). False (nothing made) for a blob too short, or
// on memory shortage.
bool hctReadAttributeMText(HctBlob* blob, HctMTextData* mtext);
